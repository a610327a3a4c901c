/* The peripheral Fortran I/O as compiled code reaches it: business and ITx
 * editing into internal files, the file-handle API, the I/O diagnostics,
 * edit-box units and tabs kept on input. One case per argument. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "entry_api.h"
#include "test_output.h"

/* Exercises the less common I/O entries, one named case per run, and prints what they return. The
   editing cases write into internal records and show the field or the error. The handle cases work
   on small files in the current directory, passing handle, count and error by address. Reports go
   out through write(1), apart from the Fortran units, so a case can report while a statement is
   still open. The integer one is the shared item count, passed by address. */
static int one = 1;
static int unit5 = 5, unit6 = 6;

void BED_RX(void *value) BROX_NAME("BED#RX");
short OPENR(const char *name, short *handle, short *error, int length) BROX_NAME("OPENR#");
short OPENW(const char *name, short *handle, short *error, int length) BROX_NAME("OPENW#");
short OPENRW(const char *name, short *handle, short *error, int length) BROX_NAME("OPENRW#");
short OPENF(const char *name, short *mode, short *handle, short *error, int length) BROX_NAME("OPENF#");
short CLOSEF(short *handle, short *error) BROX_NAME("CLOSEF#");
short CLOSEFD(short *handle, short *error) BROX_NAME("CLOSEFD#");
void READF(void *buffer, short *handle, int *count, int *got, short *error) BROX_NAME("READF#");
void READFA(char *line, short *handle, int *got, short *error, int length) BROX_NAME("READFA#");
void READ_TABS1(short *handle) BROX_NAME("READ_TABS1#");
void WRITEF(const void *buffer, short *handle, int *count, short *error) BROX_NAME("WRITEF#");
void WRITEFA(const char *line, short *handle, short *error, int length) BROX_NAME("WRITEFA#");
void FPOS(short *handle, int *wanted, int *reached, short *error) BROX_NAME("FPOS#");
void EMPTY(short *handle, short *error) BROX_NAME("EMPTY#");
void __init_f95_io(void);
void __find_handle_from_path(const char *path, unsigned short *handle);
void __find_path_from_handle(int handle, const char **path, int *length);
void GET_IOBUFFER_ADDRESS(char **address, int *size) BROX_NAME("GET_IOBUFFER_ADDRESS#");
void __show_io_buffer_contents(void);
void __handle_failed_assertion(const char *expression, const char *file, int line);
void OPEN_TO_EDIT_BOX(int *unit, void *info) BROX_NAME("OPEN_TO_EDIT_BOX#");
void READ_TABS(int *unit) BROX_NAME("READ_TABS#");
/* A second C name for the entry that entry_api.h declares as RdSeqFrmCH; both lead to the same
   symbol. */
void RdSeqFrmCH_(char *item, int *count, int length) BROX_NAME("_RdSeqFrmCH");

/* The length is passed because records and items here carry no terminating zero. */
static void put_bytes_text(const char *bytes, int n) { write(1, bytes, (unsigned)n); }

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

/* WRITE (record, '(B'picture')', IOSTAT=ios) value, as REAL*8; the field in
 * brackets, or the error. */
static void business_field(double value, const char *picture)
{
    /* The picture may have at most 20 characters, the size of record. The format adds five
       characters and the zero: "$$$,$$#.##" has 10 and gives a format of 15. */
    char format[40], record[20];
    int ios = 0, outcome = 0, records = 1;
    strcpy(format, "(B'");
    strcat(format, picture);
    strcat(format, "')");
    memset(record, ' ', sizeof record);
    /* IOSTAT= comes first so that an error in a later specifier is routed too; a condition raised
       before it is registered would end the program. */
    IniWrSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_OUTCOME_ERR, T_I4) | RETURN_ON_ERROR, &outcome, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format, (int)strlen(format));
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL_RECORDS, T_I4), &records, 0);
    /* The record is exactly as long as the picture, so the field has to fill it and no padding
       hides a wrong width. */
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, (int)strlen(picture));
    WrSeqFrmD8(&value, &one);
    EndWrSeqFrm();
    put_text(picture);
    /* After an error the record is not shown; the line then reads like "###: error=" and the
       number. */
    if (ios) {
        put_value(": error", ios);
        return;
    }
    put_text(" [");
    put_bytes_text(record, (int)strlen(picture));
    put_text("]\n");
}

