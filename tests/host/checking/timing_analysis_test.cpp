// The timing analyser over a fake platform: a counter the test moves, a
// clock that runs a second a reading, files and messages kept as texts.
// The reports are checked against the formats they are written by.
#include "checking/timing/timing_analysis.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct fake {
    double ticks = 0;
    double step = 0;                  // added after every counter reading
    double clock = 0;
    std::string out;                  // standard output
    std::map<std::string, std::string> files;
    std::vector<std::string> refused; // names whose creation fails
    const char *options = nullptr;
    std::string path = "C:\\work\\prog.test.exe";
    void (*at_exit)() = nullptr;
    std::map<int, void (*)(int)> handlers;
    int exit_code = -1;
};

fake *f;

const timing_platform platform = {
    [] {
        double t = f->ticks;
        f->ticks += f->step;
        return t;
    },
    // The calibration's ten seconds are 10,000,000 ticks: a million a second.
    [] {
        if (f->clock > 0)
            f->ticks += 1000000;
        return f->clock++;
    },
    [] { return 0; },
    [](const char *text) { f->out += text; },
    [](const char *name) -> void * {
        for (const auto &r : f->refused)
            if (r == name)
                return nullptr;
        return &f->files[name];
    },
    [](void *file, const char *text) { *static_cast<std::string *>(file) += text; },
    [](void *) {},
    [] { return f->options; },
    [] { return f->path.c_str(); },
    [](char text[25]) { snprintf(text, 25, "%s", "Sun Dec 27 11:00:00 2026"); },
    [](void (*routine)()) {
        f->at_exit = routine;
        return true;
    },
    [](int number, void (*handler)(int)) { f->handlers[number] = handler; },
    [](int code) { f->exit_code = code; },
};

class Timing : public ::testing::Test {
protected:
    void SetUp() override
    {
        f = &fake_;
        timing::use_platform(&platform);
        slots_.clear();   // the records went with the state
    }
    void TearDown() override { timing::use_platform(&platform); }

    // Slots of routines named by the test, one per name.
    ta_info **slot(const std::string &name)
    {
        auto &s = slots_[name];
        if (!s) {
            s = std::make_unique<ta_info *>(nullptr);
            names_.push_back(std::make_unique<std::string>(name));
            name_of_[s.get()] = names_.back()->c_str();
        }
        return s.get();
    }
    void enter(const std::string &name) { timing::enter(name_of(slot(name)), "file.f90", slot(name)); }
    const char *name_of(ta_info **s) { return name_of_[s]; }

    fake fake_;
    std::map<std::string, std::unique_ptr<ta_info *>> slots_;
    std::vector<std::unique_ptr<std::string>> names_;
    std::map<ta_info **, const char *> name_of_;
};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char *format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

TEST(TimingPieces, CommaEditAndTheAverageUnit)
{
    struct {
        int32_t n;
        const char *text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
                 {-123, "-123"}, {-2147483647 - 1, "-2,147,483,648"}, {100000, "100,000"}};
    for (const auto &c : cases)
        EXPECT_EQ(timing::comma_edit(c.n), std::string(c.text)) << c.n;
    struct {
        double average;
        double scaled;
        char unit;
    } units[] = {{2500, 2.5, 'm'}, {1000, 1000, 'u'}, {1000000, 1000, 'm'}, {2500000, 2.5, 's'}, {3, 3, 'u'}};
    for (const auto &u : units) {
        double a = u.average;
        char unit = 0;
        timing::scale_average(&a, &unit);
        EXPECT_DOUBLE_EQ(a, u.scaled);
        EXPECT_EQ(unit, u.unit);
    }
}

TEST_F(Timing, StartCalibratesReadsOptionsAndNamesTheReports)
{
    fake_.options = "-name myrun -dlm ; /tmo -nopage -bogus";
    enter("outer");
    EXPECT_EQ(fake_.out,
              "Entering-10 second timer calibration loop\n"
              "Timer1: 0.000000 Timer2: 10000000.000000 Dif: 10000000.000000\n"
              "Ticks per second: 1000000.000000\n"
              "<RazizoDurozudi Ver 1.0.3 active.>\n"
              "<RazizoDurozudi> TIMINGOPTS: -name myrun -dlm ; /tmo -nopage -bogus\n"
              "Unrecognised timing option (ignored): bogus\n");
    EXPECT_TRUE(fake_.at_exit);
    EXPECT_EQ(fake_.handlers.size(), 3u);
    for (int s : {100, 200, 201})
        EXPECT_TRUE(fake_.handlers.count(s)) << s;
    timing::leave();
    fake_.out.clear();
    timing::end();
    ASSERT_TRUE(fake_.files.count("myrun.tmr"));
    ASSERT_TRUE(fake_.files.count("myrun.tmo"));
    EXPECT_EQ(lines_of(fake_.files["myrun.tmo"])[0], "Name;CallsTo;CallsFrom;PageFaults;CPUsec;iCallsTo;iCallsFrom;iCPUsec");
    EXPECT_EQ(fake_.out,
              "<RazizoDurozudi Ver 1.0.3 writing report: myrun.tmr>\n"
              "<RazizoDurozudi Ver 1.0.3 writing output: myrun.tmo>\n"
              "<RazizoDurozudi Ver 1.0.3 end report.>\n");
}

