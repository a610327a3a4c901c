// The font strings of %di static texts, natively: the fields in their
// order, what is absent, the face cut to 31 characters, and getString's
// fields and wstrlen's count.
#include "gui/dialog/dialog_font_strings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs font strings through read_font_string and compares each resulting field with a table row,
// then checks the two helpers for splitting fields and counting wide characters. Colours are
// packed into one int so that a row can state them as a single number, with -1 for a colour that
// is absent.
struct font_case {
    const char *text;
    const char *face;
    double scale;
    int text_colour;  // 0xRRGGBB, -1 none
    int background;
    bool bold, italic, underline;
};

int rgb(bool has, const uint8_t c[3]) { return has ? c[0] << 16 | c[1] << 8 | c[2] : -1; }

TEST(DialogFontStrings, FieldsInOrder)
{
    // The scale is the size divided by 10, so 12 gives 1.2, and an absent size gives 0. In
    // (300,-1,2) the parts are held to 255, 0 and 2, which packs to 0xFF0002.
    const font_case cases[] = {
        {"Arial,12,(255,0,0),(255,255,0),b,u", "Arial", 1.2, 0xFF0000, 0xFFFF00, true, false, true},
        {"Times New Roman ,  8 ,(0,0,255)", "Times New Roman", 0.8, 0x0000FF, -1, false, false, false},
        {"Arial", "Arial", 0, -1, -1, false, false, false},
        {"Arial,,(1,2,3),(4,5,6),Italic", "Arial", 0, 0x010203, 0x040506, false, true, false},
        {"Arial,10,Bold,UNDERLINE", "Arial", 1.0, -1, -1, true, false, true},
        {"x,-5,(300,-1,2)", "x", 0, 0xFF0002, -1, false, false, false},       // below 0 counts as 0; parts held to 0..255
        {"x,10,(7),b", "x", 1.0, -1, -1, true, false, false},                  // a group without a comma is no colour
        {"A face name far longer than any face can be,10", "A face name far longer than any", 1.0, -1, -1, false, false,
         false},
    };
    for (const font_case &c : cases) {
        char text[kFontStringSize];
        strcpy(text, c.text);
        font_string f;
        read_font_string(text, f);
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(f.face, c.face);
        EXPECT_NEAR(f.scale, c.scale, 1e-9);
        EXPECT_EQ(rgb(f.has_text_colour, f.text_colour), c.text_colour);
        EXPECT_EQ(rgb(f.has_background, f.background), c.background);
        EXPECT_EQ(f.bold, c.bold);
        EXPECT_EQ(f.italic, c.italic);
        EXPECT_EQ(f.underline, c.underline);
    }
}

TEST(DialogFontStrings, GetStringFields)
{
    // Empty fields are passed over and blanks around a field are trimmed, so the five commas yield
    // just three fields. Each call resumes from next, which ends at the NUL.
    char text[] = " , one  ,two,,  three  ";
    char *p = text, *next = nullptr;
    EXPECT_EQ(getString(&p, ',', &next), 3u);
    EXPECT_STREQ(p, "one");
    p = next;
    EXPECT_EQ(getString(&p, ',', &next), 3u);
    EXPECT_STREQ(p, "two");
    p = next;
    EXPECT_EQ(getString(&p, ',', &next), 5u);
    EXPECT_STREQ(p, "three");
    EXPECT_EQ(*next, '\0');
}

TEST(DialogFontStrings, WideLengthStopsAtAZeroLowByte)
{
    // 0x0100 is not zero but its low byte is, so the count ends there at 2 and c is never reached.
    const uint16_t text[] = {'A', 'b', 0x0100, 'c', 0};
    EXPECT_EQ(wstrlen(text), 2u);
    const uint16_t empty[] = {0};
    EXPECT_EQ(wstrlen(empty), 0u);
}

}  // namespace
