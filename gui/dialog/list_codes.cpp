// The list group's format codes (control_codes.h): list boxes, drop-down
// and multiple-selection lists, selection boxes, tree, list and branch
// views, text arrays, spreadsheets, bound strings, the colour palette, the
// editor, the edit boxes, the parameter block and its lines, spin steps and
// edit limits.
#include "control_codes.h"
#include "list_codes.h"

#include "format_codes.h"
#include "format_options.h"
#include "layout.h"
#include "razad_arguments.h"
#include "callbacks.h"
#include "fortran_bindings.h"
#include "standard_actions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Head of the chain of edit_buffer records, newest first. editor() allocates and links them, and
// forget_closed_editors() unlinks and frees those whose window has gone, so they are not
// registered with discard_with_window as the other records are.
edit_buffer *editor_list;
// In pixels and at least 16; tree_view sets it again for each tree it reads.
int32_t treeview_row_height;
// The block that parameter_line appends to. It stays set after its format ends, so parameter_line
// also compares the block's window with current_window.
window_control *current_parameter_block;

void reset_list_codes() { current_parameter_block = nullptr; }

namespace {


constexpr control_type kListBox = 5, kDropDownList = 6, kEditor = 9, kColourPalette = 23, kParameterBlock = 26,
                       kTextArray = 30, kMultiSelection = 32, kBoundString = 34, kTreeview = 35,
                       kEditableDropDown = 43, kSelectionBox = 44, kSpreadsheet = 48, kListView = 49,
                       kBranchView = 50;
// In bytes, with the terminating zero included: editor() gives the usable size as one less, 99.
constexpr int32_t kLibraryBufferSize = 100;

// List boxes and drop-down lists keep the height their rows give them.
constexpr uint32_t kListNoIntegralHeight = 0x100, kComboNoIntegralHeight = 0x400;
// Window styles the list and branch views start from.
constexpr uint32_t kBorderStyle = 0x00800000u;
constexpr uint32_t kListViewSingleSel = 0x4, kListViewShowSelAlways = 0x8, kListViewNoLabelWrap = 0x80,
                   kListViewEditLabels = 0x200, kListViewAlignLeft = 0x800, kListViewNoColumnHeader = 0x4000;
constexpr uint32_t kTreeHasButtons = 0x1, kTreeHasLines = 0x2, kTreeLinesAtRoot = 0x4, kTreeEditLabels = 0x8,
                   kTreeDisableDragDrop = 0x10, kTreeShowSelAlways = 0x20;

// ---- The option tables, in their order ------------------------------------------------
constexpr const char *const kTextArrayOptions[] = {"full_mouse_input", "full_char_input", "use_tabs",
                                                   "no_popup_menu", nullptr};
// An option's place in its table, counted from 1, is the number its handler switches on or turns
// into a bit. Inserting or moving a name therefore changes the meaning of those after it, unless
// the handler is changed too.
constexpr const char *const kListBoxOptions[] = {"hscrollbar", "extended", "multicolumn", "no_border", nullptr};
constexpr const char *const kEditableListOptions[] = {"extended", nullptr};
constexpr const char *const kTreeviewOptions[] = {"fixed_font", "keep_focus", "variable_size", nullptr};
constexpr const char *const kMultiSelectionOptions[] = {nullptr};
// The first eight names change window style bits, the rest become option bits counted from zero:
// edit_cells is number 9 and gives bit 0, check_boxes is number 15 and gives bit 6.
constexpr const char *const kListViewOptions[] = {
    "single_selection", "edit_labels", "no_column_headers", "show_selection_always", "no_label_wrap", "align_top",
    "align_left", "no_border", "edit_cells", "no_cell_border", "drag_drop", "user_font", "grid_lines",
    "full_row_select", "check_boxes", "go_down_on_return", nullptr};
// The first seven names change style bits; from paired_bitmaps, number 8, the rest become option
// bits starting at bit 0.
constexpr const char *const kBranchViewOptions[] = {"no_border", "has_lines", "lines_at_root", "has_buttons",
                                                    "edit_labels", "show_selection_always", "drag_drop",
                                                    "paired_bitmaps", "sort", "use_icons", nullptr};
constexpr const char *const kParameterBlockOptions[] = {"sorted", nullptr};
// Each name becomes one bit of the edit_buffer's flags: hscrollbar, number 1, is bit 0 and
// extended, number 18, is bit 17.
constexpr const char *const kEditorOptions[] = {
    "hscrollbar", "vscrollbar", "no_hscroll", "no_vscroll", "alt_edit", "fixed_font", "no_border", "read_only",
    "use_tabs", "hook_focus", "user_colours", "undo", "limited_hscrollbar", "no_frame", "no_cursor_snap",
    "report_double_clicks", "report_right_clicks", "extended", nullptr};
constexpr const char *const kEditStringOptions[] = {"password",   "lowercase",   "uppercase",  "no_hscroll",
                                                    "no_vscroll", "hscrollbar",  "vscrollbar", "centre_text",
                                                    "right_text", "keep_focus",  "no_additional_depth", nullptr};
// The order carries meaning for palette(): numbers 1 to 3 are stored as the layout itself, 4 and 5
// select a title, and 6 is the iconic switch.
constexpr const char *const kPaletteOptions[] = {"b1", "b2", "b3", "title1=", "title2=", "iconic", nullptr};

// Dereferences current_window directly, so a window must be current before any code of this group
// is handled.
fancy_window &window() { return *current_window; }
// Such windows change the argument list: most handlers read an identifier there, and several
// replace the format's size with a fixed one.
bool dialog_window() { return window().dialog_resource > 0; }
bool fortran_window() { return (window().flags & window_flag::kFortranWindow) != 0; }
double at_least_one(double scale) { return scale > 1.0 ? scale : 1.0; }

// Takes an argument in a dialog-resource window and nothing otherwise, so the place of this call
// among the other argument reads is part of the calling sequence.
int32_t identifier(char **arguments) { return dialog_window() ? __user_integer(arguments) : 0; }

template <typename T>
T *new_record(size_t count = 1)
{
    // A count of 0 still asks for one element, because calloc may answer a zero-sized request with
    // null although nothing failed. The zero fill is relied on by callers: unset pointers, links
    // and string ends need no further code.
    void *block = calloc(count ? count : 1, sizeof(T));
    confirm(block);
    discard_with_window(block);
    return static_cast<T *>(block);
}

char *copy_text(const char *text)
{
    // Null is treated as a text of length 0. The copy's terminating zero comes from the zeroed
    // block, not from memcpy.
    const size_t length = text ? strlen(text) : 0;
    char *copy = new_record<char>(length + 1);
    if (length)
        memcpy(copy, text, length);
    return copy;
}

int32_t trimmed_length(const char *text, int32_t length)
{
    // Fortran pads CHARACTER values with blanks on the right. A length of 6 holding "ab c" and two
    // blanks gives 4; inner blanks stay, and a text of blanks alone gives 0.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

// Items from C (a NULL-ended char**) or Fortran (a CHARACTER array and an
// int count).
item_list read_items(char **arguments)
{
    item_list list{};
    if (fortran_window()) {
        list.items = user_char_pointer(arguments);
        // The hidden length belongs to the CHARACTER argument fetched just above, so it is taken
        // before the count is read. A negative length or count becomes 0.
        list.item_length = last_hidden_length > 0 ? last_hidden_length : 0;
        const int32_t count = __user_integer(arguments);
        list.count = count > 0 ? count : 0;
        // Fortran elements share one length and are not trimmed here, so a CHARACTER*20 array
        // counts as 20 wide even if its texts are short.
        list.widest = list.item_length;
        return list;
    }
    char **items = user_char_star_star_pointer(arguments);
    list.items = items;
    // The C array carries no count: the scan ends at its null entry, and a null array gives an
    // empty list. The widest length found serves as the default width in the size formulas.
    for (int32_t i = 0; items && items[i]; ++i) {
        const int32_t length = static_cast<int32_t>(strlen(items[i]));
        if (length > list.widest)
            list.widest = length;
        ++list.count;
    }
    return list;
}

void store_items(window_control &c, const item_list &items)
{
    // The widest length is left out, since it is needed just for sizing; callers keep the
    // item_list for that.
    c.items = items.items;
    c.item_length = items.item_length;
    c.item_count = items.count;
}

// Reads a table's options at the cursor when the text there is "[".
template <typename Apply>
void collect(char **format, option_keyword_table table, const char *message, bool string_may_follow, Apply apply)
{
    // Where a help string may also follow, a "[" is ambiguous, and string_may_follow lets the test
    // decide between options and help. When it says no, the cursor has not been moved by this
    // function.
    if (!bracket_opens_options(*format, string_may_follow))
        return;
    // Option numbers start at 1, so 0 can end the loop.
    while (int option = get_format_option(format, table, message))
        apply(option);
}

void read_own_help(char **format, char **arguments, window_control *c, const format_code &code)
{
    if (!code.modifiers[kQuery] || !c)
        return;
    fancy_window &w = window();
    w.flags |= window_flag::kHelpPresent;
    // Help was promised by the query modifier, so the text at the cursor must start a string,
    // either in brackets or by "@". Callers come here after reading the control's other arguments,
    // because get_standard_string may take one as well.
    if (**format != '[' && **format != '@')
        dialog_fatal("Missing help string");
    c->help = get_standard_string(format, arguments, "help");
    text_size(c->help, c->help_width, c->help_height);
    // The window keeps the largest width and height separately: helps of 40 by 8 and 30 by 16
    // leave 40 by 16, which fits both.
    if (c->help_width > w.help_width)
        w.help_width = c->help_width;
    if (c->help_height > w.help_height)
        w.help_height = c->help_height;
}

void read_grey_and_callback(char **arguments, window_control &c, const format_code &code, const char *what)
{
    // When both modifiers are present the grey variable comes before the call-back in the argument
    // list; exchanging the two reads would hand each the other's pointer.
    if (code.modifiers[kTilde])
        c.grey_variable = user_int_pointer(arguments);
    if (code.modifiers[kCaret])
        c.callback = get_callback_function(arguments, what);
}

// The arguments of a list of choices: its identifier, its items, the
// selection variable, then the grey variable and the call-back.
item_list read_choice_arguments(char **arguments, window_control &c, const format_code &code, const char *what)
{
    // Each read moves the argument cursor on, so these statements must keep the order in which the
    // program passes its arguments. Control fields that do not come from arguments may be set
    // anywhere.
    c.identifier = identifier(arguments);
    const item_list items = read_items(arguments);
    store_items(c, items);
    c.variable = user_int_pointer(arguments);
    read_grey_and_callback(arguments, c, code, what);
    return items;
}

// ---- %lb, %ls, %ms, %el, %sb -------------------------------------------------------------
void list_box(char **format, char **arguments, const format_code &code, bool exchanged)
{
    // The grave accent turns the list box into a drop-down list, which changes the control type,
    // the style bit, the size formula and the way the control is placed.
    const bool grave = code.modifiers[kGrave] != 0;
    const bool help = code.modifiers[kQuery] != 0;
    uint32_t options = 0;
    bool h_scroll = false;
    // The options are gathered in locals because they stand in the format before the control
    // exists; they are moved into it once new_window_control has returned.
    collect(format, kListBoxOptions, "is an invalid listbox control option", help, [&](int option) {
        switch (option) {
        case 1: h_scroll = true; break;
        case 2: options |= control_option::kExtended; break;
        case 3: options |= control_option::kMulticolumn; break;
        default: options |= control_option::kNoBorder; break;
        }
    });
    window_control *c = new_window_control(grave ? kDropDownList : kListBox);
    c->style_additions |= grave ? kComboNoIntegralHeight : kListNoIntegralHeight;
    c->options |= options;
    if (h_scroll)
        c->flags |= control_flag::kHorizontalBar;
    const item_list items = read_choice_arguments(arguments, *c, code, "should be a list-box call-back function");

    // The two codes give their numbers in opposite order. With n = 20 and m = 5, the exchanged
    // form means 20 characters by 5 rows, the other form 20 rows by 5 characters.
    const int32_t rows = exchanged ? code.m : code.n, chars = exchanged ? code.n : code.m;
    const fancy_window &w = window();
    const control_size size = list_box_size(chars, rows, items, w.scale, grave);
    if (size.scrolls)
        c->flags |= control_flag::kVerticalBar;
    c->width = size.width;
    if (grave) {
        // The layout must reserve room for the closed box alone, so the control is located with
        // that height. The full height, list included, is stored after locate; storing it earlier
        // would leave a gap below the box as tall as the open list.
        c->height = drop_down_closed_height(w.scale);
        layout.width_pad = 2;
        locate(c, current_box ? 2 : 0);
        c->height = size.height;
    } else {
        c->height = size.height;
        // The pads must be in place before locate, which puts the control into the layout.
        layout.top_pad = 1;
        layout.width_pad = 2;
        locate(c, 0);
    }
    if (!exchanged)  // the frame reads the help of %ls
        read_own_help(format, arguments, c, code);
}

void multi_selection(char **format, char **arguments, const format_code &code)
{
    // The table holds no names, so there is nothing for the handler to apply.
    collect(format, kMultiSelectionOptions, "is an invalid multi-selection box option", false, [](int) {});
    window_control *c = new_window_control(kMultiSelection);
    c->style_additions |= kListNoIntegralHeight;
    if (code.modifiers[kGrave])
        c->flags |= control_flag::kGrave;
    const item_list items =
        read_choice_arguments(arguments, *c, code, "should be a multi-selection box call-back function");
    const control_size size = multi_selection_size(code.n, code.m, items);
    if (size.scrolls)
        c->flags |= control_flag::kVerticalBar;
    c->width = size.width;
    c->height = size.height;
    layout.top_pad = 1;
    layout.width_pad = 2;
    locate(c, 0);
}

void editable_list(char **format, char **arguments, const format_code &code)
{
    uint32_t options = 0;
    // The table has a single name, so the handler can ignore the option number.
    collect(format, kEditableListOptions, "is an invalid listbox control option", code.modifiers[kQuery] != 0,
            [&](int) { options |= control_option::kExtended; });
    window_control *c = new_window_control(kEditableDropDown);
    c->style_additions |= kComboNoIntegralHeight;
    c->options |= options;
    c->identifier = identifier(arguments);
    const item_list items = read_items(arguments);
    store_items(*c, items);
    // The string buffer serves as both the control's text and its variable, since the user's
    // choice or typing ends up there and not in an integer.
    c->text = user_char_pointer(arguments);
    c->variable = c->text;
    // Has to follow the buffer directly: in C it takes the next argument as the size, in Fortran
    // it uses the hidden length of the string just read.
    const int32_t size = buffer_length(arguments);
    c->upper_limit = size;
    read_grey_and_callback(arguments, *c, code, "should be a dropdown editable string call-back function");
    const fancy_window &w = window();
    const control_size opened = list_box_size(code.n, code.m, items, w.scale, true);
    if (opened.scrolls)
        c->flags |= control_flag::kVerticalBar;
    c->width = opened.width;
    // As in list_box, the closed height is used for placing and the opened height is stored
    // afterwards.
    c->height = drop_down_closed_height(w.scale);
    layout.width_pad = 2;
    locate(c, 0);
    c->height = opened.height;
    read_own_help(format, arguments, c, code);
}

void selection_box(char **arguments, const format_code &code)
{
    // This code reads no identifier, so it has nothing to tie the control to an item of a dialog
    // resource.
    QuitIfDlgResource("sb");
    window_control *c = new_window_control(kSelectionBox);
    const item_list items = read_items(arguments);
    auto *record = new_record<selection_box_record>();
    record->items = items;
    record->selection = user_int_pointer(arguments);
    record->value_300 = 300;
    c->type_record = record;
    c->variable = record->selection;
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, "should be a list-box call-back function");
    // A number below 1 is replaced from the items: three items, the longest of 10 characters, give
    // a box of 10 by 3. Both fall back independently.
    const control_size size =
        selection_box_size(code.n >= 1 ? code.n : items.widest, code.m >= 1 ? code.m : items.count, window().scale);
    c->width = size.width;
    c->height = size.height;
    locate(c, 0);
}

// The tree and branch views: the items, the selection variable, the grave
// accent's string and a zeroed state per item.
template <typename View>
void take_selection_and_states(View &record, char **arguments, const format_code &code, const item_list &items)
{
    // Expects items.count to be known and not negative, as it becomes an unsigned allocation size.
    // The selection pointer is read before the grave accent's string, and an empty list still gets
    // a valid state block.
    record.items = items;
    record.selection = user_int_pointer(arguments);
    if (code.modifiers[kGrave])
        record.string = __user_string(arguments);
    record.item_states = new_record<int32_t>(static_cast<size_t>(items.count));
}

// ---- %tv, %lv, %bv -----------------------------------------------------------------------
void tree_view(char **format, char **arguments, const format_code &code)
{
    uint32_t options = 0;
    collect(format, kTreeviewOptions, "is an invalid treeview control option", false,
            [&](int option) { options |= 1u << (option - 1); });
    const int32_t line = layout_measurer.unit_pixels_y ? layout_measurer.unit_pixels_y() : 0;
    // The row height follows the vertical unit but not below 16 pixels: a unit of 20 gives 20, one
    // of 13 gives 16, and so does a missing measurer.
    treeview_row_height = line > 16 ? line : 16;
    int32_t n = code.n, m = code.m;
    // A dialog-resource window needs no size in the format; 1 by 1 gets it past the check below.
    if (dialog_window())
        n = m = 1;
    if (n < 1 || m < 1)
        dialog_fatal("Treeview control must have size");
    window_control *c = new_window_control(kTreeview);
    c->identifier = identifier(arguments);
    auto *record = new_record<treeview>();
    record->options = options;
    // read_items cannot be used here, because variable_size changes what follows the array: a
    // pointer to the count replaces the Fortran count or the scan for the null entry.
    item_list items{};
    if (fortran_window()) {
        items.items = user_char_pointer(arguments);
        items.item_length = last_hidden_length;
    } else {
        items.items = user_char_star_star_pointer(arguments);
    }
    // The array is not scanned in this case, so it need not end in null; its length is whatever
    // the variable holds now, and a null variable means no items. The pointer is kept in the
    // record beside the count.
    if (options & treeview_option::kVariableSize) {
        record->count_variable = user_int_pointer(arguments);
        items.count = record->count_variable ? *record->count_variable : 0;
    } else if (fortran_window()) {
        items.count = __user_integer(arguments);
    } else {
        char **list = static_cast<char **>(items.items);
        for (int32_t i = 0; list && list[i]; ++i)
            ++items.count;
    }
    // Done before the states are allocated, where a negative count would turn into a huge unsigned
    // size.
    if (items.count < 0)
        items.count = 0;
    take_selection_and_states(*record, arguments, code, items);
    c->type_record = record;
    store_items(*c, items);
    c->variable = record->selection;
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, "should be a treeview call-back function");
    // Four units a character plus 4, and eight a row: n = 20 and m = 5 give 84 by 40. The scale
    // does not enter here.
    c->width = layout_trunc(double(n) * 4 + 4);
    c->height = layout_trunc(double(m) * 8);
    locate(c, 0);
}

