// The list items of DLGINIT records and string resources (dialog_list_data.h).
#include "dialog_list_data.h"

#include <cstring>

namespace {

// Item index of the array from text of length n: cut to the item length,
// blank-padded.
void fill_item(const list_item_array &array, int32_t index, const char *text, size_t n)
{
    // Widened before multiplying, so a large array does not overflow 32 bits.
    char *item = array.items + static_cast<size_t>(index) * static_cast<size_t>(array.length);
    const size_t room = static_cast<size_t>(array.length);
    const size_t kept = n < room ? n : room;
    memcpy(item, text, kept);
    memset(item + kept, ' ', room - kept);
}

bool usable(const list_item_array &array) { return array.items && array.count > 0 && array.length > 0; }

// Assembled low byte first from single bytes, so records may start at odd offsets.
uint16_t word_at(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool list_items_from_dlginit(const uint8_t *data, size_t size, uint16_t item_id, uint16_t message,
                             const list_item_array &array)
{
    constexpr size_t kHeader = 8;
    bool matched = false;
    int32_t filled = 0;
    size_t at = 0;
    // at grows only by amounts already checked against size, so size - at cannot wrap below zero.
    while (data && size - at >= kHeader) {
        const uint8_t *record = data + at;
        const uint16_t id = word_at(record);
        if (id == 0)
            break;
        const uint32_t length = word_at(record + 4) | static_cast<uint32_t>(word_at(record + 6)) << 16;
        if (length > size - at - kHeader)
            break;
        // A match counts even when the array is full or absent, which lets a caller ask whether
        // records exist.
        if (id == item_id && word_at(record + 2) == message && length != 0) {
            matched = true;
            if (usable(array) && filled < array.count) {
                const char *text = reinterpret_cast<const char *>(record + kHeader);
                const void *end = memchr(text, 0, length);
                const size_t n = end ? static_cast<size_t>(static_cast<const char *>(end) - text) : length;
                fill_item(array, filled++, text, n);
            }
        }
        // Records follow each other without padding: one at 0 with 5 bytes of data puts the next
        // at 13.
        at += kHeader + length;
    }
    return matched;
}

int32_t list_items_from_text(const char *text, const list_item_array &array)
{
    if (!text || !*text || !usable(array))
        return 0;
    const char separator = *text;
    const char *p = text;
    int32_t filled = 0;
    // A separator at the very end starts no item, but two in a row make a blank one: "/Red//Blue/"
    // fills three items, the second all blanks.
    while (filled < array.count && *p == separator && p[1]) {
        const char *start = p + 1;
        const char *end = strchr(start, separator);
        // The last item ends at the NUL, which cannot equal the separator, so the loop then stops.
        if (!end)
            end = start + strlen(start);
        fill_item(array, filled++, start, static_cast<size_t>(end - start));
        p = end;
    }
    return filled;
}
