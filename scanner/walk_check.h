// The scanner's settings check: the walk ends only once its running sum passes the upper
// bound, so settings with which it never would are refused before anything is evaluated.
#pragma once

// Returns when the walk from wlow by wstep ends; fatal (bad setting) when a bound is not a
// finite number, the step is not a positive number that advances both bounds, or the running
// sum would stop advancing before it passes whigh.
void check_walk(double wlow, double whigh, double wstep);
