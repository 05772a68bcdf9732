// The listing reader: the alpha HOMO energy and the SCF energy from a Gaussian 16 listing.
#pragma once

#include <string>
#include <string_view>

#include "textfile.h"

// Positions the listing so that the next read returns the first line, from here on, that
// holds label. When none does: prints "Error in finding " and the label, waits for Enter and
// leaves the listing at its end.
void LOCLABEL(TextFile& listing, std::string_view label);

// The alpha HOMO energy: the last 10-character field of the line above the first
// "Alpha virt. eigenvalues" line.
double GETHOMO(const std::string& name);

// The SCF energy: the first number after the first "=" of the first "SCF Done:" line.
double GETESCF(const std::string& name);
