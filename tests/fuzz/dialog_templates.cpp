// The dialog template reader over any bytes: the header and then every item
// it counts, as %di walks them. Texts stay within their buffers, items start
// on 32-bit boundaries inside the bytes and each read moves forward.
#include "fuzz_support.h"
#include "gui/dialog/dialog_templates.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dialog_template_header h;
    if (!read_dialog_header(data, size, h))
        return 0;
    fuzz::require(memchr(h.title, 0, sizeof h.title) != nullptr, "an unended title");
    fuzz::require(memchr(h.face, 0, sizeof h.face) != nullptr, "an unended face");
    fuzz::require(h.first_item <= size && (h.first_item % 4 == 0 || h.first_item == size), "the first item outside");
    fuzz::require(h.extended || (h.weight == 0 && h.italic == 0), "a weight in the plain form");
    size_t offset = h.first_item;
    for (uint32_t i = 0; i < h.item_count; ++i) {
        dialog_template_item item;
        const size_t before = offset;
        if (!read_dialog_item(data, size, h.extended, offset, item)) {
            fuzz::require(offset == before, "a failed read moved on");
            break;
        }
        fuzz::require(offset > before && offset <= size, "an item outside the bytes");
        fuzz::require(offset % 4 == 0 || offset == size, "an item off its boundary");
        fuzz::require(memchr(item.title, 0, sizeof item.title) != nullptr, "an unended item title");
        if (item.title_ordinal < 0) {
            // The wide title's 16-bit NUL lies inside the bytes, as %di reads it.
            size_t at = item.title_offset;
            while (at + 1 < size && (data[at] | data[at + 1]) != 0)
                at += 2;
            fuzz::require(at + 1 < size, "a wide title running past the bytes");
        }
    }
    return 0;
}
