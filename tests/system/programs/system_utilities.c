/* The system utilities end to end: the command line as a child started
 * with an exact command line sees it, a line of standard input, the
 * environment, the fatal errors of dates and storage, placeholders that end
 * the program, starting programs, and stack space and jumps from assembler
 * call sites. A child's standard error is joined to the parent's output. */
#include <brox/abi.h>
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

/* Calls the library's system routines and prints what they return, with fixed-length strings in
   brackets so that padding shows. One executable plays two parts: main picks a case by the command
   line, but when run_child has set SYSUTIL_CHILD it picks from the children instead, leaving the
   arguments as test data. Cases that expect a fatal error print "not reached" if the call comes
   back. Several cases change the environment or leave files in the current folder, so the outcome
   of the temporary-name cases depends on what is already there. */
void CMNAM(char *result, int length) BROX_NAME("CMNAM#");
void CMNAMR(void) BROX_NAME("CMNAMR#");
short CMNARGS(void) BROX_NAME("CMNARGS#");
int IARGC(void) BROX_NAME("IARGC");
int CMNUM(int *n) BROX_NAME("CMNUM#");
void GETARG_Q(const int *k, char *s, int length) BROX_NAME("GETARG");
void GETARG_U(const int *k, char *s, int length) BROX_NAME("GETARG#");
int LENARG(const int *k) BROX_NAME("LENARG#");
void COMMAND_LINE(char *line, int length) BROX_NAME("COMMAND_LINE#");
int LEN_CMLINE(void) BROX_NAME("LEN_CMLINE#");
void GETCL(char *line, short *n, int length) BROX_NAME("GETCL#");
/* A character result comes first, as address and length, while the lengths of character arguments
   stand at the end, as in DOSPARAM#. Swapping the two forms would pass a length as an address. */
void GETENV_F(char *result, int result_length, const char *name, int name_length) BROX_NAME("GETENV#");
void DOSPARAM(const char *name, char *value, int name_length, int value_length) BROX_NAME("DOSPARAM#");
void PUTENV(const char *name, const char *value, short *status, int name_length, int value_length) BROX_NAME("PUTENV#");
void DATE_F(char *result, int length) BROX_NAME("DATE#");
void CONVDATE(const int *t, short *w, short *d, short *m, short *y) BROX_NAME("CONVDATE#");
void TODATE(char *result, int length, const int *t) BROX_NAME("TODATE#");
void GET_MSTORAGE(int *address, const int *size) BROX_NAME("GET_MSTORAGE#");
void SHRINK_MSTORAGE(int *address, const int *size) BROX_NAME("SHRINK_MSTORAGE#");
void DIRENT(void) BROX_NAME("DIRENT#");
void _invoke_help_system(void);
unsigned sleep(unsigned count);
int START_PROCESS(const char *program, const char *arguments, int program_length, int arguments_length)
    BROX_NAME("START_PROCESS#");
int START_PPROCESS(const char *program, const char *arguments, int program_length, int arguments_length)
    BROX_NAME("START_PPROCESS#");

void *WINAPI GetStdHandle(unsigned which);
int WINAPI CopyFileA(const char *from, const char *to, int fail_if_exists);
int WINAPI CreateDirectoryA(const char *name, void *security);
int WINAPI GetExitCodeProcess(void *process, unsigned *code);
unsigned WINAPI GetFileAttributesA(const char *name);
unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned creation,
                         unsigned flags, void *template_file);
int WINAPI CloseHandle(void *handle);
void TEMP_FILE(char *name, short *error, int length) BROX_NAME("TEMP_FILE#");
void __read_url(const char *url, const char *file, int binary, int *error);
void TEMP_PATH(char *name, short *error, int length) BROX_NAME("TEMP_PATH#");
void TEMP_DIR_NAME(char *dir, int length) BROX_NAME("TEMP_DIR_NAME#");

void CPUID(const int *level, int *regs) BROX_NAME("CPUID#");
int HAS_MMX(void) BROX_NAME("HAS_MMX#");
int HAS_SSE(void) BROX_NAME("HAS_SSE#");
int HAS_SSE2(void) BROX_NAME("HAS_SSE2#");
int HAS_HYPERTHREADING(void) BROX_NAME("HAS_HYPERTHREADING#");
void GET_ERRNO(short *e) BROX_NAME("GET_ERRNO#");
void SET_ERRNO(const short *e) BROX_NAME("SET_ERRNO#");

