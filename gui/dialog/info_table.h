// The named information table: integers, doubles and texts by name, stored
// in the entry, bound to a variable of the library, or computed when read.
// 256 buckets of entries, newest first; names are compared without regard
// to case. Pure: no Windows header (info_names.cpp gives the exported
// entries and the computed values).
#pragma once

#include <cstddef>
#include <cstdint>

namespace info {
constexpr uint8_t kBound = 0x01;       // the value is the address of a variable
constexpr uint8_t kTypeMask = 0x0E;    // bits 1-3
constexpr uint8_t kComputed = 0x10;    // computed when read; may not be set
constexpr uint8_t kOwnedText = 0x20;   // a copy made by the string setter
enum type : uint8_t { kInteger = 0, kDouble = 1, kString = 2 };
constexpr int kBuckets = 256;
constexpr size_t kLongestName = 99;    // the readers refuse longer names
}  // namespace info

struct info_entry {
    info_entry *next;
    char *name;
    union {
        int32_t integer;
        int32_t *variable;
        char *text;
        double real;
        int32_t (*integer_rule)();
        char *(*text_rule)();
    } value;
    uint8_t flags;
};

inline info::type info_type(const info_entry &e) { return static_cast<info::type>((e.flags & info::kTypeMask) >> 1); }

// The buckets: null until info_table_allocate.
extern info_entry **info_buckets;
// Allocates the 256 buckets zeroed once; false when memory ran out.
bool info_table_allocate();
// h = 3h + c over the characters (c a signed byte); the bucket is h & 255.
unsigned info_bucket(const char *name);

// Finds the entry of that name (compared without regard to case, hashed as
// given) or makes it: an integer 0. A text copy the entry holds is freed;
// a non-null variable binds the entry to it.
info_entry *create_px_param(const char *name, void *variable);

// The readers and setters, as the exported entries run them once start-up
// has run. A name not known, of another type or of 100 characters or more
// is fatal ("The string %s\nis not known to lumipane_info", ...).
int32_t info_read_integer(const char *name);
char *info_read_string(const char *name);
double info_read_double(const char *name);
void info_set_integer(const char *name, int32_t value);
void info_set_double(const char *name, double value);
void info_set_string(const char *name, const char *text);

// The computed names' rules, given at registration; a null rule is the
// internal error of its reader.
struct info_rules {
    int32_t (*graphics_hdc)();
    int32_t (*active_edit_box)();
    int32_t (*edit_key)();
    int32_t (*focus_window)();
    int32_t (*opengl_device_context)();
    int32_t (*system_font_height)();
    char *(*url_name)();
};

// The library values the predefined names are bound to (besides the
// call-back information block).
struct gui_values {
    int32_t pixels_per_h_unit, pixels_per_v_unit;
    int32_t screen_width, screen_depth, screen_num_colours;
    int32_t dragged_icon, dropped_icon;
    int32_t popup_x, popup_y;
    int32_t printer_copies, printer_default_min_page, printer_default_max_page, printer_default_from_page,
        printer_default_to_page, printer_first_page, printer_last_page, printer_collate, printer_pagenumbers,
        printer_selection;
};
extern gui_values gui_value_cells;

// The 77 predefined names, in their order: bound to the call-back block and
// to gui_value_cells, the two reason names bound to the reason text.
constexpr int kPredefinedNames = 77;
void register_predefined_info_names(const info_rules &rules);

// Counts the entries, for tests.
size_t info_entry_count();
