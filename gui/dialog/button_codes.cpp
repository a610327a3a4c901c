// The button group's format codes (control_codes.h): %bt %tt %bc %bk %bi %rb
// %ga %tb %ib %se %bx, and gang_check for a radio variable that changed.
#include "control_codes.h"

#include "button_layout.h"
#include "callbacks.h"
#include "format_codes.h"
#include "format_options.h"
#include "gui_startup.h"
#include "layout.h"
#include "picture_seams.h"
#include "razad_arguments.h"
#include "standard_actions.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Turns the button format codes into control records of the current window. do_button_code picks
// the handler; each handler makes a control, takes its values from the format string and the
// argument list in a fixed order, works out a size and calls locate to place it. The colour, icon
// and drawn-button codes make no control but leave pending values, which the next push button uses
// and clears. Type records are zeroed blocks handed to discard_with_window, while scratch arrays
// are freed in the handler. At run time gang_check settles a group of linked switches and redraws
// what changed.
int32_t button_number_counter = 1;
// What %bk, %bc and %bi leave for the next %bt.
int32_t drawn_button_pending;
// Points either to the caller's variable or to a cell made by button_colour;
// pending_colour_is_variable tells which.
int32_t *pending_button_colour;
int32_t pending_colour_is_variable;
char *pending_button_icon;
// The cells of a button bar that its SIZE_ADJUST call-back may change.
int32_t *bar_column_widths, *bar_row_heights;
// These two and the width and height pointers are set just while the SIZE_ADJUST call-back runs,
// and are zero or null at other times.
int32_t bar_columns, bar_rows;
// Set once a separator was made in the process.
int32_t separator_made;

namespace {

constexpr control_type kPushButton = 1, kToolBarButton = 8, kRadioControl = 10, kDrawnButton = 22,
                       kButtonBlock = 31;
constexpr uint32_t kAltButtonMessage = 0x400 + 0x1c;


// With a dialog resource the push and radio button codes read no caption, and the handlers take a
// control identifier from the arguments instead.
bool dialog_window() { return current_window->dialog_resource > 0; }

template <typename T>
T *zeroed_with_window(size_t size)
{
    // The block starts as zeros, so the handlers set just the fields they need. It is passed to
    // discard_with_window and must not be freed here.
    auto *block = static_cast<T *>(calloc(1, size));
    confirm(block);
    discard_with_window(block);
    return block;
}

button_record *new_button_record(window_control *c)
{
    auto *record = zeroed_with_window<button_record>(sizeof(button_record));
    c->type_record = record;
    return record;
}

// This has to run before the caption is measured, because the size depends on c->font.
void take_button_font(window_control *c)
{
    if (current_window->button_font)
        c->font = current_window->button_font;
}

void put_accelerator(fancy_window *w, window_control *c, int letter)
{
    auto *entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
    // The new entry goes to the head of the window's list. The low byte of the letter is stored
    // with 0x100 added, so 'S' (0x53) becomes 0x153.
    confirm(entry);
    *entry = {w->accelerators, kAltButtonMessage, 0, c, static_cast<uint32_t>(letter & 0xFF) | 0x100};
    w->accelerators = entry;
}

// The grave accent of %bt and %tt: the window's one default button.
void make_default(window_control *c, button_record *record)
{
    fancy_window *w = current_window;
    // The flag belongs to the window, so a second default button is fatal even when the two come
    // from different codes.
    if (w->flags & window_flag::kDefaultButtonGiven)
        dialog_fatal("More than one default button specified");
    // The default state is noted in three places: the window, the button record and the control.
    w->flags |= window_flag::kDefaultButtonGiven;
    record->flags |= button_flag::kDefault;
    c->flags |= control_flag::kDefaultButton;
}

void read_grey_variable(char **arguments, const format_code &code, window_control *c)
{
    // The argument is read just when the tilde was given; reading it without one would shift every
    // later argument.
    if (code.modifiers[kTilde])
        c->grey_variable = user_int_pointer(arguments);
}

void read_callback(char **arguments, const format_code &code, window_control *c, const char *what)
{
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, what);
}

