// DATE_AND_TIME, SYSTEM_CLOCK, CPU_TIME and CPUTM# with the system's clock
// calls replaced in the library's import table: fixed dates, zones, counters
// and failures, and the x87 control word each system call was made under.
#include "brox_test.h"
#include "iat_hook.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Passed in place of an argument's address to show that an optional argument is absent, since the
// compiled interface has no other sign of it.
constexpr uintptr_t kAbsentMarker = 0xF0F0F0F0;
void *const kAbsent = reinterpret_cast<void *>(kAbsentMarker);
constexpr uint32_t kMarker = 0xF0F0F0F0;

// Reads the x87 control word without waiting for pending exceptions. The asm is volatile so that
// each call reads the current word and is not merged with an earlier read.
uint16_t control_word()
{
    uint16_t w;
    asm volatile("fnstcw %0" : "=m"(w));
    return w;
}

// What the replaced calls answer, and the control words they were called under.
struct fake_system {
    // SYSTEMTIME holds the day of the week before the day of the month, so 4 is the weekday and 5
    // the date. Mixing them up would give "20090304".
    SYSTEMTIME now = {2009, 3, 4, 5, 14, 7, 9, 42};
    DWORD zone_kind = TIME_ZONE_ID_STANDARD;
    // Windows defines the bias as the minutes to add to local time to get UTC, so -60 stands for
    // one hour ahead, "+0100".
    LONG bias = -60, standard_bias = 0, daylight_bias = -60;
    BOOL counter_ok = TRUE, frequency_ok = TRUE;
    // The counter is exactly 1000 times the frequency, so the default clock reads 1000 seconds.
    LONGLONG counter = 3579545000LL, frequency = 3579545;
    int frequency_calls = 0;
    // Process times count in units of 100 ns: 1.5 s of kernel time and 0.5 s of user time.
    uint64_t kernel = 15000000, user = 5000000;
    uint16_t words_seen[8] = {};
    int calls = 0;
    // The index wraps at eight, so further calls overwrite the oldest words rather than run past
    // the array, while the count goes on rising.
    void saw() { words_seen[calls++ & 7] = control_word(); }
} fake;

void WINAPI fake_local_time(SYSTEMTIME *t)
{
    fake.saw();
    *t = fake.now;
}

// The structure is cleared first, so the zone names and changeover dates are zero. The return
// value tells the library which of the two extra biases is in force.
DWORD WINAPI fake_time_zone(TIME_ZONE_INFORMATION *z)
{
    fake.saw();
    std::memset(z, 0, sizeof *z);
    z->Bias = fake.bias;
    z->StandardBias = fake.standard_bias;
    z->DaylightBias = fake.daylight_bias;
    return fake.zone_kind;
}

// The value is stored even when the call reports failure, so a library that ignored the return
// value would produce a normal-looking count and fail the test.
BOOL WINAPI fake_counter(LARGE_INTEGER *c)
{
    fake.saw();
    c->QuadPart = fake.counter;
    return fake.counter_ok;
}

// Counts its own calls as well, so that a test can tell whether the library asked for the
// frequency at all.
BOOL WINAPI fake_frequency(LARGE_INTEGER *f)
{
    fake.saw();
    ++fake.frequency_calls;
    f->QuadPart = fake.frequency;
    return fake.frequency_ok;
}

// The creation and exit times are left unwritten. The 64-bit totals are split into the two halves
// of a FILETIME.
BOOL WINAPI fake_process_times(HANDLE, FILETIME *, FILETIME *, FILETIME *kernel, FILETIME *user)
{
    fake.saw();
    kernel->dwLowDateTime = static_cast<DWORD>(fake.kernel);
    kernel->dwHighDateTime = static_cast<DWORD>(fake.kernel >> 32);
    user->dwLowDateTime = static_cast<DWORD>(fake.user);
    user->dwHighDateTime = static_cast<DWORD>(fake.user >> 32);
    return TRUE;
}

// Redirects the library's five clock imports for the duration of each test. Tests set the fields
// of fake, call the library and compare its results with values worked out from those fields.
class Clocks : public ::testing::Test {
protected:
    struct hook {
        const char *name;
        void *replacement;
        void *previous;
    };
    hook hooks_[5] = {{"GetLocalTime", reinterpret_cast<void *>(fake_local_time)},
                      {"GetTimeZoneInformation", reinterpret_cast<void *>(fake_time_zone)},
                      {"QueryPerformanceCounter", reinterpret_cast<void *>(fake_counter)},
                      {"QueryPerformanceFrequency", reinterpret_cast<void *>(fake_frequency)},
                      {"GetProcessTimes", reinterpret_cast<void *>(fake_process_times)}};

