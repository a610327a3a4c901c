/* The Fortran run-time frame as compiled Fortran programs reach it: the
 * program entries and KRX77PRECON, the ends, the error routines, and the
 * compiler support's fatal endings. One case per argument. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include "entry_api.h"
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

/* The few further system calls these cases make. */
typedef void *HANDLE;
typedef unsigned DWORD;
#define MAX_PATH 260
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned creation,
                         unsigned flags, void *model);
void *WINAPI CreateFileMappingA(void *file, void *security, unsigned protect, unsigned high, unsigned low,
                                const char *name);
void *WINAPI MapViewOfFile(void *mapping, unsigned access, unsigned high, unsigned low, unsigned long size);
int WINAPI GetExitCodeProcess(void *process, unsigned *code);
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define CREATE_ALWAYS 2
#define PAGE_READWRITE 4
#define FILE_MAP_WRITE 2
#define INFINITE 0xFFFFFFFFu
typedef struct {
    /* Only cb is named because these cases set nothing else. The 16 zeroed words bring the
       structure to 4 + 64 = 68 bytes, and cb must hold that size for CreateProcessA. */
    unsigned cb;
    unsigned reserved[16];
} STARTUPINFOA;
typedef struct {
    void *hProcess, *hThread;
    unsigned process_id, thread_id;
} PROCESS_INFORMATION;

/* The '#' in these linkage names cannot appear in a C identifier, so each function has a plain C
   name and BROX_NAME supplies the real one. Numbers go by address, and a text goes as an address
   plus a length passed by value, with no terminating NUL needed. */
void F77INIT(unsigned *block) BROX_NAME("F77INIT#");
void KRX95INIT1(unsigned *block, int *version) BROX_NAME("__KRX95INIT1_");
void GET_COMMAND_ARGUMENT(int *number, char *value, int *length, int *status, int value_length)
    BROX_NAME("GET_COMMAND_ARGUMENT");
void GET_COMMAND(char *command, int *length, int *status, int command_length) BROX_NAME("GET_COMMAND");
int COMMAND_ARGUMENT_COUNT(void) BROX_NAME("COMMAND_ARGUMENT_COUNT");
void STOP(const char *text, int length) BROX_NAME("STOP#");
void PAUSE(const char *text, int length) BROX_NAME("PAUSE#");
void EXIT(const short *code) BROX_NAME("EXIT#");
void EXIT1(void) BROX_NAME("EXIT1#");
void PREEXIT_INIT(void) BROX_NAME("PREEXIT_INIT#");
void QUIT_CLEANUP(const char *text, int length) BROX_NAME("QUIT_CLEANUP#");
void LIB_QUIT_HANDLER(const void *ignored) BROX_NAME("LIB_QUIT_HANDLER#");
void FAIL(const short *n) BROX_NAME("FAIL#");
void FAIL1(int n, void *address) BROX_NAME("FAIL1#");
/* a2 to a5 are plain words whose meaning depends on the error number n: the cases below pass
   counts, text lengths or addresses cast to unsigned. */
void FAIL2(int n, unsigned a2, unsigned a3, unsigned a4, unsigned a5) BROX_NAME("FAIL##");
void FAIL95(int n, unsigned a2, unsigned a3, unsigned a4, unsigned a5, unsigned a6) BROX_NAME("FAIL95##");
void SET_ERRSTRG(const char *text, int length) BROX_NAME("SET_ERRSTRG#");
void PRERR(const short *code, const char *text, int length) BROX_NAME("PRERR#");
void TYPENAME95(char *result, int result_length, const short *code) BROX_NAME("TYPENAME95#");
void FORTRAN_ERROR_MESSAGE(const short *n, char *text, int length) BROX_NAME("FORTRAN_ERROR_MESSAGE#");
void RUNERR(const short *n) BROX_NAME("RUNERR#");
void ERROR_ENTRY(const char *text, int length) BROX_NAME("ERROR#");
void __EntryExitfailure(void);
void KRX95INIT2(void) BROX_NAME("__KRX95INIT2_");
void GET_KRX95_LIBRARY_VERSION(int *version) BROX_NAME("__GET_KRX95_LIBRARY_VERSION");
int IARGC(void) BROX_NAME("IARGC");
/* Here the text comes before the code and its length last, whereas PRERR and UNIXERR take the code
   first. */
