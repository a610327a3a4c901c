// Text windows seen through the library's exports: the line store and its
// limit, clearing, descriptors and markup as they show on the screen and go
// to the clipboard, the per-window escape, call-backs, and the cut of
// formatted texts.
#include "text_window_test.h"
#include "screenshot.h"

#include <algorithm>

namespace {

using namespace text_window_test;

// text() ends every line with CR LF, the current one included, so the line feeds count the lines.
int lines_in(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(text_windows, a_line_keeps_its_first_255_characters)
{
    HWND w = create();
    write(w, std::string(300, 'x'));
    // The 45 characters past the limit are dropped; they do not wrap into a second line.
    EXPECT_EQ(text(w), std::string(255, 'x') + "\r\n");
    destroy(w);
}

TEST(text_windows, the_size_of_the_text_counts_each_line_and_its_cr_lf_and_the_nul)
{
    HWND w = create();
    // An empty window still needs the closing zero, so its size is 1, while a destroyed window
    // gives 0.
    EXPECT_EQ(brox::call<int>("__get_lumipane_text", w, static_cast<char *>(nullptr), 0), 1) << "no line yet";
    write(w, "ab\n");
    // "ab" with CR LF makes 4, the empty current line with its CR LF 2, and the closing zero 1.
    EXPECT_EQ(brox::call<int>("__get_lumipane_text", w, static_cast<char *>(nullptr), 0), 7);
    destroy(w);
    EXPECT_EQ(brox::call<int>("__get_lumipane_text", w, static_cast<char *>(nullptr), 0), 0) << "no window";
}

TEST(text_windows, a_window_without_a_vertical_bar_keeps_50_lines)
{
    HWND w = create(300, 200, false);
    write_numbered_lines(w, 60);
    std::string all = text(w);
    EXPECT_EQ(lines_in(all), 50);
    EXPECT_EQ(all.substr(0, 4), "11\r\n");
    destroy(w);
}

TEST(text_windows, the_line_limit_is_at_least_50_and_trims_at_once)
{
    HWND w = create();
    write_numbered_lines(w, 120);
    EXPECT_EQ(lines_in(text(w)), 120) << "no limit by default";
    brox::call<void>("setMaxLines", w, 100);
    EXPECT_EQ(lines_in(text(w)), 100);
    // Going from 120 lines to 100 drops the first 20 without any further output.
    EXPECT_EQ(text(w).substr(0, 4), "21\r\n");
    // A limit of 10 is raised to 50.
    brox::call<void>("setMaxLines", w, 10);
    EXPECT_EQ(lines_in(text(w)), 50);
    destroy(w);
}

// The call-back is a plain function without a context argument, so its count has to live outside
// the test.
int typed_calls;
int __cdecl count_typed(HWND, unsigned, WPARAM, LPARAM)
{
    ++typed_calls;
    // A result other than 0 lets the window go on with the message.
    return 1;
}

TEST(text_windows, a_cleared_window_keeps_descriptor_1_and_its_limit_but_no_call_backs)
{
    HWND w = create();
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // New descriptors are numbered from 2 because the window starts with descriptor 1.
    EXPECT_EQ(brox::call<int>("__add_text_descriptor", w, font, RGB(0, 0, 255)), 2);
    EXPECT_EQ(brox::call<int>("__add_text_descriptor", w, font, RGB(0, 255, 0)), 3);
    brox::call<void>("__add_window_callback", w, WM_CHAR, reinterpret_cast<void *>(count_typed));
    brox::call<void>("setMaxLines", w, 60);
    write_numbered_lines(w, 10);
    // Set here and not only at program start, because the counter outlives a run of the test.
    typed_calls = 0;
    // SendMessageA returns after the message has been handled, so the count can be checked at
    // once.
    SendMessageA(w, WM_CHAR, 'a', 0);
    EXPECT_EQ(typed_calls, 1);

    brox::call<void>("__clear_window", w);
    EXPECT_EQ(text(w), "");
    SendMessageA(w, WM_CHAR, 'a', 0);
    EXPECT_EQ(typed_calls, 1) << "the call-back is gone";
    // Getting number 2 again shows both that descriptors 2 and 3 were dropped and that 1 is still
    // there.
    EXPECT_EQ(brox::call<int>("__add_text_descriptor", w, font, RGB(0, 0, 255)), 2) << "descriptor 1 stays";
    write_numbered_lines(w, 70);
    EXPECT_EQ(lines_in(text(w)), 60) << "the limit stays";
    destroy(w);
}

// The ink of a band of the picture: the columns where a pixel is not the background.
struct ink {
    // -1 stands for no ink at all; columns count from 0.
    int first = -1, last = -1;
    bool any() const { return first >= 0; }
};
// Looks at the rows from top up to but not including bottom, cut off at the picture's height, and
// widens the range by each pixel that is not background and that passes `counts`, if given. Ink at
// columns 5 to 9 in one row and 3 to 7 in the next gives 3 to 9.
ink ink_in(const picture &p, int top, int bottom, unsigned background, bool (*counts)(unsigned) = nullptr)
{
    ink found;
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            unsigned pixel = p.at(x, y);
            if (pixel == background || (counts && !counts(pixel)))
                continue;
            if (found.first < 0 || x < found.first)
                found.first = x;
            found.last = std::max(found.last, x);
        }
    return found;
}
// The margins accept shades near pure red: 0xFF0000 and 0xD01010 count, 0xC00000 does not because
// the red part must exceed 0xC0.
bool is_red(unsigned pixel) { return (pixel >> 16) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40; }
bool is_not_red(unsigned pixel) { return !is_red(pixel); }

TEST(text_windows, markup_selects_descriptors_and_the_clipboard_takes_the_text_without_it)
{
    HWND w = create_framed("Markup", 60, 60, 480, 200);
    HFONT fixed = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
    // The markup below names the descriptor by its number, so the test cannot go on with any
    // other.
    ASSERT_EQ(brox::call<int>("__add_text_descriptor", w, fixed, RGB(255, 0, 0)), 2);
    // "@t2" switches to the red descriptor, "@t1" switches back, and "@@" shows a single @.
    write(w, "@t2hello@t1 world\n@@x");
    pump();
    brox_screenshot(w, "output_markup");

    font_cell cell = fixed_font_cell(w);
    HDC dc = GetDC(w);
    // A framed window, unlike an embedded one, keeps a quarter inch free at the top and left: 24
    // pixels at 96 dots per inch.
    int margin = GetDeviceCaps(dc, LOGPIXELSY) / 4, left = GetDeviceCaps(dc, LOGPIXELSX) / 4;
    ReleaseDC(w, dc);
    picture p = client_picture(w);
    unsigned background = rgb(GetSysColor(COLOR_WINDOW));
    int line1 = margin, line2 = margin + cell.height, line3 = margin + 2 * cell.height;

    ink red = ink_in(p, 0, p.height, background, is_red);
    ink red_of_line1 = ink_in(p, line1, line2, background, is_red);
    ink other_of_line1 = ink_in(p, line1, line2, background, is_not_red);
    ASSERT_TRUE(red.any());
    // These two checks compare columns only; the later search from the second line down is what
    // rules out red on other rows.
    EXPECT_EQ(red.first, red_of_line1.first) << "red only on the first line";
    EXPECT_EQ(red.last, red_of_line1.last);
    EXPECT_TRUE(other_of_line1.any());
    EXPECT_LT(red_of_line1.last, other_of_line1.first) << "hello in red before the rest";
    EXPECT_FALSE(ink_in(p, line2, p.height, background, is_red).any());
    ink line2_ink = ink_in(p, line2, line3, background);
    EXPECT_GE(line2_ink.first, left);
    // The last ink must fall into the second cell. With cells 8 wide and a left margin of 24 that
    // means columns 32 to 39.
    EXPECT_GE(line2_ink.last, left + cell.width) << "two characters: @ and x";
    EXPECT_LT(line2_ink.last, left + 2 * cell.width) << "not three";

    brox::call<void>("__allow_clipping", w, 1);
    HMENU menu = GetSystemMenu(w, FALSE);
    int items = GetMenuItemCount(menu);
    char item[64] = "";
    // The command is appended to the system menu, so it is looked up from the end: the item last,
    // the separator just before it.
    GetMenuStringA(menu, static_cast<UINT>(items - 1), item, sizeof item, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(menu, items - 1), 218u);
    EXPECT_STREQ(item, "Copy to Cli&pboard");
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(items - 2), MF_BYPOSITION) & MF_SEPARATOR,
              static_cast<UINT>(MF_SEPARATOR));
    // Sends what choosing the menu item would send.
    SendMessageA(w, WM_SYSCOMMAND, 218, 0);
    // A doubled escape is left out of the copy altogether: the second line shows "@x" but is
    // copied as "x".
    EXPECT_EQ(clipboard_text(), "hello world\r\nx\r\n");

    // A number naming no descriptor changes nothing; a third digit is text.
    brox::call<void>("__clear_window", w);
    // There is no descriptor 9, so "@t9" vanishes and x is drawn as before. In "@t123" the number
    // ends after two digits, 12 names no descriptor either, and the 3 is drawn. Each line thus
    // shows one character.
    write(w, "@t9x\n@t123");
    pump();
    p = client_picture(w);
    for (int line : {line1, line2}) {
        ink shown = ink_in(p, line, line + cell.height, background);
        EXPECT_TRUE(shown.any());
        EXPECT_LT(shown.last, left + cell.width) << "one character on the line at " << line;
    }
    EXPECT_FALSE(ink_in(p, 0, p.height, background, is_red).any());

    // Output of one line at a time scrolls what is shown and draws the new
    // line: the same picture as drawing the whole view.
    brox::call<void>("__clear_window", w);
    // Forty lines are far more than the window can show, so the later writes have to scroll.
    for (int i = 1; i <= 40; ++i)
        write(w, (i > 1 ? "\nline " : "line ") + std::to_string(i) + (i % 3 ? "" : " @t2red"));
    // Taken without pump(), so the picture holds what the writes themselves have drawn.
    picture scrolled = client_picture(w);
    InvalidateRect(w, nullptr, TRUE);
    // Repaints at once instead of waiting for the message loop, so the second picture shows the
    // full redraw.
    UpdateWindow(w);
    picture drawn = client_picture(w);
    EXPECT_TRUE(scrolled.pixels == drawn.pixels);
    destroy(w);
}

