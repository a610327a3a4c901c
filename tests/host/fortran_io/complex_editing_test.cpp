// The COMPLEX item editors over the fake platform, through the item calls:
// the two parts under descriptors of their own, written and read, and
// list-directed records of (re,im) values.
#include "item_lists.h"

#include <gtest/gtest.h>

namespace {

using namespace item_lists;
namespace es = entry_suffix;

// A complex item of the suffix's kind holding (re, im).
Item complex_item(unsigned suffix, long double re, long double im)
{
    Item item(suffix);
    const int part = item.size() / 2;
    auto put = [&](char *at, long double v) {
        if (part == 4) {
            const float f = static_cast<float>(v);
            memcpy(at, &f, 4);
        } else if (part == 8) {
            const double d = static_cast<double>(v);
            memcpy(at, &d, 8);
        } else {
            memcpy(at, &v, 10);
        }
    };
    put(item.element(0), re);
    put(item.element(0) + part, im);
    return item;
}

TEST(FortranIoComplex, FormattedParts)
{
    struct Case {
        const char *format;
        Item item;
        std::string record;
    };
    const Case cases[] = {
        {"(F5.1,F6.2)", complex_item(es::C8, 1.5, -2), "  1.5 -2.00"},
        {"(2E10.3)", complex_item(es::CD, 0.25, 1000), " 0.250E+00 0.100E+04"},
        {"(F4.1,1X,F4.1)", complex_item(es::CX, -1, 9.5), "-1.0  9.5"},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        std::string record(24, '#');
        Statement s;
        s.formatText = c.format;
        s.internal = record.data();
        s.internalLength = 24;
        std::vector<Item> items{c.item};
        transfer(true, s, items);
        EXPECT_EQ(ios, 0) << c.format;
        EXPECT_EQ(record, c.record + std::string(24 - c.record.size(), ' ')) << c.format;
    }

    struct Input {
        const char *format;
        std::string text;
        unsigned suffix;
        std::string value;
    };
    const Input inputs[] = {
        {"(F3.1,F4.2)", "15 -200", es::C8, "(1.5,-2)"},
        {"(2F5.0)", "  1.52.5E1", es::CD, "(1.5,25)"},
        {"(G4.1,G4.1)", "-1.0 9.5", es::CX, "(-1,9.5)"},
    };
    for (const Input &c : inputs) {
        fake::fresh_io();
        std::string record = c.text;
        Statement s;
        s.formatText = c.format;
        s.internal = record.data();
        s.internalLength = static_cast<int>(record.size());
        std::vector<Item> items{Item(c.suffix)};
        transfer(false, s, items);
        EXPECT_EQ(ios, 0) << c.format;
        EXPECT_EQ(shown(items), c.value) << c.format;
    }
}

// WRITE (6, *) items: the console's text.
std::string list_directed_write(std::vector<Item> items)
{
    fake::fresh_io();
    Statement s;
    transfer(true, s, items);
    EXPECT_EQ(ios, 0);
    return fake::console;
}

TEST(FortranIoComplex, ListDirectedOutput)
{
    EXPECT_EQ(list_directed_write({complex_item(es::C8, 1.5, -2)}), "  (1.50000,-2.00000) \r\n");
    EXPECT_EQ(list_directed_write({complex_item(es::CD, 1.5, -2)}), "  (1.50000000000,-2.00000000000) \r\n");
    EXPECT_EQ(list_directed_write({complex_item(es::C8, 1e-5, 0)}), "  (1.000000E-05,0.00000) \r\n");
    // An integer and a complex value side by side.
    Item i4(es::I4);
    const int32_t seven = 7;
    memcpy(i4.bytes.data(), &seven, 4);
    EXPECT_EQ(list_directed_write({i4, complex_item(es::C8, 1, 2)}),
              " " + std::string(11, ' ') + "7 (1.00000,2.00000) \r\n");

    // Five values of 20 columns from column 2; the sixth would pass column
    // 120 with its real part and comma, so it starts the next record.
    const std::string value = " (1.50000,-2.00000) ";
    Item six(es::C8, 6);
    for (int i = 0; i < 6; ++i) {
        const float parts[2] = {1.5f, -2.0f};
        memcpy(six.element(i), parts, 8);
    }
    std::string first = " ";
    for (int i = 0; i < 5; ++i)
        first += value;
    EXPECT_EQ(list_directed_write({six}), first + "\r\n " + value + "\r\n");

    // The imaginary part that would not fit starts a record of its own.
    Item wide(es::C8, 1);
    const float parts[2] = {-1.0e-5f, -1.0e-5f};
    memcpy(wide.element(0), parts, 8);
    Item fill(es::CH, 1, 96, 'f');
    EXPECT_EQ(list_directed_write({fill, wide}), " " + std::string(96, 'f') + " (-1.000000E-05,\r\n -1.000000E-05) \r\n");
}

}  // namespace