// What %bt and %tt end with: the size, the number, the default button, the
// line's extra height, the call-back and the place.
void finish_button(char **arguments, const format_code &code, window_control *c, button_record *record,
                   unit_size size, const char *what)
{
    // The size must be in place before the line's extra height is worked out and before locate
    // runs, as both follow it.
    c->width = size.width;
    c->height = size.height;
    c->top_inset = kButtonTopInset;
    // The counter is not reset per window, so numbers run on from one window to the next.
    record->number = button_number_counter++;
    if (code.modifiers[kGrave])
        make_default(c, record);
    // The value so far is passed in along with the new button's height, so the result takes the
    // earlier buttons on the line into account.
    layout.line_extra_height =
        line_extra_after_button(layout.line_extra_height, c->height, current_window->scale);
    read_callback(arguments, code, c, what);
    locate(c, 0);
}

// Gives 0 when no measurer is installed, as line_pixels does.
int32_t character_pixels() { return layout_measurer.unit_pixels_x ? layout_measurer.unit_pixels_x() : 0; }
int32_t line_pixels() { return layout_measurer.unit_pixels_y ? layout_measurer.unit_pixels_y() : 0; }

// ---- %bt ---------------------------------------------------------------------------

void push_button(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    window_control *c = new_window_control(kPushButton);
    take_button_font(c);
    button_record *record = new_button_record(c);
    // A null caption becomes an empty string, so the code below can scan it without a check.
    char *caption = dialog_window() ? const_cast<char *>("") : get_standard_string(format, arguments, "button");
    if (!caption)
        caption = const_cast<char *>("");
    c->text = caption;
    const int letter = seek_accelerators(caption, w, 0, 0);
    record->accelerator = static_cast<uint8_t>(letter);

    const bool two_lines = strchr(caption, '\n') != nullptr;
    // A button with a pending colour, icon or drawn mark, or with a caption of more than one line,
    // changes from a plain push button to the drawn type.
    if (drawn_button_pending || pending_button_colour || pending_button_icon || two_lines) {
        c->type = kDrawnButton;
        // Just the drawn type gets its own entry in the accelerator list, and only when
        // seek_accelerators found a letter.
        if (letter)
            put_accelerator(w, c, letter);
    }
    if (pending_colour_is_variable)
        c->flags |= control_flag::kColourVariable;
    record->icon_name = pending_button_icon;
    record->colour = pending_button_colour;
    // The pending values are cleared once they are in the record, so they affect this button and
    // not the one after it.
    drawn_button_pending = 0;
    pending_button_colour = nullptr;
    pending_colour_is_variable = 0;
    pending_button_icon = nullptr;
    // Lines are counted from the line feeds: "Save\nAll" has one and gives 2, and an empty caption
    // gives 1.
    record->line_count = 1;
    for (const char *p = caption; *p; ++p)
        record->line_count += *p == '\n';

    // The arguments are read in this order: identifier, grey variable, call-back. Moving one of
    // these reads would mix up the caller's values.
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    read_grey_variable(arguments, code, c);

    int32_t caption_width = 0, caption_height = 0;
    double factor = w->scale;
    // Without a second number the caption is measured in the button's own font. Otherwise a font
    // of code.m points is made for measuring, and its call may change factor.
    if (code.m < 1) {
        get_text_dimensions(c->font, caption, caption_width, caption_height);
    } else {
        LOGFONTA description;
        // The description is copied as raw bytes, so the two types must have the same size.
        static_assert(sizeof description == sizeof w->font, "the font description");
        memcpy(&description, &w->font, sizeof description);
        HFONT font = get_font_for_point_size(&description, code.m, &factor);
        get_text_dimensions(font, caption, caption_width, caption_height);
    }
    unit_size size = push_button_size(code.n, caption_width, caption_height, w->scale, factor);
    // The icon's room is added to the finished text size, so the caption keeps the space it was
    // measured for.
    if (record->icon_name)
        size = with_icon_room(size, character_pixels(), line_pixels());
    finish_button(arguments, code, c, record, size, "should be a button call-back function");
}

