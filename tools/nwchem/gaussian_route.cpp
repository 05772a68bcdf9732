// The route section, one reader per keyword family. Anything the adapter cannot do faithfully
// is an error with a message that says what, never a silent change of the calculation.
#include "gaussian_route.h"

#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "basis_table.h"
#include "text_fields.h"

namespace g16nw {
namespace {

// One route keyword, as written and taken apart: "SCF=(Tight,MaxCycle=200)" has the key
// "scf" and the options "Tight" and "MaxCycle=200".
struct Keyword {
    std::string text;              // as written
    std::string lower;             // in small letters
    std::string key;               // before "=" or "(", in small letters
    std::vector<std::string> opts; // the options, as written
};

// What the route has said so far, beyond what goes straight into the job.
struct RouteState {
    bool has_functional = false;
    bool has_basis = false;
    char prefix = ' ';             // 'R', 'U' or ' ' before LC-wPBE
    std::optional<bool> cartesian; // 5D / 6D
    std::map<std::string, long long> iops;
};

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

// Splits "KEY=value", "KEY(value)", "KEY=(a,b)" into the key and its options.
Keyword take_apart(const std::string& kw) {
    Keyword k{kw, lower(kw), "", {}};
    std::size_t p = kw.find_first_of("=(");
    k.key = lower(kw.substr(0, p));
    if (p == std::string::npos) return k;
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
            if (!cur.empty()) k.opts.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) k.opts.push_back(cur);
    return k;
}

// LC-wPBE with an optional R or U prefix; gives 'R', 'U', ' ' (none), 'O' (ROLC-wPBE), or 0
// (not LC-wPBE).
char functional_of(const std::string& method) {
    std::string k = lower(method);
    if (k == "lc-wpbe") return ' ';
    if (k == "rlc-wpbe") return 'R';
    if (k == "ulc-wpbe") return 'U';
    if (k == "rolc-wpbe") return 'O';
    return 0;
}

// Each family reader below gives false when the keyword is not of its family; when it is, it
// gives true and leaves a message in error if the keyword cannot be done.

// IOp(3/107=0200000000,3/108=0200000000): the range separation, nothing else.
bool read_iop(const Keyword& kw, RouteState& st, std::string& error) {
    if (kw.key != "iop") return false;
    if (kw.opts.empty()) {
        error = "IOp without options";
        return true;
    }
    for (const std::string& o : kw.opts) {
        std::size_t eq = o.find('=');
        if (eq == std::string::npos) {
            error = "IOp option \"" + o + "\" has no value";
            return true;
        }
        std::string key = trim(o.substr(0, eq));
        std::string val = trim(o.substr(eq + 1));
        if (key != "3/107" && key != "3/108") {
            error = "IOp(" + key + ") is not supported (only IOp(3/107) and IOp(3/108), the range "
                    "separation, are)";
            return true;
        }
        long long v = 0;
        if (val.empty() || val.size() > 10 || !parse_int(val, v) || v < 0 ||
            val.find_first_not_of("0123456789") != std::string::npos) {
            error = "IOp(" + key + "=" + val + ") is not a value of up to ten digits";
            return true;
        }
        auto old = st.iops.find(key);
        if (old != st.iops.end() && old->second != v) {
            error = "IOp(" + key + ") is given twice with different values";
            return true;
        }
        st.iops[key] = v;
    }
    return true;
}

// Takes the basis of a "method/basis" or a bare basis keyword.
void take_basis(const Basis& b, RouteState& st, Job& job, std::string& error) {
    if (st.has_basis) {
        error = "the route names two basis sets";
        return;
    }
    st.has_basis = true;
    job.basis = b;
}

// "LC-wPBE/6-31G(d)", "ULC-wPBE", a bare basis name "cc-pVDZ", and any other "method/basis".
bool read_method_basis(const Keyword& kw, RouteState& st, Job& job, std::string& error) {
    std::size_t slash = kw.text.find('/');
    std::string method = kw.text, basis;
    if (slash != std::string::npos) {
        method = kw.text.substr(0, slash);
        basis = kw.text.substr(slash + 1);
        if (basis.find('/') != std::string::npos) {
            error = "\"" + kw.text + "\": a fitting basis after the basis set is not supported";
            return true;
        }
    }
    if (char p = functional_of(method); p != 0) {
        if (p == 'O') error = "restricted open-shell LC-wPBE (ROLC-wPBE) is not supported";
        else if (st.has_functional) error = "the route names the functional twice";
        if (!error.empty()) return true;
        st.has_functional = true;
        st.prefix = p;
        if (!basis.empty()) {
            auto b = find_basis(basis);
            if (!b) error = "basis set \"" + basis + "\" is not supported";
            else take_basis(*b, st, job, error);
        }
        return true;
    }
    if (slash != std::string::npos) {
        error = "method \"" + method + "\" is not supported (only LC-wPBE is)";
        return true;
    }
    if (auto b = find_basis(kw.text)) {
        take_basis(*b, st, job, error);
        return true;
    }
    return false;
}

// SP, the one job type the adapter does.
bool read_job_type(const Keyword& kw) { return kw.lower == "sp"; }

// 5D 7F (pure) and 6D 10F (Cartesian) shells.
bool read_shell_types(const Keyword& kw, RouteState& st) {
    if (kw.lower == "5d" || kw.lower == "7f") st.cartesian = false;
    else if (kw.lower == "6d" || kw.lower == "10f") st.cartesian = true;
    else return false;
    return true;
}

// NoSymm and its spellings: the adapter never uses symmetry.
bool read_symmetry(const Keyword& kw) {
    const std::string& k = kw.lower;
    return k == "nosymm" || k == "nosymmetry" || k == "symmetry=none" || k == "symm=none" ||
           k == "symmetry=(none)";
}

// Units=Ang, Units=Bohr, Units=AU.
bool read_units(const Keyword& kw, Job& job, std::string& error) {
    if (kw.key != "units") return false;
    for (const std::string& o : kw.opts) {
        std::string v = lower(o);
        if (v == "ang") job.bohr = false;
        else if (v == "au" || v == "bohr") job.bohr = true;
        else {
            error = "Units=" + o + " is not supported (Ang, Bohr and AU are)";
            return true;
        }
    }
    return true;
}

// SCF=Tight, SCF=VeryTight, SCF=MaxCycle=N.
bool read_scf(const Keyword& kw, Job& job, std::string& error) {
    if (kw.key != "scf") return false;
    for (const std::string& o : kw.opts) {
        std::string v = lower(o);
        long long n = 0;
        std::size_t eq = v.find('=');
        if (v == "tight") {
            job.conv_energy = 1e-10;
            job.conv_density = 1e-8;
        } else if (v == "verytight") {
            job.conv_energy = 1e-11;
            job.conv_density = 1e-9;
        } else if (eq != std::string::npos &&
                   (v.substr(0, eq) == "maxcycle" || v.substr(0, eq) == "maxcyc") &&
                   parse_int(v.substr(eq + 1), n) && n > 0 && n < 100000) {
            job.max_cycles = static_cast<int>(n);
        } else {
            error = "SCF option \"" + o + "\" is not supported (Tight, VeryTight and MaxCycle=N are)";
            return true;
        }
    }
    return true;
}

// Int=UltraFine, Integral(Grid=SuperFine), ...: the integration grid.
bool read_integral(const Keyword& kw, Job& job, std::string& error) {
    if (kw.key != "int" && kw.key != "integral") return false;
    for (const std::string& o : kw.opts) {
        std::string v = lower(o);
        if (v.rfind("grid=", 0) == 0) v = v.substr(5);
        // Gaussian's grids and the nearest NWChem grids with as many angular points.
        if (v == "fine") job.grid = "medium";
        else if (v == "ultrafine") job.grid = "fine";
        else if (v == "superfine") job.grid = "xfine";
        else {
            error = "integral option \"" + o + "\" is not supported (Fine, UltraFine and SuperFine "
                    "grids are)";
            return true;
        }
    }
    return true;
}

// w from the IOps: IOp(3/107) and IOp(3/108) equal, as ten digits of which the first five are
// w in units of 0.0001 Bohr^-1 and the last five zero. Gives "" or a message.
std::string range_separation(const RouteState& st, Job& job) {
    auto a = st.iops.find("3/107"), b = st.iops.find("3/108");
    if (a == st.iops.end() || b == st.iops.end())
        return "the route lacks IOp(3/107=...) or IOp(3/108=...), which give w";
    if (a->second != b->second) return "IOp(3/107) and IOp(3/108) differ; the adapter needs one w for both";
    long long v = a->second;
    if (v % 100000 != 0) return "IOp(3/107=" + std::to_string(v) + "): the last five digits must be 00000";
    job.wcode = static_cast<int>(v / 100000);
    if (job.wcode == 0) {
        // An IOp of zero asks for the default, in Gaussian as here: LC-wPBE's w of 0.4.
        job.wcode = 4000;
        job.notes.push_back("IOp(3/107=0) asks for the default w, 0.4 Bohr^-1");
    }
    job.w = job.wcode / 10000.0;
    return "";
}

} // namespace

