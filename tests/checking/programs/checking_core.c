/* Checking mode's storage availability index as a program compiled for it
 * meets it: the table switched on by PRESET_SAI#, registrations, the
 * validation of pointers and strings, the quarantine, static areas,
 * register-level entries, checked jumps, named ranges and the checking
 * pieces of the C library and the streams. The case is named by the first
 * argument; fatal cases end in their run-time error. */
#include <brox/checking.h>
#include <brox/runtime.h>
#include <brox/streams.h>
#include <dir.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "preset_sai.h"
#include "test_output.h"
#include "win32_min.h"

/* checking_sites.S */
unsigned register_call(void (*routine)(void), unsigned eax);
int preset_keeps_registers(void);
void call_with_one(int value);
void call_with_none(void);
void main_entry(int argc, char **argv);
void call_hidden_with_one(int value);
int jump_site(unsigned buffer[3], void (*body)(unsigned *));
void setjmp_and_return(unsigned buffer[3]);
/* preset_list asks for 8 writable bytes here right after preset_keeps_registers has run, so the
   order of those two probes matters. */
char kept_area[8];
/* An empty body is enough, because the cases use only the address. Its area is the single byte at
   the entry, which is why preset_list also probes the byte after it. */
void kept_code(void) {}
/* Set by the call sites and read by argument_copies after each call. second_slot may hold the
   marker 0xF0F0F0F0 itself instead of an address, so it must not be dereferenced after
   call_with_none. */
unsigned *first_slot, *second_slot;
/* Set by the jump bodies just before they jump and cleared by the jumps case before each round. */
int jump_taken;

/* A node of the table as __sai's list holds it. */
struct node {
    /* The order and sizes of these fields must agree with the library's own nodes, since the list
       is read through a plain cast. A null link ends it. */
    struct node *next;
    /* Addresses kept as signed numbers: 0x7FFFFFFF is the highest, and anything from 0x80000000 up
       would compare as negative. */
    int first, last;
    unsigned char flags;
};

/* The shift binds before the mask, so bits 2 and 3 must both be set: flags of 0x0C give 3, a
   sentinel, while 0x04 gives 1, an ordinary area. */
static int is_sentinel(const struct node *n) { return (n->flags >> 2 & 3) == 3; }

/* The areas of the table (its nodes that are not sentinels). */
static int area_count(void)
{
    int count = 0;
    /* GetProcAddress gives the address of the exported variable, not its value, so one dereference
       is needed to reach the first node. */
    for (const struct node *n = *(struct node **)GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__sai"); n;
         n = n->next)
        count += !is_sentinel(n);
    return count;
}

/* Fresh memory of its own, in no area. */
static char *fresh(unsigned bytes) { return VirtualAlloc(0, bytes, 0x3000, 0x04); }

/* Checking on with the program's constants (format texts) entered; its
 * static arrays are entered one by one by the cases. */
static void checking_with_constants(void) { preset_sai_sections(SAI_PROGRAM_CONSTANTS, 0, 0); }

static void show(const char *label, int value) { put_int_line(label, value); }

/* ---- Registration --------------------------------------------------------------- */
static void same_area_twice(void)
{
    char *a = fresh(64);
    checking_with_constants();
    __add_sai_entry(a, 64, 1);
    /* Counted after the first registration, so the constants' areas and the first entry cancel out
       of the difference printed below. */
    int before = area_count();
    __add_sai_entry(a, 64, 0);
    show("areas added by the second registration", area_count() - before);
    show("write", __confirm_pointer(a, 64, 1));
}

static void length_zero(void)
{
    char *a = fresh(16);
    checking_with_constants();
    /* The two probes that follow tell how many bytes a registration of length 0 covers. */
    __add_sai_entry(a, 0, 1);
    show("one byte", __confirm_pointer(a, 1, 0));
    show("two bytes", __confirm_pointer(a, 2, 0));
}

static void inside_another(void)
{
    char *a = fresh(64);
    checking_with_constants();
    __add_sai_entry(a, 64, 1);
    /* Bytes 8 to 15 lie wholly within the registered 0 to 63. Nothing is printed afterwards here,
       so "end" from main shows whether the call came back. */
    __add_sai_entry(a + 8, 8, 1);
}

