// Whole runs of a built program for the tests of jobs that run at once: a unique scratch
// folder, a program started with its own environment and files for its console, and the
// substitute's job log read back.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spill(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A folder of its own in the temporary folder, removed with everything in it at the end.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "range-jobs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// One start of a program: in folder, with PATH starting with path_first and the variables of
// env ("NAME=value") added, the bytes of input on standard input and its two outputs in files.
struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

inline Started start_program(const fs::path& folder, const std::string& program,
                             const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& path_first,
                             const std::string& input = "\n") {
    Started s;
    fs::path base = folder.parent_path() / ("." + folder.filename().string());
    s.out = base.string() + ".stdout";
    s.err = base.string() + ".stderr";
    fs::path in = base.string() + ".stdin";
    spill(in, input);
    s.pid = fork();
    if (s.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        int i = open(in.c_str(), O_RDONLY);
        int o = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0) _exit(126);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        const char* old = std::getenv("PATH");
        std::string path = path_first + ":" + (old != nullptr ? old : "");
        setenv("PATH", path.c_str(), 1);
        for (const std::string& v : env) putenv(const_cast<char*>(v.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return s;
}

// The exit status of a started program once it has ended; 1000 + the signal when a signal
// ended it.
inline int finish(const Started& s) {
    int status = 0;
    while (waitpid(s.pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return -1;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome run_program(const fs::path& folder, const std::string& program,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& path_first,
                           const std::string& input = "\n") {
    Started s = start_program(folder, program, args, env, path_first, input);
    Outcome o;
    o.status = finish(s);
    o.out = slurp(s.out);
    o.err = slurp(s.err);
    return o;
}

// What a folder holds, sorted, without the test's own dot files.
inline std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string f = e.path().filename().string();
        if (f[0] != '.') names.push_back(f);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One line of the substitute's job log: "start N-1 02000 <pid> <folder>".
struct LogLine {
    std::string what, system, code;
    long pid = 0;
    std::string folder;
};

inline std::vector<LogLine> read_log(const fs::path& file) {
    std::vector<LogLine> lines;
    std::istringstream in(slurp(file));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        LogLine l;
        words >> l.what >> l.system >> l.code >> l.pid;
        std::getline(words >> std::ws, l.folder);
        lines.push_back(l);
    }
    return lines;
}

// The most jobs that the log shows running at the same time.
inline int most_at_once(const std::vector<LogLine>& log) {
    int now = 0, most = 0;
    for (const LogLine& l : log) {
        now += l.what == "start" ? 1 : -1;
        most = std::max(most, now);
    }
    return most;
}

// Waits up to seconds for test to hold, looking every 20 ms.
template <class Test> bool wait_until(double seconds, Test test) {
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
        if (test()) return true;
        struct timespec t = {0, 20000000};
        nanosleep(&t, nullptr);
    }
    return test();
}

// True while a process of that id runs: a zombie, which has ended and waits only for whoever
// adopted it to reap it, does not count.
inline bool process_runs(long pid) {
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'Z';
}
