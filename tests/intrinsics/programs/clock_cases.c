/* DATE_AND_TIME, SYSTEM_CLOCK and CPU_TIME as compiled code calls them:
 *   clock_cases zone    the ZONE text and VALUES(4)
 *   clock_cases clocks  SYSTEM_CLOCK's rates and maxima, CPU_TIME, and the
 *                       texts' lengths and blanks
 * Each prints the x87 control word after every call. */
#include <brox/abi.h>
#include <brox/intrinsics.h>
#include <string.h>
#include "test_output.h"

/* Calls the date, clock and CPU-time entries with the argument lists compiled code passes, and
   reads the x87 control word after the calls to show what each left there. Rates, maxima and the
   zone are printed as they come, while counts, CPU times and the date and time texts change from
   run to run and are reduced to tests that print 0 or 1. main leaves the choice between the two
   cases to run_named_case and the table. */
#define ABSENT ((void *)BROX_ABSENT_ARGUMENT)

static void control_word(const char *after)
{
    put_text("control word after ");
    put_text(after);
    put_text(": ");
    put_hex(x87_control_word());
    put_text("\n");
}

/* The texts are filled to their length and carry no ending zero, so the length is passed along;
   the brackets make trailing blanks visible. */
static void text(const char *name, const char *value, int length)
{
    put_text(name);
    put_text(" [");
    write(1, value, (unsigned)length);
    put_text("]\n");
}

/* The control word after SYSTEM_CLOCK of one kind, and what it gave. */
static void clock_values(const char *kind, int count, int rate, int max)
{
    put_text("control word after SYSTEM_CLOCK#");
    put_text(kind);
    put_text(": ");
    put_hex(x87_control_word());
    put_text("\n");
    put_text(kind);
    put_int_line(" rate", rate);
    put_text(kind);
    put_int_line(" max", max);
    put_text(kind);
    put_int_line(" count in range", count >= 0 && count <= max);
}

static int digits(const char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return 0;
    return 1;
}

static void zone_text(void)
{
    /* Two characters more than the five of +hhmm, so the brackets show what fills the rest. */
    char zone[7];
    int values[8];
    /* The lengths of the three texts follow all the addresses, in the order of the texts, with 0
       for an absent one. */
    DATE_AND_TIME(ABSENT, ABSENT, zone, values, 0, 0, sizeof zone);
    control_word("DATE_AND_TIME");
    text("zone", zone, sizeof zone);
    put_int_line("values(4)", values[3]);
}

static void clocks(void)
{
    int count = 0, rate = 0, max = 0;
    SYSTEM_CLOCK_J(&count, &rate, &max);
    clock_values("J", count, rate, max);
    short count2 = 0, rate2 = 0, max2 = 0;
    SYSTEM_CLOCK_I(&count2, &rate2, &max2);
    clock_values("I", count2, rate2, max2);
    /* Cleared so that the rate of the first call cannot pass for a result of this one. */
    rate = 0;
    SYSTEM_CLOCK_J(ABSENT, &rate, ABSENT);
    put_int_line("J rate alone", rate);

    /* A call that stores nothing leaves -1 and fails the test for t0 >= 0. */
    double t0 = -1, t1 = -1;
    CPU_TIME_R8(&t0);
    control_word("CPU_TIME_R8#");
    /* volatile keeps the loop from being optimised away, so that time is spent between the two
       readings. */
    volatile double sink = 0;
    for (int i = 0; i < 3000000; ++i)
        sink += i;
    CPU_TIME_R8(&t1);
    put_int_line("cpu time not negative", t0 >= 0);
    put_int_line("cpu time does not go back", t1 >= t0);

    char date[10], time[12], zone[4];
    int values[8];
    /* With '#' underneath, the blanks tested in date[8] and date[9] must come from the routine. */
    memset(date, '#', sizeof date);
    DATE_AND_TIME(date, time, zone, values, sizeof date, sizeof time, sizeof zone);
    control_word("DATE_AND_TIME#J");
    put_int_line("date digits then blanks", digits(date, 8) && date[8] == ' ' && date[9] == ' ');
    put_int_line("time layout", digits(time, 6) && time[6] == '.' && digits(time + 7, 3) && time[10] == ' ');
    put_int_line("zone cut to 4", zone[0] == '+' || zone[0] == '-');
    /* Both sides are yyyymmdd as one number: 7 March 2024 gives 2024 * 10000 + 3 * 100 + 7 =
       20240307. */
    put_int_line("values agree with DATE", values[0] * 10000 + values[1] * 100 + values[2] ==
                                               ((date[0] - '0') * 1000 + (date[1] - '0') * 100 +
                                                (date[2] - '0') * 10 + (date[3] - '0')) * 10000 +
                                                   ((date[4] - '0') * 10 + (date[5] - '0')) * 100 +
                                                   (date[6] - '0') * 10 + (date[7] - '0'));
    char short_date[6] = {'#', '#', '#', '#', '#', '#'};
    DATE_AND_TIME(short_date, ABSENT, ABSENT, ABSENT, 6, 0, 0);
    put_int_line("DATE of 6 is the first 6 digits", digits(short_date, 6) && !memcmp(short_date, date, 6));
    DATE_AND_TIME(ABSENT, ABSENT, ABSENT, ABSENT, 0, 0, 0);
    control_word("DATE_AND_TIME with nothing present");
}

static const struct named_case cases[] = {
    {"zone", zone_text},
    {"clocks", clocks},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