// ---- %tt ---------------------------------------------------------------------------

void tool_text_button(char **format, char **arguments, const format_code &code)
{
    // This button stays a plain push button and does not touch the pending colour, icon or drawn
    // mark, so these wait for the next %bt.
    fancy_window *w = current_window;
    window_control *c = new_window_control(kPushButton);
    take_button_font(c);
    button_record *record = new_button_record(c);
    char *caption = get_standard_string(format, arguments, "button");
    c->text = caption ? caption : const_cast<char *>("");
    record->accelerator = static_cast<uint8_t>(seek_accelerators(c->text, w, 0, 0));
    record->line_count = 1;
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    read_grey_variable(arguments, code, c);
    // The height is fixed and the width follows the caption in the font taken above.
    finish_button(arguments, code, c, record, {tool_text_width(string_width(c, c->text)), kToolTextHeight},
                  "should be a textual tool-bar call-back function");
}

// ---- %bc %bk %bi ---------------------------------------------------------------------

void button_colour(char **format, char **arguments, const format_code &code)
{
    // With the grave accent the caller's own variable is used, so it must live as long as the
    // button, and later changes to it can be seen.
    if (code.modifiers[kGrave]) {
        pending_button_colour = user_int_pointer(arguments);
        pending_colour_is_variable = 1;
        return;
    }
    // Without it the value is copied into a cell that belongs to the window. It comes from the
    // format string when a '[' follows, else from the arguments.
    auto *cell = zeroed_with_window<int32_t>(sizeof(int32_t));
    if (**format == '[')
        *cell = static_cast<int32_t>(get_user_colour(format));
    else
        *cell = __user_integer(arguments);
    pending_button_colour = cell;
    pending_colour_is_variable = 0;
}

void button_icon(char **format, char **arguments)
{
    // A second %bi before the button replaces the first.
    pending_button_icon = get_standard_string(format, arguments, "button icon");
}

// ---- %rb ---------------------------------------------------------------------------

void radio_button(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    window_control *c = new_window_control(kRadioControl);
    char *caption = dialog_window() ? nullptr : get_standard_string(format, arguments, "radio button");
    c->text = caption ? caption : const_cast<char *>("");
    // Each control made here gets the kind flag, but just those with the grave accent get
    // kRadioButton as well.
    c->more_flags |= control_flag::kRadioKind;
    if (code.modifiers[kGrave])
        c->flags |= control_flag::kRadioButton;
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    c->variable = user_int_pointer(arguments);
    int32_t caption_width = 0, caption_height = 0;
    // An empty caption is not measured; radio_button_size is told about it by its first argument.
    if (*c->text)
        get_text_dimensions(c->font, c->text, caption_width, caption_height);
    const unit_size size = radio_button_size(*c->text == '\0', caption_width, w->scale);
    c->width = size.width;
    c->height = size.height;
    // The caption serves as the key in the settings file, so changing it changes where the value
    // is found.
    if (c->settings_file)
        c->settings_key = c->text;
    read_grey_variable(arguments, code, c);
    read_callback(arguments, code, c, "should be a radio button call-back function");
    locate(c, 0);
}

// ---- %ga ---------------------------------------------------------------------------

void gang(char **arguments, const format_code &code)
{
    // One switch has nothing to be linked with, so fewer than two is fatal.
    if (code.n < 2)
        dialog_fatal("Missing or invalid gang specification");
    switch_gang *g = new_switch_gang(code.n, code.modifiers[kGrave] ? 1 : 0);
    // The gang keeps pointers to the caller's variables, and gang_check later finds the gang by
    // such an address.
    for (int32_t i = 0; i < code.n; ++i)
        g->members[i] = user_int_pointer(arguments);
    add_switch_gang(*current_window, g);
}

// ---- %tb ---------------------------------------------------------------------------

struct tool_button {
    // The names are held in the order of the arguments, which is not the order of the record's
    // bitmaps. The fourth is read just with the tilde and is otherwise null.
    char *names[4];
    int32_t *state;
    int32_t *grey;
    void *callback;
};

