// A private working directory for a fuzz target: the core works on fixed file names in the
// working directory, so each target runs in a folder of its own, in memory when it can.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The folder, removed at a normal exit (an abort leaves it, with the input that caused it).
inline std::string& scratch_dir() {
    static std::string* dir = new std::string;
    return *dir;
}

inline void enter_scratch(const char* tag) {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    if (const char* t = std::getenv("TMPDIR")) base = t;
    scratch_dir() = base + "/range-" + tag + "-XXXXXX";
    if (mkdtemp(scratch_dir().data()) == nullptr || chdir(scratch_dir().c_str()) != 0) {
        std::perror("scratch folder");
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch_dir(), ec);
    });
}

inline void put_bytes(const char* name, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

inline std::string get_bytes(const char* name) {
    std::string s;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return s;
    char buf[1 << 15];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}
