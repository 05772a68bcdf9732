// g16-nwchem: stands in for Gaussian 16's `g16` with a real LC-wPBE calculation by NWChem.
//
//   g16-nwchem N.gjf N.out      deck and listing as files (the Windows command form)
//   g16-nwchem N.gjf            listing N.log, as g16 names it
//   g16-nwchem < N.gjf > N.out  deck on standard input, listing on standard output
//   g16-nwchem --nwchem-input [N.gjf]   prints the NWChem input for the deck, runs nothing
//
// Each job runs `nwchem` in a scratch directory of its own, which is removed afterwards, so
// nothing is left behind but the listing. Environment (all optional):
//   G16_NWCHEM_EXE      the NWChem program (default: nwchem, found on PATH)
//   G16_NWCHEM_MPIRUN   the MPI launcher used for %nprocshared above 1 (default: mpirun)
//   G16_NWCHEM_SCRATCH  where the scratch directories go (default: $TMPDIR, else /tmp)
//   G16_NWCHEM_SAVE     a directory into which NWChem's input and output of every job are
//                       copied as w<code>_q<charge>_m<mult>.nw and .nwo (for tests)
// Exit status: 0 after normal termination, 1 after error termination, 2 when the deck cannot
// be read.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "g16nw.h"

namespace fs = std::filesystem;
using namespace g16nw;

namespace {

volatile sig_atomic_t g_signal = 0;
void on_signal(int sig) { g_signal = sig; }

std::string now_text() {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", std::localtime(&t));
    return buf;
}

std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v != nullptr && *v != '\0') ? v : fallback;
}

