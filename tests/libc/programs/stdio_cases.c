/* C library cases, one per argument, each printing what it saw. Reports go
 * through write(1) (test_output.h) so they never depend on the streams
 * they check. */
#include <brox/console.h>
#include <brox/runtime.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

/* Runs one C library case per process: main passes its arguments and the cases table to
   run_named_case, and the chosen case prints labelled values with put_value and put_bytes_of. The
   cases work on files they create under relative names, so they need a writable current directory.
   The fatal case picks from a second table, fatal_sites, after setting exception mode bits.
   Several cases leave descriptors open, close stdout or end the program themselves, so no case
   should be run after another in the same process. */
static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

static void put_bytes_of(const char *label, const char *bytes, int count)
{
    put_text(label);
    put_text(":");
    for (int i = 0; i < count; ++i) {
        put_text(" ");
        /* The cast keeps a byte of 0x80 or more from being sign-extended: 0xFF would otherwise
           arrive as 0xFFFFFFFF. */
        put_unsigned((unsigned char)bytes[i], 16, 2);
    }
    put_text("\n");
}

/* Binary mode stores the bytes exactly as given, which the CR LF and Ctrl-Z cases need; text mode
   would turn each \n into CR LF. */
static void make_file(const char *name, const char *bytes, int count)
{
    FILE *f = fopen(name, "wb");
    fwrite(bytes, 1, (size_t)count, f);
    fclose(f);
}

static void hello(void)
{
    fputs("hello ", stdout);
    fwrite("42\n", 1, 3, stdout);
    /* An empty puts still writes its newline, so the whole output is "hello 42" and one blank
       line. */
    puts("");
}

static void descriptors(void)
{
    int a = open("one.txt", O_CREAT | O_RDWR);
    put_value("first open", a);
    close(a);
    put_value("after close", open("one.txt", O_RDWR));
    put_value("next", open("two.txt", O_CREAT | O_RDWR));
    close(6);
    put_value("from the free stack", open("three.txt", O_CREAT | O_RDWR));
    put_value("write(4)", write(4, "via 4\n", 6));
    put_value("lseek(1)", (int)lseek(1, 0, 0));
    /* Cleared first, so that the value printed below comes from the failed open and not from an
       earlier call. */
    errno = 0;
    put_value("exclusive open of an existing file", open("one.txt", O_EXCL | O_CREAT | O_RDWR));
    put_value("errno", errno);
    put_value("write-only open of a missing file", open("missing.txt", O_WRONLY));
    put_value("errno", errno);
    int w = open("wo.txt", O_CREAT | O_WRONLY);
    /* An arbitrary marker: reading 12345 again afterwards shows that read left errno alone. */
    errno = 12345;
    char c;
    put_value("read from write-only", read(w, &c, 1));
    put_value("errno untouched", errno);
    int rw = creat("creat.txt", 0);
    put_value("creat write", write(rw, "xyz", 3));
    /* The write left the position at 3, the end of the file; without going back the read would
       find nothing. */
    lseek(rw, 0, 0);
    char back[3] = {0};
    put_value("creat read", read(rw, back, 3));
    put_bytes_of("bytes", back, 3);
    put_value("lseek past the end", (int)lseek(rw, 10, 0));
    /* 7 is none of the three origins 0, 1 and 2 (start, current position, end). */
    put_value("lseek whence 7", (int)lseek(rw, 0, 7));
    /* The same lseek on descriptor 1 returned to the caller earlier in this case. With this mode
       set it is expected to end the program, so the last line appears only if it did not. */
    set_exception_mode(4);
    lseek(1, 0, 0);
    put_text("not reached\n");
}

/* Every number up to 1023 is handed out; the next open fails cleanly. */
static void exhaust(void)
{
    int opened = 0, last = 0;
    /* Every pass opens the same file and drops the descriptor, so the table fills up although only
       one file exists. The first negative result stays in last. */
    while ((last = open("many.txt", O_CREAT | O_RDWR)) >= 0)
        ++opened;
    put_value("opened", opened);
    put_value("then", last);
    put_value("errno", errno);
    /* 700 lies within the range the loop has used up, so it is the one free number and the next
       open has to return it. */
    close(700);
    put_value("a released number comes back", open("many.txt", O_RDWR));
}