void ERR77(const char *text, const short *code, int length) BROX_NAME("ERR77#");
void UNIXERR(const short *code, const char *text, int length) BROX_NAME("UNIXERR#");
void DOSERR(const short *code) BROX_NAME("DOSERR#");
void UNIX_ERROR_MESSAGE(const short *code, char *text, int length) BROX_NAME("UNIX_ERROR_MESSAGE#");
void __CCOPY_U(const char *s, char *d, int n, int m);

/* Byte offsets into LIB#_, added to LIB_COMMON. The cases store a 2-byte integer at the first and
   a 4-byte address at the second, and read the third as NUL-terminated text. */
enum { IO_UNIT_ERROR = 3200, ARGUMENT_LIST_BASE = 3204, DEBUG_TEXT = 3304 };

/* The common block LIB#_, as the debugger and compiled code reach it. */
#define LIB_COMMON ((unsigned char *)GetProcAddress(GetModuleHandleA("broxlibc.dll"), "LIB#_"))

/* Word 0 receives the argument count and word 1 the address of the argument vector; the third word
   stays zero. Addresses are kept as unsigned, so this works only where pointers are 32 bits wide. */
static unsigned argument_block[3];
static char format_a[] = "(A)";
static int one = 1;

/* The debugger-output lines sent so far that begin with KRX77. */
static void put_krx77_debug_lines(void)
{
    const char *line = brox_captured_debug_output();
    while (*line) {
        const char *end = strchr(line, '\n');
        /* The count includes the newline, so "KRX77 x\n" is written as 8 bytes and the next line
           starts right behind it. A last line without a newline is taken up to its NUL, which then
           ends the loop. */
        size_t n = end ? (size_t)(end - line + 1) : strlen(line);
        if (strncmp(line, "KRX77", 5) == 0) {
            put_text("debugger: ");
            write(1, line, (unsigned)n);
        }
        line += n;
    }
}

static void start_program(void)
{
    argument_block[0] = (unsigned)case_argc;
    argument_block[1] = (unsigned)case_argv;
    F77INIT(argument_block);
}

static void put_field(const char *label, const char *text, int length)
{
    /* Fortran pads text with blanks on the right, so these are dropped: "A   " with length 4
       prints as "A". An all-blank field prints just the label and the newline. */
    while (length > 0 && text[length - 1] == ' ')
        --length;
    put_text(label);
    write(1, text, (unsigned)length);
    put_text("\n");
}

static void inquire(int unit, unsigned code, const char *label)
{
    static char value[64];
    /* Blanks first, so that whatever the library leaves unwritten is trimmed by put_field rather
       than shown as leftovers of the previous inquiry. */
    memset(value, ' ', sizeof value);
    /* One INQUIRE statement takes two calls. The first hands over where the answer goes; the
       second names the unit and carries LAST_SPECIFIER, which closes the list, so value is read
       only after it. */
    InquireC(ENTRY_CODE(code, T_CHAR), value, sizeof value);
    InquireC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    put_field(label, value, sizeof value);
}

/* KRX77PRECON connects its units as the program starts. */
static void preconnection(void)
{
    /* The file has to exist before start_program, since units are connected during the start.
       Binary mode keeps the record end as the two bytes written here; text mode would turn "\n"
       into another "\r\n". */
    FILE *file = fopen("in.dat", "wb");
    fputs("line\r\n", file);
    fclose(file);
    start_program();
    inquire(10, 53, "unit 10 READ= ");
    inquire(10, 54, "unit 10 WRITE= ");
    inquire(10, IO_FORM, "unit 10 FORM= ");
    static char name[260];
    memset(name, ' ', sizeof name);
    static int unit10 = 10;
    InquireC(ENTRY_CODE(IO_NAME, T_CHAR), name, sizeof name);
    InquireC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10, 0);
    int n = sizeof name;
    while (n > 0 && name[n - 1] == ' ')
        --n;
    /* Only the last six characters are compared, so a directory in front of the name does not
       matter. The test n >= 6 keeps the comparison from starting before the array. */
    put_text(n >= 6 && memcmp(name + n - 6, "in.dat", 6) == 0 ? "unit 10 NAME= ends in.dat\n" : "unit 10 NAME= other\n");
    inquire(11, IO_FORM, "unit 11 FORM= ");
}