static void put_field(const char *label, const char *text, int length)
{
    put_text(label);
    put_text(" [");
    /* Written by length because the library's fields are padded and need not end in a null. */
    write(1, text, (unsigned)length);
    put_text("]\n");
}

static void program_path(char *path, unsigned size) { GetModuleFileNameA(0, path, size); }

/* Starts this program as CASE with ARGUMENTS after its quoted path, its
 * standard error on our standard output, and prints its exit code. */
static void run_child(const char *name, const char *arguments)
{
    char path[260], command[2600] = "\"";
    program_path(path, sizeof path);
    strcat(command, path);
    strcat(command, "\"");
    /* Nothing is put between the closing quote and the arguments, so these must bring their own
       leading blank. The child sees exactly this text. */
    strcat(command, arguments);
    /* Set before the start because the child inherits this environment. */
    SetEnvironmentVariableA("SYSUTIL_CHILD", name);
    /* A STARTUPINFOA as 17 words, 68 bytes: word 0 is its size, word 11 the flags, here "use the
       standard handles", and words 14 to 16 are input, output and error. */
    unsigned startup[17] = {sizeof startup};
    startup[11] = 0x100;
    startup[14] = (unsigned)GetStdHandle((unsigned)-10);
    startup[15] = startup[16] = (unsigned)GetStdHandle((unsigned)-11);
    void *process[4];
    /* The fifth argument turns on handle inheritance, without which the child could not use the
       handles given above. process[0] receives the process handle. */
    if (!CreateProcessA(0, command, 0, 0, 1, 0, 0, 0, startup, process)) {
        put_text("no child\n");
        return;
    }
    /* Waiting first puts the child's output ahead of its exit line. */
    WaitForSingleObject(process[0], 0xFFFFFFFF);
    unsigned code = 99;
    GetExitCodeProcess(process[0], &code);
    put_int_line("exit", (int)code);
    SetEnvironmentVariableA("SYSUTIL_CHILD", 0);
}

static void print_cmnum(void)
{
    /* A start value that no test argument has, so an n left untouched is recognisable. */
    int n = 1234;
    int label = CMNUM(&n);
    put_text(label ? "label " : "normal ");
    put_int(n);
    char next[16];
    /* Shows where CMNUM# left the cursor, and moves it on by a word: after a refused "A" the next
       word read here is "A" again. */
    CMNAM(next, sizeof next);
    put_field(" then", next, sizeof next);
}

static void arguments_child(void)
{
    char a[16];
    /* One call more than the four arguments A, B, "two words" and -42. */
    for (int i = 0; i < 5; ++i) {
        CMNAM(a, sizeof a);
        put_field("cmnam", a, sizeof a);
    }
    put_int_line("cmnargs", CMNARGS());
    put_int_line("iargc", IARGC());
    CMNAMR();
    CMNAM(a, sizeof a);
    put_field("after cmnamr", a, sizeof a);
    int three = 3;
    GETARG_U(&three, a, sizeof a);
    put_field("getarg#", a, sizeof a);
    GETARG_Q(&three, a, sizeof a);
    put_field("getarg", a, sizeof a);
    put_int_line("lenarg#", LENARG(&three));
    char line[30];
    COMMAND_LINE(line, sizeof line);
    put_field("command_line#", line, sizeof line);
    char path[260];
    program_path(path, sizeof path);
    /* The path's length differs between machines, so it is taken off. The command line that
       run_child builds is 22 characters longer than the path: two quotes and 20 characters of
       arguments. */
    put_int_line("len_cmline# less the path", LEN_CMLINE() - (int)strlen(path));
    /* CMNUM# at A (the cursor back at A), then at -42, then at the end. */
    CMNAMR();
    print_cmnum();
    /* print_cmnum has already taken A, so these two pass over B and the quoted words and leave -42
       next. */
    CMNAM(a, sizeof a);
    CMNAM(a, sizeof a);
    print_cmnum();
    print_cmnum();
}

static void numbers_child(void)
{
    print_cmnum();
    print_cmnum();
}

static void arguments(void)
{
    run_child("arguments", " A B \"two words\" -42");
    /* 12X starts with digits but is no number, and 99999999999 is beyond the 2147483647 an int can
       hold. */
    run_child("numbers", " 12X 99999999999");
}

