// Helpers of the bad-input tests: scratch folders, files, the fatal kind a step ends with,
// and running a step or a program as an unprivileged user, so that permission cases behave the
// same when the tests run as root (as CI does) and when they do not.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fatal.h"

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

// A fresh folder named for the running test; the working directory while the object lives
// when enter is true.
struct Folder {
    fs::path OLD, DIR;
    explicit Folder(bool enter = true) {
        OLD = fs::current_path();
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(t->test_suite_name()) + "." + t->name();
        for (char& c : name)
            if (c == '/') c = '_';
        DIR = fs::temp_directory_path() / ("range-robust-" + name);
        clear();
        fs::create_directories(DIR);
        // An unprivileged step must be able to reach and change it.
        if (geteuid() == 0 && chown(DIR.c_str(), NOBODY, NOBODY) != 0) ADD_FAILURE() << "chown";
        if (enter) fs::current_path(DIR);
    }
    void clear() {
        std::error_code ec;
        if (fs::exists(DIR, ec))
            fs::permissions(DIR, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(DIR, ec);
    }
    ~Folder() {
        fs::current_path(OLD);
        clear();
    }
};

inline void put(const fs::path& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
    if (geteuid() == 0 && chown(name.c_str(), NOBODY, NOBODY) != 0) ADD_FAILURE() << "chown";
}

inline std::string get(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files a folder holds, sorted, its hidden ones left out.
inline std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string f = e.path().filename().string();
        if (f[0] != '.') out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The fatal kind step ends with, or nothing when it returns.
inline std::optional<ErrorKind> kind_of(const std::function<void()>& step) {
    try {
        step();
    } catch (const FatalError& e) {
        return e.kind;
    }
    return std::nullopt;
}

// Gives up root in a child process; permissions mean nothing to root.
inline void drop_root() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(120);
}

// Runs step in a child process without root and gives the exit status of the kind it ends
// with: 0 when it returns, 121 for anything that is not a fatal I/O error.
inline int unprivileged(const std::function<void()>& step) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        drop_root();
        int code = 0;
        try {
            step();
        } catch (const FatalError& e) {
            code = static_cast<int>(e.kind);
        } catch (...) {
            code = 121;
        }
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