/* A KRX77PRECON that parses: unit 10's form. */
static void preconnection_form(void)
{
    fclose(fopen("in.dat", "wb"));
    start_program();
    inquire(10, IO_FORM, "unit 10 FORM= ");
}

static void obsolete_version(void)
{
    /* The interface version comes from the argument after the case name, or is 2 without one.
       "went on" appears only if the start returns. */
    int version = case_argc > 2 ? atoi(case_argv[2]) : 2;
    argument_block[0] = (unsigned)case_argc;
    argument_block[1] = (unsigned)case_argv;
    KRX95INIT1(argument_block, &version);
    put_text("went on\n");
}

/* F77INIT# tells the debugger where the common blocks are. */
static void addresses(void)
{
    start_program();
    void *library = GetModuleHandleA("broxlibc.dll");
    /* The line needs 9 characters for the word, 4 times 11 for " 0x" and eight digits, a newline
       and a NUL: 55 bytes of the 80. */
    char expected[80];
    unsigned lib = (unsigned)GetProcAddress(library, "LIB#_");
    char *p = expected;
    /* The fourth address, lib + 3208, is the word that fail_debugger_flag sets. */
    const unsigned values[4] = {(unsigned)GetProcAddress(library, "LIBCOM#_"), lib,
                                (unsigned)GetProcAddress(library, "IOF77#_"), lib + 3208};
    strcpy(p, "ADDRESSES");
    p += strlen(p);
    for (int i = 0; i < 4; ++i) {
        strcpy(p, " 0x");
        /* The digits start at p + 3, over the NUL of " 0x", and the returned pointer is where the
           next address or the newline goes. */
        p = format_unsigned(p + 3, values[i], 16, 8, 0);
    }
    strcpy(p, "\n");
    put_text(strstr(brox_captured_debug_output(), expected) ? "ADDRESSES line sent\n" : "no ADDRESSES line\n");
}

static void command_arguments(void)
{
    start_program();
    char value[32];
    /* Copies nine letters and the NUL, while the call is told of nine characters. The text and the
       two 99s make visible what the library writes for an argument number that does not exist. */
    memcpy(value, "unchanged", 10);
    int number = -1, length = 99, status = 99;
    GET_COMMAND_ARGUMENT(&number, value, &length, &status, 9);
    put_int_line("-1 status", status);
    put_int_line("-1 length", length);
    put_field("-1 value ", value, 9);
    number = 0;
    GET_COMMAND_ARGUMENT(&number, value, &length, &status, sizeof value);
    /* The reported length may exceed the 32-byte buffer, so the comparison stops at 32: a
       40-character program path is checked on its first 32 characters only. */
    put_yes_no("0 is the program name", length == (int)strlen(case_argv[0]) &&
                                               memcmp(value, case_argv[0], length < 32 ? length : 32) == 0);
    put_int_line("0 status", status);
    number = 2;
    GET_COMMAND_ARGUMENT(&number, value, &length, &status, sizeof value);
    put_field("2 value ", value, sizeof value);
    put_int_line("2 length", length);
    number = 3;
    /* The value has length 0 here and only the argument's length is printed afterwards; value and
       status get 0xF0F0F0F0 instead of the address of a variable. */
    GET_COMMAND_ARGUMENT(&number, (char *)0xF0F0F0F0, &length, (int *)0xF0F0F0F0, 0);
    put_int_line("3 length", length);
    put_int_line("count", COMMAND_ARGUMENT_COUNT());
    char command[300];
    GET_COMMAND((char *)0xF0F0F0F0, &length, &status, 0);
    GET_COMMAND(command, (int *)0xF0F0F0F0, (int *)0xF0F0F0F0, sizeof command);
    /* The case expects to be run with the single further argument ab: the length must be that of
       the program name plus 21 characters. Renaming the case means changing this text too. */
    put_yes_no("command length", length == (int)(strlen(case_argv[0]) + strlen(" command_arguments ab")));
    put_field("command tail ", command + strlen(case_argv[0]), sizeof command - (int)strlen(case_argv[0]));
}

