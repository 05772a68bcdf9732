// Reading a Gaussian 16 deck: Link 0 lines, the route, the title, charge and multiplicity and
// Cartesian coordinates. Anything the adapter cannot do faithfully is an error with a message
// that says what, never a silent change of the calculation.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "g16nw.h"

namespace g16nw {
namespace {

const char* const ELEMENTS[] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn"};
constexpr int NELEMENTS = 86;

std::string lower(std::string_view s) {
    std::string t(s);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

bool blank(std::string_view s) { return trim(s).empty(); }

// Splits on blanks, tabs and commas, as Gaussian reads free-format lines.
std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Splits the route into keywords at blanks, keeping what stands inside parentheses together,
// so that "SCF=(Tight, MaxCycle=200)" is one keyword.
std::vector<std::string> route_keywords(std::string_view route) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : route) {
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if ((c == ' ' || c == '\t') && depth == 0) {
            if (!cur.empty()) out.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool parse_double(const std::string& s, double& v) {
    if (s.empty()) return false;
    std::string t = s;
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'E'; // Fortran exponents
    char* end = nullptr;
    errno = 0;
    v = std::strtod(t.c_str(), &end);
    return end != t.c_str() && *end == '\0' && errno == 0 && std::isfinite(v);
}

bool parse_int(const std::string& s, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// The atomic number of an atom field: "O", "o", "O1", "O-Ow", "O(Fragment=1)", or "8".
int element_of(const std::string& field) {
    std::string f = field.substr(0, field.find('('));
    long long n = 0;
    if (parse_int(f, n)) return (n >= 1 && n <= NELEMENTS) ? static_cast<int>(n) : 0;
    std::size_t i = 0;
    while (i < f.size() && std::isalpha(static_cast<unsigned char>(f[i]))) ++i;
    std::string sym = f.substr(0, i);
    std::string rest = f.substr(i);
    if (sym.empty() || sym.size() > 2) return 0;
    if (!rest.empty() && !std::isdigit(static_cast<unsigned char>(rest[0])) && rest[0] != '-' &&
        rest[0] != '_')
        return 0;
    for (int z = 1; z <= NELEMENTS; ++z)
        if (lower(sym) == lower(ELEMENTS[z])) return z;
    return 0;
}

// Gaussian basis names, in lower case, and their NWChem library sets. Pople sets of the 6-31G
// and 3-21G families have Cartesian d shells in Gaussian (6D); 6-311G and the correlation-
// consistent and Karlsruhe sets have pure ones (5D 7F).
struct BASISROW {
    const char* names; // spellings, separated by '|'
    const char* library;
    bool cartesian;
    int max_z;
};
const BASISROW BASES[] = {
    {"sto-3g", "STO-3G", true, 54},
    {"3-21g", "3-21G", true, 55},
    {"6-31g", "6-31G", true, 36},
    {"6-31g(d)|6-31g*", "6-31G*", true, 36},
    {"6-31g(d,p)|6-31g**", "6-31G**", true, 36},
    {"6-31+g(d)|6-31+g*", "6-31+G*", true, 36},
    {"6-31+g(d,p)|6-31+g**", "6-31+G**", true, 36},
    {"6-31++g(d,p)|6-31++g**", "6-31++G**", true, 36},
    {"6-311g", "6-311G", false, 36},
    {"6-311g(d)|6-311g*", "6-311G*", false, 36},
    {"6-311g(d,p)|6-311g**", "6-311G**", false, 36},
    {"6-311+g(d)|6-311+g*", "6-311+G*", false, 36},
    {"6-311+g(d,p)|6-311+g**", "6-311+G**", false, 36},
    {"6-311++g(d,p)|6-311++g**", "6-311++G**", false, 36},
    {"cc-pvdz", "cc-pVDZ", false, 36},
    {"cc-pvtz", "cc-pVTZ", false, 36},
    {"aug-cc-pvdz", "aug-cc-pVDZ", false, 36},
    {"aug-cc-pvtz", "aug-cc-pVTZ", false, 36},
    // def2 sets use effective core potentials beyond Kr, which the adapter does not write.
    {"def2svp|def2-svp", "def2-SVP", false, 36},
    {"def2tzvp|def2-tzvp", "def2-TZVP", false, 36},
    {"def2tzvpp|def2-tzvpp", "def2-TZVPP", false, 36},
};

// LC-wPBE with an optional R or U prefix; gives 'R', 'U', ' ' (none), or 0 (not LC-wPBE).
char functional_of(const std::string& kw) {
    std::string k = lower(kw);
    if (k == "lc-wpbe") return ' ';
    if (k == "rlc-wpbe") return 'R';
    if (k == "ulc-wpbe") return 'U';
    if (k == "rolc-wpbe") return 'O';
    return 0;
}

// Splits "KEY=value", "KEY(value)", "KEY=(a,b)" into the key and its options.
void key_options(const std::string& kw, std::string& key, std::vector<std::string>& opts) {
    std::size_t p = kw.find_first_of("=(");
    key = lower(kw.substr(0, p));
    opts.clear();
    if (p == std::string::npos) return;
    std::string v = kw.substr(p + (kw[p] == '=' ? 1 : 0));
    if (!v.empty() && v.front() == '(') {
        v.erase(0, 1);
        if (!v.empty() && v.back() == ')') v.pop_back();
    }
    std::string cur;
    int depth = 0;
    for (char c : v) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if ((c == ',' || c == ' ') && depth == 0) {
            if (!cur.empty()) opts.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) opts.push_back(cur);
}

struct ROUTESTATE {
    bool has_functional = false;
    bool has_basis = false;
    char prefix = ' ';
    std::optional<bool> cartesian; // 5D / 6D
    std::map<std::string, long long> iops;
};

// Reads the IOp list "3/107=0200000000,3/108=0200000000". Gives an error text or "".
std::string read_iops(const std::vector<std::string>& opts, ROUTESTATE& st) {
    if (opts.empty()) return "IOp without options";
    for (const std::string& o : opts) {
        std::size_t eq = o.find('=');
        if (eq == std::string::npos) return "IOp option \"" + o + "\" has no value";
        std::string key = trim(o.substr(0, eq));
        std::string val = trim(o.substr(eq + 1));
        if (key != "3/107" && key != "3/108")
            return "IOp(" + key + ") is not supported (only IOp(3/107) and IOp(3/108), the range "
                   "separation, are)";
        long long v = 0;
        if (val.empty() || val.size() > 10 || !parse_int(val, v) || v < 0 ||
            val.find_first_not_of("0123456789") != std::string::npos)
            return "IOp(" + key + "=" + val + ") is not a value of up to ten digits";
        auto old = st.iops.find(key);
        if (old != st.iops.end() && old->second != v)
            return "IOp(" + key + ") is given twice with different values";
        st.iops[key] = v;
    }
    return "";
}

std::string read_route(const std::string& route, JOB& job) {
    std::string r = trim(route);
    // "#", "#P", "#N" or "#T" opens the route.
    if (r.empty() || r[0] != '#') return "the route section does not begin with #";
    std::size_t start = 1;
    if (r.size() > 1 && std::strchr("pPnNtT", r[1]) != nullptr &&
        (r.size() == 2 || r[2] == ' ' || r[2] == '\t'))
        start = 2;
    ROUTESTATE st;
    for (const std::string& kw : route_keywords(r.substr(start))) {
        std::string k = lower(kw);
        std::string key;
        std::vector<std::string> opts;
        key_options(kw, key, opts);
        if (key == "iop") {
            std::string e = read_iops(opts, st);
            if (!e.empty()) return e;
            continue;
        }
        // method/basis
        std::size_t slash = kw.find('/');
        std::string method = kw, basis;
        if (slash != std::string::npos) {
            method = kw.substr(0, slash);
            basis = kw.substr(slash + 1);
            if (basis.find('/') != std::string::npos)
                return "\"" + kw + "\": a fitting basis after the basis set is not supported";
        }
        if (functional_of(method) != 0) {
            char p = functional_of(method);
            if (p == 'O') return "restricted open-shell LC-wPBE (ROLC-wPBE) is not supported";
            if (st.has_functional) return "the route names the functional twice";
            st.has_functional = true;
            st.prefix = p;
            if (!basis.empty()) {
                auto b = find_basis(basis);
                if (!b) return "basis set \"" + basis + "\" is not supported";
                if (st.has_basis) return "the route names two basis sets";
                st.has_basis = true;
                job.basis = *b;
            }
            continue;
        }
        if (slash != std::string::npos)
            return "method \"" + method + "\" is not supported (only LC-wPBE is)";
        if (auto b = find_basis(kw)) {
            if (st.has_basis) return "the route names two basis sets";
            st.has_basis = true;
            job.basis = *b;
            continue;
        }
        if (k == "sp") continue;
        if (k == "5d" || k == "7f") { st.cartesian = false; continue; }
        if (k == "6d" || k == "10f") { st.cartesian = true; continue; }
        if (k == "nosymm" || k == "nosymmetry" || k == "symmetry=none" || k == "symm=none" ||
            k == "symmetry=(none)") {
            continue; // the adapter never uses symmetry
        }
        if (key == "units") {
            for (const std::string& o : opts) {
                std::string v = lower(o);
                if (v == "ang") job.bohr = false;
                else if (v == "au" || v == "bohr") job.bohr = true;
                else return "Units=" + o + " is not supported (Ang, Bohr and AU are)";
            }
            continue;
        }
        if (key == "scf") {
            for (const std::string& o : opts) {
                std::string v = lower(o);
                long long n = 0;
                std::size_t eq = v.find('=');
                if (v == "tight") { job.conv_energy = 1e-10; job.conv_density = 1e-8; }
                else if (v == "verytight") { job.conv_energy = 1e-11; job.conv_density = 1e-9; }
                else if (eq != std::string::npos &&
                         (v.substr(0, eq) == "maxcycle" || v.substr(0, eq) == "maxcyc") &&
                         parse_int(v.substr(eq + 1), n) && n > 0 && n < 100000)
                    job.max_cycles = static_cast<int>(n);
                else return "SCF option \"" + o + "\" is not supported (Tight, VeryTight and "
                            "MaxCycle=N are)";
            }
            continue;
        }
        if (key == "int" || key == "integral") {
            for (std::string o : opts) {
                std::string v = lower(o);
                if (v.rfind("grid=", 0) == 0) v = v.substr(5);
                // Gaussian's grids and the nearest NWChem grids with as many angular points.
                if (v == "fine") job.grid = "medium";
                else if (v == "ultrafine") job.grid = "fine";
                else if (v == "superfine") job.grid = "xfine";
                else return "integral option \"" + o + "\" is not supported (Fine, UltraFine and "
                            "SuperFine grids are)";
            }
            continue;
        }
        return "keyword \"" + kw + "\" is not supported";
    }
    if (!st.has_functional) return "the route names no functional (only LC-wPBE is supported)";
    if (!st.has_basis) return "the route names no basis set";
    job.force_unrestricted = st.prefix == 'U';
    job.force_restricted = st.prefix == 'R';
    if (st.cartesian) job.basis.cartesian = *st.cartesian;
    auto a = st.iops.find("3/107"), b = st.iops.find("3/108");
    if (a == st.iops.end() || b == st.iops.end())
        return "the route lacks IOp(3/107=...) or IOp(3/108=...), which give w";
    if (a->second != b->second)
        return "IOp(3/107) and IOp(3/108) differ; the adapter needs one w for both";
    long long v = a->second;
    if (v % 100000 != 0)
        return "IOp(3/107=" + std::to_string(v) + "): the last five digits must be 00000";
    job.wcode = static_cast<int>(v / 100000);
    if (job.wcode == 0) {
        // An IOp of zero asks for the default, in Gaussian as here: LC-wPBE's w of 0.4.
        job.wcode = 4000;
        job.notes.push_back("IOp(3/107=0) asks for the default w, 0.4 Bohr^-1");
    }
    job.w = job.wcode / 10000.0;
    return "";
}

std::string read_link0(const std::string& line, JOB& job) {
    std::string l = trim(line).substr(1);
    std::size_t eq = l.find('=');
    std::string key = lower(trim(l.substr(0, eq)));
    std::string val = eq == std::string::npos ? "" : trim(l.substr(eq + 1));
    if (key == "mem") {
        std::string v = lower(val);
        std::size_t i = 0;
        while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) ++i;
        long long n = 0;
        if (i == 0 || !parse_int(v.substr(0, i), n)) return "%mem=" + val + " is not readable";
        std::string unit = v.substr(i);
        double bytes;
        if (unit == "" || unit == "w") bytes = 8.0 * n;
        else if (unit == "kb") bytes = 1024.0 * n;
        else if (unit == "mb") bytes = 1024.0 * 1024 * n;
        else if (unit == "gb") bytes = 1024.0 * 1024 * 1024 * n;
        else if (unit == "tb") bytes = 1024.0 * 1024 * 1024 * 1024 * n;
        else if (unit == "kw") bytes = 8.0 * 1024 * n;
        else if (unit == "mw") bytes = 8.0 * 1024 * 1024 * n;
        else if (unit == "gw") bytes = 8.0 * 1024 * 1024 * 1024 * n;
        else return "%mem=" + val + ": unknown unit";
        long long mb = static_cast<long long>(bytes / (1024.0 * 1024));
        if (mb < 16) return "%mem=" + val + " is too small for NWChem";
        job.memory_mb = mb;
        job.notes.push_back("%mem=" + val + ": NWChem memory total " + std::to_string(mb) + " mb");
        return "";
    }
    if (key == "nprocshared" || key == "nprocs" || key == "nproc") {
        long long n = 0;
        if (!parse_int(val, n) || n < 1 || n > 4096) return "%" + key + "=" + val + " is not readable";
        job.nprocshared = static_cast<int>(n);
        job.notes.push_back("%" + key + "=" + val + ": NWChem runs as that many MPI processes");
        return "";
    }
    if (key == "chk" || key == "oldchk" || key == "rwf" || key == "int" || key == "d2e" ||
        key == "nosave" || key == "save" || key == "kjob" || key == "subst" || key == "cpu" ||
        key == "gpucpu" || key == "lindaworkers" || key == "usessh" || key == "mem2") {
        job.notes.push_back("%" + l + ": ignored, NWChem keeps no checkpoint and leaves no files here");
        return "";
    }
    return "Link 0 command \"%" + l + "\" is not known";
}

} // namespace

int JOB::electrons() const {
    int n = -charge;
    for (const ATOM& a : atoms) n += a.z;
    return n;
}

std::optional<BASIS> find_basis(std::string_view name) {
    std::string n = lower(name);
    for (const BASISROW& row : BASES) {
        std::string names = row.names;
        std::size_t p = 0;
        while (p <= names.size()) {
            std::size_t q = names.find('|', p);
            if (q == std::string::npos) q = names.size();
            if (names.compare(p, q - p, n) == 0)
                return BASIS{std::string(name), row.library, row.cartesian, row.max_z};
            p = q + 1;
        }
    }
    return std::nullopt;
}

PARSED parse_deck(std::string_view deck) {
    PARSED out;
    JOB& job = out.job;
    std::vector<std::string> lines;
    {
        std::string cur;
        for (char c : deck) {
            if (c == '\n') {
                if (!cur.empty() && cur.back() == '\r') cur.pop_back();
                lines.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) {
            if (cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
        }
    }
    auto fail = [&](const std::string& e) {
        out.ok = false;
        out.error = e;
        return out;
    };
    std::size_t i = 0;
    // Link 0 lines (and blank lines before the route).
    for (; i < lines.size(); ++i) {
        std::string t = trim(lines[i]);
        if (t.empty()) continue;
        if (t[0] != '%') break;
        std::string e = read_link0(t, job);
        if (!e.empty()) return fail(e);
    }
    if (i == lines.size()) return fail("the deck has no route section");
    if (trim(lines[i])[0] != '#') return fail("the deck has no route section (a line that begins with #)");
    std::string route;
    for (; i < lines.size() && !blank(lines[i]); ++i) route += (route.empty() ? "" : " ") + trim(lines[i]);
    job.route = route;
    std::string e = read_route(route, job);
    if (!e.empty()) return fail(e);
    // The blank line, then the title up to the next blank line.
    ++i;
    std::string title;
    for (; i < lines.size() && !blank(lines[i]); ++i) title += (title.empty() ? "" : " ") + trim(lines[i]);
    if (title.empty()) return fail("the deck has no title section");
    job.title = title;
    ++i;
    if (i >= lines.size() || blank(lines[i])) return fail("the deck has no charge and multiplicity line");
    {
        std::vector<std::string> f = fields(lines[i]);
        long long c = 0, m = 0;
        if (f.size() != 2 || !parse_int(f[0], c) || !parse_int(f[1], m))
            return fail("the charge and multiplicity line \"" + trim(lines[i]) +
                        "\" is not two integers (fragment charges are not supported)");
        if (m < 1 || m > 20 || c < -50 || c > 200)
            return fail("charge " + f[0] + " and multiplicity " + f[1] + " are out of range");
        job.charge = static_cast<int>(c);
        job.mult = static_cast<int>(m);
    }
    ++i;
    for (; i < lines.size() && !blank(lines[i]); ++i) {
        std::vector<std::string> f = fields(lines[i]);
        // Cartesian: "El x y z", or "El flag x y z" with an integer freeze flag.
        std::size_t c0 = 0;
        long long flag = 0;
        if (f.size() == 4) c0 = 1;
        else if (f.size() == 5 && parse_int(f[1], flag)) c0 = 2;
        double xyz[3];
        bool numbers = c0 != 0;
        for (std::size_t k = 0; numbers && k < 3; ++k) numbers = parse_double(f[c0 + k], xyz[k]);
        if (!numbers) {
            // Z-matrix lines: "O", "H 1 0.96", "H 1 0.96 2 104.5", ... with an atom
            // reference, not a coordinate, in the second field.
            bool zref = f.size() >= 2 && f[1].find('.') == std::string::npos;
            if (f.size() == 1 || (zref && (f.size() == 3 || f.size() == 5 || f.size() == 7 || f.size() == 8)))
                return fail("line \"" + trim(lines[i]) +
                            "\" is a Z-matrix entry; only Cartesian coordinates are supported");
            return fail("line \"" + trim(lines[i]) + "\" is not an atom with Cartesian coordinates (symbolic variables are not supported)");
        }
        int z = element_of(f[0]);
        if (z == 0)
            return fail("\"" + f[0] + "\" is not an element symbol (ghost and dummy atoms are not "
                        "supported)");
        if (z > job.basis.max_z)
            return fail(std::string("element ") + ELEMENTS[z] + " is beyond what the adapter sends "
                        "to NWChem with basis " + job.basis.gaussian);
        job.atoms.push_back(ATOM{ELEMENTS[z], z, xyz[0], xyz[1], xyz[2]});
    }
    if (job.atoms.empty()) return fail("the deck has no atoms");
    for (; i < lines.size(); ++i)
        if (lower(lines[i]).find("--link1--") != std::string::npos)
            return fail("multi-step jobs (--Link1--) are not supported");
    int n = job.electrons();
    if (n < 1 || (n + job.mult - 1) % 2 != 0 || job.mult - 1 > n)
        return fail("the combination of multiplicity " + std::to_string(job.mult) + " and " +
                    std::to_string(n) + " electrons is impossible");
    if (job.force_restricted && job.mult != 1)
        return fail("RLC-wPBE for multiplicity " + std::to_string(job.mult) +
                    " would be restricted open-shell, which is not supported");
    out.ok = true;
    return out;
}

} // namespace g16nw
