// DATE_AND_TIME, CPU_TIME and SYSTEM_CLOCK, one entry per argument kind,
// and CPUTM#. Arguments by reference, CHARACTER lengths after them; an
// absent OPTIONAL argument is the marker 0xF0F0F0F0 and is neither read nor
// written. Windows is called with every x87 exception masked; afterwards
// pending exceptions are cleared and the caller's control word is back.
#include "intrinsics/maths/x87.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

#include <windows.h>

#include <cstdint>

namespace {

// Every entry reduces its argument kind to a shared worker and stores only into arguments that are
// present. The date entries fill an INTEGER*4 field array and format text from the same reading,
// the other integer kinds passing through a local copy. The CPU time entries try the process times
// first and fall back on the library clock. The SYSTEM_CLOCK entries differ only in the clock_form
// they pass, which sets rate, wrap and failure values. System calls sit inside a system_call_word
// scope, which restores the caller's control word when it closes.
constexpr uintptr_t kAbsent = 0xF0F0F0F0;
bool present(const void *argument) { return reinterpret_cast<uintptr_t>(argument) != kAbsent; }

// Masks every exception around a system call (53-bit precision, nearest).
class system_call_word {
public:
    system_call_word() { asm volatile("fnstcw %0\n\tfldcw %1" : "=m"(saved_) : "m"(kWord)); }
    // The flags must be cleared before the old word is loaded: a flag left pending would trap at
    // the next waiting x87 instruction if the caller has that exception unmasked.
    ~system_call_word() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_)); }
    // A copy would run the restore a second time, so the object stays tied to one scope.
    system_call_word(const system_call_word &) = delete;
    system_call_word &operator=(const system_call_word &) = delete;

private:
    // 0x3F sets the six exception masks, 0x0200 selects 53-bit precision, and zero rounding bits
    // mean nearest.
    static constexpr uint16_t kWord = 0x023F;
    uint16_t saved_;
};

