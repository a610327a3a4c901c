// Transfer statements of items of every type through the item calls of the
// statement entry API, for the host tests: items as byte arrays, a WRITE or
// READ with IOSTAT= and ERR= on an internal file of records or a unit, and
// the items shown as text to compare with a table's.
#pragma once

#include "fake_platform.h"
#include "item_statements.h"
#include "fortran_io/error_handler.h"
#include "fortran_io/statement_bodies.h"
#include "fortran_io/statement_entries.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace item_lists {

using fake::Ending;

using item_statements::as_value;
using item_statements::endLabel;
using item_statements::errLabel;
using item_statements::ios;
using item_statements::Statement;

// The element size of an item suffix; a CHARACTER item's is its length.
inline int element_size(unsigned suffix, int length)
{
    using namespace entry_suffix;
    switch (suffix) {
    case CH: return length;
    case I1: case L1: return 1;
    case I2: case L2: return 2;
    case I8: case D8: case C8: return 8;
    case RX: return 10;
    case CD: return 16;
    case CX: return 20;
    default: return 4;
    }
}

// An item of the list: `count` elements of one suffix, their bytes (just
// those, so that ASan sees a byte past them; an item of no bytes still has
// an address, as in compiled code).
struct Item {
    unsigned suffix;
    int count = 1;
    int length = 0;   // CHARACTER
    char fill;
    std::vector<char> bytes;

    // Elements filled with `fill`, so that an element left as it was shows.
    Item(unsigned s, int n = 1, int len = 0, char f = '~')
        : suffix(s), count(n), length(len), fill(f),
          bytes(n * element_size(s, len) > 0 ? static_cast<size_t>(n) * static_cast<size_t>(element_size(s, len)) : 1, f)
    {
    }
    int size() const { return element_size(suffix, length); }
    char *element(int i) { return bytes.data() + static_cast<size_t>(i) * static_cast<size_t>(size()); }
};

// The item call of a formatted sequential transfer, as the entry stubs
// hand it over.
inline void item_call(bool write, Item &item)
{
    int count = item.count;
    uintptr_t frame[5] = {0, 0, reinterpret_cast<uintptr_t>(item.bytes.data()), reinterpret_cast<uintptr_t>(&count),
                          static_cast<uintptr_t>(item.length)};
    const unsigned kind = write ? entry_kind::WrSeqFrm : entry_kind::RdSeqFrm;
    io_item_call(frame, kind * entry_selector::kItemKindStride + item.suffix);
}

// One transfer with IOSTAT= (0 when it returned): its items one call each,
// then its end.
inline fake::Outcome transfer(bool write, const Statement &s, std::vector<Item> &items)
{
    return item_statements::transfer_items(write, s, [&] {
        for (Item &item : items)
            item_call(write, item);
    });
}

// Records of one length (the longest), padded with blanks, as one internal
// file of `s`.
inline std::string internal_file(const std::vector<std::string> &records, Statement &s)
{
    int &length = s.internalLength;
    s.records = static_cast<int>(records.size());
    length = 1;
    for (const std::string &r : records)
        length = r.size() > static_cast<size_t>(length) ? static_cast<int>(r.size()) : length;
    std::string file;
    for (const std::string &r : records)
        file += r + std::string(static_cast<size_t>(length) - r.size(), ' ');
    return file;
}

// The items as text, elements separated by blanks: integers in decimal,
// logicals as T or F, characters in brackets, reals and complex values as
// %g of their parts; "-" for an element whose bytes are all its fill byte.
inline std::string shown(std::vector<Item> &items)
{
    using namespace entry_suffix;
    std::string text;
    char number[80];
    for (Item &item : items) {
        for (int i = 0; i < item.count; ++i) {
            if (!text.empty())
                text += ' ';
            const char *e = item.element(i);
            const int n = item.size();
            bool untouched = n > 0;
            for (int k = 0; k < n; ++k)
                untouched = untouched && e[k] == item.fill;
            if (untouched) {
                text += '-';
                continue;
            }
            auto real = [&](const char *at, unsigned kind) {
                long double v;
                if (kind == 4) { float f; memcpy(&f, at, 4); v = f; }
                else if (kind == 8) { double d; memcpy(&d, at, 8); v = d; }
                else { v = 0; memcpy(&v, at, 10); }
                snprintf(number, sizeof number, "%Lg", v);
                return std::string(number);
            };
            switch (item.suffix) {
            case CH: text += "[" + std::string(e, static_cast<size_t>(n)) + "]"; break;
            case L1: case L2: case L4: {
                bool t = false;
                for (int k = 0; k < n; ++k)
                    t = t || e[k];
                text += t ? "T" : "F";
                break;
            }
            case R4: text += real(e, 4); break;
            case D8: text += real(e, 8); break;
            case RX: text += real(e, 10); break;
            case C8: text += "(" + real(e, 4) + "," + real(e + 4, 4) + ")"; break;
            case CD: text += "(" + real(e, 8) + "," + real(e + 8, 8) + ")"; break;
            case CX: text += "(" + real(e, 10) + "," + real(e + 10, 10) + ")"; break;
            default: {
                int64_t v = 0;
                switch (n) {
                case 1: v = static_cast<int8_t>(e[0]); break;
                case 2: { int16_t x; memcpy(&x, e, 2); v = x; break; }
                case 4: { int32_t x; memcpy(&x, e, 4); v = x; break; }
                default: memcpy(&v, e, 8); break;
                }
                text += std::to_string(v);
            }
            }
        }
    }
    return text;
}

}  // namespace item_lists
