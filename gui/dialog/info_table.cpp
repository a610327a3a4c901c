// The named information table (info_table.h).
#include "info_table.h"
#include "ascii_case.h"
#include "window_records.h"

#include <new>

#if defined(_WIN32)
#include "libc/libc.h"
#else
#include <stdlib.h>
#include <string.h>
#endif

// Keeps a hash table from upper-case names to integer, double or string values. create_px_param
// finds or makes an entry; the setters go through it, while the readers demand an entry of exactly
// their type and otherwise, but for one name, end in dialog_fatal. An entry's flags tell where its
// value comes from: the entry itself, an outside variable, owned text or a function run at each
// read. register_predefined_info_names fills in the built-in names from one list. The table is
// made when first needed for an entry, and nothing here locks it or removes entries.
info_entry **info_buckets;
gui_values gui_value_cells;

namespace {

void set_type(info_entry &e, info::type t)
{
    // The type sits above bit 0 beside the other flags, so it is replaced under its mask: type 2
    // is stored as 4.
    e.flags = static_cast<uint8_t>((e.flags & ~info::kTypeMask) | (t << 1));
}

void drop_owned_text(info_entry &e)
{
    // Runs while the flags still say string, before a setter changes the type; the text must come
    // from malloc. Clearing the flag afterwards prevents a second free.
    if ((e.flags & info::kOwnedText) && info_type(e) == info::kString)
        free(e.value.text);
    if (e.flags & info::kOwnedText)
        e.value.text = nullptr;
    e.flags &= static_cast<uint8_t>(~info::kOwnedText);
}

info_entry *lookup_exact(const char *name)
{
    if (!info_buckets)
        return nullptr;
    for (info_entry *e = info_buckets[info_bucket(name)]; e; e = e->next)
        if (strcmp(e->name, name) == 0)
            return e;
    return nullptr;
}

// The reader's lookup: the name upper-cased in a 100-byte buffer; an entry
// of the wanted type, else the fatal message of that reader.
info_entry *reader_lookup(const char *name, info::type wanted, const char *reader)
{
    const char *shown = name ? name : "";
    size_t length = strlen(shown);
    char upper_name[info::kLongestName + 1];
    info_entry *e = nullptr;
    // The limit leaves room for the terminator, which the loop copies too. A longer name is not
    // searched and goes into the message as given.
    if (length <= info::kLongestName) {
        for (size_t i = 0; i <= length; ++i)
            upper_name[i] = upper_case(shown[i]);
        shown = upper_name;
        e = lookup_exact(upper_name);
    }
    if (e && info_type(*e) == wanted)
        return e;
    // This one name may be missing for the double reader, which turns the null into 0.0.
    if (wanted == info::kDouble && same_ignoring_case(shown, "rf_exp_limit"))
        return nullptr;
    dialog_fatal("The string %s\nis not known to %s", shown, reader);
}

// The setter's entry: the name upper-cased into storage of its own size.
info_entry *setter_entry(const char *name)
{
    const char *given = name ? name : "";
    size_t length = strlen(given);
    auto *upper_name = static_cast<char *>(malloc(length + 1));
    confirm_value(upper_name != nullptr);
    for (size_t i = 0; i < length; ++i)
        upper_name[i] = upper_case(given[i]);
    upper_name[length] = 0;
    // An unknown name is created here, and old owned text is already freed on return. The null
    // variable leaves an existing binding in place.
    info_entry *e = create_px_param(upper_name, nullptr);
    free(upper_name);
    if (e->flags & info::kComputed)
        dialog_fatal("This parameter may not be altered");
    return e;
}

}  // namespace

bool info_table_allocate()
{
    if (info_buckets)
        return true;
    auto *buckets = static_cast<info_entry **>(malloc(sizeof(info_entry *) * info::kBuckets));
    if (!buckets)
        return false;
    memset(buckets, 0, sizeof(info_entry *) * info::kBuckets);
    info_buckets = buckets;
    return true;
}

unsigned info_bucket(const char *name)
{
    uint32_t h = 0;
    // For AB, h is 65, then 3 * 65 + 66 = 261, and 261 & 255 gives bucket 5, so kBuckets must be
    // at least 256. Going through signed char gives the same bucket whether plain char is signed
    // or not.
    for (const char *p = name; *p; ++p)
        h = 3 * h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h & 255;
}

