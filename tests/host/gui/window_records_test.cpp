// The window and control records natively: making, naming, registering and
// destroying them, the pending one-shot cells, the deferred error, the
// accelerators of a label, the cursor associations, valid_double.
#include "dialog_fake_platform.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Three different values, so a test can tell which system colour a record took.
constexpr colour_word kWindow = 0xFFFFFF, kFace = 0xC0C0C0, kText = 0x000000;

// Each case starts with no window and no pending cell.
class records : public testing::Test {
protected:
    // The records code keeps its state in globals, so each case resets them here. The serial
    // counters are left alone, and tests on serials compare relative values or set the counter
    // first.
    void SetUp() override
    {
        while (window_list)
            destroy_fancy_window(window_list);
        // Reset only after the windows are gone, because destroying the newest window also changes
        // this counter.
        window_number_counter = 0;
        current_window = nullptr;
        pivot_pending = 0;
        // All bits set means that no background colour is pending; 0 could not serve, as it is
        // black.
        pending_background = 0xFFFFFFFFu;
        pending_scroll_bars = nullptr;
        pending_cursor_association = nullptr;
        current_box = nullptr;
        old_resize_mechanism = 0;
        deferred_error = nullptr;
        posted_messages.clear();
        system_colours.window = kWindow;
        system_colours.face = kFace;
        system_colours.window_text = kText;
        default_font_description = {};
        default_font_description.height = -13;
        strcpy(default_font_description.face_name, "Tahoma");
        // Two zero letters stand for no format code interpreted yet, which gives controls an empty
        // name.
        set_code("\0\0");
    }
    void TearDown() override
    {
        while (window_list) {
            // The head is taken anew on each turn, as destroying a window unlinks it. Its controls
            // and accelerators go first, since their lists can be reached only through the window
            // record.
            fancy_window *w = window_list;
            free_controls(w);
            destroy_fancy_window(w);
        }
    }

    // Copies exactly two letters and no terminator.
    static void set_code(const char letters[2]) { memcpy(current_code_letters, letters, 2); }
    // new_fancy_window does not make its window current, and new controls go to the current
    // window, so the helper sets it.
    static fancy_window *current()
    {
        current_window = new_fancy_window();
        return current_window;
    }
    static void free_controls(fancy_window *w)
    {
        while (window_control *c = w->first_control) {
            // The head moves on before the block is deleted, so the link is never read from freed
            // memory. operator delete frees the raw block without running a destructor.
            w->first_control = c->next;
            operator delete(c);
        }
        // Cleared with the first pointer, so the window does not keep an address inside a freed
        // block.
        w->last_control = nullptr;
        while (accelerator_entry *a = w->accelerators) {
            w->accelerators = a->next;
            operator delete(a);
        }
    }
};

TEST_F(records, a_new_window_has_the_listed_defaults)
{
    // Set before the window is made, because kFixedSize is decided at creation; the second window,
    // made with 0, lacks it.
    old_resize_mechanism = 1;
    fancy_window *w = new_fancy_window();
    EXPECT_EQ(window_list, w);
    EXPECT_EQ(w->number, 0);
    EXPECT_EQ(w->own_control_cell, -1);
    EXPECT_STREQ(w->caption, "");
    EXPECT_STREQ(w->class_name, "BrennoxDialog");
    EXPECT_EQ(w->pivot_x, 10000000);
    EXPECT_EQ(w->pivot_y, 10000000);
    EXPECT_EQ(w->rescale[0], -1);
    EXPECT_EQ(w->rescale[1], -1);
    for (int32_t m : w->margins)
        EXPECT_EQ(m, 10);
    EXPECT_EQ(w->status_bar_top, 100000000);
    EXPECT_EQ(w->pending_width, -1);
    EXPECT_EQ(w->pending_depth, -1);
    EXPECT_EQ(w->centre_start_x, -1);
    EXPECT_EQ(w->right_start_x, -1);
    EXPECT_EQ(w->scale, 1.0);
    EXPECT_EQ(w->base_font_height, -13);
    EXPECT_STREQ(w->font.face_name, "Tahoma");
    EXPECT_EQ(w->background, kWindow);
    EXPECT_EQ(w->text_colour, kText);
    // The window points to the shared cell and holds no delay of its own.
    EXPECT_EQ(w->bubble_delay, &bubble_delay_cell);
    EXPECT_TRUE(w->flags & window_flag::kDataBorder);
    EXPECT_TRUE(w->flags & window_flag::kDialogFrame);
    for (uint32_t f : {window_flag::kCaption, window_flag::kSystemMenu, window_flag::kSizingFrame,
                       window_flag::kMaximiseBox, window_flag::kMinimiseBox, window_flag::kFixedSize})
        EXPECT_TRUE(w->frame_flags & f) << f;
    EXPECT_TRUE(w->state_flags & window_flag::kRepaintAll);
    EXPECT_EQ(current_window, nullptr) << "making a window does not make it current";
    old_resize_mechanism = 0;
    EXPECT_FALSE(new_fancy_window()->frame_flags & window_flag::kFixedSize);
}