TEST(text_windows, a_backing_surface_shows_under_the_text_and_goes_to_the_clipboard_as_a_bitmap)
{
    HWND w = create(300, 200, false);
    HDC surface = brox::call<HDC>("__get_graphics_dc", w);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(brox::call<HDC>("__get_graphics_dc", w), surface) << "made once";
    HBITMAP bitmap = brox::call<HBITMAP>("__get_graphics_bitmap", w);
    ASSERT_NE(bitmap, nullptr);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // Right and bottom are exclusive: columns and rows 100 to 149 are filled. The pixel tested at
    // (120, 120) lies inside, well below the one line of text.
    RECT square{100, 100, 150, 150};
    FillRect(surface, &square, green);
    DeleteObject(green);
    write(w, "over the picture");
    // FALSE asks for a repaint without erasing the background first.
    InvalidateRect(w, nullptr, FALSE);
    pump();
    EXPECT_EQ(client_picture(w).at(120, 120), 0x00FF00u);

    brox::call<void>("__clip_window_data", w);
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto copy = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP shape{};
    // The clipboard owns the bitmap, so it is measured while the clipboard is open and is not
    // deleted.
    if (copy)
        GetObjectA(copy, sizeof shape, &shape);
    // Closed before the ASSERT below, which would otherwise leave the test with the clipboard
    // still open.
    CloseClipboard();
    ASSERT_NE(copy, nullptr);
    BITMAP original{};
    GetObjectA(bitmap, sizeof original, &original);
    EXPECT_EQ(shape.bmWidth, original.bmWidth);
    EXPECT_EQ(shape.bmHeight, original.bmHeight);
    destroy(w);
}

