// The razad calls of the managed-exception dialog: each case gives a
// source, a message and a trace and the calls they must make.
#include "runtime/dotnet/error_report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using error_report::call_kind;
using error_report::razad_call;

// One call as "descriptor|format|argument|...".
void record(const razad_call &call, void *context)
{
    std::string line = std::string(call.descriptor) + "|" + call.format;
    // The kind decides which fields are read: a size goes through std::to_string, and a
    // format_only call adds nothing after its format, not even a separator.
    switch (call.kind) {
    case call_kind::format_only:
        break;
    case call_kind::size_and_text:
        line += "|" + std::to_string(call.size) + "|" + call.texts[0];
        break;
    case call_kind::two_texts:
        line += std::string("|") + call.texts[0] + "|" + call.texts[1];
        break;
    case call_kind::one_text:
        line += std::string("|") + call.texts[0];
        break;
    }
    // The context is the test's own vector, so the calls stay in the order they were made, with
    // their texts copied.
    static_cast<std::vector<std::string> *>(context)->push_back(line);
}

const std::string kHead = "*C|%ca[Common Language Runtime exception]%sy[topmost]%ic[broxlogo]%fn[Times New Roman]&";
const std::string kTail = "*C|\n\n%cn%`bt[Exit]";
// The size is recorded with six decimals, so 1.5 reads "1.500000".
std::string title(const char *t) { return std::string("*CF*C|%ts%bf  %ws%sf\f\n&|1.500000|") + t; }
// The message is the text expected in the call, after any "Error " prefix or cut, not the one
// given to compose.
std::string texts(const char *source, const std::string &message)
{
    return std::string("*C*C*C|%ws\n\n%ws\n\n&|") + source + "|" + message;
}
// The text goes in without its line end, because the format supplies the newline.
std::string trace_line(const std::string &text) { return "*C*C|%ws\n&|" + text; }

struct report_case {
    const char *what;
    // Borrowed pointers, which may be null; what they point to must outlive the table.
    const char *source, *message, *trace;
    // The title comes first, then the source with the message, then one call for each trace line
    // shown; an empty trace adds none.
    std::vector<std::string> middle;   // the calls between the head and the tail
};

// Defined ahead of the table, which keeps c_str() pointers into both strings.
const std::string kLong(600, 'x');
// Without its newline this line has 6 + 600 characters, so a cut to 511 leaves the prefix and 505
// of the x's.
const std::string kLongTrace = "   at " + kLong + "\n";

// One ":line" in a trace affects its other lines too: the Brennox.Fortran.RTLibrary frame is
// dropped there, yet shown in the trace that has none. A final newline adds no empty call, while
// an empty line in the middle does.
const report_case cases[] = {
    {"a source beginning Brennox, a message beginning with digits", "Brennox.Fortran.Runtime",
     "42 Array bound exceeded", "",
     {title("Krx95 exception"), texts("Brennox.Fortran.Runtime", "Error 42 Array bound exceeded")}},
    {"any other source, a message beginning with a letter", "mscorlib", "Object reference not set", "",
     {title("Common Language Runtime exception"), texts("mscorlib", "Object reference not set")}},
    {"null texts count as empty", nullptr, nullptr, nullptr,
     {title("Common Language Runtime exception"), texts("", "")}},
    {"with :line, argument lists dropped and the library's frames hidden", "mscorlib", "Failed",
     "   at Program.Compute(Int32 n, Double x) in C:\\src\\prog.f95:line 12\n"
     "   at Brennox.Fortran.RTLibrary.Fail(String text) in C:\\rt\\fail.cs:line 40\n"
     "   at Program.Main()\n",
     {title("Common Language Runtime exception"), texts("mscorlib", "Failed"),
      trace_line("   at Program.Compute in C:\\src\\prog.f95:line 12"), trace_line("   at Program.Main")}},
    {"without :line every line is shown, cut at its bracket", "mscorlib", "Failed",
     "   at Program.Compute(Int32 n)\n   at Brennox.Fortran.RTLibrary.Fail(String text)",
     {title("Common Language Runtime exception"), texts("mscorlib", "Failed"), trace_line("   at Program.Compute"),
      trace_line("   at Brennox.Fortran.RTLibrary.Fail")}},
    {"a line without a bracket, an empty line, \") in\" only before the bracket", "mscorlib", "Failed",
     "no frames here\n\nf) in g (h)\n",
     {title("Common Language Runtime exception"), texts("mscorlib", "Failed"), trace_line("no frames here"),
      trace_line(""), trace_line("f) in g ")}},
    {"long message and trace lines are cut to the buffer", "mscorlib", kLong.c_str(), kLongTrace.c_str(),
     {title("Common Language Runtime exception"), texts("mscorlib", kLong.substr(0, 511)),
      trace_line(("   at " + kLong).substr(0, 511))}},
};

TEST(ManagedExceptionDialog, RazadCalls)
{
    for (const report_case &c : cases) {
        std::vector<std::string> calls;
        error_report::compose(c.source, c.message, c.trace, record, &calls);
        std::vector<std::string> expected = {kHead};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back(kTail);
        // Comparing whole vectors also catches a missing, extra or misplaced call, and a failed
        // case doesn't stop those after it.
        EXPECT_EQ(calls, expected) << c.what;
    }
}

}  // namespace
