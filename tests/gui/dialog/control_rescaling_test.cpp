// Re-scaling of a razad window's controls: a built record shown as a
// "BrennoxDialog" window whose procedure creates the controls at WM_CREATE;
// SetWindowPos re-sizes it, and the window procedure re-scales at WM_SIZE.
// The re-size factors are those %pv gives a list box and the controls right
// of it; the %gp markers' record is set through the test seam. The widened
// window is saved as rescale_wide.bmp.
#include "dialog_seam.h"
#include "screenshot.h"
#include "gui/dialog/gui_startup.h"
#include "gui/dialog/window_records.h"

#include <cstdint>

namespace {

constexpr control_type kListBox = 5, kButton = 1, kPositionMarker = 14;

// Adds to the record routines what re-scaling needs. The start-up values and the mode are pointers
// into the library, so reading them gives the current value and writing changes it for all later
// calls.
struct routines : record_routines {
    void (*set_built)(fancy_window *) = seam<void (*)(fancy_window *)>("set_built");
    void (*re_scale)(int32_t, int32_t) = seam<void (*)(int32_t, int32_t)>("re_scale_window");
    void (*set_scroll_position)(window_control *) = seam<void (*)(window_control *)>("set_scroll_position");
    startup_values *startup = seam<startup_values *>("startup_values");
    int32_t *qelto_mode = seam<int32_t *>("qelto_mode");
    HINSTANCE (*instance)() = seam<HINSTANCE (*)()>("windows_instance");
};

// A control's window rectangle in its parent's client area.
RECT placed(const window_control *c)
{
    // GetWindowRect answers in screen coordinates. The rectangle is then mapped as two points, top
    // left and bottom right, into the parent's client area, so that moving the whole window does
    // not change the result.
    HWND window = static_cast<HWND>(c->control_window);
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool painted(HWND window)
{
    // An empty update region means that nothing waits to be painted. The window's direct children
    // are checked too, because each control keeps an update region of its own; the tests poll this
    // through wait_for.
    if (GetUpdateRect(window, nullptr, FALSE))
        return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetUpdateRect(child, nullptr, FALSE))
            return false;
    return true;
}

struct rescaled_window {
    routines r;
    fancy_window *w = nullptr;
    HWND window = nullptr;
    window_control *list = nullptr, *button = nullptr, *barred = nullptr, *marker = nullptr, *relative = nullptr;
    window_control *scrolled = nullptr;
    // The controls keep the addresses of these bars and of the coordinates below, so the object
    // must stay where it was built for as long as the window lives.
    attached_scroll_bars bars{}, scrolled_bars{};
    int32_t marker_xy[2] = {-1, -1}, relative_xy[2] = {-1, -1};

    // The factors tell how much of a change in size each edge follows, in the order left, right,
    // top, bottom. With the window 100 pixels wider, 0 and 1 leave the left edge and move the
    // right one by 100, which stretches the control; 1 and 1 move both, which shifts it without
    // growth.
    window_control *add(control_type type, int32_t x, int32_t y, int32_t width, int32_t height, double left,
                        double right, double top, double bottom)
    {
        window_control *c = r.new_control(type);
        c->x = x, c->y = y, c->width = width, c->height = height;
        c->resize_factors[0] = left, c->resize_factors[1] = right;
        c->resize_factors[2] = top, c->resize_factors[3] = bottom;
        return c;
    }

