// The text I/O layer: formatted fields, list-form wrapping, line reads, number reads, slots.
#include "textio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

std::string fmt1(std::string_view fmt, double d) {
    FVALUE v = fvalue(d);
    return format_lines(fmt, &v, 1).at(0);
}

TEST(FormattedWrite, FieldsAsTheyAreWritten) {
    struct CASE {
        const char* fmt;
        double value;
        const char* expected;
    } cases[] = {
        {"(f12.6)", 0.05, "    0.050000"},
        {"(f12.6)", 0.95, "    0.950000"},
        {"(f12.6)", 0.9500000000000003, "    0.950000"},
        {"(f12.6)", 0.9999999999999999, "    1.000000"},
        {"(f12.6)", 1234567.0, "************"},
        {"(f12.6)", -0.3, "   -0.300000"},
        {"(f8.5)", 0.0001, " 0.00010"},
        {"(f6.3)", 1000.0, "******"},
        {"(f6.3)", 99.9994, "99.999"},
        {"(f6.3)", 99.9996, "******"}, // rounds up to 100.000
        {"(f6.3)", 0.325, " 0.325"},
        {"(f6.3)", 0.32499999999999996, " 0.325"},
        {"(f5.3)", 0.5, "0.500"},
        {"(f4.3)", 0.5, ".500"},  // no room for the zero before the point
        {"(f5.3)", -0.5, "-.500"},
        {"(f3.3)", 0.5, "***"},
        {"(f20.10)", 0.002, "        0.0020000000"},
        {"(f16.8)", 0.06, "      0.06000000"},
        {"(f11.5)", -0.05, "   -0.05000"},
        {"(f16.6)", -100.01, "     -100.010000"},
        {"(f6.1)", 0.25, "   0.2"}, // a tie, written to the even neighbour
        {"(f10.2)", 1e300, "**********"},
        {"(f10.2)", std::numeric_limits<double>::infinity(), "  Infinity"},
        {"(f10.2)", std::nan(""), "       NaN"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::string(c.fmt) + " of " + std::to_string(c.value));
        EXPECT_EQ(fmt1(c.fmt, c.value), c.expected);
    }
}