void tool_bar(char **arguments, const format_code &code)
{
    // A count that is missing or below 1 becomes 1, so the products and divisions below never meet
    // a zero.
    const int32_t columns = code.n < 1 ? 1 : code.n, rows = code.m < 1 ? 1 : code.m;
    const bool tilde = code.modifiers[kTilde] != 0;
    // One identifier is read before the buttons and given to all of them.
    const int32_t identifier = dialog_window() ? __user_integer(arguments) : 0;
    const int32_t count = columns * rows;
    // All the buttons are read into a scratch array first, because the common cell size is known
    // only after the last bitmap.
    auto *buttons = static_cast<tool_button *>(calloc(static_cast<size_t>(count), sizeof(tool_button)));
    confirm(buttons);
    int32_t widest = 0, tallest = 0;
    for (int32_t i = 0; i < count; ++i) {
        tool_button &b = buttons[i];
        // The arguments of a button are its three or four names, its state variable, its grey
        // variable with the tilde, and its call-back with the caret.
        for (int k = 0; k < (tilde ? 4 : 3); ++k) {
            b.names[k] = __user_string(arguments);
            int32_t width = 0, height = 0;
            // Without the size_bitmap hook the cell size stays 0.
            if (picture_hooks.size_bitmap && b.names[k])
                picture_hooks.size_bitmap(nullptr, b.names[k], &width, &height);
            if (width > widest)
                widest = width;
            if (height > tallest)
                tallest = height;
        }
        b.state = user_int_pointer(arguments);
        if (tilde)
            b.grey = user_int_pointer(arguments);
        if (code.modifiers[kCaret])
            b.callback = get_callback_function(arguments, "should be a tool-bar call-back function");
    }
    window_control *first = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const tool_button &b = buttons[i];
        window_control *c = new_window_control(kToolBarButton);
        button_record *record = new_button_record(c);
        record->bitmaps[0] = b.names[0];
        // The second and third names change places here: names 0, 1, 2, 3 go to bitmaps 0, 2, 1,
        // 3.
        record->bitmaps[1] = b.names[2];
        record->bitmaps[2] = b.names[1];
        record->bitmaps[3] = b.names[3];
        // The buttons of a bar share the counter's present value, which is not advanced.
        record->number = button_number_counter;
        record->line_count = 1;
        c->identifier = identifier;
        c->variable = b.state;
        c->grey_variable = b.grey;
        c->callback = b.callback;
        // The first button is placed with the size of the whole bar, so that the layout keeps room
        // for all of it. Its own cell size is set just below, after locate.
        if (!first) {
            first = c;
            c->width = units_from_pixels_x(columns * widest);
            c->height = units_from_pixels_y(rows * tallest);
            locate(c, 0);
        }
        c->width = units_from_pixels_x(widest);
        c->height = units_from_pixels_y(tallest);
        c->pixel_width = widest;
        c->pixel_height = tallest;
        c->x = first->x;
        c->y = first->y;
        // Cells fill row by row from the first one. With 3 columns and cells of 24 by 22, button 4
        // is in column 1 of row 1 and moves by 24 and 22 pixels.
        c->pixel_offset_x = first->pixel_offset_x + (i % columns) * widest;
        c->pixel_offset_y = first->pixel_offset_y + (i / columns) * tallest;
    }
    // The array goes, but the records keep the name pointers taken from it.
    free(buttons);
}

// ---- %ib ---------------------------------------------------------------------------

button_bar *new_button_bar(window_control *c, int32_t count)
{
    // The button_bar type already holds one entry, so a bar of 6 adds room for 5.
    const size_t size = sizeof(button_bar) + sizeof(button_bar_entry) * static_cast<size_t>(count - 1);
    auto *bar = zeroed_with_window<button_bar>(size);
    bar->count = count;
    c->type_record = bar;
    return bar;
}

