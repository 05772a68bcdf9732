// Whole runs of a built program for the tests of jobs that run at once, on the test-support
// library: a program started in its folder with its own environment and console, and the
// substitute's job log read back.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sstream>
#include <algorithm>
#include <string>
#include <vector>

#include "range_test.h"

// One start of a program: in folder, with PATH starting with path_first and the variables of
// env ("NAME=value") added, the bytes of input on standard input.
inline StartedProgram start_program(const fs::path& folder, const std::string& program,
                                    const std::vector<std::string>& args,
                                    const std::vector<std::string>& env,
                                    const std::string& path_first, const std::string& input = "\n") {
    ProgramRun r;
    r.program = program;
    r.args = args;
    r.env = env;
    r.input = input;
    r.path_first = {path_first};
    r.dir = folder;
    // A group of its own, as a shell's job: the system stops it on SIGTSTP only then.
    r.in_child = [] { setpgid(0, 0); };
    return start_program(r);
}

// The exit status of a started program once it has ended; 1000 + the signal when a signal
// ended it.
inline int finish(const StartedProgram& s) {
    ProgramResult r = finish_program(s);
    return r.signal != 0 ? 1000 + r.signal : r.status;
}

// A whole run of a program, as start_program starts it: its exit status (1000 + the signal when
// a signal ended it), standard output and error output.
struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome run_program(const fs::path& folder, const std::string& program,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& path_first,
                           const std::string& input = "\n") {
    ProgramResult r = finish_program(start_program(folder, program, args, env, path_first, input));
    return {r.signal != 0 ? 1000 + r.signal : r.status, r.out, r.err};
}

// One line of the substitute's job log: "start N-1 02000 <pid> <folder>".
struct LogLine {
    std::string what, system, code;
    long pid = 0;
    std::string folder;
};

inline std::vector<LogLine> read_log(const fs::path& file) {
    std::vector<LogLine> lines;
    std::istringstream in(get_file(file));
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
    std::string stat = get_file("/proc/" + std::to_string(pid) + "/stat");
    std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'Z';
}
