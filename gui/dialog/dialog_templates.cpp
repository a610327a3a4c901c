// The dialog template reader (dialog_templates.h).
#include "dialog_templates.h"

#include <cstring>

namespace {

// Walks a block of template bytes with one cursor, taking 16-bit and 32-bit values low byte first.
// The first read that would pass the end clears ok, and from then on reads give 0 and the cursor
// stops, so the two public functions can read straight on and test ok once at the end.
// read_dialog_header comes first: its extended flag and first_item are what read_dialog_item needs
// for the first item. Each successful item then moves the offset to the next one.
struct reader {
    const uint8_t *data;
    size_t size;
    size_t at;
    bool ok;

    uint16_t word()
    {
        // The test of at against size comes first, as size - at would wrap to a huge number if at
        // were larger.
        if (!ok || at > size || size - at < 2) {
            ok = false;
            return 0;
        }
        const uint16_t v = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        at += 2;
        return v;
    }
    uint32_t dword()
    {
        const uint32_t low = word();
        return low | static_cast<uint32_t>(word()) << 16;
    }
    uint8_t byte()
    {
        if (!ok || at >= size) {
            ok = false;
            return 0;
        }
        return data[at++];
    }
    // Offsets count from data, so 5 becomes 8 and 8 stays 8.
    void align()
    {
        at = (at + 3) & ~static_cast<size_t>(3);
        if (at > size)
            at = size;  // the last item may end unpadded
    }
    // A wide text up to its 16-bit NUL, its low bytes into text (cut to
    // limit - 1, ended at the first character whose low byte is 0).
    void wide_text(char *text, size_t limit)
    {
        size_t n = 0;
        bool ended = false;
        for (uint16_t c = word(); ok && c; c = word()) {
            if ((c & 0xFF) == 0)
                ended = true;
            // Characters past the cut are still read, only not stored, so the cursor always lands
            // behind the text's NUL.
            if (!ended && n + 1 < limit)
                text[n++] = static_cast<char>(c & 0xFF);
        }
        if (limit)
            text[n] = '\0';
    }
    // A text or ordinal: 0 none, 0xFFFF and the ordinal, else a wide text.
    // The ordinal comes back through ordinal (-1 for a text or none).
    void text_or_ordinal(char *text, size_t limit, int32_t &ordinal)
    {
        ordinal = -1;
        text[0] = '\0';
        const uint16_t first = word();
        if (!ok || first == 0)
            return;
        if (first == 0xFFFF) {
            ordinal = word();
            return;
        }
        // The word just read was the text's first character, so it is given back before the text
        // is read.
        at -= 2;
        wide_text(text, limit);
    }
};

// Needs four bytes in title. Ordinal 0x0123 gives FF 23 01 00; 0x0100 gives FF 00 00 00, because
// its low byte already ends the text.
void ordinal_title(char *title, int32_t ordinal)
{
    title[0] = static_cast<char>(0xFF);
    title[1] = static_cast<char>(ordinal & 0xFF);
    title[2] = title[1] ? static_cast<char>(ordinal >> 8 & 0xFF) : '\0';
    title[3] = '\0';
}

}  // namespace

bool read_dialog_header(const uint8_t *data, size_t size, dialog_template_header &h)
{
    memset(&h, 0, sizeof h);
    reader r{data, size, 0, data != nullptr};
    // In the plain form this first value is already the style, which is why it is kept and not
    // read again.
    const uint32_t first = r.dword();
    h.extended = r.ok && first == 0xFFFF0001u;
    if (h.extended) {
        r.dword();  // help id
        h.extended_style = r.dword();
        h.style = r.dword();
    } else {
        h.style = first;
        h.extended_style = r.dword();
    }
    h.item_count = r.word();
    h.x = static_cast<int16_t>(r.word());
    h.y = static_cast<int16_t>(r.word());
    h.width = static_cast<int16_t>(r.word());
    h.height = static_cast<int16_t>(r.word());
    char scratch[kTemplateTextSize];
    int32_t ordinal;
    r.text_or_ordinal(scratch, sizeof scratch, ordinal);  // the menu
    h.menu_id = ordinal > 0 ? static_cast<uint16_t>(ordinal) : 0;
    r.text_or_ordinal(scratch, sizeof scratch, ordinal);  // the class
    r.wide_text(h.title, sizeof h.title);
    // The font fields exist only with this style bit; reading them without it would put first_item
    // in the wrong place.
    if (h.style & kTemplateSetFont) {
        h.has_font = true;
        h.point_size = r.word();
        if (h.extended) {
            h.weight = r.word();
            h.italic = r.byte();
            h.char_set = r.byte();
        }
        r.wide_text(h.face, sizeof h.face);
    }
    r.align();
    h.first_item = r.at;
    return r.ok;
}

bool read_dialog_item(const uint8_t *data, size_t size, bool extended, size_t &offset, dialog_template_item &item)
{
    memset(&item, 0, sizeof item);
    reader r{data, size, offset, data != nullptr && offset <= size};
    if (extended) {
        r.dword();  // help id
        item.extended_style = r.dword();
        item.style = r.dword();
    } else {
        item.style = r.dword();
        item.extended_style = r.dword();
    }
    item.x = static_cast<int16_t>(r.word());
    item.y = static_cast<int16_t>(r.word());
    item.width = static_cast<int16_t>(r.word());
    item.height = static_cast<int16_t>(r.word());
    item.id = extended ? r.dword() : r.word();
    char scratch[kTemplateTextSize];
    int32_t ordinal;
    r.text_or_ordinal(scratch, sizeof scratch, ordinal);  // the class
    // Taken before the title is read; for an ordinal title it is the place of the 0xFFFF word.
    item.title_offset = r.at;
    r.text_or_ordinal(item.title, sizeof item.title, ordinal);
    item.title_ordinal = ordinal;
    if (ordinal >= 0)
        ordinal_title(item.title, ordinal);
    const uint16_t extra = r.word();  // creation data: its byte count, then the bytes
    // Compared by subtraction so that nothing can overflow. After an earlier failure extra is 0,
    // and the other branch moves nothing.
    if (r.ok && size - r.at < extra)
        r.ok = false;
    else
        r.at += extra;
    r.align();
    // A failed item leaves the caller's offset where it was.
    if (r.ok)
        offset = r.at;
    return r.ok;
}
