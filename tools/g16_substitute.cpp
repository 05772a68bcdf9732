// A stand-in for Gaussian 16 for tests and demonstrations. It reads a deck as the deck writer
// makes it, takes w from the IOp(3/107=...) option and the charge and multiplicity from the
// charge line, and writes a listing laid out as Gaussian 16 writes one, with values from a
// smooth model of w whose J^2 has one minimum near w = 0.28.
//
//   g16 N.gjf N.out        deck and listing as files
//   g16 < N.gjf > N.out    deck on standard input, listing on standard output
//
// For tests it fails as real jobs fail, when told by the environment:
//   G16SUB_FAIL=nolisting  writes no listing (exit 1)
//   G16SUB_FAIL=noscf      writes a listing that ends before "SCF Done:" (exit 1)
//   G16SUB_FAIL=nohomo     writes a listing without the orbital energies (exit 0)
//   G16SUB_FAIL=exit       writes a good listing, then exits with status 3
//   G16SUB_FAIL_DECK=N|N-1|N+1   fail only for that system (default: every one)
//   G16SUB_FAIL_CODE=kkkkk       fail only at that five-digit code of w
//
// For tests of jobs that run at once:
//   G16_SUBSTITUTE_DELAY=seconds  takes that long (a decimal, e.g. 0.2) before the listing
//   G16_SUBSTITUTE_LOG=file       appends "start <system> <code> <pid> <folder>" when the job
//                                 has read its deck and "end ..." when it has written its
//                                 listing, each line in one write, so concurrent jobs never
//                                 mix their lines
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "job_log.h"
#include "listing_writer.h"

namespace {

struct Deck {
    bool has_code = false;
    int code = 0;       // w in units of 0.0001
    int charge = 0;
    int mult = 1;
    bool has_charge = false;
};

bool parse_int_pair(const std::string& line, int& a, int& b) {
    std::string t;
    for (char c : line) t += (c == ',' || c == '\t' || c == '\r') ? ' ' : c;
    std::istringstream in(t);
    std::string x, y, z;
    if (!(in >> x >> y) || (in >> z)) return false;
    char* end = nullptr;
    long va = std::strtol(x.c_str(), &end, 10);
    if (*end != '\0') return false;
    long vb = std::strtol(y.c_str(), &end, 10);
    if (*end != '\0') return false;
    a = static_cast<int>(va);
    b = static_cast<int>(vb);
    return true;
}

Deck read_deck(std::istream& in) {
    Deck d;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t p = line.find("IOp(3/107=");
        if (p != std::string::npos && !d.has_code) {
            std::string digits = line.substr(p + 10, 5);
            if (digits.size() == 5 && digits.find_first_not_of("0123456789") == std::string::npos) {
                d.has_code = true;
                d.code = std::atoi(digits.c_str());
            }
        }
        int a = 0, b = 0;
        if (!d.has_charge && line.find('#') == std::string::npos && parse_int_pair(line, a, b)) {
            d.has_charge = true;
            d.charge = a;
            d.mult = b;
        }
    }
    return d;
}

// Model values for w, in Hartree.
struct Model {
    double E_N, E_NM1, E_NP1, HOMO_N, HOMO_NP1;
};

Model model(double w) {
    Model m;
    double s = w - 0.30;
    m.E_N = -76.38 + 0.02 * w * w;
    double ip = 0.46 + 0.03 * w;   // E(N-1) - E(N)
    double ea = 0.02 + 0.01 * w;   // E(N) - E(N+1)
    m.E_NM1 = m.E_N + ip;
    m.E_NP1 = m.E_N - ea;
    m.HOMO_N = -ip + 0.25 * s + 0.1 * s * s;
    m.HOMO_NP1 = -ea + 0.18 * (w - 0.24);
    return m;
}

