// GUI start-up, the window classes, the named information table and the GDI
// caches through the exports; the records and the controls' services through
// the test seam (__brox_test_seam), with the layouts of window_records.h.
#include "brox_test.h"
#include "screenshot.h"
#include "gui/dialog/window_records.h"

#include <cstring>
#include <string>

namespace {

// A missing name only records a failure and still returns null, so a test that goes on to use the
// address runs into that null.
void *seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return address;
}
// The cast is unchecked: T has to match the real type or signature behind the name, for functions
// as well as for data cells.
template <typename T>
T seam_as(const char *name)
{
    return reinterpret_cast<T>(seam(name));
}

int info(const char *name) { return brox::call<int>("__lumipane_info", name); }
// A null result becomes the text "(null)", because a std::string cannot be built from a null
// pointer. It also keeps null distinguishable from an empty value.
std::string text_info(const char *name)
{
    const char *text = brox::call<const char *>("__lumipane_string", name);
    return text ? text : "(null)";
}
double float_info(const char *name) { return brox::call<double>("__lumipane_float", name); }

// The first GUI call of every test: start-up runs once.
void start() { brox::call<void>("__initialise_lumipane_plus"); }

// ---- Window classes -------------------------------------------------------------------

enum class cursor { arrow, ibeam, cross_hair, none };
// The expected values are compared one for one with the WNDCLASSA that Windows returns. Style 3 is
// CS_VREDRAW and CS_HREDRAW (1 + 2); 11 adds CS_DBLCLKS (8).
struct class_case {
    const char *name;
    UINT style;
    int extra;
    cursor kind;
};
constexpr class_case kClasses[] = {
    {"BrennoxDialog", 3, 0, cursor::arrow},          {"BrennoxMdi", 0, 4, cursor::arrow},
    {"BrennoxEdit", 11, 0, cursor::ibeam},           {"BrennoxGraphics", 11, 4, cursor::cross_hair},
    {"BrennoxSpreadsheet", 11, 4, cursor::arrow},    {"BrennoxGIF", 11, 4, cursor::arrow},
    {"BrennoxOpenGL", 11, 4, cursor::cross_hair},    {"BrennoxBubbleHelp", 3, 0, cursor::none},
    {"BrennoxButton", 3, 4, cursor::arrow},          {"BrennoxPalette", 3, 4, cursor::arrow},
    {"BrennoxButtonBlock", 3, 4, cursor::arrow},     {"BrennoxEquation", 3, 4, cursor::arrow},
    {"BrennoxSelection_box", 11, 4, cursor::arrow},  {"BrennoxTreeview", 11, 4, cursor::arrow},
    {"BrennoxPs", 3, 4, cursor::arrow},              {"BrennoxBitmapButton", 3, 4, cursor::arrow},
    {"BrennoxTextArray", 11, 4, cursor::arrow},      {"BrennoxSlider", 3, 4, cursor::arrow},
    {"BrennoxZarnet", 3, 4, cursor::arrow},          {"BrennoxLed", 3, 4, cursor::arrow},
    {"BrennoxBar", 3, 4, cursor::arrow},             {"BrennoxSpinControl", 3, 4, cursor::arrow},
    {"BrennoxShadow", 3, 4, cursor::arrow},
};