void list_or_branch_view(char **format, char **arguments, const format_code &code, bool branch)
{
    // Border and, for branch views, disabled dragging are on from the start; no_border and
    // drag_drop work by clearing a bit where the other style options set one.
    uint32_t style = kBorderStyle | (branch ? kTreeDisableDragDrop : 0), options = 0;
    if (branch) {
        collect(format, kBranchViewOptions, "is an invalid branchview option", false, [&](int option) {
            switch (option) {
            case 1: style &= ~kBorderStyle; break;
            case 2: style |= kTreeHasLines; break;
            case 3: style |= kTreeLinesAtRoot; break;
            case 4: style |= kTreeHasButtons; break;
            case 5: style |= kTreeEditLabels; break;
            case 6: style |= kTreeShowSelAlways; break;
            case 7: style &= ~kTreeDisableDragDrop; break;
            default: options |= 1u << (option - 8); break;
            }
        });
        // Set ahead of new_window_control below, so that white is already pending when the branch
        // view is created.
        pending_background = 0xFFFFFF;
    } else {
        collect(format, kListViewOptions, "is an invalid listview option", false, [&](int option) {
            switch (option) {
            case 1: style |= kListViewSingleSel; break;
            case 2: style |= kListViewEditLabels; break;
            case 3: style |= kListViewNoColumnHeader; break;
            case 4: style |= kListViewShowSelAlways; break;
            case 5: style |= kListViewNoLabelWrap; break;
            // Top alignment is the list view's zero value in Windows, so the name is accepted
            // without adding a bit.
            case 6: break;
            case 7: style |= kListViewAlignLeft; break;
            case 8: style &= ~kBorderStyle; break;
            default: options |= 1u << (option - 9); break;
            }
        });
    }
    window_control *c = new_window_control(branch ? kBranchView : kListView);
    int32_t width = 0, height = 0;
    // The argument list differs by window: one identifier in a dialog-resource window, otherwise a
    // width and a height in pixels. Without them both stay 0 through the conversion to units
    // below.
    if (dialog_window()) {
        c->identifier = __user_integer(arguments);
    } else {
        width = __user_integer(arguments);
        height = __user_integer(arguments);
    }
    const item_list items = read_items(arguments);
    store_items(*c, items);
    if (branch) {
        auto *record = new_record<branchview>();
        record->style = style;
        record->options = options;
        // Comes after read_items because the state array needs one entry per item.
        take_selection_and_states(*record, arguments, code, items);
        c->type_record = record;
        c->variable = record->selection;
    } else {
        auto *record = new_record<list_view>();
        record->style = style;
        record->options = options;
        record->items = items;
        // The index of the last item, so an empty list gives -1.
        record->last_index = items.count - 1;
        // Two integer pointers follow the items, and both are read whatever the options say; the
        // first also becomes the control's variable.
        record->variables[0] = user_int_pointer(arguments);
        record->variables[1] = user_int_pointer(arguments);
        // The grave accent's argument: the check boxes' states, else a string.
        if (code.modifiers[kGrave])
            record->extra = (options & listview_option::kCheckBoxes) ? static_cast<void *>(user_int_pointer(arguments))
                                                                     : __user_string(arguments);
        c->type_record = record;
        c->variable = record->variables[0];
    }
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(
            arguments, branch ? "should be a branchview call-back function" : "should be a listview call-back function");
    c->width = units_from_pixels_x(width);
    c->height = units_from_pixels_y(height);
    locate(c, 0);
}

