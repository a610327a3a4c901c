/* Text without a line end (COUA# and its kin) bound for a pipe is held until
 * its line end: every other writer of the same handle, every read and every
 * end of the program puts it out first. Standard error is joined to standard
 * output before the library starts, so that descriptors 1 and 2 share one
 * pipe. A "[" written straight with WriteFile shows what had reached the
 * pipe at that moment; the library's writes to the system are counted. */
#include <brox/abi.h>
#include <brox/console.h>
#include <brox/runtime.h>
#include <io.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "iat_hook.h"
#include "program_catchers.h"
#include "test_output.h"
#include "../../fortran_io/programs/entry_api.h"

#define WINAPI __attribute__((stdcall))
void *WINAPI GetStdHandle(unsigned long which);
int WINAPI SetStdHandle(unsigned long which, void *handle);
int WINAPI WriteFile(void *file, const void *bytes, unsigned long count, unsigned long *written, void *overlapped);
void *WINAPI GetModuleHandleA(const char *name);
void BROXStartup(void);

typedef void text_routine(const char *text, int length);
text_routine cou_ BROX_NAME("COU#"), coua_ BROX_NAME("COUA#"), errcou_ BROX_NAME("ERRCOU#"),
    errcoua_ BROX_NAME("ERRCOUA#");
void newline_(void) BROX_NAME("NEWLINE#");
void errnewline_(void) BROX_NAME("ERRNEWLINE#");
void print_i4_(const int32_t *value) BROX_NAME("PRINT_I4#");

static const unsigned long kStandardOutput = (unsigned long)-11, kStandardError = (unsigned long)-12;

void *WINAPI CreateFileA(const char *name, unsigned long access, unsigned long sharing, void *security,
                         unsigned long disposition, unsigned long attributes, void *model);
int WINAPI ReadFile(void *file, void *bytes, unsigned long count, unsigned long *read, void *overlapped);
unsigned long WINAPI SetFilePointer(void *file, long distance, long *high, unsigned long method);
unsigned long WINAPI GetEnvironmentVariableA(const char *name, char *value, unsigned long size);
typedef unsigned long WINAPI thread_routine(void *parameter);
void *WINAPI CreateThread(void *security, unsigned long stack, thread_routine *routine, void *parameter,
                          unsigned long flags, unsigned long *id);
unsigned long WINAPI WaitForSingleObject(void *handle, unsigned long milliseconds);

/* With HELD_OUTPUT_FILE set, standard output is that disk file (the verdict
 * still goes to the pipe). */
static void *verdict_pipe;

void held_output_start(void)
{
    char name[260];
    verdict_pipe = GetStdHandle(kStandardOutput);
    if (GetEnvironmentVariableA("HELD_OUTPUT_FILE", name, sizeof name) - 1 < sizeof name - 1) {
        void *file = CreateFileA(name, 0xC0000000 /* read and write */, 3, 0, 2 /* CREATE_ALWAYS */, 0x80, 0);
        SetStdHandle(kStandardOutput, file);
    }
    SetStdHandle(kStandardError, GetStdHandle(kStandardOutput));
    BROXStartup();
}

/* What has reached the pipe so far, straight from outside the library. */
static void mark(void)
{
    unsigned long written;
    WriteFile(GetStdHandle(kStandardOutput), "[", 1, &written, 0);
}

static void coua(const char *text) { coua_(text, (int)strlen(text)); }

/* ---- The library's writes to the system, counted -------------------------------- */
typedef int WINAPI lwrite_t(int file, const char *bytes, unsigned count);
static lwrite_t *system_lwrite;
static int writes;

static int WINAPI counted_lwrite(int file, const char *bytes, unsigned count)
{
    ++writes;
    return system_lwrite(file, bytes, count);
}

static void count_writes(void)
{
    system_lwrite = (lwrite_t *)brox_hook_import(GetModuleHandleA("broxlibc.dll"), "kernel32.dll", "_lwrite",
                                                 (void *)counted_lwrite);
    writes = 0;
}

/* Writes since the last report, as a line of its own after a mark. */
static void report_writes(const char *label)
{
    int n = writes;
    put_text(label);
    put_text("=");
    put_int(n);
    put_text("\n");
    writes = 0;
}

/* ---- The cases -------------------------------------------------------------------- */

/* One write a line: numbers and texts joined with the line end that follows. */
static void one_write_a_line(void)
{
    count_writes();
    int32_t value = -305;
    print_i4_(&value);
    newline_();
    coua("ab");
    coua("cd");
    cou_("ef", 2);
    errcoua_("to 2", 4);
    errnewline_();
    report_writes("writes");
}

static void then_printf(void)
{
    coua("a:");
    printf("b\n");
    fflush(stdout);
    mark();
}

static void then_fortran_write(void)
{
    static int unit6 = 6, one = 1;
    static char format_a[] = "(A)";
    coua("a:");
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    WrSeqFrmCH("unit 6", &one, 6);
    EndWrSeqFrm();
    mark();
}