bool read_file(const fs::path& p, std::string& text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Runs argv in dir with stdin from /dev/null and stdout, stderr to the two files; gives the
// exit status (128 + signal when killed), or -1 when interrupted by a signal of our own.
int run(const std::vector<std::string>& argv, const fs::path& dir, const fs::path& out,
        const fs::path& err) {
    pid_t pid = fork();
    if (pid < 0) return 126;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (geteuid() == 0) {
            // Open MPI refuses root unless told; the job is ours and runs in our scratch dir.
            setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
            setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "g16-nwchem: cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    for (;;) {
        pid_t w = waitpid(pid, &status, 0);
        if (w == pid) break;
        if (w < 0 && errno == EINTR && g_signal != 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            return -1;
        }
        if (w < 0 && errno != EINTR) return 126;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 126;
}

// The last non-empty line of a text, for messages.
std::string last_line(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r-") != std::string::npos) last = line;
    return last;
}

struct OUTCOME {
    bool ok = false;
    std::string message; // why not
    NWRESULT result;
};

OUTCOME run_nwchem(const JOB& job) {
    OUTCOME oc;
    fs::path base = env("G16_NWCHEM_SCRATCH", env("TMPDIR", "/tmp").c_str());
    std::string templ = (base / "g16-nwchem.XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        oc.message = "cannot make a scratch directory in " + base.string() + ": " + std::strerror(errno);
        return oc;
    }
    fs::path dir = buf.data();
    const std::string prefix = "g16nw";
    fs::path input = dir / (prefix + ".nw"), output = dir / (prefix + ".nwo"), errors = dir / (prefix + ".err");
    {
        std::ofstream f(input, std::ios::binary);
        f << nwchem_input(job, prefix);
    }
    std::vector<std::string> argv;
    int np = job.nprocshared;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores > 0 && np > cores) np = cores;
    if (np > 1) argv = {env("G16_NWCHEM_MPIRUN", "mpirun"), "-np", std::to_string(np)};
    argv.push_back(env("G16_NWCHEM_EXE", "nwchem"));
    argv.push_back(input.filename().string());
    int status = run(argv, dir, output, errors);

    std::string out, err;
    read_file(output, out);
    read_file(errors, err);
    if (const char* save = std::getenv("G16_NWCHEM_SAVE"); save != nullptr && *save != '\0') {
        char tag[64];
        std::snprintf(tag, sizeof tag, "w%05d_q%d_m%d", job.wcode, job.charge, job.mult);
        std::error_code ec;
        fs::create_directories(save, ec);
        fs::copy_file(input, fs::path(save) / (std::string(tag) + ".nw"), fs::copy_options::overwrite_existing, ec);
        fs::copy_file(output, fs::path(save) / (std::string(tag) + ".nwo"), fs::copy_options::overwrite_existing, ec);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);

    if (status == -1) {
        oc.message = "interrupted by signal " + std::to_string(g_signal);
        return oc;
    }
    oc.result = parse_nwchem_output(out);
    std::string bad = check_result(job, oc.result);
    if (!oc.result.converged) {
        oc.message = bad;
        return oc;
    }
    if (status != 0) {
        std::string why = !oc.result.error.empty() ? oc.result.error : last_line(err);
        if (status == 127 && err.find("g16-nwchem: cannot run") != std::string::npos) why = last_line(err);
        oc.message = "NWChem ended with status " + std::to_string(status) + (why.empty() ? "" : ": " + why);
        return oc;
    }
    if (!bad.empty()) {
        oc.message = bad;
        return oc;
    }
    oc.ok = true;
    return oc;
}

void usage(std::ostream& o) {
    o << "usage: g16-nwchem deck listing | g16-nwchem deck | g16-nwchem < deck > listing\n"
         "       g16-nwchem --nwchem-input [deck]\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool translate_only = false;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        usage(std::cout);
        return 0;
    }
    if (!args.empty() && args[0] == "--nwchem-input") {
        translate_only = true;
        args.erase(args.begin());
    }
    if (args.size() > 2 || (translate_only && args.size() > 1)) {
        usage(std::cerr);
        return 2;
    }
    std::string deck_name = args.empty() ? "standard input" : args[0];
    std::string listing_name;
    if (args.size() == 2) listing_name = args[1];
    if (args.size() == 1 && !translate_only) {
        fs::path p(args[0]);
        listing_name = p.replace_extension(".log").string();
    }

    auto emit = [&](const std::string& listing) {
        if (listing_name.empty()) {
            std::cout << listing << std::flush;
            return static_cast<bool>(std::cout);
        }
        std::ofstream f(listing_name, std::ios::binary);
        f << listing;
        f.close();
        if (!f) std::fprintf(stderr, "g16-nwchem: cannot write %s\n", listing_name.c_str());
        return static_cast<bool>(f);
    };

    std::string deck;
    if (args.empty()) {
        std::ostringstream s;
        s << std::cin.rdbuf();
        deck = s.str();
    } else if (!read_file(args[0], deck)) {
        std::fprintf(stderr, "g16-nwchem: cannot open %s: %s\n", args[0].c_str(), std::strerror(errno));
        const JOB unread; // nothing of the deck is known
        if (!translate_only) emit(write_error_listing(unread, "cannot open " + args[0], now_text()));
        return 2;
    }

    PARSED p = parse_deck(deck);
    if (!p.ok) {
        std::fprintf(stderr, "g16-nwchem: %s: %s\n", deck_name.c_str(), p.error.c_str());
        if (!translate_only) emit(write_error_listing(p.job, p.error, now_text()));
        return 1;
    }
    if (translate_only) {
        std::cout << nwchem_input(p.job);
        return 0;
    }

    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: waitpid returns with EINTR
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    OUTCOME oc = run_nwchem(p.job);
    if (!oc.ok) {
        std::fprintf(stderr, "g16-nwchem: %s: %s\n", deck_name.c_str(), oc.message.c_str());
        emit(write_error_listing(p.job, oc.message, now_text()));
        if (g_signal != 0) {
            signal(g_signal, SIG_DFL);
            raise(g_signal);
        }
        return 1;
    }
    return emit(write_listing(p.job, oc.result, now_text())) ? 0 : 1;
}