// The loop proves that each listed class exists with these values; it would not notice a further
// class, apart from the one asked for by name at the end.
TEST(gui_startup, registers_the_23_classes_of_the_table_with_their_style_extra_bytes_and_cursor)
{
    start();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_EQ(seam_as<HINSTANCE (*)()>("windows_instance")(), instance);
    // System cursors are shared, so loading them here gives the same handles that the registered
    // classes hold, and comparing handles is enough.
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), ibeam = LoadCursorA(nullptr, IDC_IBEAM);
    HCURSOR cross_hair = nullptr;
    for (const class_case &c : kClasses) {
        SCOPED_TRACE(c.name);
        WNDCLASSA wc{};
        ASSERT_TRUE(GetClassInfoA(instance, c.name, &wc));
        EXPECT_EQ(wc.style, c.style);
        EXPECT_EQ(wc.cbWndExtra, c.extra);
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.hIcon, nullptr);
        switch (c.kind) {
        case cursor::arrow: EXPECT_EQ(wc.hCursor, arrow); break;
        case cursor::ibeam: EXPECT_EQ(wc.hCursor, ibeam); break;
        case cursor::none: EXPECT_EQ(wc.hCursor, nullptr); break;
        // This cursor is no stock one, so there is no handle to expect. The first class that uses
        // it, BrennoxGraphics, supplies the handle, and BrennoxOpenGL must then have the same one.
        case cursor::cross_hair:
            ASSERT_NE(wc.hCursor, nullptr);
            EXPECT_NE(wc.hCursor, arrow);
            if (cross_hair)
                EXPECT_EQ(wc.hCursor, cross_hair);
            cross_hair = wc.hCursor;
            break;
        }
        // Only the OpenGL region has a background: the cached black brush.
        if (strcmp(c.name, "BrennoxOpenGL") == 0)
            EXPECT_EQ(wc.hbrBackground, brox::call<HBRUSH>("__get_brush", COLORREF(0)));
        else
            EXPECT_EQ(wc.hbrBackground, nullptr);
    }
    WNDCLASSA wc{};
    EXPECT_FALSE(GetClassInfoA(instance, "BrennoxHypertext", &wc)) << "registered without the hypertext store";
}

// The control is handed over through a global cell and not through the creation parameters, so the
// cell must be filled before CreateWindowExA and is cleared right after it.
TEST(gui_startup, a_custom_control_takes_the_creating_control_into_its_window_word)
{
    start();
    auto obtain_item = seam_as<window_control *(*)(HWND)>("obtain_item");
    window_control **creating = seam_as<window_control **>("creating_control");
    // The record lives on the stack and the windows keep its address, so each window is destroyed
    // within the loop, before the record goes.
    window_control control{};
    HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const char *name : {"BrennoxButton", "BrennoxSlider", "BrennoxShadow"}) {
        SCOPED_TRACE(name);
        *creating = &control;
        HWND w = CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
        *creating = nullptr;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(obtain_item(w), &control);
        // The class's own procedure must give the same answer as the default procedure for a
        // message like this one.
        EXPECT_EQ(DefWindowProcA(w, WM_GETTEXTLENGTH, 0, 0), SendMessageA(w, WM_GETTEXTLENGTH, 0, 0));
        DestroyWindow(w);
    }
}

// The hot spot is read back from the registered class and not from a resource, so it is the one a
// user would get over a graphics region.
TEST(gui_startup, the_cross_hair_cursor_has_its_hot_spot_at_15_15)
{
    start();
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "BrennoxGraphics", &wc));
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(wc.hCursor, &icon));
    // False means a cursor; for an icon the hot spot would simply be its centre.
    EXPECT_FALSE(icon.fIcon);
    EXPECT_EQ(icon.xHotspot, 15u);
    EXPECT_EQ(icon.yHotspot, 15u);
    // GetIconInfo makes new bitmaps that the caller must delete. The colour bitmap is null for a
    // monochrome cursor, hence the test before the second deletion.
    DeleteObject(icon.hbmMask);
    if (icon.hbmColor)
        DeleteObject(icon.hbmColor);
}

// Both names get values that start-up would not give them. If the second start filled the table
// again, 77 and "Changed" would be lost.
TEST(gui_startup, a_second_start_registers_nothing_and_changes_no_value)
{
    start();
    brox::call<void>("__set_lumipane_info", "SCREEN_DEPTH", 77);
    brox::call<void>("__set_lumipane_string", "PRINTER_DOCUMENT", "Changed");
    start();
    EXPECT_EQ(info("SCREEN_DEPTH"), 77);
    EXPECT_EQ(text_info("PRINTER_DOCUMENT"), "Changed");
    // The table is shared by the whole process and other tests expect the start-up values, so both
    // are put back.
    brox::call<void>("__set_lumipane_info", "SCREEN_DEPTH", GetSystemMetrics(SM_CYSCREEN));
    brox::call<void>("__set_lumipane_string", "PRINTER_DOCUMENT", "Lumipane+ Output");
}

// ---- The named information table -----------------------------------------------------