static void then_console_write(void)
{
    coua("a:");
    ConsoleWrite("layer\n");
    mark();
}

/* The prompt has reached the pipe when the read returns. */
static void then_read(void)
{
    char line[16];
    coua("Name? ");
    int n = read(0, line, sizeof line);
    mark();
    put_text("read ");
    put_int(n);
    put_text("\n");
}

static void then_exit(void) { coua("no line end at exit"); }

static void then_fatal(void)
{
    static const int division_by_zero = 22;
    coua("before the report:");
    C_FAIL(&division_by_zero);
}

/* Descriptors 1 and 2 share the pipe: each one's held text goes before the other's bytes. */
static void against_the_other_descriptor(void)
{
    errcoua_("2a ", 3);
    cou_("1", 1);
    coua("1a ");
    errcou_("2", 1);
    errcoua_("2b ", 3);
    put_text("write(1)\n");
    coua("1b ");
    write(2, "write(2)\n", 9);
    mark();
}

/* Texts past the buffer: whole, and many pieces filling it. */
static void longer_than_the_buffer(void)
{
    static char long_text[3000];
    memset(long_text, 'x', sizeof long_text);
    coua("<");
    coua_(long_text, (int)sizeof long_text);
    cou_(">", 1);
    for (int i = 0; i < 120; ++i)
        coua("0123456789");
    newline_();
    mark();
}

/* Two threads at once, the held text shared: every piece and line end
 * reaches the file, whatever lines they make together. */
enum { kRounds = 4000 };
static unsigned long WINAPI pieces_and_lines(void *parameter)
{
    (void)parameter;
    for (int i = 0; i < kRounds; ++i) {
        coua("ab");
        coua("cd");
        newline_();
    }
    return 0;
}
static void from_two_threads(void)
{
    void *threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = CreateThread(0, 0, pieces_and_lines, 0, 0, 0);
    for (int i = 0; i < 2; ++i)
        WaitForSingleObject(threads[i], 0xFFFFFFFF);
    write(1, "", 0);
    void *file = GetStdHandle(kStandardOutput);
    SetFilePointer(file, 0, 0, 0);
    static char bytes[2 * kRounds * 6 + 64];
    unsigned long n = 0;
    ReadFile(file, bytes, sizeof bytes, &n, 0);
    int counts[256] = {0};
    for (unsigned long i = 0; i < n; ++i)
        ++counts[(unsigned char)bytes[i]];
    char verdict[160];
    sprintf(verdict, "bytes %lu a %d b %d c %d d %d CR %d LF %d\n", n, counts['a'], counts['b'], counts['c'],
            counts['d'], counts['\r'], counts['\n']);
    unsigned long written;
    WriteFile(verdict_pipe, verdict, (unsigned long)strlen(verdict), &written, 0);
}

/* A thread ended by the system in the middle of a write, holding the held
 * text (as ExitProcess ends threads before the library's detach flush): the
 * next writer takes the text over instead of waiting for ever. */
void WINAPI ExitThread(unsigned long code);
unsigned long WINAPI GetCurrentThreadId(void);
static unsigned long ending_thread;
static int WINAPI ending_lwrite(int file, const char *bytes, unsigned count)
{
    if (GetCurrentThreadId() == ending_thread)
        ExitThread(0);
    return system_lwrite(file, bytes, count);
}
static unsigned long WINAPI held_then_ended(void *parameter)
{
    (void)parameter;
    ending_thread = GetCurrentThreadId();
    coua("lost");
    newline_();
    return 0;
}
static void after_a_thread_ended_in_a_write(void)
{
    system_lwrite = (lwrite_t *)brox_hook_import(GetModuleHandleA("broxlibc.dll"), "kernel32.dll", "_lwrite",
                                                 (void *)ending_lwrite);
    void *thread = CreateThread(0, 0, held_then_ended, 0, 0, 0);
    WaitForSingleObject(thread, 0xFFFFFFFF);
    coua("after");
    newline_();
    coua("and at exit");
}

/* Standard output a console: a person watches it, so nothing is held. */
static void at_once_on_a_console(void)
{
    count_writes();
    coua("ab");
    int n = writes;
    char text[] = "writes after COUA#=0\n";
    text[sizeof text - 3] = (char)('0' + (n < 9 ? n : 9));
    unsigned long written;
    WriteFile(brox_verdict_output(), text, sizeof text - 1, &written, 0);
}

int main(int argc, char **argv)
{
    static const struct named_case cases[] = {
        {"one_write_a_line", one_write_a_line},
        {"then_printf", then_printf},
        {"then_fortran_write", then_fortran_write},
        {"then_console_write", then_console_write},
        {"then_read", then_read},
        {"then_exit", then_exit},
        {"then_fatal", then_fatal},
        {"against_the_other_descriptor", against_the_other_descriptor},
        {"longer_than_the_buffer", longer_than_the_buffer},
        {"at_once_on_a_console", at_once_on_a_console},
        {"from_two_threads", from_two_threads},
        {"after_a_thread_ended_in_a_write", after_a_thread_ended_in_a_write},
    };
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
