// One evaluation of J and J^2 at w: decks, jobs, listings, result lines.
#pragma once

#include <cstdint>

// The five values read and what is made of them.
struct JPoint {
    double HOMO_N, HOMO_NP1, E_N, E_NM1, E_NP1;
    double dev1, dev2; // (HOMO_N + E_NM1) - E_N and (HOMO_NP1 + E_N) - E_NP1
    double J, J2;      // |dev1| + |dev2| and dev1^2 + dev2^2, not the square of J
};

// Combines the five values in the order of operations that the results depend on.
JPoint combine(double HOMO_N, double HOMO_NP1, double E_N, double E_NM1, double E_NP1);

// The steps both variants share: decks, the three jobs, the five values.
JPoint evaluate(std::int32_t ISYS, bool echo, double w);

// The result lines of each variant; w as passed, not as rounded for the decks.
void print_func(double w, const JPoint& P);
void print_calcj(std::int32_t IVERB, double w, const JPoint& P);

// The tuner's objective: echoes the jobs, prints the result line and an empty line, gives J^2.
double FUNC(std::int32_t ISYS, double w);

// The scanner's evaluation: prints the result line; with IVERB 1 also echoes the jobs and
// prints the five values and an empty line.
void CALCJ(std::int32_t ISYS, std::int32_t IVERB, double w);