    rescaled_window()
    {
        brox::call<void>("__initialise_lumipane_plus");
        brox::fpu_guard guard;
        w = r.new_window();
        *r.current = w;
        // %pv before the list box: it stretches; the controls right of it move.
        list = add(kListBox, 8, 8, 100, 64, 0, 1, 0, 1);
        button = add(kButton, 116, 8, 40, 14, 1, 1, 0, 0);
        button->text = const_cast<char *>("Right");
        barred = add(kListBox, 8, 80, 60, 24, 0, 1, 0, 0);
        barred->scroll_bars = &bars;
        scrolled = add(20, 80, 80, 60, 12, 0, 1, 0, 0);
        scrolled->scroll_bars = &scrolled_bars;
        // A marker has no size and creates nothing to look at; it reports its x and y through the
        // two variables. It shares its x of 116 with the button, which a later test uses to check
        // the reported place.
        marker = add(kPositionMarker, 116, 40, 0, 0, 1, 1, 0, 0);
        marker->variable = &marker_xy[0];
        marker->second_variable = &marker_xy[1];
        relative = add(kPositionMarker, 116, 40, 0, 0, 1, 1, 0, 0);
        relative->variable = &relative_xy[0];
        relative->second_variable = &relative_xy[1];
        relative->flags |= control_flag::kRelativePosition;
        *r.current = nullptr;
        // The record must be handed over before the window is created: WM_CREATE arrives inside
        // CreateWindowExA, and the controls are built from the record there. Their handles can
        // therefore be read as soon as the constructor returns.
        r.set_built(w);
        window = CreateWindowExA(0, "BrennoxDialog", "Re-scaling", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 400,
                                 240, nullptr, nullptr, r.instance(), nullptr);
    }
    ~rescaled_window()
    {
        brox::fpu_guard guard;
        if (window)
            DestroyWindow(window);
    }
    // The sizes are those of the outer window, frame included. WM_SIZE is handled before
    // SetWindowPos returns, so the callers can measure the controls straight away.
    void resize(int width, int height)
    {
        brox::fpu_guard guard;
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void move(int x, int y)
    {
        brox::fpu_guard guard;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

TEST(control_rescaling, widening_stretches_the_pivot_list_and_moves_the_controls_right_of_it)
{
    rescaled_window t;
    ASSERT_NE(t.window, nullptr);
    ASSERT_NE(t.list->control_window, nullptr);
    ASSERT_NE(t.button->control_window, nullptr);
    ASSERT_TRUE(wait_for([&] { return painted(t.window); }));
    const RECT list = placed(t.list), button = placed(t.button), barred = placed(t.barred);
    RECT outer;
    GetWindowRect(t.window, &outer);
    // The frame keeps its thickness, so adding 100 to the outer width adds the same 100 to the
    // client area in which the controls are measured.
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    const int32_t marker_x = t.marker_xy[0], marker_y = t.marker_xy[1];

    t.resize(width + 100, height);
    const RECT wide_list = placed(t.list), wide_button = placed(t.button);
    EXPECT_EQ(wide_list.left, list.left);
    EXPECT_EQ(wide_list.right - wide_list.left, list.right - list.left + 100) << "the list box widens by 100 px";
    EXPECT_EQ(wide_list.bottom, list.bottom) << "no change of height";
    EXPECT_EQ(wide_button.left, button.left + 100) << "the button moves right by 100 px";
    EXPECT_EQ(wide_button.right - wide_button.left, button.right - button.left) << "without growing";
    EXPECT_TRUE(placed(t.barred) == barred) << "a list box with attached bars is not moved";
    EXPECT_EQ(t.marker_xy[0], marker_x + 100) << "the %gp marker's x follows";
    EXPECT_EQ(t.marker_xy[1], marker_y);
    EXPECT_TRUE(wait_for([&] { return painted(t.window); }));
    EXPECT_TRUE(brox_screenshot(t.window, "rescale_wide"));

    const int32_t record_bottom = t.list->pixel_bottom;
    // The changes are counted from the layout size and not from the size before: after the step to
    // +100, a width of +40 puts the list's right edge at +40. Rounding thus cannot build up over
    // several steps, and the original size brings back the original rectangles.
    t.resize(width + 40, height + 30);
    EXPECT_EQ(placed(t.list).right, list.right + 40);
    // The list box rounds its own height to whole items; its record holds the rectangle asked for.
    EXPECT_EQ(t.list->pixel_bottom, record_bottom + 30) << "a bottom factor of 1 follows the height";
    EXPECT_GT(placed(t.list).bottom, list.bottom);
    EXPECT_EQ(placed(t.button).top, button.top) << "a top factor of 0 stays";

    t.resize(width, height);
    EXPECT_TRUE(placed(t.list) == list) << "the layout size restores every rectangle";
    EXPECT_TRUE(placed(t.button) == button);
    EXPECT_TRUE(placed(t.barred) == barred);
    EXPECT_EQ(t.marker_xy[0], marker_x);

    const int32_t before[2] = {t.marker_xy[0], t.marker_xy[1]};
    t.move(outer.left + 30, outer.top + 20);
    EXPECT_TRUE(wait_for([&] { return painted(t.window); }));
    EXPECT_EQ(t.marker_xy[0], before[0] + 30) << "moving the window reports the new screen position";
    EXPECT_EQ(t.marker_xy[1], before[1] + 20);
    // Both effects add up: the move shifted the screen position by 30, and narrowing by 20 pulls
    // the marker back by its full factor of 1, which leaves +10 against the start.
    t.resize(width - 20, height);
    EXPECT_EQ(t.marker_xy[0], before[0] + 30 - 20) << "the next re-size reports the new screen position";
    EXPECT_EQ(t.marker_xy[1], before[1] + 20);
}

TEST(control_rescaling, the_grave_marker_reports_its_place_in_the_client_area_of_a_top_level_window)
{
    rescaled_window t;
    ASSERT_NE(t.window, nullptr);
    RECT outer;
    GetWindowRect(t.window, &outer);
    t.resize(outer.right - outer.left + 10, outer.bottom - outer.top);
    // No parent window: the screen position, as the plain marker's.
    EXPECT_EQ(t.relative_xy[0], t.marker_xy[0]);
    EXPECT_EQ(t.relative_xy[1], t.marker_xy[1]);
    // The markers report screen positions. Taking off the client area's origin gives client
    // coordinates, which can be compared with the button's rectangle and the record's own pixel
    // top.
    POINT origin = {0, 0};
    ClientToScreen(t.window, &origin);
    EXPECT_EQ(t.marker_xy[0] - origin.x, placed(t.button).left) << "the marker lies where the button starts";
    EXPECT_EQ(t.marker_xy[1] - origin.y, t.marker->pixel_top);
}

TEST(control_rescaling, the_ide_mode_moves_the_controls_without_a_loop_pass)
{
    rescaled_window t;
    ASSERT_NE(t.window, nullptr);
    const RECT button = placed(t.button);
    RECT outer;
    GetWindowRect(t.window, &outer);
    *t.r.qelto_mode = 1;
    t.resize(outer.right - outer.left + 50, outer.bottom - outer.top);
    *t.r.qelto_mode = 0;
    // Read directly after the re-size, with no waiting in between, so the control must already
    // have moved. The mode is put back first because it is shared by the whole library.
    EXPECT_EQ(placed(t.button).left, button.left + 50);
}

// An attached vertical bar whose page comes to cover its range is hidden and
// its room goes to the control; shown again, the control gives it back and
// the bar is placed beside it.
TEST(control_rescaling, a_hidden_attached_bar_leaves_its_room_to_the_control)
{
    rescaled_window t;
    ASSERT_NE(t.window, nullptr);
    ASSERT_NE(t.scrolled->control_window, nullptr);
    const RECT before = placed(t.scrolled);
    // The bar is made by hand directly at the control's right edge and with its height. As a child
    // of the test window it is destroyed along with it.
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, before.right, before.top, 16,
                               before.bottom - before.top, t.window, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    // The record holds the addresses of these variables, so the new page and position assigned
    // further down take effect at the next call without touching the record.
    int32_t range = 10, page = 20, position = 0;
    t.scrolled_bars.vertical = {bar, &range, &page, &position, 0};
    const int32_t room = t.r.startup->v_scroll_width_units;
    EXPECT_GT(room, 0);

    {
        brox::fpu_guard guard;
        // A page of 20 covers the range of 10, so there is nothing to scroll: the bar disappears
        // and the control grows by the bar's width. That width is noted in the record's room,
        // which tells the next call how much to take back.
        t.r.set_scroll_position(t.scrolled);
    }
    EXPECT_FALSE(IsWindowVisible(bar)) << "the page covers the range";
    EXPECT_EQ(t.scrolled_bars.vertical.room, room);
    EXPECT_EQ(placed(t.scrolled).right, before.right + room) << "the control takes the bar's room";

    // A page of 5 no longer covers the range of 10, so the bar has to return and the room noted
    // before goes back to 0.
    page = 5;
    position = 3;
    {
        brox::fpu_guard guard;
        t.r.set_scroll_position(t.scrolled);
    }
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_EQ(t.scrolled_bars.vertical.room, 0);
    EXPECT_TRUE(placed(t.scrolled) == before) << "and gives it back";
    RECT placed_bar{};
    // The bar is a bare window and no control record, so placed() cannot take it and its rectangle
    // is mapped into the client area here.
    GetWindowRect(bar, &placed_bar);
    MapWindowPoints(nullptr, t.window, reinterpret_cast<POINT *>(&placed_bar), 2);
    EXPECT_EQ(placed_bar.left, before.right) << "the bar beside the control";
    EXPECT_EQ(placed_bar.top, before.top);
    // GetScrollInfo needs the structure's size and the mask of wanted fields filled in beforehand.
    // It shows that the range, page and position reached the bar itself and not just the record.
    SCROLLINFO info{sizeof info, SIF_ALL};
    GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nMax, 10);
    EXPECT_EQ(info.nPage, 5u);
    EXPECT_EQ(info.nPos, 3);
}

}  // namespace
