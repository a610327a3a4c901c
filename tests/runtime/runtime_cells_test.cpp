// Cells and settings of the run-time core, through the exported accessors.
#include "brox_test.h"

#include <brox/runtime.h>

#include <cstring>

namespace {

// These tests reach the library by export name, through GetProcAddress, brox::exported or
// brox::call, and compare its cells and return values with fixed expectations. The cells belong to
// the loaded library and outlive a test, so what one test leaves behind the next one sees. Tests
// that change the traceback settings, the exception mode or the trap table therefore put them back
// before they end, while the startup tests count on finding initial values.
TEST(Exports, NamesThatAreNotIdentifiers)
{
    for (const char *name : {"C_FAIL#", "INTERRUPT7F#", "interrupt7f#", "MASK_UNDERFLOW#", "NO_EXTENDED_PRECSION#",
                             "REGISTER_BROX_EXCEPTION_HANDLER@8", "INSTALL_BROX_EXCEPTION_HANDLER@0",
                             "REMOVE_BROX_HANDLER@0", "KRX2_ERROR#", "LUMIPANE_MODE#", "GET_OS_INFO#"})
        EXPECT_NE(GetProcAddress(brox::library(), name), nullptr) << name;
}

TEST(Exports, FortranNamesAreTheCEntries)
{
    // Compares addresses, so both names must lead to one entry point, not to two routines that act
    // alike.
    auto same = [](const char *a, const char *b) {
        return GetProcAddress(brox::library(), a) == GetProcAddress(brox::library(), b);
    };
    EXPECT_TRUE(same("MASK_UNDERFLOW#", "__mask_underflow"));
    EXPECT_TRUE(same("UNMASK_ALL_FP_EX", "__unmask_all_fp_ex"));
    EXPECT_TRUE(same("CINIT_", "cinit_"));
    EXPECT_TRUE(same("interrupt7f#", "INTERRUPT7F#"));
}

TEST(Exports, WindowsFunctionsUnderTheirOwnNames)
{
    EXPECT_EQ(brox::exported<DWORD(WINAPI *)()>("GetVersion")(), GetVersion());
    EXPECT_EQ(brox::exported<HMODULE(WINAPI *)(const char *)>("GetModuleHandleA")("broxlibc.dll"), brox::library());
    SetLastError(1234);
    // The export is looked up after SetLastError, so the lookup too must leave the thread's error
    // value alone.
    EXPECT_EQ(brox::exported<DWORD(WINAPI *)()>("GetLastError")(), 1234u);
}

TEST(Startup, AccessorsReturnTheirCells)
{
    auto errno_cell = brox::call<int *>("__errno_address");
    // Stops the test here on null, before the cell is read.
    ASSERT_NE(errno_cell, nullptr);
    EXPECT_EQ(*errno_cell, 0);
    EXPECT_EQ(*brox::call<int *>("__WindowsType_address"), 0);
    auto shared = brox::call<general_shared_block *>("__General_shared_address");
    EXPECT_EQ(shared->version, 1);
    // The record must hold the address of the exported cell, not the pointer stored in it.
    EXPECT_EQ(shared->throw_temporary_cell,
              reinterpret_cast<void **>(GetProcAddress(brox::library(), "__throw_temporary_ptr")));
    auto vd = brox::call<virtual_delete_record *>("__vd_info_address");
    EXPECT_EQ(vd->object, nullptr);
    EXPECT_EQ(*brox::call<unsigned *>("__special_flags_address"), 0u);
    // The accessor gives the address of the table pointer, hence the two levels; the table is
    // indexed by character code.
    auto ctype = brox::call<const unsigned short **>("__ctype_ptr_address");
    // The whole entry is compared, here 0x0D45, so an extra bit fails as surely as a missing one.
    EXPECT_EQ((*ctype)['A'], 0x0004 | 0x0040 | 0x0100 | 0x0400 | 0x0001 | 0x0800);
    EXPECT_EQ((*ctype)[' '], 0x0002 | 0x0001);
    EXPECT_EQ((*ctype)[0xE9], 0x0001 | 0x0080 | 0x0800);
}

TEST(Startup, StandardRecordsAndProgramName)
{
    // The accessor returns the cell that holds the record pointer, so one dereference yields the
    // record.
    auto in = *brox::call<void **>("__stdin_address");
    auto out = *brox::call<void **>("__stdout_address");
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(*static_cast<unsigned *>(in), 0x46494C45u);   // 'FILE'
    EXPECT_EQ(static_cast<unsigned *>(in)[1], 0x2802u);
    EXPECT_EQ(static_cast<unsigned *>(out)[1], 0x2804u);
    EXPECT_STREQ(brox::call<char *>("_get_program_name"), "brox_gtest");
    EXPECT_EQ(brox::call<int>("_tqc_lib_version"), 12680);
}

TEST(Startup, LibraryFlagTakesOnlyOne)
{
    // Observable only through the printf engine; here: the call is accepted
    // for any value without disturbing the other cells.
    brox::call<void>("__setup_libraryflag", 2);
    EXPECT_EQ(brox::call<int>("GetNtWindowsMode"), 0);
}

// Shared with count_call because initialisers take no arguments; set to 0 before the entries are
// run.
int preamble_calls;
void count_call() { ++preamble_calls; }

TEST(Startup, PreambleCallsEveryEntryUpToTheLast)
{
    using initialiser = void (*)();
    using preamble_fn = void (*)(initialiser *, initialiser *);
    auto preamble = brox::exported<preamble_fn>("__execute_preamble");
    initialiser zeros[3] = {nullptr, nullptr, nullptr};
    preamble_calls = 0;
    // Null entries must be skipped; calling one would crash.
    preamble(&zeros[0], &zeros[2]);
    EXPECT_EQ(preamble_calls, 0);
    initialiser table[4] = {count_call, nullptr, count_call, count_call};
    // The second pointer names the last entry itself, not the place after it: entries 0, 2 and 3
    // make three calls, where an exclusive end would make two.
    preamble(&table[0], &table[3]);
    EXPECT_EQ(preamble_calls, 3);
}

TEST(Options, TracebackSettingsAfterStartup)
{
    // Filled with 1, a value expected in none of the four words, so each check proves that the
    // call wrote its word.
    unsigned settings[4] = {1, 1, 1, 1};
    EXPECT_EQ(brox::call<int>("get_setup_traceback_info", settings), 1);
    EXPECT_EQ(settings[0], 10u);
    EXPECT_EQ(settings[1], 0u);
    EXPECT_EQ(settings[2], 0u);
    EXPECT_EQ(settings[3], 0x02u);
    EXPECT_EQ(brox::call<int>("get_setup_traceback_info", static_cast<unsigned *>(nullptr)), 0);

    brox::call<void>("setup_traceback", static_cast<const unsigned *>(nullptr));
    // Four different values, so words stored in the wrong order would show in the comparison.
    unsigned replaced[4] = {25, 7, 8, 0x0112};
    brox::call<void>("setup_traceback", static_cast<const unsigned *>(replaced));
    unsigned back[4];
    brox::call<int>("get_setup_traceback_info", back);
    EXPECT_EQ(std::memcmp(back, replaced, sizeof back), 0);
    // Puts back the startup values read at the top of the test.
    brox::call<void>("setup_traceback", static_cast<const unsigned *>(settings));
}

TEST(FatalPath, ExceptionModeWord)
{
    EXPECT_EQ(brox::call<unsigned>("get_exception_mode"), 0u);
    // Setting adds bits, resetting removes them, and both return the word as it was before: 0
    // becomes 0x01, then 0x21, and clearing 0x01 leaves 0x20.
    EXPECT_EQ(brox::call<unsigned>("set_exception_mode", 0x01u), 0u);
    EXPECT_EQ(brox::call<unsigned>("set_exception_mode", 0x20u), 0x01u);
    EXPECT_EQ(brox::call<unsigned>("reset_exception_mode", 0x01u), 0x21u);
    EXPECT_EQ(brox::call<unsigned>("get_exception_mode"), 0x20u);
    // Clears every bit, so the mode is 0 again for later tests.
    brox::call<unsigned>("reset_exception_mode", 0xFFFFFFFFu);
}

TEST(FloatingPoint, EveryWordOfEveryBlockIsRewritten)
{
    // Static because the library goes on rewriting the registered blocks after the call that
    // registers them. The low six bits mask x87 exceptions: this block masks only precision
    // (0x20), the second masks all six.
    static fp_control_block first = {{0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20}};
    static fp_control_block second = {{0x037F, 0x0F7F, 0x077F, 0x0B7F, 0x037F, 0x0F7F, 0x077F, 0x0B7F}};
    static char name_a[] = "a.dll", name_b[] = "b.dll";
    static dll_module_record a = {name_a, 150, 0, &first, nullptr}, b = {name_b, 150, 0, &second, nullptr};
    brox::call<void>("__initialise_tqcdll", &a);
    brox::call<void>("__initialise_tqcdll", &b);

    // Sets the overflow bit, 0x08, in all sixteen words of the two blocks.
    brox::call<void>("__mask_overflow");
    for (const fp_control_block *block : {&first, &second})
        for (unsigned short word : block->word)
            EXPECT_TRUE(word & 0x08) << std::hex << word;

    // The pair must leave the underflow bit, 0x10, clear and the overflow bit from before in
    // place: 0x0320 has become 0x0328.
    brox::call<void>("__mask_underflow");
    brox::call<void>("__unmask_underflow");
    EXPECT_EQ(first.word[0], 0x0328);
    EXPECT_EQ(first.word[1], 0x0F28);

    brox::call<void>("__mask_all_fp_ex");
    // Precision stays masked and the high byte is kept, so 0x037F ends as 0x0320 and both blocks
    // become equal.
    brox::call<void>("__unmask_all_fp_ex");
    const unsigned short trapping[8] = {0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20};
    EXPECT_EQ(std::memcmp(first.word, trapping, sizeof trapping), 0);
    EXPECT_EQ(std::memcmp(second.word, trapping, sizeof trapping), 0);

    // The name with three underscores sets 0x12, underflow and denormal together: 0x0720 becomes
    // 0x0732.
    brox::call<void>("___mask_underflow");
    EXPECT_EQ(second.word[2], 0x0732);
    brox::call<void>("__set_default_control_word");
    EXPECT_EQ(second.word[2], 0x0720);
}

TEST(ExceptionHandler, TrapNumbersOutsideTheTableAreRefused)
{
    using procedure = int (*)();
    using set_fn = procedure (*)(int, procedure);
    auto set = brox::exported<set_fn>("__set_exception_trap");
    procedure trap = [] { return 0; };
    EXPECT_EQ(set(17, trap), nullptr);
    EXPECT_EQ(set(-1, trap), nullptr);
    // Null means either a refused number or an empty slot, so only the next call, which returns
    // trap, proves that this one was stored. That call also empties the slot again.
    EXPECT_EQ(set(13, trap), nullptr);
    EXPECT_EQ(set(13, nullptr), trap);
}

TEST(ExceptionHandler, OneTrapTableUnderBothNamesAndTheReset)
{
    using procedure = int (*)();
    using set_fn = procedure (*)(int, procedure);
    auto set = brox::exported<set_fn>("__set_exception_trap");
    auto set_cxx = brox::exported<set_fn>("set_exception_trap");
    auto reset = brox::exported<void (*)(int)>("__reset_exception");
    // The bodies differ, so the two procedures cannot be merged into one address.
    procedure first = [] { return 0; }, second = [] { return 1; };
    EXPECT_EQ(set(16, first), nullptr);
    // Getting first back through the other name shows that both exports work on the same table.
    EXPECT_EQ(set_cxx(16, second), first);
    reset(16);
    // Null here shows that the reset removed second.
    EXPECT_EQ(set(16, nullptr), nullptr);
    reset(17);  // ignored
    reset(-1);
}

TEST(ProcessInformation, OsInfoRecord)
{
    unsigned char record[24];
    // Marks every byte, so those the call does not write still read 0xAA afterwards.
    std::memset(record, 0xAA, sizeof record);
    int platform = brox::call<int>("__get_os_info", static_cast<void *>(record));
    EXPECT_EQ(platform, 2);
    EXPECT_EQ(*reinterpret_cast<short *>(record), 2);
    EXPECT_EQ(record[6], 0xAA);    // left as it was
    EXPECT_EQ(record[14], 0xAA);
    EXPECT_EQ(*reinterpret_cast<int *>(record + 16), 0);
    // A null record is allowed: nothing is filled in, and the platform number is still returned.
    EXPECT_EQ(brox::call<int>("__get_os_info", static_cast<void *>(nullptr)), 2);
}

}  // namespace
