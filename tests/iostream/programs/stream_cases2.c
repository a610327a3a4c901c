/* The stream classes of the second part as a compiled program uses them,
 * one case per argument: the standard streams, sync_with_stdio, the string,
 * file and stdio streams, and their run-time errors. Objects are built on
 * the program's storage, members called by their exported names with the
 * object first. */
#include <brox/runtime.h>
#include <brox/streams.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

static void set_construction_flag(void) { *__special_flags_address() |= BROX_CONSTRUCTION_FLAG; }

/* The standard streams' ios parts lie in their _withassign records. */
static ostream *cout_stream(void) { return (ostream *)__cout_address(); }
static ostream *cerr_stream(void) { return (ostream *)__cerr_address(); }
static istream *cin_stream(void) { return (istream *)__cin_address(); }

static strstreambuf string_buffer;
static char array[16];

static void strstreambuf_negative_size(void) { strstreambuf_construct_size(&string_buffer, -1); }
static void strstreambuf_null_array(void) { strstreambuf_construct_array(&string_buffer, NULL, 4, NULL); }
static void strstreambuf_empty_string(void) { strstreambuf_construct_array(&string_buffer, array, 0, NULL); }
static void strstreambuf_put_start_beyond(void)
{
    strstreambuf_construct_array(&string_buffer, array, 10, array + 10);
    put_text("put start at the end\n");
    strstreambuf_construct_array(&string_buffer, array, 10, array + 11);
}

static void ostrstream_for_input(void)
{
    static ostrstream s;
    set_construction_flag();
    ostrstream_construct_array(&s, array, 16, IOS_IN | IOS_OUT);
}

static void istrstream_empty(void)
{
    static istrstream s;
    set_construction_flag();
    istrstream_construct(&s, array);
}

static void fstream_nocreate(void)
{
    static fstream s;
    static ifstream in;
    set_construction_flag();
    ifstream_construct_named(&in, "missing.txt", IOS_IN, 0);
    put_int_line("ifstream state", (int)in.ios_part.state);
    set_construction_flag();
    fstream_construct_named(&s, "missing.txt", IOS_IN | IOS_OUT | IOS_NOCREATE, 0);
}

static void oinit_descriptor(void)
{
    static ostream_withassign s;
    _oinit(&s, 0);
}

static void iinit_descriptor(void)
{
    static istream_withassign s;
    _iinit(&s, 1);
}

static void stdiobuf_not_a_file(void)
{
    static stdiobuf b;
    static int not_a_file[4];
    stdiobuf_construct(&b, not_a_file);
}

static void assign_null_buffer(void)
{
    ostream_withassign_assign_buffer((ostream_withassign *)cout_stream(), NULL);
}

/* printf and cout in call order once cout writes through stdout. */
static void sync_with_stdio(void)
{
    ostream_withassign *out = (ostream_withassign *)cout_stream();
    streambuf *before = out->ios_part.buffer;
    ios_sync_with_stdio();
    streambuf *after = out->ios_part.buffer;
    ios_sync_with_stdio();
    printf("one ");
    ostream_insert_string(cout_stream(), "two ");
    printf("three ");
    ostream_insert_int(cout_stream(), 4);
    printf("\n");
    ostream_insert_string(cerr_stream(), "to stderr\n");
    printf("rebound %d, once %d, flags %X, cin tie %d, class bits %X\n", before != after,
           after == out->ios_part.buffer, out->ios_part.flags,
           ((istream_withassign *)cin_stream())->ios_part.tie == cout_stream(), after->class_bits);
    char word[32];
    int n = 0;
    istream_extract_int(cin_stream(), &n);
    istream_extract_string(cin_stream(), word);
    printf("read %d %s\n", n, word);
    printf("from C %d\n", getchar());
}

/* cout is unit-buffered and cin is tied to it. */
static void standard_streams(void)
{
    ostream *out = cout_stream();
    ostream_insert_string(out, "number and word? ");
    int n = 0;
    char word[32];
    istream_extract_int(cin_stream(), &n);
    istream_extract_string(cin_stream(), word);
    ostream_insert_int(out, n * 2);
    ostream_insert_string(out, " ");
    ostream_insert_string(out, word);
    manipulator_endl(out);
    char line[32];
    istream_getline(cin_stream(), line, sizeof line, '\n');
    istream_getline(cin_stream(), line, sizeof line, '\n');
    ostream_insert_string(out, line);
    ostream_insert_string(out, "|");
    ostream_insert_int(out, istream_get(cin_stream()));
    manipulator_endl(out);
    ostream_insert_string(cerr_stream(), "end\n");
}

/* A prompt without a newline, then input: the prompt must reach the pipe
 * before the program waits for its answer. */
static void prompt(void)
{
    char name[32];
    ostream_insert_string(cout_stream(), "Name? ");
    istream_extract_string(cin_stream(), name);
    ostream_insert_string(cout_stream(), "Hello, ");
    ostream_insert_string(cout_stream(), name);
    manipulator_endl(cout_stream());
}

/* Number extraction over the lines of a file: "i TEXT" or "f TEXT" each
 * give "VALUE STATE" (the double's bits in hexadecimal for f), one line per
 * case, for a host-side comparison with the C library's conversions. */
static void extract_table(void)
{
    FILE *cases = fopen("cases.txt", "r");
    char line[512];
    while (cases && fgets(line, sizeof line, cases)) {
        size_t n = strlen(line);
        if (n && line[n - 1] == '\n')
            line[--n] = 0;
        static strstreambuf b;
        static istream in;
        strstreambuf_construct_array(&b, line + 2, (int)(n - 2), NULL);
        set_construction_flag();
        istream_construct_buffer(&in, &b.streambuf_part);
        if (line[0] == 'i') {
            int v = 0;
            istream_extract_int(&in, &v);
            printf("%d %u\n", v, in.ios_part.state);
        } else {
            double d = 0;
            unsigned words[2];
            istream_extract_double(&in, &d);
            memcpy(words, &d, sizeof words);
            printf("%08X%08X %u\n", words[1], words[0], in.ios_part.state);
        }
        istream_destroy(&in);
        strstreambuf_destroy(&b);
    }
}

/* Status dumps of the new classes. */
static void dumps(void)
{
    static ostrstream s;
    set_construction_flag();
    ostrstream_construct(&s);
    ostrstream_status(&s);
    ostream_withassign_status((ostream_withassign *)cout_stream());
    static istream_withassign unbound;
    set_construction_flag();
    istream_withassign_construct(&unbound);
    istream_withassign_status(&unbound);
}

static const struct named_case cases[] = {
    {"strstreambuf_negative_size", strstreambuf_negative_size},
    {"strstreambuf_null_array", strstreambuf_null_array},
    {"strstreambuf_empty_string", strstreambuf_empty_string},
    {"strstreambuf_put_start_beyond", strstreambuf_put_start_beyond},
    {"ostrstream_for_input", ostrstream_for_input},
    {"istrstream_empty", istrstream_empty},
    {"fstream_nocreate", fstream_nocreate},
    {"oinit_descriptor", oinit_descriptor},
    {"iinit_descriptor", iinit_descriptor},
    {"stdiobuf_not_a_file", stdiobuf_not_a_file},
    {"assign_null_buffer", assign_null_buffer},
    {"sync_with_stdio", sync_with_stdio},
    {"standard_streams", standard_streams},
    {"prompt", prompt},
    {"extract_table", extract_table},
    {"dumps", dumps},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
