// The listing reader on arbitrary listing bytes: GETESCF and GETHOMO give the number that
// stands where the listing rules put it, or fail with the one fatal kind the listing calls for;
// never another value, never another kind.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "listing.h"
#include "oracle.h"
#include "scratch.h"
#include "textio.h"

namespace {

struct OUTCOME {
    bool FAILS;
    IOKIND KIND;
    double VALUE;
    std::string RUN; // the characters the value was read from
};

// The number a list-form read from text must give, or how it must fail. A comma or slash
// where the value should stand is refused: the evaluation has no earlier value to keep.
OUTCOME number_in(std::string_view text) {
    oracle::EXPECTED e = oracle::list_read(text);
    if (e.WHAT == oracle::EXPECTED::FAILS) return {true, e.KIND, 0, ""};
    if (e.WHAT == oracle::EXPECTED::NO_VALUE) return {true, IOKIND::UNREADABLE_NUMBER, 0, ""};
    double v = 0;
    if (!oracle::decimal_form(e.RUN) || !oracle::c_double(e.RUN, v))
        return {true, IOKIND::UNREADABLE_NUMBER, 0, e.RUN};
    return {false, IOKIND::TEXT_END, v, e.RUN};
}

// A missing label: the reader says so, waits for Enter (the console gives one) and the read
// after it meets the end of the listing.
const OUTCOME MISSING = {true, IOKIND::END_OF_FILE, 0, ""};

OUTCOME escf_of(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
        if (l.find("SCF Done:") == std::string::npos) continue;
        std::size_t p = l.find('=');
        return number_in(std::string_view(l).substr(p == std::string::npos ? 0 : p + 1));
    }
    return MISSING;
}

OUTCOME homo_of(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("Alpha virt. eigenvalues") == std::string::npos) continue;
        // the line above; a label on the first line is its own line above
        const std::string& above = lines[i == 0 ? 0 : i - 1];
        long n = static_cast<long>(oracle::cut_blanks(above).size());
        if (n - 9 < 1) return {true, IOKIND::POSITION_OUT_OF_RANGE, 0, ""};
        return number_in(std::string_view(above).substr(n - 10));
    }
    return MISSING;
}

void check(const char* what, double (*reader)(const std::string&), const OUTCOME& want) {
    // one line of console input for each wait for Enter
    std::rewind(stdin);
    double got = 0;
    try {
        got = reader("N.out");
    } catch (const FATALIO& e) {
        CONTRACT(oracle::fatal_kind(e.KIND), "%s: unknown kind", what);
        CONTRACT(want.FAILS, "%s failed with %s where the listing gives %.17g from \"%s\"", what,
                 e.what(), want.VALUE, want.RUN.c_str());
        CONTRACT(e.KIND == want.KIND, "%s failed with %s, want %s", what, e.what(),
                 kind_name(want.KIND));
        return;
    }
    CONTRACT(!want.FAILS, "%s gave %.17g where it should fail with %s", what, got,
             kind_name(want.KIND));
    CONTRACT(oracle::same_double(got, want.VALUE), "%s gave %.17g, the listing says \"%s\"",
             what, got, want.RUN.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    enter_scratch("listing");
    // The reader's own console lines are not under test here.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    put_bytes("enter.txt", "\n", 1);
    if (std::freopen("enter.txt", "r", stdin) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    put_bytes("N.out", data, size);
    std::vector<std::string> lines =
        oracle::records(std::string_view(reinterpret_cast<const char*>(data), size));
    check("GETESCF", GETESCF, escf_of(lines));
    check("GETHOMO", GETHOMO, homo_of(lines));
    return 0;
}
