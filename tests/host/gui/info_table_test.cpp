// The named information table natively: its buckets, the predefined names,
// the readers and setters with their refusals, names of any length.
#include "dialog_fake_platform.h"
#include "gui/dialog/info_table.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int32_t computed_seven() { return 7; }
char url_text[] = "http://localhost/";
char *computed_url() { return url_text; }

// The predefined names once, with rules of the tests' own (GRAPHICS_HDC 7,
// URL_NAME a fixed text, OPENGL_DEVICE_CONTEXT without a rule).
class information : public testing::Test {
protected:
    // Runs once for the whole suite, so names and values set by one test are still there in the
    // next. The table has to exist before names are registered in it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(info_table_allocate());
        clear_dialog_cells();
        register_predefined_info_names({computed_seven, nullptr, nullptr, nullptr, nullptr, nullptr, computed_url});
    }
};

// Takes a plain function pointer, so only lambdas without captures fit. A body that ends normally
// gives a text that no expected message equals, which makes a missing error fail the comparison.
std::string fatal_text(void (*body)())
{
    try {
        body();
    } catch (const dialog_fatal_error &e) {
        return e.what();
    }
    return "(no error)";
}

TEST(info_bucket, three_h_plus_c_over_signed_bytes_modulo_256)
{
    EXPECT_EQ(info_bucket(""), 0u);
    EXPECT_EQ(info_bucket("A"), 65u);
    // 3 * 65 + 66 = 261, so bucket 5; one more letter gives 3 * 261 + 67 = 850, so bucket 82.
    EXPECT_EQ(info_bucket("AB"), (3u * 65 + 66) & 255);
    EXPECT_EQ(info_bucket("ABC"), ((3u * (3 * 65 + 66)) + 67) & 255);
    // As a signed byte 0xC4 is -60, which is 196 modulo 256.
    EXPECT_EQ(info_bucket("\xC4"), static_cast<unsigned>(256 - 60));
    EXPECT_EQ(info_bucket("A\xFF"), (3u * 65 - 1) & 255);
    // Long names wrap in 32 bits; only the low byte counts.
    std::string long_name(5000, 'Z');
    uint32_t h = 0;
    for (char c : long_name)
        h = 3 * h + static_cast<uint32_t>(c);
    EXPECT_EQ(info_bucket(long_name.c_str()), h & 255);
}

TEST_F(information, start_up_registers_77_names_of_their_kinds)
{
    // At least, not exactly: other tests add names to the same table.
    EXPECT_GE(info_entry_count(), static_cast<size_t>(kPredefinedNames));
    // Writing the fields directly and reading by name shows that these names are bound to the
    // fields and hold no copy. Two names may share one field, as CALLBACK_WINDOW and
    // CALL_BACK_WINDOW do.
    callback_information.action_x = 31;
    callback_information.call_back_window = 0x4321;
    callback_information.latest_formatted_window = 99;
    EXPECT_EQ(info_read_integer("ACTION_X"), 31);
    EXPECT_EQ(info_read_integer("callback_window"), 0x4321);
    EXPECT_EQ(info_read_integer("CALL_BACK_WINDOW"), 0x4321);
    EXPECT_EQ(info_read_integer("LATEST_WINDOW"), 99);
    EXPECT_EQ(info_read_integer("LATEST_FORMATTED_WINDOW"), 99);
    EXPECT_EQ(info_read_integer("DROPPED_COUNT"), 0);
    EXPECT_STREQ(info_read_string("CALL_BACK_REASON"), "?");
    // Compares addresses, not characters: the reader must hand out the library's own buffer.
    EXPECT_EQ(info_read_string("CALLBACK_REASON"), callback_reason_text);
    EXPECT_EQ(info_read_integer("GRAPHICS_HDC"), 7);
    EXPECT_STREQ(info_read_string("url_name"), url_text);
    gui_value_cells.screen_num_colours = 8192;
    EXPECT_EQ(info_read_integer("SCREEN_NUM_COLOURS"), 8192);
}

TEST_F(information, setting_a_bound_name_writes_the_library_value)
{
    gui_value_cells.screen_width = 1280;
    EXPECT_EQ(info_read_integer("screen_width"), 1280);
    info_set_integer("SCREEN_WIDTH", 5);
    EXPECT_EQ(gui_value_cells.screen_width, 5);
    EXPECT_EQ(info_read_integer("Screen_Width"), 5);
    info_set_integer("screen_width", 1280);
}

