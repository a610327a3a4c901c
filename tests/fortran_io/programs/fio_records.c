/* Formatted records as compiled Fortran code writes and reads them: formats
 * in the words the compiler emits (a word count, then the CompiledFormat
 * words), on the console, internal files and disk files. */
#include <stdio.h>
#include <string.h>
#include "entry_api.h"
#include "test_output.h"

typedef unsigned short word;
#define CHARS(a, b) ((word)((a) | (b) << 8))

/* ('HELLO') */
static word f_hello[] = {10, 0x00D9, 0, 1, 0x014D, 5, CHARS('H', 'E'), CHARS('L', 'L'), 'O', 0x0097, 8};
/* (T10, 'AB', TL5, 'X') */
static word f_tabs[] = {15, 0x00D9, 0, 1, 0x0094, 10, 0x00CD, 2, CHARS('A', 'B'), 0x0095, 5, 0x00CD, 1, 'X',
                        0x0097, 13};
/* ('A' // 'B') */
static word f_slashes[] = {13, 0x00D9, 0, 1, 0x00CD, 1, 'A', 0x008A, 2, 0x00CD, 1, 'B', 0x0097, 11};
/* ('A' / 'B') */
static word f_two_records[] = {13, 0x00D9, 0, 1, 0x00CD, 1, 'A', 0x008A, 1, 0x00CD, 1, 'B', 0x0097, 11};
/* ('AB') and ('CD') */
static word f_ab[] = {8, 0x00D9, 0, 1, 0x00CD, 2, CHARS('A', 'B'), 0x0097, 6};
static word f_cd[] = {8, 0x00D9, 0, 1, 0x00CD, 2, CHARS('C', 'D'), 0x0097, 6};
/* (A) */
static word f_a[] = {8, 0x00D9, 0, 1, 0x00C1, 0, 0, 0x0097, 6};

static int one = 1, unit5 = 5, unit6 = 6, unit10 = 10;

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

/* WRITE (unit, format) text..., the last specifier is the unit. */
static void write_record(int *unit, word *format, const char *text)
{
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), format);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit);
    if (text)
        WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
}

static void console(void)
{
    write_record(&unit6, f_hello, NULL);
    write_record(&unit6, f_tabs, NULL);
    write_record(&unit6, f_slashes, NULL);
    /* WRITE (6, '(''AB'')', ADVANCE='NO'); WRITE (6, '(''CD'')') */
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_ab);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    EndWrSeqFrm();
    write_record(&unit6, f_cd, NULL);
}

static void internal_files(void)
{
    char record[11] = "##########";
    int ios = -7;
    /* WRITE (record, '(''HELLO'')') with record CHARACTER*10 */
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_hello);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 10);
    EndWrSeqFrm();
    put_text("[");
    put_text(record);
    put_text("]\n");
    /* WRITE (record, '(''A''/''B'')', IOSTAT=ios): two records into one */
    IniWrSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_two_records);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 10);
    EndWrSeqFrm();
    put_value("two records into one: ios", ios);
}

/* The errors of starting a formatted transfer, each routed to IOSTAT=. */
static void start_errors(void)
{
    int ios = -7, size = 0;
    /* WRITE ('(A)') with no unit at all */
    IniWrSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0) | LAST_SPECIFIER, f_a);
    EndWrSeqFrm();
    put_value("no unit", ios);
    /* WRITE (6, '(A)', ADVANCE='MAYBE') */
    IniWrSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_a);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "MAYBE", 5);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    EndWrSeqFrm();
    put_value("ADVANCE='MAYBE'", ios);
    /* WRITE (6, *, ADVANCE='NO') */
    IniWrSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    EndWrSeqFrm();
    put_value("list-directed ADVANCE='NO'", ios);
    /* READ (5, '(A)', SIZE=size) */
    IniRdSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniRdSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_a);
    IniRdSeqFrm(ENTRY_CODE(IO_SIZE, T_I4), &size);
    IniRdSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5);
    EndRdSeqFrm();
    put_value("SIZE= without ADVANCE='NO'", ios);
}

static void open_file(int *unit, const char *name)
{
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), (void *)name, (int)strlen(name));
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit, 0);
}

static void close_unit(int *unit) { CloseC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit, 0); }

/* READ (unit, '(A)', IOSTAT=ios) line: the line shown in brackets, or the status. */
static void read_line(int *unit, int length)
{
    char line[40];
    int ios = -7;
    memset(line, '=', sizeof line);
    IniRdSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniRdSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_a);
    IniRdSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit);
    RdSeqFrmCH(line, &one, length);
    EndRdSeqFrm();
    if (ios) {
        put_value("ios", ios);
        return;
    }
    line[length] = 0;
    put_text("[");
    put_text(line);
    put_text("]\n");
}