// ---- %tx, %ty, %xl, %st, %cl ------------------------------------------------------------
void text_array_code(char **format, char **arguments, const format_code &code)
{
    uint32_t options = 0;
    collect(format, kTextArrayOptions, "is an invalid text array option", false,
            [&](int option) { options |= 1u << (option - 1); });
    int32_t n = code.n, m = code.m;
    // Unlike the tree view, a text array needs its size in dialog-resource windows too, since n
    // and m also set its pixel extent below.
    if (n < 1 || m < 1)
        dialog_fatal("Width and height (>1) parameters must be specified for %%TX");
    window_control *c = new_window_control(kTextArray);
    c->identifier = identifier(arguments);
    auto *record = new_record<text_array>();
    record->options = options;
    record->text = user_char_pointer(arguments);
    record->attributes = user_char_pointer(arguments);
    // The colour list begins with the control's own colours as index 0, so the array has a usable
    // entry even if no %ty follows.
    auto *first = new_record<colour_node>();
    first->index = 0;
    first->text = c->text_colour;
    first->background = c->background;
    record->colours = first;
    record->values[0] = __user_integer(arguments);
    record->values[1] = __user_integer(arguments);
    // The platform hooks may be unset; then the font is null and a cell counts as 8 by 16 pixels.
    // The font is fetched first because the two measuring hooks take it.
    record->font = list_platform.text_array_font ? list_platform.text_array_font() : nullptr;
    record->character_width =
        list_platform.text_array_character_width ? list_platform.text_array_character_width(record->font) : 8;
    record->line_height = list_platform.text_array_line_height ? list_platform.text_array_line_height(record->font) : 16;
    c->type_record = record;
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, "should be a list-box call-back function");
    // The product is formed in 64 bits and capped at half of INT32_MAX. 80 columns of 8 pixels
    // give 640, while 200000 columns of 10000 pixels would make 2000000000 and are held at
    // 1073741823.
    c->width = units_from_pixels_x(static_cast<int32_t>(int64_t(n) * record->character_width > INT32_MAX / 2
                                                            ? INT32_MAX / 2
                                                            : int64_t(n) * record->character_width));
    c->height = units_from_pixels_y(static_cast<int32_t>(int64_t(m) * record->line_height > INT32_MAX / 2
                                                             ? INT32_MAX / 2
                                                             : int64_t(m) * record->line_height));
    locate(c, 0);
    // Lets %ty codes follow. do_list_code clears the flag when a code other than these two comes
    // by.
    window().flags |= window_flag::kLastWasTextArray;
}

