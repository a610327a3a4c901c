// The Fortran error routines: FAIL# and its twins build the report in a
// 600-character buffer ("Error: " and the message, the I/O prefix, the
// check reports' forms), tidy it (NEATEN#) and end through ERRTEXT#, which
// hands it to KRX2_ERROR# (error 359: the text alone) or, in the debugger's
// test mode, to the debugger and returns. The message and system-error
// routines around them.
#include "fortran_frame.h"
#include "libc/conversion/conversion.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/system.h"
#include "system/utility/utility.h"

#include <windows.h>

namespace {

constexpr int kSystemText = 120;
constexpr int kUserTextLimit = 598;
constexpr int kTypeNameText = 120;
constexpr int kNameField = 30;
constexpr int kWin32ErrorBase = 10000;

// A 600-character blank-padded text and how far it has been written.
struct text_buffer {
    char c[kTextBuffer];
    int used = 0;
    text_buffer() { memset(c, ' ', sizeof c); }
    void add(const char *text, int length)
    {
        for (int i = 0; i < length && used < kTextBuffer; ++i)
            c[used++] = text[i];
    }
    void add(const char *text) { add(text, static_cast<int>(strlen(text))); }
    void add_number(int value, const char *format = "%d")
    {
        char digits[16];
        add(digits, format_bounded_args(digits, sizeof digits, format, value));
    }
    // A name in a field of `width` characters, blank-padded.
    void add_field(const char *text, int width)
    {
        int start = used;
        add(text);
        while (used < start + width && used < kTextBuffer)
            c[used++] = ' ';
    }
};

// Type names of the older generation (code in the low four bits; 0 is the
// routine's own descriptor of a subroutine).
const char *const kTypeNames[16] = {"a subroutine", "an integer*2", "an integer*4", "a real*4",
                                    "a real*8", "a complex*8", "a complex*16", "a logical*2",
                                    "a logical*4", "a character", "", "", "", "", "a procedure", "a label"};
const char *const kTypeNames95[16] = {"", "an integer(kind=2)", "an integer(kind=3)", "a real(kind=1)",
                                      "a real(kind=2)", "a complex(kind=1)", "a complex(kind=2)",
                                      "a logical(kind=2)", "a logical(kind=3)", "a character",
                                      "an integer(kind=1)", "a logical(kind=1)", "", "", "a procedure", "a label"};
const char *const kTypeNames95High[3] = {"a TYPE", "a real(kind=3)", "a complex(kind=3)"};

const char *type_name95(int code)
{
    if (code >= 16) {
        code &= 0xF;
        return code < 3 ? kTypeNames95High[code] : "";
    }
    return code >= 0 ? kTypeNames95[code] : "";
}

// The name of an argument's type as the older or newer generation calls it;
// "a subroutine" for code 0 only where the routine itself is described.
const char *argument_type_name(bool newer, int code)
{
    if (code == 0)
        return "";
    return newer ? type_name95(code) : kTypeNames[code & 0xF];
}

int descriptor_code(uint32_t address)
{
    const auto *byte = reinterpret_cast<const unsigned char *>(address);
    return memory_readable(byte, 1) ? (*byte & 0xF) : 0;
}

void add_message(text_buffer &b, int n) { b.add(getRuntimeErrorMessage(n)); }

void add_standard_form(text_buffer &b, int n)
{
    b.add("Error: ");
    add_message(b, n);
}

void add_argument_form(text_buffer &b, int number, const char *actual, const char *expected)
{
    b.add("Error: Attempt to call a routine with argument number ");
    b.add_number(number);
    b.add(" as ");
    b.add(actual);
    b.add(" when ");
    b.add(expected);
    b.add(" was expected");
}

// A routine's side of the call-as form: "a subroutine" or "<type> function".
void add_routine_kind(text_buffer &b, bool newer, int code)
{
    char name[kNameField + 1];
    if (code == 0)
        format_bounded_args(name, sizeof name, "a subroutine");
    else
        format_bounded_args(name, sizeof name, "%s function", newer ? type_name95(code) : kTypeNames[code]);
    b.add_field(name, kNameField);
}

// A text of the caller's, at most `limit` characters, unreadable as empty.
int caller_text(uint32_t address, int32_t length, int limit)
{
    if (length <= 0)
        return 0;
    if (length > limit)
        length = limit;
    return memory_readable(reinterpret_cast<const void *>(address), static_cast<size_t>(length)) ? length : 0;
}

void add_unit_prefix(text_buffer &prefix)
{
    const int unit = lib_common.io_error_unit;
    if (unit == -1) {
        prefix.add("I/O error on internal file:");
    } else if (unit != 0) {
        prefix.add("I/O error on Fortran unit ");
        prefix.add_number(unit, "%3d");
        prefix.add(":");
    }
}

}  // namespace