static void partial_overlap(void)
{
    char *a = fresh(64);
    checking_with_constants();
    __add_sai_entry(a, 32, 1);
    /* The first area covers bytes 0 to 31 and this one 16 to 47, so they share 16 to 31 and
       neither contains the other. */
    __add_sai_entry(a + 16, 32, 1);
}

static void reaching_the_top(void)
{
    checking_with_constants();
    /* 0x7FFFFFF0 + 0x20 is 0x80000010, beyond the largest address that a node's signed bounds can
       hold. */
    __add_sai_entry((void *)0x7FFFFFF0, 0x20, 1);
}

/* A sentinel with sentinels on both sides, from the table itself. */
static void at_a_sentinel(void)
{
    checking_with_constants();
    const struct node *n = *(struct node **)GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__sai");
    /* There is no test for the end of the list: the search relies on the table having two
       neighbouring sentinels at or above 0x10000. */
    while (!(n->first >= 0x10000 && is_sentinel(n) && is_sentinel(n->next)))
        n = n->next;
    void *at = (void *)(unsigned)n->first;
    __add_sai_entry(at, 16, 1);
    /* The lookup's result is followed by one link, and the node reached there must be an ordinary
       area starting exactly at the address, not the sentinel that was there before. */
    const struct node *found = (const struct node *)((const struct node *)__get_node_position(at))->next;
    show("found there", !is_sentinel(found) && found->first == (int)(unsigned)at);
    show("read", __confirm_pointer(at, 16, 0));
}

/* ---- Validation ------------------------------------------------------------------ */
static const char constant_data[16] = "constant";

