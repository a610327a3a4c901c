/* Unformatted records as compiled Fortran code writes and reads them: the
 * bytes a file holds (looked at through a unit opened ACCESS='TRANSPARENT'),
 * records read back after BACKSPACE, REWIND and ENDFILE, direct access, and
 * the fatal reports of damaged files. */
#include <string.h>
#include "entry_api.h"
#include "test_output.h"

/* Writes records to one file and checks both what a READ gives back and how the bytes lie on disk.
   Unit 10 carries the records and unit 11 the raw bytes: most cases write through 10, close it,
   then dump the file through 11, while the damaged-file cases plant bytes through 11 and read them
   through 10. Both units name the same file, so one is closed before the other is opened. The
   IOSTAT= reads share one status variable, which the next such read overwrites. */
static int unit10 = 10, unit11 = 11;
static int ios;
static char data_file[] = "records.dat";

/* A recl of 0 leaves RECL= out of the statement. The unit goes last because it carries the flag
   that completes the specifier list. */
static void open_unit(int *unit, const char *access, int recl)
{
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), data_file, (int)strlen(data_file));
    OpenC(ENTRY_CODE(IO_FORM, T_CHAR), "UNFORMATTED", 11);
    OpenC(ENTRY_CODE(IO_ACCESS, T_CHAR), (char *)access, (int)strlen(access));
    if (recl)
        OpenC(ENTRY_CODE(IO_RECL, T_I4), &recl, 0);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit, 0);
}

static void close_unit(int *unit) { CloseC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, unit, 0); }

/* WRITE (10) bytes(1:n) */
static void write_bytes(const char *bytes, int n)
{
    IniWrSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    WrSeqUnfI1((void *)bytes, &n);
    EndWrSeqUnf();
}