void text_array_colour(char **format, char **arguments)
{
    fancy_window &w = window();
    window_control *last = w.last_control;
    // The flag proves that no other code passing through do_list_code came between, and the
    // remaining tests guard the cast of type_record below. Several %ty codes in a row are
    // accepted, as none of them clears the flag.
    if (!last || last->type != kTextArray || !(w.flags & window_flag::kLastWasTextArray) || !last->type_record)
        dialog_fatal("%%TY must immediately follow %%TX");
    // The colour is either written in the format in brackets or taken from the next integer
    // argument.
    colour_word colour =
        **format == '[' ? get_user_colour(format) : static_cast<colour_word>(__user_integer(arguments));
    if (list_platform.nearest_colour)
        colour = list_platform.nearest_colour(colour);
    auto *record = static_cast<text_array *>(last->type_record);
    auto *node = new_record<colour_node>();
    // Nodes are pushed at the front, so the head has the highest index: after the initial 0, the
    // first %ty makes 1 and the second 2. The text colour is the window's at this point of the
    // format.
    node->index = record->colours ? record->colours->index + 1 : 0;
    node->text = w.text_colour;
    node->background = colour;
    node->next = record->colours;
    record->colours = node;
}

void spreadsheet_code(char **arguments, const format_code &code)
{
    QuitIfDlgResource("xl");
    window_control *c = new_window_control(kSpreadsheet);
    auto *record = new_record<spreadsheet>();
    record->cells = user_char_pointer(arguments);
    // Read directly after the cells, as a C program passes the cell length next and a Fortran
    // program passes none. Columns, rows and the common column width follow in that order.
    record->cell_length = buffer_length(arguments);
    record->columns = __user_integer(arguments);
    record->rows = __user_integer(arguments);
    record->row_height = 9;
    const int32_t width = __user_integer(arguments);
    // A negative count becomes 0 before it is used as an allocation size.
    if (record->columns < 0)
        record->columns = 0;
    record->column_widths = new_record<int32_t>(static_cast<size_t>(record->columns));
    // A single width arrives and is spread over an array, so that each column has an entry of its
    // own.
    for (int32_t i = 0; i < record->columns; ++i)
        record->column_widths[i] = width;
    c->type_record = record;
    const control_size size = spreadsheet_size(code.n, code.m);
    c->width = size.width;
    c->height = size.height;
    locate(c, 0);
}

