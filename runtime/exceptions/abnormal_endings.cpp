// The ways a failing program leaves: the end of abort, Break_out for the
// console report, the fatal-message boxes mprintfk and mprintfc, the cleanup
// routines run before a floating-point report, and the verbose switch.
//
// The console break goes to this process alone, never to console process
// group 0, which would reach every process sharing the console (the shell
// that started the program among them). The process takes the break itself,
// so that it still ends with exit code 1.
#include "runtime/core/runtime.h"
#include "runtime/core/exception_chain.h"
#include "exception_table.h"
#include "include/io.h"
#include "include/string.h"

#include <new>
#include <windows.h>

namespace {

constexpr UINT kFatalStyle = MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONHAND | MB_SETFOREGROUND;
constexpr UINT kNoticeStyle = MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONASTERISK | MB_SETFOREGROUND;
constexpr int kBreakWaitRounds = 1000000;

struct cleanup_node {
    cleanup_node *next;
    void (*routine)();
};

cleanup_node *cleanup_list;

BOOL WINAPI take_own_break(DWORD event) { return event == CTRL_BREAK_EVENT; }

void wait_for_break()
{
    for (int i = 0; i < kBreakWaitRounds; ++i)
        asm volatile("");
}

// The console break of an abnormal ending.
void raise_own_break()
{
    SetConsoleCtrlHandler(take_own_break, TRUE);
    if (send_console_event_to_self(CTRL_BREAK_EVENT))
        wait_for_break();
}

void print_line(const char *text)
{
    __write(1, text, static_cast<unsigned>(strlen(text)));
    __write(1, "\n", 1);
}

int fatal_box(const char *title, const char *text, UINT style)
{
    const uint8_t options = traceback_settings.option_byte;
    if (options & kExiting)
        return Zap_out();
    if (options & kConsoleReport) {
        print_line(text);
        Break_out();
        return 0;
    }
    return MessageBoxA(nullptr, text, title, style);
}

}  // namespace

extern "C" {

// Both families end with exit code 1; no_traceback ends at once, without the
// break, and still reports the failure.
[[noreturn]] void __abort_with_break()
{
    flush_held_output();
    DWORD version = GetVersion();
    bool nt_family = !(version & 0x80000000);
    int major = static_cast<int>(version & 0xFF);
    if (!(traceback_settings.option_byte2 & kNoTraceback) && (nt_family ? major != 0 : major == 4))
        raise_own_break();
    ExitProcess(1);
    __builtin_unreachable();
}

void Break_out()
{
    flush_held_output();
    unlink_top_exception_record();
    if (win9x_cell)
        ExitProcess(1);
    raise_own_break();
}

int mprintfk(const char *text) { return fatal_box(__get_title(), text, kFatalStyle); }

int mprintfc(const char *title, const char *text) { return fatal_box(title, text, kNoticeStyle); }

// Newest first. A node that cannot be allocated drops its routine.
void __add_cleanup_routine(void (*routine)())
{
    auto *node = static_cast<cleanup_node *>(operator new(sizeof(cleanup_node), std::nothrow));
    if (!node)
        return;
    node->next = cleanup_list;
    node->routine = routine;
    cleanup_list = node;
}

void display_ex_message(int flag) { verbose_exception_flag = flag; }

}  // extern "C"

// Each routine once, newest first. The nodes are not given back: the
// report may have interrupted the allocator, and the process is ending.
void run_cleanup_routines()
{
    while (cleanup_node *node = cleanup_list) {
        cleanup_list = node->next;
        node->routine();
    }
}
