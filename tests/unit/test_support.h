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
struct Scratch {
    std::filesystem::path OLD;
    std::filesystem::path DIR;
    Scratch() {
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
    ~Scratch() {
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
template <class Body> void with_stdin(const std::string& input, Body body) {
    put_file(".stdin", input);
    std::fflush(stdin);
    int saved = dup(0);
    int fd = open(".stdin", O_RDONLY);
    dup2(fd, 0);
    close(fd);
    std::clearerr(stdin);
    struct Restore {
        int saved;
        ~Restore() {
            dup2(saved, 0);
            close(saved);
            std::clearerr(stdin);
        }
    } restore{saved};
    body();
}

// Runs body with PATH starting with dir.
template <class Body> void with_path_first(const std::string& dir, Body body) {
    const char* old = std::getenv("PATH");
    std::string saved = old != nullptr ? old : "";
    setenv("PATH", (dir + ":" + saved).c_str(), 1);
    struct Restore {
        std::string saved;
        ~Restore() { setenv("PATH", saved.c_str(), 1); }
    } restore{saved};
    body();
}

// The kind of the fatal error that body ends with, and its subject.
template <class Body> ErrorKind fatal_kind(Body body, std::string* subject = nullptr) {
    try {
        body();
    } catch (const FatalError& e) {
        if (subject != nullptr) *subject = e.subject;
        return e.kind;
    }
    ADD_FAILURE() << "no fatal error";
    return ErrorKind::bad_setting;
}

template <class Body> void expect_fatal(Body body, ErrorKind kind, const std::string& subject) {
    std::string got;
    EXPECT_EQ(fatal_kind(body, &got), kind);
    EXPECT_EQ(got, subject);
}