info_entry *create_px_param(const char *name, void *variable)
{
    if (!info_buckets)
        confirm_value(info_table_allocate());
    // The bucket is chosen from the name as spelled, so callers pass upper case; ignoring case
    // below helps only within one bucket.
    info_entry **bucket = &info_buckets[info_bucket(name)];
    info_entry *e = *bucket;
    while (e && !same_ignoring_case(e->name, name))
        e = e->next;
    if (!e) {
        size_t length = strlen(name);
        auto *copy = static_cast<char *>(malloc(length + 1));
        confirm_value(copy != nullptr);
        memcpy(copy, name, length + 1);
        e = static_cast<info_entry *>(operator new(sizeof(info_entry), std::nothrow));
        if (!e)
            free(copy);
        confirm_value(e != nullptr);
        e->name = copy;
        e->value.real = 0;
        e->value.integer = 0;
        e->flags = 0;
        e->next = *bucket;
        *bucket = e;
    } else {
        // Reusing an entry discards its owned text but keeps its type, so the caller must store a
        // new value.
        drop_owned_text(*e);
    }
    // Binding stores the address, not the value; the variable must outlive the entry, and the
    // caller still has to set the type.
    if (variable) {
        e->value.variable = static_cast<int32_t *>(variable);
        e->flags |= info::kBound;
    }
    return e;
}

int32_t info_read_integer(const char *name)
{
    info_entry *e = reader_lookup(name, info::kInteger, "lumipane_info");
    if (e->flags & info::kComputed) {
        if (!e->value.integer_rule)
            dialog_fatal("Internal error in lumipane_info");
        return e->value.integer_rule();
    }
    // A bound name is read through at each call, so ACTION_X gives the present
    // callback_information.action_x.
    return (e->flags & info::kBound) ? *e->value.variable : e->value.integer;
}

char *info_read_string(const char *name)
{
    info_entry *e = reader_lookup(name, info::kString, "lumipane_string");
    if (e->flags & info::kComputed) {
        if (!e->value.text_rule)
            dialog_fatal("Internal error in lumipane_string:\n\n %c%s%c", '"', e->name, '"');
        return e->value.text_rule();
    }
    // The pointer remains the table's: callers must not free it, and owned text is gone once the
    // same name is set again.
    return e->value.text;
}

double info_read_double(const char *name)
{
    info_entry *e = reader_lookup(name, info::kDouble, "lumipane_float");
    if (!e)
        return 0.0;
    if (e->flags & info::kComputed)
        dialog_fatal("Internal error in lumipane_float");
    return (e->flags & info::kBound) ? static_cast<double>(*e->value.variable) : e->value.real;
}

void info_set_integer(const char *name, int32_t value)
{
    info_entry *e = setter_entry(name);
    // Writing through a binding changes the other names on that cell too: setting CALLBACK_WINDOW
    // also changes CALL_BACK_WINDOW.
    if (e->flags & info::kBound)
        *e->value.variable = value;
    else
        e->value.integer = value;
    set_type(*e, info::kInteger);
}

void info_set_double(const char *name, double value)
{
    info_entry *e = setter_entry(name);
    e->value.real = value;
    // A double cannot go into an int32_t cell, so the entry leaves its variable and keeps its own
    // value. After that info_read_integer rejects the name, as its type has changed, until an
    // integer is set again.
    e->flags &= static_cast<uint8_t>(~info::kBound);
    set_type(*e, info::kDouble);
}

void info_set_string(const char *name, const char *text)
{
    info_entry *e = setter_entry(name);
    const char *given = text ? text : "";
    size_t length = strlen(given);
    // A private copy lets the caller reuse its buffer; kOwnedText has the next set of this name
    // free it.
    auto *copy = static_cast<char *>(malloc(length + 1));
    confirm_value(copy != nullptr);
    memcpy(copy, given, length + 1);
    e->value.text = copy;
    e->flags = static_cast<uint8_t>((e->flags & ~info::kBound) | info::kOwnedText);
    set_type(*e, info::kString);
}

// ---- The predefined names ------------------------------------------------------------