void *button_image(void *bitmap, int32_t state, int32_t style, uint32_t options, const char *text,
                   int32_t width, int32_t height, int32_t lines)
{
    // A missing hook or bitmap gives a null image and is not an error here.
    if (!picture_hooks.make_button_image || !bitmap)
        return nullptr;
    // width and height are this function's own copies, so what the hook writes to them does not
    // reach the caller.
    return picture_hooks.make_button_image(bitmap, state, style, (options & button_bar_option::kColoured) != 0, text,
                                           &width, &height, lines, 0);
}

// The steps depend on each other: the entries are read and measured, the call-back may adjust the
// columns and rows, the cells are placed, and the images are made to the final cell sizes.
void button_bar_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    const int32_t columns = code.n < 1 ? 1 : code.n, rows = code.m < 1 ? 1 : code.m;
    const int32_t count = columns * rows;
    window_control *c = new_window_control(kButtonBlock);
    button_bar *bar = new_button_bar(c, count);
    bar->options = button_bar_options(format);
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    auto *widths = zeroed_with_window<int32_t>(sizeof(int32_t) * static_cast<size_t>(columns));
    auto *heights = zeroed_with_window<int32_t>(sizeof(int32_t) * static_cast<size_t>(rows));
    auto *bitmaps = static_cast<void **>(calloc(static_cast<size_t>(count), sizeof(void *)));
    confirm(bitmaps);
    const int32_t style = bar->options & button_bar_option::kFlat ? 1 : 0;
    int32_t lines = 0;
    for (int32_t i = 0; i < count; ++i) {
        button_bar_entry &e = bar->entries[i];
        char *name = __user_string(arguments);
        if (!name)
            name = const_cast<char *>("");
        // A slash splits the name from the text: "open/Open file" loads the bitmap "open" and
        // shows "Open file". The name is copied to get its own terminator, while the text points
        // into the caller's string, which must therefore stay.
        if (char *slash = strchr(name, '/')) {
            const size_t length = static_cast<size_t>(slash - name);
            char *own = zeroed_with_window<char>(length + 1);
            memcpy(own, name, length);
            e.text = slash + 1;
            name = own;
        }
        // Without the load_resource hook no bitmap can be found, so that case is fatal too.
        void *bitmap = picture_hooks.load_resource ? picture_hooks.load_resource(name, kResourceBitmap, 0) : nullptr;
        if (!bitmap)
            dialog_fatal("Bitmap %s is not available as a resource for %%IB", name);
        bitmaps[i] = bitmap;
        int32_t width = 0, height = 0;
        // This call is for the size alone and its result is dropped; the images are made later by
        // button_image.
        if (picture_hooks.make_button_image)
            picture_hooks.make_button_image(bitmap, 1, style, (bar->options & button_bar_option::kColoured) != 0,
                                            e.text, &width, &height, 0, 1);
        // A column is as wide as its widest entry and a row as high as its highest: with 3
        // columns, entry 4 counts for column 1 and row 1.
        if (width > widths[i % columns])
            widths[i % columns] = width;
        if (height > heights[i / columns])
            heights[i / columns] = height;
        int32_t text_width = 0, text_lines = 0;
        if (e.text && *e.text)
            text_size(e.text, text_width, text_lines);
        // The largest number of text lines in the bar is kept and passed for each image, so
        // entries with fewer lines get the same value.
        if (text_lines > lines)
            lines = text_lines;
        e.state = user_int_pointer(arguments);
        e.callback = get_callback_function(arguments, "should be an individual %IB call-back function");
    }
    // The overall call-back comes after the last entry in the arguments, so it cannot be read
    // earlier.
    if (code.modifiers[kCaret]) {
        void *overall = get_callback_function(arguments, "should be an overall %IB call-back function");
        bar_column_widths = widths;
        bar_row_heights = heights;
        bar_columns = columns;
        bar_rows = rows;
        // The call-back runs after the measuring and before the placing, so the widths and heights
        // it changes still take effect.
        call_function(overall, "SIZE_ADJUST", 1, 0);
        bar_column_widths = bar_row_heights = nullptr;
        bar_columns = bar_rows = 0;
    }
    // Equalising must come before placing, since the cells' edges are computed from these widths
    // and heights.
    equalise_bar_cells(bar->options, widths, columns, heights, rows);
    place_bar_cells(*bar, widths, columns, heights, rows);
    int32_t total_width = 0, total_height = 0;
    for (int32_t i = 0; i < columns; ++i)
        total_width += widths[i];
    for (int32_t i = 0; i < rows; ++i)
        total_height += heights[i];
    for (int32_t i = 0; i < count; ++i) {
        button_bar_entry &e = bar->entries[i];
        const int32_t width = e.right - e.left, height = e.bottom - e.top;
        // Five images per entry: states 1, 2 and 0 in the bar's own style, then states 1 and 2 in
        // style 2.
        const int32_t states[5] = {1, 2, 0, 1, 2}, styles[5] = {style, style, style, 2, 2};
        for (int k = 0; k < 5; ++k)
            e.images[k] = button_image(bitmaps[i], states[k], styles[k], bar->options, e.text, width, height, lines);
    }
    free(bitmaps);
    c->width = units_from_pixels_x(total_width);
    c->height = units_from_pixels_y(total_height);
    c->pixel_width = total_width;
    c->pixel_height = total_height;
    locate(c, 0);
    if (code.modifiers[kQuery]) {
        for (int32_t i = 0; i < count; ++i) {
            button_bar_entry &e = bar->entries[i];
            // The help strings stand in the format string, one per entry, and each must start with
            // '[' or '@'.
            if (**format != '[' && **format != '@')
                dialog_fatal("Missing help string");
            e.help = get_standard_string(format, arguments, "help");
            int32_t width = 0, height = 0;
            text_size(e.help, width, height);
            // The control keeps the largest width and height of its entries' help, and the window
            // below keeps the largest of its controls.
            if (width > c->help_width)
                c->help_width = width;
            if (height > c->help_height)
                c->help_height = height;
        }
        w->flags |= window_flag::kHelpPresent;
        if (c->help_width > w->help_width)
            w->help_width = c->help_width;
        if (c->help_height > w->help_height)
            w->help_height = c->help_height;
    }
}