std::string read_route(const std::string& route, Job& job) {
    std::string r = trim(route);
    // "#", "#P", "#N" or "#T" opens the route.
    if (r.empty() || r[0] != '#') return "the route section does not begin with #";
    std::size_t start = 1;
    if (r.size() > 1 && std::strchr("pPnNtT", r[1]) != nullptr &&
        (r.size() == 2 || r[2] == ' ' || r[2] == '\t'))
        start = 2;
    RouteState st;
    for (const std::string& text : route_keywords(r.substr(start))) {
        Keyword kw = take_apart(text);
        std::string error;
        bool known = read_iop(kw, st, error) || read_method_basis(kw, st, job, error) ||
                     read_job_type(kw) || read_shell_types(kw, st) || read_symmetry(kw) ||
                     read_units(kw, job, error) || read_scf(kw, job, error) ||
                     read_integral(kw, job, error);
        if (!known) return "keyword \"" + text + "\" is not supported";
        if (!error.empty()) return error;
    }
    if (!st.has_functional) return "the route names no functional (only LC-wPBE is supported)";
    if (!st.has_basis) return "the route names no basis set";
    job.force_unrestricted = st.prefix == 'U';
    job.force_restricted = st.prefix == 'R';
    if (st.cartesian) job.basis.cartesian = *st.cartesian;
    return range_separation(st, job);
}

} // namespace g16nw
