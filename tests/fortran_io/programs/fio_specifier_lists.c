/* The specifier-list entry points as compiled code of their generation
 * calls them (cdecl, every value by address, the CHARACTER lengths after
 * the pairs): the endings that are fatal. One case per argument. */
#include <string.h>
#include <brox/abi.h>
#include "entry_api.h"
#include "test_output.h"

typedef void specifier_list_entry(const short *count, ...);
specifier_list_entry WSF1 BROX_NAME("WSF1##");
void I4_WSF(void *item, int *count) BROX_NAME("I4#WSF");
void WSF2(void) BROX_NAME("WSF2#");
void __fix_esi_fault(void);
int fix_site_probe(void *fix, void *r, unsigned *found);

static const unsigned short internal_file = 0x091B, format_text = 0x091F, iostat = 0x020B, unit_word = 0x0216;
static char record[20], format_a[] = "(A)";
static int one = 1, unit33 = 33;

/* WSF1## (record, '(A)'): started, never ended. */
static void start_internal_write(void)
{
    static const short four = 4;
    WSF1(&four, &internal_file, record, &format_text, format_a, 20, 3);
}

/* A count word of 0: the statement runs on unit -1, where a formatted
 * transfer is error 90. */
static void count_zero(void)
{
    static const short zero = 0;
    WSF1(&zero);
    put_text("not reached\n");
}

static void nested(void)
{
    start_internal_write();
    put_text("first started\n");
    start_internal_write();
    put_text("not reached\n");
}

/* A transfer of this generation while one of the entry API is under way,
 * and the other way round. */
static void during_entry_api(void)
{
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 20);
    put_text("entry API transfer started\n");
    start_internal_write();
    put_text("not reached\n");
}

static void entry_api_during(void)
{
    start_internal_write();
    put_text("first started\n");
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_INTERNAL, T_CHAR) | LAST_SPECIFIER, record, 20);
    put_text("not reached\n");
}

/* IOSTAT= without ERR=: set, and the program still ends. */
static void iostat_without_err(void)
{
    static const short six = 6;
    static int ios = 5;
    WSF1(&six, &iostat, &ios, &format_text, format_a, &unit_word, &unit33, 3);
    put_text("not reached\n");
}

/* A site that does not push ESI (57, push edi) is never written. */
static void fix_esi_other_site(void)
{
    static unsigned char site[] = {0x57, 0xE8, 0, 0, 0, 0, 0x83, 0xC4, 0x10};
    unsigned found;
    fix_site_probe((void *)__fix_esi_fault, site + 6, &found);
    put_text("not reached\n");
}

/* The item entries after WSF1## with a format: the whole record, blank after the fields. */
static void items(void)
{
    static const short four = 4;
    static char line[24];
    static char format[] = "(I5,'|')";
    memset(line, '#', sizeof line);
    WSF1(&four, &internal_file, line, &format_text, format, 24, (int)strlen(format));
    int value = 42;
    I4_WSF(&value, &one);
    WSF2();
    write(1, line, sizeof line);
    put_text("\n");
}

/* A namelist group of an INTEGER*4 I and a CHARACTER*4 C, as the compiler
 * lays it out, written to the console by WNML## after a READ of standard
 * input by RNML##. */
specifier_list_entry RNML BROX_NAME("RNML##");
specifier_list_entry WNML BROX_NAME("WNML##");
static int nml_i = -1;
static char nml_c[4] = {'-', '-', '-', '-'};
static unsigned char group[4 + 2 + 2 * 13];

static unsigned char *put32(unsigned char *p, unsigned value)
{
    for (int k = 0; k < 4; ++k)
        *p++ = (unsigned char)(value >> (8 * k));
    return p;
}

static unsigned char *put_entry(unsigned char *p, char name, int type, void *address, int length)
{
    *p++ = 13;
    *p++ = 2;
    *p++ = (unsigned char)name;
    *p++ = (unsigned char)type;
    p = put32(p, (unsigned)(unsigned long)address);
    p = put32(p, (unsigned)length);
    *p++ = 0;
    return p;
}

static void namelist_console(void)
{
    static const unsigned short namelist_word = 41;
    static const short four = 4;
    static int unit5 = 5, unit6 = 6;
    unsigned char *p = put32(group, 2);
    *p++ = 2;
    *p++ = 'G';
    p = put_entry(p, 'I', T_I4, &nml_i, 4);
    put_entry(p, 'C', T_CHAR, nml_c, 4);
    RNML(&four, &unit_word, &unit5, &namelist_word, group);
    WNML(&four, &unit_word, &unit6, &namelist_word, group);
}

static const struct named_case cases[] = {
    {"namelist_console", namelist_console},
    {"count_zero", count_zero},
    {"nested", nested},
    {"during_entry_api", during_entry_api},
    {"entry_api_during", entry_api_during},
    {"iostat_without_err", iostat_without_err},
    {"fix_esi_other_site", fix_esi_other_site},
    {"items", items},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