static void make_file(const char *name, const char *bytes)
{
    FILE *f = fopen(name, "wb");
    fwrite(bytes, 1, strlen(bytes), f);
    fclose(f);
}

static void disk_files(void)
{
    /* Written: a blank record, trailing blanks, a non-advancing record. */
    open_file(&unit10, "written.txt");
    write_record(&unit10, f_a, " ");
    write_record(&unit10, f_a, "AB   ");
    IniWrSeqFrm(ENTRY_CODE(IO_COMPILED_FORMAT, 0), f_ab);
    IniWrSeqFrmC(ENTRY_CODE(IO_ADVANCE, T_CHAR), "NO", 2);
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    EndWrSeqFrm();
    write_record(&unit10, f_cd, NULL);
    write_record(&unit10, f_slashes, NULL);
    close_unit(&unit10);

    /* Read back: A, B, CR, LF, C; then a tab. */
    make_file("ab_c.txt", "AB\r\nC");
    open_file(&unit10, "ab_c.txt");
    read_line(&unit10, 4);
    read_line(&unit10, 4);
    read_line(&unit10, 4);
    close_unit(&unit10);
    make_file("tab.txt", "A\tB\n\tC\n");
    open_file(&unit10, "tab.txt");
    read_line(&unit10, 12);
    read_line(&unit10, 12);
    close_unit(&unit10);
}

/* FORM='PRINTER': column 1 is carriage control. */
static void printer(void)
{
    int unit = 11;
    OpenC(ENTRY_CODE(IO_FORM, T_CHAR), "PRINTER", 7);
    open_file(&unit, "printed.txt");
    write_record(&unit, f_a, " A");
    write_record(&unit, f_a, "0B");
    write_record(&unit, f_a, "+C");
    write_record(&unit, f_a, "-D");
    close_unit(&unit);
}

/* Standard input whose last line has no line feed: that line is a record. */
static void console_read(void)
{
    read_line(&unit5, 6);
    read_line(&unit5, 6);
    read_line(&unit5, 6);
}

/* A program that ends without CLOSE: its records still reach the file. */
static void no_close(void)
{
    open_file(&unit10, "unclosed.txt");
    write_record(&unit10, f_a, "written, never closed");
}

/* A file name longer than a path may be is refused. */
static void long_name(void)
{
    char name[300];
    int ios = -7;
    memset(name, 'n', sizeof name);
    OpenC(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios, 0);
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), name, 300);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10, 0);
    put_value("a 300-character name: ios", ios);
}

/* WRITE (6, *) of integers and logicals: fields of 12 columns (21 for
 * INTEGER*8, 3 for logicals) after a blank column 1, and a new record when
 * a field would pass column 120. */
static void list_directed(void)
{
    int pair[2] = {1, -1}, ten[10], logicals[2] = {1, 0}, two = 2, count = 10;
    long long lowest = -9223372036854775807LL - 1;
    for (int i = 0; i < 10; ++i)
        ten[i] = (i + 1) * 1000;
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmI4(pair, &two);
    EndWrSeqFrm();
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmI4(ten, &count);
    EndWrSeqFrm();
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmL4(logicals, &two);
    WrSeqFrmI8(&lowest, &one);
    EndWrSeqFrm();
}

/* WRITE (6, *) of reals: G with 1P in 16 columns (REAL*4, six places) and
 * 27 (REAL*8, twelve), E forms with a two-digit exponent two columns
 * narrower, four exponent digits for a REAL*8 from 1e100 up or at 1e-100 and
 * below, and a new record when a field would pass column 120. */
static void list_directed_reals(void)
{
    float three[3] = {1.5f, 1.0e-5f, 0.0f}, eight[8];
    double two[2] = {1.5, 1.0e-200};
    int count3 = 3, count2 = 2, count8 = 8;
    for (int i = 0; i < 8; ++i)
        eight[i] = (float)(i + 1) / 4;
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmR4(three, &count3);
    EndWrSeqFrm();
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmD8(two, &count2);
    EndWrSeqFrm();
    IniWrSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit6);
    WrSeqFrmR4(eight, &count8);
    EndWrSeqFrm();
}

static const struct named_case cases[] = {
    {"console", console},
    {"internal", internal_files},
    {"start_errors", start_errors},
    {"disk", disk_files},
    {"printer", printer},
    {"console_read", console_read},
    {"no_close", no_close},
    {"long_name", long_name},
    {"list_directed", list_directed},
    {"list_directed_reals", list_directed_reals},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
