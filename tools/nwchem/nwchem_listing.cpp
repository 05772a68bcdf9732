// The listing, laid out as Gaussian 16 writes one where our programs read it: the SCF Done
// line and the eigenvalue blocks, five F10.5 fields a line.
#include "nwchem_listing.h"

#include <cstdio>
#include <sstream>

#include "nwchem_deck.h"

namespace g16nw {
namespace {

const char* const RULE = " ----------------------------------------------------------------------\n";

void echo_input(std::ostringstream& o, const Job& job) {
    for (const std::string& n : job.notes) o << " Link 0/route: " << n << "\n";
    if (!job.route.empty()) o << RULE << " " << job.route << "\n" << RULE;
    if (!job.title.empty()) o << " -----\n " << job.title << "\n -----\n";
}

std::string date_line(const char* what, const std::string& version, const std::string& when) {
    std::string s = std::string(" ") + what + " g16-nwchem";
    if (!version.empty()) s += " (NWChem " + version + ")";
    if (!when.empty()) s += " at " + when;
    return s + ".\n";
}

} // namespace

std::string f10_5(double v) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%10.5f", v);
    if (n != 10) return std::string(10, '*');
    return buf;
}

std::string eigenvalue_block(const char* spin, const std::vector<Orbital>& orbitals) {
    std::vector<double> occ, virt;
    for (const Orbital& o : orbitals) (o.occ > 0.5 ? occ : virt).push_back(o.energy);
    std::string out;
    auto rows = [&](const char* kind, const std::vector<double>& v) {
        char head[64];
        std::snprintf(head, sizeof head, " %5s %5s eigenvalues -- ", spin, kind);
        for (std::size_t i = 0; i < v.size(); i += 5) {
            out += head;
            for (std::size_t j = i; j < v.size() && j < i + 5; ++j) out += f10_5(v[j]);
            out += "\n";
        }
    };
    rows("occ.", occ);
    rows("virt.", virt);
    return out;
}

std::string write_listing(const Job& job, const NwchemResult& r, const std::string& when) {
    std::ostringstream o;
    char buf[200];
    o << " Entering g16-nwchem: a Gaussian 16 deck computed by NWChem"
      << (r.version.empty() ? "" : " " + r.version) << ".\n";
    o << " ******************************************\n";
    echo_input(o, job);
    o << " Symbolic Z-matrix:\n";
    std::snprintf(buf, sizeof buf, " Charge = %2d Multiplicity = %d\n", job.charge, job.mult);
    o << buf;
    for (const Atom& a : job.atoms) {
        std::snprintf(buf, sizeof buf, " %-2s %20.8f %14.8f %14.8f\n", a.symbol.c_str(), a.x, a.y,
                      a.z_coord);
        o << buf;
    }
    o << "\n";
    std::snprintf(buf, sizeof buf, " Range separation w = %.4f Bohr^-1 (IOp(3/107) = IOp(3/108)).\n", job.w);
    o << buf;
    o << " Basis " << job.basis.gaussian << ": NWChem library " << job.basis.library
      << (job.basis.cartesian ? ", Cartesian d and f shells (6D 10F)" : ", pure d and f shells (5D 7F)")
      << ".\n";
    o << " NWChem input:\n";
    std::istringstream in(nwchem_input(job));
    for (std::string line; std::getline(in, line);) o << "   " << line << "\n";
    o << "\n";
    std::snprintf(buf, sizeof buf, " SCF Done:  E(%s) = %15.10f     A.U. after %4d cycles\n",
                  job.method_label().c_str(), r.energy, r.cycles);
    o << buf;
    if (r.s2) {
        std::snprintf(buf, sizeof buf, " <S**2>= %.4f\n", *r.s2);
        o << buf;
    }
    o << "\n **********************************************************************\n\n";
    o << "            Population analysis using the SCF Density.\n\n";
    o << " **********************************************************************\n\n";
    o << eigenvalue_block("Alpha", r.alpha);
    if (r.open_shell) o << eigenvalue_block("Beta", r.beta);
    o << date_line("Normal termination of", r.version, when);
    return o.str();
}

std::string write_error_listing(const Job& job, const std::string& message, const std::string& when) {
    std::ostringstream o;
    o << " Entering g16-nwchem: a Gaussian 16 deck computed by NWChem.\n";
    o << " ******************************************\n";
    echo_input(o, job);
    o << " g16-nwchem: " << message << "\n";
    o << date_line("Error termination via", "", when);
    return o.str();
}

} // namespace g16nw
