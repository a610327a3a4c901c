/* The library's load-on-first-call table as a caller meets it: the program
 * finds a function's slot in the library's section .ddata and calls through
 * it, as the library's own stubs do. The argument names the case. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

/* find_slot walks the library's loaded image to the slot of a function; a call is then made by
   storing that slot in stub_slot and calling through_slot, which jumps to the address the slot
   holds. The order matters, because through_slot uses whatever slot was stored last. The bind case
   follows a slot from its thunk in section .dynt to the function itself. Other cases hand a slot
   of their own to __snapDynt. */
int WINAPI VirtualProtect(void *address, unsigned long size, unsigned protect, unsigned *old_protect);
unsigned WINAPI GetSystemDirectoryA(char *buffer, unsigned size);
void *WINAPI LoadLibraryA(const char *name);

#define PAGE_NOACCESS 0x01

/* ---- The table in the library's image --------------------------------------- */

typedef struct section {
    unsigned char *start;
    unsigned size;
} section;

static unsigned char *library_base(void) { return (unsigned char *)GetModuleHandleA("broxlibc.dll"); }

static section find_section(const char *name)
{
    unsigned char *base = library_base();
    /* The word at 0x3C of the image gives the offset of the PE header; the section count is 6
       bytes from there and the size of the optional header 20. */
    unsigned char *nt = base + *(unsigned *)(base + 0x3C);
    unsigned short sections = *(unsigned short *)(nt + 6);
    unsigned short optional_size = *(unsigned short *)(nt + 20);
    /* The section headers, 40 bytes apiece, follow the 4-byte signature, the 20-byte file header
       and the optional header. */
    unsigned char *header = nt + 24 + optional_size;
    /* A section name has no terminator when it fills its 8 bytes, hence the bounded comparison. */
    for (unsigned i = 0; i < sections; ++i, header += 40)
        if (!strncmp((const char *)header, name, 8)) {
            section s = {base + *(unsigned *)(header + 12), *(unsigned *)(header + 8)};
            return s;
        }
    put_text("no section ");
    put_text(name);
    put_text("\n");
    exit(2);
}

/* The slot of `function` of `dll`: directory rows, then the slot runs. */
static void **find_slot(const char *dll, const char *function)
{
    unsigned char *base = library_base();
    unsigned *row = (unsigned *)find_section(".ddata").start;
    unsigned rows = 0;
    /* A row is four words, of which three are read: offset of the DLL name, offset of the function
       names, function count. A first word of 0 ends the rows. */
    while (row[4 * rows] != 0)
        ++rows;
    /* The slots start after the closing row, so with 3 rows they are 4 * 16 = 64 bytes in. */
    unsigned char *slots = (unsigned char *)(row + 4 * (rows + 1));
    for (unsigned r = 0; r < rows; ++r, row += 4) {
        const char *name = (const char *)(base + row[1]);
        if (!strcmp((const char *)(base + row[0]), dll))
            for (unsigned f = 0; f < row[2]; ++f) {
                if (!strcmp(name, function))
                    return (void **)slots + f;
                /* A name and its terminator are padded to an even length: AXES7 takes 6 bytes and
                   TITLE7 takes 8. */
                name += (strlen(name) + 2) & ~1u;
            }
        /* The slots of one DLL are padded to 16 bytes, so 5 functions take 32 bytes and not 20;
           without the rounding, the slots of later DLLs would be looked for too early. */
        slots += (row[2] * 4 + 15) & ~15u;
    }
    put_text("no slot for ");
    put_text(function);
    put_text("\n");
    exit(2);
}

static int in_section(void *address, section s)
{
    return (unsigned char *)address >= s.start && (unsigned char *)address < s.start + s.size;
}

/* What a stub of the library does: jump to the address in the slot. */
void **stub_slot;
/* A jump and not a call: the stack stays as the caller left it, so the target finds its arguments
   and returns straight to the caller. The one register used is eax, which a caller does not expect
   to keep. */
__asm__(".text\n"
        "_through_slot:\n\t"
        "movl _stub_slot, %eax\n\t"
        "jmp *(%eax)");
