// The texts that controls show of their variables, kept apart from the
// windows: numbers for edit boxes, list boxes kept in step with their item
// arrays item by item, the lines of a parameter block, and the names of the
// settings file. Pure: no Windows header, so it also builds natively
// (tests/host, tests/fuzz).
#pragma once

#include "window_records.h"

#include <cstddef>
#include <cstdint>

// ---- Numbers ------------------------------------------------------------------------
// The bytes float_to_char may write for a box n characters wide, NUL included.
size_t float_text_capacity(int32_t n);
// The text of value for a box n characters wide: fixed while it fits and
// |value| >= limit (or value is 0), else the exponent form.
void float_text(char *buffer, double value, int32_t n, double limit);
// The same with the limit "rf_exp_limit" of the information table (0.01 when 0).
void float_to_char(char *buffer, double value, int32_t n);

// 0 when the texts are equal once trailing blanks are ignored, else 1.
int strcmp_ts(const char *a, const char *b);
// 1 when the text holds a character other than a blank.
int non_blank(const char *text);

// ---- List boxes --------------------------------------------------------------------
// What add_list_item asks of a list (0-based indices).
struct list_access {
    void *list;
    int32_t (*text_length)(void *list, int32_t index);   // -1 when there is no such item
    void (*get_text)(void *list, int32_t index, char *buffer);  // text_length + 1 bytes
    int32_t (*delete_item)(void *list, int32_t index);   // -1 when there was no such item
    void (*insert_item)(void *list, int32_t index, const char *text);
};
constexpr int32_t kLongestListItem = 512;
// Makes item index (1-based) equal to text with the fewest changes: kept when
// equal; else deleted, and when the item that moved up is not equal either,
// text is inserted in its place. Null text deletes every item from index on.
// An item of more than 512 characters changes nothing: it is the deferred
// fatal error "%LS item has more than 512 characters".
void add_list_item(const list_access &list, const char *text, int32_t index);

// The items of a list control: C, a NULL-ended char**; Fortran (length > 0),
// count blank-padded elements of that length.
struct list_items {
    const void *items;
    int32_t item_length;
    int32_t count;
};
// The items shown: every C item; of a Fortran array, up to the one that
// holds the last non-blank character, at least 1 (0 without an array).
int32_t shown_item_count(const list_items &items);
// Item i (0-based) as a NUL-ended text in buffer (item_length + 1 bytes for
// Fortran); C items are returned as they are.
const char *item_text(const list_items &items, int32_t i, char *buffer);

// ---- Parameter blocks ----------------------------------------------------------------
// Sorted by name without regard to case; of equal names the later comes first.
parameter *sort_parameter_block(parameter *list);
// The line of a %pb list, in a block of its own size (malloc; the caller frees it).
char *describe_parameter(const parameter *p, int fortran);

// ---- The settings file ------------------------------------------------------------------
// Where a settings spec "file/section" saves: both malloc'd (free_settings_place).
struct settings_place {
    char *file;      // upper-cased, with ".INI" when the name asks for it
    char *section;   // "USER" without '/'
};
settings_place settings_place_of(const char *spec);
void free_settings_place(settings_place &place);
// The key of a text: its letters and digits (malloc).
char *settings_key_of(const char *text);
// Replaces the name by a copy that keeps only its letters and digits,
// released with the current window.
void prepare_save_name(char *&name);
// Settings values are written and read back up to this many characters.
constexpr int32_t kLongestSetting = 500;