namespace {

// How a name gets its value: bound reads an outside cell, held keeps the number in the entry, text
// points at the callback reason, and the computed kinds call a function.
enum class kind : uint8_t { bound, held, text, computed_integer, computed_text };

struct predefined_name {
    const char *name;
    kind how;
    int32_t *variable;  // bound names
    int rule;           // computed names: the index of the rule
};

// The first six values index integer_rules and must keep its order. kUrlName is 6, past that
// array's end, and is used only with computed_text, which does not index it.
enum rule_index { kGraphicsHdc, kActiveEditBox, kEditKey, kFocusWindow, kOpenglDc, kSystemFontHeight, kUrlName };

#define B(name, cell) {#name, kind::bound, &(cell), 0}
#define C(name, rule) {#name, kind::computed_integer, nullptr, rule}

// Names must be in upper case to be found. kPredefinedNames must equal the number of rows: fewer
// rows would leave null names, which cannot be hashed.
const predefined_name predefined[kPredefinedNames] = {
    B(ACTION_X, callback_information.action_x),
    B(ACTION_Y, callback_information.action_y),
    C(ACTIVE_EDIT_BOX, kActiveEditBox),
    {"CALL_BACK_REASON", kind::text, nullptr, 0},
    {"CALLBACK_REASON", kind::text, nullptr, 0},
    {"URL_NAME", kind::computed_text, nullptr, kUrlName},
    B(BUTTON_NUMBER, callback_information.button_number),
    B(CALL_BACK_WINDOW, callback_information.call_back_window),
    B(CALLBACK_WINDOW, callback_information.call_back_window),
    B(ROW_NUMBER, callback_information.row_number),
    B(COLUMN_NUMBER, callback_information.column_number),
    B(CURRENT_TEXT_ITEM, callback_information.current_text_item),
    B(CURRENT_TEXT_DOCUMENT, callback_information.current_text_document),
    B(CURRENT_TEXT_TITLE, callback_information.current_text_title),
    B(CURSOR_WINDOW, callback_information.cursor_window),
    B(FOCUSSED_WINDOW, callback_information.focussed_window),
    B(KEYBOARD_KEY, callback_information.keyboard_key),
    B(DRAGGED_ICON, gui_value_cells.dragged_icon),
    B(DROPPED_FILE, callback_information.dropped_file),
    {"DROPPED_COUNT", kind::held, nullptr, 0},
    {"DROPPED_CURRENT", kind::held, nullptr, 0},
    B(DROPPED_ICON, gui_value_cells.dropped_icon),
    B(GIF_MOUSE_X, callback_information.gif_mouse_x),
    B(GIF_MOUSE_Y, callback_information.gif_mouse_y),
    B(GRAPHICS_DEPTH, callback_information.graphics_depth),
    B(GRAPHICS_DC, callback_information.graphics_dc),
    C(GRAPHICS_HDC, kGraphicsHdc),
    B(GRAPHICS_RESIZING, callback_information.graphics_resizing),
    B(GRAPHICS_WIDTH, callback_information.graphics_width),
    B(GRAPHICS_MOUSE_X, callback_information.graphics_mouse_x),
    B(GRAPHICS_MOUSE_Y, callback_information.graphics_mouse_y),
    B(GRAPHICS_MOUSE_FLAGS, callback_information.graphics_mouse_flags),
    B(INTERMEDIATE_SCROLL, callback_information.intermediate_scroll),
    B(LATEST_FORMATTED_WINDOW, callback_information.latest_formatted_window),
    B(LATEST_VARIABLE, callback_information.latest_variable),
    B(LATEST_WINDOW, callback_information.latest_formatted_window),
    B(FILTER_ITEM_SELECTED, callback_information.filter_item_selected),
    B(EDITABLE_LISTBOX_INDEX, callback_information.editable_listbox_index),
    B(LISTBOX_ITEM_SELECTED, callback_information.listbox_item_selected),
    B(MESSAGE_HWND, callback_information.message_hwnd),
    B(MESSAGE_LPARAM, callback_information.message_lparam),
    B(MESSAGE_WPARAM, callback_information.message_wparam),
    B(OPENGL_DEPTH, callback_information.opengl_depth),
    B(OPENGL_WIDTH, callback_information.opengl_width),
    B(PIXELS_PER_H_UNIT, gui_value_cells.pixels_per_h_unit),
    B(PIXELS_PER_V_UNIT, gui_value_cells.pixels_per_v_unit),
    B(POPUP_X, gui_value_cells.popup_x),
    B(POPUP_Y, gui_value_cells.popup_y),
    B(PRINTER_COPIES, gui_value_cells.printer_copies),
    B(PRINTER_DEFAULT_MIN_PAGE, gui_value_cells.printer_default_min_page),
    B(PRINTER_DEFAULT_MAX_PAGE, gui_value_cells.printer_default_max_page),
    B(PRINTER_DEFAULT_FROM_PAGE, gui_value_cells.printer_default_from_page),
    B(PRINTER_DEFAULT_TO_PAGE, gui_value_cells.printer_default_to_page),
    B(PRINTER_FIRST_PAGE, gui_value_cells.printer_first_page),
    B(PRINTER_LAST_PAGE, gui_value_cells.printer_last_page),
    B(PRINTER_COLLATE, gui_value_cells.printer_collate),
    B(PRINTER_PAGENUMBERS, gui_value_cells.printer_pagenumbers),
    B(PRINTER_SELECTION, gui_value_cells.printer_selection),
    B(SCREEN_DEPTH, gui_value_cells.screen_depth),
    B(SCREEN_NUM_COLOURS, gui_value_cells.screen_num_colours),
    B(SCREEN_WIDTH, gui_value_cells.screen_width),
    B(SHEET_NO, callback_information.sheet_no),
    B(SPIN_CONTROL_USED, callback_information.spin_control_used),
    B(TEXT_ARRAY_CHAR, callback_information.text_array_char),
    B(TEXT_ARRAY_DEPTH, callback_information.text_array_depth),
    B(TEXT_ARRAY_MOUSE_FLAGS, callback_information.text_array_mouse_flags),
    B(TEXT_ARRAY_RESIZING, callback_information.text_array_resizing),
    B(TEXT_ARRAY_WIDTH, callback_information.text_array_width),
    B(TEXT_ARRAY_X, callback_information.text_array_x),
    B(TEXT_ARRAY_Y, callback_information.text_array_y),
    B(TREEVIEW_ITEM_SELECTED, callback_information.treeview_item_selected),
    B(GAINING_FOCUS, callback_information.gaining_focus),
    B(LOSING_FOCUS, callback_information.losing_focus),
    C(OPENGL_DEVICE_CONTEXT, kOpenglDc),
    C(FOCUS_WINDOW, kFocusWindow),
    C(EDIT_KEY, kEditKey),
    C(SYSTEM_FONT_HEIGHT, kSystemFontHeight),
};

#undef B
#undef C

}  // namespace

