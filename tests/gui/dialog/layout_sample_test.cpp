// The layout of a sample format with the library's live measurer, through the
// test seam (__brox_test_seam), shown in a plain test window that draws each
// control's pixel rectangle and name: text, two list boxes with text lines
// beside them, an edit box, a tabbed line, a centred line and a named box.
// The screenshot layout_sample.bmp is for a person to judge the layout.
// A format of the codes built so far also goes through __razad__ to a live
// window, whose records are checked while it is open and whose controls'
// rectangles are drawn on it (razad_sample.bmp).
#include "dialog_seam.h"
#include "screenshot.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/window_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct layout_routines : record_routines {
    char *letters = seam<char *>("current_code_letters");
    void (*new_layout)() = seam<void (*)()>("layout_new_window");
    void (*locate)(window_control *, int32_t) = seam<void (*)(window_control *, int32_t)>("locate");
    void (*handle_text)(const char *, const char *, int, int) =
        seam<void (*)(const char *, const char *, int, int)>("handle_text");
    int (*code)(char **, char **, const format_code &) =
        seam<int (*)(char **, char **, const format_code &)>("do_layout_code");
    box *(*open_box)(int32_t, int32_t, const box_settings &) =
        seam<box *(*)(int32_t, int32_t, const box_settings &)>("open_box");
    void (*close_box)() = seam<void (*)()>("close_box_cell");
    void (*centre_all)() = seam<void (*)()>("centre_all_information");
    void (*align)() = seam<void (*)()>("align_information");
    layout_state *state = seam<layout_state *>("layout_state");
};

// What the razad entry would do for one piece of the sample format.
struct sample_builder {
    layout_routines &r;
    void letters(const char *two) { memcpy(r.letters, two, 2); }
    void text(const char *t)
    {
        brox::fpu_guard guard;
        letters("TX");
        r.handle_text(t, t + strlen(t), 0, 1);
    }
    window_control *control(const char *two, control_type type, int32_t width, int32_t height)
    {
        brox::fpu_guard guard;
        letters(two);
        window_control *c = r.new_control(type);
        c->width = width;
        c->height = height;
        r.locate(c, 0);
        return c;
    }
    void code(char a, char b, int32_t n = -1, std::vector<int32_t> words = {})
    {
        brox::fpu_guard guard;
        letters((std::string() + a + b).c_str());
        format_code c{};
        c.code = a * 256 + b;
        c.n = n;
        c.m = -1;
        char *format = const_cast<char *>("");
        char *cursor = reinterpret_cast<char *>(words.data());
        EXPECT_EQ(r.code(&format, &cursor, c), 1) << a << b;
    }
};

std::vector<window_control *> sample_controls;
int32_t unit_x, unit_y;
constexpr int kMargin = 10;

RECT pixels(const window_control *c)
{
    return {kMargin + c->x * unit_x / 4, kMargin + c->y * unit_y / 8, kMargin + (c->x + c->width) * unit_x / 4,
            kMargin + (c->y + c->height) * unit_y / 8};
}

COLORREF colour_of(control_type type)
{
    switch (type) {
    case 0: return RGB(0, 0, 200);
    case 3: return RGB(0, 150, 0);
    case 5: return RGB(200, 0, 0);
    case 11: return RGB(120, 0, 160);
    default: return RGB(90, 90, 90);
    }
}

// Each control's rectangle in its type's colour, with a label, on white.
struct drawn_control {
    RECT r;
    control_type type;
    std::string label;
};
void draw_controls(HWND window, HDC dc, const std::vector<drawn_control> &controls)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (const drawn_control &c : controls) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour_of(c.type));
        HGDIOBJ old = SelectObject(dc, pen);
        Rectangle(dc, c.r.left, c.r.top, c.r.right, c.r.bottom);
        SelectObject(dc, old);
        DeleteObject(pen);
        SetTextColor(dc, colour_of(c.type));
        TextOutA(dc, c.r.left + 2, c.r.top + 1, c.label.c_str(), static_cast<int>(c.label.size()));
    }
}

int paints;

LRESULT CALLBACK sample_window(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(w, message, wparam, lparam);
    ++paints;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    std::vector<drawn_control> drawn;
    for (const window_control *c : sample_controls)
        drawn.push_back({pixels(c), c->type, c->name});
    draw_controls(w, dc, drawn);
    EndPaint(w, &paint);
    return 0;
}

bool overlap(const window_control *a, const window_control *b)
{
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height;
}