TEST_F(records, controls_are_named_by_the_code_letters_and_counted)
{
    current();
    // The letters are still the zeros from SetUp.
    EXPECT_STREQ(new_window_control(18)->name, "") << "no format code interpreted yet";
    set_code("BT");
    // The number counts controls made under the same two letters and not those of one type: type
    // 22 continues the BT row with 003, and a new pair starts at 001.
    EXPECT_STREQ(new_window_control(1)->name, "BT001");
    EXPECT_STREQ(new_window_control(1)->name, "BT002");
    EXPECT_STREQ(new_window_control(22)->name, "BT003");
    set_code("TT");
    EXPECT_STREQ(new_window_control(1)->name, "TT001");
    set_code("LB");
    new_window_control(5);
    new_window_control(5);
    EXPECT_STREQ(new_window_control(6)->name, "LB003") << "a drop-down list counts with the list boxes";
    // A text run made with no code running takes the letters of the last one.
    EXPECT_STREQ(new_window_control(0)->name, "LB004");
}

TEST_F(records, a_thousandth_control_of_one_code_keeps_every_digit_within_the_name)
{
    fancy_window *w = current();
    set_code("WS");
    window_control *c = nullptr;
    // The number is padded to three digits but not cut to three, so the thousandth name has six
    // characters and its terminator must fit the field too.
    for (int i = 0; i < 1000; ++i)
        c = new_window_control(0);
    EXPECT_STREQ(c->name, "WS1000");
    EXPECT_STREQ(w->first_control->name, "WS001");
}

TEST_F(records, serials_count_per_window_from_the_counter)
{
    current();
    // Fixes the start so that the serials are known. The counter's value is used first and raised
    // afterwards, so the first control gets 1000 itself.
    control_serial_counter = 1000;
    EXPECT_EQ(new_window_control(1)->serial, 1000);
    EXPECT_EQ(new_window_control(1)->serial, 1001);
    // With just two controls the first links straight to the last, so new ones are appended.
    EXPECT_EQ(current_window->first_control->next, current_window->last_control);
}

TEST_F(records, only_the_newest_window_gives_its_number_back)
{
    fancy_window *a = new_fancy_window(), *b = new_fancy_window();
    EXPECT_EQ(a->number, 0);
    EXPECT_EQ(b->number, 1);
    // Read before the window is destroyed, as the record is gone afterwards.
    int serial = b->serial;
    destroy_fancy_window(b);
    fancy_window *c = new_fancy_window();
    EXPECT_EQ(c->number, 1) << "the newest number came back";
    EXPECT_EQ(c->serial, serial + 1) << "serials never do";
    // Window 0 is older than c, which holds number 1, so the counter stays and the next window
    // gets 2. Giving 0 back would lower the counter below a number still in use.
    destroy_fancy_window(a);
    EXPECT_EQ(new_fancy_window()->number, 2) << "an older window's number does not";
}

TEST_F(records, a_window_not_in_the_list_is_left_alone)
{
    fancy_window *w = new_fancy_window();
    // Takes the window out of the list by hand, so destroy_fancy_window cannot find it.
    window_list = w->next;
    w->freed_blocks = nullptr;
    destroy_fancy_window(w);  // not freed: still ours
    // Reading the record is valid only because the call did nothing, and the test then has to
    // delete the block itself.
    EXPECT_EQ(w->number, 0);
    operator delete(w);
}

