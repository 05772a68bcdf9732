#include "deck.h"

#include <cmath>
#include <limits>

#include "textio.h"

std::int32_t wcode(double w) {
    double product = w * 10000.0;
    // std::round takes halves away from zero; magnitudes below 0.5 give 0.
    double k = std::round(product);
    if (!(std::fabs(k) <= 2147483647.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(k);
}

std::string IOPSUFFIX(double w) {
    std::string IOPSTR(40, ' ');
    std::int32_t k = wcode(w);
    write_internal(IOPSTR, "IOPSTR", "(a,i5.5,a,i5.5,a)", " IOp(3/107=", k, "00000,3/108=", k,
                   "00000)");
    return IOPSTR;
}

bool is_neutral_charge_line(std::string_view line) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    std::size_t n = line.size();
    while (i < n && space(line[i])) ++i;
    while (n > i && space(line[n - 1])) --n;
    if (n - i < 2 || line[i] != '0' || line[n - 1] != '1') return false;
    std::string_view between = line.substr(i + 1, n - i - 2);
    if (between.empty()) return false; // "01"
    int commas = 0;
    for (char c : between) {
        if (c == ',') ++commas;
        else if (!space(c)) return false;
    }
    return commas <= 1;
}

void MAKEGJF(double w) {
    TEXTFILE TEMPLATE, DECKN, DECKNM1, DECKNP1;
    open_to_read(TEMPLATE, "template.gjf");
    open_to_replace(DECKN, "N.gjf");
    open_to_replace(DECKNM1, "N-1.gjf");
    open_to_replace(DECKNP1, "N+1.gjf");

    const std::string IOPSTR = IOPSUFFIX(w);
    const std::string_view SUFFIX = std::string_view(IOPSTR).substr(0, 39);

    std::string C200TMP;
    int status = 0;
    for (;;) {
        read_line(TEMPLATE, C200TMP, status);
        if (status != 0) break;
        // Route rule: every line with "#" carries the range-separation options.
        if (C200TMP.find('#') != std::string::npos) {
            std::string routed(trim_blanks(C200TMP));
            routed += SUFFIX;
            C200TMP = fixed(routed, LINELEN);
        }
        // Charge rule: each deck gets its own charge and multiplicity.
        std::string_view line = trim_blanks(C200TMP);
        if (is_neutral_charge_line(line)) {
            write_f(DECKN, "(a)", "0 1");
            write_f(DECKNM1, "(a)", "1 2");
            write_f(DECKNP1, "(a)", "-1 2");
        } else {
            write_f(DECKN, "(a)", line);
            write_f(DECKNM1, "(a)", line);
            write_f(DECKNP1, "(a)", line);
        }
    }

    close_file(TEMPLATE);
    close_file(DECKN);
    close_file(DECKNM1);
    close_file(DECKNP1);
}
