// The list-form number reader on arbitrary text: a value it gives was read from the text, and
// every refusal is the fatal kind the text calls for.
#include <cstdint>
#include <string>
#include <string_view>

#include "oracle.h"
#include "textio.h"

namespace {

void check_double(std::string_view text) {
    const oracle::EXPECTED want = oracle::list_read(text);
    const double before = -12345.678; // a value the text cannot be mistaken for
    double x = before;
    bool gave = false;
    try {
        gave = read_double(text, "fuzz text", x);
    } catch (const FATALIO& e) {
        CONTRACT(oracle::fatal_kind(e.KIND), "unknown kind");
        if (want.WHAT == oracle::EXPECTED::FAILS) {
            CONTRACT(e.KIND == want.KIND, "kind %s, want %s", kind_name(e.KIND),
                     kind_name(want.KIND));
            return;
        }
        CONTRACT(want.WHAT == oracle::EXPECTED::VALUE, "a comma or slash failed: %s", e.what());
        double v = 0;
        bool readable = oracle::decimal_form(want.RUN) && oracle::c_double(want.RUN, v);
        CONTRACT(!readable && e.KIND == IOKIND::UNREADABLE_NUMBER,
                 "\"%s\" refused with %s", want.RUN.c_str(), e.what());
        CONTRACT(x == before, "refused, yet the number changed");
        return;
    }
    CONTRACT(want.WHAT != oracle::EXPECTED::FAILS, "all blanks gave a result");
    if (want.WHAT == oracle::EXPECTED::NO_VALUE) {
        CONTRACT(!gave && x == before, "a comma or slash gave a value");
        return;
    }
    CONTRACT(gave, "a value run gave no value");
    CONTRACT(oracle::decimal_form(want.RUN), "\"%s\" is no decimal number, yet gave %.17g",
             want.RUN.c_str(), x);
    double v = 0;
    CONTRACT(oracle::c_double(want.RUN, v), "\"%s\" does not fit a double, yet gave %.17g",
             want.RUN.c_str(), x);
    CONTRACT(oracle::same_double(x, v), "\"%s\" gave %.17g, the text says %.17g",
             want.RUN.c_str(), x, v);
}

void check_int(std::string_view text) {
    const oracle::EXPECTED want = oracle::list_read(text);
    std::int32_t n = -7777;
    bool gave = false;
    try {
        gave = read_int(text, "fuzz text", n);
    } catch (const FATALIO& e) {
        if (want.WHAT == oracle::EXPECTED::FAILS) {
            CONTRACT(e.KIND == want.KIND, "kind %s", kind_name(e.KIND));
            return;
        }
        std::int32_t v = 0;
        bool readable = want.WHAT == oracle::EXPECTED::VALUE && oracle::integer_form(want.RUN) &&
                        oracle::c_int32(want.RUN, v);
        CONTRACT(!readable && e.KIND == IOKIND::UNREADABLE_NUMBER, "refused: %s", e.what());
        CONTRACT(n == -7777, "refused, yet the number changed");
        return;
    }
    CONTRACT(want.WHAT != oracle::EXPECTED::FAILS, "all blanks gave a result");
    if (want.WHAT == oracle::EXPECTED::NO_VALUE) {
        CONTRACT(!gave && n == -7777, "a comma or slash gave a value");
        return;
    }
    std::int32_t v = 0;
    CONTRACT(gave && oracle::integer_form(want.RUN) && oracle::c_int32(want.RUN, v) && n == v,
             "\"%s\" gave %d", want.RUN.c_str(), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check_double(text);
    check_int(text);
    // The same text as an argument slot: its first 20 characters, blank-padded.
    std::string slot = fixed(text, SLOTLEN);
    check_double(slot);
    check_int(slot);
    return 0;
}