TEST(FormattedWrite, IntegerFields) {
    struct CASE {
        long long value;
        int w, m;
        const char* expected;
    } cases[] = {
        {7, 5, 5, "00007"},     {0, 5, 5, "00000"},  {99999, 5, 5, "99999"},
        {123456, 5, 5, "*****"}, {-1, 5, 5, "*****"}, {-1000, 5, 5, "*****"},
        {1, 6, 1, "     1"},    {-12, 6, 1, "   -12"}, {-2147483648LL, 5, 5, "*****"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(field_i(c.value, c.w, c.m), c.expected);
    }
}

TEST(FormattedWrite, WholeFormatsOfTheConsoleLines) {
    FVALUE v[] = {fvalue(0.2), fvalue(0.06), fvalue(0.002)};
    EXPECT_EQ(format_lines("(' w:',f12.6,'   J:',f20.10,'   J^2:',f20.10)", v, 3),
              std::vector<std::string>{
                  " w:    0.200000   J:        0.0600000000   J^2:        0.0020000000"});
    FVALUE s[] = {fvalue(0.05), fvalue(0.6), fvalue(0.32499999999999996), fvalue(1e-4)};
    // The closing slash leaves a line with no characters at all.
    EXPECT_EQ(format_lines("(' Lower limit:',f6.3,'  Upper limit:',f6.3,'  Init w:',f6.3,"
                           "'  Tol:',f8.5,/)",
                           s, 4),
              (std::vector<std::string>{
                  " Lower limit: 0.050  Upper limit: 0.600  Init w: 0.325  Tol: 0.00010", ""}));
    FVALUE i[] = {fvalue(1)};
    EXPECT_EQ(format_lines("(' Iteration:',i6)", i, 1)[0], " Iteration:     1");
    const std::string x250(250, 'x'); // a value holds a view: the text must outlive it
    FVALUE a[] = {fvalue(x250)};
    EXPECT_EQ(format_lines("(a)", a, 1)[0].size(), 250u); // never wrapped, no length limit
    EXPECT_EQ(format_lines("('it''s')", nullptr, 0)[0], "it's");
}

TEST(FormattedWrite, CallerFaultsAreLogicErrors) {
    FVALUE d = fvalue(1.0);
    FVALUE t = fvalue("x");
    EXPECT_THROW(format_lines("(i5)", &d, 1), std::logic_error);  // wrong kind
    EXPECT_THROW(format_lines("(f5.2,f5.2)", &d, 1), std::logic_error); // too few values
    EXPECT_THROW(format_lines("(a)", nullptr, 0), std::logic_error);
    EXPECT_THROW(format_lines("('x')", &t, 1), std::logic_error); // too many values
    EXPECT_THROW(format_lines("(f5)", &d, 1), std::logic_error);
    EXPECT_THROW(format_lines("('x'", nullptr, 0), std::logic_error);
    EXPECT_THROW(format_lines("(x5)", nullptr, 0), std::logic_error);
}

TEST(InternalText, FilledWithBlanksOrTooLong) {
    std::string IOPSTR(40, '?');
    write_internal(IOPSTR, "IOPSTR", "(a,i5.5,a,i5.5,a)", " IOp(3/107=", 2000, "00000,3/108=", 2000,
                   "00000)");
    EXPECT_EQ(IOPSTR, " IOp(3/107=0200000000,3/108=0200000000) ");
    std::string small(5, ' ');
    expect_fatal([&] { write_internal(small, "SMALL", "(a)", "123456"); }, IOKIND::TEXT_TOO_LONG,
                 "SMALL");
}

TEST(ListForm, WrapsAtEightyCharacters) {
    std::string t79(79, 'a'), t80(80, 'b'), t94(94, 'c');
    EXPECT_EQ(list_lines({t79}), std::vector<std::string>{" " + t79});
    EXPECT_EQ(list_lines({t80}), (std::vector<std::string>{" " + t80.substr(0, 79), " b"}));
    EXPECT_EQ(list_lines({t94}),
              (std::vector<std::string>{" " + t94.substr(0, 79), " " + t94.substr(79)}));
    EXPECT_EQ(list_lines({"Error in finding ", "SCF Done:"}),
              std::vector<std::string>{" Error in finding SCF Done:"});
    EXPECT_EQ(list_lines({}), std::vector<std::string>{" "});
    // An item that does not fit beside another starts a new line.
    EXPECT_EQ(list_lines({std::string(70, 'x'), std::string(20, 'y')}),
              (std::vector<std::string>{" " + std::string(70, 'x'), " " + std::string(20, 'y')}));
    std::vector<std::string> banner = list_lines(
        {"Rangefit: A program for tuning w parameter of long range corrected functional "
         "(for Gaussian 16)"});
    ASSERT_EQ(banner.size(), 2u);
    EXPECT_EQ(banner[0].size(), 80u);
    EXPECT_EQ(banner[0].substr(banner[0].size() - 12), "functional (");
    EXPECT_EQ(banner[1], " for Gaussian 16)");
}

TEST(ListForm, ConsoleLinesAreWrittenWithTheirLineEnd) {
    testing::internal::CaptureStdout();
    write_list({"Converged!"});
    write_f("(' Iteration:',i6)", 12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " Converged!" + std::string(EOL) + " Iteration:    12" + std::string(EOL));
}

TEST(NumberRead, AcceptedForms) {
    struct CASE {
        const char* text;
        double expected;
    } cases[] = {
        {"0.1", 0.1},         {".1", 0.1},      {"1.", 1.0},         {"-2", -2.0},
        {"+3.5", 3.5},        {"1e-2", 0.01},   {"1.0D-02", 0.01},   {"1D-1", 0.1},
        {"2E+1", 20.0},       {"  0.1", 0.1},   {"0.1,0.2", 0.1},    {"0.3 0.4", 0.3},
        {"0.3,x", 0.3},       {"0.3/", 0.3},    {"1e-400", 0.0},     {"-.81133", -0.81133},
        {"0.349527236288E-01", 0.0349527236288},
        {"0.05000000000000000", 0.05},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        double x = -99.0;
        EXPECT_TRUE(read_double(c.text, "test", x));
        EXPECT_EQ(x, c.expected);
    }
}

TEST(NumberRead, CommaOrSlashKeepsTheOldValue) {
    for (const char* text : {",", "  ,0.5", "/", " /0.5"}) {
        SCOPED_TRACE(text);
        double x = 7.5;
        EXPECT_FALSE(read_double(text, "test", x));
        EXPECT_EQ(x, 7.5);
        std::int32_t n = 3;
        EXPECT_FALSE(read_int(text, "test", n));
        EXPECT_EQ(n, 3);
    }
}

TEST(NumberRead, FailuresByKind) {
    struct CASE {
        const char* text;
        bool integer;
        IOKIND kind;
    } cases[] = {
        {"", false, IOKIND::TEXT_END},
        {"      ", false, IOKIND::TEXT_END},
        {"abc", false, IOKIND::UNREADABLE_NUMBER},
        {"0.1abc", false, IOKIND::UNREADABLE_NUMBER},
        {"1..2", false, IOKIND::UNREADABLE_NUMBER},
        {".", false, IOKIND::UNREADABLE_NUMBER},
        {"-", false, IOKIND::UNREADABLE_NUMBER},
        {"1e", false, IOKIND::UNREADABLE_NUMBER},
        {"1.0-2", false, IOKIND::UNREADABLE_NUMBER},
        {"1q2", false, IOKIND::UNREADABLE_NUMBER},
        {"1e999", false, IOKIND::UNREADABLE_NUMBER},
        {"-1e999", false, IOKIND::UNREADABLE_NUMBER},
        {"inf", false, IOKIND::UNREADABLE_NUMBER},
        {"nan", false, IOKIND::UNREADABLE_NUMBER},
        {"0x10", false, IOKIND::UNREADABLE_NUMBER},
        {"**********", false, IOKIND::UNREADABLE_NUMBER},
        {"1.5", true, IOKIND::UNREADABLE_NUMBER},
        {"1.0", true, IOKIND::UNREADABLE_NUMBER},
        {"1e2", true, IOKIND::UNREADABLE_NUMBER},
        {"2147483648", true, IOKIND::UNREADABLE_NUMBER},
        {"-2147483649", true, IOKIND::UNREADABLE_NUMBER},
        {"+", true, IOKIND::UNREADABLE_NUMBER},
        {"   ", true, IOKIND::TEXT_END},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            double x = 0;
            std::int32_t n = 0;
            if (c.integer) read_int(c.text, "argument 4", n);
            else read_double(c.text, "argument 1", x);
            ADD_FAILURE() << "read without an error";
        } catch (const FATALIO& e) {
            EXPECT_EQ(e.KIND, c.kind);
            EXPECT_NE(e.SUBJECT.find("argument"), std::string::npos) << e.SUBJECT;
        }
    }
}

