// The dialog of a managed exception as razad calls: a title chosen by the
// source, the message line, and the stack trace with argument lists dropped
// and the library's own frames left out when the trace has line numbers.
#include "error_report_text.h"

#include <cstddef>
#include <cstring>

namespace error_report {
namespace {

constexpr const char *kKrx95Title = "Krx95 exception";
constexpr const char *kRuntimeTitle = "Common Language Runtime exception";
constexpr const char *kLibraryFrames = "Brennox.Fortran.RTLibrary";

// The first occurrence of needle in [start, end), or null.
const char *find_in(const char *start, const char *end, const char *needle)
{
    size_t n = strlen(needle);
    for (const char *p = start; p + n <= end; ++p)
        if (memcmp(p, needle, n) == 0)
            return p;
    return nullptr;
}

// A text built in a fixed buffer, cut when it is full.
struct line_buffer {
    char text[kLineCapacity];
    size_t length = 0;

    void append(const char *start, const char *end)
    {
        size_t n = static_cast<size_t>(end - start);
        if (n > kLineCapacity - 1 - length)
            n = kLineCapacity - 1 - length;
        memcpy(text + length, start, n);
        length += n;
        text[length] = 0;
    }
    void append(const char *s) { append(s, s + strlen(s)); }
};

// A trace line without its argument list: cut at the first '(', and when
// ") in" follows, the file and line part from the blank after the ')' on.
void shown_trace_line(const char *start, const char *end, line_buffer &line)
{
    const char *open = static_cast<const char *>(memchr(start, '(', static_cast<size_t>(end - start)));
    if (!open) {
        line.append(start, end);
        return;
    }
    line.append(start, open);
    if (const char *close = find_in(open + 1, end, ") in"))
        line.append(close + 1, end);
}

}  // namespace

void compose(const char *source, const char *message, const char *trace, razad_caller call, void *context)
{
    source = source ? source : "";
    message = message ? message : "";
    trace = trace ? trace : "";

    const char *title = strncmp(source, "Brennox", 7) == 0 ? kKrx95Title : kRuntimeTitle;
    line_buffer message_line;
    if (message[0] >= '0' && message[0] <= '9')
        message_line.append("Error ");
    message_line.append(message);

    call({call_kind::format_only, "*C",
          "%ca[Common Language Runtime exception]%sy[topmost]%ic[broxlogo]%fn[Times New Roman]&", 0,
          {nullptr, nullptr}},
         context);
    call({call_kind::size_and_text, "*CF*C", "%ts%bf  %ws%sf\f\n&", 1.5, {title, nullptr}}, context);
    call({call_kind::two_texts, "*C*C*C", "%ws\n\n%ws\n\n&", 0, {source, message_line.text}}, context);

    const bool hide_library_frames = strstr(trace, ":line") != nullptr;
    for (const char *start = trace; *start;) {
        const char *end = strchr(start, '\n');
        const char *next = end ? end + 1 : start + strlen(start);
        if (!end)
            end = next;
        if (!(hide_library_frames && find_in(start, end, kLibraryFrames))) {
            line_buffer line;
            shown_trace_line(start, end, line);
            call({call_kind::one_text, "*C*C", "%ws\n&", 0, {line.text, nullptr}}, context);
        }
        start = next;
    }

    call({call_kind::format_only, "*C", "\n\n%cn%`bt[Exit]", 0, {nullptr, nullptr}}, context);
}

}  // namespace error_report
