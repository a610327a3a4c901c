// Line output: text straight to descriptor 1 or 2 through write, with or
// without a CR LF line end.
#include "libc.h"
#include "include/brox/console.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

int put(int descriptor, const char *text, int count) { return write(descriptor, text, static_cast<unsigned>(count)); }

int put_line(int descriptor, const char *text, int count)
{
    put(descriptor, text, count);
    return put(descriptor, kLineEnd, 2);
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
