#include "listing.h"

void LOCLABEL(TEXTFILE& LISTING, std::string_view label) {
    // Line by line in effect; the bytes are searched at once, as the listings run to gigabytes.
    if (find_line(LISTING, label)) return;
    write_list({"Error in finding ", trim_blanks(label)});
    wait_for_enter();
}

namespace {

// A value we did not read must never reach J: a comma or slash in its place is unreadable too.
double number_from(std::string_view text, const std::string& name) {
    double value = 0.0;
    if (!read_double(text, "C200TMP of " + name, value))
        fatal(IOKIND::UNREADABLE_NUMBER, "\"" + std::string(trim_blanks(text)) + "\" in C200TMP of " + name);
    return value;
}

} // namespace

double GETHOMO(const std::string& name) {
    TEXTFILE LISTING;
    open_to_read(LISTING, name);
    //  Alpha  occ. eigenvalues --   -0.28745  -0.26354  -0.21245  -0.19505  -0.15308
    //  Alpha virt. eigenvalues --    0.03742   0.09037   0.11061   0.18220   0.27253
    LOCLABEL(LISTING, "Alpha virt. eigenvalues");
    step_back(LISTING);
    std::string C200TMP;
    read_line(LISTING, C200TMP);
    // Values stand in 10-character fields and may run together: cut the last field, never
    // split on blanks.
    long n = static_cast<long>(trim_blanks(C200TMP).size());
    long start = n - 9;
    if (start < 1)
        fatal(IOKIND::POSITION_OUT_OF_RANGE,
              "C200TMP of " + name + " at position " + std::to_string(start));
    double HOMO = number_from(std::string_view(C200TMP).substr(start - 1), name);
    close_file(LISTING);
    return HOMO;
}

double GETESCF(const std::string& name) {
    TEXTFILE LISTING;
    open_to_read(LISTING, name);
    //  SCF Done:  E(RB3LYP) =  -382.308266602     A.U. after    1 cycles
    LOCLABEL(LISTING, "SCF Done:");
    std::string C200TMP;
    read_line(LISTING, C200TMP);
    std::size_t p = C200TMP.find('=');
    std::size_t from = p == std::string::npos ? 0 : p + 1;
    double ESCF = number_from(std::string_view(C200TMP).substr(from), name);
    close_file(LISTING);
    return ESCF;
}
