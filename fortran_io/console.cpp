// Console lines of the I/O system: records read from descriptor 0, lines
// written to descriptor 1 or, in GUI mode, to the default text window.
#include "io_platform.h"
#include "runtime/core/runtime.h"

namespace {

const char kLineEnd[] = "\r\n";

void write_text(const char *text, int n)
{
    if (n <= 0)
        return;
    if (gui_mode_cell)
        c_coua_at(text, n);
    else
        write(1, text, static_cast<unsigned>(n));
}

}  // namespace

// A last line without a line feed is a record too; only an input that has
// ended before the line's first byte is the end of input.
int sys_consoleRead(char *dest, int n)
{
    int stored = 0;
    for (bool started = false;; started = true) {
        char c;
        if (__read(0, &c, 1) <= 0)
            return started ? stored : -1;
        if (c == '\n')
            return stored;
        if (c != '\r' && stored < n)
            dest[stored++] = c;
    }
}

void sys_consoleWrite(const char *text) { write_text(text, static_cast<int>(strlen(text))); }

void sys_consoleWrite(const char *text, int n) { write_text(text, n); }

void sys_consoleWriteLine() { write(1, kLineEnd, 2); }

void sys_consoleWriteLine(const char *text)
{
    sys_consoleWrite(text);
    sys_consoleWriteLine();
}

void sys_consoleWriteLine(const char *text, int n)
{
    sys_consoleWrite(text, n);
    sys_consoleWriteLine();
}