TEST(information_table, screen_names_are_the_system_metrics_whatever_the_case)
{
    EXPECT_EQ(info("screen_width"), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info("SCREEN_WIDTH"), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info("Screen_Depth"), GetSystemMetrics(SM_CYSCREEN));
    // The horizontal unit is in the low word and the vertical one in the high word.
    LONG units = GetDialogBaseUnits();
    EXPECT_EQ(info("PIXELS_PER_H_UNIT"), LOWORD(units));
    EXPECT_EQ(info("PIXELS_PER_V_UNIT"), HIWORD(units));
    HDC dc = GetDC(nullptr);
    // GDI reports -1 for displays deeper than 8 bits per pixel. The fixed count expected below
    // holds for such a display, so this line checks the precondition first.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1) << "the 24-bit display reports no colour count";
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(info("SCREEN_NUM_COLOURS"), 8192);
}

// The value is written in upper case and read in both cases, then restored in lower case and read
// in upper case, so either spelling must reach the same value.
TEST(information_table, setting_a_bound_name_changes_the_library_value_it_is_bound_to)
{
    int width = GetSystemMetrics(SM_CXSCREEN);
    brox::call<void>("__set_lumipane_info", "SCREEN_WIDTH", 5);
    EXPECT_EQ(info("screen_width"), 5);
    EXPECT_EQ(info("SCREEN_WIDTH"), 5);
    brox::call<void>("__set_lumipane_info", "screen_width", width);
    EXPECT_EQ(info("SCREEN_WIDTH"), width);
}

TEST(information_table, start_up_strings_and_the_reason_outside_call_backs)
{
    // This holds only while no other test leaves a changed document name behind, which is why the
    // test of the second start restores it.
    EXPECT_EQ(text_info("PRINTER_DOCUMENT"), "Lumipane+ Output");
    EXPECT_EQ(text_info("CURRENT_MENU_ITEM"), "");
    EXPECT_EQ(text_info("CALL_BACK_REASON"), "?");
    EXPECT_EQ(text_info("callback_reason"), "?");
}

// With no drawing surface, edit box or focus window at hand, the names that are worked out on
// request must give 0 and not fail.
TEST(information_table, computed_names_without_their_objects)
{
    EXPECT_EQ(info("GRAPHICS_HDC"), 0);
    EXPECT_EQ(info("ACTIVE_EDIT_BOX"), 0);
    EXPECT_EQ(info("EDIT_KEY"), 0);
    EXPECT_EQ(info("FOCUS_WINDOW"), 0);
    HDC dc = GetDC(GetDesktopWindow());
    // The expected height is measured independently, as the extent of one letter in the stock
    // system font. The old font is selected back before the context is released.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, "X", 1, &size);
    SelectObject(dc, previous);
    ReleaseDC(GetDesktopWindow(), dc);
    // If the measurement above failed, size.cy would stay 0 and could match a zero from the
    // library, so zero is ruled out first.
    EXPECT_GT(info("SYSTEM_FONT_HEIGHT"), 0);
    EXPECT_EQ(info("SYSTEM_FONT_HEIGHT"), size.cy);
    // No browser event: the URL is empty, and stays so.
    EXPECT_EQ(text_info("URL_NAME"), "");
    EXPECT_EQ(text_info("URL_NAME"), "");
}

// Reading URL_NAME has a side effect: it takes the pointer out of the call-back block and leaves
// null there, so a second read finds nothing.
TEST(information_table, the_url_of_a_browser_event_is_taken_over_once_and_cut_to_255)
{
    start();
    auto *block = seam_as<parameter_set *>("callback_information");
    // The string is allocated with the library's own strdup, because the library takes the pointer
    // over; a literal or a string from the test's heap would not do.
    block->url_name = brox::call<char *>("strdup", "http://localhost/page");
    EXPECT_EQ(text_info("URL_NAME"), "http://localhost/page");
    EXPECT_EQ(block->url_name, nullptr);
    EXPECT_EQ(text_info("url_name"), "");
    // The address has 17 + 300 = 317 characters; the first 255 are kept, that is the 17 of the
    // prefix and 238 times 'p'.
    const std::string long_url = "http://localhost/" + std::string(300, 'p');
    block->url_name = brox::call<char *>("strdup", long_url.c_str());
    EXPECT_EQ(text_info("URL_NAME"), long_url.substr(0, 255));
}