static void text_file(void)
{
    FILE *f = fopen("t.txt", "w");
    fputs("a\nb", f);
    /* Three characters were written, but they take four bytes once \n is stored as CR LF; ftell
       shows which of the two is counted. */
    put_value("ftell", (int)ftell(f));
    fclose(f);

    /* One CR LF pair and one lone CR. With only the pair joined, the five fgetc calls give 97, 10,
       13, 98 and then EOF, and it is that fifth call that sets feof. */
    make_file("crlf.txt", "a\r\n\rb", 5);
    f = fopen("crlf.txt", "r");
    for (int i = 0; i < 5; ++i) {
        int ch = fgetc(f);
        put_value("fgetc", ch);
    }
    put_value("feof", feof(f) != 0);
    /* rewind also clears the end-of-file indicator, so the same characters can be read again, this
       time by line: "a\n", then "\rb" without a newline, then NULL. */
    rewind(f);
    char line[10];
    put_text(fgets(line, 10, f));
    put_text("|");
    put_text(fgets(line, 10, f));
    put_text("|\n");
    put_value("fgets at the end gives NULL", fgets(line, 10, f) == NULL);
    fclose(f);

    /* The literal is split because a hex escape takes in every hex digit after it: the b would
       become part of the \x escape. */
    make_file("ctrlz.txt", "a\x1A" "b", 3);
    f = fopen("ctrlz.txt", "r");
    put_value("fgetc", fgetc(f));
    put_value("fgetc at Ctrl-Z", fgetc(f));
    put_value("feof", feof(f) != 0);
    fclose(f);
    /* Opened afresh so that fread starts at the first byte with no end-of-file state left from
       fgetc, and both can be compared on the same file. */
    f = fopen("ctrlz.txt", "r");
    char bytes[4];
    put_value("fread of Ctrl-Z text", (int)fread(bytes, 1, 3, f));
    put_bytes_of("bytes", bytes, 3);
    fclose(f);

    f = fopen("ungot.txt", "w+");
    fputs("xyz", f);
    /* C requires a positioning call between writing and reading an update stream; this one also
       puts the file back at x. */
    fseek(f, 0, 0);
    /* Pushed-back characters come out newest first: 51, 50, 49 ('3', '2', '1'), then 120 ('x')
       from the file. Standard C promises room for only one, so this relies on the library holding
       three. */
    ungetc('1', f);
    ungetc('2', f);
    ungetc('3', f);
    put_value("ungetc", fgetc(f));
    put_value("ungetc", fgetc(f));
    put_value("ungetc", fgetc(f));
    put_value("then the file", fgetc(f));
    put_value("ungetc of EOF", ungetc(EOF, f));
    ungetc('9', f);
    /* A move by 0 from the current position: its effect here is to discard the '9', so the next
       fgetc must not give 57. */
    fseek(f, 0, 1);
    put_value("fseek drops pushed-back characters", fgetc(f));
    fclose(f);
}

/* Prints nothing; the result is the content of ap.txt. Each write follows a seek to the start, yet
   append mode has to put it at the end, giving start, end, last. */
static void append(void)
{
    FILE *f = fopen("ap.txt", "w");
    fputs("start\n", f);
    fclose(f);
    f = fopen("ap.txt", "a");
    fseek(f, 0, 0);
    fwrite("end\n", 1, 4, f);
    fseek(f, 0, 0);
    fputs("last\n", f);
    fclose(f);
}

/* Relies on modes having created m.txt, since the "r" modes need an existing file. The "w+" mode
   empties it, which does no harm because only the flags or errno are printed. */
static void mode_check(const char *mode)
{
    errno = 0;
    FILE *f = fopen("m.txt", mode);
    put_text(mode);
    if (f) {
        put_text(" flags=");
        put_hex(f->flags);
        put_text("\n");
        fclose(f);
    } else {
        put_text(" NULL errno=");
        put_int(errno);
        put_text("\n");
    }
}

