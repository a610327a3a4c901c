/* The stream classes of the second part as a compiled program uses them,
 * one case per argument: the standard streams, the string, file and stdio
 * streams, and their run-time errors. Objects are built on the program's
 * storage, members called by their exported names with the object first. */
#include <brox/runtime.h>
#include <brox/streams.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

static void set_construction_flag(void) { *__special_flags_address() |= BROX_CONSTRUCTION_FLAG; }

static ostream *cout_stream(void) { return (ostream *)__cout_address(); }
static istream *cin_stream(void) { return (istream *)__cin_address(); }

static void probe(void)
{
    static char text[8] = "0x1F";
    static streambuf b;
    static istream in;
    char area[80];
    streambuf_construct_array(&b, text, 4);
    set_construction_flag();
    istream_construct_buffer(&in, &b);
    put_int_line("getint", istream_getint(&in, area));
}

static const struct {
    const char *name;
    void (*run)(void);
} cases[] = {
    {"probe", probe},
};

int main(int argc, char **argv)
{
    for (unsigned i = 0; argc > 1 && i < sizeof cases / sizeof cases[0]; ++i)
        if (strcmp(argv[1], cases[i].name) == 0) {
            cases[i].run();
            return 0;
        }
    put_text("unknown case\n");
    return 2;
}
