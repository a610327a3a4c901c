/* The debugger's stream inquiries, called as the debugger calls them (the
 * unit number in AX) under the debugger stand-in, which notes each answer
 * it reads at the breakpoint in debugger.log; at the end the program
 * prints the stand-in's "stream" lines. */
#include <string.h>
#include "entry_api.h"
#include "test_output.h"

void W32STREAM_INQUIRE_NAME(void) BROX_NAME("W32STREAM_INQUIRE_NAME#");
void W32STREAM_INFO(void) BROX_NAME("W32STREAM_INFO#");
void W32STREAM_STATUS(void) BROX_NAME("W32STREAM_STATUS#");
short OPENF(const char *name, short *mode, short *handle, short *error, int length) BROX_NAME("OPENF#");
void READFA(char *line, short *handle, int *got, short *error, int length) BROX_NAME("READFA#");
short CLOSEF(short *handle, short *error) BROX_NAME("CLOSEF#");

static int one = 1;

/* The routine with the unit number in AX; its EAX. */
static unsigned call_with_unit(void (*routine)(void), int unit)
{
    unsigned result;
    asm volatile("call *%1" : "=a"(result) : "r"(routine), "a"(unit) : "ecx", "edx", "memory", "cc");
    return result;
}

static void stand_in_lines(void)
{
    short h, e, mode = 0x40;   /* read; the stand-in goes on writing */
    OPENF("debugger.log", &mode, &h, &e, 12);
    for (;;) {
        char line[1100];
        int got = 0;
        READFA(line, &h, &got, &e, (int)sizeof line);
        if (got < 0 || e)
            break;
        if (got >= 7 && memcmp(line, "stream ", 7) == 0) {
            write(1, line, (unsigned)got);
            put_text("\n");
        }
    }
    CLOSEF(&h, &e);
}

int main(void)
{
    /* Right after I/O start: unit 6. */
    call_with_unit(W32STREAM_STATUS, 6);
    call_with_unit(W32STREAM_INFO, 12);
    /* OPEN (10, FILE='seq.txt'); WRITE (10, '(A)') 'HELLO' */
    static char format_a[] = "(A)";
    int unit10 = 10, unit11 = 11;
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), "seq.txt", 7);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10, 0);
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit10, 0);
    WrSeqFrmCH("HELLO", &one, 5);
    EndWrSeqFrm();
    call_with_unit(W32STREAM_INFO, 10);
    /* OPEN (11, STATUS='SCRATCH') */
    OpenC(ENTRY_CODE(IO_STATUS, T_CHAR), "SCRATCH", 7);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit11, 0);
    const char *name = (const char *)call_with_unit(W32STREAM_INQUIRE_NAME, 11);
    int nuls = 0;
    for (int i = 13; i < 256; ++i)
        nuls += name[i] == 0;
    put_int_line("NULs after the scratch name:", nuls);
    name = (const char *)call_with_unit(W32STREAM_INQUIRE_NAME, 13);
    put_int_line("unconnected name length:", (int)strlen(name));
    stand_in_lines();
    return 0;
}
