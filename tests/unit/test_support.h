// Helpers shared by the unit tests: scratch folders, small files, captured console output.
#pragma once

#include <gtest/gtest.h>

#include "fatal.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <cstdlib>

// A fresh folder that becomes the working directory for the life of the object.
struct SCRATCH {
    std::filesystem::path OLD;
    std::filesystem::path DIR;
    SCRATCH() {
        OLD = std::filesystem::current_path();
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(t->test_suite_name()) + "." + t->name();
        for (char& c : name)
            if (c == '/') c = '_';
        DIR = std::filesystem::temp_directory_path() / ("rangetest-" + name);
        std::filesystem::remove_all(DIR);
        std::filesystem::create_directories(DIR);
        std::filesystem::current_path(DIR);
    }
    ~SCRATCH() {
        std::filesystem::current_path(OLD);
        std::error_code ec;
        std::filesystem::remove_all(DIR, ec);
    }
};

inline void put_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

inline std::string get_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Runs body with standard input read from the bytes given, then restores it.
template <class BODY> void with_stdin(const std::string& input, BODY body) {
    put_file(".stdin", input);
    std::fflush(stdin);
    int saved = dup(0);
    int fd = open(".stdin", O_RDONLY);
    dup2(fd, 0);
    close(fd);
    std::clearerr(stdin);
    struct RESTORE {
        int saved;
        ~RESTORE() {
            dup2(saved, 0);
            close(saved);
            std::clearerr(stdin);
        }
    } restore{saved};
    body();
}

// Runs body with PATH starting with dir.
template <class BODY> void with_path_first(const std::string& dir, BODY body) {
    const char* old = std::getenv("PATH");
    std::string saved = old != nullptr ? old : "";
    setenv("PATH", (dir + ":" + saved).c_str(), 1);
    struct RESTORE {
        std::string saved;
        ~RESTORE() { setenv("PATH", saved.c_str(), 1); }
    } restore{saved};
    body();
}

// The kind of the fatal error that body ends with, and its subject.
template <class BODY> IOKIND fatal_kind(BODY body, std::string* subject = nullptr) {
    try {
        body();
    } catch (const FATALIO& e) {
        if (subject != nullptr) *subject = e.SUBJECT;
        return e.KIND;
    }
    ADD_FAILURE() << "no fatal error";
    return IOKIND::BAD_SETTING;
}

template <class BODY> void expect_fatal(BODY body, IOKIND kind, const std::string& subject) {
    std::string got;
    EXPECT_EQ(fatal_kind(body, &got), kind);
    EXPECT_EQ(got, subject);
}