TEST_F(records, blocks_discarded_with_a_window_are_freed_with_it)
{
    fancy_window *w = current();
    for (int i = 0; i < 3; ++i)
        discard_with_window(malloc(16 + i));
    // These two strings are allocated by strdup and are freed with the window as well, so a window
    // must not be given a literal here.
    w->file_directory = strdup("C:\\");
    w->file_filters = strdup("*.txt");
    int count = 0;
    for (freed_block *b = w->freed_blocks; b; b = b->next)
        ++count;
    EXPECT_EQ(count, 3);
    destroy_fancy_window(w);  // ASan reports what is not freed
    // Destroying the current window also clears the pointer to it. That is why the block below
    // makes a new one before it tests the null argument.
    EXPECT_EQ(current_window, nullptr);
    EXPECT_THROW(
        {
            current();
            discard_with_window(nullptr);
        },
        dialog_fatal_error);
}

TEST_F(records, confirm_stops_on_null_or_zero)
{
    try {
        // Null and 0 are treated as a failed system call and end in the fatal error; anything else
        // returns quietly, as the last two calls show.
        confirm(nullptr);
        FAIL();
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Windows resources exhausted - program terminated");
    }
    EXPECT_THROW(confirm_value(0), dialog_fatal_error);
    confirm_value(1);
    confirm(this);
}

TEST_F(records, a_pending_background_colour_is_taken_by_the_next_control_only)
{
    current();
    // A one-shot cell: the first control takes the colour and sets the cell back to all bits set,
    // so the second falls back to the window's background.
    pending_background = 0x0000FF;
    EXPECT_EQ(new_window_control(1)->background, 0x0000FFu);
    EXPECT_EQ(pending_background, 0xFFFFFFFFu);
    EXPECT_EQ(new_window_control(1)->background, kWindow);
}

TEST_F(records, the_3d_look_gives_the_face_colour_to_kinds_with_flag_4_on_the_default_background)
{
    fancy_window *w = current();
    w->flags |= window_flag::kLook3d;
    struct face_case {
        control_type type;
        colour_word window_colour;
        colour_word expected;
    };
    // The face colour needs both a kind with the flag and a window still on the system's window
    // colour. A background chosen for the window, such as 0x123456, is kept.
    const face_case cases[] = {
        {0, kWindow, kFace},         // static text: flag 4
        {9, kWindow, kWindow},       // editor: no flag 4
        {10, kWindow, kFace},        // radio button
        {0, 0x123456, 0x123456},     // not the default background
    };
    for (const face_case &c : cases) {
        // Changed between controls, which works because a control reads the window's background
        // when it is made.
        w->background = c.window_colour;
        EXPECT_EQ(new_window_control(c.type)->background, c.expected) << c.type;
    }
    w->flags &= ~window_flag::kLook3d;
    w->background = kWindow;
    EXPECT_EQ(new_window_control(0)->background, kWindow) << "no 3-D look";
    // A pending colour wins over the face colour.
    w->flags |= window_flag::kLook3d;
    // Both rules apply to this control, so the result shows which one comes first.
    pending_background = 0x00FF00;
    EXPECT_EQ(new_window_control(0)->background, 0x00FF00u);
}

TEST_F(records, inside_a_box_the_control_takes_its_colour_and_frame_and_becomes_its_first_centred)
{
    fancy_window *w = current();
    // Made before the box becomes current, so the frame is not enclosed in its own box.
    window_control *frame = new_window_control(kBoxFrame);
    // The 12 gives the box a start for centred controls and the -1 leaves it none for
    // right-aligned ones, so only first_centred gets filled.
    box b{nullptr, frame, 0x445566, 12, nullptr, -1, nullptr};
    current_box = &b;
    window_control *c = new_window_control(1);
    EXPECT_EQ(c->background, 0x445566u);
    EXPECT_EQ(c->enclosing_box, frame);
    EXPECT_EQ(b.first_centred, c);
    EXPECT_EQ(b.first_right, nullptr);
    EXPECT_EQ(new_window_control(1)->enclosing_box, frame);
    EXPECT_EQ(b.first_centred, c) << "only the first";
    // Ends the box for the controls that follow, and keeps the global from pointing at a local
    // variable once the test returns.
    current_box = nullptr;
    // Outside a box the window's own start positions count, and the first control made after one
    // is set is remembered in the same way.
    w->right_start_x = 40;
    window_control *d = new_window_control(1);
    EXPECT_EQ(w->first_right, d);
    EXPECT_EQ(d->enclosing_box, nullptr);
}

