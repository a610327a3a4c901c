/* Fortran I/O statements as compiled code performs them through the
 * statement entry API, one case per argument. Reports go through write(1)
 * (test_output.h), beside the records the statements write to the console. */
#include <stdio.h>
#include <string.h>
#include "entry_api.h"
#include "test_output.h"

static int one = 1;
static int unit2 = 2, unit5 = 5, unit6 = 6, unit7 = 7, bad_unit = -3;
static char format_a[] = "(A)", format_2a[] = "(2A)";

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

static void put_bytes(const char *label, const unsigned char *bytes, int count)
{
    put_text(label);
    for (int i = 0; i < count; ++i) {
        put_text(" ");
        put_unsigned(bytes[i], 16, 2);
    }
    put_text("\n");
}

/* WRITE (unit, '(A)') text */
static void write_line(int *unit, const char *text)
{
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit, 0);
    WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
}

static void unit_list(void)
{
    __show_unit_list();
    Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    __show_unit_list();
    /* OPEN (7, FILETYPE='tty'), WRITE (7, '(A)'), CLOSE (7) */
    OpenC(ENTRY_CODE(IO_FILETYPE, T_CHAR), "tty", 3);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit7, 0);
    __show_unit_list();
    fflush(stdout);
    write_line(&unit7, "to the console through unit 7");
    CloseC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit7, 0);
    __show_unit_list();
    fflush(stdout);
}

/* REWIND (UNIT=U, IOSTAT=IOS, ERR=99) with U = -3. */
static void rewind_iostat(void)
{
    int ios = 12345, w = 77;
    Rewind(0x2000020B, &ios);
    Rewind(0x2000023B, &w);
    Rewind(0x80000216, &bad_unit);
    put_value("ios", ios);
    put_value("outcome", w);
    put_value("GET_LAST_IO_ERROR#", GET_LAST_IO_ERROR());
}

static void rewind_fatal(void)
{
    Rewind(0x80000216, &bad_unit);
    put_text("not reached\n");
}

/* IOSTAT= of each integer kind, in an 8-byte cell of 0x5A: an error (ADVANCE=
 * on REWIND), end of record and end of file on standard input. */
static void iostat_widths(void)
{
    static const struct { const char *name; int type; } kinds[] = {
        {"I1", T_I1}, {"I2", T_I2}, {"I4", T_I4}, {"I8", T_I8}};
    char line[100];
    for (int condition = 0; condition < 3; ++condition) {
        for (int k = 0; k < 4; ++k) {
            unsigned char cell[8];
            int w = 77;
            char item[5];
            memset(cell, 0x5A, sizeof cell);
            unsigned iostat = ENTRY_CODE(IO_IOSTAT, kinds[k].type) | RETURN_ON_ERROR;
            if (condition == 0) {
                Rewind(iostat, cell);
                Rewind(ENTRY_CODE(IO_OUTCOME_ERR, T_I4) | RETURN_ON_ERROR, &w);
                Rewind(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO");
                Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
            } else {
                /* READ (5, '(A)', ADVANCE='NO', IOSTAT=, EOR=) or (5, '(A)', IOSTAT=, END=) */
                IniRdSeqFrmC(iostat, cell, 0);
                IniRdSeqFrmC(ENTRY_CODE(condition == 1 ? IO_OUTCOME_EOR : IO_OUTCOME_END, T_I4) | RETURN_ON_ERROR,
                             &w, 0);
                IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
                if (condition == 1)
                    IniRdSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
                IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
                RdSeqFrmCH(item, &one, 5);
                EndRdSeqFrm();
            }
            static const char *names[] = {"error", "end of record", "end of file"};
            strcpy(line, kinds[k].name);
            strcat(line, " ");
            strcat(line, names[condition]);
            strcat(line, ":");
            put_bytes(line, cell, 8);
            put_value("outcome", w);
        }
    }
}

static void nested_transfer(void)
{
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmCH("outer", &one, 5);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit2);
    put_text("not reached\n");
}

/* A WRITE begun while another is under way, re-entrant I/O enabled. */
static void nested_reentrant(int same_unit)
{
    EnableReentrantIO(1);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    WrSeqFrmCH("outer", &one, 5);
    write_line(same_unit ? &unit6 : &unit2, "inner");
    EndWrSeqFrm();
}