extern const char through_slot_code[] __asm__("_through_slot");
#define through_slot ((void *)through_slot_code)

typedef int(WINAPI *startup_function)(unsigned short version, void *data);
typedef unsigned(WINAPI *delete_key_function)(void *key, const char *subkey);

static int wsa_startup(void)
{
    char data[400];
    stub_slot = find_slot("WS2_32.dll", "WSAStartup");
    return ((startup_function)through_slot)(0x202, data);
}

static int in_system_directory(void *module)
{
    char system[260], file[260];
    unsigned n = GetSystemDirectoryA(system, sizeof system);
    GetModuleFileNameA(module, file, sizeof file);
    /* Both paths are put in lower case since Windows ignores case in them, and the backslash at n
       rejects a directory whose name merely begins the same, such as system32x. */
    return n && !strncmp(strlwr(file), strlwr(system), n) && file[n] == '\\';
}

/* The first call binds the slot; later calls never enter the thunks. */
static void bind_on_first_call(void)
{
    void **slot = find_slot("WS2_32.dll", "WSAStartup");
    section thunks = find_section(".dynt");
    put_yes_no("WS2_32 loaded before the first call:", GetModuleHandleA("ws2_32.dll") != 0);
    put_yes_no("slot holds its thunk:", in_section(*slot, thunks));
    put_int_line("first WSAStartup", wsa_startup());
    void *module = GetModuleHandleA("ws2_32.dll");
    put_yes_no("slot holds WSAStartup:", module && *slot == GetProcAddress(module, "WSAStartup"));
    put_yes_no("WS2_32 from the system directory:", in_system_directory(module));

    unsigned old;
    /* With these pages closed, a second call that still went through a thunk would fault, so its
       return shows that the slot leads past them. */
    VirtualProtect(thunks.start, thunks.size, PAGE_NOACCESS, &old);
    put_int_line("second WSAStartup, thunks out of reach", wsa_startup());
    VirtualProtect(thunks.start, thunks.size, old, &old);
}

/* A planted copy beside the program is not what the table binds. */
static void planted_system_dll(int through_table)
{
    void *const current_user = (void *)0x80000001;
    delete_key_function delete_key;
    if (through_table) {
        stub_slot = find_slot("SHLWAPI.dll", "SHDeleteKeyA");
        delete_key = (delete_key_function)through_slot;
    } else {
        /* A bare name goes through the system's normal search, which can find a copy beside the
           program first. */
        delete_key = (delete_key_function)GetProcAddress(LoadLibraryA("SHLWAPI.dll"), "SHDeleteKeyA");
    }
    put_int_line("SHDeleteKeyA", (int)delete_key(current_user, "Software\\No such key of broxlibc"));
    put_yes_no("SHLWAPI from the system directory:", in_system_directory(GetModuleHandleA("shlwapi.dll")));
}

/* A call through the slot; the call instruction's address is printed first. */
static void call_unbound(const char *dll, const char *function)
{
    void *site;
    stub_slot = find_slot(dll, function);
    /* 1f is the label on the call in the asm statement below. The address is taken and printed
       beforehand because the call may not come back. */
    __asm__ volatile("leal 1f, %0" : "=r"(site));
    put_text("call at ");
    put_hex((unsigned)site);
    put_text("\n");
    __asm__ volatile("1: call _through_slot" : : : "eax", "ecx", "edx", "memory");
}