static void business(void)
{
    /* The same value is paired with several pictures to compare their signs, fill characters and
       suffixes. 123456 against "###" has six digits for three places. */
    static const struct { double value; const char *picture; } cases[] = {
        {1234.5, "$$$,$$#.##"}, {1234.5, "***,**#.##"}, {1234.5, "$$$,$$9.99"}, {-12.3, "---#.##"},
        {-12.3, "###.##CR"},    {-12.3, "ZZZ.##CR"},    {12.3, "ZZZ.##CR"},     {-1.5, "-##.##"},
        {0.05, "ZZ.##"},        {123456, "###"},        {1.5, ",##.##"},
    };
    for (unsigned i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        business_field(cases[i].value, cases[i].picture);
}

/* ITx: compiled format words (the run-time format compiler has no ITx):
 * the count, the level start, ITx with w, the end back to the start. */
static void itx_field(int value, int code, int w, int ansi)
{
    /* (ITx w, '|'): the literal after the field shows its trailing blanks. */
    unsigned short words[] = {11, 0x00D9, 0, 1, (unsigned short)(3 << 6 | code), 0, (unsigned short)w,
                              3 << 6 | 8, 1, '|', 2 << 6 | 23, 9};
    char record[130];
    int ios = 0, outcome = 0, records = 1;
    /* Dots make bytes that the statement left alone differ from the blanks it writes. */
    memset(record, '.', sizeof record);
    IniWrSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_OUTCOME_ERR, T_I4) | RETURN_ON_ERROR, &outcome, 0);
    if (ansi)
        IniWrSeqFrmC(26, 0, 0);   /* ANSI mode */
    /* The compiled words take the place of the format text. They are passed by address with type 0
       and no length, so the list itself has to mark its end. */
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), words);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL_RECORDS, T_I4), &records, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, (int)sizeof record);
    WrSeqFrmI4(&value, &one);
    EndWrSeqFrm();
    if (ios) {
        put_value("error", ios);
        return;
    }
    int n = 0;
    /* The bar written after the field marks where it stops, so n is the field's width including
       trailing blanks. Without a bar the search ends at 130, the size of the record. */
    while (n < (int)sizeof record && record[n] != '|')
        ++n;
    put_text("[");
    put_bytes_text(record, n);
    put_text("] ");
    put_int(n);
    put_text("\n");
}

static void itx(void)
{
    /* The first three calls change the edit code with w = 0, the next two give a width to code 30,
       and the last two try the lowest integer and ANSI mode. */
    itx_field(42, 30, 0, 0);
    itx_field(42, 31, 0, 0);
    itx_field(42, 32, 0, 0);
    itx_field(42, 30, 3, 0);
    itx_field(42, 30, 12, 0);
    /* 2147483648 does not fit a 32-bit int, so the lowest value is reached by subtraction. */
    itx_field(-2147483647 - 1, 30, 0, 0);
    itx_field(42, 30, 0, 1);
}

static void put_handle_result(const char *label, int result, short handle, short error)
{
    put_text(label);
    put_text(": ");
    put_int(result);
    put_text(" handle ");
    put_int(handle);
    put_text(" error ");
    put_int(error);
    put_text("\n");
}

/* Makes the input files of the cases through the handle API itself. The results are not checked
   here, so a failure shows up in the reads that follow. */
static void write_file(const char *name, const char *bytes, int n)
{
    short h, e;
    OPENW(name, &h, &e, (int)strlen(name));
    WRITEF(bytes, &h, &n, &e);
    CLOSEF(&h, &e);
}

/* The steps depend on their order: one.txt, made by the first open, is the file OPENF# opens
   later. h and e are reused throughout, so each handle is closed before the next open. */
