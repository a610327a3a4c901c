/* A program as the .NET start-up runs it: __com_plus_initialise in place of
 * cinit_, then what managed code calls. BROX_CASE names the case. */
#include <brox/dotnet.h>
#include <brox/gui.h>
#include <brox/runtime.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "text_window_kit.h"
#include "win32_min.h"

void *WINAPI LoadLibraryA(const char *name);
void *WINAPI GlobalHandle(const void *memory);
unsigned long WINAPI GlobalSize(void *memory);

static void put_control_word(void)
{
    put_text("control word ");
    put_unsigned(x87_raw_control_word(), 16, 4);
    put_text("\n");
}

static void start_state(void)
{
    put_control_word();
    void *p = malloc(100);
    /* For a fixed block of the global heap the handle equals the pointer, so a block from
       elsewhere fails this test. The size is compared with >= because the heap may round it up. */
    put_yes_no("malloc from the global heap:", GlobalHandle(p) == p && GlobalSize(p) >= 100);
    free(p);
    put_int_line("windows mode before", GetNtWindowsMode());
    __set_windows_mode();
    put_int_line("windows mode after", GetNtWindowsMode());
    kit_save_window("window.log", get_default_window());
    kit_close_text_windows();
}

/* The stand-in runtime, loaded by its path as the .NET runtime would be loaded already. */
static void load_standin_runtime(void)
{
    char path[300];
    /* The 20 bytes held back leave room for clr\mscoree.dll, 15 characters and the terminator,
       even after a path that fills the rest. */
    unsigned n = GetModuleFileNameA(0, path, sizeof path - 20);
    /* Cut back to just after the last backslash: C:\t\a.exe leaves n at 5, and the new name is
       written over a.exe. */
    while (n > 0 && path[n - 1] != '\\')
        --n;
    strcpy(path + n, "clr\\mscoree.dll");
    if (!LoadLibraryA(path))
        put_text("stand-in runtime not loaded\n");
}

static void put_answers(const char *label, int result, int count, const int *answers)
{
    put_text(label);
    put_text(": ");
    put_int(result);
    for (int i = 0; i < count; ++i) {
        put_text(" ");
        put_int(answers[i]);
    }
    put_text("\n");
}

/* Every call once: before initialisation all fail. */
static void each_call(void)
{
    /* The filler -7 shows which answers a call did not write. */
    int r[2] = {-7, -7};
    put_int_line("version", CS_GetVersion());
    put_int_line("add library mscorlib", CS_AddLibrary("mscorlib"));
    put_int_line("add library System", CS_AddLibrary("System"));
    put_int_line("add library mscorlib again", CS_AddLibrary("mscorlib"));
    put_int_line("add library with no name", CS_AddLibrary(""));
    put_int_line("get method 1 2 3", CS_GetMethod(1, 2, 3));
    put_int_line("get method 3 2 1", CS_GetMethod(3, 2, 1));
    put_answers("validate type 5", CS_ValidateType(5, &r[0], &r[1]), 2, r);
    /* Back to the filler, or the answers for type 5 could pass for answers to type -1. */
    r[0] = r[1] = -7;
    put_answers("validate type -1", CS_ValidateType(-1, &r[0], &r[1]), 2, r);
    put_answers("validate type conversion 3 4", CS_ValidateTypeConversion(3, 4, &r[0]), 1, r);
    put_answers("get constructors 3 4", CS_GetConstructors(3, 4, &r[0]), 1, r);
    put_answers("get member 1 2 3", CS_GetMember(1, 2, 3, &r[0]), 1, r);
    put_answers("get static member 1 2 3", CS_GetStaticMember(1, 2, 3, &r[0]), 1, r);
    put_answers("get enum 7", CS_GetEnum(7, &r[0], &r[1]), 2, r);
}

static void clr_server(int with_runtime)
{
    put_int_line("before initialisation: version", CS_GetVersion());
    if (with_runtime)
        load_standin_runtime();
    put_int_line("initialise", CS_InitialiseCLRSupport());
    each_call();
    if (with_runtime)
        put_int_line("initialise again, libraries kept", CS_InitialiseCLRSupport() + CS_AddLibrary("System"));
}

static void druve_block(void)
{
    unsigned *block = allocate_druve_block();
    put_yes_no("second call gives the same block:", allocate_druve_block() == block);
    /* Words are four bytes, so index 10 is the word at byte 40. */
    put_int_line("word at 40", (int)block[10]);
    put_int_line("word at 60", (int)block[15]);
    put_yes_no("from the global heap:", GlobalHandle(block) == block && GlobalSize(block) >= 1000064);
    char expected[40] = "DNET_DRUVE_BUFFER ";
    unsigned n = (unsigned)strlen(expected);
    /* Hexadecimal digits from the top, leading zeros dropped: a block at 0x00450020 gives 450020.
       The test for shift 0 keeps one digit even for a zero. */
    for (int shift = 28, started = 0; shift >= 0; shift -= 4) {
        unsigned digit = ((unsigned)block >> shift) & 15;
        if (digit || started || shift == 0) {
            expected[n++] = "0123456789ABCDEF"[digit];
            started = 1;
        }
    }
    strcpy(expected + n, "\n");
    /* The whole captured text must match, so a second message fails the test just as a wrong
       address does. */
    put_yes_no("debugger told once:", !strcmp(brox_captured_debug_output(), expected));
}