TEST_F(records, a_pivot_goes_to_a_resizable_control_and_ends_the_fixed_size)
{
    old_resize_mechanism = 1;
    fancy_window *w = current();
    ASSERT_TRUE(w->frame_flags & window_flag::kFixedSize);
    // Another one-shot cell. The list box is of a resizable kind, so it takes the pivot and clears
    // the window's fixed size; the next list box gets none.
    pivot_pending = 1;
    window_control *list = new_window_control(5);
    EXPECT_TRUE(list->flags & control_flag::kPivot);
    EXPECT_FALSE(w->frame_flags & window_flag::kFixedSize);
    EXPECT_EQ(pivot_pending, 0);
    EXPECT_FALSE(new_window_control(5)->flags & control_flag::kPivot);

    pivot_pending = 1;
    try {
        // Kind 0 is not resizable, and under the old mechanism that is a fatal error rather than a
        // pivot that waits for a later control.
        new_window_control(0);
        FAIL() << "static text took the pivot";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Pivot applied to control which cannot re-size ");
    }
    // Without the old mechanism any control takes it.
    old_resize_mechanism = 0;
    // Set again so that the result does not depend on what the refused control left in the cell.
    pivot_pending = 1;
    EXPECT_TRUE(new_window_control(0)->flags & control_flag::kPivot);
}

TEST_F(records, focus_scroll_bars_and_cursor_associations_go_to_the_next_control_that_takes_them)
{
    fancy_window *w = current();
    // The request waits: static text cannot take the focus and leaves it pending, and the button
    // takes it and clears it.
    w->flags |= window_flag::kInitialFocusPending;
    window_control *text = new_window_control(0);
    EXPECT_FALSE(text->flags & control_flag::kCanTakeFocus);
    window_control *button = new_window_control(1);
    EXPECT_TRUE(button->flags & control_flag::kCanTakeFocus);
    EXPECT_EQ(w->initial_focus, button);
    EXPECT_FALSE(w->flags & window_flag::kInitialFocusPending);

    // Only the variable's address is used, to recognise the pointer; its value is never read.
    int bars;
    pending_scroll_bars = &bars;
    // Unlike the background colour, this cell is not used up by a control that cannot take it, so
    // the editor made next still finds it.
    EXPECT_EQ(new_window_control(0)->scroll_bars, nullptr) << "static text never takes it";
    EXPECT_EQ(new_window_control(9)->scroll_bars, &bars);
    EXPECT_EQ(pending_scroll_bars, nullptr);

    pending_cursor_association = create_cursor_association(w, nullptr, 2);
    cursor_association *a = pending_cursor_association;
    window_control *drawn = new_window_control(12);
    EXPECT_EQ(a->control, drawn);
    EXPECT_EQ(pending_cursor_association, nullptr);
    // An association is deleted by the window handle of its control, so the control needs a handle
    // first; a made-up one will do.
    drawn->control_window = reinterpret_cast<void *>(0x1234);
    delete_cursor_association(reinterpret_cast<void *>(0x1234));
    EXPECT_EQ(cursor_associations, nullptr);
}

TEST_F(records, window_flags_are_copied_and_right_justified_numbers_only_for_number_boxes)
{
    fancy_window *w = current();
    // Set before the loop because a control copies these settings when it is made. kNoDownMove
    // stays unset and kDataBorder, on by default, is cleared, so the loop also shows that controls
    // do not gain flags the window lacks.
    w->flags |= window_flag::kRightJustifiedNumbers | window_flag::kCheckOnFocusLoss | window_flag::kNoRightMove;
    w->flags &= ~window_flag::kDataBorder;
    for (control_type t = 0; t < kControlTypes; ++t) {
        window_control *c = new_window_control(t);
        // Right justification depends on the kind as well as on the window, and these five kinds
        // take it.
        bool number_box = t == 3 || t == 4 || t == 20 || t == 40 || t == 43;
        EXPECT_EQ((c->flags & control_flag::kRightJustifiedNumber) != 0, number_box) << t;
        EXPECT_TRUE(c->flags & control_flag::kCheckOnFocusLoss);
        EXPECT_TRUE(c->flags & control_flag::kNoRightMove);
        EXPECT_FALSE(c->flags & control_flag::kNoDownMove);
        EXPECT_FALSE(c->flags & control_flag::kDataBorder);
        EXPECT_EQ(c->type, t);
        EXPECT_EQ(c->window, w);
    }
}