extern "C" {

void NEATEN(const char *in, char *out, int in_length, int out_length);
void ERRTEXT(const char *text, const int32_t *final_report, int length);

}

namespace {

enum class generation { plain, older, newer };

// The body of FAIL#, FAIL1#, FAIL## and FAIL95##.
void fail_body(generation from, int n, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5, uint32_t a6)
{
    text_buffer message, prefix;
    if (from == generation::plain)
        add_unit_prefix(prefix);
    const bool newer = from == generation::newer;
    if (from == generation::plain) {
        add_standard_form(message, n);
    } else if (n == 6) {
        if (a2 != a3) {
            message.add("Error: Attempt to call a routine with ");
            message.add_number(static_cast<int32_t>(a2) - 1);
            message.add(" arguments when ");
            message.add_number(static_cast<int32_t>(a3) - 1);
            message.add(" were expected");
        } else {
            const int32_t k = static_cast<int32_t>(a4 - lib_common.argument_list_base);
            const int t1 = descriptor_code(a4), t2 = descriptor_code(a5);
            if (k != 0) {
                add_argument_form(message, k, argument_type_name(newer, t1), argument_type_name(newer, t2));
            } else {
                message.add("Error: Attempt to call ");
                add_routine_kind(message, newer, t2);
                message.add(" as if it were ");
                add_routine_kind(message, newer, t1);
            }
        }
    } else if (n == 393 && newer) {
        char actual[kTypeNameText + 1] = {}, expected[kTypeNameText + 1] = {};
        memcpy(actual, reinterpret_cast<const char *>(a4), static_cast<size_t>(caller_text(a4, a2, kTypeNameText)));
        memcpy(expected, reinterpret_cast<const char *>(a5),
               static_cast<size_t>(caller_text(a5, a3, kTypeNameText)));
        add_argument_form(message, static_cast<int16_t>(a6), actual, expected);
    } else if (n == 19) {
        message.add("Error: Attempt to call a routine with argument number  ");
        message.add_number(static_cast<int16_t>(a2));
        message.add(" containing too few array elements");
    } else if (n == 114) {
        message.add("User defined error: ");
        message.add(reinterpret_cast<const char *>(a3), caller_text(a3, static_cast<int32_t>(a2),
                                                                    kUserTextLimit - message.used));
    } else {
        add_standard_form(message, n);
    }

    const char *report = message.c;
    text_buffer joined;
    if (lib_common.io_error_unit != 0 && prefix.used > 0) {
        joined.add(prefix.c, trimmed_length(prefix.c, kTextBuffer));
        joined.add(message.c, kTextBuffer);
        report = joined.c;
    }
    text_buffer tidy;
    NEATEN(report, tidy.c, kTextBuffer, kTextBuffer);
    const int32_t final_report = 1;
    ERRTEXT(tidy.c, &final_report, kTextBuffer);
}

// The C library's text for an error code (for a Windows code the system's),
// without the line end the system's texts carry, at most `limit` characters.
int c_library_text(int code, char *text, int limit)
{
    char buffer[512];
    get_errtext(code, buffer);
    int n = static_cast<int>(strlen(buffer));
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == ' '))
        --n;
    if (n > limit)
        n = limit;
    memcpy(text, buffer, static_cast<size_t>(n));
    return n;
}

void print_system_error(int16_t code, const char *text, int length)
{
    text_buffer line;
    int n = trimmed_length(text, length);
    if (n > 0) {
        line.add(text, n);
        line.add(": ");
    } else {
        line.add("System error (");
        line.add_number(code);
        line.add("): ");
    }
    if (code == -1) {
        line.add("KRX77 library error.");
    } else {
        char c_text[kSystemText];
        line.add(c_text, c_library_text(code, c_text, kSystemText));
    }
    cou(line.c, line.used);
}

}  // namespace