static void modes(void)
{
    make_file("m.txt", "m", 1);
    const char *cases[] = {"r", "r+b", "rb+", "rt+", "rbt", "rx", "w+", "a+", "ab", "q"};
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        mode_check(cases[i]);
    FILE *f = _fsopen("m.txt", "r", 0);
    put_text("_fsopen r flags=");
    put_hex(f->flags);
    put_text("\n");
    fclose(f);
    errno = 0;
    put_value("missing file NULL", fopen("missing.txt", "r") == NULL);
    put_value("errno", errno);

    f = fopen("buf.txt", "w");
    fputc('x', f);
    put_value("setvbuf after I/O", setvbuf(f, NULL, _IOFBF, 1024));
    fclose(f);
    f = fopen("buf.txt", "w");
    setbuf(f, NULL);
    put_value("setbuf NULL: mode", f->mode);
    put_value("size", f->size);
    put_value("fflush of a fresh w stream", fflush(f));
    put_value("error indicator", ferror(f) != 0);
    fclose(f);
    /* Mode 0 keeps within a small buffer of the caller's. */
    char small[8 + 4];
    /* The stream is given only the first 8 bytes; the last 4 are a guard. Writing 16 characters
       must leave them as '#', so the guard line shows 23 four times. */
    memset(small, '#', sizeof small);
    f = fopen("small.txt", "w");
    put_value("setvbuf mode 0 with 8 bytes", setvbuf(f, small, _IONBF, 8));
    put_value("size", f->size);
    fputs("0123456789abcdef", f);
    fclose(f);
    put_bytes_of("guard", small + 8, 4);
    /* The reports below still go out through descriptor 1, so their appearance also shows that
       closing the stream left the descriptor usable. */
    put_value("fclose(stdout)", fclose(stdout));
    put_value("fileno(NULL)", fileno(NULL));
    put_value("fileno(stderr)", fileno(stderr));

    f = fopen("first.txt", "w");
    /* The stream f is reused for the second file, so f and again are the same record and must be
       closed only once. */
    FILE *again = freopen("second.txt", "w", f);
    put_value("freopen keeps the record", again == f);
    fputs("second\n", again);
    fclose(again);
    int d = open("fd.txt", O_CREAT | O_RDWR);
    /* The stream takes over d: closing g closes the descriptor too, so no close(d) follows. */
    FILE *g = fdopen(d, "w");
    fputs("fdopen\n", g);
    put_value("fdopen ferror", ferror(g));
    put_value("fdopen stream found by descriptor", _get_file_structure(d) == g);
    fclose(g);
    put_value("fdopen bad mode", fdopen(d, "wz") == NULL);
    put_value("errno", errno);
}

/* Streams left open are closed at exit, their output written. */
static void left_open(void)
{
    for (int i = 0; i < 4; ++i) {
        char name[] = "open0.txt";
        name[4] = (char)('0' + i);
        FILE *f = fopen(name, "w");
        fputs("kept\n", f);
    }
    /* Leaves from inside the case without any fclose, so only the exit processing can write out
       the buffered text. */
    exit(0);
}

/* Fatal sites once set_exception_mode has set their bit. */
static void fclose_stdout(void) { fclose(stdout); }
static void bad_mode(void) { fopen("x.txt", "rbt"); }
static void missing(void) { fopen("missing.txt", "r"); }

/* Reads straight after writing, without the fflush or seek that C demands between the two
   directions. */
static void read_after_write(void)
{
    FILE *f = fopen("rw.txt", "w+");
    fputc('a', f);
    fgetc(f);
}

static void write_after_read(void)
{
    FILE *f = fopen("rw.txt", "w+");
    /* Two bytes, so that the single fgetc stops short of the end: C allows writing directly after
       a read that met the end of the file. */
    fputs("ab", f);
    fseek(f, 0, 0);
    fgetc(f);
    fputc('a', f);
}

static void write_read_only(void)
{
    make_file("ro.txt", "r", 1);
    fwrite("a", 1, 1, fopen("ro.txt", "r"));
}

static void read_write_only(void)
{
    char byte;
    fread(&byte, 1, 1, fopen("wo.txt", "w"));
}

static void null_stream(void) { fputc('a', NULL); }

static void bad_record(void)
{
    /* Static storage makes the block all zeros, so the library meets the same content on every
       run. */
    static unsigned fake[200];
    fputc('a', (FILE *)fake);
}

static void low_level_on_stream(void) { write(fileno(fopen("s.txt", "w")), "a", 1); }
static void unknown_descriptor(void) { write(900, "a", 1); }
static void setvbuf_mode(void) { setvbuf(fopen("s.txt", "w"), NULL, 7, 10); }

static const struct named_case fatal_sites[] = {
    {"fclose_stdout", fclose_stdout},
    {"bad_mode", bad_mode},
    {"missing", missing},
    {"read_after_write", read_after_write},
    {"write_after_read", write_after_read},
    {"write_read_only", write_read_only},
    {"read_write_only", read_write_only},
    {"null_stream", null_stream},
    {"bad_record", bad_record},
    {"low_level_on_stream", low_level_on_stream},
    {"unknown_descriptor", unknown_descriptor},
    {"setvbuf_mode", setvbuf_mode},
};

/* fatal SITE */
static int fatal(void)
{
    /* 0x1C is 4 + 8 + 16; the bit 4 is the one that descriptors sets before its last lseek. */
    set_exception_mode(0x1C);
    /* The site name follows the case name. A fatal site does not come back here, so "not fatal"
       with status 0 means that the call returned. */
    if (run_case_called(case_argc > 2 ? case_argv[2] : "", fatal_sites, sizeof fatal_sites / sizeof fatal_sites[0]))
        return 2;
    put_text("not fatal\n");
    return 0;
}

static void read_cooked(void)
{
    char c;
    for (int i = 0; i < 3; ++i) {
        put_value("read", read(0, &c, 1));
        put_value("byte", c);
    }
    put_value("__key_in_buffer", __key_in_buffer());
}

