// The Fortran ends: EXIT# and its twins, STOP#, PAUSE#, the closing of every
// unit at program end, the stored quit message and the pre-exit notice to
// the debugger. Every end goes through __fortranexit.
#include "fortran_frame.h"
#include "fortran_io/fortran_io.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/system.h"
#include "system/utility/utility.h"

#include <windows.h>

namespace {

// Ends or pauses the program and closes its units. fortran_stop writes its text and goes on to
// fortran_exit, which sends the debugger notice if PREEXIT_INIT has set the flag; fortran_exit0
// skips that notice. The quit message is separate state, stored by QUIT_CLEANUP and written later
// by LIB_QUIT_HANDLER.
constexpr int kPlatformWithoutDebugOutput = 3;
constexpr int kQuitMessage = 80;
constexpr int kPauseLine = 80;

int32_t preexit_flag;
char quit_message[kQuitMessage] = {
#define BLANKS8 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '
    BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8, BLANKS8,
#undef BLANKS8
};

// A line of PAUSE# runs as a system command only when a person typed it:
// standard input is a console.
bool interactive_input()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    // The character type alone would also admit devices such as NUL; GetConsoleMode succeeds only
    // for a console.
    return input != INVALID_HANDLE_VALUE && GetFileType(input) == FILE_TYPE_CHAR && GetConsoleMode(input, &mode);
}

}  // namespace

int trimmed_length(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length > 0 ? length : 0;
}

void put_field(char *field, int capacity, const char *text, int length)
{
    if (capacity <= 0)
        return;
    if (length < 0)
        length = 0;
    // A longer text is cut without notice, and no NUL is added: the rest of the field is blanks.
    if (length > capacity)
        length = capacity;
    memcpy(field, text, static_cast<size_t>(length));
    memset(field + length, ' ', static_cast<size_t>(capacity - length));
}

extern "C" {

void outputdebugstring(const char *text)
{
    if (__get_os_info(nullptr) != kPlatformWithoutDebugOutput)
        OutputDebugStringA(text);
}

void PREEXIT_INIT() { preexit_flag = 1; }

void KRX77_EXIT()
{
    if (preexit_flag)
        outputdebugstring("KRX77PREEXIT@");
}

void fortran_exit(const int16_t *code)
{
    KRX77_EXIT();
    __fortranexit(*code);
}

void fortran_exit0() { __fortranexit(0); }

void fortran_stop(const char *text, int length)
{
    // A blank or empty text writes no STOP line; the exit code is 0 either way.
    int n = trimmed_length(text, length);
    if (n > 0) {
        coua("**** STOP: ", 11);
        cou(text, n);
    }
    const int16_t zero = 0;
    fortran_exit(&zero);
}

void fortran_pause(const char *text, int length)
{
    coua("***Pause: ", 10);
    if (int n = trimmed_length(text, length))
        coua(text, n);
    const bool commands = interactive_input();
    for (;;) {
        print_newline();
        static const char kPrompt[] = "Enter system command or press ENTER key to restart: ";
        coua(kPrompt, sizeof kPrompt - 1);
        char line[kPauseLine];
        int16_t count;
        GETCL(line, &count, kPauseLine);
        // The line is read even when input is redirected, but then one read ends the pause. At a
        // console each command is issued and the prompt repeats until an empty or blank line.
        if (count <= 0 || trimmed_length(line, kPauseLine) == 0 || !commands)
            return;
        int16_t status;
        CISSUE(line, &status, kPauseLine);
    }
}

void CLOSE_UNITS()
{
    CloseAllFortranUnits();
    libcom_common.first = 3;
}

void CLOSETIDY_KRXUNIT()
{
    // Closing comes before the flush, so output produced while closing is included in it.
    CLOSE_UNITS();
    __flush_fortran_io();
}

void QUIT_CLEANUP(const char *text, int length) { put_field(quit_message, kQuitMessage, text, length); }

void LIB_QUIT_HANDLER(const void *)
{
    print_newline();
    // Until QUIT_CLEANUP stores a text the field is all blanks, so the length passed is 0.
    cou(quit_message, trimmed_length(quit_message, kQuitMessage));
}

}  // extern "C"