static void file_handles(void)
{
    short h, e, h2;
    int r = OPENW("one.txt", &h, &e, 7);
    put_handle_result("OPENW# one.txt", r, h, e);
    CLOSEF(&h, &e);
    /* The length of 9 takes in two trailing blanks, as a padded CHARACTER variable would. The
       handle number printed shows what is given out after a close. */
    r = OPENRW("two.txt  ", &h, &e, 9);
    put_handle_result("OPENRW# two.txt after the close", r, h, e);
    CLOSEF(&h, &e);
    r = OPENR("missing.txt", &h, &e, 11);
    put_handle_result("OPENR# missing.txt", r, h, e);
    short mode = 3;
    r = OPENF("one.txt", &mode, &h, &e, 7);
    put_handle_result("OPENF# mode 3", r, h, e);

    /* Two lines, the second without a line end, are read three times, so the values of got cover a
       full line, an unfinished one and the end of the file. */
    write_file("lines.txt", "ab\r\ncd", 6);
    OPENR("lines.txt", &h, &e, 9);
    for (int i = 0; i < 3; ++i) {
        char line[10];
        int got = 0;
        READFA(line, &h, &got, &e, 10);
        put_value("READFA#", got);
    }
    CLOSEF(&h, &e);

    /* Both lines hold the same five bytes. READ_TABS1# is called after the first is read, so the
       two outputs show the line before and after the switch. */
    write_file("tabs.txt", "ab\tc\nab\tc\n", 10);
    OPENR("tabs.txt", &h, &e, 8);
    for (int i = 0; i < 2; ++i) {
        char line[12];
        int got = 0;
        memset(line, '.', sizeof line);
        READFA(line, &h, &got, &e, 12);
        put_text("[");
        put_bytes_text(line, got);
        put_text("]\n");
        READ_TABS1(&h);
    }
    /* EMPTY# and WRITEF# on an OPENR# handle */
    EMPTY(&h, &e);
    put_value("EMPTY# on OPENR#", e);
    int n = 1;
    WRITEF("x", &h, &n, &e);
    put_value("WRITEF# on OPENR#", e);
    CLOSEF(&h, &e);

    char hundred[100];
    memset(hundred, 'h', sizeof hundred);
    write_file("hundred.bin", hundred, 100);
    OPENR("hundred.bin", &h, &e, 11);
    /* The wanted position lies far beyond the 100 bytes, and reached reports where the handle
       ended up. */
    int wanted = 1000, reached = 0;
    FPOS(&h, &wanted, &reached, &e);
    put_value("FPOS# 1000 reaches", reached);
    /* The lookup is made while hundred.bin is open, so there is a connected handle that must not
       match. */
    unsigned short found = 0;
    __find_handle_from_path("nothing", &found);
    put_value("__find_handle_from_path nothing", found);
    CLOSEF(&h, &e);

    OPENW("five.txt", &h, &e, 8);
    WRITEFA("abcde", &h, &e, 5);
    CLOSEF(&h, &e);
    OPENR("five.txt", &h, &e, 8);
    char bytes[20];
    int got = 0;
    /* The buffer has room for 20 bytes, more than the five characters written, so got also counts
       a line end if one was added. */
    n = 20;
    READF(bytes, &h, &n, &got, &e);
    put_value("WRITEFA# of a CHARACTER*5 wrote", got);
    CLOSEF(&h, &e);

    /* CLOSEFD# of a file another handle holds without delete sharing */
    OPENRW("held.txt", &h, &e, 8);
    mode = 0x40;
    OPENF("held.txt", &mode, &h2, &e, 8);
    r = CLOSEFD(&h, &e);
    put_value("CLOSEFD# held", e);
    n = 1;
    /* Writing through h once more shows what the CLOSEFD# above left of the handle. h2 stays open
       until after this, since its hold on the file is what is being tested. */
    WRITEF("x", &h, &n, &e);
    put_value("WRITEF# after it", e);
    CLOSEF(&h2, &e);
}

/* A handle found by its full path written in another case. */
static void handle_paths(void)
{
    short h, e;
    char upper[300];
    const char *path = 0;
    int length = 0;
    unsigned short found = 0;
    OPENW("Case.txt", &h, &e, 8);
    __find_path_from_handle(h, &path, &length);
    /* Only a to z change: 'c' is 99 and becomes 67, 'C'. The copy stops before index 299, which
       leaves room for the zero set after the loop. */
    for (int i = 0; i <= length && i < 299; ++i)
        upper[i] = path[i] >= 'a' && path[i] <= 'z' ? (char)(path[i] - 32) : path[i];
    upper[length < 299 ? length : 299] = 0;
    __find_handle_from_path(upper, &found);
    put_value("handle", h);
    put_value("found by the upper-case path", found);
    /* The length is tested first, because a shorter path would make path + length - 8 point before
       its start. */
    put_value("path ends in Case.txt", length >= 8 && strcmp(path + length - 8, "Case.txt") == 0);
    CLOSEF(&h, &e);
}