/* Keys still in the line reader come from it, the console untouched. */
static void keys_after_read(void)
{
    char c;
    read(0, &c, 1);
    put_value("get_key", get_key(0));
    put_value("get_key", get_key(1));
}

static void read_raw(void)
{
    char c;
    for (int i = 0; i < 4; ++i) {
        __read_from_console(0, &c, 1);
        put_value("byte", c);
    }
}

/* The input ends before 100 bytes are there: the first read should return the few that exist, the
   second should meet the end. */
static void partial_end(void)
{
    char buffer[100];
    put_value("read(0, 100) of xyz at the end of input", read(0, buffer, 100));
    put_bytes_of("bytes", buffer, 4);
    put_value("then", read(0, buffer, 100));
}

static void standard_input(void)
{
    char line[300];
    /* gets drops the newline and fgets keeps it, so only this line needs one added. */
    put_text(gets(line));
    put_text("|\n");
    put_text(fgets(line, sizeof line, stdin));
    put_value("getchar at the end", getchar());
    put_value("getchar again", getchar());
}

static void line_output(void)
{
    __cou("abc");
    __coua("no end");
    __newline();
    /* The counted calls get a length shorter than the string: only "123" and "xy" should appear. */
    __cou1("12345", 3);
    _coua1("xyz", 2);
    __newline();
    put_value("get_key with no console", get_key(0));
}

/* open with the permission argument of other systems: accepted, ignored. */
static void open_with_mode(void)
{
    int d = open("mode.txt", O_CREAT | O_RDWR, 0644);
    put_value("open with a mode", d);
    put_value("write", write(d, "kept", 4));
    close(d);
    d = _open("mode.txt", O_RDONLY, 0);
    char bytes[4];
    put_value("_open with a mode, read", read(d, bytes, 4));
    put_bytes_of("bytes", bytes, 4);
    close(d);
}

/* fread takes the pushed-back characters first, newest first, then the
 * stream: in text mode through the CR LF translation, in binary mode with
 * the rest of a request larger than the buffer read straight from the file. */
static void fread_after_ungetc(void)
{
    char got[1200], big[1100];
    /* Eight bytes, but six characters in text mode: a, \n, b, \n, c, d. The fread of 5 stops after
       c, so the later request for 10 finds only the pushed-back x and the d, and meets the end. */
    make_file("crlf.txt", "a\r\nb\r\ncd", 8);
    FILE *f = fopen("crlf.txt", "r");
    ungetc(getc(f), f);
    put_value("text fread", (int)fread(got, 1, 5, f));
    put_bytes_of("bytes", got, 5);
    put_value("ftell", (int)ftell(f));
    ungetc('x', f);
    put_value("then fread to the end", (int)fread(got, 1, 10, f));
    put_bytes_of("bytes", got, 2);
    put_value("feof", feof(f) != 0);
    fclose(f);

    /* With a period of 26, a block misplaced by 512 or 1024 bytes does not match the pattern, so
       the memcmp below catches it. */
    for (int i = 0; i < (int)sizeof big; ++i)
        big[i] = (char)('A' + i % 26);
    make_file("big.bin", big, (int)sizeof big);
    f = fopen("big.bin", "rb");
    getc(f);
    getc(f);
    /* A and B were read and go back in reverse order, so that A comes out first and the result
       equals big from its first byte. */
    ungetc('B', f);
    ungetc('A', f);
    put_value("binary fread", (int)fread(got, 1, sizeof big, f));
    put_value("in order", memcmp(got, big, sizeof big) == 0);
    put_value("ftell", (int)ftell(f));
    /* The file is used up, so one byte cannot complete a two-byte item: the count should be 0 and
       the end of file set. */
    ungetc('Z', f);
    put_value("two-byte items with one byte pushed back", (int)fread(got, 2, 1, f));
    put_value("feof", feof(f) != 0);
    fclose(f);
}

/* Most cases return nothing and fill the second member by position; fatal returns its own exit
   status and so goes into the status member. */
static const struct named_case cases[] = {
    {"hello", hello},
    {"descriptors", descriptors},
    {"exhaust", exhaust},
    {"text_file", text_file},
    {"append", append},
    {"modes", modes},
    {"left_open", left_open},
    {"fatal", .status = fatal},
    {"read_cooked", read_cooked},
    {"read_raw", read_raw},
    {"keys_after_read", keys_after_read},
    {"partial_end", partial_end},
    {"standard_input", standard_input},
    {"line_output", line_output},
    {"open_with_mode", open_with_mode},
    {"fread_after_ungetc", fread_after_ungetc},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