TEST_F(information, values_of_each_type_round_trip_and_are_read_only_as_that_type)
{
    info_set_double("MY_VALUE", 2.5);
    EXPECT_EQ(info_read_double("my_value"), 2.5);
    info_set_string("S3", "abc");
    EXPECT_STREQ(info_read_string("s3"), "abc");
    info_set_string("s3", "longer text");
    EXPECT_STREQ(info_read_string("S3"), "longer text");
    info_set_integer("s3", 4);  // the copy is freed; ASan holds it to that
    EXPECT_EQ(info_read_integer("S3"), 4);
    info_set_string("S3", "abc");

    // A value of another type counts as unknown, and the message tells which reader was asked. The
    // name appears in upper case even where the caller wrote it in lower case.
    EXPECT_EQ(fatal_text([] { info_read_integer("MY_VALUE"); }), "The string MY_VALUE\nis not known to lumipane_info");
    EXPECT_EQ(fatal_text([] { info_read_double("screen_width"); }),
              "The string SCREEN_WIDTH\nis not known to lumipane_float");
    EXPECT_EQ(fatal_text([] { info_read_string("never_set"); }),
              "The string NEVER_SET\nis not known to lumipane_string");
    EXPECT_EQ(info_read_double("RF_EXP_LIMIT"), 0.0);
    EXPECT_EQ(info_read_double("Rf_Exp_Limit"), 0.0);
}

TEST_F(information, computed_names_may_not_be_set_and_need_their_rule)
{
    // The unary plus turns each lambda into a function pointer, which gives the list one element
    // type. The integer setter is refused too, although GRAPHICS_HDC reads as an integer.
    for (auto body : {+[] { info_set_string("GRAPHICS_HDC", "x"); }, +[] { info_set_integer("graphics_hdc", 1); },
                      +[] { info_set_double("URL_NAME", 1.0); }})
        EXPECT_EQ(fatal_text(body), "This parameter may not be altered");
    EXPECT_EQ(fatal_text([] { info_read_integer("OPENGL_DEVICE_CONTEXT"); }), "Internal error in lumipane_info");
    EXPECT_EQ(info_read_integer("GRAPHICS_HDC"), 7) << "the refused setter changed nothing";
}

TEST_F(information, the_readers_refuse_names_of_100_characters_and_report_them_as_given)
{
    // 99 characters is the longest name the readers take. The setter also takes 100, so that entry
    // exists and still cannot be read, and the message repeats its name in lower case, unlike the
    // message for a shorter unknown name.
    std::string name99(99, 'q'), name100(100, 'q');
    info_set_integer(name99.c_str(), 99);
    EXPECT_EQ(info_read_integer(name99.c_str()), 99);
    info_set_integer(name100.c_str(), 100);
    // Static, because a lambda without captures can still reach it.
    static std::string given;
    given = name100;
    EXPECT_EQ(fatal_text([] { info_read_integer(given.c_str()); }),
              "The string " + name100 + "\nis not known to lumipane_info");
}

TEST_F(information, a_setter_takes_a_name_of_5000_characters_and_sets_it_again)
{
    size_t before = info_entry_count();
    std::string name(5000, 'x');
    info_set_string(name.c_str(), "first");
    info_set_string(name.c_str(), "second");
    info_set_integer(name.c_str(), 3);
    // Three sets of one name leave one entry, which takes the last type and value.
    EXPECT_EQ(info_entry_count(), before + 1);
    std::string upper(5000, 'X');
    bool found = false;
    // The readers would refuse this name, so the test walks the bucket's chain itself. The bucket
    // comes from the upper-case name, since that is the form stored.
    for (info_entry *e = info_buckets[info_bucket(upper.c_str())]; e; e = e->next)
        found |= e->name == upper && info_type(*e) == info::kInteger && e->value.integer == 3;
    EXPECT_TRUE(found) << "stored upper-cased, whole";
}

TEST_F(information, create_px_param_binds_and_frees_only_its_own_copies)
{
    int32_t variable = 41;
    info_entry *e = create_px_param("BOUND_HERE", &variable);
    EXPECT_TRUE(e->flags & info::kBound);
    EXPECT_EQ(info_read_integer("bound_here"), 41);
    info_set_integer("BOUND_HERE", 42);
    EXPECT_EQ(variable, 42) << "stays bound";
    // The reason text is bound, never freed by create_px_param.
    info_entry *reason = create_px_param("CALL_BACK_REASON", nullptr);
    EXPECT_EQ(reason->value.text, callback_reason_text);
    // A known name gives back its existing entry instead of a second one.
    EXPECT_EQ(create_px_param("BOUND_HERE", nullptr), e);
}

}  // namespace