TEST(layout_sample, lays_out_the_sample_format_with_the_live_measurer)
{
    brox::call<void>("__initialise_lumipane_plus");
    unit_x = brox::call<int>("__lumipane_info", "PIXELS_PER_H_UNIT");
    unit_y = brox::call<int>("__lumipane_info", "PIXELS_PER_V_UNIT");
    ASSERT_GT(unit_x, 0);
    ASSERT_GT(unit_y, 0);

    layout_routines r;
    sample_builder b{r};
    fancy_window *w;
    {
        brox::fpu_guard guard;
        w = r.new_window();
        *r.current = w;
        r.new_layout();
    }
    // %cnLayout sample\n
    b.code('C', 'N');
    b.text("Layout sample\n");
    // Name: %10rd\n (an edit box, a line control)
    b.text("Name: ");
    window_control *edit = b.control("RD", 3, 40, 12);
    b.text("\n");
    // %20.4ls%20.4ls then two lines of text beside them
    window_control *list1 = b.control("LS", 5, 80, 32);
    window_control *list2 = b.control("LS", 5, 80, 32);
    b.text("\nFirst line beside the lists\nSecond line\n");
    // %nl%2tl (stops at 12 and 24 characters) and a tabbed line
    b.code('N', 'L');
    b.code('T', 'L', 2, {12, 24});
    b.text("Column A\tColumn B\tColumn C\n");
    // A named box with a line of text and an edit box inside.
    box_settings options{};
    for (int32_t &m : options.margins)
        m = -1;
    options.kind = 1;
    options.flags = box_flag::kNamed;
    options.name = "Options";
    {
        brox::fpu_guard guard;
        b.letters("OB");
        r.open_box(1, 1, options);
    }
    b.text("Inside the box ");
    window_control *boxed = b.control("RD", 3, 32, 12);
    {
        brox::fpu_guard guard;
        b.letters("CB");
        r.close_box();
    }
    b.code('F', 'F');
    b.code('C', 'N');
    b.text("A centred closing line\n");
    {
        brox::fpu_guard guard;
        r.centre_all();
        r.align();
    }

    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type != kLayoutMarker)
            sample_controls.push_back(c);
    const int32_t extent_x = r.state->extent_x, extent_y = r.state->extent_y;

    // The lines beside the list boxes start right of them; the edit box's
    // line pushes the lists below it; nothing but the box overlaps.
    window_control *first_beside = nullptr;
    for (window_control *c : sample_controls)
        if (c->type == 0 && c->text && strcmp(c->text, "First line beside the lists") == 0)
            first_beside = c;
    ASSERT_NE(first_beside, nullptr);
    EXPECT_EQ(list2->x, list1->x + list1->width);
    EXPECT_GE(first_beside->x, list2->x + list2->width);
    EXPECT_GE(list1->y, edit->y + edit->height);
    for (size_t i = 0; i < sample_controls.size(); ++i)
        for (size_t j = i + 1; j < sample_controls.size(); ++j) {
            const window_control *a = sample_controls[i], *c = sample_controls[j];
            if (a->type != kBoxFrame && c->type != kBoxFrame)
                EXPECT_FALSE(overlap(a, c)) << a->name << " and " << c->name;
        }
    window_control *frame = nullptr;
    for (window_control *c : sample_controls)
        if (c->type == kBoxFrame)
            frame = c;
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->text, "Options");
    EXPECT_GE(boxed->x, frame->x);
    EXPECT_LE(boxed->x + boxed->width, frame->x + frame->width);

    WNDCLASSA c{};
    c.lpfnWndProc = sample_window;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "layout sample test window";
    ASSERT_TRUE(RegisterClassA(&c));
    RECT frame_rect = {0, 0, 2 * kMargin + extent_x * unit_x / 4, 2 * kMargin + extent_y * unit_y / 8};
    AdjustWindowRectEx(&frame_rect, WS_POPUP | WS_BORDER, FALSE, 0);
    HWND window = CreateWindowExA(0, c.lpszClassName, "Layout sample", WS_POPUP | WS_BORDER | WS_VISIBLE, 30, 30,
                                  frame_rect.right - frame_rect.left, frame_rect.bottom - frame_rect.top, nullptr,
                                  nullptr, c.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    EXPECT_TRUE(brox_screenshot(window, "layout_sample"));
    // The first list box's frame is drawn in its colour.
    HDC dc = GetDC(window);
    RECT list_rect = pixels(list1);
    EXPECT_EQ(GetPixel(dc, list_rect.left, (list_rect.top + list_rect.bottom) / 2), colour_of(5));
    ReleaseDC(window, dc);

    // re_draw_window paints at once, or with no update when the messages are next handled.
    auto re_draw = seam<void (*)(void *, int)>("re_draw_window");
    const int before = paints;
    re_draw(window, 0);
    EXPECT_EQ(paints, before + 1);
    re_draw(window, 1);
    EXPECT_EQ(paints, before + 1);
    for (DWORD start = GetTickCount(); paints == before + 1 && GetTickCount() - start < 5000;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        if (paints == before + 1)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    EXPECT_EQ(paints, before + 2);
    DestroyWindow(window);
    {
        brox::fpu_guard guard;
        *r.current = nullptr;
        r.destroy(w);
    }
}

// ---- The sample through __razad__ to a live window ----------------------------------

// A control as the open window's record held it (the records go with the window).
struct seen_control {
    control_type type;
    int32_t x, y, width, height;
    uint32_t flags;
    double left, right;
    std::string name, text;
};

struct live_sample {
    HWND window = nullptr;
    bool painted = false;
    std::vector<std::string> failures;
    std::vector<seen_control> controls;
    int32_t extent_x = 0, extent_y = 0;
};
live_sample live;

const seen_control *text_control(const char *text)
{
    for (const seen_control &c : live.controls)
        if (c.type == 0 && c.text == text)
            return &c;
    ADD_FAILURE() << "no text control \"" << text << "\"";
    return nullptr;
}

bool overlap(const seen_control &a, const seen_control &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// While __razad__ waits for its window: once the window is shown and painted,
// its controls are noted from the records and drawn on it in dialog units (as
// the window was sized), the screenshot is taken and the window closed.
DWORD WINAPI inspect_and_close(void *)
{
    auto current = reinterpret_cast<fancy_window *volatile *>(brox::call<void *>("__brox_test_seam", "current_window"));
    auto *state = reinterpret_cast<layout_state *>(brox::call<void *>("__brox_test_seam", "layout_state"));
    fancy_window *w = nullptr;
    HWND window = nullptr;
    for (DWORD start = GetTickCount(); !window && GetTickCount() - start < 10000;) {
        w = *current;
        HWND shown = w ? static_cast<HWND>(*static_cast<void *volatile *>(&w->window)) : nullptr;
        if (shown && IsWindow(shown) && IsWindowVisible(shown) && !GetUpdateRect(shown, nullptr, FALSE))
            window = shown;
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    live.window = window;
    if (!window) {
        live.failures.push_back("no razad window was shown");
        return 0;
    }
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type != kLayoutMarker)
            live.controls.push_back({c->type, c->x, c->y, c->width, c->height, c->flags,
                                     c->resize_factors[kResizeLeft], c->resize_factors[kResizeRight], c->name,
                                     c->text ? c->text : ""});
    live.extent_x = state->extent_x;
    live.extent_y = state->extent_y;
    const LONG units = GetDialogBaseUnits();
    const int hu = LOWORD(units), vu = HIWORD(units);
    std::vector<drawn_control> drawn;
    for (const seen_control &c : live.controls)
        drawn.push_back({{c.x * hu / 4, c.y * vu / 8, (c.x + c.width) * hu / 4, (c.y + c.height) * vu / 8}, c.type,
                         c.text});
    HDC dc = GetDC(window);
    draw_controls(window, dc, drawn);
    GdiFlush();
    ReleaseDC(window, dc);
    live.painted = brox_screenshot(window, "razad_sample") != 0;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

TEST(layout_sample, a_razad_call_shows_its_layout_in_a_live_window)
{
    const char *format = "%cnRazad sample\n"
                         "Name: %`ws Age %3wd\n"
                         "%2tlColumn A\tColumn B\tColumn C\n"
                         "%cnA centred closing line";
    HANDLE thread = CreateThread(nullptr, 0, inspect_and_close, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const int result = brox::call<int, const char *, const char *, const char *, int, int, int>(
        "__razad__", "*C*CIII", format, "Brox", 42, 12, 24);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(result, 0);
    for (const std::string &f : live.failures)
        ADD_FAILURE() << f;
    ASSERT_NE(live.window, nullptr);
    EXPECT_TRUE(live.painted);
    EXPECT_FALSE(IsWindow(live.window));

    // The margins (10 units) move everything; the tab stops are at 12 and 24
    // characters from the line's start.
    const seen_control *a = text_control("Column A"), *b = text_control("Column B"), *c = text_control("Column C");
    const seen_control *name = text_control("Name: "), *title = text_control("Razad sample");
    const seen_control *closing = text_control("A centred closing line");
    ASSERT_TRUE(a && b && c && name && title && closing);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(b->x, 10 + 12 * 4);
    EXPECT_EQ(c->x, 10 + 24 * 4);
    EXPECT_EQ(a->y, b->y);
    // %`ws is a control of its own right of "Name: "; the number joins " Age".
    const seen_control *own = text_control("Brox");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->flags & control_flag::kGrave);
    EXPECT_GE(own->x, name->x + name->width);
    text_control(" Age  42");
    // The lines go down in order; the centred ones follow the window's width.
    EXPECT_LT(title->y, name->y);
    EXPECT_LT(name->y, a->y);
    EXPECT_LT(a->y, closing->y);
    for (const seen_control *centred : {title, closing}) {
        EXPECT_TRUE(centred->flags & control_flag::kCentred) << centred->text;
        EXPECT_DOUBLE_EQ(centred->left, 0.5) << centred->text;
        EXPECT_DOUBLE_EQ(centred->right, 0.5) << centred->text;
    }
    for (size_t i = 0; i < live.controls.size(); ++i) {
        const seen_control &p = live.controls[i];
        EXPECT_LE(p.x + p.width, live.extent_x) << p.name;
        EXPECT_LE(p.y + p.height, live.extent_y) << p.name;
        for (size_t j = i + 1; j < live.controls.size(); ++j)
            EXPECT_FALSE(overlap(p, live.controls[j])) << p.name << " and " << live.controls[j].name;
    }
}

}  // namespace