TEST_F(records, the_spare_block_is_taken_instead_of_a_new_one)
{
    current();
    // Allocated with operator new because the control ends up in the window's list, which
    // free_controls releases with operator delete.
    auto *spare = static_cast<window_control *>(operator new(sizeof(window_control)));
    // A filler other than zero, so that a null callback later proves the reused block was cleared.
    memset(spare, 0x5A, sizeof *spare);
    spare_control_block = spare;
    window_control *c = new_window_control(1);
    EXPECT_EQ(c, spare);
    // The cell is emptied when the block is taken; otherwise the next control would occupy the
    // same memory.
    EXPECT_EQ(spare_control_block, nullptr);
    EXPECT_EQ(c->callback, nullptr) << "cleared";
}

TEST_F(records, a_deferred_error_is_kept_once_and_cut_to_511_characters)
{
    fancy_window *w = current();
    // Any value other than null and -1 counts as a created window, so the error can be posted to
    // it.
    w->window = reinterpret_cast<void *>(0x77);
    defered_lumipane_error("first %d", 1);
    // While one error is waiting, a further one neither replaces the text nor posts a second
    // message.
    defered_lumipane_error("second %d", 2);
    ASSERT_EQ(deferred_error, deferred_error_text);
    EXPECT_STREQ(deferred_error, "first 1");
    ASSERT_EQ(posted_messages.size(), 1u);
    EXPECT_EQ(posted_messages[0].window, w->window);
    EXPECT_EQ(posted_messages[0].message, 0x412u);

    // Clearing the pointer marks the first error as dealt with, which lets the next call store its
    // text.
    deferred_error = nullptr;
    std::string long_text(2000, 'e');
    defered_lumipane_error("%s", long_text.c_str());
    // Counts the characters before the terminator, so the text is cut and still ends properly.
    EXPECT_EQ(strlen(deferred_error), 511u);
}

// With no window to post it to (none current, one not created yet, a child
// still waiting for its parent) a deferred error is reported at once.
TEST_F(records, a_deferred_error_without_a_window_is_reported_at_once)
{
    struct row {
        const char *what;
        bool current;
        void *window;
    };
    const row rows[] = {
        {"no current window", false, nullptr},
        {"a window not created", true, nullptr},
        {"a pending child window", true, reinterpret_cast<void *>(-1)},
    };
    for (const row &r : rows) {
        // All three are cleared for each row; a waiting error or a window from the row before
        // would change the outcome.
        deferred_error = nullptr;
        posted_messages.clear();
        current_window = nullptr;
        // With no current window there is no record to hold a handle, so the first row makes none.
        if (r.current)
            current()->window = r.window;
        try {
            defered_lumipane_error("corrupt %d", 3);
            ADD_FAILURE() << r.what << ": not reported";
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), "corrupt 3") << r.what;
        }
        EXPECT_TRUE(posted_messages.empty()) << r.what;
    }
}

