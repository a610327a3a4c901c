// The REAL-valued random routines called as compiled code calls them,
// through the x87 harness: one value left on the x87 stack, the control
// word and the kept registers as they were. (Their values are checked
// against a model of the generators by random_model.py.)
#include "brox_test.h"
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

}  // namespace