TEST_F(Timing, BaseNamesAndDelimiters)
{
    struct {
        const char *path;
        const char *options;
        const char *report;
        const char *message;
    } cases[] = {
        {"C:\\work\\prog.test.exe", nullptr, "prog.tmr", ""},
        {"prog.exe", nullptr, "prog.tmr", ""},
        {"C:\\a.b\\verylongnamewith.dot.exe", nullptr, "verylongnamewith.dot.exe.tmr", ""},
        {"C:\\x\\p.exe", "dlm x", "p.tmr", "Unrecognised delimiter option: x"},
        {"C:\\x\\p.exe", "-dlm", "p.tmr", ""},
        {"C:\\x\\p.exe", "-name", "p.tmr", ""},
    };
    for (const auto &c : cases) {
        SetUp();
        fake_ = fake{};
        fake_.path = c.path;
        fake_.options = c.options;
        enter("a");
        timing::leave();
        EXPECT_NE(fake_.out.find(c.message), std::string::npos) << c.path;
        timing::end();
        EXPECT_TRUE(fake_.files.count(c.report)) << c.path;
        EXPECT_EQ(fake_.files.size(), 1u) << c.path;
    }
}

// The options are cut at the 79 characters of their area.
TEST_F(Timing, LongOptionsAreCut)
{
    std::string options = "-tmo " + std::string(100, 'z');
    fake_.options = options.c_str();
    enter("a");
    EXPECT_NE(fake_.out.find("TIMINGOPTS: " + options.substr(0, 79) + "\n"), std::string::npos);
    EXPECT_EQ(fake_.out.find(options.substr(0, 80)), std::string::npos);
}

// Exclusive time is charged to the routine on top; inclusive to all on the
// stack; a routine's call of itself counts once in inclusive time.
TEST_F(Timing, ExclusiveAndInclusiveAccounting)
{
    enter("outer");              // t = 10,000,000
    fake_.ticks += 100;
    enter("inner");
    fake_.ticks += 40;
    enter("inner");              // recursion
    fake_.ticks += 5;
    timing::leave();
    fake_.ticks += 7;
    timing::leave();
    fake_.ticks += 1000;
    timing::leave();
    int count;
    ta_info *const *table = timing::routines(&count);
    ASSERT_EQ(count, 2);
    const ta_info &outer = *table[0], &inner = *table[1];
    EXPECT_EQ(outer.exclusive, 1100);
    EXPECT_EQ(outer.inclusive, 1152);
    EXPECT_EQ(inner.exclusive, 52);
    EXPECT_EQ(inner.inclusive, 52);
    EXPECT_EQ(outer.calls_to, 1);
    EXPECT_EQ(outer.calls_from, 1);
    EXPECT_EQ(inner.calls_to, 2);
    EXPECT_EQ(inner.calls_from, 1);
    EXPECT_EQ(outer.inclusive_calls_to, 3);   // once more for each entry above it
    EXPECT_EQ(outer.inclusive_calls_from, 2);
    EXPECT_EQ(inner.inclusive_calls_to, 2);
    EXPECT_EQ(inner.inclusive_calls_from, 1);
    // An exit on the empty stack does nothing.
    timing::leave();
    EXPECT_EQ(outer.exclusive, 1100);
}

TEST_F(Timing, TheDepthLimitEndsWithoutAReport)
{
    for (int i = 0; i < timing::kStackDepth; ++i)
        enter("deep");
    EXPECT_EQ(fake_.exit_code, -1);
    enter("deep");
    EXPECT_EQ(fake_.exit_code, 1);
    EXPECT_NE(fake_.out.find("RazizoDurozudi implementation limit of 1024 nested calls has been exceeded.\n"),
              std::string::npos);
    timing::end();
    EXPECT_TRUE(fake_.files.empty());
}