void bound_string(char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kBoundString);
    if (code.modifiers[kGrave])
        c->flags |= control_flag::kGrave;
    c->identifier = identifier(arguments);
    c->text = __user_string(arguments);
    if (fortran_window())
        save_fortran_string_binding(c->text);
    int32_t n = code.n;
    // A missing size is accepted in a dialog-resource window and becomes 1; elsewhere the check
    // below stops the program's format.
    if (dialog_window() && n < 1)
        n = 1;
    if (n < 1)
        dialog_fatal("Size must be specified for string format");
    const control_size size = string_size(n, code.m, window().scale);
    c->width = size.width;
    c->height = size.height;
    locate(c, 0);
}

void palette(char **format, char **arguments)
{
    // Made before the options are read, because their handler writes straight into it.
    auto *record = new_record<colour_palette>();
    record->layout = 2;
    collect(format, kPaletteOptions, "is an invalid colour palette option", false, [&](int option) {
        // Numbers 1 to 3 are the layout as they stand; title1= is 4 and goes to titles[0], title2=
        // is 5 and goes to titles[1]. Both titles arrive through the same option_value, so each is
        // copied as it comes.
        if (option <= 3)
            record->layout = option;
        else if (option <= 5)
            record->titles[option - 4] = copy_text(option_value);
        else
            record->iconic = 1;
    });
    static constexpr colour_word kCustom[16] = {0xFFFFFF, 0xFF,     0xFF00, 0xFF0000, 0xFFFF,   0xFFFF00,
                                                0xFF00FF, 0x7F7F7F, 0x7F7F, 0x7F007F, 0x7F7F00, 0x7F,
                                                0x7F00,   0x7F0000, 0x1F1F1F, 0xF0F0F};
    memcpy(record->custom, kCustom, sizeof kCustom);
    for (colour_word &c : record->further)
        c = 0xFFFFFF;
    record->colours[0] = 0x9696;
    record->colours[1] = 0x969600;
    record->columns = record->layout == 3 ? 2 : 1;
    window_control *c = new_window_control(kColourPalette);
    c->type_record = record;
    c->identifier = identifier(arguments);
    c->variable = user_int_pointer(arguments);
    record->default_label = "Default";
    record->edit_label = "Edit...";
    // string_width needs the control, which is why the widths are worked out after
    // new_window_control and not while reading the options.
    record->default_width = string_width(c, record->default_label);
    const int32_t title_1 = record->titles[0] ? string_width(c, record->titles[0]) : 0;
    const int32_t title_2 = record->titles[1] ? string_width(c, record->titles[1]) : 0;
    // Swatches of 25 pixels with margins and gaps: layout 1 gives 53 pixels, layout 2 gives 81 and
    // layout 3 gives 109, then converted to units.
    const int32_t swatches = units_from_pixels_x(record->layout * 3 + (record->layout + 1) * 25);
    const int32_t squares = units_from_pixels_x(225);
    // Each titled part is as wide as the larger of its title and its colours, so a long title
    // widens the control instead of being cut. An absent title counts as 0, and the "Inverse" text
    // adds width in iconic form alone.
    c->width = units_from_pixels_x(100) + (record->iconic ? string_width(c, "Inverse  ") : 0) +
               (title_1 > swatches ? title_1 : swatches) + (title_2 > squares ? title_2 : squares) +
               record->default_width + 8 + 8;
    c->height = units_from_pixels_y(800);
    locate(c, 0);
}

// ---- %eb ---------------------------------------------------------------------------------------
void *library_buffer()
{
    void *block = nullptr;
    // With checking on, the block comes from the checking allocator and is cleared here by hand;
    // calloc clears its own. Either way the buffer starts as an empty text.
    if (list_platform.checking_on && list_platform.checking_on() && list_platform.checking_malloc) {
        block = list_platform.checking_malloc(kLibraryBufferSize);
        if (block)
            memset(block, 0, kLibraryBufferSize);
    } else {
        block = calloc(1, kLibraryBufferSize);
    }
    confirm(block);
    return block;
}

bool bare_line_feeds(const char *buffer, int32_t size)
{
    // The first line feed decides for the whole text: "a\nb" is true, "a\r\nb\nc" is false, and a
    // text without one is false. The scan stops at the terminating zero or at size, and a null
    // buffer gives false.
    for (int32_t i = 0; buffer && i < size && buffer[i]; ++i)
        if (buffer[i] == '\n')
            return i == 0 || buffer[i - 1] != '\r';
    return false;
}

}  // namespace

void forget_closed_editors()
{
    // Walks by the address of the link, so removing the head needs no special case: *link is
    // either editor_list or the next field of the last record kept.
    for (edit_buffer **link = &editor_list; *link;) {
        edit_buffer *e = *link;
        // The window must be found in the list before its serial is read, since a closed one may
        // no longer be valid memory. The serial then tells the editor's window from a later one
        // placed at the same address.
        if (fancy_window_listed(e->window) && e->window->serial == e->window_serial) {
            link = &e->next;
            continue;
        }
        *link = e->next;
        // A buffer passed in by the program stays the program's; just those supplied by
        // library_buffer are released with the record.
        if (e->flags & editor_option::kLibraryOwned)
            free(e->block.buffer);
        free(e);
    }
}