TEST(text_windows, each_window_has_its_own_escape)
{
    HWND hash = create(), at = create();
    // The other window keeps the default '@'. Both get the same text, so each copy shows which
    // marks were markup there: with '#' the "#t1" goes and "@@" stays, with '@' it is the other
    // way round.
    brox::call<void>("__set_win_escape", hash, '#');
    for (HWND w : {hash, at})
        write(w, "a@@b#t1c");
    brox::call<void>("__clip_window_data", hash);
    EXPECT_EQ(clipboard_text(), "a@@bc\r\n");
    brox::call<void>("__clip_window_data", at);
    EXPECT_EQ(clipboard_text(), "ab#t1c\r\n");
    destroy(hash);
    destroy(at);
}

// A call-back for WM_CHAR that keeps 'a' from the window and lets 'b' through.
int __cdecl keep_a_cdecl(HWND, unsigned message, WPARAM key, LPARAM) { return key == 'a' ? 0 : 1; }
// On 32-bit x86 a __stdcall function removes its own arguments from the stack and a __cdecl one
// leaves that to its caller, so the library has to keep the stack right for both.
int __stdcall keep_a_stdcall(HWND, unsigned message, WPARAM key, LPARAM) { return key == 'a' ? 0 : 1; }
// A Fortran call-back: its arguments by reference; the command becomes message 0.
int __cdecl command_to_nothing(HWND *, unsigned *message, WPARAM *, LPARAM *)
{
    *message = 0;
    // The 1 lets the handling continue, but with the message number changed through the pointer.
    return 1;
}