    void SetUp() override
    {
        // Each test starts from the default answers, whatever the previous one changed. This comes
        // before the hooks, so no replaced call can see old values.
        fake = fake_system{};
        for (auto &h : hooks_) {
            h.previous = brox_hook_import(brox::library(), "kernel32.dll", h.name, h.replacement);
            ASSERT_NE(h.previous, nullptr) << h.name;
        }
    }
    void TearDown() override
    {
        // The import table belongs to the loaded library and outlives the fixture, so the entries
        // must be put back before other tests use the real clock.
        for (auto &h : hooks_)
            brox_hook_import(brox::library(), "kernel32.dll", h.name, h.previous);
    }

    // Calls with the library's normal control word loaded; checks that the
    // system was called with every exception masked and that the word is
    // back afterwards.
    template <typename... Args>
    void call(const char *name, Args... args)
    {
        brox::fpu_guard guard;
        // This word leaves all exceptions but the inexact one unmasked, so it differs from the
        // 0x023F expected inside the system calls, and a missing switch shows up.
        const uint16_t normal = 0x0320;
        asm volatile("fldcw %0" : : "m"(normal));
        // The words recorded by earlier calls in the same test must not count towards this one.
        fake.calls = 0;
        // The function type is built from the argument types as written, so each argument must
        // already have the exact type and size the routine expects.
        brox::exported<void (*)(Args...)>(name)(args...);
        uint16_t after = control_word();
        // Bit 6 has no function in the control word and may read back as set, so it is left out of
        // the comparison.
        EXPECT_EQ(after & ~0x40, normal) << name << ": the control word afterwards";
        EXPECT_GT(fake.calls, 0) << name;
        for (int i = 0; i < fake.calls && i < 8; ++i)
            EXPECT_EQ(fake.words_seen[i] & ~0x40, 0x023F) << name << ": the control word of system call " << i;
    }

    struct date_and_time_result {
        std::string date, time, zone;
        int32_t values[8];
    };

    // The default lengths fit the three texts exactly; other lengths test cutting and filling with
    // blanks.
    date_and_time_result date_and_time(int date_length = 8, int time_length = 10, int zone_length = 5)
    {
        date_and_time_result r;
        r.date.assign(date_length, '#');
        r.time.assign(time_length, '#');
        r.zone.assign(zone_length, '#');
        // An element the library does not write keeps -7, which none of the expected values
        // equals.
        std::fill(std::begin(r.values), std::end(r.values), -7);
        call("DATE_AND_TIME#J", r.date.data(), r.time.data(), r.zone.data(), r.values, date_length, time_length,
             zone_length, kMarker);
        return r;
    }
};

TEST_F(Clocks, DateAndTimeTexts)
{
    auto r = date_and_time();
    EXPECT_EQ(r.date, "20090305");
    EXPECT_EQ(r.time, "140709.042");
    EXPECT_EQ(r.zone, "+0100");
    const int32_t values[8] = {2009, 3, 5, 60, 14, 7, 9, 42};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.values[i], values[i]) << "VALUES(" << i + 1 << ")";

    EXPECT_EQ(date_and_time(6, 12, 7).date, "200903");
    auto wide = date_and_time(10, 12, 7);
    EXPECT_EQ(wide.date, "20090305  ");
    EXPECT_EQ(wide.time, "140709.042  ");
    EXPECT_EQ(wide.zone, "+0100  ");
    EXPECT_EQ(date_and_time(8, 4, 3).time, "1407");
    EXPECT_EQ(date_and_time(8, 4, 3).zone, "+01");
}

TEST_F(Clocks, ZoneOffsets)
{
    // The offset is the negated sum of the bias and the extra bias in force. Daylight time with
    // 300 and -60 gives -240 minutes, "-0400"; standard time with the same biases ignores the -60
    // and gives "-0500". For the invalid kind the bias of -60 must not be used either.
    struct { DWORD kind; LONG bias, standard, daylight; const char *zone; int minutes; } cases[] = {
        {TIME_ZONE_ID_STANDARD, 330, 0, -60, "-0530", -330},
        {TIME_ZONE_ID_UNKNOWN, -345, 0, -60, "+0545", 345},
        {TIME_ZONE_ID_DAYLIGHT, 0, 0, -60, "+0100", 60},        // daylight saving applied
        {TIME_ZONE_ID_DAYLIGHT, 300, 0, -60, "-0400", -240},
        {TIME_ZONE_ID_STANDARD, 300, 0, -60, "-0500", -300},
        {TIME_ZONE_ID_INVALID, -60, 0, 0, "+0000", 0},          // unknown: 0
    };
    for (const auto &k : cases) {
        fake.zone_kind = k.kind;
        fake.bias = k.bias;
        fake.standard_bias = k.standard;
        fake.daylight_bias = k.daylight;
        auto r = date_and_time();
        EXPECT_EQ(r.zone, k.zone) << "bias " << k.bias << " kind " << k.kind;
        EXPECT_EQ(r.values[3], k.minutes) << "bias " << k.bias << " kind " << k.kind;
    }
}