namespace {

void editor(char **format, char **arguments, const format_code &code)
{
    int32_t n = code.n, m = code.m;
    // Two rows rather than one, because m below 2 would mark the editor as single-line further
    // down.
    if (dialog_window())
        n = m = 2;
    if (m < 1)
        m = 1;
    if (n < 1)
        dialog_fatal("Edit box size not specified");
    window_control *c = new_window_control(kEditor);
    // The pending variable is handed to this control and cleared, so that the next one does not
    // pick it up as well.
    c->text_colour_variable = pending_text_colour_variable;
    pending_text_colour_variable = nullptr;
    c->identifier = identifier(arguments);
    char *buffer = user_char_pointer(arguments);
    int32_t size = __user_integer(arguments);
    // Clears out records of closed windows each time an editor is added, which keeps the list from
    // growing with every window opened.
    forget_closed_editors();
    // Plain calloc, unlike new_record, since forget_closed_editors frees this block itself;
    // registering it with the window too would give it two owners.
    auto *e = static_cast<edit_buffer *>(calloc(1, sizeof(edit_buffer)));
    confirm(e);
    e->window = current_window;
    e->window_serial = current_window->serial;
    // A size of 0 asks the library to supply the buffer, and the pointer passed by the program is
    // then ignored. The size is given as 99 of the 100 bytes, keeping one for the terminating
    // zero, and c->text stays null.
    if (size == 0) {
        buffer = static_cast<char *>(library_buffer());
        size = kLibraryBufferSize - 1;
        e->flags |= editor_option::kLibraryOwned | editor_option::kGrowable;
        c->text = nullptr;
    } else {
        c->text = buffer;
    }
    e->block.buffer = buffer;
    e->block.buffer_size = size;
    // Points at the record's own block until the grave accent below supplies a structure of the
    // program's.
    e->information = &e->block;
    if (bare_line_feeds(buffer, size))
        e->flags |= editor_option::kBareLineFeeds;
    e->next = editor_list;
    editor_list = e;
    // The bits are added to those set above, so ownership and line-feed marks survive. The bar,
    // border and size steps below all read the flags and must stay after this call.
    collect(format, kEditorOptions, "is an invalid edit control option", false,
            [&](int option) { e->flags |= 1u << (option - 1); });
    // A limited bar is still a bar: setting the general flag here makes the control flag and
    // editor_size below allow for it.
    if (e->flags & editor_option::kLimitedHScrollBar)
        e->flags |= editor_option::kHScrollBar;
    if (e->flags & editor_option::kFixedFont)
        c->font = nullptr;
    if (e->flags & editor_option::kNoBorder)
        c->options |= control_option::kNoBorder;
    if (e->flags & editor_option::kHScrollBar)
        c->flags |= control_flag::kHorizontalBar;
    if (e->flags & editor_option::kVScrollBar)
        c->flags |= control_flag::kVerticalBar;
    const control_size box = editor_size(n, m, window().scale, e->flags);
    if (m < 2)
        e->flags |= editor_option::kSingleLine;
    c->width = box.width;
    c->height = box.height;
    e->n = n;
    e->m = m;
    e->control = c;
    e->window = current_window;
    c->edit_record = e;
    if (code.modifiers[kTilde])
        c->grey_variable = user_int_pointer(arguments);
    if (code.modifiers[kGrave]) {
        auto *own = static_cast<editor_information *>(user_struct_pointer(arguments));
        // The program's structure is filled from the block and takes over as the editor's
        // information, so the buffer and its size must be set by now. A null pointer leaves the
        // record's own block in use.
        if (own) {
            memcpy(own, &e->block, sizeof e->block);
            e->information = own;
        }
    }
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, "should be an edit-box call-back function");
    locate(c, 0);
}

// ---- %pb and its lines ------------------------------------------------------------------------
void parameter_block(char **format, char **arguments, const format_code &code)
{
    bool sorted = false;
    collect(format, kParameterBlockOptions, "is an invalid bar control option", false, [&](int) { sorted = true; });
    int32_t n = code.n, m = code.m;
    // As with the tree view, 1 by 1 stands in for a size that a dialog-resource window need not
    // give.
    if (dialog_window())
        n = m = 1;
    if (n < 1 || m < 1)
        dialog_fatal("Missing size information on %%n.mPB format");
    window_control *c = new_window_control(kParameterBlock);
    if (sorted)
        c->more_flags |= control_flag::kSort;
    c->identifier = identifier(arguments);
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, "should be a parameter-block call-back function");
    c->width = layout_trunc(double(n) * 4);
    c->height = layout_trunc(double(m) * 8);
    locate(c, 0);
    // From here on the parameter codes attach to this block, until another block or
    // reset_list_codes replaces it.
    current_parameter_block = c;
}

// NULL-ended C copies of a Fortran CHARACTER array, without trailing blanks.
char **choices_from_fortran(const char *array, int32_t length, int32_t count)
{
    if (count < 0)
        count = 0;
    // One entry more than the choices; it stays null from the zero fill and ends the list, as in
    // an array passed from C.
    char **choices = new_record<char *>(static_cast<size_t>(count) + 1);
    for (int32_t i = 0; i < count; ++i) {
        // Elements lie end to end without terminators, so element i starts at i times the length:
        // with length 5, "RED  BLUE " yields "RED" and "BLUE". The offset is formed in 64 bits so
        // that a large array does not overflow it.
        const char *element = array ? array + int64_t(i) * length : "";
        const int32_t kept = array ? trimmed_length(element, length) : 0;
        char *copy = new_record<char>(static_cast<size_t>(kept) + 1);
        if (kept)
            memcpy(copy, element, static_cast<size_t>(kept));
        choices[i] = copy;
    }
    return choices;
}

void absent_as(int32_t &number, int32_t value)
{
    // A negative number marks one the format did not give, so a 0 is kept as it is.
    if (number < 0)
        number = value;
}

