// The pre-packed razad arguments natively: the letters and value bytes each
// packer leaves, appends larger than the blocks' growth step, and a call's
// taking of the blocks (refused when the call has a descriptor of its own).
#include "dialog_fake_platform.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/razad_packing.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Packers append to three global blocks: packed_values holds the value bytes, packed_descriptor
// the type letters and packed_lengths the character lengths. take_packed_arguments then points a
// cursor at the values, and the typed readers walk it in packing order. The blocks and the window
// outlive a test, so the fixture resets them around each one.
class razad_packing : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the counts go back to zero. Without this, letters left by one test would stand in
        // front of the next one's.
        packed_values.used = packed_descriptor.used = packed_lengths.used = 0;
        current_window = new_fancy_window();
        current_window->argument_descriptor = nullptr;
        current_window->argument_number = 0;
        hidden_length_cursor = nullptr;
        continuation_suffix[0] = '\0';
    }
    void TearDown() override
    {
        // The loop ends only because each destroy takes the head off window_list. current_window
        // is cleared afterwards, since it would point at a destroyed window.
        while (window_list)
            destroy_fancy_window(window_list);
        current_window = nullptr;
    }
    // The length comes from used, so a NUL counted by mistake would show up in the comparison.
    static std::string descriptor() { return std::string(packed_descriptor.base, packed_descriptor.used); }
};

TEST_F(razad_packing, each_packer_appends_its_letters_and_value)
{
    add_razad_float(1.5);
    add_razad_float(-2.0);
    // Two doubles of 8 bytes each. The letters end in a NUL that used doesn't count, which is why
    // the block also reads as a C string.
    EXPECT_EQ(packed_values.used, 16u);
    EXPECT_EQ(descriptor(), "FF");
    EXPECT_STREQ(packed_descriptor.base, "FF");

    int32_t integer = 0;
    double real = 0;
    char text[] = "abc";
    char *pointer = text;
    add_razad_integer(7);
    add_razad_integer_ptr(&integer);
    add_razad_float_ptr(&real);
    add_razad_character(text, 3);
    add_razad_character_ptr(text);
    add_razad_character_ptr_ptr(&pointer);
    add_razad_function_ptr(text);
    EXPECT_EQ(descriptor(), "FFI*I*F*C*C**C*E");
    // The 16 bytes of the two doubles, then one word for each of the seven calls above. Only
    // add_razad_character was given a length, so packed_lengths holds a single word.
    EXPECT_EQ(packed_values.used, 16 + 7 * sizeof(argument_word));
    EXPECT_EQ(packed_lengths.used, sizeof(argument_word));

    // The next call reads them back through the typed readers.
    char *cursor = nullptr;
    // Readers must be called in the order of packing: each one moves the cursor past its value and
    // uses up its letters.
    take_packed_arguments(&cursor);
    EXPECT_EQ(__user_float(&cursor, "bad"), 1.5);
    EXPECT_EQ(__user_float(&cursor, "bad"), -2.0);
    EXPECT_EQ(__user_integer(&cursor), 7);
    EXPECT_EQ(user_int_pointer(&cursor), &integer);
    EXPECT_EQ(user_float_pointer(&cursor), &real);
    EXPECT_EQ(__user_string(&cursor), text);
    EXPECT_EQ(user_char_pointer(&cursor), text);
    EXPECT_EQ(user_char_star_star_pointer(&cursor), &pointer);
    // The call-back's group is left for the call-back reader.
    EXPECT_STREQ(static_cast<const char *>(current_window->argument_descriptor), "*E");
    argument_word function;
    // The counts are already zero below, yet the word at the cursor can still be read: taking the
    // blocks doesn't wipe their bytes.
    memcpy(&function, cursor, sizeof function);
    EXPECT_EQ(reinterpret_cast<char *>(function), text);
    EXPECT_EQ(packed_values.used, 0u);
    EXPECT_EQ(packed_descriptor.used, 0u);
}

TEST_F(razad_packing, appends_larger_than_the_growth_step_land_whole)
{
    add_razad_integer(1);
    std::vector<unsigned char> pattern(400);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<unsigned char>(i * 13 + 1);
    const std::string letters(150, 'V');
    // The returned pointer leads into the values block, so it is filled at once, before a further
    // append can make the block grow.
    memcpy(get_aux_arg_pointer(400, letters.c_str()), pattern.data(), pattern.size());
    add_razad_integer(2);
    ASSERT_EQ(packed_values.used, 2 * sizeof(argument_word) + 400);
    EXPECT_EQ(memcmp(packed_values.base + sizeof(argument_word), pattern.data(), 400), 0);
    EXPECT_EQ(descriptor(), "I" + letters + "I");
    argument_word last;
    memcpy(&last, packed_values.base + sizeof(argument_word) + 400, sizeof last);
    EXPECT_EQ(last, 2u);
    // A negative size with no letters must leave the count as it was.
    get_aux_arg_pointer(-5, nullptr);
    EXPECT_EQ(packed_values.used, 2 * sizeof(argument_word) + 400);
}

TEST_F(razad_packing, a_fortran_character_length_becomes_the_hidden_length)
{
    // The text has no NUL, so its end is known only from the length 10 packed beside it.
    char text[10] = {'a', 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    add_razad_character(text, 10);
    current_window->flags |= window_flag::kFortranWindow;
    char *cursor = nullptr;
    take_packed_arguments(&cursor);
    // With the Fortran flag set, the reader gives a terminated text without the trailing blanks,
    // while the recorded length stays the full 10.
    EXPECT_STREQ(__user_string(&cursor), "ab");
    EXPECT_EQ(last_fortran_string.length, 10);
}

TEST_F(razad_packing, a_call_takes_the_blocks_only_when_values_were_packed)
{
    // Nothing is packed here, so the cursor must keep pointing at the call's own argument.
    argument_word own[] = {5};
    char *cursor = reinterpret_cast<char *>(own);
    take_packed_arguments(&cursor);
    EXPECT_EQ(cursor, reinterpret_cast<char *>(own));

    add_razad_float(1.0);
    add_razad_float(2.0);
    char letters[] = "I";
    current_window->argument_descriptor = letters;
    try {
        take_packed_arguments(&cursor);
        // Reached only if nothing was thrown; without it a wrongly accepted call would pass
        // unnoticed.
        ADD_FAILURE() << "taken";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Arguments already supplied to this razad call");
    }
    // An empty descriptor counts as none. The packed values survived the refusal above, so this
    // take succeeds.
    char empty[] = "";
    current_window->argument_descriptor = empty;
    take_packed_arguments(&cursor);
    EXPECT_EQ(cursor, packed_values.base);
}

}  // namespace