static void input_line(void)
{
    char line[10];
    short n = 0;
    GETCL(line, &n, sizeof line);
    put_int_line("n", n);
    put_field("line", line, sizeof line);
    /* n is not reset, so a call that stored nothing would repeat the first count. */
    GETCL(line, &n, sizeof line);
    put_int_line("n", n);
}

static void environment(void)
{
    char value[20];
    GETENV_F(value, sizeof value, "SYSUTIL_UNSET", 13);
    put_field("unset", value, sizeof value);
    short status = -1;
    PUTENV("X", "1 ", &status, 1, 2);
    put_int_line("putenv", status);
    /* The value was set with a trailing blank under a name of length 1, and is looked up by a name
       padded to 3, as fixed-length strings would be. */
    GETENV_F(value, sizeof value, "X  ", 3);
    put_field("x", value, sizeof value);
    static char big[2001], whole[2000], cut[300];
    memset(big, 'v', 2000);
    /* A different last character makes a loss or shift at the very end visible; a row of equal
       letters would hide it. */
    big[1999] = 'e';
    big[2000] = 0;
    SetEnvironmentVariableA("SYSUTIL_BIG", big);
    GETENV_F(whole, sizeof whole, "SYSUTIL_BIG", 11);
    put_yes_no("getenv# whole", memcmp(whole, big, 2000) == 0);
    /* The field has room for 300 characters, so a cut at 256 is the routine's own limit: 256
       letters, then 44 blanks. */
    DOSPARAM("SYSUTIL_BIG", cut, 11, sizeof cut);
    int blanks = 1;
    for (int i = 256; i < 300; ++i)
        blanks &= cut[i] == ' ';
    put_yes_no("dosparam# cut at 256", memcmp(cut, big, 256) == 0 && blanks);
}

static void date_fail(void)
{
    char date[8];
    DATE_F(date, sizeof date);
    put_text("not reached\n");
}

static void date_before_range(void)
{
    int t = 68169599;
    short w, d, m, y;
    CONVDATE(&t, &w, &d, &m, &y);
    put_text("not reached\n");
}

static void todate_negative(void)
{
    int t = -1;
    char text[10];
    TODATE(text, sizeof text, &t);
    put_text("not reached\n");
}

static void shrink_refused(void)
{
    int address, size = 16;
    GET_MSTORAGE(&address, &size);
    /* Far larger than the 16 bytes obtained, so the request is to grow the block, not to shrink
       it. */
    size = 0x7FFFFFF0;
    SHRINK_MSTORAGE(&address, &size);
    put_text("not reached\n");
}

static void dirent_child(void)
{
    DIRENT();
    put_text("not reached\n");
}

static void help_child(void)
{
    _invoke_help_system();
    put_int_line("sleep", (int)sleep(5));
}

static void placeholders(void)
{
    /* Run as children because a routine that ends the program would keep the second one from
       running; the exit codes are printed by run_child. */
    run_child("dirent", "");
    run_child("help", "");
}

/* Started by the processes case with "exit7" as its command line. SYSUTIL_CHILD is not set there,
   so the new process finds it in the ordinary table. */
static int exit7(void) { return 7; }

static void processes(void)
{
    char path[260], spaced[300];
    program_path(path, sizeof path);
    put_int_line("start_process#", START_PROCESS(path, "exit7", (int)strlen(path), 5));
    /* The program and the library in a folder whose name has a blank. */
    CreateDirectoryA("with blank", 0);
    strcpy(spaced, "with blank\\system_utilities.exe");
    char library[300];
    strcpy(library, path);
    /* Replaces the file name after the last backslash, so C:\t\system_utilities.exe becomes
       C:\t\broxlibc.dll. */
    strcpy(strrchr(library, '\\') + 1, "broxlibc.dll");
    CopyFileA(path, spaced, 0);
    /* The copy of the program needs the library beside it, since Windows looks in a program's own
       folder first. */
    CopyFileA(library, "with blank\\broxlibc.dll", 0);
    put_int_line("start_process# with a blank", START_PROCESS(spaced, "exit7", (int)strlen(spaced), 5));
    put_int_line("start_pprocess#", START_PPROCESS(path, "exit7", (int)strlen(path), 5));
    put_int_line("missing", START_PROCESS("no_such_program.exe", "", 19, 0));
}

