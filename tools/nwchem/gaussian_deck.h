// Reading a Gaussian 16 deck, as the deck writer makes it from a template, into a Job.
#pragma once

#include <string>
#include <string_view>

#include "gaussian_job.h"

namespace g16nw {

// What parse_deck gives: a job, or an error message (and as much of the job as was read, for
// the echo in the error listing).
struct ParsedDeck {
    bool ok = false;
    std::string error;
    Job job;
};

// Reads a deck: Link 0 lines, the route, the title, charge and multiplicity and Cartesian
// coordinates. Never throws on bad input; every problem is a message in ParsedDeck::error.
ParsedDeck parse_deck(std::string_view deck);

} // namespace g16nw
