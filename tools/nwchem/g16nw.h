// g16-nwchem: a stand-in for the command `g16` that runs a real LC-wPBE calculation with
// NWChem. This header holds the translation as plain functions, so that it can be tested
// without NWChem:
//
//   parse_deck            a Gaussian 16 deck, as the deck writer makes it from a template,
//                         into a JOB (or a clear error)
//   nwchem_input          the NWChem input for a JOB
//   parse_nwchem_output   the total energy and the orbital energies from NWChem's output
//   write_listing         a listing laid out as Gaussian 16 writes one
//   write_error_listing   the listing of a job that could not be done
//
// The adapter is no part of Rangefit and Rangewalk; it only has to give them listings with
// the lines they read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace g16nw {

struct ATOM {
    std::string symbol; // element symbol as NWChem and Gaussian spell it, e.g. "O", "Cl"
    int z = 0;          // atomic number
    double x = 0, y = 0, z_coord = 0;
};

// A basis set: the Gaussian name the route gave, the NWChem library name and whether the
// d and f shells are Cartesian (6D 10F) or pure (5D 7F) by Gaussian's default for it.
struct BASIS {
    std::string gaussian;  // as written in the route
    std::string library;   // NWChem library name
    bool cartesian = false;
    int max_z = 36;        // heaviest element we send to NWChem with this basis
};

struct JOB {
    // Link 0
    std::optional<long long> memory_mb; // %mem, in MB
    int nprocshared = 1;                // %nprocshared (or %nproc)
    std::vector<std::string> notes;     // what was ignored or mapped, for the listing
    // route
    std::string route;       // the route section as one line, as given
    bool force_unrestricted = false; // "U" prefix on the functional
    bool force_restricted = false;   // "R" prefix: closed shells only
    BASIS basis;
    int wcode = 0;           // w in units of 0.0001 Bohr^-1 (from IOp(3/107) = IOp(3/108))
    double w = 0;            // w in Bohr^-1
    std::string grid = "fine";          // NWChem grid name
    double conv_energy = 1e-8;          // NWChem convergence criteria
    double conv_density = 1e-6;
    int max_cycles = 128;               // SCF=MaxCycle=N
    bool bohr = false;                  // Units=Bohr / Units=AU
    // title, charge, multiplicity, geometry
    std::string title;
    int charge = 0;
    int mult = 1;
    std::vector<ATOM> atoms;

    bool unrestricted() const { return force_unrestricted || mult != 1; }
    int electrons() const;
    // "RLC-wPBE" or "ULC-wPBE", as in Gaussian's SCF Done line
    std::string method_label() const { return unrestricted() ? "ULC-wPBE" : "RLC-wPBE"; }
};

// What parse_deck gives: a job, or an error message (and as much of the job as was read, for
// the echo in the error listing).
struct PARSED {
    bool ok = false;
    std::string error;
    JOB job;
};

// Reads a deck. Never throws on bad input; every problem is a message in PARSED::error.
PARSED parse_deck(std::string_view deck);

// The basis for a Gaussian basis name (case-insensitive), or nullopt when not supported.
std::optional<BASIS> find_basis(std::string_view name);

// The NWChem input for a job; `prefix` is NWChem's file prefix (the `start` name).
std::string nwchem_input(const JOB& job, const std::string& prefix = "g16nw");

struct ORBITAL {
    double energy = 0; // Hartree
    double occ = 0;
};

struct NWRESULT {
    bool has_energy = false;
    double energy = 0;              // "Total DFT energy", Hartree
    bool converged = true;          // false when NWChem says "Calculation failed to converge"
    int cycles = 0;                 // SCF iterations
    std::optional<double> s2;       // <S2> of an open-shell job
    bool open_shell = false;        // NWChem printed alpha and beta analyses
    std::vector<ORBITAL> alpha;     // every orbital NWChem analysed, in its order
    std::vector<ORBITAL> beta;
    std::string version;            // e.g. "7.0.2"
    std::string error;              // the first line of NWChem's error box, if it printed one
};

NWRESULT parse_nwchem_output(std::string_view out);

// Checks a result against the job: converged, energy present, orbitals present and as many
// occupied alpha (and beta) orbitals as the job has electrons of that spin. Empty when fine.
std::string check_result(const JOB& job, const NWRESULT& r);

// A value in a Fortran F10.5 field: right-aligned, 5 decimals, ten asterisks when too wide.
std::string f10_5(double v);

// The eigenvalue lines for one spin, as Gaussian 16 prints them: " Alpha  occ. eigenvalues --"
// then up to five F10.5 fields a line, then the virtual lines.
std::string eigenvalue_block(const char* spin, const std::vector<ORBITAL>& orbitals);

// The listing of a job that NWChem did (`when` is the date text of the closing line).
std::string write_listing(const JOB& job, const NWRESULT& r, const std::string& when);

// The listing of a job that could not be done: the echo of what was read, the message and
// "Error termination"; no "SCF Done:" line.
std::string write_error_listing(const JOB& job, const std::string& message, const std::string& when);

} // namespace g16nw
