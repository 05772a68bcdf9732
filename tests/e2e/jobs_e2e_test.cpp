// Jobs that run at once: the substitute's delay and job log.
#include "run_support.h"

#include "water_template.h"

namespace {

const std::string SUBSTITUTES = SUBSTITUTE_DIR;

// The deck of the cation at w = 0.2, as the deck writer makes it.
const char* const DECK = "# LC-wPBE/6-31G(d) IOp(3/107=0200000000,3/108=0200000000)\n"
                         "\n"
                         "water\n"
                         "\n"
                         "1 2\n"
                         "O   0.000000   0.000000   0.117300\n";

TEST(Substitute, DelayAndJobLogShowJobsThatRanAtOnce) {
    Scratch s;
    spill(s.dir / "N-1.gjf", DECK);
    fs::path log = s.dir / "jobs.log";
    fs::create_directory(s.dir / "inner");
    spill(s.dir / "inner" / "N-1.gjf", DECK);
    std::vector<std::string> env = {"G16_SUBSTITUTE_DELAY=0.2", "G16_SUBSTITUTE_LOG=" + log.string()};
    // Both command forms, started together, each in a folder of its own.
    Started a = start_program(s.dir, SUBSTITUTES + "/g16", {"N-1.gjf", "N-1.out"}, env, SUBSTITUTES);
    Started b = start_program(s.dir / "inner", SUBSTITUTES + "/g16", {}, env, SUBSTITUTES, DECK);
    EXPECT_EQ(finish(a), 0);
    EXPECT_EQ(finish(b), 0);
    EXPECT_EQ(slurp(b.out), slurp(s.dir / "N-1.out")) << "the same listing in both forms";
    EXPECT_NE(slurp(b.out).find("SCF Done:"), std::string::npos);

    std::vector<LogLine> lines = read_log(log);
    ASSERT_EQ(lines.size(), 4u) << slurp(log);
    EXPECT_EQ(lines[0].what, "start");
    EXPECT_EQ(lines[1].what, "start") << "the second job started before the first ended";
    EXPECT_EQ(most_at_once(lines), 2);
    for (const LogLine& l : lines) {
        SCOPED_TRACE(l.what + " " + std::to_string(l.pid));
        EXPECT_EQ(l.system, "N-1");
        EXPECT_EQ(l.code, "02000");
        EXPECT_TRUE(l.pid == a.pid || l.pid == b.pid);
        EXPECT_EQ(fs::path(l.folder), l.pid == a.pid ? s.dir : s.dir / "inner");
    }
}

TEST(Substitute, WithoutDelayOrLogNothingChanges) {
    Scratch s;
    spill(s.dir / "N-1.gjf", DECK);
    Started a = start_program(s.dir, SUBSTITUTES + "/g16", {"N-1.gjf", "N-1.out"},
                              {"G16_SUBSTITUTE_DELAY=", "G16_SUBSTITUTE_LOG="}, SUBSTITUTES);
    EXPECT_EQ(finish(a), 0);
    EXPECT_EQ(entries(s.dir), (std::vector<std::string>{"N-1.gjf", "N-1.out"}));
}

} // namespace

namespace {

// A folder with the water template and a g16 of its own first on PATH: it starts a grandchild
// that would outlive it (its process id goes to grandchildren.log), then becomes the
// substitute, which logs the job's own process id.
struct TreeRun {
    Scratch scratch;
    fs::path work, bin, log, grandchildren;
    TreeRun() {
        work = scratch.dir / "work";
        bin = scratch.dir / "bin";
        log = scratch.dir / "jobs.log";
        grandchildren = scratch.dir / "grandchildren.log";
        fs::create_directories(work);
        fs::create_directories(bin);
        spill(work / "template.gjf", TEMPLATE);
        spill(bin / "g16", "#!/bin/sh\nsleep 60 &\necho $! >> '" + grandchildren.string() +
                               "'\nexec '" + SUBSTITUTES + "/g16' \"$@\"\n");
        fs::permissions(bin / "g16", fs::perms::owner_all);
    }
    std::string path_first() const { return bin.string() + ":" + SUBSTITUTES; }
};

std::vector<long> grandchild_pids(const fs::path& file) {
    std::vector<long> pids;
    std::istringstream in(slurp(file));
    long pid = 0;
    while (in >> pid) pids.push_back(pid);
    return pids;
}

TEST(Signals, StopEveryJobTreeThenEndWith128PlusTheSignal) {
    struct Case {
        const char* program;
        int sig;
        const char* name;
        const char* jobs; // RANGE_JOBS
        int started;      // jobs the log shows started when the signal is sent
    } cases[] = {
        {RANGEWALK_EXE, SIGTERM, "SIGTERM", "", 1},
        {RANGEFIT_EXE, SIGINT, "SIGINT", "1", 1},
        {RANGEWALK_EXE, SIGHUP, "SIGHUP", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.name + " RANGE_JOBS=" + c.jobs);
        TreeRun t;
        std::vector<std::string> env = {"G16_SUBSTITUTE_DELAY=30",
                                        "G16_SUBSTITUTE_LOG=" + t.log.string(),
                                        std::string("RANGE_JOBS=") + c.jobs};
        Started p = start_program(t.work, c.program, {"0.1", "0.3", "0.1"}, env, t.path_first());
        bool started = wait_until(20, [&] {
            return static_cast<int>(read_log(t.log).size()) >= c.started &&
                   static_cast<int>(grandchild_pids(t.grandchildren).size()) >= c.started;
        });
        EXPECT_TRUE(started) << slurp(t.log);
        kill(p.pid, c.sig);
        EXPECT_EQ(finish(p), 128 + c.sig);
        EXPECT_EQ(slurp(p.err), std::string(fs::path(c.program).filename()) + ": stopped by " +
                                    c.name + "\n");
        std::vector<LogLine> log = read_log(t.log);
        for (const LogLine& l : log) {
            EXPECT_EQ(l.what, "start") << "no job ended by itself";
            EXPECT_TRUE(wait_until(2, [&] { return !process_runs(l.pid); }))
                << "job " << l.pid << " still runs";
        }
        for (long pid : grandchild_pids(t.grandchildren))
            EXPECT_TRUE(wait_until(2, [&] { return !process_runs(pid); }))
                << "grandchild " << pid << " still runs";
        EXPECT_FALSE(fs::exists(t.work / "N.out")) << "no listing written after the stop";
    }
}

} // namespace