TEST(NumberRead, IntegersAtTheirLimits) {
    std::int32_t n = 0;
    EXPECT_TRUE(read_int("2147483647", "t", n));
    EXPECT_EQ(n, 2147483647);
    EXPECT_TRUE(read_int("-2147483648", "t", n));
    EXPECT_EQ(n, -2147483647 - 1);
    EXPECT_TRUE(read_int("+1", "t", n));
    EXPECT_EQ(n, 1);
}

TEST(ArgumentSlots, CutPaddedOrBlank) {
    char prog[] = "Rangewalk", a1[] = "0.0500000000000000000001", a2[] = "", a3[] = "  ";
    char* argv[] = {prog, a1, a2, a3, nullptr};
    std::string s1 = argument_slot(4, argv, 1);
    EXPECT_EQ(s1, "0.050000000000000000");
    double x = 0;
    read_double(s1, "argument 1", x);
    EXPECT_EQ(x, 0.05);
    EXPECT_EQ(argument_slot(4, argv, 2), std::string(20, ' '));
    EXPECT_TRUE(all_blanks(argument_slot(4, argv, 3)));
    EXPECT_EQ(argument_slot(4, argv, 4), std::string(20, ' ')); // not given
}

// ---- text files ----

TEST(LineRead, LengthsAndLineEnds) {
    SCRATCH dir;
    std::string long250(250, 'L');
    put_file("lf.txt", long250 + "\nabcde\n\nlast");
    put_file("crlf.txt", long250 + "\r\nabcde\r\n\r\nlast");
    for (const char* name : {"lf.txt", "crlf.txt"}) {
        SCOPED_TRACE(name);
        TEXTFILE f;
        open_to_read(f, name);
        std::string buf;
        int status = -1;
        read_line(f, buf, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(buf, std::string(200, 'L'));
        read_line(f, buf, status);
        EXPECT_EQ(buf, "abcde" + std::string(195, ' '));
        read_line(f, buf, status);
        EXPECT_EQ(buf, std::string(200, ' '));
        read_line(f, buf, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(buf, fixed("last", 200)); // no line end after the last line
        read_line(f, buf, status);
        EXPECT_NE(status, 0);
        close_file(f);
    }
}

TEST(LineRead, CarriageReturnsOtherThanTheLineEndStay) {
    SCRATCH dir;
    std::string at200(199, 'x');
    put_file("cr.txt", "a\rb\n" + at200 + "\r\r\n" + std::string(200, 'y') + "\r\n");
    TEXTFILE f;
    open_to_read(f, "cr.txt");
    std::string buf;
    read_line(f, buf);
    EXPECT_EQ(buf, fixed("a\rb", 200));
    read_line(f, buf);
    EXPECT_EQ(buf, at200 + "\r"); // only the one right before the line feed goes
    read_line(f, buf);
    EXPECT_EQ(buf, std::string(200, 'y')); // its CR is the 201st character
}

TEST(LineRead, WithoutErrorTestTheEndIsFatal) {
    SCRATCH dir;
    put_file("one.txt", "only\n");
    TEXTFILE f;
    open_to_read(f, "one.txt");
    std::string buf;
    read_line(f, buf);
    expect_fatal([&] { read_line(f, buf); }, IOKIND::END_OF_FILE, "one.txt");
}

TEST(StepBack, ReturnsTheLineReadLastAndStopsAtTheEdges) {
    SCRATCH dir;
    // Long enough that stepping back crosses the read buffer.
    std::string big(100000, 'z');
    put_file("s.txt", "one\r\n" + big + "\ntwo\nthree");
    TEXTFILE f;
    open_to_read(f, "s.txt");
    std::string buf;
    step_back(f); // at the first line nothing changes
    read_line(f, buf);
    EXPECT_EQ(trim_blanks(buf), "one");
    step_back(f);
    step_back(f);
    read_line(f, buf);
    EXPECT_EQ(trim_blanks(buf), "one");
    read_line(f, buf);
    read_line(f, buf);
    read_line(f, buf);
    EXPECT_EQ(trim_blanks(buf), "three");
    // two in a row: the line read last, then the one above it
    step_back(f);
    step_back(f);
    read_line(f, buf);
    EXPECT_EQ(trim_blanks(buf), "two");
    step_back(f);
    step_back(f);
    read_line(f, buf);
    EXPECT_EQ(buf, std::string(200, 'z'));
    step_back(f);
    step_back(f);
    read_line(f, buf);
    EXPECT_EQ(trim_blanks(buf), "one");
    // after a read met the end, the file stays there
    int status = 0;
    while (status == 0) read_line(f, buf, status);
    step_back(f);
    read_line(f, buf, status);
    EXPECT_NE(status, 0);
}

TEST(Files, OpenFailuresByKind) {
    SCRATCH dir;
    TEXTFILE f;
    expect_fatal([&] { open_to_read(f, "missing.gjf"); }, IOKIND::FILE_NOT_FOUND,
                 "missing.gjf");
    std::filesystem::create_directory("N.gjf");
    expect_fatal([&] { open_to_replace(f, "N.gjf"); }, IOKIND::OPEN_FAILURE, "N.gjf");
}

TEST(Files, ReplaceWritesLinesWithTheirEnd) {
    SCRATCH dir;
    put_file("out.txt", "old content that must go\n");
    TEXTFILE f;
    open_to_replace(f, "out.txt");
    write_f(f, "(a)", "first");
    write_f(f, "(a)", "");
    close_file(f);
    EXPECT_EQ(get_file("out.txt"), "first" + std::string(EOL) + std::string(EOL));
}

TEST(Fatal, MessageNamesKindAndSubjectAndStatusIsTheKinds) {
    testing::internal::CaptureStderr();
    int status = report_fatal("Rangewalk", FATALIO(IOKIND::FILE_NOT_FOUND, "template.gjf"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Rangewalk: fatal I/O error: file not found: template.gjf\n");
    EXPECT_EQ(status, 2);
}

} // namespace
