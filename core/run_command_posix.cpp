// Runs a command through the POSIX shell.
#include "jobs.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int run_command(const std::string& command) {
    std::string text = command;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Our lines come first on the shared console.
    std::fflush(stdout);
    std::fflush(stderr);
    char sh[] = "/bin/sh";
    char dashc[] = "-c";
    char* argv[] = {sh, dashc, text.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}
