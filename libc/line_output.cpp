// Line output: text straight to descriptor 1 or 2 through write, with or
// without a CR LF line end. A line and its end go out in one write.
#include "libc.h"
#include "include/brox/console.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
// Lines up to this long are joined with their end on the stack.
constexpr int kJoinedLine = 512;

int put(int descriptor, const char *text, int count)
{
    return write(descriptor, text, static_cast<unsigned>(count > 0 ? count : 0));
}

int put_line(int descriptor, const char *text, int count)
{
    if (count <= 0)
        return put(descriptor, kLineEnd, 2);
    char joined[kJoinedLine + 2];
    char *line = count <= kJoinedLine ? joined : static_cast<char *>(malloc(static_cast<size_t>(count) + 2));
    if (!line) {
        put(descriptor, text, count);
        return put(descriptor, kLineEnd, 2);
    }
    memcpy(line, text, static_cast<size_t>(count));
    line[count] = '\r';
    line[count + 1] = '\n';
    int result = put(descriptor, line, count + 2);
    if (line != joined)
        free(line);
    return result;
}

int length_of(const char *text) { return static_cast<int>(strlen(text)); }

}  // namespace

extern "C" {

int __newline() { return put(1, kLineEnd, 2); }
int __errnewline() { return put(2, kLineEnd, 2); }
int __cou(const char *text) { return put_line(1, text, length_of(text)); }
int __cou1(const char *text, int count) { return put_line(1, text, count); }
int __errcou(const char *text) { return put_line(2, text, length_of(text)); }
int __errcou1(const char *text, int count) { return put_line(2, text, count); }
int __coua(const char *text) { return put(1, text, length_of(text)); }
int _coua1(const char *text, int count) { return put(1, text, count); }
int __errcoua(const char *text) { return put(2, text, length_of(text)); }
int __errcoua1(const char *text, int count) { return put(2, text, count); }

}
