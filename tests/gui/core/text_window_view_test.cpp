// The view of a text window seen through its messages: the vertical bar
// over the line store, scroll requests, the horizontal limit, and the mouse
// selection of an embedded text window.
#include "text_window_test.h"
#include "screenshot.h"

namespace {

using namespace text_window_test;

SCROLLINFO vertical_bar(HWND w)
{
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(w, SB_VERT, &info);
    return info;
}

void request(HWND w, UINT message, int code) { SendMessageA(w, message, MAKEWPARAM(code, 0), 0); }

// The lines the client area of an embedded text window (no margins) shows.
int lines_in_view(HWND w)
{
    RECT client;
    GetClientRect(w, &client);
    return client.bottom / fixed_font_cell(w).height;
}

TEST(text_window_view, the_vertical_bar_covers_the_lines_with_a_page_of_the_view)
{
    HWND w = create(400, 300);
    write_numbered_lines(w, 100);
    pump();
    int page = lines_in_view(w);
    ASSERT_GT(page, 5);
    SCROLLINFO bar = vertical_bar(w);
    EXPECT_EQ(bar.nMin, 1);
    EXPECT_EQ(bar.nMax, 100);
    EXPECT_EQ(bar.nPage, static_cast<UINT>(page));
    EXPECT_EQ(bar.nPos, 100 - page + 1);

    SetScrollPos(w, SB_VERT, 50, FALSE);  // where a drag of the thumb leaves it
    struct {
        int request;
        int position;  // of the bar after it
    } steps[] = {{SB_THUMBPOSITION, 50}, {SB_LINEDOWN, 51}, {SB_PAGEUP, 51 - page}, {SB_PAGEDOWN, 51},
                 {SB_TOP, 1},            {SB_LINEUP, 1},    {SB_BOTTOM, 100 - page + 1}, {SB_LINEDOWN, 100 - page + 1}};
    for (const auto &step : steps) {
        request(w, WM_VSCROLL, step.request);
        EXPECT_EQ(vertical_bar(w).nPos, step.position) << "after request " << step.request;
    }
    destroy(w);
}

TEST(text_window_view, scrolling_reaches_both_ends_of_10000_lines)
{
    HWND w = create(400, 300);
    // Hidden, the bar is set for every line without being drawn.
    ShowWindow(w, SW_HIDE);
    write_numbered_lines(w, 10000);
    ShowWindow(w, SW_SHOW);
    pump();
    int page = lines_in_view(w);
    request(w, WM_VSCROLL, SB_TOP);
    EXPECT_EQ(vertical_bar(w).nPos, 1);
    EXPECT_EQ(vertical_bar(w).nMax, 10000);
    request(w, WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(vertical_bar(w).nPos, 10000 - page + 1);
    destroy(w);
}

TEST(text_window_view, horizontal_scrolling_stops_at_column_255_and_pages_by_8)
{
    HWND w = create(400, 200);
    write(w, std::string(254, 'a') + "W");
    pump();
    font_cell cell = fixed_font_cell(w);
    int top = 0, left = 0;  // no margins in an embedded window
    unsigned background = rgb(GetSysColor(COLOR_WINDOW));
    // The number of character cells the line's ink reaches into.
    auto cells_shown = [&] {
        pump();
        picture p = client_picture(w);
        int last = -1;
        for (int y = top; y < top + cell.height; ++y)
            for (int x = left; x < p.width; ++x)
                if (p.at(x, y) != background && x > last)
                    last = x;
        return last < 0 ? 0 : (last - left) / cell.width + 1;
    };
    request(w, WM_HSCROLL, SB_RIGHT);
    EXPECT_EQ(cells_shown(), 1) << "column 255 alone";
    request(w, WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(cells_shown(), 1);
    request(w, WM_HSCROLL, SB_PAGELEFT);
    EXPECT_EQ(cells_shown(), 9);
    request(w, WM_HSCROLL, SB_LINELEFT);
    EXPECT_EQ(cells_shown(), 10);
    destroy(w);
}

// An embedded text window in a plain window of the test, red on yellow.
class embedded_text_window : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = test_parent();
        yellow = CreateSolidBrush(RGB(255, 255, 0));
        child = brox::call<HWND>("__create_embeded_window_x", parent, 0, 0, 10, 10, 360, 150, yellow,
                                 RGB(255, 255, 0), RGB(255, 0, 0), static_cast<HMENU>(nullptr));
        ASSERT_NE(child, nullptr);
        write(child, "alpha beta\ngamma delta\n");
        pump();
        cell = fixed_font_cell(child);
    }
    void TearDown() override
    {
        destroy(child);
        DeleteObject(yellow);
    }

    // Presses the left button in character cell (column, line) and drags to another.
    void drag(double from_column, int from_line, double to_column, int to_line)
    {
        auto point = [&](double column, int line) {
            return MAKELPARAM(static_cast<int>(column * cell.width), line * cell.height + cell.height / 2);
        };
        SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, point(from_column, from_line));
        SendMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, point(to_column, to_line));
    }

    std::string selected()
    {
        char *text = brox::call<char *>("__get_selected_lumipane_text", child, 0);
        if (!text)
            return "(none)";
        std::string copy = text;
        brox::call<void>("free", text);
        return copy;
    }

    HWND parent = nullptr, child = nullptr;
    HBRUSH yellow = nullptr;
    font_cell cell{};
};

TEST_F(embedded_text_window, a_drag_over_two_lines_selects_those_characters)
{
    EXPECT_EQ(brox::call<char *>("__get_selected_lumipane_text", child, 1), nullptr) << "nothing selected yet";
    drag(6.5, 0, 2.5, 1);
    EXPECT_NE(brox::call<char *>("__get_selected_lumipane_text", child, 1), nullptr);
    EXPECT_EQ(selected(), "beta\r\ngam");
    brox_screenshot(parent, "embedded_selection");

    // Drawn in swapped colours: red behind the selected characters, yellow behind the others.
    picture p = client_picture(child);
    auto red_share = [&](int column, int line) {
        int red = 0, all = 0;
        for (int y = line * cell.height; y < (line + 1) * cell.height; ++y)
            for (int x = column * cell.width; x < (column + 1) * cell.width; ++x, ++all)
                red += p.at(x, y) == 0xFF0000;
        return static_cast<double>(red) / all;
    };
    EXPECT_GT(red_share(7, 0), 0.5) << "the e of beta";
    EXPECT_LT(red_share(1, 0), 0.5) << "the l of alpha";
    EXPECT_GT(red_share(0, 1), 0.5) << "the g of gamma";
    EXPECT_LT(red_share(4, 1), 0.5) << "the a after gamm";
}

TEST_F(embedded_text_window, a_drag_past_the_end_of_a_line_selects_nothing_beyond_it)
{
    drag(6.5, 0, 30, 0);
    EXPECT_EQ(selected(), "beta");
    drag(30, 0, 2.5, 1);
    EXPECT_EQ(selected(), "\r\ngam") << "a start right of the text starts at the line's end";
    drag(2.5, 1, 30, 1);
    EXPECT_EQ(selected(), "mma delta");
}

TEST_F(embedded_text_window, losing_the_focus_drops_the_selection)
{
    drag(0.5, 0, 3.5, 0);
    EXPECT_EQ(selected(), "alph");
    SendMessageA(child, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(selected(), "(none)");
}

}  // namespace
