// The layout of a sample format with the library's live measurer, through the
// test seam (__brox_test_seam), shown in a plain test window that draws each
// control's pixel rectangle and name: text, two list boxes with text lines
// beside them, an edit box, a tabbed line, a centred line and a named box.
// The screenshot layout_sample.bmp is for a person to judge the layout.
#include "brox_test.h"
#include "screenshot.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/window_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

struct layout_routines {
    fancy_window *(*new_window)() = seam<fancy_window *(*)()>("new_fancy_window");
    void (*destroy)(fancy_window *) = seam<void (*)(fancy_window *)>("destroy_fancy_window");
    window_control *(*new_control)(control_type) = seam<window_control *(*)(control_type)>("new_window_control");
    fancy_window **current = seam<fancy_window **>("current_window");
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

int paints;

LRESULT CALLBACK sample_window(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(w, message, wparam, lparam);
    ++paints;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (const window_control *c : sample_controls) {
        RECT r = pixels(c);
        HPEN pen = CreatePen(PS_SOLID, 1, colour_of(c->type));
        HGDIOBJ old = SelectObject(dc, pen);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, old);
        DeleteObject(pen);
        SetTextColor(dc, colour_of(c->type));
        const std::string label = c->name;
        TextOutA(dc, r.left + 2, r.top + 1, label.c_str(), static_cast<int>(label.size()));
    }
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

}  // namespace