extern "C" {

void fail_standard(const int16_t *n) { fail_body(generation::plain, *n, 0, 0, 0, 0, 0); }

// FAIL1#'s body: its entry has replaced the return address already.
void fail_standard_value(int32_t n) { fail_body(generation::plain, static_cast<int16_t>(n), 0, 0, 0, 0, 0); }

void fail_checked(int32_t n, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5)
{
    fail_body(generation::older, static_cast<int16_t>(n), a2, a3, a4, a5, 0);
}

void fail_checked95(int32_t n, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5, uint32_t a6)
{
    fail_body(generation::newer, static_cast<int16_t>(n), a2, a3, a4, a5, a6);
}

void RUNERR(const int16_t *n)
{
    text_buffer b;
    add_standard_form(b, *n);
    __F2_FAIL(b.c, trimmed_length(b.c, kTextBuffer));
}

void NEATEN(const char *in, char *out, int in_length, int out_length)
{
    int i = 0, j = 0;
    auto input = [&](int at) { return at < in_length ? in[at] : ' '; };
    while (j < out_length) {
        if (i >= in_length) {
            // Only blanks are left: they would all be dropped.
            memset(out + j, ' ', static_cast<size_t>(out_length - j));
            return;
        }
        const char c = input(i++);
        const char next = input(i);
        if (c == ' ') {
            if (next == ' ' || next == ')')
                continue;
            if (j >= 2) {
                const char before = out[j - 1];
                if (before == '(' || before == ',' || (before == ':' && out[j - 2] != 'r'))
                    continue;
            }
        } else if (c == '%' && next == '1') {
            ++i;
            put_field(out + j, out_length - j, lib_common.fortran_error_string, sizeof lib_common.fortran_error_string);
            j = trimmed_length(out, out_length);
            continue;
        }
        out[j++] = c;
    }
}

void ERRTEXT(const char *text, const int32_t *final_report, int length)
{
    char run77[30];
    GETENV(run77, sizeof run77, "KRX77RUN77", 10);
    const bool asked = trimmed_length(run77, sizeof run77) == 3 && memcmp(run77, "YES", 3) == 0;
    const bool debugger = (lib_common.fortran_debugger_flag & 1) != 0;
    const int n = trimmed_length(text, length);
    if (!debugger && !asked) {
        __F2_FAIL(text, n);
    }
    int32_t &used = lib_common.debug_text_used;
    if (used + n + 1 <= kTextBuffer) {
        memcpy(lib_common.fortran_debug_text + used, text, static_cast<size_t>(n));
        used += n;
        lib_common.fortran_debug_text[used++] = '\n';
    }
    if (*final_report & 1) {
        // The NUL ends the texts for the debugger; the next text overwrites it.
        if (used < kTextBuffer)
            lib_common.fortran_debug_text[used] = 0;
        libcom_common.first = 1;
        libcom_common.debug_text = reinterpret_cast<uint32_t>(lib_common.fortran_debug_text);
        if (debugger) {
            char line[kTextBuffer + 16] = "KRX77FAIL@ ";
            size_t at = strlen(line);
            memcpy(line + at, lib_common.fortran_debug_text, static_cast<size_t>(used));
            line[at + used] = 0;
            OutputDebugStringA(line);
        } else {
            OutputDebugStringA("KRX77FAIL@");
        }
        libcom_common.debug_text = 0;
    }
}

void FORTRAN_ERROR_MESSAGE(const int16_t *n, char *text, int length)
{
    text_buffer b;
    if (*n <= kWin32ErrorBase) {
        add_message(b, *n);
    } else {
        b.add("Win32 ERROR: ");
        char system[kTextBuffer];
        b.add(system, c_library_text(*n - kWin32ErrorBase, system, kTextBuffer - 13));
    }
    put_field(text, length, b.c, kTextBuffer);
}

void SET_ERRSTRG(const char *s, int length)
{
    put_field(lib_common.fortran_error_string, sizeof lib_common.fortran_error_string, s, length);
}

void DUMP_CORE_ON_ERROR() { lib_common.dump_core_flag = 1; }

// CHARACTER*20 function: the caller's code is read, never written (a
// constant argument would fault).
void TYPENAME95(char *result, int result_length, const int16_t *code)
{
    const char *name = type_name95(*code);
    put_field(result, result_length, name, static_cast<int>(strlen(name)));
}

void error_entry(const char *text, int length)
{
    text_buffer b;
    b.add("Error: ");
    b.add(text, length < 113 ? length : 113);
    const int32_t final_report = 1;
    ERRTEXT(b.c, &final_report, kTextBuffer);
}

void ERR77(const char *text, const int16_t *code, int length)
{
    if (*code == 0)
        return;
    char c_text[kSystemText];
    int n = c_library_text(*code, c_text, kSystemText);
    if (n == 0) {
        cou("", 0);
    } else {
        text_buffer line;
        line.add(text, trimmed_length(text, length));
        line.add(": ");
        line.add(c_text, n);
        cou(line.c, line.used);
    }
    const int16_t one = 1;
    fortran_exit(&one);
}

void PRERR(const int16_t *code, const char *text, int length)
{
    if (*code != 0)
        print_system_error(*code, text, length);
}

void UNIXERR(const int16_t *code, const char *text, int length)
{
    PRERR(code, text, length);
    const int16_t one = 1;
    fortran_exit(&one);
}

void UNIX_ERROR_MESSAGE(const int16_t *code, char *text, int length)
{
    char c_text[kTextBuffer];
    put_field(text, length, c_text, c_library_text(*code, c_text, kTextBuffer));
}

void DOSERR(const int16_t *code)
{
    if (*code == 0)
        return;
    char c_text[kSystemText];
    cou(c_text, c_library_text(*code, c_text, kSystemText));
    fortran_exit(code);
}

}  // extern "C"