void write_listing(std::ostream& out, const Deck& d, const std::string& fail) {
    double w = d.code / 10000.0;
    Model m = model(w);
    bool open_shell = d.mult != 1;
    const char* method = open_shell ? "ULC-wPBE" : "RLC-wPBE";
    double energy = d.charge == 0 ? m.E_N : d.charge > 0 ? m.E_NM1 : m.E_NP1;

    out << " Entering Gaussian System, Link 0=g16\n";
    out << " Gaussian 16 substitute for tests: model values, no chemistry.\n";
    out << " ******************************************\n";
    char buf[160];
    std::snprintf(buf, sizeof buf, " Charge = %2d Multiplicity = %d\n", d.charge, d.mult);
    out << buf;
    out << " SCF Done will follow after the model cycles.\n";
    if (fail == "noscf") {
        out << " Convergence failure -- run terminated.\n";
        out << " Error termination via Lnk1e in /opt/g16/l502.exe.\n";
        return;
    }
    // The model energy as 9 decimals, as this substitute has always given it: the recorded
    // transcripts of whole runs depend on those digits.
    std::snprintf(buf, sizeof buf, "%.9f", energy);
    out << listing_writer::scf_done(method, std::strtod(buf, nullptr), 9 + d.code % 5);
    out << "\n **********************************************************************\n\n";
    out << "            Population analysis using the SCF Density.\n\n";
    out << " **********************************************************************\n\n";
    if (fail != "nohomo") {
        // Core and valence levels of a water-like molecule; the HOMO from the model.
        std::vector<double> core = {-19.20718, -1.01571, -0.53283, -0.37622};
        std::vector<double> virt = {0.04233, 0.12581, 0.52912, 0.58740, 0.90512, 0.92211};
        std::vector<double> a_occ, a_virt = virt, b_occ, b_virt = virt;
        if (d.charge == 0) {
            a_occ = core;
            a_occ.push_back(m.HOMO_N);
        } else if (d.charge > 0) {
            a_occ = core;
            a_occ.push_back(m.HOMO_N - 0.3);
            b_occ = core;
            b_virt.insert(b_virt.begin(), m.HOMO_N - 0.1);
        } else {
            a_occ = core;
            a_occ.push_back(m.HOMO_N + 0.05);
            a_occ.push_back(m.HOMO_NP1);
            b_occ = a_occ;
            b_occ.pop_back();
        }
        out << " Orbital symmetries:\n";
        out << listing_writer::eigenvalue_block(listing_writer::Spin::alpha, a_occ, a_virt);
        if (open_shell) out << listing_writer::eigenvalue_block(listing_writer::Spin::beta, b_occ, b_virt);
        out << "          Condensed to atoms (all electrons):\n";
    }
    out << " Normal termination of Gaussian 16 substitute.\n";
}

bool wanted(const char* var, const std::string& value) {
    const char* v = std::getenv(var);
    return v == nullptr || *v == '\0' || value == v;
}

} // namespace

int main(int argc, char** argv) {
    Deck d;
    if (argc >= 3) {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "g16: cannot open %s\n", argv[1]);
            return 2;
        }
        d = read_deck(in);
    } else {
        d = read_deck(std::cin);
    }
    std::string system = d.charge == 0 ? "N" : d.charge > 0 ? "N-1" : "N+1";
    char code[16];
    std::snprintf(code, sizeof code, "%05d", d.code);
    std::string fail;
    if (const char* f = std::getenv("G16SUB_FAIL")) {
        if (wanted("G16SUB_FAIL_DECK", system) && wanted("G16SUB_FAIL_CODE", code)) fail = f;
    }
    if (!d.has_code || !d.has_charge) {
        std::fprintf(stderr, "g16: the deck has no IOp(3/107=...) option or no charge line\n");
        fail = "noscf";
    }
    const char* log = std::getenv("G16_SUBSTITUTE_LOG");
    std::string tail = system + " " + code;
    if (log != nullptr && *log != '\0') log_job_line(log, "start", tail);
    if (const char* delay = std::getenv("G16_SUBSTITUTE_DELAY")) job_delay(std::atof(delay));
    if (fail == "nolisting") {
        if (log != nullptr && *log != '\0') log_job_line(log, "end", tail);
        return 1;
    }

    std::ostringstream listing;
    write_listing(listing, d, fail);
    if (argc >= 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << listing.str();
        if (!out) return 2;
    } else {
        std::cout << listing.str();
        std::cout.flush();
    }
    if (log != nullptr && *log != '\0') log_job_line(log, "end", tail);
    if (fail == "noscf") return 1;
    if (fail == "exit") return 3;
    return 0;
}
