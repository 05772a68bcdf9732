// The Gaussian basis set names the adapter knows and the NWChem library sets they stand for.
#pragma once

#include <optional>
#include <string_view>

#include "gaussian_job.h"

namespace g16nw {

// The basis for a Gaussian basis name (case-insensitive), or nullopt when not supported.
std::optional<Basis> find_basis(std::string_view name);

} // namespace g16nw