// ---- DATE_AND_TIME ------------------------------------------------------------------
void put_digits(char *out, int value, int count)
{
    // Fills from the right with leading zeros, so 7 in two places gives 07. Higher digits that do
    // not fit are dropped, and the value must not be negative.
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

// As much of the text as the argument holds; blanks beyond it.
void assign(char *argument, int length, const char *text, int count)
{
    for (int i = 0; i < length; ++i)
        argument[i] = i < count ? text[i] : ' ';
}

void date_and_time(char *date, char *time, char *zone, int32_t *values, int date_length, int time_length,
                   int zone_length)
{
    local_date_time now;
    int offset;
    {
        system_call_word masked;
        read_local_date_time(&now);
        // An unavailable offset becomes 0, so the zone text reads +0000.
        if (!time_zone_offset_now(&offset))
            offset = 0;
    }
    if (present(values)) {
        // The order is the one DATE_AND_TIME defines for VALUES, with the zone offset in minutes
        // fourth.
        const int32_t fields[8] = {now.year, now.month,  now.day,    offset,
                                   now.hour, now.minute, now.second, now.milliseconds};
        for (int i = 0; i < 8; ++i)
            values[i] = fields[i];
    }
    if (present(date)) {
        char text[8];
        put_digits(text, now.year, 4);
        put_digits(text + 4, now.month, 2);
        put_digits(text + 6, now.day, 2);
        assign(date, date_length, text, sizeof text);
    }
    if (present(time)) {
        char text[10];
        // 9:05:07 and 45 ms gives 090507.045, exactly the ten bytes.
        put_digits(text, now.hour, 2);
        put_digits(text + 2, now.minute, 2);
        put_digits(text + 4, now.second, 2);
        text[6] = '.';
        put_digits(text + 7, now.milliseconds, 3);
        assign(time, time_length, text, sizeof text);
    }
    if (present(zone)) {
        char text[5];
        // The sign is taken off first because put_digits needs a value of 0 or more: -210 gives 3
        // and 30, hence -0330.
        int minutes = offset < 0 ? -offset : offset;
        text[0] = offset < 0 ? '-' : '+';
        put_digits(text + 1, minutes / 60, 2);
        put_digits(text + 3, minutes % 60, 2);
        assign(zone, zone_length, text, sizeof text);
    }
}

// The INTEGER*2 and INTEGER*8 forms: VALUES through a local INTEGER*4 array.
template <typename T>
void date_and_time_as(char *date, char *time, char *zone, T *values, int date_length, int time_length,
                      int zone_length)
{
    int32_t local[8];
    // The absent marker is passed on, so the worker leaves the local array unset and the loop
    // below must not read it.
    date_and_time(date, time, zone, present(values) ? local : reinterpret_cast<int32_t *>(kAbsent), date_length,
                  time_length, zone_length);
    if (present(values))
        for (int i = 0; i < 8; ++i)
            values[i] = static_cast<T>(local[i]);
}

// ---- CPU_TIME -----------------------------------------------------------------------
// Kernel and user time of the process in seconds; false when not available.
bool process_seconds(long double *seconds)
{
    if (nt_family_cell != 1)
        return false;
    FILETIME creation, exit, kernel, user;
    BOOL ok;
    {
        system_call_word masked;
        ok = GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    }
    if (!ok)
        return false;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // FILETIME counts 100 ns units, so 25000000 ticks become 2.5 seconds.
    auto ticks = [](const FILETIME &t) { return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
    *seconds = static_cast<long double>(ticks(kernel) + ticks(user)) / 10000000.0L;
    return true;
}

double library_clock()
{
    double elapsed;
    system_call_word masked;
    c_dclock_at(&elapsed);
    return elapsed;
}

// ---- SYSTEM_CLOCK -------------------------------------------------------------------
struct clock_form {
    long double ticks_per_second;   // the COUNT_RATE
    // Must be a power of two less one, because it is both the AND mask and the largest count.
    int64_t mask;                   // COUNT is kept to these bits; also COUNT_MAX
    bool frequency_only_for_count;
};
// At 1000 ticks a second this count wraps to 0 after 32.768 seconds.
constexpr clock_form kClockI = {1000.0L, 0x7FFF, true};
constexpr clock_form kClockJ = {10000.0L, 0x7FFFFFFF, true};
constexpr clock_form kClockW = {10000.0L, INT64_MAX, false};

struct clock_reading {
    int64_t count, rate, max;
};

int64_t nearest_integer(long double v)
{
    int64_t n;
    // FISTP rounds by the control word in force, which is the caller's again here, and pops ST0,
    // hence the clobber.
    asm("fistpll %0" : "=m"(n) : "t"(v) : "st");
    return n;
}

// Without a counter: COUNT -HUGE, COUNT_RATE and COUNT_MAX 0.
clock_reading read_clock(const clock_form &form, bool count_present)
{
    // A zero frequency afterwards means it was not asked for, and the count then stays 0.
    LARGE_INTEGER counter, frequency = {};
    bool ok;
    {
        system_call_word masked;
        ok = QueryPerformanceCounter(&counter);
        // With the flag set, a call without COUNT succeeds on the counter alone; otherwise a
        // failed or zero frequency also turns rate and maximum to 0.
        if (ok && (count_present || !form.frequency_only_for_count))
            ok = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
    }
    if (!ok)
        return {-form.mask, 0, 0};
    int64_t count = 0;
    // The product is formed in floating point, where it cannot overflow 64-bit integers. A counter
    // of 40000000 at 1000000 a second gives 40000 ticks in kClockI, and the mask leaves 7232.
    if (frequency.QuadPart > 0)
        count = nearest_integer(static_cast<long double>(counter.QuadPart) * form.ticks_per_second /
                                static_cast<long double>(frequency.QuadPart)) &
                form.mask;
    return {count, static_cast<int64_t>(form.ticks_per_second), form.mask};
}

template <typename T>
void system_clock(const clock_form &form, T *count, T *rate, T *max)
{
    // The clock is read even when only the rate or maximum is wanted, as a missing counter changes
    // both.
    clock_reading r = read_clock(form, present(count));
    if (present(count))
        *count = static_cast<T>(r.count);
    if (present(rate))
        *rate = static_cast<T>(r.rate);
    if (present(max))
        *max = static_cast<T>(r.max);
}

}  // namespace

extern "C" {

// DATE_AND_TIME#J, DATE_AND_TIME#.
void date_and_time_j(char *date, char *time, char *zone, int32_t *values, int date_length, int time_length,
                     int zone_length)
{
    date_and_time(date, time, zone, values, date_length, time_length, zone_length);
}

void date_and_time_i(char *date, char *time, char *zone, int16_t *values, int date_length, int time_length,
                     int zone_length)
{
    date_and_time_as(date, time, zone, values, date_length, time_length, zone_length);
}

void date_and_time_w(char *date, char *time, char *zone, int64_t *values, int date_length, int time_length,
                     int zone_length)
{
    date_and_time_as(date, time, zone, values, date_length, time_length, zone_length);
}

// CPU_TIME: process times on the NT family, the library clock elsewhere.
void cpu_time_r4(float *time)
{
    long double seconds;
    if (process_seconds(&seconds)) {
        *time = static_cast<float>(seconds);
        return;
    }
    // CLOCK stores the REAL*4 result itself, so the masked scope lasts until the return.
    system_call_word masked;
    CLOCK(time);
}

void cpu_time_r8(double *time)
{
    long double seconds;
    *time = process_seconds(&seconds) ? static_cast<double>(seconds) : library_clock();
}

void cpu_time_rx(void *time)
{
    long double seconds;
    x87::store_r10(time, process_seconds(&seconds) ? seconds : static_cast<long double>(library_clock()));
}

void system_clock_i(int16_t *count, int16_t *rate, int16_t *max) { system_clock(kClockI, count, rate, max); }
void system_clock_j(int32_t *count, int32_t *rate, int32_t *max) { system_clock(kClockJ, count, rate, max); }
void system_clock_w(int64_t *count, int64_t *rate, int64_t *max) { system_clock(kClockW, count, rate, max); }

// No clock is read; the result is a constant.
void cputm(int32_t *value) { *value = 32; }

}  // extern "C"
