// The NWChem side: the input for a job, and what is read back from NWChem's output.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "g16nw.h"

namespace g16nw {
namespace {

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// A number in Fortran notation (1.5D-01) at the start of s; false when there is none.
bool fortran_number(std::string_view s, double& v) {
    std::string t = trim(s);
    std::size_t end = t.find_first_of(" \t");
    t = t.substr(0, end);
    for (char& c : t)
        if (c == 'D' || c == 'd') c = 'E';
    if (t.empty()) return false;
    char* e = nullptr;
    v = std::strtod(t.c_str(), &e);
    return e != t.c_str() && *e == '\0' && std::isfinite(v);
}

} // namespace

std::string nwchem_input(const JOB& job, const std::string& prefix) {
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
    for (const ATOM& a : job.atoms) {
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

NWRESULT parse_nwchem_output(std::string_view out) {
    NWRESULT r;
    std::vector<ORBITAL>* block = nullptr;
    bool after_dashes = false;
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t nl = out.find('\n', pos);
        if (nl == std::string_view::npos) nl = out.size();
        std::string_view line = out.substr(pos, nl - pos);
        pos = nl + 1;
        std::string t = trim(line);

        if (t.find("Northwest Computational Chemistry Package (NWChem)") != std::string::npos &&
            r.version.empty()) {
            r.version = trim(t.substr(t.find("(NWChem)") + 8));
            continue;
        }
        if (t.rfind("Total DFT energy =", 0) == 0 && !r.has_energy) {
            double v;
            if (fortran_number(t.substr(t.find('=') + 1), v)) {
                r.has_energy = true;
                r.energy = v;
            }
            continue;
        }
        if (t == "Calculation failed to converge") {
            r.converged = false;
            continue;
        }
        if (t.rfind("d=", 0) == 0 && t.find("ls=") != std::string::npos) {
            // " d= 0,ls=0.0,diis     6    -76.3584286033 ..."
            std::istringstream in(t);
            std::string a, b;
            int n = 0;
            if (in >> a >> b >> n && n > r.cycles) r.cycles = n;
            continue;
        }
        if (t.rfind("<S2> =", 0) == 0) {
            double v;
            if (fortran_number(t.substr(6), v)) r.s2 = v;
            continue;
        }
        if (t == "DFT Final Molecular Orbital Analysis" ||
            t == "DFT Final Alpha Molecular Orbital Analysis") {
            r.alpha.clear();
            block = &r.alpha;
            continue;
        }
        if (t == "DFT Final Beta Molecular Orbital Analysis") {
            r.beta.clear();
            r.open_shell = true;
            block = &r.beta;
            continue;
        }
        if (t == "center of mass" || t.rfind("Task  times", 0) == 0) {
            block = nullptr;
            continue;
        }
        if (block && t.rfind("Vector", 0) == 0) {
            // "Vector    5  Occ=2.000000D+00  E=-4.146512D-01" (maybe "Symmetry=a1" after it)
            std::size_t o = t.find("Occ="), e = t.find("E=", o == std::string::npos ? 0 : o);
            ORBITAL orb;
            if (o != std::string::npos && e != std::string::npos &&
                fortran_number(t.substr(o + 4), orb.occ) && fortran_number(t.substr(e + 2), orb.energy))
                block->push_back(orb);
            continue;
        }
        // NWChem's errors stand in a box of dashes: the first line inside is the message.
        if (t.size() == 72 && t.find_first_not_of('-') == std::string::npos) {
            after_dashes = true;
            continue;
        }
        if (after_dashes && r.error.empty() && !t.empty()) {
            std::string m = t;
            // NWChem ends the line with an error code, "0" mostly.
            std::size_t sp = m.find_last_of(' ');
            if (sp != std::string::npos && m.find_first_not_of("-0123456789", sp + 1) == std::string::npos)
                m = trim(m.substr(0, sp));
            r.error = m;
        }
        after_dashes = false;
    }
    return r;
}

std::string check_result(const JOB& job, const NWRESULT& r) {
    if (!r.converged)
        return "the SCF did not converge in " + std::to_string(job.max_cycles) + " cycles" +
               (r.error.empty() ? "" : " (NWChem: " + r.error + ")");
    if (!r.has_energy) return "NWChem's output holds no total DFT energy";
    if (r.alpha.empty()) return "NWChem's output holds no orbital energies";
    int n = job.electrons();
    int nalpha = (n + job.mult - 1) / 2, nbeta = n - nalpha;
    auto occupied = [](const std::vector<ORBITAL>& v) {
        int k = 0;
        for (const ORBITAL& o : v) k += o.occ > 0.5;
        return k;
    };
    if (job.unrestricted()) {
        if (!r.open_shell) return "NWChem did an open-shell job as a closed-shell one";
        if (occupied(r.alpha) != nalpha || occupied(r.beta) != nbeta)
            return "NWChem's occupations (" + std::to_string(occupied(r.alpha)) + " alpha, " +
                   std::to_string(occupied(r.beta)) + " beta) do not match the " +
                   std::to_string(nalpha) + " alpha and " + std::to_string(nbeta) + " beta electrons";
    } else {
        if (r.open_shell) return "NWChem did a closed-shell job as an open-shell one";
        if (occupied(r.alpha) != nalpha)
            return "NWChem's occupations (" + std::to_string(occupied(r.alpha)) +
                   " doubly occupied) do not match the " + std::to_string(n) + " electrons";
    }
    return "";
}

} // namespace g16nw
