// The trap API through its exports, outside any trap: every inquiry answers
// "no exception", and the Fortran forms are the C entries or lead to them.
#include "brox_test.h"

#include <brox/runtime.h>

namespace {

// No trap is active here, so the inquiries answer 0 or null, and get_machine_state does so for a
// null buffer as well.
TEST(TrapApi, OutsideATrapNothingIsCurrent)
{
    unsigned state[BROX_MACHINE_STATE_WORDS] = {};
    EXPECT_EQ(brox::call<int>("get_machine_state", state), 0);
    EXPECT_EQ(brox::call<int>("get_machine_state", static_cast<unsigned *>(nullptr)), 0);
    EXPECT_EQ(brox::call<int>("set_machine_state", static_cast<const unsigned *>(state)), 0);
    EXPECT_EQ(brox::call<unsigned>("get_exception_address"), 0u);
    EXPECT_EQ(brox::call<void *>("__get_exception_context"), nullptr);
    EXPECT_EQ(brox::call<void *>("__get_exception_info"), nullptr);
    EXPECT_EQ(brox::call<int>("__exception_caught"), 0);
    EXPECT_EQ(brox::call<int>("clear_flt_underflow"), 0);

    // The three outputs start at 5, which is none of the expected values, so an argument left
    // unwritten fails the test. Address and kind come back 0, but the status comes back 1.
    unsigned address = 5;
    int kind = 5;
    short status = 5;
    brox::call<void>("get_access_details", &address, &kind, &status);
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(status, 1);
}

TEST(TrapApi, FortranNamesOfTheInquiries)
{
    // Compares entry addresses, not behaviour: an alias with a wrapper of its own would fail even
    // if it gave the same answers.
    auto same = [](const char *a, const char *b) {
        return GetProcAddress(brox::library(), a) == GetProcAddress(brox::library(), b);
    };
    EXPECT_TRUE(same("CLEAR_FLT_UNDERFLOW#", "clear_flt_underflow"));
    EXPECT_TRUE(same("EXCEPTION_ADDRESS#", "get_exception_address"));
    EXPECT_TRUE(same("ACCESS_DETAILS#", "get_access_details"));
    EXPECT_TRUE(same("MACHINE_STATE#", "__get_exception_context"));
    EXPECT_TRUE(same("EXCEPTION_INFORMATION#", "__get_exception_info"));
    EXPECT_TRUE(same("EXCEPTION_TRAPPED#", "__exception_caught"));
    EXPECT_TRUE(same("set_exception_trap", "__set_exception_trap"));
}

// Serves by its address alone: the tests install it and compare pointers.
int trap_procedure() { return 0; }

TEST(TrapApi, TrapNumbersOutsideTheTable)
{
    for (int trap : {-1, 17}) {
        EXPECT_EQ(brox::call<brox_trap_procedure>("__set_exception_trap", trap, trap_procedure), nullptr);
        EXPECT_EQ(brox::call<brox_trap_procedure>("TRAP_EXCEPTION#", &trap, trap_procedure), nullptr);
        brox::call<void>("RESTORE_DEFAULT_HANDLER#", &trap);
    }
    // 16 is still accepted, one below the refused 17. The first call returns null because nothing
    // was set; the second returns the procedure the first installed, so both names share one
    // table, and its null argument empties the slot again.
    const int trap = 16;
    EXPECT_EQ(brox::call<brox_trap_procedure>("TRAP_EXCEPTION#", &trap, trap_procedure), nullptr);
    EXPECT_EQ(brox::call<brox_trap_procedure>("__set_exception_trap", 16, nullptr), trap_procedure);
}

TEST(TrapApi, UnderflowCountInItsArgumentAndAsTheResult)
{
    // Starting at -1 shows that the argument is written; n is checked in a statement of its own,
    // after the call has finished.
    int n = -1;
    EXPECT_EQ(brox::call<int>("UNDERFLOW_COUNT#", &n), brox::call<int>("__get_underflow_count"));
    EXPECT_EQ(n, brox::call<int>("__get_underflow_count"));
}

}  // namespace