// 60 routines: rows 9 to 56 on page 1, the rest and the totals on page 2,
// the inclusive listing from page 3, each page after a form feed.
TEST_F(Timing, PagesOfTheExclusiveListing)
{
    enter("main");
    for (int i = 1; i < 60; ++i) {
        char name[16];
        snprintf(name, sizeof name, "r%02d", i);
        enter(name);
        fake_.ticks += 1000 * (100 - i);
        timing::leave();
    }
    fake_.ticks += 10;
    timing::leave();
    timing::end();
    const std::string &report = fake_.files["prog.tmr"];
    std::vector<std::string> lines = lines_of(report);
    const std::string header_start = "****    T I M I N G   A N A L Y S I S    Version 1.0.3   ****             Sort: ";
    EXPECT_EQ(lines[0], header_start + "Exclusive CPU   Sun Dec 27 11:00:00 2026 Page   1");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Timing of program: C:\\work\\prog.test.exe");
    EXPECT_EQ(lines[4], "Name      +---------------------------  E X C L U S I V E  --------------------------+      "
                        "+--------  I N C L U S I V E  -------+");
    EXPECT_EQ(lines[5], "          Called      Calls  Page Flts    P/F%    Cpu sec    Avg Cpu     Cpu%  CumCpu%      "
                        "Called      Calls     Cpu sec     Cpu%");
    EXPECT_EQ(lines[6], "");
    // r01 has the most time; the total is 1,000 × (99 + ... + 41) and main's 10 ticks.
    EXPECT_EQ(lines[7].substr(0, 7), "r01    ");
    EXPECT_EQ(lines[7],
              "r01    " + formatted("%10s ", "1") +
                  formatted("%10s %9.0f %7.3f %10.4f %9.3f %c %7.3f %8.3f   ", "0", 0.0, 0.0, 0.099, 99.0, 'm',
                            99000.0 / 4130010 * 100, 99000.0 / 4130010 * 100) +
                  formatted("%10s ", "1") + formatted("%10s %10.4f %8.3f", "0", 0.099, 99000.0 / 4130010 * 100));
    // Rows 9..56 of the page are lines 8..55 (0-based 7..54); page 2 starts with a form feed.
    EXPECT_EQ(lines[55].substr(0, 1), "\f");
    EXPECT_EQ(lines[55].substr(1), header_start + "Exclusive CPU   Sun Dec 27 11:00:00 2026 Page   2");
    size_t rule = 0, third = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "       ---------- ---------- --------- ------- ----------             -------")
            rule = i;
        if (lines[i].find("Page   3") != std::string::npos)
            third = i;
    }
    ASSERT_GT(rule, 55u);
    // 12 more rows, then the rule after an empty line.
    EXPECT_EQ(rule, 55u + 7 + 12 + 1);
    EXPECT_EQ(lines[rule + 1].substr(0, 7), "Totals ");
    EXPECT_EQ(lines[rule + 1].substr(7, 21), formatted("%10s %10s", "60", "59"));
    ASSERT_GT(third, rule);
    EXPECT_EQ(lines[third], "\f" + header_start + "Inclusive CPU   Sun Dec 27 11:00:00 2026 Page   3");
    EXPECT_EQ(lines[third + 7].substr(0, 7), "main   ");
    EXPECT_EQ(report.find("Page   4"), std::string::npos);
    EXPECT_NE(report.find("\n\nNOTES:\n\n   Subroutine call transfer time is assigned to the calling routine.\n"
                          "   Subroutine return time is assigned to the called routine.\n"
                          "   Overhead compensation -  Calling 0.000 usec.  Called 0.000 usec.\n"),
              std::string::npos);
    EXPECT_NE(report.find("\nPaging Rate 0.0 faults/sec.\n"), std::string::npos);
}

// A 7-character name puts its figures on the next line; 2,500 us is 2.500 m.
TEST_F(Timing, LongNamesAndTheAverage)
{
    enter("seventh");
    fake_.ticks += 2500;
    timing::leave();
    timing::end();
    std::vector<std::string> lines = lines_of(fake_.files["prog.tmr"]);
    EXPECT_EQ(lines[7], "seventh ");
    EXPECT_EQ(lines[8].substr(0, 7), "       ");
    EXPECT_NE(lines[8].find("    2.500 m "), std::string::npos) << lines[8];
}

// A time below its compensation is 0 and a line on standard output says so.
TEST_F(Timing, CompensationAboveTheTime)
{
    enter("a");
    timing::leave();              // no time between the readings
    fake_.step = 1;               // from here a tick a reading: each hook costs a microsecond
    fake_.out.clear();
    timing::end();
    EXPECT_NE(fake_.out.find("a      Exclusive CPU < compensation. CPU = 0.000000 Compensation = 0.000001\n"),
              std::string::npos)
        << fake_.out;
    const std::string &report = fake_.files["prog.tmr"];
    EXPECT_NE(report.find("     0.0000 "), std::string::npos);
    EXPECT_NE(report.find("Overhead compensation -  Calling 1.000 usec.  Called 1.000 usec."), std::string::npos);
}

// The abnormal end: its message, the traceback, a partial report on every
// page; a refused file is named and left out.
TEST_F(Timing, AbnormalEndAndARefusedFile)
{
    fake_.options = "-tmo";
    fake_.refused.push_back("prog.tmo");
    enter("outer");
    enter("inner");
    fake_.out.clear();
    fake_.handlers[201](201);
    EXPECT_EQ(fake_.out.rfind("\nProgram terminating due to SIGTERM.\n\n"
              "Call traceback:\n"
              "   In routine:  inner\n"
              "   Called from: outer\n"
              "\n"
              "<RazizoDurozudi Ver 1.0.3 writing report: prog.tmr>\n",
                              0),
              0u)
        << fake_.out;
    EXPECT_NE(fake_.out.find("prog.tmo"), std::string::npos);
    EXPECT_EQ(fake_.files.count("prog.tmo"), 0u);
    EXPECT_NE(fake_.files["prog.tmr"].find(
                  "Timing of program: C:\\work\\prog.test.exe      ***** ABNORMAL TERMINATION: Partial Results *****\n\n"),
              std::string::npos);
    // The program goes on: the exits close outer, then find the stack empty.
    timing::leave();
    timing::leave();
    timing::end();
}

}  // namespace