void parameter_line(char **format, char **arguments, const format_code &code, int32_t kind)
{
    window_control *block = current_parameter_block;
    // The list in kMissing is indexed by kind, 0 to 4, so a new kind needs an entry there. The
    // messages contain percent signs and therefore go through "%s" rather than serving as the
    // format.
    if (!block || block->window != current_window) {
        static constexpr const char *kMissing[] = {
            "%DP - decimal parameter - must follow a parameter block - %PB",
            "%DP - decimal parameter - must follow a parameter block - %PB",
            "%FP - float parameter - must follow a parameter block - %PB",
            "%TP - textual parameter - must follow a parameter block - %PB",
            "%EP - decimal parameter - must follow a parameter block - %PB"};
        dialog_fatal("%s", kMissing[kind]);
    }
    auto *line = new_record<parameter>();
    line->kind = kind;
    const char *name = get_standard_string(format, arguments, "parameter name");
    // The parameter keeps its own copy of the name, which lasts with the window's other records.
    line->name = copy_text(name);
    int32_t n = code.n, m = code.m;
    switch (kind) {
    case 3:
        line->value = user_char_pointer(arguments);
        // Follows the value directly, for the same reason as in editable_list; in C this is the
        // buffer size passed by the program.
        line->fortran_length = buffer_length(arguments);
        break;
    case 1:
        line->value = user_int_pointer(arguments);
        absent_as(n, 8);
        absent_as(m, 0);
        break;
    case 2:
        line->value = user_float_pointer(arguments);
        absent_as(n, 12);
        absent_as(m, 10);
        break;
    case 4: {
        if (fortran_window()) {
            const char *array = user_char_pointer(arguments);
            // Saved before the count is read, while it still belongs to the array argument.
            const int32_t length = last_hidden_length;
            line->choices = choices_from_fortran(array, length, __user_integer(arguments));
        } else {
            // A C array is used in place, so the program must keep it and its strings alive; the
            // Fortran branch makes copies because those texts have no terminating zero.
            line->choices = user_char_star_star_pointer(arguments);
        }
        int32_t widest = 0, count = 0;
        for (int32_t i = 0; line->choices && line->choices[i]; ++i, ++count)
            if (static_cast<int32_t>(strlen(line->choices[i])) > widest)
                widest = static_cast<int32_t>(strlen(line->choices[i]));
        // The selection variable comes after the choices in the argument list, and after the count
        // for Fortran.
        line->value = user_int_pointer(arguments);
        absent_as(n, 0);
        absent_as(m, 0);
        // The width is never below the longest choice: n = 6 with a longest text of 11 gives 11.
        if (n < widest)
            n = widest;
        // The choices are added to the given number and the sum is held at 4: two choices with m =
        // 0 give 2, with m = 1 give 3, and ten choices give 4. The test uses 64 bits so that a
        // large m cannot overflow.
        m = int64_t(m) + count < 4 ? m + count : 4;
        break;
    }
    default:
        if (code.modifiers[kQuery])
            dialog_fatal("Help cannot be specified on user parameters (%%UP)");
        // For a user parameter the value is the call-back itself, not a pointer to data.
        line->value = get_callback_function(arguments, "should be a user-parameter call-back function");
        break;
    }
    line->width = n;
    line->precision = m;
    // Read after the value's arguments, so an argument used for the help text comes last.
    if (code.modifiers[kQuery] && kind != 0) {
        if (**format != '[' && **format != '@')
            dialog_fatal("Missing help string");
        line->help = get_standard_string(format, arguments, "parameter help");
    }
    // associated holds the tail and items the head, so a line is appended without a walk and the
    // block lists its parameters in the order of the format. The new line's next is null from the
    // zero fill.
    if (auto *last = static_cast<parameter *>(block->associated))
        last->next = line;
    else
        block->items = line;
    block->associated = line;
}

// ---- %dd, %df, %il, %fl ---------------------------------------------------------------------
void limits(char **arguments, const format_code &code, bool floating)
{
    // The grave accent takes no arguments and puts back the full range of one kind, leaving the
    // other kind's limits as they were.
    if (code.modifiers[kGrave]) {
        const edit_box_limits reset = {INT32_MIN, INT32_MAX, -1.0e308, 1.0e308};
        if (floating) {
            next_edit_box_limits.float_low = reset.float_low;
            next_edit_box_limits.float_high = reset.float_high;
        } else {
            next_edit_box_limits.integer_low = reset.integer_low;
            next_edit_box_limits.integer_high = reset.integer_high;
        }
        return;
    }
    if (floating) {
        const double low = __user_float(arguments, "Invalid number passed to %fl format");
        const double high = __user_float(arguments, "Invalid number passed to %fl format");
        // Written as a negated comparison so that a NaN in either place is refused too, which high
        // <= low would let through.
        if (!(high > low))
            dialog_fatal("Negative or zero range implied by %%fl format");
        // Both limits are stored after the check has passed, ready for the next edit box to use.
        next_edit_box_limits.float_low = low;
        next_edit_box_limits.float_high = high;
    } else {
        // The declarators are evaluated from left to right, so the low limit is the first argument
        // and the high one the second.
        const int32_t low = __user_integer(arguments), high = __user_integer(arguments);
        if (high <= low)
            dialog_fatal("Negative or zero range implied by %%il format");
        next_edit_box_limits.integer_low = low;
        next_edit_box_limits.integer_high = high;
    }
}

// ---- The edit boxes' codes ---------------------------------------------------------------------
void edit_box(char **format, char **arguments, const format_code &code, control_type type)
{
    int grave = code.modifiers[kGrave], tilde = code.modifiers[kTilde], caret = code.modifiers[kCaret];
    const int help = code.modifiers[kQuery];
    edit_box_options options{};
    // Scrolling while typing is on by default; no_hscroll and no_vscroll turn it off for the
    // string types.
    options.auto_h_scroll = options.auto_v_scroll = 1;
    int32_t depth = 2;
    // Types 20 and 40 are the string boxes of %rs and %re; the two number types pass through with
    // the defaults.
    if (type == 20 || type == 40) {
        collect(format, kEditStringOptions, "is an invalid edit string option", help != 0, [&](int option) {
            switch (option) {
            case 1: options.password = 1; break;
            case 2: options.case_conversion = 1; break;
            case 3: options.case_conversion = 2; break;
            case 4: options.auto_h_scroll = 0; break;
            case 5: options.auto_v_scroll = 0; break;
            case 6: options.h_scroll_bar = 1; break;
            case 7: options.v_scroll_bar = 1; break;
            case 8:
                // Centring and right alignment exclude each other, and each case checks for the
                // other so that the order in the format does not matter.
                if (options.right_text)
                    dialog_fatal("You have already selected right_text!");
                options.centre_text = 1;
                break;
            case 9:
                if (options.centre_text)
                    dialog_fatal("You have already selected centre_text!");
                options.right_text = 1;
                break;
            case 10: options.keep_focus = 1; break;
            // The last name, no_additional_depth, drops the extra depth of 2 that every other box
            // gets.
            default: depth = 0; break;
            }
        });
    }
    window_control *c = make_edit_box_control(type, format, grave, tilde, options.password, caret, arguments, code.n,
                                              code.m, options, help, depth);
    // Help comes last, after make_edit_box_control has taken the box's own arguments.
    read_own_help(format, arguments, c, code);
}

}  // namespace

int32_t buffer_length(char **arguments)
{
    // Call this directly after reading the string it measures. The Fortran side takes nothing from
    // the arguments and relies on the last string read; the C side takes one integer.
    return fortran_window() ? last_hidden_length : __user_integer(arguments);
}

