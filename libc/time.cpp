// Time and date (no platform header: the system's time_t would clash with
// the library's). The first set works on the library's time_t, a double-shaped
// value packing the local calendar fields; the second on seconds since
// 1 January 1970 of local time. All times are local.
#include "libc.h"
#include "system/base/base.h"

#include "include/time.h"

namespace {

// Converts between clock readings, tm records, packed or counted times, and text. For the double
// form, pack puts the fields into mantissa bits and unpack takes them out, while complete derives
// the weekday and day of the year, which the bits don't hold. The underscore functions reach the
// same tm by arithmetic on an int. Results come back in static storage that localtime and
// _localtime share, as do the text functions, so a later call overwrites an earlier result.
// start_library_clock must run before clock or _clock can measure from start-up.
constexpr const char *kDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char *kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char *kMonthNames[12] = {"January", "February", "March", "April", "May", "June",
                                          "July", "August", "September", "October", "November", "December"};
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Days before each month in a year that begins on 1 March. The leap day then ends the year, so no
// entry needs a leap correction.
constexpr int kDaysFromMarch[12] = {0, 31, 61, 92, 122, 153, 184, 214, 245, 275, 306, 337};

// Bit fields of the packed value: {shift, width}.
struct field {
    int shift, width;
};
// Seconds take the lowest bits and the year the highest, so later times compare as larger doubles.
// The year counts from 1900 in 8 bits, which reaches 2155.
constexpr field kSecond{0, 6}, kMinute{6, 6}, kHour{12, 5}, kDay{17, 5}, kMonth{22, 4}, kYear{26, 8};
// Packed values therefore lie from 1.0 to below 2.0 and can't equal the -1.0 that mktime returns
// on failure.
constexpr uint64_t kOne = 0x3FFull << 52;  // the exponent of the double 1.0

double clock_start;  // the library clock at start-up
tm shared_local, shared_gm;
char shared_text[64];

// The field must still be zero in value, because the bits are ORed in. Excess bits of x are
// dropped: 64 in a 6-bit field becomes 0.
uint64_t put(uint64_t value, field f, int x) { return value | (static_cast<uint64_t>(x) & ((1u << f.width) - 1)) << f.shift; }
int get(uint64_t value, field f) { return static_cast<int>((value >> f.shift) & ((1u << f.width) - 1)); }

double as_time(uint64_t bits)
{
    double t;
    memcpy(&t, &bits, sizeof t);
    return t;
}

uint64_t bits_of(double t)
{
    uint64_t bits;
    memcpy(&bits, &t, sizeof bits);
    return bits;
}

double pack(int second, int minute, int hour, int day, int month, int year)
{
    uint64_t v = kOne;
    v = put(v, kSecond, second);
    v = put(v, kMinute, minute);
    v = put(v, kHour, hour);
    v = put(v, kDay, day);
    v = put(v, kMonth, month);
    v = put(v, kYear, year);
    return as_time(v);
}

void unpack(double t, tm *r)
{
    uint64_t v = bits_of(t);
    r->tm_sec = get(v, kSecond);
    r->tm_min = get(v, kMinute);
    r->tm_hour = get(v, kHour);
    r->tm_mday = get(v, kDay);
    r->tm_mon = get(v, kMonth);
    r->tm_year = get(v, kYear);
    r->tm_wday = r->tm_yday = r->tm_isdst = 0;
}

bool gregorian_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Day of the year from 1, and the day of the week.
void complete(tm *r)
{
    int year = r->tm_year + 1900;
    r->tm_yday = r->tm_mday + kDaysBefore[r->tm_mon % 12] + (r->tm_mon > 1 && gregorian_leap(year) ? 1 : 0);
    int month = r->tm_mon + 1, y, m;
    // January and February count as months 11 and 12 of the year before, to match kDaysFromMarch.
    if (month <= 2) {
        y = year - 1601;
        m = month + 10;
    } else {
        y = year - 1600;
        m = month - 2;
    }
    // The final 2 aligns the remainder so that Sunday is 0. For 1 January 1970, y is 369 and m is
    // 11, so d = 134685 + 92 - 3 + 0 + 306 + 1 + 2 = 135083, which leaves 4, Thursday.
    int d = 365 * y + y / 4 - y / 100 + y / 400 + kDaysFromMarch[(m - 1) % 12] + r->tm_mday + 2;
    r->tm_wday = d % 7;
}

// Tested before complete, where a negative month could index kDaysBefore below its start.
bool negative_date(const tm *r) { return r->tm_year < 0 || r->tm_mday < 0 || r->tm_mon < 0; }


}  // namespace

