/* <time.h>: every type, macro and function. Run: clock() / CLOCKS_PER_SEC
 * measures seconds (one tick of time() lasts about one), and the broken-down
 * time of a fixed date through mktime, asctime and strftime. */
#include <time.h>
#include "c89_compile_check.h"

#ifndef NULL
#error "NULL"
#endif
#ifndef CLOCKS_PER_SEC
#error "CLOCKS_PER_SEC"
#endif
CHECK_AT_COMPILE(size_t_is_unsigned, (size_t)-1 > 0);

static clock_t started;
static time_t now;
static struct tm record;
static const any_function functions[] = {
    (any_function)clock,   (any_function)difftime, (any_function)mktime,  (any_function)time,
    (any_function)asctime, (any_function)ctime,    (any_function)gmtime,  (any_function)localtime,
    (any_function)strftime,
};

#include <string.h>
#include "c89_check.h"

/* Waits for time() to tick and gives the clock's reading then. */
static clock_t clock_at_next_second(time_t *at)
{
    time_t first = time(NULL);
    while ((*at = time(NULL)) == first) {
    }
    return clock();
}

int main(void)
{
    time_t first, second;
    clock_t at_first, at_second;
    double seconds;
    char text[64];
    struct tm *broken;
    CHECK(functions[0] != 0);
    started = clock();
    CHECK(started >= 0 && (double)started / CLOCKS_PER_SEC < 30);
    if (started < 0 || started >= 30)
        printf("clock() at the start: %g\n", (double)started);
    at_first = clock_at_next_second(&first);
    at_second = clock_at_next_second(&second);
    seconds = (double)(at_second - at_first) / CLOCKS_PER_SEC;
    CHECK(difftime(second, first) == 1.0);
    CHECK(seconds > 0.8 && seconds < 1.25);

    now = time(NULL);
    broken = localtime(&now);
    CHECK(broken && broken->tm_year >= 100 && mktime(broken) == now);
    CHECK(gmtime(&now) && ctime(&now) && strlen(ctime(&now)) == 25);

    record.tm_year = 100;
    record.tm_mon = 0;
    record.tm_mday = 1;
    record.tm_hour = record.tm_min = record.tm_sec = 0;
    record.tm_isdst = 0;
    now = mktime(&record);
    CHECK(record.tm_wday == 6);
    CHECK(strcmp(asctime(&record), "Sat Jan  1 00:00:00 2000\n") == 0);
    CHECK(strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %a %B", &record) == 31);
    CHECK(strcmp(text, "2000-01-01 00:00:00 Sat January") == 0);
    return report("time.h");
}