// The limit must read as 0.0 although this test sets no value for it. The other names come into
// being by being set.
TEST(information_table, floats_strings_and_the_rf_exp_limit_exception)
{
    EXPECT_EQ(float_info("RF_EXP_LIMIT"), 0.0);
    EXPECT_EQ(float_info("rf_exp_limit"), 0.0);
    brox::call<void>("__set_lumipane_float", "MY_VALUE", 2.5);
    EXPECT_EQ(float_info("my_value"), 2.5);
    brox::call<void>("__set_lumipane_string", "S3", "abc");
    EXPECT_EQ(text_info("s3"), "abc");
    // Setting the name in the other case must replace the existing entry and not add a second one,
    // so the read in upper case sees the new text.
    brox::call<void>("__set_lumipane_string", "s3", "replaced");
    EXPECT_EQ(text_info("S3"), "replaced");
    brox::call<void>("__set_lumipane_string", "S3", "abc");
}

// The Fortran entries take explicit lengths and need no terminating NUL: 15 characters here, of
// which the last three are blanks to be ignored.
TEST(information_table, fortran_entries_cut_trailing_blanks_and_pad_the_result)
{
    const std::string name = "screen_width   ";
    EXPECT_EQ(brox::call<int>("LUMIPANE_INFO#", name.c_str(), static_cast<int>(name.size())),
              GetSystemMetrics(SM_CXSCREEN));
    brox::call<void>("__set_lumipane_string", "S3", "abc");
    char result[10];
    // The fill makes unwritten bytes visible. All ten characters belong to the result, "abc" and
    // seven blanks, with no room for a NUL, so the string is built with its length.
    memset(result, '?', sizeof result);
    char *back = brox::call<char *>("LUMIPANE_STRING#", result, 10, "s3", 2);
    EXPECT_EQ(back, result);
    EXPECT_EQ(std::string(result, 10), "abc       ");
    // Cut to a shorter result.
    char two[2];
    brox::call<char *>("LUMIPANE_STRING#", two, 2, "S3  ", 4);
    EXPECT_EQ(std::string(two, 2), "ab");
    // The menu item is empty at start-up, and an empty value must still fill the whole result with
    // blanks.
    char empty[4];
    brox::call<char *>("LUMIPANE_STRING#", empty, 4, "CURRENT_MENU_ITEM", 17);
    EXPECT_EQ(std::string(empty, 4), "    ");
}

// ---- The GDI caches ---------------------------------------------------------------------

// The entry __get_font returned last, as the library lays it out.
struct font_entry {
    // The order and types of these fields must follow the library's entry exactly, because the
    // test reads the library's memory through them.
    font_entry *next;
    HFONT font;
    TEXTMETRICA metrics;
    LOGFONTA description;
};
// The seam gives the address of a cell that holds a pointer, hence the two dereferences. The
// reference is to the entry current at that moment; a later font request may make another one
// current.
const font_entry &current_font_entry() { return **seam_as<font_entry **>("current_font_entry"); }

// The record is zeroed first, so the bytes after the NUL of "Tahoma" at index 6 are zero too. A
// negative height asks for a character height, without the internal leading.
LOGFONTA font_of_height(LONG height)
{
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    strcpy(f.lfFaceName, "Tahoma");
    return f;
}

// The caches are judged by their handles: equal requests must give the same handle and different
// ones another. A COLORREF has red in its lowest byte, so 0x0000FF is red.
TEST(gdi_caches, one_brush_per_colour_and_one_pen_per_style_width_and_colour)
{
    start();
    HBRUSH red = brox::call<HBRUSH>("__get_brush", COLORREF(0x0000FF));
    EXPECT_NE(red, nullptr);
    EXPECT_EQ(brox::call<HBRUSH>("__get_brush", COLORREF(0x0000FF)), red);
    EXPECT_NE(brox::call<HBRUSH>("__get_brush", COLORREF(0x00FF00)), red);
    LOGBRUSH described{};
    ASSERT_EQ(GetObjectA(red, sizeof described, &described), static_cast<int>(sizeof described));
    EXPECT_EQ(described.lbColor, COLORREF(0x0000FF));

    // From this pen on, one argument changes at a time (width, style, colour), so each is shown to
    // be part of the cache key.
    HPEN thin = brox::call<HPEN>("__get_pen", PS_SOLID, 1, COLORREF(0));
    HPEN thick = brox::call<HPEN>("__get_pen", PS_SOLID, 2, COLORREF(0));
    EXPECT_NE(thin, thick);
    EXPECT_EQ(brox::call<HPEN>("__get_pen", PS_SOLID, 1, COLORREF(0)), thin);
    EXPECT_NE(brox::call<HPEN>("__get_pen", PS_DASH, 1, COLORREF(0)), thin);
    EXPECT_NE(brox::call<HPEN>("__get_pen", PS_SOLID, 1, COLORREF(1)), thin);
}