// ---- %se ---------------------------------------------------------------------------

void separator(char **format, char **arguments, const format_code &code)
{
    const int32_t n = code.n < 1 ? 1 : code.n, m = code.m < 1 ? 1 : code.m;
    if (n > 1 || m > 1)
        dialog_fatal("Unable to create multiple separators in %%SE\n");
    // A separator is a button bar with a single entry whose first image is the separator bitmap.
    window_control *c = new_window_control(kButtonBlock);
    button_bar *bar = new_button_bar(c, 1);
    c->flags |= control_flag::kInToolBar;
    // The mark goes to the first separator made in the process, not the first in each window.
    if (!separator_made)
        c->flags |= control_flag::kFirstSeparator;
    separator_made = 1;
    bar->options = button_bar_options(format);
    const double lines = __user_float(arguments, "Invalid number (additional depth) passed to %se format");
    const separator_depth depth = separator_depth_of(lines, layout.extent_y, line_pixels());
    // The options were read from the format above; these three would change a bar's look or cell
    // sizes and are refused for a separator.
    if (bar->options & (button_bar_option::kFlat | button_bar_option::kEqualWidths | button_bar_option::kEqualHeights))
        dialog_fatal("These options are not available with %%SE\n");
    // Height goes in as the wanted depth, and the hook may change both values before the entry and
    // the control take them.
    int32_t width = 0, height = depth.pixels;
    void *bitmap = picture_hooks.make_bitmap_separator ? picture_hooks.make_bitmap_separator(&width, &height) : nullptr;
    if (!bitmap)
        dialog_fatal("Unable to create separator in %%SE\n");
    button_bar_entry &e = bar->entries[0];
    e.images[0] = bitmap;
    e.right = width;
    e.bottom = height;
    c->width = units_from_pixels_x(width);
    // The height in units is 2 less than the bitmap's, while pixel_height keeps the full value.
    c->height = units_from_pixels_y(height) - 2;
    c->pixel_width = width;
    c->pixel_height = height;
    locate(c, 0);
}

// ---- %bx ---------------------------------------------------------------------------