extern "C" {

void list_time_result_buffers(object_lister add)
{
    add(shared_text, 40, 1);
    add(&shared_local, sizeof shared_local, 1);
    add(&shared_gm, sizeof shared_gm, 1);
}

void start_library_clock() { c_dclock_at(&clock_start); }

double time(double *t)
{
    local_date_time now;
    read_local_date_time(&now);
    double value = pack(now.second, now.minute, now.hour, now.day, now.month - 1, now.year - 1900);
    if (t)
        *t = value;
    return value;
}

// Never below 0: within the start's millisecond the two readings, rounded
// apart, can differ by a little less than nothing.
double clock()
{
    double now;
    c_dclock_at(&now);
    double elapsed = now - clock_start;
    return elapsed > 0 ? elapsed : 0.0;
}

double difftime(double t1, double t0)
{
    // Packed values can't be subtracted directly, because their bits are not a linear count: from
    // 0:00:59 to 0:01:00 they go from 59 to 64. Each is turned into seconds first.
    auto seconds = [](double t) {
        tm r;
        unpack(t, &r);
        int16_t second = static_cast<int16_t>(r.tm_sec), minute = static_cast<int16_t>(r.tm_min),
                hour = static_cast<int16_t>(r.tm_hour), day = static_cast<int16_t>(r.tm_mday),
                month = static_cast<int16_t>(r.tm_mon + 1), year = static_cast<int16_t>(r.tm_year + 1900);
        double s;
        SECONDS_SINCE_1900(&s, &second, &minute, &hour, &day, &month, &year);
        return s;
    };
    return seconds(t1) - seconds(t0);
}

double mktime(tm *r)
{
    if (negative_date(r))
        return -1.0;
    complete(r);
    return pack(r->tm_sec, r->tm_min, r->tm_hour, r->tm_mday, r->tm_mon, r->tm_year);
}

tm *localtime(const double *t)
{
    unpack(*t, &shared_local);
    // Called for its effect on the record: unpack left the weekday and day of the year at 0.
    mktime(&shared_local);
    return &shared_local;
}

tm *gmtime(const double *t)
{
    unpack(*t, &shared_gm);
    mktime(&shared_gm);
    return &shared_gm;
}

char *asctime(const tm *r)
{
    format_bounded_args(shared_text, sizeof shared_text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
                        kDayAbbreviations[r->tm_wday % 7], kMonthAbbreviations[r->tm_mon % 12], r->tm_mday,
                        r->tm_hour, r->tm_min, r->tm_sec, r->tm_year + 1900);
    return shared_text;
}

char *ctime(const double *t) { return asctime(localtime(t)); }

double time_of_dos_date_time(unsigned date, unsigned time)
{
    tm local = {};
    local.tm_sec = static_cast<int>(time & 31) * 2;
    local.tm_min = static_cast<int>((time >> 5) & 63);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_mday = static_cast<int>(date & 31);
    // Month 0 becomes -1, for which mktime returns -1.0. The year field counts from 1980: date
    // 0x2821 holds year 20, month 1, day 1, which is 1 January 2000.
    local.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    local.tm_year = static_cast<int>(date >> 9) + 80;
    return mktime(&local);
}

char *timeofday_string(char *buffer)
{
    tm now;
    unpack(time(nullptr), &now);
    format_bounded_args(buffer, 9, "%.2d:%.2d:%.2d", now.tm_hour, now.tm_min, now.tm_sec);
    return buffer;
}

// Returns the length without the terminator, or 0 when text and terminator don't fit in max bytes;
// s may then hold an unterminated beginning. An empty format also gives 0.
size_t strftime(char *s, size_t max, const char *format, const tm *r)
{
    size_t n = 0;
    auto emit = [&](const char *text) {
        for (; *text; ++text) {
            if (n >= max)
                return false;
            s[n++] = *text;
        }
        return true;
    };
    for (const char *f = format; *f; ++f) {
        // Starts as the plain character, so ordinary text and a lone '%' ending the format are
        // emitted unchanged.
        char piece[80] = {*f, 0};
        if (*f == '%' && f[1]) {
            int year = r->tm_year + 1900;
            switch (*++f) {
            case 'a': strcpy(piece, kDayAbbreviations[r->tm_wday % 7]); break;
            case 'A': strcpy(piece, kDayNames[r->tm_wday % 7]); break;
            case 'b': strcpy(piece, kMonthAbbreviations[r->tm_mon % 12]); break;
            case 'B': strcpy(piece, kMonthNames[r->tm_mon % 12]); break;
            case 'c':
                format_bounded_args(piece, sizeof piece, "%.3s %.3s%3d %.2d:%.2d:%.2d %d",
                                    kDayAbbreviations[r->tm_wday % 7], kMonthAbbreviations[r->tm_mon % 12],
                                    r->tm_mday, r->tm_hour, r->tm_min, r->tm_sec, year);
                break;
            case 'd': format_bounded_args(piece, sizeof piece, "%02d", r->tm_mday); break;
            case 'H': format_bounded_args(piece, sizeof piece, "%02d", r->tm_hour); break;
            case 'I': format_bounded_args(piece, sizeof piece, "%02d", r->tm_hour % 12 ? r->tm_hour % 12 : 12); break;
            case 'j': format_bounded_args(piece, sizeof piece, "%03d", r->tm_yday); break;
            case 'm': format_bounded_args(piece, sizeof piece, "%02d", r->tm_mon + 1); break;
            case 'M': format_bounded_args(piece, sizeof piece, "%02d", r->tm_min); break;
            case 'p': strcpy(piece, r->tm_hour < 12 ? "AM" : "PM"); break;
            case 'S': format_bounded_args(piece, sizeof piece, "%02d", r->tm_sec); break;
            case 'U': format_bounded_args(piece, sizeof piece, "%02d", (r->tm_yday - r->tm_wday) / 7); break;
            case 'w': format_bounded_args(piece, sizeof piece, "%d", r->tm_wday); break;
            case 'W':
                format_bounded_args(piece, sizeof piece, "%02d",
                                    r->tm_wday == 0 ? (r->tm_yday - 6) / 7 : (r->tm_yday - (r->tm_wday - 1)) / 7);
                break;
            case 'x':
                format_bounded_args(piece, sizeof piece, "%.3s %.3s%3d %d", kDayAbbreviations[r->tm_wday % 7],
                                    kMonthAbbreviations[r->tm_mon % 12], r->tm_mday, year);
                break;
            case 'X': format_bounded_args(piece, sizeof piece, "%02d:%02d:%02d", r->tm_hour, r->tm_min, r->tm_sec); break;
            case 'y': format_bounded_args(piece, sizeof piece, "%d", year % 100); break;
            case 'Y': format_bounded_args(piece, sizeof piece, "%d", year); break;
            case 'Z': strcpy(piece, "GMT"); break;
            default: piece[0] = *f; break;  // "%%", and any other letter itself
            }
        }
        if (!emit(piece))
            return 0;
    }
    if (n >= max)
        return 0;
    s[n] = 0;
    return n;
}

// ---- Seconds since 1 January 1970 ----------------------------------------------------

int seconds_since_1970(int second, int minute, int hour, int day, int month, int year)
{
    // The shifted term counts leap days of earlier years: 0 for 1972, 1 for 1973. For 1 March 1972
    // (month 2) this line gives 63072000 + 0 + 59 * 86400, and the next step adds that year's own
    // leap day, making 68256000.
    int seconds = (year - 1970) * 31536000 + ((year - 1969) >> 2) * 86400 + (kDaysBefore[month % 12] + day - 1) * 86400;
    if (month > 1 && year % 4 == 0)
        seconds += 86400;
    return seconds + hour * 3600 + minute * 60 + second;
}

int _time(int *t)
{
    local_date_time now;
    read_local_date_time(&now);
    int value = seconds_since_1970(now.second, now.minute, now.hour, now.day, now.month - 1, now.year);
    if (t)
        *t = value;
    return value;
}

int _clock()
{
    double now;
    c_dclock_at(&now);
    // Truncation towards zero turns a difference slightly below 0 into 0, the case clock tests
    // for.
    return static_cast<int>(now * 1000 - clock_start * 1000);
}

double _difftime(int t1, int t0) { return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(t1) - static_cast<uint32_t>(t0))); }