TEST_F(Clocks, DateAndTimeOtherKindsAndAbsentArguments)
{
    fake.bias = 330;
    // The ninth element is a guard: VALUES has eight, and a write of the wrong element size would
    // run into it.
    int16_t v2[9];
    std::fill(std::begin(v2), std::end(v2), int16_t{-7});
    call("DATE_AND_TIME#I", kAbsent, kAbsent, kAbsent, v2, 0, 0, 0, kMarker);
    const int16_t expected2[8] = {2009, 3, 5, -330, 14, 7, 9, 42};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(v2[i], expected2[i]);
    EXPECT_EQ(v2[8], -7) << "nothing past VALUES";

    int64_t v8[8];
    call("DATE_AND_TIME#W", kAbsent, kAbsent, kAbsent, v8, 0, 0, 0, kMarker);
    EXPECT_EQ(v8[0], 2009);
    EXPECT_EQ(v8[3], -330);
    EXPECT_EQ(v8[7], 42);

    char time[10];
    std::memset(time, '#', sizeof time);
    call("DATE_AND_TIME#", kAbsent, time, kAbsent, kAbsent, 0, 10, 0, kMarker);
    EXPECT_EQ(std::string(time, 10), "140709.042");
    // With every argument absent there is no result to compare, but call() still checks the
    // control words and that the system was asked.
    call("DATE_AND_TIME#I", kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 0, kMarker);
    call("DATE_AND_TIME#J", kAbsent, kAbsent, kAbsent, kAbsent, 0, 0, 0, kMarker);
}

TEST_F(Clocks, SystemClockOfEachKind)
{
    int32_t c4 = 0, r4 = 0, m4 = 0;
    call("SYSTEM_CLOCK#J", &c4, &r4, &m4, kMarker);
    // 1000 seconds at 10000 ticks a second. The INTEGER*2 form below counts 1000 a second, so its
    // 1000000 is reduced to 15 bits: 1000000 - 30 * 32768 = 16960.
    EXPECT_EQ(c4, 10000000);
    EXPECT_EQ(r4, 10000);
    EXPECT_EQ(m4, 2147483647);

    int16_t c2 = 0, r2 = 0, m2 = 0;
    call("SYSTEM_CLOCK#I", &c2, &r2, &m2, kMarker);
    EXPECT_EQ(c2, 16960);   // 1000000 AND 0x7FFF
    EXPECT_EQ(r2, 1000);
    EXPECT_EQ(m2, 32767);

    int64_t c8 = 0, r8 = 0, m8 = 0;
    call("SYSTEM_CLOCK#W", &c8, &r8, &m8, kMarker);
    EXPECT_EQ(c8, 10000000);
    EXPECT_EQ(r8, 10000);
    EXPECT_EQ(m8, INT64_MAX);

    // Rounded to nearest: 1.5 ticks of the 10000 Hz clock give 2.
    fake.counter = 15, fake.frequency = 100000;
    call("SYSTEM_CLOCK#J", &c4, &r4, &m4, kMarker);
    EXPECT_EQ(c4, 2);
    // Kept to the kind's bits.
    fake.counter = 3579545LL * 300000, fake.frequency = 3579545;
    call("SYSTEM_CLOCK#J", &c4, kAbsent, kAbsent, kMarker);
    // 300000 seconds make 3000000000 ticks, more than 31 bits hold; the count wraps to 852516352
    // and stays positive.
    EXPECT_EQ(c4, static_cast<int32_t>(3000000000LL & 0x7FFFFFFF));
}

