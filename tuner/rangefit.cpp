// Rangefit: tunes w by Brent's method on J^2.
#include <cstdint>

#include "brent.h"
#include "jobs.h"
#include "platform.h"
#include "textio.h"

namespace {

int RANGEFIT(int argc, char** argv) {
    write_list({"Rangefit: A program for tuning w parameter of long range corrected functional "
                "(for Gaussian 16)"});
    write_list({"Written by the Rangefit and Rangewalk developers (rangefit@example.org)"});
    write_list({"Version 1.0, first release: 2016-Sep-20, last update: 2018-Jan-22"});
    write_list({"Please cite: the Rangefit and Rangewalk developers, Rangefit 1.0,",
                "https://example.org/rangefit"});
    write_list({});

    const std::int32_t ISYS = PLATFORM_ISYS;
    std::string SLOT[4];
    for (int i = 0; i < 4; ++i) SLOT[i] = argument_slot(argc, argv, i + 1);

    double WLOW = 0.05;
    double WHIGH = 0.6;
    double WTOL = 1e-4;
    const std::int32_t MAXIT = 100;
    if (!all_blanks(SLOT[0])) read_double(SLOT[0], "argument 1", WLOW);
    if (!all_blanks(SLOT[1])) read_double(SLOT[1], "argument 2", WHIGH);
    double WINIT = WLOW + (WHIGH - WLOW) * 0.5;
    if (!all_blanks(SLOT[2])) read_double(SLOT[2], "argument 3", WINIT);
    if (!all_blanks(SLOT[3])) read_double(SLOT[3], "argument 4", WTOL);

    write_f("(' Lower limit:',f6.3,'  Upper limit:',f6.3,'  Init w:',f6.3,'  Tol:',f8.5,/)",
            WLOW, WHIGH, WINIT, WTOL);

    double FINW = 0.0;
    double FINJ = 0.0;
    BRENT(ISYS, WLOW, WINIT, WHIGH, WTOL, MAXIT, FINW, FINJ);

    DELWORK(ISYS);
    write_list({});
    write_f("(' The final w:',f12.6,' Bohr^-1    J^2:',f20.10)", FINW, FINJ);
    PROMPT_EXIT(ISYS);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return RANGEFIT(argc, argv);
    } catch (const FATALIO& e) {
        return report_fatal("Rangefit", e);
    }
}
