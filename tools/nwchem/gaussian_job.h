// What a Gaussian 16 deck asks for, as the adapter understands it: the plain data that the
// deck reader fills in and the NWChem input writer and the listing writer read.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace g16nw {

struct Atom {
    std::string symbol; // element symbol as NWChem and Gaussian spell it, e.g. "O", "Cl"
    int z = 0;          // atomic number
    double x = 0, y = 0, z_coord = 0;
};

// A basis set: the Gaussian name the route gave, the NWChem library name and whether the
// d and f shells are Cartesian (6D 10F) or pure (5D 7F) by Gaussian's default for it.
struct Basis {
    std::string gaussian;  // as written in the route
    std::string library;   // NWChem library name
    bool cartesian = false;
    int max_z = 36;        // heaviest element we send to NWChem with this basis
};

struct Job {
    // Link 0
    std::optional<long long> memory_mb; // %mem, in MB
    int nprocshared = 1;                // %nprocshared (or %nproc)
    std::vector<std::string> notes;     // what was ignored or mapped, for the listing
    // route
    std::string route;       // the route section as one line, as given
    bool force_unrestricted = false; // "U" prefix on the functional
    bool force_restricted = false;   // "R" prefix: closed shells only
    Basis basis;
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
    std::vector<Atom> atoms;

    bool unrestricted() const { return force_unrestricted || mult != 1; }
    // The number of electrons: the nuclear charges less the charge.
    int electrons() const {
        int n = -charge;
        for (const Atom& a : atoms) n += a.z;
        return n;
    }
    // "RLC-wPBE" or "ULC-wPBE", as in Gaussian's SCF Done line
    std::string method_label() const { return unrestricted() ? "ULC-wPBE" : "RLC-wPBE"; }
};

} // namespace g16nw