static void nested_other_unit(void) { nested_reentrant(0); }
static void nested_same_unit(void) { nested_reentrant(1); }

/* A condition routed in a nested WRITE ends that statement only: its later
 * calls do nothing, and the outer WRITE goes on. */
static void nested_abandoned(void)
{
    static char wide[40000];
    int ios = 0;
    memset(wide, 'w', sizeof wide);
    EnableReentrantIO(1);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_2a, 4);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    WrSeqFrmCH("outer ", &one, 6);
    /* WRITE (2, '(A)', IOSTAT=ios) wide, 'lost': a record holds 32767 characters */
    IniWrSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit2, 0);
    WrSeqFrmCH(wide, &one, (int)sizeof wide);
    WrSeqFrmCH("lost", &one, 4);
    EndWrSeqFrm();
    WrSeqFrmCH("continues", &one, 9);
    EndWrSeqFrm();
    put_value("inner ios", ios);
}

/* Return on error belongs to the statement that asked for it. */
static void return_on_error_per_statement(void)
{
    int ios = 0;
    Rewind(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &bad_unit);
    put_value("first returned, ios", ios);
    Rewind(ENTRY_CODE(IO_IOSTAT, T_I4), &ios);
    Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &bad_unit);
    put_text("not reached\n");
}

static void write_console(void)
{
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_2a, 4);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    WrSeqFrmCH("Hello, ", &one, 7);
    WrSeqFrmCH("world", &one, 5);
    EndWrSeqFrm();
    /* WRITE (6, '(A)', ADVANCE='NO') 'abc'; WRITE (6, '(A)') 'def' */
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "no ", 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    WrSeqFrmCH("abc", &one, 3);
    EndWrSeqFrm();
    write_line(&unit6, "def");
    write_line(&unit6, " ");
    /* WRITE (6, *) 'x', 'y': list-directed, the first column blank */
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    char xy[2] = {'x', 'y'};
    int two = 2;
    WrSeqFrmCH(xy, &two, 1);
    EndWrSeqFrm();
    /* WRITE (7, '(A)', IOSTAT=ios): unit 7 is not connected */
    int ios = 0;
    IniWrSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit7, 0);
    WrSeqFrmCH("lost", &one, 4);
    EndWrSeqFrm();
    put_value("unit 7 ios", ios);
    /* WRITE (6, '(A)', ADVANCE='MAYBE', IOSTAT=ios) */
    IniWrSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "MAYBE", 5);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6, 0);
    EndWrSeqFrm();
    put_value("ADVANCE='MAYBE' ios", ios);
}

/* READ (5, '(A)' ...) c: a non-advancing READ keeps the rest of its record
 * for the next statement; SIZE= and EOR= at a short record; END=. */
static void read_console(void)
{
    char c2[3] = {0}, c5[6] = {0};
    int ios = 0, w = 0, size = 99;
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniRdSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
    IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
    RdSeqFrmCH(c2, &one, 2);
    EndRdSeqFrm();
    put_text("non-advancing: ");
    put_text(c2);
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
    RdSeqFrmCH(c2, &one, 2);
    EndRdSeqFrm();
    put_text("\nthe same record goes on: ");
    put_text(c2);
    put_text("\n");

    IniRdSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_OUTCOME_EOR, T_I4) | RETURN_ON_ERROR, &w, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniRdSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
    IniRdSeqFrmC(ENTRY_CODE(IO_SIZE, T_I4), &size, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
    put_value("SIZE= read as soon as stored", size);
    RdSeqFrmCH(c5, &one, 5);
    RdSeqFrmCH(c2, &one, 2);
    EndRdSeqFrm();
    put_text("short record: [");
    put_text(c5);
    put_text("]\n");
    put_value("ios", ios);
    put_value("outcome", w);
    put_value("size", size);

    w = 0;
    IniRdSeqFrmC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_OUTCOME_END, T_I4) | RETURN_ON_ERROR, &w, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniRdSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5, 0);
    RdSeqFrmCH(c2, &one, 2);
    EndRdSeqFrm();
    put_value("at the end: ios", ios);
    put_value("outcome", w);
}

/* END= alone does not route an error: the report ends the program. */
static void end_label_only(void)
{
    char record[3] = {'a', 'b', 'c'}, item[10];
    int w = 0;
    IniRdSeqFrmC(ENTRY_CODE(IO_OUTCOME_END, T_I4) | RETURN_ON_ERROR, &w, 0);
    IniRdSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniRdSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 3);
    RdSeqFrmCH(item, &one, 10);
    put_text("not reached\n");
}

