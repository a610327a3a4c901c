// The list items a %di window's list controls take from the program's
// resources: the records of a "DLGINIT" resource and the separated texts of
// a string resource. Pure: no Windows header; every read is bounded by the
// resource's size, every write by the item array.
#pragma once

#include <cstddef>
#include <cstdint>

// The item array of a Fortran list control: count items of length
// characters each, one after the other.
struct list_item_array {
    char *items;
    int32_t count;
    int32_t length;
};

constexpr uint16_t kListBoxInit = 0x401;   // a list box's item in a DLGINIT resource
constexpr uint16_t kComboBoxInit = 0x403;  // a combo box's item

// Walks the DLGINIT records {16-bit item id, 16-bit message, 32-bit length,
// data} up to an item id of 0 or the end of the size bytes (a record that
// does not fit ends the walk). Each record of that item and message with a
// non-zero length fills the next item of the array with its text (up to a
// NUL or the record's end, cut to the item length, blank-padded); at most
// count items are filled, the rest keep their text. An array of no items
// only asks. True when a record matched.
bool list_items_from_dlginit(const uint8_t *data, size_t size, uint16_t item_id, uint16_t message,
                             const list_item_array &array);

// A string resource's list: its first character is the separator, the
// items follow, each up to the next separator or the end. Up to count
// items are filled (cut to the item length, blank-padded); the rest keep
// their text. Returns the number filled.
int32_t list_items_from_text(const char *text, const list_item_array &array);
