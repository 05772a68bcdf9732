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
