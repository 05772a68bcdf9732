#include "listing.h"

#include "console.h"
#include "numread.h"

void LOCLABEL(TextFile& listing, std::string_view label) {
    // Line by line in effect; the bytes are searched at once, as the listings run to gigabytes.
    if (find_line(listing, label)) return;
    write_list({"Error in finding ", trim_blanks(label)});
    wait_for_enter();
}

namespace {

// A value we did not read must never reach J: a comma or slash in its place is unreadable too.
double number_from(std::string_view text, const std::string& name) {
    double value = 0.0;
    if (!read_double(text, "C200TMP of " + name, value))
        fatal(ErrorKind::unreadable_number, "\"" + std::string(trim_blanks(text)) + "\" in C200TMP of " + name);
    return value;
}

} // namespace

double GETHOMO(const std::string& name) {
    TextFile listing;
    open_to_read(listing, name);
    //  Alpha  occ. eigenvalues --   -0.28745  -0.26354  -0.21245  -0.19505  -0.15308
    //  Alpha virt. eigenvalues --    0.03742   0.09037   0.11061   0.18220   0.27253
    LOCLABEL(listing, "Alpha virt. eigenvalues");
    step_back(listing);
    std::string C200TMP;
    read_line(listing, C200TMP);
    // Values stand in 10-character fields and may run together: cut the last field, never
    // split on blanks.
    long n = static_cast<long>(trim_blanks(C200TMP).size());
    long start = n - 9;
    if (start < 1)
        fatal(ErrorKind::position_out_of_range,
              "C200TMP of " + name + " at position " + std::to_string(start));
    double HOMO = number_from(std::string_view(C200TMP).substr(start - 1), name);
    close_file(listing);
    return HOMO;
}

double GETESCF(const std::string& name) {
    TextFile listing;
    open_to_read(listing, name);
    //  SCF Done:  E(RB3LYP) =  -382.308266602     A.U. after    1 cycles
    LOCLABEL(listing, "SCF Done:");
    std::string C200TMP;
    read_line(listing, C200TMP);
    std::size_t p = C200TMP.find('=');
    std::size_t from = p == std::string::npos ? 0 : p + 1;
    double ESCF = number_from(std::string_view(C200TMP).substr(from), name);
    close_file(listing);
    return ESCF;
}