void register_predefined_info_names(const info_rules &rules)
{
    int32_t (*const integer_rules[])() = {rules.graphics_hdc, rules.active_edit_box, rules.edit_key,
                                          rules.focus_window, rules.opengl_device_context, rules.system_font_height};
    for (const predefined_name &p : predefined) {
        info_entry *e = create_px_param(p.name, p.variable);
        switch (p.how) {
        case kind::bound:
        case kind::held:
            set_type(*e, info::kInteger);
            break;
        case kind::text:
            // Shared text, not a copy: kOwnedText stays clear, so drop_owned_text does not free
            // it.
            e->value.text = callback_reason_text;
            e->flags |= info::kBound;
            set_type(*e, info::kString);
            break;
        case kind::computed_integer:
            e->value.integer_rule = integer_rules[p.rule];
            e->flags |= info::kComputed;
            set_type(*e, info::kInteger);
            break;
        case kind::computed_text:
            e->value.text_rule = rules.url_name;
            e->flags |= info::kComputed;
            set_type(*e, info::kString);
            break;
        }
    }
}

// Walks the chains rather than keeping a counter; gives 0 before the table exists, and a name set
// twice counts once.
size_t info_entry_count()
{
    size_t n = 0;
    if (info_buckets)
        for (int b = 0; b < info::kBuckets; ++b)
            for (info_entry *e = info_buckets[b]; e; e = e->next)
                ++n;
    return n;
}