/* LOCAL_SPACE# from an assembler call site: the word after the last
 * argument and the reference to N pushed, both removed after the call. */
int space_n, space_before, space_after, space_address;
/* Global, not static or local, because the assembler text names these variables directly, with the
   leading underscore of 32-bit Windows C symbols. */
void *space_entry;

static void local_space(void)
{
    space_entry = GetProcAddress(GetModuleHandleA("broxlibc.dll"), "LOCAL_SPACE#");
    /* Runs twice, for 1 and for 16. */
    for (space_n = 1; space_n <= 16; space_n += 15) {
        /* ESP is read again only once the two pushed words are off, so the difference is just what
           the routine reserved: 0x1000 before and 0xFF0 after would print 16. The last instruction
           puts ESP back, as the compiler is not told that it moved. */
        __asm__ volatile("movl %%esp, _space_before\n\t"
                         "pushl $0\n\t"
                         "pushl $_space_n\n\t"
                         "call *_space_entry\n\t"
                         "addl $8, %%esp\n\t"
                         "movl %%esp, _space_after\n\t"
                         "movl %%eax, _space_address\n\t"
                         "movl _space_before, %%esp"
                         :
                         :
                         : "eax", "ecx", "edx", "memory");
        put_int_line("lowered by", space_before - space_after);
        put_yes_no("returns the new position", space_address == space_after);
    }
}

int label_and_jump(void);
/* Called from the assembler text as _jump_back, so it cannot be static. It puts a further frame
   between the label and the jump, which the jump must discard. */
void jump_back(int *record) { ((void (*)(int *))GetProcAddress(GetModuleHandleA("broxlibc.dll"), "JUMP#"))(record); }

/* A routine that records a label with LABEL#, calls a routine that jumps
 * back with JUMP#, and returns 1 from the label (0 when the jump returned). */
__asm__(".text\n"
        "_label_and_jump:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    subl $16, %esp\n"
        "    pushl $0\n"
        "    pushl $1f\n"
        "    leal -16(%ebp), %eax\n"
        "    pushl %eax\n"
        "    call *_label_routine\n"
        "    addl $12, %esp\n"
        "    leal -16(%ebp), %eax\n"
        "    pushl %eax\n"
        "    call _jump_back\n"
        "    addl $4, %esp\n"
        "    xorl %eax, %eax\n"
        "    leave\n"
        "    ret\n"
        "1:  movl $1, %eax\n"
        "    leave\n"
        "    ret\n");
void *label_routine;

static void jump(void)
{
    /* Must come before label_and_jump, which calls through this pointer. That routine passes its
       16-byte record, the address of its label and 0; at the label it leaves through EBP, so the
       jump has to bring back the EBP of the recording frame. */
    label_routine = GetProcAddress(GetModuleHandleA("broxlibc.dll"), "LABEL#");
    put_int_line("resumed at the label", label_and_jump());
}


/* Makes an empty file. Disposition 1 is CREATE_NEW, so a file already there keeps its contents. */
static void make_file(const char *name) { CloseHandle(CreateFileA(name, 0x40000000, 0, 0, 1, 0x80, 0)); }

/* A text with the current folder's full path shown as "." */
static void put_relative(const char *label, const char *text, int length)
{
    char here[260];
    unsigned n = GetCurrentDirectoryA(sizeof here, here);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    put_text(label);
    put_text(" [");
    /* The length is tested first so that the comparison stays inside the text. With C:\w as the
       current folder, n is 4 and C:\w\D is shown as .\D. */
    if ((unsigned)length >= n && memcmp(text, here, n) == 0) {
        put_text(".");
        write(1, text + n, (unsigned)length - n);
    } else {
        write(1, text, (unsigned)length);
    }
    put_text("]\n");
}

static void temp_names(void)
{
    char name[20];
    short error = -1, five = 5, e = -1;
    /* Set to 5 before the call and read after it, to show whether TEMP_FILE# changes errno. */
    SET_ERRNO(&five);
    TEMP_FILE(name, &error, sizeof name);
    GET_ERRNO(&e);
    put_int_line("error", error);
    put_int_line("errno", e);
    put_field("temp_file#", name, sizeof name);
    /* Put there between calls, so the later names show how a process that is already counting
       deals with a name in use. */
    make_file("F$000003.tmp");
    TEMP_FILE(name, &error, sizeof name);
    put_field("after F$000002.tmp", name, sizeof name);
    TEMP_FILE(name, &error, sizeof name);
    put_field("F$000003.tmp there", name, sizeof name);
}

