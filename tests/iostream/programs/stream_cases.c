/* The stream classes as a compiled C++ program uses them, one case per
 * argument: objects built on the program's storage, members called by their
 * exported names with the object first. Reports go through write(1)
 * (test_output.h) unless the case is about the streams' own output. */
#include <brox/runtime.h>
#include <brox/streams.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

static char array[10];
static streambuf buffer;
static filebuf file_buffer;
static ostream out;

/* The flag tells the next stream constructor that it builds a whole object and so has to build the
   ios part too. It is set right before that one constructor call. */
static void set_construction_flag(void) { *__special_flags_address() |= BROX_CONSTRUCTION_FLAG; }

static void on_array(void) { streambuf_construct_array(&buffer, array, sizeof array); }

/* An ostream on a filebuf attached to standard output, as cout is. */
static void standard_output_stream(void)
{
    filebuf_construct(&file_buffer);
    filebuf_attach(&file_buffer, 1);
    set_construction_flag();
    /* The stream is handed a pointer to the filebuf, so the buffer is built and attached first and
       has to outlive the stream. */
    ostream_construct_buffer(&out, &file_buffer.streambuf_part);
}

/* Ten characters fill the array; the eleventh goes to the pure overflow. */
static void pure_overflow(void)
{
    on_array();
    int accepted = 0;
    /* Each call that returns its own character adds 1, so 'a' to 'j' give 10. */
    for (int i = 0; i < 10; ++i)
        accepted += streambuf_sputc(&buffer, 'a' + i) == 'a' + i;
    put_int_line("sputc accepted", accepted);
    streambuf_sputc(&buffer, 'k');
    /* This text in the output means that the call above returned, where the case expects it to end
       the program. Other cases use it the same way. */
    put_text("not reached\n");
}

static void pure_underflow(void)
{
    on_array();
    /* The get pointer starts at the end of the get area, so no character is left and sgetc has to
       ask underflow. */
    streambuf_setg(&buffer, array, array + 10, array + 10);
    streambuf_sgetc(&buffer);
    put_text("not reached\n");
}

static void seekoff_mode(void)
{
    on_array();
    /* This seek gets a mode the call accepts, so its result is printed; the one with mode 4 is
       meant to end the case. */
    put_int_line("seekoff(0, ios::end, ios::out)", (int)streambuf_seekoff(&buffer, 0, IOS_END, IOS_OUT));
    streambuf_seekoff(&buffer, 0, IOS_BEG, 4);
    put_text("not reached\n");
}

static void seekoff_direction(void)
{
    on_array();
    streambuf_seekoff(&buffer, 0, (enum seek_modes)3, IOS_IN);
    put_text("not reached\n");
}

/* A descriptor that belongs to a FILE other than the standard ones. */
static void attach_file_owned(void)
{
    FILE *f = fopen("owned.txt", "w");
    filebuf_construct(&file_buffer);
    put_int_line("attach(1)", filebuf_attach(&file_buffer, 1) != 0);
    /* The second attach needs a fresh buffer, since one that already has a descriptor would refuse
       it for that reason instead. */
    filebuf_destroy(&file_buffer);
    filebuf_construct(&file_buffer);
    filebuf_attach(&file_buffer, fileno(f));
    put_text("not reached\n");
}

static void filebuf_bad_descriptor(void)
{
    filebuf_construct_descriptor(&file_buffer, -1);
    put_text("not reached\n");
}

static void filebuf_null_array(void)
{
    filebuf_construct_array(&file_buffer, 1, 0, 10);
    put_text("not reached\n");
}

static void overflow_without_descriptor(void)
{
    filebuf_construct(&file_buffer);
    filebuf_overflow(&file_buffer, 'x');
    put_text("not reached\n");
}

static void null_string(void)
{
    on_array();
    set_construction_flag();
    ostream_construct_buffer(&out, &buffer);
    /* Four characters fit the ten of the array, so this insertion does not reach the plain
       buffer's overflow. */
    ostream_insert_string(&out, "fine");
    put_text("inserted\n");
    ostream_insert_string(&out, 0);
    put_text("not reached\n");
}

static void null_streambuf(void)
{
    on_array();
    set_construction_flag();
    ostream_construct_buffer(&out, &buffer);
    ostream_insert_streambuf(&out, 0);
    put_text("not reached\n");
}

static void destroyed_streambuf(void)
{
    on_array();
    /* Static storage outlives the destructor, so the constructor gets a pointer that is not null
       to a buffer that is no longer alive. */
    streambuf_destroy(&buffer);
    set_construction_flag();
    ostream_construct_buffer(&out, &buffer);
    put_text("not reached\n");
}

static void null_buffer_to_ios(void)
{
    ios i;
    ios_construct_buffer(&i, 0);
    put_text("not reached\n");
}