/* One drawing's calls, in the order the plot regions make them. */
static void draw_through_table(void)
{
/* The comma makes the slot be stored before through_slot is called, and the cast gives the call
   its argument types. */
#define CALL(function, type) ((type)(stub_slot = find_slot("VUVIDEDIVU.DLL", function), through_slot))
    typedef void (*ints1)(const int *);
    typedef void (*text1)(const char *, int);
    /* Text lengths come by value after all the texts, in the same order. AXLOCN below is given 2
       and 2, fewer than the characters its texts have. */
    typedef void (*texts2)(const char *, const char *, int, int);
    typedef void (*texts3)(const char *, const char *, const char *, int, int, int);
    typedef void (*reals1)(const float *);
    typedef void (*reals2)(const float *, const float *);
    typedef void (*reals4)(const float *, const float *, const float *, const float *);
    typedef void (*scales)(const float *, const float *, const int *, const float *, const float *, const int *);
    typedef void (*pen)(const int *, const float *, const float *, const float *);
    typedef void (*curve)(const float *, const float *, const int *, const int *);
    typedef void (*marks)(const float *, const float *, const int *, const int *, const int *);
    typedef void (*none)(void);
    static const int zero = 0, one = 1, linear = 1, three = 3;
    static const float margins[4] = {0.5f, 0.0f, 0.25f, 0.5f}, range[4] = {0, 2, -1, 1}, red[3] = {1, 0, 0};
    static const float riddle = 0.01f, x[3] = {0, 1, 2}, y[3] = {0, 1, -1};
    int window[3] = {0, 200, 100};
    /* The second word carries the address of window as an int, which works because pointers are 32
       bits wide here. */
    int block[3] = {7, (int)window, 0};

    CALL("DIAGLV", ints1)(&zero);
    CALL("DDDATA", ints1)(block);
    CALL("DEVNAM", text1)("WINDOW", 6);
    CALL("OWNNEW", ints1)(&one);
    CALL("PAGMRG", reals4)(&margins[0], &margins[1], &margins[2], &margins[3]);
    CALL("SCALES", scales)(&range[0], &range[1], &linear, &range[2], &range[3], &linear);
    CALL("AXLOCN", texts2)("*Cartesian", "Preceding", 2, 2);
    CALL("AXES7", texts2)("X", "Y", 1, 1);
    CALL("JOINPT", reals2)(&x[0], &y[0]);
    CALL("JOINPT", reals2)(&x[1], &y[1]);
    CALL("BREAK", none)();
    CALL("TITLE7", texts3)("H", "C", "Plot", 1, 1, 4);
    CALL("PENRGB", pen)(&one, &red[0], &red[1], &red[2]);
    CALL("RIDDLE", reals1)(&riddle);
    CALL("BRKNCV", curve)(x, y, &three, &zero);
    CALL("MARKCV", marks)(x, y, &three, &zero, &one);
    CALL("ENDPAG", none)();
    put_text("drawn\n");
#undef CALL
}

/* The resolver called directly, as another image's table would call it. */
static void snap_directly(void)
{
    /* 1 is neither null nor a usable function address, so the printed value shows whether the
       resolver wrote to the slot. */
    void *slot = (void *)1;
    __snapDynt("TITLE7", "VUVIDEDIVU.DLL", &slot);
    put_text("TITLE7 slot ");
    put_hex((unsigned)slot);
    put_text("\n");
    __snapDynt("AXES7", "VUVIDEDIVU.DLL", &slot);
    put_yes_no("AXES7 slot holds AXES7:", slot == GetProcAddress(GetModuleHandleA("VUVIDEDIVU.DLL"), "AXES7"));
}

static void planted_through_table(void) { planted_system_dll(1); }
static void planted_bare_name(void) { planted_system_dll(0); }
static void missing_dll(void) { call_unbound("VUVIDEDIVU.DLL", "AXES7"); }
static void missing_function(void) { call_unbound("VUVIDEDIVU.DLL", "TITLE7"); }

static void no_dll_name(void)
{
    void *slot = 0;
    __snapDynt("AXES7", "", &slot);
}

static void no_function_name(void)
{
    void *slot = 0;
    __snapDynt(0, "VUVIDEDIVU.DLL", &slot);
}

/* Address 16 lies in the lowest part of the address space, which Windows keeps unmapped, so
   writing a slot there faults. */
static void no_slot(void) { __snapDynt("AXES7", "VUVIDEDIVU.DLL", (void **)16); }

static const struct named_case cases[] = {
    {"bind", bind_on_first_call},
    {"planted", planted_through_table},
    {"planted_bare_name", planted_bare_name},
    {"draw", draw_through_table},
    {"snap_directly", snap_directly},
    {"missing_dll", missing_dll},
    {"missing_function", missing_function},
    {"no_dll_name", no_dll_name},
    {"no_function_name", no_function_name},
    {"no_slot", no_slot},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