/* WRITE (record, '(A)') text into a record of `length`; then the record. */
static void write_internal(char *record, int length, const char *text)
{
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, length);
    WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
    put_text("[");
    write(1, record, (unsigned)length);
    put_text("]\n");
}

/* Without IOSTAT= an error in the item of a short internal WRITE ends the
 * program: a field longer than the record. */
static void internal_field_past_record(void)
{
    char record[4];
    write_internal(record, 4, "abc");
    write_internal(record, 4, "abcdef");
    put_text("not reached\n");
}

/* ... and a second record past the internal file's one record (at the end
 * call, which writes it). */
static void internal_record_past_file(void)
{
    char record[4];
    write_internal(record, 4, "abcd");
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 4);
    WrSeqFrmCH("ab", &one, 2);
    WrSeqFrmCH("cd", &one, 2);
    EndWrSeqFrm();
    put_text("not reached\n");
}

/* A condition raised before IOSTAT= is registered is not routed. */
static void unrouted_specifier(void)
{
    int ios = 0, count = 40000;
    Rewind(ENTRY_CODE(IO_ENCODE, T_I4), &count);
    Rewind(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    put_text("not reached\n");
}

/* The bytes of a file, line ends shown as <CR> and <LF>. */
static void show_file(const char *label, const char *name)
{
    char bytes[64];
    FILE *f = fopen(name, "rb");
    size_t n = f ? fread(bytes, 1, sizeof bytes, f) : 0;
    if (f)
        fclose(f);
    put_text(label);
    put_text(": [");
    for (size_t i = 0; i < n; ++i) {
        char one[2] = {bytes[i], 0};
        put_text(bytes[i] == '\r' ? "<CR>" : bytes[i] == '\n' ? "<LF>" : one);
    }
    put_text("]\n");
}

/* CLOSE_ALL_FORTRAN_UNITS#: nothing before any I/O; then a disk unit's
 * buffered records reach its file and a scratch unit's file is deleted; a
 * second call finds no unit. */
static void close_all(void)
{
    static int unit10 = 10, unit11 = 11;
    static char name[261];
    CLOSE_ALL_FORTRAN_UNITS();
    put_text("before any I/O: nothing to close\n");
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), "records.txt", 11);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10, 0);
    write_line(&unit10, "first");
    write_line(&unit10, "second");
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit11, 0);
    InquireC(ENTRY_CODE(IO_NAME, T_CHAR), name, 260);
    InquireC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit11, 0);
    for (int i = 259; i >= 0 && name[i] == ' '; --i)
        name[i] = 0;
    write_line(&unit11, "scratch");
    FILE *scratch = fopen(name, "rb");
    put_text(scratch ? "scratch file while connected: yes\n" : "scratch file while connected: no\n");
    if (scratch)
        fclose(scratch);
    show_file("records.txt before", "records.txt");
    CLOSE_ALL_FORTRAN_UNITS();
    show_file("records.txt after", "records.txt");
    scratch = fopen(name, "rb");
    put_text(scratch ? "scratch file after: yes\n" : "scratch file after: no\n");
    CLOSE_ALL_FORTRAN_UNITS();
    put_text("second call: nothing to close\n");
}

/* OPEN of a folder without IOSTAT=: the system's error ends the program. */
static void open_folder_fatal(void)
{
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), ".", 1);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit7, 0);
    put_text("not reached\n");
}

static const struct named_case cases[] = {
    {"unit_list", unit_list},
    {"rewind_iostat", rewind_iostat},
    {"rewind_fatal", rewind_fatal},
    {"iostat_widths", iostat_widths},
    {"nested", nested_transfer},
    {"nested_reentrant", nested_other_unit},
    {"nested_same_unit", nested_same_unit},
    {"nested_abandoned", nested_abandoned},
    {"return_on_error_per_statement", return_on_error_per_statement},
    {"write_console", write_console},
    {"read_console", read_console},
    {"unrouted_specifier", unrouted_specifier},
    {"end_label_only", end_label_only},
    {"internal_field_past_record", internal_field_past_record},
    {"internal_record_past_file", internal_record_past_file},
    {"close_all", close_all},
    {"open_folder_fatal", open_folder_fatal},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