static void iword_before_xalloc(void)
{
    ios i;
    ios_construct(&i);
    /* No ios_xalloc has run in this case, so even index 0 has not been handed out. */
    ios_iword(&i, 0);
    put_text("not reached\n");
}

static void iword_past_the_end(void)
{
    ios i;
    ios_construct(&i);
    put_int_line("xalloc", ios_xalloc());
    put_int_line("xalloc", ios_xalloc());
    put_int_line("word 1", (int)*ios_iword(&i, 1));
    /* With two words allocated, 1 is the last usable index and 2 the first past the end. */
    ios_pword(&i, 2);
    put_text("not reached\n");
}

static void bitalloc(void)
{
    for (int i = 1; i <= 16; ++i) {
        put_hex((unsigned)ios_bitalloc());
        put_text("\n");
    }
    ios_bitalloc();
    put_text("not reached\n");
}

/* Output through an ostream on descriptor 1: text mode, so '\n' is CR LF. */
static void standard_output(void)
{
    standard_output_stream();
    ostream_insert_string(&out, "value:");
    /* The width serves one insertion and then falls back to 0, so it is set after the label and
       again before the next number. Here -42 takes three of the six columns and the fill takes the
       rest. */
    out.ios_part.width = 6;
    ostream_insert_int(&out, -42);
    ostream_put_char(&out, '|');
    /* IOS_INTERNAL puts the fill between the base and the digits: 255 in eight columns comes out
       as 0X0000FF. */
    out.ios_part.flags = IOS_HEX | IOS_SHOWBASE | IOS_INTERNAL | IOS_UPPERCASE;
    out.ios_part.fill = '0';
    out.ios_part.width = 8;
    ostream_insert_int(&out, 255);
    ostream_put_char(&out, '\n');
    out.ios_part.flags = 0;
    ostream_insert_string(&out, hex(255, 4));
    ostream_insert_string(&out, dec(-12, 5));
    ostream_insert_string(&out, form("[%d-%d]", 1, 2));
    ostream_write(&out, "\n", 1);
    ostream_flush(&out);
    ostream_destroy(&out);
    filebuf_destroy(&file_buffer);
}

/* Written through a filebuf opened by name; checked as the file's bytes. */
static void text_file(void)
{
    filebuf_construct(&file_buffer);
    filebuf_open(&file_buffer, "text.txt", IOS_OUT, 0);
    streambuf_sputn(&file_buffer.streambuf_part, "a\nb", 3);
    /* Given EOF, overflow writes out the pending characters and adds none. The three characters
       make four bytes here, with '\n' as CR LF, and three in binary.txt. */
    put_int_line("overflow", filebuf_overflow(&file_buffer, EOF));
    filebuf_destroy(&file_buffer);
    filebuf_construct(&file_buffer);
    filebuf_open(&file_buffer, "binary.txt", IOS_OUT | IOS_BINARY, 0);
    streambuf_sputn(&file_buffer.streambuf_part, "a\nb", 3);
    put_int_line("overflow", filebuf_overflow(&file_buffer, EOF));
    filebuf_destroy(&file_buffer);
}

/* The console delivers at most a line per call. */
static void console_read(void)
{
    char d[16];
    /* Starting at -1 shows whether the call stores a count. */
    int raw = -1;
    int n = _read_txt(0, d, 5, &raw);
    put_int_line("delivered", n);
    write(1, d, (unsigned)n);
    put_int_line("\nraw", raw);
    n = _read_txt(0, d, 16, &raw);
    put_int_line("then", n);
    write(1, d, (unsigned)n);
}

/* The debug dumps, through printf. */
static void dumps(void)
{
    standard_output_stream();
    /* A stream tied to itself gives the dump a tie that is not null. */
    out.ios_part.tie = &out;
    ostream_status(&out);
    filebuf_status(&file_buffer);
    on_array();
    streambuf_status(&buffer);
}

static const struct named_case cases[] = {
    {"pure_overflow", pure_overflow},
    {"pure_underflow", pure_underflow},
    {"seekoff_mode", seekoff_mode},
    {"seekoff_direction", seekoff_direction},
    {"attach_file_owned", attach_file_owned},
    {"filebuf_bad_descriptor", filebuf_bad_descriptor},
    {"filebuf_null_array", filebuf_null_array},
    {"overflow_without_descriptor", overflow_without_descriptor},
    {"null_string", null_string},
    {"null_streambuf", null_streambuf},
    {"destroyed_streambuf", destroyed_streambuf},
    {"null_buffer_to_ios", null_buffer_to_ios},
    {"iword_before_xalloc", iword_before_xalloc},
    {"iword_past_the_end", iword_past_the_end},
    {"bitalloc", bitalloc},
    {"standard_output", standard_output},
    {"text_file", text_file},
    {"console_read", console_read},
    {"dumps", dumps},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
