// The list items of DLGINIT records and string lists over any bytes: the
// first four bytes choose the item id, the message's low byte, the item
// count and length; the rest is the resource. Items are written only inside
// an array of exactly count x length bytes, always blank-padded to length.
#include "fuzz_support.h"
#include "gui/dialog/dialog_list_data.h"

#include <vector>

namespace {

// Filled items hold no NUL and, unless it is the blank of the padding, no
// separator; the others keep their text.
void require_items(const std::vector<char> &array, int32_t count, int32_t length, int32_t filled, char separator)
{
    for (int32_t i = 0; i < count; ++i) {
        const char *item = array.data() + static_cast<size_t>(i) * static_cast<size_t>(length);
        for (int32_t k = 0; k < length; ++k) {
            if (i >= filled)
                fuzz::require(item[k] == '#', "an item past the filled ones changed");
            else
                fuzz::require(item[k] != '\0' && (item[k] != separator || separator == ' '),
                              "an item holds a separator or a NUL");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint16_t id = data[0];
    const uint16_t message = static_cast<uint16_t>(0x400 | data[1]);
    const int32_t count = data[2] % 9, length = data[3] % 17;
    const uint8_t *resource = data + 4;
    const size_t resource_size = size - 4;

    std::vector<char> array(static_cast<size_t>(count) * static_cast<size_t>(length), '#');
    const list_item_array items{array.data(), count, length};
    const bool asked = list_items_from_dlginit(resource, resource_size, id, message, {nullptr, 0, 0});
    const bool filled = list_items_from_dlginit(resource, resource_size, id, message, items);
    fuzz::require(asked == filled, "asking and filling disagree");
    for (char c : array)
        fuzz::require(c != '\0', "a NUL written into an item");

    std::vector<char> text(resource, resource + resource_size);
    text.push_back('\0');
    std::vector<char> list(static_cast<size_t>(count) * static_cast<size_t>(length), '#');
    const int32_t n = list_items_from_text(text.data(), {list.data(), count, length});
    fuzz::require(n >= 0 && n <= count, "more items than the array holds");
    require_items(list, count, length, n, text[0]);
    return 0;
}
