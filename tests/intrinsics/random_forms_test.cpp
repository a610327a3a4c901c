// The REAL-valued random routines called as compiled code calls them,
// through the x87 harness: one value left on the x87 stack, the control
// word and the kept registers as they were. (Their values are checked
// against a model of the generators by random_model.py.)
#include "brox_test.h"
#include "iat_hook.h"
#include "x87_harness.h"

#include <cstring>

namespace {

harness::x87_call call_without_arguments(const char *name)
{
    harness::x87_call call{};
    call.target = brox::exported<void *>(name);
    call.control_word = harness::kNormalWord;
    harness::x87_harness(&call);
    return call;
}

TEST(RandomForms, ValuesOnTheX87StackRegistersKept)
{
    for (const char *name : {"RANDOM#", "RANDOM_", "RANDOM", "RANDOM4#", "PEEK_RANDOM", "PEEK_RANDOM_", "__RANDOM24",
                             "__RANDOM32", "__RANDOM53", "__RANDOM64"}) {
        SCOPED_TRACE(name);
        harness::x87_call call = call_without_arguments(name);
        EXPECT_EQ(call.depth, 1u);
        EXPECT_EQ(call.control_word_out & ~0x40, harness::kNormalWord);
        EXPECT_EQ(call.esp_delta, 0);
        EXPECT_EQ(call.ebx_out, harness::kEbx);
        EXPECT_EQ(call.esi_out, harness::kEsi);
        EXPECT_EQ(call.edi_out, harness::kEdi);
        EXPECT_EQ(call.ebp_out, harness::kEbp);
        long double v = harness::st(call, 0);
        EXPECT_GE(v, 0.0L);
        EXPECT_LT(v, 1.0L);
    }
}

// __RANDOM24 leaves the draw itself in EAX beside its scaled value.
TEST(RandomForms, Random24KeepsTheDrawInEax)
{
    for (int i = 0; i < 50; ++i) {
        harness::x87_call call = call_without_arguments("__RANDOM24");
        EXPECT_EQ(harness::st(call, 0), static_cast<long double>(call.eax_out >> 8) / 16777216.0L) << i;
    }
}

SYSTEMTIME fake_utc = {2024, 7, 0, 14, 23, 59, 58, 999};
DWORD fake_ticks = 0x89ABCDEF;
void WINAPI fake_system_time(SYSTEMTIME *t) { *t = fake_utc; }
DWORD WINAPI fake_tick_count() { return fake_ticks; }

// __SET_DATE_TIME_SEED: w = second | minute << 5 | hour << 10 | ms << 12
// (overlapping), seed = ticks ^ ~w ^ (w << 16).
TEST(RandomForms, DateTimeSeedOfTheMersenneTwister)
{
    void *time = brox_hook_import(brox::library(), "kernel32.dll", "GetSystemTime",
                                  reinterpret_cast<void *>(fake_system_time));
    void *ticks = brox_hook_import(brox::library(), "kernel32.dll", "GetTickCount",
                                   reinterpret_cast<void *>(fake_tick_count));
    ASSERT_NE(time, nullptr);
    ASSERT_NE(ticks, nullptr);
    brox::call<void>("__SET_DATE_TIME_SEED");
    uint32_t w = 58u | 59u << 5 | 23u << 10 | 999u << 12;
    EXPECT_EQ(brox::call<uint32_t>("__GET_RANDOM_SEED"), 0x89ABCDEFu ^ ~w ^ (w << 16));
    // The first draw after a seeding is the tempered seed itself.
    uint32_t seed = 0x89ABCDEFu ^ ~w ^ (w << 16), y = seed;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    EXPECT_EQ(brox::call<uint32_t>("__IRANDOM32"), y);
    brox_hook_import(brox::library(), "kernel32.dll", "GetSystemTime", time);
    brox_hook_import(brox::library(), "kernel32.dll", "GetTickCount", ticks);
}

}  // namespace