static void confirm_table(void)
{
    char *data = fresh(64);
    /* The length word also carries the kind of area: a plain 64 is writable data, the read-only
       flag is combined with the 16, and code has a value of its own instead of a length. */
    const struct sai_area areas[3] = {{data, 64}, {constant_data, 16 | SAI_READ_ONLY}, {(void *)kept_code, SAI_CODE_BYTE}};
    preset_sai(areas, 3);
    static const struct {
        const char *what;
        /* Held as a number, so that null, marker patterns and addresses that belong to nothing can
           be listed; they are only probed, never dereferenced here. */
        unsigned address;
        /* Mode 0 asks for a read, 1 for a write and 2 for a call; the top bit marks the address as
           coming from a subscript. */
        int length, mode;
    } cases[] = {
        {"null, length 0", 0, 0, 0},
        {"null, length 8", 0, 8, 1},
        {"0x7000", 0x7000, 1, 0},
        {"0x7001", 0x7001, 1, 0},
        {"0xFFFF7000", 0xFFFF7000, 1, 0},
        {"0xFFFF7001", 0xFFFF7001, 1, 0},
        {"absent argument", 0xF0F0F0F0, 4, 0},
        {"undefined", 0x80808080, 4, 0},
        {"absent argument, subscript", 0xF0F0F0F0, 4, (int)0x80000000},
        {"undefined, subscript", 0x80808080, 4, (int)0x80000000},
        {"length 0 anywhere", 0x12345678, 0, 1},
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        show(cases[i].what, __confirm_pointer((void *)cases[i].address, cases[i].length, cases[i].mode));
    show("write to constant data", __confirm_pointer(constant_data, 1, 1));
    show("call into data", __confirm_pointer(data, 1, 2));
    show("read of code", __confirm_pointer((void *)kept_code, 1, 0));
    show("call of code", __confirm_pointer((void *)kept_code, 1, 2));
    /* Starts inside the area but covers offsets 60 to 67, while the last registered byte is at 63. */
    show("8 bytes from the last 4", __confirm_pointer(data + 60, 8, 0));
    show("the whole area", __confirm_pointer(data, 64, 1));
    __validate_pointer((void *)0x7001, 1, 0);   /* probe mode is off again: fatal */
}

static void library_buffers(void)
{
    checking_with_constants();
    struct tm t = {0};
    t.tm_mday = 1;
    /* Years count from 1900 and the zeroed month is January, so this is 1 January 2000. The day
       had to be set because days of the month start at 1. */
    t.tm_year = 100;
    char *text = asctime(&t);
    show("asctime, 40 bytes written", __confirm_pointer(text, 40, 1));
    /* One byte more than the probe before, so the pair locates the end of the buffer's area rather
       than the end of the text in it. */
    show("asctime, 41 bytes", __confirm_pointer(text, 41, 1));
    char path[300];
    /* The running program's own path names a file that is sure to exist, so the search does not
       depend on the machine's directories. */
    GetModuleFileNameA(0, path, sizeof path);
    char *found = searchpath(path);
    show("searchpath found", found != 0);
    show("searchpath, written", __confirm_pointer(found, 1, 1));
    /* The added 1 takes in the terminating zero byte. */
    show("searchpath, read", __confirm_pointer(found, (int)strlen(found) + 1, 0));
    char *value = getenv("X");
    show("getenv, 1024 bytes written", __confirm_pointer(value, 1024, 1));
    /* Prints 1 only when the second call returns the same pointer and the probe gives 0, the
       result for a valid access. */
    show("getenv again, same area", getenv("X") == value && __confirm_pointer(value, 1024, 1) == 0);
    show("stdout's record", __confirm_pointer(stdout, sizeof(FILE), 1));
}

/* A value that outgrows getenv's buffer: the old area leaves the table. */
static void getenv_grown(void)
{
    checking_with_constants();
    /* Taken before the variable grows, so that its address can be compared and probed later. */
    char *first = getenv("X");
    static char value[3001];
    /* Only 3000 of the 3001 bytes are filled; the last keeps the zero of static storage and
       terminates the value. */
    memset(value, 'v', 3000);
    SetEnvironmentVariableA("X", value);
    char *grown = getenv("X");
    show("grown", grown != first && strlen(grown) == 3000);
    show("grown buffer, its value written", __confirm_pointer(grown, 3001, 1));
    /* The old pointer is only probed by address; its contents must not be read once the buffer has
       been replaced. */
    show("old buffer", __confirm_pointer(first, 1, 0));
}

static void unterminated(void)
{
    char *s = fresh(16);
    memcpy(s, "abcdefg", 8);
    checking_with_constants();
    /* The letters fill offsets 0 to 6 and the zero byte is at 7, just outside these 7 bytes. The
       memory itself is readable there, so only the table can tell that the string runs out of its
       area. */
    __add_sai_entry(s, 7, 1);
    show("read", __confirm_pointer(s, 7, 0));
    __validate_string(s);
}

static void terminated(void)
{
    char *s = fresh(16);
    memcpy(s, "abcdefg", 8);
    checking_with_constants();
    /* One byte more than in the unterminated case brings the zero byte at offset 7 into the area. */
    __add_sai_entry(s, 8, 1);
    show("terminator at", (int)(__validate_string(s) - s));
}

static void statistics(void)
{
    char *a = fresh(16);
    checking_with_constants();
    __add_sai_entry(a, 16, 1);
    __validate_pointer(a, 4, 0);
    __print_sai_statistics__C();
}

/* ---- Quarantine --------------------------------------------------------------------- */
static char *checked_block(int bytes)
{
    /* The block is handed back with __invalidate_data_block rather than free, so that it passes
       through the quarantine. */
    char *p = malloc((size_t)bytes);
    __add_sai_entry(p, bytes, 1);
    return p;
}

static void dangling(void)
{
    checking_with_constants();
    char *p = checked_block(32);
    __invalidate_data_block(p);
    show("probe", __confirm_pointer(p, 4, 0));
    /* An address 8 bytes into the block, to show that the whole block is recognised and not just
       its start. */
    __validate_pointer(p + 8, 4, 0);
}

static void budget_zero(void)
{
    checking_with_constants();
    char *first = checked_block(32), *second = checked_block(5000);
    /* The limit is set before the first block is given up. From here each step frees one more
       block and probes an earlier one, so the order of the calls is what the case tests. */
    __set_sai_max_memory(0);
    __invalidate_data_block(first);
    show("first, freed", __confirm_pointer(first, 4, 0));
    __invalidate_data_block(second);
    show("first, after the second", __confirm_pointer(first, 4, 0));
    show("second, newest", __confirm_pointer(second, 4, 0));
    char *third = checked_block(16);
    __invalidate_data_block(third);
    show("second, after the third", __confirm_pointer(second, 4, 0));
}

/* A freed static array leaves the quarantine without reaching the allocator. */
static char static_array[256];

static void static_array_freed(void)
{
    checking_with_constants();
    __set_sai_max_memory(0);
    __add_sai_entry(static_array, sizeof static_array, 1);
    __invalidate_data_block(static_array);
    /* A second block is needed because the static array is the newest entry until another one
       follows it into the quarantine. */
    char *p = checked_block(16);
    __invalidate_data_block(p);
    show("static array, out of the quarantine", __confirm_pointer(static_array, 4, 0));
    char *blocks[64];
    for (int i = 0; i < 64; ++i) {
        /* A request of 200 bytes would fit in the 256-byte array, so if the allocator had been
           given the array, one of these 64 blocks could start inside it. */
        blocks[i] = malloc(200);
        memset(blocks[i], i, 200);
    }
    int overlaps = 0;
    for (int i = 0; i < 64; ++i)
        overlaps += blocks[i] >= static_array && blocks[i] < static_array + sizeof static_array;
    show("blocks inside the array", overlaps);
    /* The last block was filled with its index, 63, so its final byte must read back as 63. */
    show("heap intact", blocks[63][199] == 63);
}

static char circular[32];

static void watched_copies(void)
{
    checking_with_constants();
    strcpy(circular, "12345");
    char *older = __watch_circular_buffer(circular);
    /* Overwrites offsets 3 to 5, the "45" and the zero byte of the first text, which leaves
       "123ab". The older result thus covers bytes that have since been reused. */
    strcpy(circular + 3, "ab");
    char *newer = __watch_circular_buffer(circular + 3);
    /* The length 3 is "ab" with its zero byte. */
    show("newer", __confirm_pointer(newer, 3, 0));
    put_text(newer);
    put_text("\n");
    __validate_pointer(older, 1, 0);
}

/* ---- 9,000 areas --------------------------------------------------------------------- */
static void nine_thousand(void)
{
    checking_with_constants();
    /* Each area takes 8 of its 16 bytes, so an unregistered gap of 8 separates neighbours and no
       two areas touch. */
    char *areas = fresh(9000 * 16);
    for (int i = 0; i < 9000; ++i)
        __add_sai_entry(areas + i * 16, 8, 1);
    __reset_sai_table();
    /* between counts the areas since the last sentinel and most keeps the largest such run;
       before_end stays 1 only if the list closes with the end sentinel. */
    int sentinels = 0, most = 0, between = 0, before_end = 1;
    const struct node *n = *(struct node **)GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__sai");
    for (; n; n = n->next) {
        if (is_sentinel(n)) {
            ++sentinels;
            most = between > most ? between : most;
            between = 0;
            /* The node without a successor must be the sentinel at 0x7FFFFFFF; an ordinary area in
               last place clears the flag in the branch below. */
            if (!n->next && n->first != 0x7FFFFFFF)
                before_end = 0;
        } else {
            ++between;
            if (!n->next)
                before_end = 0;
        }
    }
    show("index entries", sentinels);
    show("spacing", most);
    show("every area before the end sentinel", before_end);
    __check_nodes_in_sequence();
    int bad = 0;
    for (int i = 0; i < 9000; ++i)
        bad += __confirm_pointer(areas + i * 16, 8, 1) != 0;
    show("areas not found", bad);
}

/* ---- Static areas and register-level entries ------------------------------------------ */
static void preset_list(void)
{
    static char read_only_area[16];
    /* The second length word is written out by hand: the low part 0x10 is the 16 bytes and the top
       bit makes the area read-only, as the three probes of it show. */
    const struct sai_area areas[2] = {{(void *)kept_code, SAI_CODE_BYTE}, {read_only_area, 0x80000010}};
    preset_sai(areas, 2);
    show("code, call", __confirm_pointer((void *)kept_code, 1, 2));
    show("code, read", __confirm_pointer((void *)kept_code, 1, 0));
    show("code, second byte", __confirm_pointer((char *)kept_code + 1, 1, 2));
    show("read-only, 16 read", __confirm_pointer(read_only_area, 16, 0));
    show("read-only, 17 read", __confirm_pointer(read_only_area, 17, 0));
    show("read-only, written", __confirm_pointer(read_only_area, 1, 1));
    /* Counted between the two identical calls, so the difference printed is what repeating the
       list adds. */
    int before = area_count();
    preset_sai(areas, 2);
    show("areas added by the list again", area_count() - before);
    show("registers kept", preset_keeps_registers());
    show("its area", __confirm_pointer(kept_area, 8, 1));
}

static void argument_copies(void)
{
    checking_with_constants();
    call_with_one(7);
    /* Each slot is probed before its value is read, so the output shows the validity first even if
       the read should fail. */
    show("one: first valid", __confirm_pointer(first_slot, 4, 0));
    show("one: first value", (int)*first_slot);
    show("one: second valid", __confirm_pointer(second_slot, 4, 0));
    show("one: second is the marker's copy", *second_slot == 0xF0F0F0F0u);
    call_with_none();
    show("none: first valid", __confirm_pointer(first_slot, 4, 0));
    /* Compares the pointer itself, unlike the case with one argument, where the slot points to a
       copy that holds the marker. */
    show("none: second is the marker", second_slot == (unsigned *)0xF0F0F0F0u);
    show("none: through it", __confirm_pointer(second_slot, 4, 0));
    call_hidden_with_one(9);
    show("hidden: first value", (int)*first_slot);
    show("hidden: second is the marker's copy", *second_slot == 0xF0F0F0F0u);
    main_entry(case_argc, case_argv);
    show("main: argc", (int)*first_slot == case_argc);
    show("main: argv", *second_slot == (unsigned)case_argv);
    show("main: argv's copy written", __confirm_pointer(second_slot, 4, 1));
}

static void storage_blocks(void)
{
    checking_with_constants();
    /* The size goes in through EAX, and the block's address comes back as the result of
       register_call. */
    unsigned char *b = (unsigned char *)register_call(GET_STORAGE2_checked, 10);
    int undefined = 0;
    /* Counts the bytes holding 0x80, the same pattern that confirm_table probes as an undefined
       address, 0x80808080. */
    for (int i = 0; i < 10; ++i)
        undefined += b[i] == 0x80;
    show("bytes of 0x80", undefined);
    show("10 read", __confirm_pointer(b, 10, 0));
    show("11 read", __confirm_pointer(b, 11, 0));
    unsigned char *r = (unsigned char *)register_call(GET_STORAGE2_checked_read_only, 2);
    show("read-only block, 2 read", __confirm_pointer(r, 2, 0));
    show("read-only block, written", __confirm_pointer(r, 1, 1));
    register_call(RETURN_STORAGE1_checked, (unsigned)b);
    show("after its return", __confirm_pointer(b, 1, 0));
}

static void command_line(int argc, char **argv)
{
    checking_with_constants();
    __check_command_line(argv);
    /* The first argument is the name of the case, so it is present whenever this runs. */
    show("argument read", __confirm_pointer(argv[1], (int)strlen(argv[1]) + 1, 0));
    /* Covers the argc pointers and the null that ends the vector, 4 bytes each: for an argc of 2,
       that is 12 bytes. */
    show("vector read", __confirm_pointer(argv, (argc + 1) * 4, 0));
    show("argument written", __confirm_pointer(argv[1], 1, 1));
}
/* Table entries take no arguments, so the vector is passed on from case_argc and case_argv. */
static void command_line_case(void) { command_line(case_argc, case_argv); }

static void named_ranges(void)
{
    checking_with_constants();
    /* A fixed address makes the ranges listed below independent of where the system would place
       the block. The request can be refused, which the next line makes visible. */
    char *buf = VirtualAlloc((void *)0x20000000, 4096, 0x3000, 0x04);
    show("at 0x20000000", buf == (char *)0x20000000);
    _Register_check_address("buf", buf, 16, 1);
    /* A range without a name, clear of the 16 bytes of the first. */
    _Register_check_address(0, buf + 64, 4, 2);
    _List_registered_check_address();
    show("written", __confirm_pointer(buf, 16, 1));
    _Deregister_check_address(buf + 64);
    _List_registered_check_address();
    /* One byte into the first range, so it is not the start of any registered one. */
    _Deregister_check_address(buf + 1);
}

/* ---- Checked jumps ------------------------------------------------------------------- */
static unsigned jump_buffer[3];
static void jump_seven(unsigned *buffer)
{
    /* Must be set before the jump, since nothing after the jump in this routine runs. */
    jump_taken = 1;
    longjmp__C(buffer, 7);
}
static void jump_zero(unsigned *buffer)
{
    jump_taken = 1;
    /* Standard C turns a jump value of 0 into 1, so that the return through a jump cannot be
       mistaken for the direct one. */
    longjmp__C(buffer, 0);
}

static void jumps(void)
{
    checking_with_constants();
    __add_sai_entry(jump_buffer, sizeof jump_buffer, 1);
    jump_taken = 0;
    show("seven", jump_site(jump_buffer, jump_seven));
    /* Without this reset the 1 left by the first jump would still be there when the second round
       starts. */
    jump_taken = 0;
    show("zero", jump_site(jump_buffer, jump_zero));
}

static void jump_never_set(void)
{
    checking_with_constants();
    __add_sai_entry(jump_buffer, sizeof jump_buffer, 1);
    /* The buffer is static and no setjmp has filled it, so it is still all zero here. */
    longjmp__C(jump_buffer, 1);
}

static void jump_frame_ended(void)
{
    checking_with_constants();
    __add_sai_entry(jump_buffer, sizeof jump_buffer, 1);
    setjmp_and_return(jump_buffer);
    /* The routine that filled the buffer has already returned, so the frame it describes no longer
       exists. */
    longjmp__C(jump_buffer, 1);
}

/* ---- The va_list twins, getword ---------------------------------------------------------- */
static char *output_and_list(unsigned **list)
{
    /* One block serves both: bytes 0 to 31 are the output area, 32 to 43 the list of three words,
       and the rest stays unregistered. */
    char *out = fresh(64);
    checking_with_constants();
    __add_sai_entry(out, 32, 1);
    *list = (unsigned *)(out + 32);
    (*list)[0] = 1;
    (*list)[1] = 2;
    (*list)[2] = 0xF0F0F0F0;
    __add_sai_entry(*list, 12, 1);
    return out;
}

static void vsprintf_registered_list(void)
{
    unsigned *list;
    char *out = output_and_list(&list);
    vsprintf__C(out, "%d %d", (va_list)list);
    put_text(out);
    put_text("\n");
    /* Asks for four values where the list has two; the third word is the absent-argument marker
       and a fourth would lie past the 12 registered bytes. */
    vsprintf__C(out, "%d %d %d %d", (va_list)list);
}

static void vsprintf_stack_list(void)
{
    unsigned *list;
    char *out = output_and_list(&list);
    /* Used in place of the list from output_and_list, which is called here for the output area and
       for switching checking on. Nothing registers this array. */
    unsigned on_stack[2] = {5, 0xF0F0F0F0};
    /* The format takes no value, so the list is passed without a word of it being needed; the
       later "%d" asks for the first word, 5. */
    vsprintf__C(out, "x", (va_list)on_stack);
    put_text(out);
    put_text("\n");
    vsprintf__C(out, "%d", (va_list)on_stack);
}

/* The traceback of a fatal error inside the twin begins at its caller. */
__attribute__((noinline)) void vsprintf_in_a_routine(char *out, unsigned *list)
{
    vsprintf__C(out, "%d %d %d %d", (va_list)list);
}

static void vsprintf_traceback(void)
{
    unsigned settings[4];
    /* The current settings are read first so that only one bit changes and the others are written
       back as they were. */
    get_setup_traceback_info(settings);
    settings[0] |= 0x10;
    setup_traceback(settings);
    unsigned *list;
    char *out = output_and_list(&list);
    vsprintf_in_a_routine(out, list);
}

static void getword_area(void)
{
    char *area = fresh(16);
    checking_with_constants();
    /* Only 4 of the 16 bytes are registered, room for three characters and the zero byte, although
       the memory beyond them is writable. */
    __add_sai_entry(area, 4, 1);
    istream_extract_string((istream *)__cin_address(), area);
    put_text(area);
    put_text("\n");
}

/* ---- The markers --------------------------------------------------------------------- */
static void checked_entries_between_markers(void)
{
    unsigned char *dll = GetModuleHandleA("broxlibc.dll");
    unsigned char *pe = dll + *(unsigned *)(dll + 0x3C);
    /* In a 32-bit image the export directory's entry lies 0x78 bytes after the PE signature: 4 for
       the signature, 20 for the file header and 96 into the optional header. */
    const unsigned *exports = (const unsigned *)(dll + *(unsigned *)(pe + 0x78));
    /* As 32-bit words of the export directory, 6 is the number of names, and 7, 8 and 9 are the
       offsets of the functions, the names and the name ordinals, all relative to the module's
       base. */
    const unsigned *functions = (const unsigned *)(dll + exports[7]), *names = (const unsigned *)(dll + exports[8]);
    const unsigned short *ordinals = (const unsigned short *)(dll + exports[9]);
    const unsigned first = (unsigned)GetProcAddress(dll, "__FIRST_CK_STUB__C");
    const unsigned last = (unsigned)GetProcAddress(dll, "__LAST_CK_STUB__C");
    int checked = 0, outside = 0;
    for (unsigned i = 0; i < exports[6]; ++i) {
        const char *name = (const char *)(dll + names[i]);
        if (!strstr(name, "__C"))
            continue;
        /* Names and functions are in different orders: the entry at the name's index gives the
           index into the functions, with no ordinal base to subtract. */
        unsigned at = (unsigned)(dll + functions[ordinals[i]]);
        ++checked;
        /* The bounds count as inside, because the two markers contain "__C" in their names and are
           checked like the others. */
        if (at < first || at > last) {
            ++outside;
            put_text(name);
            put_text(" lies outside\n");
        }
    }
    show("checked entries", checked);
    show("outside the markers", outside);
    show("markers in order", first < last);
}

/* Maps the name given as the first argument to its routine; a new case has to be entered here to
   be reachable. */
static const struct named_case cases[] = {
    {"same_area_twice", same_area_twice},
    {"length_zero", length_zero},
    {"inside_another", inside_another},
    {"partial_overlap", partial_overlap},
    {"reaching_the_top", reaching_the_top},
    {"at_a_sentinel", at_a_sentinel},
    {"confirm_table", confirm_table},
    {"library_buffers", library_buffers},
    {"getenv_grown", getenv_grown},
    {"unterminated", unterminated},
    {"terminated", terminated},
    {"statistics", statistics},
    {"dangling", dangling},
    {"budget_zero", budget_zero},
    {"static_array_freed", static_array_freed},
    {"watched_copies", watched_copies},
    {"nine_thousand", nine_thousand},
    {"preset_list", preset_list},
    {"argument_copies", argument_copies},
    {"storage_blocks", storage_blocks},
    {"command_line", command_line_case},
    {"named_ranges", named_ranges},
    {"jumps", jumps},
    {"jump_never_set", jump_never_set},
    {"jump_frame_ended", jump_frame_ended},
    {"vsprintf_registered_list", vsprintf_registered_list},
    {"vsprintf_stack_list", vsprintf_stack_list},
    {"vsprintf_traceback", vsprintf_traceback},
    {"getword_area", getword_area},
    {"checked_entries_between_markers", checked_entries_between_markers},
};

int main(int argc, char **argv)
{
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    /* Reached only when the chosen case returns, so its absence from the output shows that the
       case ended in a run-time error. */
    put_text("end\n");
    return 0;
}