/* Buffered (Fortran 95 mode): bytes written then read reach the file first,
 * the read delivers the bytes after them; bytes of an unclosed handle are
 * in the file after normal exit. */
static void buffered(void)
{
    short h, e;
    /* The file is made before __init_f95_io, so its ten bytes are written before the buffered mode
       begins. */
    write_file("b.bin", "0123456789", 10);
    __init_f95_io();
    OPENRW("b.bin", &h, &e, 5);
    int n = 2, got = 0;
    WRITEF("ab", &h, &n, &e);
    char bytes[4] = {0};
    /* The write of "ab" takes positions 0 and 1, so a read of three bytes that goes on from there
       gives "234". */
    n = 3;
    READF(bytes, &h, &n, &got, &e);
    put_text("read after the write: ");
    put_bytes_text(bytes, got);
    put_text("\n");
    OPENW("unclosed.txt", &h, &e, 12);
    n = 9;
    WRITEF("left open", &h, &n, &e);
}

static void buffer_address(void)
{
    char *address = 0;
    int size = 0;
    static char format_a[] = "(A)";
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    /* The address is asked for after the last specifier and before the first item, while the WRITE
       is open. */
    GET_IOBUFFER_ADDRESS(&address, &size);
    __show_io_buffer_contents();
    /* put_text goes straight to write(1), so anything still held by stdio has to be flushed first
       or it would come out later than the reports below. */
    fflush(stdout);
    WrSeqFrmCH("abc", &one, 3);
    put_text("\n");
    put_value("size", size);
    put_text("first data byte: ");
    /* The bytes are read through the address obtained before the item was written, and before the
       end call finishes the record. */
    put_bytes_text(address, 3);
    put_text("\n");
    EndWrSeqFrm();
}

/* The second line of output appears only if the handler returns to its caller. */
static void assertion(void)
{
    __handle_failed_assertion("x>0", "f.c", 3);
    put_text("went on\n");
}

/* The provisional edit box's block: its buffer, length and capacity. */
struct edit_block {
    int column, line, lines;
    char *buffer;
    int length, capacity;
    char *cursor;
    int rest[20];
};

static void edit_box(void)
{
    static char text[64] = "X\r\n";
    struct edit_block info;
    int unit9 = 9;
    /* Zeroing the block gives the counters and the rest array a known value; the four fields set
       below describe the text. */
    memset(&info, 0, sizeof info);
    info.buffer = text;
    info.length = 3;
    info.capacity = 60;
    /* The cursor starts at the front of a box that already holds "X" and a line end, so the output
       shows where the records go in relation to existing text. */
    info.cursor = text;
    OPEN_TO_EDIT_BOX(&unit9, &info);
    static char format_a[] = "(A)";
    const char *records[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
        IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit9, 0);
        WrSeqFrmCH((char *)records[i], &one, 1);
        EndWrSeqFrm();
    }
    put_text("edit box: ");
    /* The length is taken from the block after the writes, not from the 3 set above, so the output
       follows what the unit recorded there. */
    put_bytes_text(text, info.length);
}

/* READ (5, '(A5)') after READ_TABS#(5); READ_TABS# of an unconnected unit. */
static void read_tabs(void)
{
    static char format[] = "(A5)";
    char item[5];
    int unit40 = 40;
    /* Unit 40 is not connected. The call comes first, so the READ from unit 5 also shows that the
       program went on after it. */
    READ_TABS(&unit40);
    READ_TABS(&unit5);
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format, 4);
    IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
    RdSeqFrmCH_(item, &one, 5);
    EndRdSeqFrm();
    put_text("[");
    put_bytes_text(item, 5);
    put_text("]\n");
}

int main(int argc, char **argv)
{
    /* The names are the arguments that select a case, and the count passed below is worked out
       from the table, so a new case needs just its own entry. */
    static const struct named_case cases[] = {
        {"business", business},         {"itx", itx},         {"file_handles", file_handles},
        {"handle_paths", handle_paths}, {"buffered", buffered}, {"buffer_address", buffer_address},
        {"assertion", assertion},       {"edit_box", edit_box}, {"read_tabs", read_tabs},
    };
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
