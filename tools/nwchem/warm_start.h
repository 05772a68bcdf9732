// Warm starts: a job's final orbitals kept beside its deck (N.movecs for N.gjf, with the key of
// what they are orbitals of in N.guess), and the next job of the same deck name started from
// them when they fit. Both files bear the deck's name, so the programs' clean-up of N.* removes
// them. Asked for with G16_NWCHEM_WARM_START=1.
#pragma once

#include <string>

#include "gaussian_job.h"

namespace g16nw {

struct WarmStart {
    bool asked = false;      // G16_NWCHEM_WARM_START=1
    std::string movecs;      // N.movecs beside the deck; "" when no orbitals are kept for this job
    std::string key_file;    // N.guess
    std::string key;         // what the orbitals must be of: atoms, basis, charge, spin
    bool fits = false;       // movecs holds orbitals of a job with this key
    std::string cold_reason; // when they do not fit, or none are kept: why, for the listing
};

// G16_NWCHEM_WARM_START: false when it is unset, empty or 0, true when it is 1; any other value
// is refused with a message in `error`.
bool warm_start_asked(std::string& error);

// The key of the orbitals a job's SCF ends with: the charge, the geometry and basis blocks of its
// NWChem input, the multiplicity and whether it is unrestricted. Orbitals fit another job when
// the keys are equal; w, the grid, the convergence criteria and the solvent are not in it.
std::string orbitals_key(const Job& job);

// Where the orbitals of a job are kept and whether those there fit it. `deck` is the path of the
// deck ("" when it is not known: then no orbitals are kept), `listing` that of the listing ("" for
// the standard output). The files are never the deck or the listing themselves.
WarmStart plan_warm_start(const Job& job, const std::string& deck, const std::string& listing);

// Keeps NWChem's final orbitals (the movecs file `from`) as warm.movecs with the key of the job in
// warm.key_file, replacing what was there; the key is written last, so that orbitals without
// their key are never taken. False with the reason in `error` when a file cannot be written
// (then neither is left to be taken).
bool keep_orbitals(const WarmStart& warm, const std::string& from, std::string& error);

// The path of the file on the standard input, when it is a regular file whose name still leads
// to it; "" otherwise (a pipe, a terminal, a deleted or renamed file).
std::string standard_input_path();

// The path of the file on the standard output, under the same rules.
std::string standard_output_path();

} // namespace g16nw