static void temp_taken(void)
{
    char name[20];
    short error = -1;
    /* Must precede the first TEMP_FILE# of the process, which is why this is a case apart from
       temp_names. */
    make_file("F$000001.tmp");
    TEMP_FILE(name, &error, sizeof name);
    put_field("F$000001.tmp there", name, sizeof name);
}

static void temp_directory(void)
{
    char here[260], d[300];
    GetCurrentDirectoryA(sizeof here, here);
    strcpy(d, here);
    strcat(d, "\\D");
    CreateDirectoryA(d, 0);
    /* TMPDIR names a missing directory and TMP an existing one, so the printed name tells which
       variable was followed. */
    SetEnvironmentVariableA("TMPDIR", "no_such_directory");
    SetEnvironmentVariableA("TMP", d);
    char dir[200], path[200];
    TEMP_DIR_NAME(dir, sizeof dir);
    put_relative("temp_dir_name#", dir, sizeof dir);
    short error = -1;
    TEMP_PATH(path, &error, sizeof path);
    put_relative("temp_path#", path, sizeof path);
    /* GetFileAttributesA gives 0xFFFFFFFF for a name it cannot find, so "yes" means that ~~~ is
       still in D. */
    put_yes_no("probe left", GetFileAttributesA("D\\~~~") != 0xFFFFFFFF);
}

/* __read_url of data.bin and missing.bin under SYSUTIL_URL_BASE into files
 * of those names (read_url_from_loopback.py serves them; the command line
 * would split a URL at its slashes). */
static void read_url(void)
{
    static const char *const names[] = {"data.bin", "missing.bin"};
    for (int i = 0; i < 2; ++i) {
        char url[300];
        /* Read again for each file because strcat alters the buffer; the limit of 200 leaves room
           for the name. The base must end in a slash, as none is added. */
        if (!GetEnvironmentVariableA("SYSUTIL_URL_BASE", url, 200))
            return;
        strcat(url, names[i]);
        int error = -1;
        __read_url(url, names[i], 1, &error);
        put_text(names[i]);
        put_text(" ");
        put_int(error);
        put_text("\n");
    }
}

/* The processor as CPUID# and the HAS_*# tests see it, for a comparison
 * with the host's lscpu (processor_matches_lscpu.py). */
static void processor(void)
{
    int level = 0, regs[4];
    CPUID(&level, regs);
    /* Level 0 of the CPUID instruction gives the vendor's twelve letters in EBX, EDX and ECX. The
       words after regs[0] are printed as they lie, with no reordering here. */
    put_field("vendor", (const char *)(regs + 1), 12);
    put_int_line("mmx", HAS_MMX());
    put_int_line("sse", HAS_SSE());
    put_int_line("sse2", HAS_SSE2());
    put_int_line("ht", HAS_HYPERTHREADING());
}

static const struct named_case cases[] = {
    {"arguments", arguments},
    {"input_line", input_line},
    {"environment", environment},
    {"date_fail", date_fail},
    {"date_before_range", date_before_range},
    {"todate_negative", todate_negative},
    {"shrink_refused", shrink_refused},
    {"placeholders", placeholders},
    {"processes", processes},
    {"exit7", .status = exit7},
    {"local_space", local_space},
    {"jump", jump},
    {"temp_names", temp_names},
    {"temp_taken", temp_taken},
    {"temp_directory", temp_directory},
    {"read_url", read_url},
    {"processor", processor},
};

static const struct named_case children[] = {
    {"arguments", arguments_child},
    {"numbers", numbers_child},
    {"dirent", dirent_child},
    {"help", help_child},
};

int main(int argc, char **argv)
{
    char child[32];
    /* Tested before argv is used, since a child's arguments are test data and name no case.
       "arguments" stands in both tables; this variable decides which one is meant. */
    if (GetEnvironmentVariableA("SYSUTIL_CHILD", child, sizeof child))
        return run_case_called(child, children, sizeof children / sizeof children[0]);
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