// A cache that compared whole records byte by byte would make two fonts out of these two, although
// GDI reads the face name only up to its NUL.
TEST(gdi_caches, fonts_differing_only_after_the_face_names_nul_are_one_font)
{
    start();
    LOGFONTA a = font_of_height(-17), b = font_of_height(-17);
    // The NUL at index 6 stays in both. The first record gets 'x' in bytes 7 to 31, the second 'y'
    // in bytes 7 to 30, so they differ in each byte after the NUL.
    memset(a.lfFaceName + 7, 'x', sizeof a.lfFaceName - 7);
    memset(b.lfFaceName + 7, 'y', sizeof b.lfFaceName - 8);
    HFONT first = brox::call<HFONT>("__get_font", &a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(brox::call<HFONT>("__get_font", &b), first);
    for (size_t i = 6; i < sizeof a.lfFaceName; ++i)
        EXPECT_EQ(a.lfFaceName[i], 0) << "the caller's record is NUL-filled in place, byte " << i;
    EXPECT_EQ(current_font_entry().font, first);
    EXPECT_GT(current_font_entry().metrics.tmHeight, 0);
    // A name of 32 characters and no NUL is cut to 31.
    LOGFONTA unended = font_of_height(-17);
    // All 32 bytes are overwritten, the NUL included, so the call must end the name itself at
    // index 31 for strlen to be usable here.
    memset(unended.lfFaceName, 'Q', sizeof unended.lfFaceName);
    brox::call<HFONT>("__get_font", &unended);
    EXPECT_EQ(unended.lfFaceName[31], 0);
    EXPECT_EQ(strlen(unended.lfFaceName), 31u);
}

// The requested description is checked rather than the font GDI picked, because the font mapper
// may choose differently from what was asked.
TEST(gdi_caches, adjust_font_asks_for_italic_underlined_and_bold_copies)
{
    start();
    auto adjust = seam_as<HFONT (*)(const LOGFONTA *, int, int, int)>("adjust_font");
    LOGFONTA base = font_of_height(-20);
    // A width other than zero is set so that the check for 0 means something: the adjusted copy
    // must drop it and leave the width to the font mapper.
    base.lfWidth = 9;
    struct adjust_case {
        int italic, underline, bold;
        LONG height, weight;
        BYTE is_italic, is_underlined;
    };
    // Only underlining changes the height, from -20 to -18, alone as well as together with the
    // other two; italic and bold keep -20.
    const adjust_case cases[] = {
        {0, 1, 0, -18, FW_NORMAL, 0, 1},
        {1, 0, 0, -20, FW_NORMAL, 1, 0},
        {0, 0, 1, -20, FW_BOLD, 0, 0},
        {1, 1, 1, -18, FW_BOLD, 1, 1},
    };
    for (const adjust_case &c : cases) {
        // The three flags make up the trace text, for example "010" for underlined only.
        SCOPED_TRACE(testing::Message() << c.italic << c.underline << c.bold);
        HFONT font;
        {
            brox::fpu_guard guard;
            font = adjust(&base, c.italic, c.underline, c.bold);
        }
        ASSERT_NE(font, nullptr);
        // The entry is fetched anew after each call, because the cell names the font that was
        // returned last.
        const LOGFONTA &asked = current_font_entry().description;
        EXPECT_EQ(current_font_entry().font, font);
        EXPECT_EQ(asked.lfHeight, c.height);
        EXPECT_EQ(asked.lfWeight, c.weight);
        EXPECT_EQ(asked.lfItalic, c.is_italic);
        EXPECT_EQ(asked.lfUnderline, c.is_underlined);
        EXPECT_EQ(asked.lfWidth, 0);
    }
    EXPECT_EQ(base.lfHeight, -20) << "the caller's description is left as it was";
}

TEST(gdi_caches, a_point_size_without_a_razad_window_scales_against_the_default_font)
{
    start();
    auto for_points = seam_as<HFONT (*)(LOGFONTA *, int, double *)>("get_font_for_point_size");
    LOGFONTA f = font_of_height(0);
    // A ratio of -1 cannot be a valid result, so the range check below also shows that the call
    // stored one.
    double ratio = -1;
    HFONT font;
    {
        brox::fpu_guard guard;
        font = for_points(&f, 12, &ratio);
    }
    EXPECT_NE(font, nullptr);
    HDC dc = GetDC(nullptr);
    // The call writes the height into the record. At 96 dots per inch, 96 * 12 / 72 gives 16, so
    // -16 is expected; the product comes first because 12 / 72 would be 0 in integers.
    EXPECT_EQ(f.lfHeight, -(GetDeviceCaps(dc, LOGPIXELSY) * 12 / 72));
    ReleaseDC(nullptr, dc);
    EXPECT_GT(ratio, 0.0);
    EXPECT_LT(ratio, 10.0);
}

// The same call as in the test before, but current_window now names a window, and the ratio must
// come from that window's base height and not from the default font's height alone.
TEST(gdi_caches, a_point_size_in_a_razad_window_scales_against_its_base_font_height)
{
    start();
    auto for_points = seam_as<HFONT (*)(LOGFONTA *, int, double *)>("get_font_for_point_size");
    auto new_window = seam_as<fancy_window *(*)()>("new_fancy_window");
    auto destroy = seam_as<void (*)(fancy_window *)>("destroy_fancy_window");
    fancy_window **current = seam_as<fancy_window **>("current_window");
    TEXTMETRICA metrics{};
    // The start-up values are read as an array of handle-sized cells, so the index depends on
    // their order.
    HFONT default_font = seam_as<HFONT *>("startup_values")[3];  // windows version, jumps, tooltip font, default font
    auto metric = seam_as<void (*)(HFONT, TEXTMETRICA *)>("get_font_metric");
    {
        brox::fpu_guard guard;
        metric(default_font, &metrics);
    }
    fancy_window *w = new_window();
    *current = w;
    // The height is set by hand, so the expected ratio depends only on this 40, on the leading of
    // the default font and on the height the call stores.
    w->base_font_height = 40;
    LOGFONTA f = font_of_height(0);
    double ratio = 0;
    {
        brox::fpu_guard guard;
        for_points(&f, 24, &ratio);
    }
    int leading = metrics.tmInternalLeading + metrics.tmExternalLeading;
    // At 96 dots per inch, 24 points give a height of -32. With a leading of 3, for example, the
    // ratio would be (40 - 3) / 32 = 1.15625.
    EXPECT_DOUBLE_EQ(ratio, static_cast<double>(40 - leading) / -f.lfHeight);
    *current = nullptr;
    // The window is taken out of current_window before it is destroyed, so the cell does not point
    // to a dead record in later tests.
    destroy(w);
}

TEST(gdi_caches, get_system_font_gives_the_fields_of_the_system_font)
{
    // Thirteen integers and the face name are returned through separate pointers in the order of
    // the LOGFONTA fields, so one loop can compare them and name the failing field by its number.
    auto system_font = seam_as<void (*)(int *, int *, int *, int *, int *, int *, int *, int *, int *, int *, int *,
                                        int *, int *, char *)>("get_system_font");
    int v[13];
    // The buffer has the 32 bytes of a LOGFONTA face name, the NUL included.
    char face[32];
    {
        brox::fpu_guard guard;
        system_font(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                    face);
    }
    LOGFONTA f{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof f, &f);
    const int expected[] = {static_cast<int>(f.lfHeight), static_cast<int>(f.lfWidth), static_cast<int>(f.lfEscapement),
                            static_cast<int>(f.lfOrientation), static_cast<int>(f.lfWeight), f.lfItalic, f.lfUnderline,
                            f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                            f.lfPitchAndFamily};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(v[i], expected[i]) << "field " << i;
    EXPECT_STREQ(face, f.lfFaceName);
}

TEST(gui_startup, the_library_is_the_first_resource_library)
{
    start();
    // A local picture of the library's list node; only the head is read, and its fields must lie
    // as the library has them.
    struct library_node {
        library_node *next;
        HMODULE module;
        char *name;
    };
    library_node *head = *seam_as<library_node **>("resource_libraries");
    ASSERT_NE(head, nullptr);
    // The module handle must be that of the library itself, so a resource search from the head of
    // the list meets the library first.
    EXPECT_EQ(head->module, brox::library());
    EXPECT_STREQ(head->name, "BROXLIBC");
}

// A plain window painting a line of the default font and of its italic,
// underlined and bold forms, each on a band of a cached brush.
constexpr COLORREF kBands[] = {RGB(255, 255, 255), RGB(255, 224, 160), RGB(192, 255, 192), RGB(192, 224, 255),
                               RGB(255, 192, 224)};
constexpr int kBandHeight = 36;
// The lines, the bands and the forms in the paint procedure are parallel: the same index from 0 to
// 4 picks text, colour and font, so a new line needs an entry in all three and a higher loop
// limit.
constexpr const char *kLines[] = {"The default font", "Italic", "Underlined", "Bold", "Italic, underlined and bold"};

LRESULT CALLBACK font_window(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(w, message, wparam, lparam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    auto adjust = reinterpret_cast<HFONT (*)(const LOGFONTA *, int, int, int)>(
        brox::call<void *>("__brox_test_seam", "adjust_font"));
    const LOGFONTA base = *reinterpret_cast<const LOGFONTA *>(
        brox::call<void *>("__brox_test_seam", "default_font_description"));
    // Each row holds the italic, underline and bold arguments of adjust_font. The first row is not
    // passed on, since the default font is fetched directly.
    const int forms[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    RECT client;
    GetClientRect(w, &client);
    for (int i = 0; i < 5; ++i) {
        RECT band = {0, i * kBandHeight, client.right, (i + 1) * kBandHeight};
        FillRect(dc, &band, brox::call<HBRUSH>("__get_brush", kBands[i]));
        HFONT font;
        {
            brox::fpu_guard guard;
            font = i == 0 ? brox::call<HFONT>("__get_font", const_cast<LOGFONTA *>(&base))
                          : adjust(&base, forms[i][0], forms[i][1], forms[i][2]);
        }
        // The fonts and brushes belong to the library's caches, so they are not deleted here; the
        // font is only selected out again after the text is drawn.
        HGDIOBJ previous = SelectObject(dc, font);
        // Without this the text would be drawn on boxes of the background colour and cover the
        // band.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 12, band.top + 8, kLines[i], static_cast<int>(strlen(kLines[i])));
        SelectObject(dc, previous);
    }
    EndPaint(w, &paint);
    return 0;
}

TEST(gdi_caches, screenshot_of_the_default_font_and_its_adjusted_forms_on_cached_brushes)
{
    start();
    WNDCLASSA c{};
    c.lpfnWndProc = font_window;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "gdi caches test window";
    ASSERT_TRUE(RegisterClassA(&c));
    // This is the client area, 360 by 5 * 36 = 180 pixels. It is enlarged by the border, so that
    // the pixels read later at x = 350 are inside it.
    RECT frame = {0, 0, 360, 5 * kBandHeight};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
    HWND w = CreateWindowExA(0, c.lpszClassName, "GDI caches", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, c.hInstance,
                             nullptr);
    ASSERT_NE(w, nullptr);
    // The test runs no message loop, so the paint message is forced here, before the screenshot
    // and the pixel checks.
    UpdateWindow(w);
    EXPECT_TRUE(brox_screenshot(w, "gdi_caches_fonts"));
    // Each band shows its colour at its right end, where no text reaches.
    HDC dc = GetDC(w);
    // Each sample lies two pixels below the top of its band, above the text that starts at eight:
    // for band 2 at y = 2 * 36 + 2 = 74.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GetPixel(dc, 350, i * kBandHeight + 2), kBands[i]) << "band " << i;
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// ---- The records and the controls' services, through the seam --------------------------

struct records {
    // The seam looks these up when a records object is made, so a name that is not found fails the
    // test that made the object.
    fancy_window *(*new_window)() = seam_as<fancy_window *(*)()>("new_fancy_window");
    void (*destroy)(fancy_window *) = seam_as<void (*)(fancy_window *)>("destroy_fancy_window");
    window_control *(*new_control)(control_type) = seam_as<window_control *(*)(control_type)>("new_window_control");
    fancy_window **current = seam_as<fancy_window **>("current_window");
    // The two letters are written in place with memcpy and no NUL.
    char *letters = seam_as<char *>("current_code_letters");
};

// A name is the two current letters and a three-digit count. The count belongs to the letters and
// not to the control type: a control of type 6 after two of type 5 under "LB" becomes LB003.
TEST(window_records, controls_are_named_after_the_code_and_counted_per_letters)
{
    start();
    records r;
    fancy_window *w = r.new_window();
    *r.current = w;
    memcpy(r.letters, "BT", 2);
    const char *expected[] = {"BT001", "BT002", "BT003"};
    for (const char *name : expected)
        EXPECT_STREQ(r.new_control(1)->name, name);
    memcpy(r.letters, "LB", 2);
    r.new_control(5);
    r.new_control(5);
    EXPECT_STREQ(r.new_control(6)->name, "LB003");
    // The serial number, unlike the count in the name, runs on over all letters: three BT and
    // three LB controls make six, so the last is five above the first.
    EXPECT_EQ(w->first_control->serial + 5, w->last_control->serial);
    *r.current = nullptr;
    r.destroy(w);
}

// The result is the character after a single ampersand, in the case it was written, or 0 if there
// is none. Unless the call only asks, an entry is put in front of the window's list.
TEST(window_records, seek_accelerators_registers_a_label_mnemonic_at_the_head_of_the_list)
{
    start();
    records r;
    auto seek = seam_as<int (*)(const char *, fancy_window *, int, int)>("seek_accelerators");
    fancy_window *w = r.new_window();
    EXPECT_EQ(seek("E&xit", w, 0, 0), 'x');
    ASSERT_NE(w->accelerators, nullptr);
    // The message is WM_SYSCHAR, which Windows sends for a character typed with Alt held down.
    EXPECT_EQ(w->accelerators->message, 0x106u);
    EXPECT_EQ(w->accelerators->command, static_cast<uint32_t>('x'));
    EXPECT_EQ(w->accelerators->callback, nullptr);
    // The key is the character plus 0x100, here 0x78 + 0x100 = 0x178, while the command stays the
    // bare character.
    EXPECT_EQ(w->accelerators->key, static_cast<uint32_t>('x' + 0x100));
    accelerator_entry *head = w->accelerators;
    // A doubled ampersand stands for a literal one, so it gives no mnemonic and leaves the list as
    // it was.
    EXPECT_EQ(seek("Save && quit", w, 0, 0), 0);
    EXPECT_EQ(w->accelerators, head);
    EXPECT_EQ(seek("&Open", w, 1, 1), 'O');
    EXPECT_EQ(w->accelerators, head) << "only asked";
    r.destroy(w);
}

// Names match in any mixture of cases. The system colours are asked for at run time, so the test
// holds under any colour scheme; grey alone is a fixed value.
TEST(format_options, colour_names_take_the_system_colours_of_the_screen)
{
    start();
    auto colour = seam_as<uint32_t (*)(char **)>("get_user_colour");
    const struct {
        const char *name;
        uint32_t expected;
    } cases[] = {
        {"[Window]", GetSysColor(COLOR_WINDOW)},
        {"[highlight]", GetSysColor(COLOR_HIGHLIGHT)},
        {"[BTNTEXT]", GetSysColor(COLOR_BTNTEXT)},
        {"[inactivecaptiontext]", GetSysColor(COLOR_INACTIVECAPTIONTEXT)},
        {"[scrollbar]", GetSysColor(COLOR_SCROLLBAR)},
        {"[grey]", 0xC0C0C0},
    };
    for (const auto &c : cases) {
        std::string text = c.name;
        // The parser moves the caller's pointer, so it gets a pointer of its own into a writable
        // copy. It must stop just after the closing bracket, which is the terminating NUL here.
        char *cursor = text.data();
        EXPECT_EQ(colour(&cursor), c.expected) << c.name;
        EXPECT_EQ(*cursor, '\0') << c.name;
    }
}

}  // namespace