// ---- Size formulas ------------------------------------------------------------------------------
control_size list_box_size(int32_t chars, int32_t rows, const item_list &items, double scale, bool drop_down)
{
    // At scale 1, 10 characters and 5 rows for 8 items need a scroll bar: the width is 44 plus 4,
    // so 48, and the height 42. As a drop-down the same list is 52 wide and 56 high, two rows
    // being added.
    control_size size{};
    // Numbers below 1 are filled from the items; with rows taken from the count, no scroll bar is
    // needed.
    if (chars < 1)
        chars = items.widest;
    if (rows < 1)
        rows = items.count;
    size.scrolls = rows < items.count;
    const double s = at_least_one(scale);
    size.width = layout_trunc(layout_trunc((double(chars) * 4 + 4) * s) + (size.scrolls ? 4.0 : 0.0));
    if (drop_down) {
        size.width = layout_trunc(size.width + s * 4);
        size.height = layout_trunc((double(rows) + 2) * s * 8);
    } else {
        size.height = layout_trunc(double(rows) * s * 8 + 2.0);
    }
    return size;
}

int32_t drop_down_closed_height(double scale) { return layout_trunc(at_least_one(scale) * 9.6); }

control_size multi_selection_size(int32_t chars, int32_t rows, const item_list &items)
{
    // Works like list_box_size without the scale and the extra 2 of height: 10 characters and 5
    // rows for 8 items give 48 by 40.
    control_size size{};
    if (chars < 1)
        chars = items.widest;
    if (rows < 1)
        rows = items.count;
    size.scrolls = rows < items.count;
    size.width = layout_trunc(layout_trunc(double(chars) * 4 + 4) + (size.scrolls ? 4.0 : 0.0));
    size.height = layout_trunc(double(rows) * 8);
    return size;
}

control_size string_size(int32_t n, int32_t m, double scale)
{
    if (m < 1)
        m = 1;
    control_size size{};
    // The 0.49 pushes larger fractions of a scaled size upwards. Scales below 1 count as 1, where
    // the products are whole numbers and need no such help.
    if (scale >= 1.0) {
        size.width = layout_trunc(double(n) * 4 * scale + 0.49);
        size.height = layout_trunc(double(m) * 8 * scale + 0.49);
    } else {
        size.width = layout_trunc(double(n) * 4);
        size.height = layout_trunc(double(m) * 8);
    }
    return size;
}

control_size editor_size(int32_t n, int32_t m, double scale, uint32_t flags)
{
    const bool no_border = (flags & editor_option::kNoBorder) != 0;
    control_size size{};
    // A single line has a fixed height, 12 with a border and 8.8 without, before scaling and
    // rounding up; larger boxes add 16 for the border. At scale 1, n = 20 and m = 5 with a border
    // give 92 by 56, and both scroll bars make that 96 by 64.
    if (m < 2)
        size.height = layout_trunc(std::ceil(scale * (no_border ? 8.8 : 12)));
    else
        size.height = layout_trunc(std::ceil(double(m) * scale * 8) + (no_border ? 0 : layout_trunc(scale * 16)));
    size.width = layout_trunc(std::ceil((double(n) + (no_border ? 1 : 3)) * scale * 4));
    if (flags & editor_option::kHScrollBar)
        size.height += 8;
    if (flags & editor_option::kVScrollBar)
        size.width += 4;
    return size;
}

control_size spreadsheet_size(int32_t n, int32_t m)
{
    // n = 10 and m = 4 give 64 by 42. There is no scroll flag to work out, so it is false.
    return {layout_trunc(double(n) * 6.4), layout_trunc(double(m) * (9 + 1.5)), false};
}

control_size selection_box_size(int32_t n, int32_t m, double scale)
{
    const double s = at_least_one(scale);
    // One character is added to the width: n = 10 and m = 3 at scale 1 give 44 by 24.
    return {layout_trunc((double(n) + 1) * s * 4), layout_trunc(double(m) * s * 8), false};
}

int do_list_code(char **format, char **arguments, const format_code &code)
{
    const int32_t c = code.code;
    // Runs before the code is recognised, so a code that this group does not handle also ends the
    // run of %tx and %ty.
    if (c != code_of('t', 'x') && c != code_of('t', 'y'))
        window().flags &= ~window_flag::kLastWasTextArray;
    switch (c) {
    // The codes %lb and %ls share one handler; the last argument exchanges the two size numbers
    // and leaves the help of %ls to the frame.
    case code_of('l', 'b'): list_box(format, arguments, code, false); break;
    case code_of('l', 's'): list_box(format, arguments, code, true); break;
    case code_of('m', 's'): multi_selection(format, arguments, code); break;
    case code_of('e', 'l'): editable_list(format, arguments, code); break;
    case code_of('s', 'b'): selection_box(arguments, code); break;
    case code_of('t', 'v'): tree_view(format, arguments, code); break;
    case code_of('l', 'v'): list_or_branch_view(format, arguments, code, false); break;
    case code_of('b', 'v'): list_or_branch_view(format, arguments, code, true); break;
    case code_of('t', 'x'): text_array_code(format, arguments, code); break;
    case code_of('t', 'y'): text_array_colour(format, arguments); break;
    case code_of('x', 'l'): spreadsheet_code(arguments, code); break;
    case code_of('s', 't'): bound_string(arguments, code); break;
    case code_of('c', 'l'): palette(format, arguments); break;
    case code_of('e', 'b'): editor(format, arguments, code); break;
    // The last argument is the control type to create; 20 and 40 also open the string options in
    // edit_box.
    case code_of('r', 'd'): edit_box(format, arguments, code, 3); break;
    case code_of('r', 'f'): edit_box(format, arguments, code, 4); break;
    case code_of('r', 's'): edit_box(format, arguments, code, 20); break;
    case code_of('r', 'e'): edit_box(format, arguments, code, 40); break;
    case code_of('p', 'b'): parameter_block(format, arguments, code); break;
    // The last argument is the kind, which selects both the way the value is read and the text of
    // the message when no block is current.
    case code_of('t', 'p'): parameter_line(format, arguments, code, 3); break;
    case code_of('d', 'p'): parameter_line(format, arguments, code, 1); break;
    case code_of('f', 'p'): parameter_line(format, arguments, code, 2); break;
    case code_of('e', 'p'): parameter_line(format, arguments, code, 4); break;
    case code_of('u', 'p'): parameter_line(format, arguments, code, 0); break;
    // The integer and floating codes store into the same spin_step, so the later one in a format
    // wins.
    case code_of('d', 'd'): window().spin_step = __user_integer(arguments); break;
    case code_of('d', 'f'): window().spin_step = __user_float(arguments, "Invalid number passed to %df format"); break;
    case code_of('i', 'l'): limits(arguments, code, false); break;
    case code_of('f', 'l'): limits(arguments, code, true); break;
    // Returning 0 tells the caller that the code is not one of this group; no argument has been
    // read and the format cursor has not moved.
    default: return 0;
    }
    return 1;
}
