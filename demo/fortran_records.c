/* Formatted records as a Fortran program makes them: the calls a compiler
 * emits for WRITE and READ statements (one call per specifier, one per
 * item, one to end), with formats in the words it compiles FORMAT
 * statements to. Each statement is shown, then performed. */
#include <brox/abi.h>
#include <io.h>
#include <string.h>

/* Writes one line to unit 6, puts two records in a temporary file on unit 10, then reads them back
   in a loop and deletes the file. A statement is a run of calls in a fixed order: one Ini, Open or
   Close call per specifier, the final one marked LAST, then for a transfer one call per item and
   the End call. write_item does this for a single text; the reading loop makes its own calls,
   since it needs the end of the file reported in a variable. */
void IniWrSeqFrm(unsigned code, void *value) BROX_NAME("_IniWrSeqFrm");
void IniWrSeqFrmC(unsigned code, void *value, int length) BROX_NAME("_IniWrSeqFrmC");
void WrSeqFrmCH(char *item, int *count, int length) BROX_NAME("_WrSeqFrmCH");
void EndWrSeqFrm(void) BROX_NAME("_EndWrSeqFrm");
void IniRdSeqFrm(unsigned code, void *value) BROX_NAME("_IniRdSeqFrm");
void RdSeqFrmCH(char *item, int *count, int length) BROX_NAME("_RdSeqFrmCH");
void EndRdSeqFrm(void) BROX_NAME("_EndRdSeqFrm");
void OpenC(unsigned code, void *value, int length) BROX_NAME("_OpenC");
void CloseC(unsigned code, void *value, int length) BROX_NAME("_CloseC");
void TEMP_PATH(char *name, short *status, int length) BROX_NAME("TEMP_PATH#");

/* Entry codes: the specifier, its type, and the marks. */
#define LAST 0x80000000u
#define RETURN_ON_ERROR 0x20000000u
enum { FMT_WORDS = 60, UNIT = 22 | 2 << 8, ADVANCE = 48 | 9 << 8, FILE_ = 7 | 9 << 8, STATUS = 20 | 9 << 8,
       IOSTAT = 11 | 2 << 8, END_WORD = 57 | 2 << 8 };

typedef unsigned short word;
/* The first character goes in the low byte, so on a little-endian machine the words lie in memory
   in text order: CHARS('F', 'o') is 0x6F46. */
#define CHARS(a, b) ((word)((a) | (b) << 8))

/* 100 FORMAT ('Formatted records on ', A, T40, '|') */
static word format100[] = {
    26, 0x00D9, 0, 1,
    0x034D, 21, CHARS('F', 'o'), CHARS('r', 'm'), CHARS('a', 't'), CHARS('t', 'e'), CHARS('d', ' '),
    CHARS('r', 'e'), CHARS('c', 'o'), CHARS('r', 'd'), CHARS('s', ' '), CHARS('o', 'n'), ' ',
    0x00C1, 0, 0,
    0x0094, 40,
    0x00CD, 1, '|',
    0x0097, 24};
/* 200 FORMAT (A) */
static word format200[] = {8, 0x00D9, 0, 1, 0x00C1, 0, 0, 0x0097, 6};
/* 300 FORMAT ('  read back: ', A, ' (', A, ')') */
static word format300[] = {
    26, 0x00D9, 0, 1,
    0x024D, 13, CHARS(' ', ' '), CHARS('r', 'e'), CHARS('a', 'd'), CHARS(' ', 'b'), CHARS('a', 'c'),
    CHARS('k', ':'), ' ',
    0x00C1, 0, 0,
    0x00CD, 2, CHARS(' ', '('),
    0x00C1, 0, 0,
    0x00CD, 1, ')',
    0x0097, 24};

/* Unit numbers and item counts are passed by address, so even constants need a variable. */
static int one = 1, six = 6, ten = 10;

static void say(const char *text) { write(1, text, (unsigned)strlen(text)); }

static void write_item(int *unit, word *format, const char *text)
{
    IniWrSeqFrm(FMT_WORDS, format);
    IniWrSeqFrm(UNIT | LAST, unit);
    /* The length leaves out the terminating null; the cast only fits the parameter type, which
       input items share. */
    WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
}

int main(void)
{
    say("      WRITE (6, 100) 'broxlibc.dll'\n"
        "  100 FORMAT ('Formatted records on ', A, T40, '|')\n"
        "calls: _IniWrSeqFrm(FMT), _IniWrSeqFrm(UNIT, last), _WrSeqFrmCH, _EndWrSeqFrm\n");
    write_item(&six, format100, "broxlibc.dll");

    char name[120];
    short status = 0;
    TEMP_PATH(name, &status, sizeof name);
    say("\n      OPEN (10, FILE=<a temporary file>)\n"
        "      WRITE (10, 200) 'first record   '\n"
        "      WRITE (10, 200) 'second'\n"
        "      CLOSE (10)\n");
    OpenC(FILE_, name, sizeof name);
    OpenC(UNIT | LAST, &ten, 0);
    write_item(&ten, format200, "first record   ");
    write_item(&ten, format200, "second");
    /* Closed without a STATUS, because the file is opened again by name below. */
    CloseC(UNIT | LAST, &ten, 0);

    say("      OPEN (10, FILE=<the same file>)\n"
        "   10 READ (10, 200, END=20) LINE\n"
        "      WRITE (6, 300) LINE, 'CHARACTER*20'\n"
        "      GO TO 10\n"
        "   20 CLOSE (10, STATUS='DELETE')\n");
    OpenC(FILE_, name, sizeof name);
    OpenC(UNIT | LAST, &ten, 0);
    for (;;) {
        char line[20];
        /* Cleared for each record, so a 1 in outcome can only come from this READ. */
        int ios = 0, outcome = 0;
        IniRdSeqFrm(IOSTAT | RETURN_ON_ERROR, &ios);
        IniRdSeqFrm(END_WORD | RETURN_ON_ERROR, &outcome);
        IniRdSeqFrm(FMT_WORDS, format200);
        IniRdSeqFrm(UNIT | LAST, &ten);
        /* All 20 characters count and no terminator is added; plain A later prints the line at
           that same width. */
        RdSeqFrmCH(line, &one, sizeof line);
        EndRdSeqFrm();
        /* Tested once the statement has ended and before the WRITE, so no line is printed for the
           end of the file. */
        if (outcome == 1)
            break;
        IniWrSeqFrm(FMT_WORDS, format300);
        IniWrSeqFrm(UNIT | LAST, &six);
        WrSeqFrmCH(line, &one, sizeof line);
        WrSeqFrmCH("CHARACTER*20", &one, 12);
        EndWrSeqFrm();
    }
    /* No LAST here: the unit call that follows completes the CLOSE. */
    CloseC(STATUS, "DELETE", 6);
    CloseC(UNIT | LAST, &ten, 0);
    return 0;
}
