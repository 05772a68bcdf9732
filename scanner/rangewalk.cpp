// Rangewalk: prints J and J^2 on a grid of w.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "jobs.h"
#include "objective.h"
#include "platform.h"
#include "textio.h"

namespace {

// The walk ends only once the running sum passes WHIGH: refuse settings with which it never
// would, before anything is evaluated.
void check_walk(double WLOW, double WHIGH, double WSTEP) {
    char text[160];
    if (!std::isfinite(WLOW) || !std::isfinite(WHIGH)) {
        std::snprintf(text, sizeof text, "bounds %.17g and %.17g are not finite numbers", WLOW,
                      WHIGH);
        fatal(IOKIND::BAD_SETTING, text);
    }
    if (!std::isfinite(WSTEP) || !(WSTEP > 0.0) || WLOW + WSTEP == WLOW ||
        WHIGH + WSTEP == WHIGH) {
        std::snprintf(text, sizeof text,
                      "step %.17g is not a positive number large enough to advance w", WSTEP);
        fatal(IOKIND::BAD_SETTING, text);
    }
}

int RANGEWALK(int argc, char** argv) {
    write_f("(a)", " Rangewalk: A program for scanning w parameter of LC corrected DFT functional "
                   "(for Gaussian 16)");
    write_list({"Written by the Rangefit and Rangewalk developers (rangefit@example.org)"});
    write_list({"Version 1.0, release date: 2016-Sep-20"});
    write_list({"Please cite: the Rangefit and Rangewalk developers, Rangewalk 1.0,",
                "https://example.org/rangefit"});
    write_list({});

    const std::int32_t ISYS = PLATFORM_ISYS;
    std::string SLOT[4];
    for (int i = 0; i < 4; ++i) SLOT[i] = argument_slot(argc, argv, i + 1);

    double WLOW = 0.05;
    double WHIGH = 1.0;
    double WSTEP = 0.05;
    std::int32_t IVERB = 0;
    if (!all_blanks(SLOT[0])) read_double(SLOT[0], "argument 1", WLOW);
    if (!all_blanks(SLOT[1])) read_double(SLOT[1], "argument 2", WHIGH);
    if (!all_blanks(SLOT[2])) read_double(SLOT[2], "argument 3", WSTEP);
    if (!all_blanks(SLOT[3])) read_int(SLOT[3], "argument 4", IVERB);
    check_walk(WLOW, WHIGH, WSTEP);

    if (IVERB == 0) write_list({"Calculating, please wait..."});

    double WNOW = WLOW;
    do {
        CALCJ(ISYS, IVERB, WNOW);
        WNOW = WNOW + WSTEP; // a running sum: the rounding of the additions accumulates
    } while (!(WNOW > WHIGH));

    DELWORK(ISYS);
    PROMPT_EXIT(ISYS);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return RANGEWALK(argc, argv);
    } catch (const FATALIO& e) {
        return report_fatal("Rangewalk", e);
    }
}
