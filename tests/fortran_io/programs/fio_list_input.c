/* List-directed READ statements as compiled code performs them: values
 * from standard input, and the end of the file while a value is looked for,
 * with END= and IOSTAT= and without. */
#include "entry_api.h"
#include "test_output.h"

static int unit5 = 5, two = 2;

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

/* READ (5, *, IOSTAT=ios, END=...) values(1:2) from the record "1" */
static void end_routed(void)
{
    int ios = 0, w = 0, values[2] = {-5, -5};
    IniRdSeqFrm(ENTRY_CODE(IO_IOSTAT, T_I4) | RETURN_ON_ERROR, &ios);
    IniRdSeqFrm(ENTRY_CODE(IO_OUTCOME_END, T_I4) | RETURN_ON_ERROR, &w);
    IniRdSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5);
    RdSeqFrmI4(values, &two);
    EndRdSeqFrm();
    put_value("ios", ios);
    put_value("outcome", w);
    put_value("first", values[0]);
    put_value("second", values[1]);
}

/* READ (5, *) values(1:2): no END= and no IOSTAT= */
static void end_fatal(void)
{
    int values[2];
    IniRdSeqFrm(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit5);
    RdSeqFrmI4(values, &two);
    EndRdSeqFrm();
    put_text("not reached\n");
}

static const struct named_case cases[] = {
    {"end_routed", end_routed},
    {"end_fatal", end_fatal},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