TEST(valid_double, zeros_and_normal_numbers_only)
{
    struct double_case {
        double value;
        int expected;
    };
    // DBL_MIN is the smallest normal number, so half of it is denormal and refused, while both
    // zeros pass. Infinities and NaN are refused as well.
    const double_case cases[] = {
        {0.0, 1},
        {-0.0, 1},
        {1.0, 1},
        {-123.5e300, 1},
        {DBL_MIN, 1},
        {DBL_MAX, 1},
        {std::numeric_limits<double>::denorm_min(), 0},
        {-DBL_MIN / 2, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const double_case &c : cases)
        EXPECT_EQ(valid_double(c.value), c.expected) << c.value;
}

TEST_F(records, seek_accelerators_reads_the_mnemonics_of_a_label)
{
    fancy_window *w = current();
    struct label_case {
        const char *text;
        int upper_case;
        int expected;
        int entries;  // added to the list
    };
    // A doubled ampersand stands for the character itself, so "&&&c" is one literal ampersand and
    // then the mnemonic c. A label with two mnemonics adds two entries but returns only the last,
    // and a label with none gives 0.
    const label_case cases[] = {
        {"E&xit", 0, 'x', 1},
        {"E&xit", 1, 'X', 1},
        {"Save && quit", 0, 0, 0},
        {"No mnemonic", 0, 0, 0},
        {"&A and &b", 0, 'b', 2},
        {"&&&c", 0, 'c', 1},
    };
    for (const label_case &c : cases) {
        SCOPED_TRACE(c.text);
        accelerator_entry *before = w->accelerators;
        EXPECT_EQ(seek_accelerators(c.text, w, c.upper_case, 0), c.expected);
        EXPECT_EQ(last_accelerator, c.expected);
        int added = 0;
        // New entries go in at the head, so walking from there to the old head counts just those
        // added for this label.
        for (accelerator_entry *a = w->accelerators; a != before; a = a->next)
            ++added;
        EXPECT_EQ(added, c.entries);
        if (c.entries) {
            EXPECT_EQ(w->accelerators->message, kSysCharMessage);
            EXPECT_EQ(w->accelerators->command, static_cast<uint32_t>(c.expected));
            // The key is the character plus 0x100, for x 0x78 + 0x100 = 0x178, while the command
            // is the plain character.
            EXPECT_EQ(w->accelerators->key, static_cast<uint32_t>(c.expected) + 0x100);
        }
    }
    accelerator_entry *before = w->accelerators;
    // The last argument asks for the mnemonic without registering it. With upper_case 0 the letter
    // keeps the case it has in the label, here a capital O.
    EXPECT_EQ(seek_accelerators("&Open", w, 0, 1), 'O');
    EXPECT_EQ(w->accelerators, before) << "only asked";
    // A blank, the end of the string or a tab after the ampersand is a fatal error, and the
    // message quotes the whole label.
    for (const char *bad : {"A& b", "end&", "tab&\t"}) {
        try {
            seek_accelerators(bad, w, 0, 0);
            FAIL() << bad;
        } catch (const dialog_fatal_error &e) {
            EXPECT_EQ(std::string(e.what()), std::string("The accelerator/continuation character, '&' is\nfollowed "
                                                         "by an illegal character in string - '") +
                                                 bad + "'");
        }
    }
}

TEST_F(records, get_item_finds_a_control_by_its_window)
{
    fancy_window *w = current();
    window_control *a = new_window_control(1), *b = new_window_control(1);
    // Made-up handles are enough, since get_item only compares them.
    a->control_window = reinterpret_cast<void *>(0x10);
    b->control_window = reinterpret_cast<void *>(0x20);
    EXPECT_EQ(get_item(w, reinterpret_cast<void *>(0x20)), b);
    EXPECT_EQ(get_item(w, reinterpret_cast<void *>(0x30)), nullptr);
    // A null window gives null even for a handle that belongs to a control.
    EXPECT_EQ(get_item(nullptr, reinterpret_cast<void *>(0x10)), nullptr);
}

TEST(kind_flags, the_table_of_57_kinds)
{
    // The tests above rest on these entries: kind 0 is neither resizable nor able to take the
    // focus, so it refuses the pivot and is passed over for the focus, and kind 9 lacks kFace3d,
    // so the editor keeps the window colour.
    EXPECT_EQ(control_kind_flags[0], kind_flag::kOpaque | kind_flag::kFace3d | kind_flag::kLineControl);
    EXPECT_EQ(control_kind_flags[9], kind_flag::kTakesFocus | kind_flag::kOpaque | kind_flag::kResizable |
                                         kind_flag::kFrame3d);
    EXPECT_EQ(control_kind_flags[42], 0);
    EXPECT_EQ(control_kind_flags[49], kind_flag::kTakesFocus | kind_flag::kOpaque | kind_flag::kResizable |
                                          kind_flag::kFrame3d | kind_flag::kFace3d);
    EXPECT_EQ(control_kind_flags[56], kind_flag::kTakesFocus | kind_flag::kLineControl);
    // Counting the resizable kinds over the whole table guards the entries that are not compared
    // one by one.
    int resizable = 0;
    for (uint8_t f : control_kind_flags)
        resizable += (f & kind_flag::kResizable) != 0;
    EXPECT_EQ(resizable, 19);
}

}  // namespace
