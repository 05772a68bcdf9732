// The solvents the adapter knows for SCRF: Gaussian's names and synonyms, the static dielectric
// constant Gaussian uses for each, and NWChem's name of the solvent for its SMD model.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gaussian_job.h"

namespace g16nw {

// The solvent for a Gaussian solvent name (any letter case; blanks, "-" and "," are passed
// over, so "n-Heptane" is "NHeptane"), with model left empty; nullopt when unknown.
std::optional<Solvent> find_solvent(std::string_view name);

// Gaussian's name of every known solvent, separated by ", ", for messages.
std::string known_solvents();

} // namespace g16nw