static void stop_done(void) { STOP("done   ", 7); }
static void stop_blank(void) { STOP("   ", 3); }

static int exit_3(void)
{
    /* Registered before EXIT, because nothing after that call is meant to run; the debugger lines
       are printed by the C library's exit processing. */
    atexit(put_krx77_debug_lines);
    /* Any further argument adds PREEXIT_INIT, so one case covers the exit both with and without
       it. */
    if (case_argc > 2)
        PREEXIT_INIT();
    static const short three = 3;
    EXIT(&three);
    return 99;
}

static int exit_minus_1(void)
{
    static const short minus_one = -1;
    EXIT(&minus_one);
    return 99;
}

/* The exit code a parent sees for EXIT#(-1). */
static void exit_code_to_parent(void)
{
    /* The path may fill MAX_PATH; the 32 extra bytes hold the 13 characters of " exit_minus_1" and
       the NUL. That text must match the name in the cases table. */
    char command[MAX_PATH + 32];
    GetModuleFileNameA(NULL, command, MAX_PATH);
    strcat(command, " exit_minus_1");
    STARTUPINFOA start = {sizeof start, {0}};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, command, NULL, NULL, 0, 0, NULL, NULL, &start, &process)) {
        put_text("not started\n");
        return;
    }
    /* The code is asked for only after the child has ended; before that GetExitCodeProcess would
       report it as still active. */
    WaitForSingleObject(process.hProcess, INFINITE);
    unsigned code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    put_text("exit code 0x");
    /* All eight digits are printed, so a full -1 (FFFFFFFF) can be told from one cut to 8 or 16
       bits (000000FF or 0000FFFF). */
    put_unsigned(code, 16, 8);
    put_text("\n");
}

static int exit_1(void)
{
    atexit(put_krx77_debug_lines);
    PREEXIT_INIT();
    EXIT1();
    return 99;
}

static void pause_case(void)
{
    PAUSE("wait  ", 6);
    put_text("\nresumed\n");
}

static void quit_handler(void)
{
    /* The handler is called before and after QUIT_CLEANUP, and "[then]" separates the output of
       the first call from the rest. */
    LIB_QUIT_HANDLER(0);
    put_text("[then]");
    QUIT_CLEANUP("bye   ", 6);
    LIB_QUIT_HANDLER(0);
}

/* Records of a unit reach its file when the program ends normally. */
static void buffered_at_exit(void)
{
    static int unit = 10;
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), "records.txt", 11);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    /* The write statement runs in a fixed order: the format and unit through IniWrSeqFrmC, the
       item through WrSeqFrmCH, then EndWrSeqFrm to finish the record. The unit is deliberately
       left open, so getting "first" into the file depends on the program's ending. */
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    WrSeqFrmCH("first", &one, 5);
    EndWrSeqFrm();
}

static void set_io_error_unit(void)
{
    short unit = (short)(case_argc > 2 ? atoi(case_argv[2]) : 0);
    /* The field is two bytes wide, so exactly two are copied and its neighbours stay as they are.
       Without a further argument the unit is 0. */
    memcpy(LIB_COMMON + IO_UNIT_ERROR, &unit, 2);
}

static void fail_57(void)
{
    set_io_error_unit();
    static const short n = 57;
    FAIL(&n);
}

static void fail1_57(void) { FAIL1(57, (void *)fail1_57); }

/* The counts 3 and 4 differ, unlike in the next two cases, where both are 3 and the descriptors
   decide. */
static void fail_count(void) { FAIL2(6, 3, 4, 0, 0); }

/* Equal counts, a4 at the caller's descriptor of the routine (a real*4
 * function) = argument_list_base, a5 at the routine's own (a subroutine). */
static void fail_call_as(void)
{
    static unsigned char caller[4] = {3, 2, 2, 0}, routine[4] = {0, 2, 2, 0};
    unsigned base = (unsigned)caller;
    memcpy(LIB_COMMON + ARGUMENT_LIST_BASE, &base, 4);
    /* Both addresses point at byte 0, the entry for the routine itself, and the caller's equals
       the base, an offset of 0. The bytes there differ: 3 for the caller, 0 for the routine. */
    FAIL2(6, 3, 3, (unsigned)caller, (unsigned)routine);
}

