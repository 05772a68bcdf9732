// The NWChem input for a job: geometry, basis and an LC-wPBE DFT energy task.
#include "nwchem_deck.h"

#include <cstdio>
#include <sstream>

namespace g16nw {
namespace {

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

} // namespace

std::string nwchem_input(const Job& job, const std::string& prefix) {
    std::ostringstream o;
    std::string title = job.title;
    for (char& c : title)
        if (c == '"') c = '\'';
    o << "start " << prefix << "\n";
    o << "title \"" << title << "\"\n";
    o << "permanent_dir .\n";
    o << "scratch_dir .\n";
    if (job.memory_mb) o << "memory total " << *job.memory_mb << " mb\n";
    o << "charge " << job.charge << "\n";
    o << "geometry units " << (job.bohr ? "bohr" : "angstrom") << " noautosym noautoz nocenter\n";
    for (const Atom& a : job.atoms) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "  %-2s %16.8f %16.8f %16.8f\n", a.symbol.c_str(), a.x, a.y,
                      a.z_coord);
        o << buf;
    }
    o << "end\n";
    o << "basis " << (job.basis.cartesian ? "cartesian" : "spherical") << "\n";
    o << "  * library " << job.basis.library << "\n";
    o << "end\n";
    o << "dft\n";
    // LC-wPBE as NWChem's manual spells it: short-range wPBE exchange, long-range HF exchange,
    // PBE correlation; cam is the range-separation parameter w.
    o << "  xc xwpbe 1.00 cpbe96 1.00 hfexch 1.00\n";
    o << "  cam " << fmt("%.4f", job.w) << " cam_alpha 0.00 cam_beta 1.00\n";
    o << "  mult " << job.mult << "\n";
    if (job.unrestricted() && job.mult == 1) o << "  odft\n";
    o << "  iterations " << job.max_cycles << "\n";
    o << "  convergence energy " << fmt("%.1e", job.conv_energy) << " density "
      << fmt("%.1e", job.conv_density) << "\n";
    o << "  grid " << job.grid << "\n";
    o << "end\n";
    o << "task dft energy\n";
    return o.str();
}

} // namespace g16nw