TEST(text_windows, call_backs_run_first_and_a_result_of_0_ends_the_handling)
{
    for (void *callback : {reinterpret_cast<void *>(keep_a_cdecl), reinterpret_cast<void *>(keep_a_stdcall)}) {
        HWND w = create(300, 200, false);
        brox::call<void>("__add_window_callback", w, WM_CHAR, callback);
        SendMessageA(w, WM_CHAR, 'a', 0);
        SendMessageA(w, WM_CHAR, 'b', 0);
        // Had 'a' reached the window, it would be read here, as a key that is waiting makes the
        // next one get lost.
        EXPECT_EQ(brox::call<int>("__win_getchar", w), 'b');
        destroy(w);
    }
    HWND w = create(300, 200, false);
    brox::call<void>("__add_fortran_window_callback", w, WM_COMMAND, reinterpret_cast<void *>(command_to_nothing));
    SendMessageA(w, WM_COMMAND, 104, 0);
    SendMessageA(w, WM_CHAR, 'z', 0);
    // An unchanged command would have been read first, as 0.
    EXPECT_EQ(brox::call<int>("__win_getchar", w), 'z') << "the command was no event";
    destroy(w);
}

TEST(text_windows, a_second_key_before_the_read_is_lost_and_return_reads_as_line_feed)
{
    HWND w = create(300, 200, false);
    SendMessageA(w, WM_CHAR, 'p', 0);
    SendMessageA(w, WM_CHAR, 'q', 0);
    // The window holds one key until it is read: 'q' came while 'p' was waiting and is dropped.
    EXPECT_EQ(brox::call<int>("__win_getchar", w), 'p');
    SendMessageA(w, WM_CHAR, '\r', 0);
    EXPECT_EQ(brox::call<int>("__win_getchar", w), '\n');
    SendMessageA(w, WM_COMMAND, 104, 0);
    EXPECT_EQ(brox::call<int>("__win_getchar", w), 0) << "a menu command";
    destroy(w);
}

TEST(text_windows, formatted_texts_are_cut_at_299_characters)
{
    HWND w = create();
    std::string hundred = std::string(99, 'a') + "\n";
    std::string four_hundred = hundred + hundred + hundred + hundred;
    brox::call<void>("__win_printf", w, "%s", four_hundred.c_str());
    // 299 characters are two full hundreds and 99 more, so the third line feed is cut off. The
    // third line stays the current one, and no empty fourth line follows.
    EXPECT_EQ(text(w), std::string(99, 'a') + "\r\n" + std::string(99, 'a') + "\r\n" + std::string(99, 'a') + "\r\n");
    destroy(w);

    // The list keeps earlier boxes, so it is emptied for the count of 1 below to mean this call.
    brox::message_boxes().clear();
    brox::call<int>("__mprintf", "%s", four_hundred.c_str());
    ASSERT_EQ(brox::message_boxes().size(), 1u);
    EXPECT_EQ(brox::message_boxes()[0].title, " ");
    EXPECT_EQ(brox::message_boxes()[0].text, four_hundred.substr(0, 299));
}

TEST(text_windows, a_handle_that_is_no_text_window_is_passed_over)
{
    // The desktop is a valid window but no text window, so the calls get past a mere check for a
    // live handle.
    HWND desktop = GetDesktopWindow();
    write(desktop, "nothing\n");
    brox::call<void>("__win_printf", desktop, "%d", 1);
    brox::call<void>("setMaxLines", desktop, 100);
    EXPECT_EQ(brox::call<HWND>("__get_window_handle", desktop), nullptr);
    EXPECT_EQ(brox::call<HWND>("__identify_window_handle", desktop), nullptr);
    // 0 reports failure; descriptors that were added are numbered from 2.
    EXPECT_EQ(brox::call<int>("__add_text_descriptor", desktop, GetStockObject(SYSTEM_FONT), 0), 0);
    EXPECT_EQ(brox::call<char *>("__get_selected_lumipane_text", desktop, 0), nullptr);
    HWND w = create(200, 100, false);
    // The same two lookups return a real text window's own handle, so the nulls above do mean
    // refusal.
    EXPECT_EQ(brox::call<HWND>("__get_window_handle", w), w);
    EXPECT_EQ(brox::call<HWND>("__identify_window_handle", w), w);
    destroy(w);
    // Once destroyed, the window is no longer known under its old handle.
    EXPECT_EQ(brox::call<HWND>("__get_window_handle", w), nullptr);
}

}  // namespace