/* Equal counts, argument 2 an integer*4 where a real*8 was expected. */
static void fail_argument(void)
{
    static unsigned char caller[4] = {0, 2, 2, 0}, routine[4] = {0, 2, 4, 0};
    unsigned base = (unsigned)caller;
    memcpy(LIB_COMMON + ARGUMENT_LIST_BASE, &base, 4);
    /* The position follows from the distance to the base: caller + 2 lies 2 bytes past it, which
       means argument 2. There the caller has 2 and the routine 4. */
    FAIL2(6, 3, 3, (unsigned)(caller + 2), (unsigned)(routine + 2));
}

static void fail_argument95(void)
{
    /* The two type descriptions travel as addresses of NUL-terminated texts, cast to unsigned. */
    FAIL95(393, 14, 18, (unsigned)"a real(kind=2)", (unsigned)"an integer(kind=3)", 0x10002);
}

static void fail_too_few_elements(void) { FAIL2(19, 0x70003, 0, 0, 0); }
/* 5 is the length of "bad x", whose address follows it. */
static void fail_user(void) { FAIL2(114, 5, (unsigned)"bad x", 0, 0); }

static void fail_missing_routine(void)
{
    /* The name has to be stored before FAIL, which receives only the error number and so has no
       other way to get it. */
    SET_ERRSTRG("MYSUB", 5);
    static const short n = 29;
    FAIL(&n);
}

static void runerr_57(void)
{
    static const short n = 57;
    RUNERR(&n);
}

static void error_text(void) { ERROR_ENTRY("my own text   ", 14); }

/* KRX77RUN77=YES: FAIL# hands its text to the debugger and returns. */
static void fail_test_mode(void)
{
    static const short n57 = 57, n29 = 29;
    FAIL(&n57);
    put_text("returned\n");
    FAIL(&n29);
    put_text("returned\n");
    put_text("[");
    /* Read after both calls, so this shows the text as the second one, error 29, left it. */
    put_text((const char *)LIB_COMMON + DEBUG_TEXT);
    put_text("]\n");
    put_krx77_debug_lines();
}

static void prerr(void)
{
    static const short minus_one = -1, zero = 0;
    /* Code 0 comes with a text that would show up if it were printed; code -1 comes with an
       all-blank one. "[then]" shows that both calls returned. */
    PRERR(&zero, "never", 5);
    PRERR(&minus_one, "    ", 4);
    put_text("[then]\n");
}

/* The code is a constant: TYPENAME95# must not write to it. */
static const short seventeen = 17, three = 3, twelve = 12;
static void typename95(void)
{
    char name[20];
    const short *codes[] = {&seventeen, &three, &twelve};
    for (int i = 0; i < 3; ++i) {
        TYPENAME95(name, sizeof name, codes[i]);
        put_text("[");
        /* All 20 characters are written between the brackets, so the padding behind a short type
           name is visible too. */
        write(1, name, sizeof name);
        put_text("]\n");
    }
    put_int_line("code", seventeen);
}

static void error_message(void)
{
    static const short n = 10002, m = 57;
    char text[100];
    FORTRAN_ERROR_MESSAGE(&n, text, sizeof text);
    put_field("", text, sizeof text);
    /* Only ten of the buffer's characters are offered, and exactly ten are printed untrimmed, to
       show how a longer message is cut. */
    FORTRAN_ERROR_MESSAGE(&m, text, 10);
    put_text("[");
    write(1, text, 10);
    put_text("]\n");
}

static void entry_exit_failure(void) { __EntryExitfailure(); }

/* __CCOPY_U into a file's mapped view, which keeps what was copied when the
 * program ends at the undefined byte. */
static void undefined_character(void)
{
    HANDLE file = CreateFileA("copy.txt", GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    /* Mapping 5 bytes of a newly created, empty file also extends the file to 5 bytes. */
    HANDLE mapping = CreateFileMappingA(file, NULL, PAGE_READWRITE, 0, 5, NULL);
    char *view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 5);
    /* The asterisks mark what the copy does not reach: stopping after two characters leaves
       "AB***" in the file. */
    memcpy(view, "*****", 5);
    /* The literal is split because a hex escape takes every hex digit that follows; unsplit, D and
       E would become part of \x80. */
    __CCOPY_U("AB\x80" "DE", view, 5, 5);
}

