#include "jobs.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>

#include "console.h"

namespace {

const char* const JOBS[2][3] = {
    {"g16 N.gjf N.out", "g16 N-1.gjf N-1.out", "g16 N+1.gjf N+1.out"},
    {"g16 < N.gjf > N.out", "g16 < N-1.gjf > N-1.out", "g16 < N+1.gjf > N+1.out"},
};
const char* const LISTINGS[3] = {"N.out", "N-1.out", "N+1.out"};

} // namespace

void remove_stale(const std::string& name) {
    if (std::remove(name.c_str()) == 0) return;
    struct stat st;
    if (stat(name.c_str(), &st) == 0) fatal(ErrorKind::remove_failure, name);
}

const char* job_command(std::int32_t ISYS, int job) { return JOBS[ISYS == 1 ? 0 : 1][job]; }

const char* clean_command(std::int32_t ISYS, int jobs) {
    // Two jobs leave no N+1 file, and del would report the pattern that matches nothing.
    if (jobs == 2) return ISYS == 1 ? "del N.* N-1.*" : "rm -f N.* N-1.*";
    return ISYS == 1 ? "del N.* N+1.* N-1.*" : "rm -f N.* N+1.* N-1.*";
}

const char* listing_name(int job) { return LISTINGS[job]; }

void RUNG16(std::int32_t ISYS, bool echo, int jobs) { RUNG16(ISYS, echo, jobs, nullptr); }

void RUNG16(std::int32_t ISYS, bool echo, int jobs, JobOutcome* outcomes) {
    for (int job = 0; job < jobs; ++job) {
        if (echo) write_list({"Running: ", job_command(ISYS, job)});
        remove_stale(listing_name(job));
        // Our lines must be out before the job's; a console that takes them no more ends the
        // run here, before another job costs hours for results nobody sees.
        flush_console();
        auto start = std::chrono::steady_clock::now();
        int status = run_command(job_command(ISYS, job));
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (outcomes != nullptr) outcomes[job] = {status, took.count()};
    }
}

void skip_jobs(std::int32_t ISYS, bool echo, int jobs) {
    for (int job = 0; job < jobs; ++job) {
        if (echo) write_list({"Running: ", job_command(ISYS, job)});
        // No listing of an earlier evaluation is left beside these decks as if it were theirs.
        remove_stale(listing_name(job));
    }
}

void DELWORK(std::int32_t ISYS, int jobs) {
    flush_console();
    run_command(clean_command(ISYS, jobs));
}