TEST_F(Clocks, SystemClockWithoutACounter)
{
    fake.counter_ok = FALSE;
    // The variables start at 1 so that the expected zeros must have been written by the call.
    int16_t c2 = 1, r2 = 1, m2 = 1;
    call("SYSTEM_CLOCK#I", &c2, &r2, &m2, kMarker);
    // A missing clock is reported as the negated largest value of the kind, with a rate and
    // maximum of 0.
    EXPECT_EQ(c2, -32767);
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(m2, 0);
    int32_t c4 = 1, r4 = 1, m4 = 1;
    call("SYSTEM_CLOCK#J", &c4, &r4, &m4, kMarker);
    EXPECT_EQ(c4, -2147483647);
    EXPECT_EQ(r4, 0);
    EXPECT_EQ(m4, 0);
    int64_t c8 = 1, r8 = 1, m8 = 1;
    call("SYSTEM_CLOCK#W", &c8, &r8, &m8, kMarker);
    EXPECT_EQ(c8, -INT64_MAX);
    EXPECT_EQ(r8, 0);
    EXPECT_EQ(m8, 0);

    // Without its frequency the clock is missing too, where COUNT asks for it.
    fake.counter_ok = TRUE;
    fake.frequency_ok = FALSE;
    call("SYSTEM_CLOCK#J", &c4, &r4, &m4, kMarker);
    EXPECT_EQ(c4, -2147483647);
    EXPECT_EQ(r4, 0);
    // A frequency of 0 is no clock either, rather than a division by zero.
    fake.frequency_ok = TRUE;
    fake.frequency = 0;
    call("SYSTEM_CLOCK#J", &c4, &r4, &m4, kMarker);
    EXPECT_EQ(c4, -2147483647);
    EXPECT_EQ(m4, 0);
    // A frequency of 2^31 Hz or more enters whole.
    fake.frequency = 3000000000LL, fake.counter = 6000000000LL;
    // 6000000000 / 3000000000 is 2 seconds, or 20000 ticks. Both numbers need more than 32 bits,
    // so a cut to the low half would change the result.
    call("SYSTEM_CLOCK#W", &c8, &r8, &m8, kMarker);
    EXPECT_EQ(c8, 20000);
    // The failure stays in force for the two calls below: the first must still give 10000, and the
    // second reports a rate of 0.
    fake.frequency_ok = FALSE;
    // Only COUNT_RATE present: the INTEGER*4 form does not ask for the frequency.
    fake.frequency_calls = 0;
    call("SYSTEM_CLOCK#J", kAbsent, &r4, kAbsent, kMarker);
    EXPECT_EQ(r4, 10000);
    EXPECT_EQ(fake.frequency_calls, 0);
    // The INTEGER*8 form always does.
    call("SYSTEM_CLOCK#W", kAbsent, &r8, kAbsent, kMarker);
    EXPECT_EQ(r8, 0);
    EXPECT_EQ(fake.frequency_calls, 1);
}

// TIME#, the time of day that DATE_TIME_SEED# reads as TIME_.
TEST_F(Clocks, TimeOfDayText)
{
    // Three exported names must behave alike. These calls go through brox::call, so the control
    // word is not checked here.
    for (const char *name : {"TIME#", "TIME_", "TIME"}) {
        std::string text(12, '#');
        brox::call<char *>(name, text.data(), 10, kMarker);
        EXPECT_EQ(text, "14:07:09  ##") << name;
        text.assign(12, '#');
        brox::call<char *>(name, text.data(), 5, kMarker);
        EXPECT_EQ(text, "14:07#######") << name;
        // The text is not refilled here: all 12 bytes are written, so nothing of the shorter
        // result may remain.
        brox::call<char *>(name, text.data(), 12, kMarker);
        EXPECT_EQ(text, "14:07:09    ") << name;
    }
}

TEST_F(Clocks, CpuTimeIsTheProcessTimes)
{
    float t4 = -1;
    call("CPU_TIME_R4#", &t4, kMarker);
    EXPECT_EQ(t4, 2.0f);
    // Three units of 100 ns, 3e-7 s, show that small times are not rounded away. That value has no
    // exact binary form, hence the tolerant comparison.
    fake.kernel = 1, fake.user = 2;
    double t8 = -1;
    call("CPU_TIME_R8#", &t8, kMarker);
    EXPECT_DOUBLE_EQ(t8, 3e-7);
    // An extended real takes 10 bytes, so the last two bytes of the buffer must keep 0xEE.
    unsigned char t10[12];
    std::memset(t10, 0xEE, sizeof t10);
    fake.kernel = 0, fake.user = 25000000;
    call("CPU_TIME_RX#", t10, kMarker);
    long double v = 0;
    std::memcpy(&v, t10, 10);
    EXPECT_EQ(v, 2.5L);
    EXPECT_EQ(t10[10], 0xEE);
    EXPECT_EQ(t10[11], 0xEE);

    int32_t n = 0;
    // The process times set above, 2.5 s in total, are still in force for this call.
    brox::call<void>("CPUTM#", &n, kMarker);
    EXPECT_EQ(n, 32);
}

}  // namespace