int _mktime(tm *r)
{
    if (negative_date(r))
        return -1;
    complete(r);
    if (r->tm_year < 70)
        return 0;
    return seconds_since_1970(r->tm_sec, r->tm_min, r->tm_hour, r->tm_mday, r->tm_mon, r->tm_year + 1900);
}

// The fields whose seconds_since_1970 is t; the day of the year counts from 0.
tm *_localtime(const int *t)
{
    int seconds = *t;
    int y = 0;
    // The left side is the first second of the following year, so the loop stops at the year
    // holding t. For 68256000, y ends at 2 and rest becomes 5184000, day 60 of 1972.
    while ((y + 1) * 31536000 + ((y + 2) >> 2) * 86400 <= seconds)
        ++y;
    int rest = seconds - (y * 31536000 + ((y + 1) >> 2) * 86400);
    int year = 1970 + y;
    int yday = rest / 86400;
    rest %= 86400;
    bool leap = year % 4 == 0;
    int month = 11;
    // Searches back from December for the last month starting on or before yday. Day 60 of 1972
    // meets March, which starts at 59 + 1, and tm_mday becomes 1.
    while (month > 0 && yday < kDaysBefore[month] + (leap && month > 1 ? 1 : 0))
        --month;
    tm &r = shared_local;
    r.tm_yday = yday;
    r.tm_mon = month;
    r.tm_mday = yday - kDaysBefore[month] - (leap && month > 1 ? 1 : 0) + 1;
    r.tm_year = year - 1900;
    r.tm_hour = rest / 3600;
    r.tm_min = rest / 60 % 60;
    r.tm_sec = rest % 60;
    r.tm_isdst = 0;
    int yday_saved = r.tm_yday;
    // Needed for the weekday. It also sets a day of the year counted from 1, so the saved one is
    // put back.
    complete(&r);
    r.tm_yday = yday_saved;
    return &r;
}

tm *_gmtime(const int *t)
{
    // Goes through shared_local, so an earlier result of localtime or _localtime is overwritten
    // too.
    shared_gm = *_localtime(t);
    return &shared_gm;
}

char *_ctime(const int *t) { return asctime(_localtime(t)); }

int get_time_zone_bias()
{
    int bias;
    // The sign is reversed on success; failure gives -2147483647, which callers must test for.
    return time_zone_bias(&bias) ? -bias : static_cast<int>(0x80000001);
}

}  // extern "C"