/* __KRX95INIT2_: no argument block; the unit names and the version. */
static void start_without_arguments(void)
{
    KRX95INIT2();
    int version = 0;
    GET_KRX95_LIBRARY_VERSION(&version);
    put_int_line("interface", version);
    put_int_line("arguments", IARGC());
    /* The common block begins with a table of 32-bit addresses of unit names; the companion values
       start 1600 bytes, or 400 words, further on, under the same index. */
    const unsigned *names = (const unsigned *)LIB_COMMON;
    const unsigned *companions = (const unsigned *)(LIB_COMMON + 1600);
    for (int i = 0; i < 3; ++i) {
        const unsigned char *name = (const unsigned char *)names[i];
        short length;
        /* Each name is a 2-byte length followed by its characters, with no NUL, so the text starts
           at name + 2 and is written by length. */
        memcpy(&length, name, 2);
        put_text("unit name ");
        write(1, name + 2, (unsigned)length);
        put_int_line(" length", length);
        put_int_line("companion", (int)companions[i]);
    }
}

/* With the debugger's request bit set, the text goes with the handover line. */
static void fail_debugger_flag(void)
{
    unsigned flag = 1;
    memcpy(LIB_COMMON + 3208, &flag, 4);
    static const short n = 57;
    FAIL(&n);
    put_text("returned\n");
    put_krx77_debug_lines();
}

static int err77(void)
{
    static const short zero = 0, code = -1002;
    /* Code 0 goes first, since the call with a real code is expected to end the program. The 99 at
       the end is reached only if it does not. */
    ERR77("never", &zero, 5);
    put_text("[code 0: nothing]\n");
    ERR77("mine   ", &code, 7);
    return 99;
}

static int unixerr(void)
{
    static const short code = -1;
    UNIXERR(&code, "reading", 7);
    return 99;
}

static int doserr(void)
{
    static const short zero = 0, code = 3;
    /* As in err77, the harmless code 0 must come before the code that ends the program. */
    DOSERR(&zero);
    put_text("[code 0: nothing]\n");
    DOSERR(&code);
    return 99;
}

static void unix_error_message(void)
{
    static const short code = -1001;
    char text[40];
    UNIX_ERROR_MESSAGE(&code, text, sizeof text);
    put_field("[", text, sizeof text);
}

/* Functions without a result go in the second member, those returning int in .status. The names
   are the command-line arguments, and exit_code_to_parent and command_arguments repeat theirs as
   text. */
static const struct named_case cases[] = {
    {"start_without_arguments", start_without_arguments},
    {"fail_debugger_flag", fail_debugger_flag},
    {"err77", .status = err77},
    {"unixerr", .status = unixerr},
    {"doserr", .status = doserr},
    {"unix_error_message", unix_error_message},
    {"preconnection", preconnection},
    {"preconnection_form", preconnection_form},
    {"obsolete_version", obsolete_version},
    {"addresses", addresses},
    {"command_arguments", command_arguments},
    {"stop_done", stop_done},
    {"stop_blank", stop_blank},
    {"exit_3", .status = exit_3},
    {"exit_minus_1", .status = exit_minus_1},
    {"exit_code_to_parent", exit_code_to_parent},
    {"exit_1", .status = exit_1},
    {"pause", pause_case},
    {"quit_handler", quit_handler},
    {"buffered_at_exit", buffered_at_exit},
    {"fail_57", fail_57},
    {"fail1_57", fail1_57},
    {"fail_count", fail_count},
    {"fail_call_as", fail_call_as},
    {"fail_argument", fail_argument},
    {"fail_argument95", fail_argument95},
    {"fail_too_few_elements", fail_too_few_elements},
    {"fail_user", fail_user},
    {"fail_missing_routine", fail_missing_routine},
    {"runerr_57", runerr_57},
    {"error_text", error_text},
    {"fail_test_mode", fail_test_mode},
    {"prerr", prerr},
    {"typename95", typename95},
    {"error_message", error_message},
    {"entry_exit_failure", entry_exit_failure},
    {"undefined_character", undefined_character},
};

/* The count is computed from the array, so a new case needs only its line in the table. */
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
