// The listing g16-nwchem writes: laid out as Gaussian 16 writes one where Rangefit and
// Rangewalk read it (the "SCF Done:" line, the eigenvalue blocks), with the deck's echo, what
// was mapped or ignored, and the NWChem input.
#pragma once

#include <string>
#include <vector>

#include "gaussian_job.h"
#include "nwchem_output.h"

namespace g16nw {

// A value in a Fortran F10.5 field: right-aligned, 5 decimals, ten asterisks when too wide.
std::string f10_5(double v);

// The eigenvalue lines for one spin, as Gaussian 16 prints them: " Alpha  occ. eigenvalues --"
// then up to five F10.5 fields a line, then the virtual lines.
std::string eigenvalue_block(const char* spin, const std::vector<Orbital>& orbitals);

// The listing of a job that NWChem did (`when` is the date text of the closing line).
std::string write_listing(const Job& job, const NwchemResult& r, const std::string& when);

// The listing of a job that could not be done: the echo of what was read, the message and
// "Error termination"; no "SCF Done:" line.
std::string write_error_listing(const Job& job, const std::string& message, const std::string& when);

} // namespace g16nw
