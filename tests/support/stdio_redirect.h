// Standard input given and standard output caught around a step run in the test process, for
// the console and the wait for Enter. Both go through anonymous temporary files: no names.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

// Runs body with standard input read from the bytes given, then restores it.
inline void with_stdin(const std::string& input, const std::function<void()>& body) {
    std::FILE* tmp = std::tmpfile();
    if (tmp == nullptr || std::fwrite(input.data(), 1, input.size(), tmp) != input.size() ||
        std::fflush(tmp) != 0 || std::fseek(tmp, 0, SEEK_SET) != 0)
        throw std::runtime_error("with_stdin: no temporary file");
    std::fflush(stdin);
    int saved = dup(0);
    dup2(fileno(tmp), 0);
    std::clearerr(stdin);
    struct Restore {
        int saved;
        std::FILE* tmp;
        ~Restore() {
            dup2(saved, 0);
            close(saved);
            std::clearerr(stdin);
            std::fclose(tmp);
        }
    } restore{saved, tmp};
    body();
}

// Runs body with standard input from the bytes given and gives what it wrote on standard output.
inline std::string with_console(const std::string& input, const std::function<void()>& body) {
    std::FILE* tmp = std::tmpfile();
    if (tmp == nullptr) throw std::runtime_error("with_console: no temporary file");
    std::fflush(nullptr);
    int saved = dup(1);
    dup2(fileno(tmp), 1);
    {
        struct Restore {
            int saved;
            ~Restore() {
                std::fflush(stdout);
                dup2(saved, 1);
                close(saved);
            }
        } restore{saved};
        with_stdin(input, body);
    }
    std::string out;
    std::fseek(tmp, 0, SEEK_SET);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, tmp)) > 0) out.append(buf, n);
    std::fclose(tmp);
    return out;
}

// Runs body with PATH starting with dir, then restores it.
inline void with_path_first(const std::string& dir, const std::function<void()>& body) {
    const char* old = std::getenv("PATH");
    std::string saved = old != nullptr ? old : "";
    setenv("PATH", (dir + ":" + saved).c_str(), 1);
    struct Restore {
        std::string saved;
        ~Restore() { setenv("PATH", saved.c_str(), 1); }
    } restore{saved};
    body();
}
