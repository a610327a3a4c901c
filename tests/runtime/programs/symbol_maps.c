/* The registered symbol maps seen from a program: the debugger lines of
 * registration, lookups by address in the library's map, the program's own
 * and maps of made-up modules, and the debugger's lookups. */
#include <brox/runtime.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

/* A made-up module: a range of bytes with a map of its own. */
struct fake_module {
    unsigned char image[256];
    map_file_header header;
    map_entry entries[4];
};

/* Outside every registered image, so that no other map claims their addresses. */
static struct fake_module *fakes;

static char hundred[101], three_hundred[301];

static void make_fake(struct fake_module *m, const char *const *names, const unsigned *offsets, int count)
{
    unsigned base = (unsigned)m->image;
    m->header.version = 1;
    m->header.image_base = base;
    m->header.image_end = base + sizeof m->image - 1;
    m->header.code_count = (unsigned)count;
    m->header.code_table = (unsigned)m->entries;
    for (int i = 0; i < count; ++i) {
        m->entries[i].address = base + offsets[i];
        m->entries[i].name = (unsigned)names[i];
    }
}

static int diviror_lines(void)
{
    int n = 0;
    for (const char *p = brox_captured_debug_output(); *p; ++p)
        if (!strncmp(p, "Diviror: ", 9))
            ++n;
    return n;
}

/* The section .diviror of a loaded module. */
static const void *map_section(void *module)
{
    unsigned char *base = module;
    unsigned char *nt = base + *(int *)(base + 0x3C);
    unsigned sections = *(unsigned short *)(nt + 6);
    unsigned char *section = nt + 24 + *(unsigned short *)(nt + 20);
    for (unsigned i = 0; i < sections; ++i, section += 40)
        if (!memcmp(section, ".diviror", 8))
            return base + *(unsigned *)(section + 12);
    return 0;
}

static void append_hex(char *text, unsigned value)
{
    char *p = text + strlen(text);
    *p++ = '0';
    *p++ = 'x';
    for (int shift = 28; shift >= 0; shift -= 4)
        *p++ = "0123456789abcdef"[(value >> shift) & 15];
    *p = 0;
}

static void show_lookup(const char *label, unsigned address)
{
    traceback_routine r;
    Find_routine_name(address, &r);
    put_text(label);
    put_text(": ");
    put_text(r.name);
    put_text(" +");
    put_int((int)r.offset);
    put_text("\n");
}

static void show(const char *label, int value)
{
    put_text(label);
    put_text(" ");
    put_int(value);
    put_text("\n");
}

int main(void)
{
    void *library = GetModuleHandleA("broxlibc.dll");
    void *program = GetModuleHandleA(0);
    fakes = VirtualAlloc(0, 50 * sizeof *fakes, 0x3000 /* reserve and commit */, 0x04 /* read-write */);

    /* Start-up registered the program: two lines, the library's first. */
    const char *lines = brox_captured_debug_output();
    const char *first = lines;
    while (*first && strncmp(first, "Diviror: ", 9))
        ++first;
    show("lines after start-up", diviror_lines());
    char expected[64] = "Diviror: broxlibc.dll ";
    append_hex(expected, (unsigned)map_section(library));
    strcat(expected, " ");
    append_hex(expected, (unsigned)map_section(library));
    strcat(expected, "\n");
    show("library line names broxlibc.dll and its map twice", !strncmp(first, expected, strlen(expected)));
    show("program map in slot 1", map_section(program) == __Brennox_map_address(1));

    /* Lookups in the library's own map, and in the program's. */
    show_lookup("strlen", (unsigned)GetProcAddress(library, "strlen"));
    show_lookup("strlen + 3", (unsigned)GetProcAddress(library, "strlen") + 3);
    show_lookup("C_FAIL#", (unsigned)GetProcAddress(library, "C_FAIL#"));
    show_lookup("main", (unsigned)main);
    const map_file_header *own = map_section(program);
    traceback_routine r;
    Find_routine_name(own->image_end, &r);
    show("image's last byte is not matched", !strncmp(r.name, " routine at address ", 20) && r.offset == 0);
    show_lookup("unknown", 0x1234ABCD);

    /* Headers that register nothing. */
    static const unsigned char jump[] = {0xFF, 0x25, 0, 0};
    __Register_map_info(program, 0);
    __Register_map_info(program, (const map_file_header *)jump);
    show("lines after null and jump headers", diviror_lines());

    /* Made-up modules: equal starts, an address below the second entry, long names. */
    memset(hundred, 'h', 100);
    memset(three_hundred, 't', 300);
    const char *names[4] = {"_first", "_alias_a", "_alias_b", "___lumipane"};
    const unsigned offsets[4] = {0x40, 0x80, 0x80, 0xC0};
    make_fake(&fakes[0], names, offsets, 4);
    __Register_map_info((void *)0x11110000, &fakes[0].header);
    unsigned base = fakes[0].header.image_base;
    show_lookup("below the second entry", base + 0x10);
    show_lookup("equal starts", base + 0x90);
    show_lookup("lumipane", base + 0xC0);
    const char *long_names[2] = {hundred, three_hundred};
    const unsigned long_offsets[2] = {0, 0x20};
    make_fake(&fakes[1], long_names, long_offsets, 2);
    __Register_map_info((void *)0x22220000, &fakes[1].header);
    Find_routine_name(fakes[1].header.image_base + 4, &r);
    show("name of 100 cut to", (int)strlen(r.name));
    unsigned char record[261];
    show("function record", get_function_map_record(0x22220000, 0, record));
    show("its name", (int)strlen((char *)record + 4));
    get_function_map_record(0x22220000, 1, record);
    show("name of 300 from the record", (int)strlen((char *)record + 4));
    show("index past the table", get_function_map_record(0x22220000, 2, record));
    show("unknown module", get_function_map_record(0x33330000, 0, record));
    show("lines after two modules", diviror_lines());

    /* The debugger's lookup by name: the caller's text is left as it is. */
    char path[300];
    unsigned result[5];
    GetModuleFileNameA(program, path, sizeof path);
    for (char *p = path; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 32);
    show("module header by upper-case path", get_module_map_header(path, result));
    show("fields", result[0] == (unsigned)program && result[1] == own->image_base &&
                       result[2] == own->image_end && result[3] == own->code_count);
    show("caller's text unchanged", path[0] >= 'A' && path[0] <= 'Z');
    show("constant text", get_module_map_header("BROXLIBC.DLL", result));
    show("null name", get_module_map_header(0, result));

    /* The table holds 50 modules: the 51st registers nothing. */
    for (int i = 2; i < 48; ++i) {
        make_fake(&fakes[i], names, offsets, 1);
        __Register_map_info((void *)(0x40000000 + i * 0x10000), &fakes[i].header);
    }
    show("lines with 50 registered", diviror_lines());
    make_fake(&fakes[48], names, offsets, 1);
    __Register_map_info((void *)0x7FFF0000, &fakes[48].header);
    show("lines after the 51st", diviror_lines());
    show("slot 50 is empty", __Brennox_map_address(50) == 0);
    return 0;
}
