// The one road by which a numbered run-time error ends the program: the
// report line goes into fatal_message_buffer (or to an attached debugger) and
// a tagged breakpoint hands over to the library's exception handler.
#include "runtime.h"
#include "symbol_maps.h"
#include "libc/conversion/conversion.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <windows.h>

extern "C" {

uint32_t exception_mode_word;
int32_t last_error_number;
char fatal_message_buffer[500];
int32_t runtime_error_flag;

}

namespace {

int (*dotnet_failure_hook)(int, const char *);

}

extern "C" {

}

namespace {

constexpr int kCallerTextError = 359;     // text already in the buffer
constexpr int kFortranTextError = 381;    // the same, from Fortran 90 code
constexpr int kCallerTextLimit = 253;

// The first bytes of a routine that keeps a second, inner frame: a short jump
// over eight bytes of data, then the tag. Byte 6 is the inner frame's distance.
constexpr unsigned char kFrameMarker[4] = {0xEB, 0x08, 0xBE, 0x7A};

bool debugger_attached() { return __debugged != 0; }

bool has_frame_marker(uintptr_t routine)
{
    if (!memory_readable(reinterpret_cast<void *>(routine), 10))
        return false;
    return memcmp(reinterpret_cast<void *>(routine), kFrameMarker, sizeof kFrameMarker) == 0;
}

uintptr_t return_address_of(void *frame) { return static_cast<uintptr_t *>(frame)[1]; }

// Frames of checking-mode code lie between the caller and the fatal path;
// with the option set they are stepped over so the traceback starts outside.
void repair_frame_chain(void *frame)
{
    void *next = __check_stack_at(frame);
    if (!check_mode::on() || !(traceback_settings.option_byte & kSkipCheckStubs))
        return;
    const check_mode::code_range &wrappers = check_mode::registered().wrappers;
    const check_mode::code_range &sai_routines = check_mode::registered().sai_routines;
    for (bool first = true; next != reinterpret_cast<void *>(-1); first = false) {
        if (!memory_readable(next, 8))
            return;
        uintptr_t ret = return_address_of(next);
        if (!wrappers.contains(ret) && !(first && sai_routines.contains(ret)))
            return;
        next = __check_stack_at(next);
    }
}

// The message text of `number` as the reporters show it: cut at its first '%'.
void shown_text(int number, char *text, size_t capacity)
{
    const char *message = getRuntimeErrorMessage(number);
    size_t length = shown_message_length(message);
    if (length >= capacity)
        length = capacity - 1;
    memcpy(text, message, length);
    text[length] = 0;
}

void copy_caller_text(const char *text, size_t length)
{
    if (length > kCallerTextLimit)
        length = kCallerTextLimit;
    memcpy(fatal_message_buffer, text, length);
    fatal_message_buffer[length] = 0;
}

}  // namespace

extern "C" {

void reset_fatal_path_state()
{
    last_error_number = 0;
    fatal_message_buffer[0] = 0;
    runtime_error_flag = 0;
    dotnet_failure_hook = nullptr;
}

void set_dotnet_failure_hook(int (*hook)(int, const char *)) { dotnet_failure_hook = hook; }

unsigned set_exception_mode(unsigned bits)
{
    unsigned previous = exception_mode_word;
    exception_mode_word |= bits;
    return previous;
}

unsigned reset_exception_mode(unsigned bits)
{
    unsigned previous = exception_mode_word;
    exception_mode_word &= ~bits;
    return previous;
}

unsigned get_exception_mode() { return exception_mode_word; }

int dnet_nt_fail_at(int number)
{
    char text[512];
    if (number == kCallerTextError || number == kFortranTextError) {
        strncpy(text, fatal_message_buffer, sizeof text - 1);
        text[sizeof text - 1] = 0;
    } else {
        shown_text(number, text, sizeof text);
    }
    return dotnet_failure_hook(number, text);
}

void NT_FAIL_AT(void *address, const char *name, const int *number_cell)
{
    const int number = *number_cell;
    // What the program wrote comes before the report.
    flush_held_output();
    if (dotnet_failure_hook)
        dnet_nt_fail_at(number);
    last_error_number = number;

    char text[512];
    char line[1024];
    if (debugger_attached())
        OutputDebugStringA("MIVK: Kill all data breaks");
    if (!(traceback_settings.option_byte2 & kNoTraceback) && !debugger_attached())
        repair_frame_chain(__builtin_frame_address(0));

    if (number == kCallerTextError || number == kFortranTextError) {
        if (debugger_attached())
            format_bounded_args(line, sizeof line, number == kFortranTextError ? "KRX90FAIL@ %s" : "CPPFAIL@ %s",
                                fatal_message_buffer);
        else
            format_bounded_args(line, sizeof line, "%s", fatal_message_buffer);
    } else {
        if (address)
            format_bounded_args(text, sizeof text, "Call to missing routine : %s at 0x%08x.\n", name,
                                reinterpret_cast<uintptr_t>(address));
        else
            shown_text(number, text, sizeof text);
        format_bounded_args(line, sizeof line, debugger_attached() ? "CPPFAIL@ Error %4d, %s" : " *** Error %4d, %s\n",
                            number, text);
    }

    if (__debugged == 1) {
        OutputDebugStringA(line);
        abort();
    }
    format_bounded_args(fatal_message_buffer, sizeof fatal_message_buffer, "%s", line);
    asm volatile("int3"
                 :
                 : "a"(kRuntimeErrorTagEax), "b"(kRuntimeErrorTagEbx), "S"(fatal_message_buffer)
                 : "memory");
    abort();
}

// C_FAIL#, INTERRUPT7F# and __undefined_function, which have no frames of
// their own: fatal_path.S.

void __f90_failure(const char *text)
{
    copy_caller_text(text, strlen(text));
    static const int number = kFortranTextError;
    NT_FAIL_AT(nullptr, nullptr, &number);
}

void __F2_FAIL(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    copy_caller_text(text, static_cast<size_t>(length));
    strcat(fatal_message_buffer, "\n");
    static const int number = kCallerTextError;
    NT_FAIL_AT(nullptr, nullptr, &number);
}

void *__check_stack_at(void *frame)
{
    auto *words = static_cast<uintptr_t *>(frame);
    if (!memory_readable(words, 8))
        return reinterpret_cast<void *>(-1);
    uintptr_t routine = routine_start_of(words[1]);
    if (routine && !runtime_error_flag && has_frame_marker(routine)) {
        auto *inner = reinterpret_cast<uintptr_t *>(reinterpret_cast<uintptr_t>(frame) +
                                                    reinterpret_cast<const unsigned char *>(routine)[6]);
        if (!memory_readable(inner, 4))
            return reinterpret_cast<void *>(-1);
        *inner = words[0];
        words[0] = reinterpret_cast<uintptr_t>(inner);
        return inner;
    }
    return reinterpret_cast<void *>(words[0]);
}

}  // extern "C"
