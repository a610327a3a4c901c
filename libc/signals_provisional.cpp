// Provisional raise, until signals are built: no handler can be bound yet,
// so every signal takes its default action (the low-memory signal that the
// allocator raises among them).
#include "libc.h"

#include <windows.h>

namespace {

struct signal_text {
    int number;
    const char *text;
};

// Signals whose default action prints their text and ends with exit(1).
constexpr signal_text kEndingSignals[] = {
    {101, "Floating point fault raised"},
    {102, "Key press or release raised"},
    {103, "Alarm clock interrupt raised"},
    {104, "Mouse event raised"},
    {105, "Down to pages reserve raised"},
    {106, "Invalid access to storage fault raised"},
    {107, "Illegal instruction fault raised"},
    {200, "Abnormal termination"},
    {201, "Termination request sent to program"},
    {202, "User-defined signal 1"},
    {203, "User-defined signal 2"},
    {204, "User-defined signal 3"},
    {205, "User-defined signal 4"},
};

constexpr int kControlBreak = 100;
constexpr int kInvalidSignal = -1008;

}  // namespace

extern "C" int raise(int signal)
{
    if (signal == kControlBreak) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        return 0;
    }
    for (const signal_text &s : kEndingSignals) {
        if (s.number != signal)
            continue;
        __write(1, s.text, static_cast<unsigned>(strlen(s.text)));
        __write(1, "\n", 1);
        exit(1);
    }
    set_errno(kInvalidSignal);
    return 1;
}