static void put_wide(const wchar_t *text)
{
    for (; *text; ++text) {
        put_text(" ");
        put_unsigned(*text, 16, 4);
    }
    put_text("\n");
}

static void wide_strings(void)
{
    wchar_t *empty = unicode("");
    put_yes_no("empty text on the first call:", empty && empty[0] == 0);
    wchar_t *three = unicode("abc");
    put_text("abc:");
    put_wide(three);
    put_text("bytes e9 01 7a:");
    /* The z ends the escape before it, as it is no hexadecimal digit; a letter from a to f would
       be taken into the number. */
    put_wide(unicode("\xe9\x01z"));
    /* When the buffer is reused, this call writes over the text that three points to, which is why
       abc is printed earlier. */
    put_yes_no("a shorter text reuses the buffer:", unicode("ab") == three);
    char long_text[301];
    memset(long_text, 'x', 300);
    long_text[300] = 0;
    wchar_t *wide = unicode(long_text);
    int same = 1;
    for (int i = 0; i < 300; ++i)
        same &= wide[i] == 'x';
    put_yes_no("300 characters widened:", same && wide[300] == 0);
}

static void msil_helpers(void)
{
    msil_print_integer(42);
    msil_print_double(3.25);
    msil_print_double(-0.5);
    fflush(stdout);
    put_text("\n");
    static const unsigned short other_word = 0x037F;
    /* Load another control word first, so that the one printed after msil_test shows whether that
       call changes it. */
    __asm__ volatile("fldcw %0" : : "m"(other_word));
    msil_test();
    fflush(stdout);
    put_text("\n");
    put_control_word();
    msil_do_nothing();
    __xklsr001();
}

/* Pairs of doubles, given as their bits. */
static const unsigned long long sse_values[16] = {
    0x3FF8000000000000ull, 0xC002000000000000ull,   /* 1.5, -2.25 */
    0x0000000000000000ull, 0x7E37E43C8800759Cull,   /* 0, 1e300 */
    0x0000000000000001ull, 0x3FF0000000000000ull,   /* a subnormal, 1 */
    0x7FF0000000000000ull, 0x40FE240C9FBE76C9ull,   /* infinity, 123456.789 */
    0x7FF8000000000000ull, 0x8000000000000000ull,   /* a quiet NaN, -0 */
    0x01A56E1FC2F8F359ull, 0x4045000000000000ull,   /* 1e-300, 42 */
    0x3EE4F8B588E368F1ull, 0x401C000000000000ull,   /* 1e-5, 7 */
    0x4004000000000000ull, 0xC202A05F20000000ull,   /* 2.5, -1e10 */
};

static void sse_registers(void)
{
    __clear_sse_d();
    __dump_sse_d();
    fflush(stdout);
    /* Eight loads of 16 bytes, at offsets 0 to 112, take the 16 doubles in pairs, the first of a
       pair into the low half: xmm0 gets 1.5 low and -2.25 high. movupd accepts an address that is
       not a multiple of 16, which the array does not promise. */
    __asm__ volatile("movupd 0+%0, %%xmm0\n\tmovupd 16+%0, %%xmm1\n\tmovupd 32+%0, %%xmm2\n\t"
                     "movupd 48+%0, %%xmm3\n\tmovupd 64+%0, %%xmm4\n\tmovupd 80+%0, %%xmm5\n\t"
                     "movupd 96+%0, %%xmm6\n\tmovupd 112+%0, %%xmm7"
                     :
                     : "m"(sse_values));
    /* Dump at once: a call placed before this could use the xmm registers and change what is
       shown. */
    __dump_sse_d();
    fflush(stdout);
}

static int error_hook(int number, const char *text)
{
    put_text("error hook ");
    put_int(number);
    put_text(": ");
    put_text(text);
    put_text("\n");
    return 0;
}

static void error_through_hook(void)
{
    static const int division_by_zero = 22;
    /* The hook has to be in place before C_FAIL, which takes the error number by address. */
    __setup_error_handler(error_hook);
    C_FAIL(&division_by_zero);
}

static void int3_then_continue(void)
{
    int_3_break();
    put_text("continued\n");
}

static void break_then_continue(void)
{
    msil_break_to_debugger();
    put_text("continued\n");
}

static void clr_present(void) { clr_server(1); }
static void clr_absent(void) { clr_server(0); }

static const struct named_case cases[] = {
    {"start", start_state},
    {"clr", clr_present},
    {"no_runtime", clr_absent},
    {"druve", druve_block},
    {"unicode", wide_strings},
    {"msil", msil_helpers},
    {"sse", sse_registers},
    {"error_hook", error_through_hook},
    {"int3", int3_then_continue},
    {"break", break_then_continue},
};

void dotnet_start(void)
{
    /* The slots live in this frame, which stays in use until the process ends, because the
       function leaves through exit and does not return. */
    unsigned slots[16];
    char how[40] = "";
    brox_program_prelude();
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 16);
    INSTALL_BROX_EXCEPTION_HANDLER();
    __com_plus_initialise(GetModuleHandleA(0));
    GetEnvironmentVariableA("BROX_CASE", how, sizeof how);
    exit(run_case_called(how, cases, sizeof cases / sizeof cases[0]));
}