bool after_pivot(const fancy_window *w)
{
    // A pivot counts while it is still pending as well as once a control carries its flag.
    if (pivot_pending)
        return true;
    for (const window_control *c = w->first_control; c; c = c->next)
        if (c->flags & control_flag::kPivot)
            return true;
    return false;
}

void tool_band(char **arguments)
{
    fancy_window *w = current_window;
    // The band changes the whole window from the top down, so it has to come while no box is open
    // and no pivot has been given.
    if (current_box || layout.open_boxes > 0 || after_pivot(w))
        dialog_fatal("%%BX cannot be used inside a box or after a pivot");
    if (w->bx_used)
        dialog_fatal("Only one %%BX permitted per window");
    w->bx_used = 1;
    const double lines = __user_float(arguments, "Invalid number (additional depth) passed to %bx format");
    const band_depth depth = band_depth_of(lines, line_pixels());
    layout.extent_y += depth.units + 1;
    w->tool_bar_depth = layout.extent_y * character_pixels() / 4;
    w->margins[1] = 0;
    // A background the caller chose is kept unless it equals the system's window colour.
    if (w->background == system_colours.window || !(w->flags & window_flag::kBackgroundGiven))
        w->background = system_colours.face;
    for (window_control *c = w->first_control; c; c = c->next) {
        // Controls already made are moved down to sit inside the band: those of a tool bar by 3
        // pixels, others by half the depth plus one, so a depth of 10 moves them by 6.
        c->pixel_offset_y += c->flags & control_flag::kInToolBar ? 3 : depth.pixels / 2 + 1;
        if (c->background == system_colours.window)
            c->background = system_colours.face;
    }
    // The line is drawn last, after the extent has grown by the depth.
    bottom_line();
}

}  // namespace

int do_button_code(char **format, char **arguments, const format_code &code)
{
    // A code that belongs to another group gives 0 with the format and the arguments untouched, so
    // the caller can try elsewhere.
    const int32_t k = code.code;
    if (k == code_of('b', 't'))
        push_button(format, arguments, code);
    else if (k == code_of('t', 't'))
        tool_text_button(format, arguments, code);
    else if (k == code_of('b', 'c'))
        button_colour(format, arguments, code);
    else if (k == code_of('b', 'k'))
        drawn_button_pending = 1;
    else if (k == code_of('b', 'i'))
        button_icon(format, arguments);
    else if (k == code_of('r', 'b'))
        radio_button(format, arguments, code);
    else if (k == code_of('g', 'a'))
        gang(arguments, code);
    else if (k == code_of('t', 'b'))
        tool_bar(arguments, code);
    else if (k == code_of('i', 'b'))
        button_bar_code(format, arguments, code);
    else if (k == code_of('s', 'e'))
        separator(format, arguments, code);
    else if (k == code_of('b', 'x'))
        tool_band(arguments);
    else
        return 0;
    return 1;
}

void gang_check(void *window_handle, int32_t *variable)
{
    // A handle that matches no window falls back to the current window; without that either,
    // nothing is done.
    fancy_window *w = window_of_handle(window_handle);
    if (!w)
        w = current_window;
    if (!w)
        return;
    switch_gang *g = gang_of(*w, variable);
    const gang_change change = settle_gang(g, variable);
    // The gang is read below only when something changed.
    if (change == gang_change::none)
        return;
    // Just tool bar buttons that already have a window are redrawn here, and a variable shared by
    // several buttons redraws them all.
    auto redraw_tool_buttons = [w](const int32_t *member) {
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->type == kToolBarButton && c->variable == member && c->control_window)
                re_draw_window(c->control_window, 0);
    };
    // When other members were cleared, the buttons of the whole gang are redrawn; otherwise those
    // of the given variable are enough.
    if (change == gang_change::others_cleared) {
        for (int32_t i = 0; i < g->count; ++i)
            redraw_tool_buttons(g->members[i]);
    } else {
        redraw_tool_buttons(variable);
    }
    // This comes after the gang is settled, so the hook sees the final values.
    if (callback_hooks.initialise_controls)
        callback_hooks.initialise_controls(w->window, 0);
}
