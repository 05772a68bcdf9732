#include "objective.h"

#include <cmath>

#include "deck.h"
#include "jobs.h"
#include "listing.h"
#include "textio.h"

JPOINT COMBINE(double HOMO_N, double HOMO_NP1, double E_N, double E_NM1, double E_NP1) {
    JPOINT P;
    P.HOMO_N = HOMO_N;
    P.HOMO_NP1 = HOMO_NP1;
    P.E_N = E_N;
    P.E_NM1 = E_NM1;
    P.E_NP1 = E_NP1;
    P.DEV1 = HOMO_N + E_NM1;
    P.DEV1 = P.DEV1 - E_N;
    P.DEV2 = HOMO_NP1 + E_N;
    P.DEV2 = P.DEV2 - E_NP1;
    P.J = std::fabs(P.DEV1) + std::fabs(P.DEV2);
    double SQ1 = P.DEV1 * P.DEV1;
    double SQ2 = P.DEV2 * P.DEV2;
    P.J2 = SQ1 + SQ2;
    return P;
}

JPOINT EVALUATE(std::int32_t ISYS, bool echo, double w) {
    MAKEGJF(w);
    RUNG16(ISYS, echo);
    double HOMO_N = GETHOMO("N.out");
    double HOMO_NP1 = GETHOMO("N+1.out");
    double E_N = GETESCF("N.out");
    double E_NM1 = GETESCF("N-1.out");
    double E_NP1 = GETESCF("N+1.out");
    return COMBINE(HOMO_N, HOMO_NP1, E_N, E_NM1, E_NP1);
}

void PRINT_FUNC(double w, const JPOINT& P) {
    write_f("(' w:',f12.6,'   J:',f20.10,'   J^2:',f20.10)", w, P.J, P.J2);
    write_list({});
}

void PRINT_CALCJ(std::int32_t IVERB, double w, const JPOINT& P) {
    write_f("(' w:',f12.6,'   J:',f16.8,'   J^2:',f16.8)", w, P.J, P.J2);
    if (IVERB == 1) {
        write_f("(' E_HOMO(N):',f11.5,'   E_HOMO(N+1):',f11.5)", P.HOMO_N, P.HOMO_NP1);
        write_f("(' E(N):',f16.6,'   E(N-1):',f16.6,'   E(N+1):',f16.6)", P.E_N, P.E_NM1, P.E_NP1);
        write_list({});
    }
}

double FUNC(std::int32_t ISYS, double w) {
    JPOINT P = EVALUATE(ISYS, true, w);
    PRINT_FUNC(w, P);
    return P.J2;
}

void CALCJ(std::int32_t ISYS, std::int32_t IVERB, double w) {
    JPOINT P = EVALUATE(ISYS, IVERB == 1, w);
    PRINT_CALCJ(IVERB, w, P);
}
