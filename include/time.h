/* broxlibc: time and date.
 *
 * time_t is the library's own: an 8-byte value shaped as a double that packs
 * the local date and time into bit fields (second, minute, hour, day, month,
 * year since 1900), so that later times compare greater. The functions with a
 * leading underscore work on seconds since 1 January 1970 of local time.
 * All times are local; gmtime equals localtime. */
#ifndef BROX_TIME_H
#define BROX_TIME_H

#include <stddef.h>
#include "brox/abi.h"

BROX_BEGIN_C

/* The prototypes name the time value as double, which time_t is. */
#ifndef _TIME_T_DEFINED
typedef double time_t;
#endif
/* clock gives seconds as a double. */
typedef double clock_t;
#define CLOCKS_PER_SEC 1.0

struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;     /* 0-11 */
    int tm_year;    /* years since 1900 */
    int tm_wday;    /* 0 Sunday */
    int tm_yday;    /* from 1 for 1 January (from 0 in _localtime and _gmtime) */
    int tm_isdst;   /* never set */
};

double time(double *t);
double clock(void);
double difftime(double t1, double t0);
double mktime(struct tm *record);
struct tm *localtime(const double *t);
struct tm *gmtime(const double *t);
char *asctime(const struct tm *record);
char *ctime(const double *t);
size_t strftime(char *s, size_t max, const char *format, const struct tm *record);
char *timeofday_string(char *buffer);

int _time(int *t);
int _clock(void);
double _difftime(int t1, int t0);
int _mktime(struct tm *record);
struct tm *_localtime(const int *t);
struct tm *_gmtime(const int *t);
char *_ctime(const int *t);
int seconds_since_1970(int second, int minute, int hour, int day, int month, int year);
int get_time_zone_bias(void);

BROX_END_C

#endif