/* READ (10, IOSTAT=ios) into(1:n): the IOSTAT= value. */
static int read_bytes(char *into, int n)
{
    /* The preset -7 shows up in the result if the READ never stores a status. With IOSTAT= given,
       an error or the end of the file comes back to the caller instead of ending the program. */
    ios = -7;
    IniRdSeqUnf(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniRdSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    RdSeqUnfI1(into, &n);
    EndRdSeqUnf();
    return ios;
}

static void positioning(void (*statement)(unsigned, void *))
{
    statement(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
}

/* The file's bytes through a transparent unit: its size, then the bytes at
 * the offsets given (a negative offset counts from the end). */
static void show_file(const int *offsets, int count)
{
    static char bytes[200000];
    int size = 0, one = 1;
    open_unit(&unit11, "TRANSPARENT", 0);
    for (;;) {
        ios = 0;
        IniRdSeqUnf(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
        IniRdSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit11);
        RdSeqUnfI1(bytes + size, &one);
        EndRdSeqUnf();
        /* A failed READ adds nothing to size, so size counts only bytes really delivered. The
           second test keeps the next one-byte READ inside the buffer. */
        if (ios != 0 || size + 1 >= (int)sizeof bytes)
            break;
        ++size;
    }
    close_unit(&unit11);
    put_int_line("size", size);
    for (int i = 0; i < count; ++i) {
        /* With a size of 20, offset -1 gives byte 19. */
        const int at = offsets[i] < 0 ? size + offsets[i] : offsets[i];
        put_text(" ");
        put_unsigned((unsigned char)bytes[at], 16, 2);
    }
    put_text("\n");
}

static void layouts(void)
{
    static char a[239], b[240];
    int values[3] = {1, 2, 3}, three = 3;
    char text[] = "abcdef";
    int two = 2;
    memset(a, 'a', sizeof a);
    memset(b, 'b', sizeof b);
    open_unit(&unit10, "SEQUENTIAL", 0);
    write_bytes(a, 239);
    write_bytes(b, 240);
    write_bytes("", 0);
    IniWrSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    /* Two CHARACTER*3 items and three INTEGER*4 values make 6 + 12 = 18 data bytes, plus 2 for
       framing. The record starts at 493, its text at 494, its integers at 500, and it ends at 512. */
    WrSeqUnfCH(text, &two, 3);
    WrSeqUnfI4(values, &three);
    EndWrSeqUnf();
    close_unit(&unit10);
    /* 241 + 250 + 2 + 20 bytes: each record's first and last bytes. */
    static const int offsets[] = {0, 240, 241, 242, 246, 490, 491, 492, 493, 494, 500, 512};
    show_file(offsets, sizeof offsets / sizeof offsets[0]);
}

static void round_trip(void)
{
    static char ten[10], long300[300], huge[100000], back[100000];
    double values[4] = {1.5, -2.25, 1e300, 0.0}, read_back[4] = {0};
    int four = 4;
    /* i * 7 alone would repeat every 256 bytes; the i / 253 term makes byte 256 a 1 where byte 0
       is 0, so a block put back in the wrong place fails the comparison. */
    for (int i = 0; i < 100000; ++i)
        huge[i] = (char)(i * 7 + i / 253);
    memset(ten, 't', sizeof ten);
    memset(long300, 'L', sizeof long300);
    open_unit(&unit10, "SEQUENTIAL", 0);
    write_bytes(ten, 10);
    write_bytes(long300, 300);
    positioning(BackSpace);
    put_int_line("300 bytes after BACKSPACE", read_bytes(back, 300) == 0 && memcmp(back, long300, 300) == 0);
    /* Follows the 300-byte record just read back, which the later reads expect to find still in
       place. */
    write_bytes(huge, 100000);
    IniWrSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    WrSeqUnfD8(values, &four);
    EndWrSeqUnf();
    positioning(EndFile);
    positioning(Rewind);
    put_int_line("10 bytes", read_bytes(back, 10) == 0 && memcmp(back, ten, 10) == 0);
    /* Takes only part of the record; the next check passes only if the remaining 298 bytes are
       skipped. */
    put_int_line("2 of 300 bytes", read_bytes(back, 2) == 0 && back[0] == 'L');
    put_int_line("100000 bytes", read_bytes(back, 100000) == 0 && memcmp(back, huge, 100000) == 0);
    IniRdSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    RdSeqUnfD8(read_back, &four);
    EndRdSeqUnf();
    put_int_line("REAL*8 values", memcmp(values, read_back, sizeof values) == 0);
    /* Prints the status itself, not a pass flag, and asks twice to show what a second READ past
       the end reports. */
    put_int_line("at the end", read_bytes(back, 1));
    put_int_line("once more", read_bytes(back, 1));
    close_unit(&unit10);
    static const int offsets[] = {0, 1, 2, 3, 4, 12, 13, 14, 15, 16};
    show_file(offsets, sizeof offsets / sizeof offsets[0]);
}

static void direct(void)
{
    int five = 5, six = 6, n = 4;
    char back[4];
    open_unit(&unit10, "DIRECT", 4);
    /* With RECL=4, record 5 covers bytes 16 to 19; offsets 0 and 15 look at the gap before it, and
       REC=6 lies past the end. */
    IniWrDirUnf(ENTRY_CODE(IO_REC, T_I4), &five);
    IniWrDirUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    WrDirUnfI1("abcd", &n);
    EndWrDirUnf();
    ios = -7;
    IniRdDirUnf(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniRdDirUnf(ENTRY_CODE(IO_REC, T_I4), &six);
    IniRdDirUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    RdDirUnfI1(back, &n);
    EndRdDirUnf();
    put_int_line("REC=6", ios);
    close_unit(&unit10);
    static const int offsets[] = {0, 15, 16, 19};
    show_file(offsets, sizeof offsets / sizeof offsets[0]);
}

/* A READ without IOSTAT= of a damaged file ends the program. */
static void damaged(const char *bytes, int size, int n)
{
    char back[16];
    open_unit(&unit11, "TRANSPARENT", 0);
    IniWrSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit11);
    WrSeqUnfI1((void *)bytes, &size);
    EndWrSeqUnf();
    close_unit(&unit11);
    open_unit(&unit10, "SEQUENTIAL", 0);
    IniRdSeqUnf(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10);
    RdSeqUnfI1(back, &n);
    EndRdSeqUnf();
    put_text("not reached\n");
}

static void corrupt(void) { damaged("\xF3\x01\x02", 3, 1); }
/* The literal is split because a, b, c and d are hex digits and would join the \x04 escape. The
   READ asks for 8 bytes of a record holding 4. */
static void too_short(void) { damaged("\x04" "abcd\x04", 6, 8); }

static const struct named_case cases[] = {
    {"layouts", layouts},
    {"round_trip", round_trip},
    {"direct", direct},
    {"corrupt", corrupt},
    {"too_short", too_short},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
