// Control creation of a razad window through the test seam: records made as
// the format codes make them, a plain parent window standing in for the
// razad window (until the window procedure creates the controls itself),
// then create_controls, checked with the windows it made: ids from 300 for
// the windows made only, classes, styles, the list box's extent, the edit
// boxes' font, the initial focus, a failed creation that leaves a null
// handle, and the %gw text windows bound to a C stream. The window of
// several controls is saved as razad_controls.bmp.
#include "dialog_seam.h"
#include "screenshot.h"
#include "gui/dialog/callbacks.h"
#include "gui/dialog/window_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct routines : record_routines {
    bool (*create_controls)(fancy_window *) = seam<bool (*)(fancy_window *)>("create_controls");
    HWND (*set_focus)(window_control *) = seam<HWND (*)(window_control *)>("set_focus_on_control");
    void (*action)(window_control *, parameter_set *) =
        seam<void (*)(window_control *, parameter_set *)>("get_action_coordinates");
    void (*lb_action)(window_control *, int) = seam<void (*)(window_control *, int)>("get_lb_action_coordinates");
    window_control *(*obtain_item)(HWND) = seam<window_control *(*)(HWND)>("obtain_item");
    parameter_set *block = seam<parameter_set *>("callback_information");
    callback_seams *hooks = seam<callback_seams *>("callback_hooks");
};

LRESULT CALLBACK parent_procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_ERASEBKGND) {
        RECT r;
        GetClientRect(w, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return DefWindowProcA(w, message, wparam, lparam);
}

const char *parent_class()
{
    static const char *name = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = parent_procedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.lpszClassName = "control creation test parent";
        RegisterClassA(&c);
        return c.lpszClassName;
    }();
    return name;
}

// The arguments of every CreateWindowExA while a test_window creates its controls.
struct creation {
    std::string class_name;
    uint32_t style, extended_style;
    int id;
};
std::vector<creation> creations;
HHOOK creation_hook;
LRESULT CALLBACK note_creation(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA *c = reinterpret_cast<CBT_CREATEWNDA *>(lparam)->lpcs;
        char name[64] = "";
        if (HIWORD(reinterpret_cast<uintptr_t>(c->lpszClass)))
            strncpy(name, c->lpszClass, sizeof name - 1);
        creations.push_back({name, static_cast<uint32_t>(c->style), static_cast<uint32_t>(c->dwExStyle),
                             static_cast<int>(reinterpret_cast<intptr_t>(c->hMenu))});
    }
    return CallNextHookEx(creation_hook, code, wparam, lparam);
}

// The style a control's window was created with (edit controls drop WS_BORDER afterwards).
uint32_t created_style(const window_control *c)
{
    const int id = GetDlgCtrlID(static_cast<HWND>(c->control_window));
    for (const creation &k : creations)
        if (k.id == id)
            return k.style;
    ADD_FAILURE() << "no creation with id " << id;
    return 0;
}

// A razad window's record over a plain visible parent window.
struct test_window {
    routines &r;
    fancy_window *w = nullptr;
    HWND parent = nullptr;
    test_window(routines &routines_, int width = 460, int height = 300) : r(routines_)
    {
        parent = CreateWindowExA(0, parent_class(), "Control creation", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40,
                                 width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        EXPECT_NE(parent, nullptr);
        brox::fpu_guard guard;
        w = r.new_window();
        *r.current = w;
    }
    ~test_window()
    {
        DestroyWindow(parent);
        brox::fpu_guard guard;
        *r.current = nullptr;
        r.destroy(w);
    }
    // A control at (x, y) units of the given size, as new_window_control makes it.
    window_control *add(control_type type, int32_t x, int32_t y, int32_t width, int32_t height,
                        const char *text = nullptr)
    {
        brox::fpu_guard guard;
        window_control *c = r.new_control(type);
        c->x = x, c->y = y, c->width = width, c->height = height;
        c->text = const_cast<char *>(text);
        return c;
    }
    bool create()
    {
        creations.clear();
        creation_hook = SetWindowsHookExA(WH_CBT, note_creation, nullptr, GetCurrentThreadId());
        EXPECT_NE(creation_hook, nullptr);
        brox::fpu_guard guard;
        w->window = parent;
        const bool chosen = r.create_controls(w);
        UnhookWindowsHookEx(creation_hook);
        return chosen;
    }
};

std::string class_of(const window_control *c)
{
    char name[64] = "";
    GetClassNameA(static_cast<HWND>(c->control_window), name, sizeof name);
    return name;
}

uint32_t style_of(const window_control *c)
{
    return static_cast<uint32_t>(GetWindowLongA(static_cast<HWND>(c->control_window), GWL_STYLE));
}

std::string text_of(const window_control *c)
{
    char text[128] = "";
    GetWindowTextA(static_cast<HWND>(c->control_window), text, sizeof text);
    return text;
}

std::vector<std::pair<HWND, int>> initialised;
void record_initialise(void *window, int all) { initialised.push_back({static_cast<HWND>(window), all}); }

TEST(control_windows, a_window_of_several_controls)
{
    brox::call<void>("__initialise_lumipane_plus");
    routines r;
    test_window t(r);
    const LONG units = GetDialogBaseUnits();
    const int hu = LOWORD(units), vu = HIWORD(units);

    window_control *label = t.add(0, 10, 10, 60, 10, "Name && age:");
    window_control *name = t.add(20, 80, 10, 100, 12);
    window_control *age = t.add(3, 190, 10, 40, 12);
    window_control *frame = t.add(kBoxFrame, 6, 28, 250, 70);  // drawn, no window
    window_control *list = t.add(5, 10, 32, 120, 60);
    window_control *marker = t.add(7, 0, 0, 0, 0);               // no window
    window_control *region = t.add(33, 140, 32, 100, 60);
    window_control *bad = t.add(36, 0, 0, 20, 20, "no such window class");
    window_control *ok = t.add(1, 10, 104, 50, 14, "OK");
    window_control *cancel = t.add(1, 70, 104, 50, 14, "Cancel");
    window_control *sized = t.add(10, 130, 104, 60, 14, "Sized");

    name->flags |= control_flag::kDataBorder;
    name->options |= control_option::kScrollsHorizontally;
    age->flags |= control_flag::kDataBorder | control_flag::kRightJustifiedNumber;
    list->flags |= control_flag::kHorizontalBar;
    cancel->flags |= control_flag::kDefaultButton;
    sized->pixel_width = 123;
    sized->pixel_offset_x = 3;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    name->font = age->font = font;
    int32_t label_handle = -1, bad_handle = -1, age_handle = 0;
    label->handle_variable = &label_handle;
    bad->handle_variable = &bad_handle;
    age->handle_variable = &age_handle;

    initialised.clear();
    r.hooks->initialise_controls = record_initialise;
    const bool chosen = t.create();
    r.hooks->initialise_controls = nullptr;
    EXPECT_TRUE(chosen);

    // Ids from 300 in list order, counting only the windows made.
    struct expected {
        window_control *control;
        const char *class_name;
        int id;
    } made[] = {{label, "Static", 300}, {name, "Edit", 301},    {age, "Edit", 302},   {list, "ListBox", 303},
                {region, "BrennoxGraphics", 304}, {ok, "Button", 305}, {cancel, "Button", 306}, {sized, "Button", 307}};
    for (const expected &e : made) {
        SCOPED_TRACE(e.class_name);
        HWND h = static_cast<HWND>(e.control->control_window);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetParent(h), t.parent);
        EXPECT_EQ(GetDlgCtrlID(h), e.id);
        EXPECT_STRCASEEQ(class_of(e.control).c_str(), e.class_name);
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_TRUE(style_of(e.control) & WS_CLIPSIBLINGS);
    }
    EXPECT_EQ(frame->control_window, nullptr);
    EXPECT_EQ(marker->control_window, nullptr);
    // The failed creation leaves a null handle, in the variable too, and uses no id.
    EXPECT_EQ(bad->control_window, nullptr);
    EXPECT_EQ(bad_handle, 0);
    EXPECT_EQ(label_handle, static_cast<int32_t>(reinterpret_cast<intptr_t>(label->control_window)));
    EXPECT_EQ(age_handle, static_cast<int32_t>(reinterpret_cast<intptr_t>(age->control_window)));

    // Texts and styles.
    EXPECT_EQ(text_of(label), "Name && age:");
    EXPECT_EQ(text_of(ok), "OK");
    EXPECT_TRUE(created_style(name) & WS_BORDER);
    EXPECT_TRUE(style_of(name) & ES_AUTOHSCROLL);
    EXPECT_TRUE(style_of(age) & ES_RIGHT);
    EXPECT_EQ(style_of(cancel) & 0xF, static_cast<uint32_t>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(style_of(ok) & 0xF, static_cast<uint32_t>(BS_PUSHBUTTON));
    EXPECT_EQ(SendMessageA(static_cast<HWND>(list->control_window), LB_GETHORIZONTALEXTENT, 0, 0), 2500);
    // Edit boxes get their font and the select-all mark.
    for (window_control *edit : {name, age}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(static_cast<HWND>(edit->control_window), WM_GETFONT, 0, 0)),
                  font);
        EXPECT_TRUE(edit->more_flags & control_flag::kSelectAllOnFirstFill);
    }
    EXPECT_FALSE(label->more_flags & control_flag::kSelectAllOnFirstFill);
    // The library's own class took its control from the creating-control cell.
    EXPECT_EQ(r.obtain_item(static_cast<HWND>(region->control_window)), region);

    // Rectangles: in units of hu / 4 and vu / 8; an explicit width makes only the window wider.
    for (const expected &e : made) {
        const window_control *c = e.control;
        RECT box;
        GetWindowRect(static_cast<HWND>(c->control_window), &box);
        MapWindowPoints(nullptr, t.parent, reinterpret_cast<POINT *>(&box), 2);
        EXPECT_EQ(c->pixel_left, c->x * hu / 4 + c->pixel_offset_x) << e.id;
        EXPECT_EQ(c->pixel_bottom, c->y * vu / 8 + c->height * vu / 8 - 1) << e.id;
        EXPECT_EQ(box.left, c->pixel_left) << e.id;
        EXPECT_EQ(box.top, c->pixel_top) << e.id;
        if (c != list)  // a list box shows whole lines
            EXPECT_EQ(box.bottom - box.top, c->pixel_bottom - c->pixel_top + 1) << e.id;
        if (c != sized)
            EXPECT_EQ(box.right - box.left, c->pixel_right - c->pixel_left + 1) << e.id;
    }
    RECT sized_box;
    GetWindowRect(static_cast<HWND>(sized->control_window), &sized_box);
    EXPECT_EQ(sized_box.right - sized_box.left, 123);
    EXPECT_EQ(sized->pixel_right - sized->pixel_left + 1, 60 * hu / 4);

    // The first candidate (the string box) has the focus; initialise_controls ran once, for all.
    EXPECT_EQ(t.w->initial_focus, name);
    EXPECT_EQ(GetFocus(), static_cast<HWND>(name->control_window));
    ASSERT_EQ(initialised.size(), 1u);
    EXPECT_EQ(initialised[0].first, t.parent);
    EXPECT_EQ(initialised[0].second, 1);

    // set_focus_on_control: the previous focus back, the created mark kept.
    t.w->state_flags |= window_flag::kControlsCreated;
    {
        brox::fpu_guard guard;
        EXPECT_EQ(r.set_focus(ok), static_cast<HWND>(name->control_window));
    }
    EXPECT_EQ(GetFocus(), static_cast<HWND>(ok->control_window));
    EXPECT_TRUE(t.w->state_flags & window_flag::kControlsCreated);
    {
        brox::fpu_guard guard;
        EXPECT_EQ(r.set_focus(bad), static_cast<HWND>(ok->control_window));  // no window: the focus stays
    }
    EXPECT_EQ(GetFocus(), static_cast<HWND>(ok->control_window));

    // ACTION_X and ACTION_Y: the control's screen position; a list item's adds its rectangle.
    RECT ok_box;
    GetWindowRect(static_cast<HWND>(ok->control_window), &ok_box);
    parameter_set own{};
    {
        brox::fpu_guard guard;
        r.action(ok, &own);
    }
    EXPECT_EQ(own.action_x, ok_box.left);
    EXPECT_EQ(own.action_y, ok_box.top);
    HWND list_window = static_cast<HWND>(list->control_window);
    for (const char *item : {"First item", "Second item", "Third item"})
        SendMessageA(list_window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    RECT list_box, item_box;
    GetWindowRect(list_window, &list_box);
    SendMessageA(list_window, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item_box));
    {
        brox::fpu_guard guard;
        r.action(list, nullptr);
        EXPECT_EQ(r.block->action_x, list_box.left);
        EXPECT_EQ(r.block->action_y, list_box.top);
        r.lb_action(list, 2);
    }
    EXPECT_GT(item_box.top, 0);
    EXPECT_EQ(r.block->action_x, list_box.left + item_box.left);
    EXPECT_EQ(r.block->action_y, list_box.top + item_box.top);

    SetWindowTextA(static_cast<HWND>(name->control_window), "Brox");
    SetWindowTextA(static_cast<HWND>(age->control_window), "42");
    EXPECT_TRUE(wait_for([&] { return !GetUpdateRect(t.parent, nullptr, FALSE); }));
    EXPECT_TRUE(brox_screenshot(t.parent, "razad_controls"));
}

// The focus rules' edge cases with the windows made.
TEST(control_windows, the_initial_focus_edge_cases)
{
    routines r;
    {
        // A read-only integer box first, then a button: the button.
        test_window t(r);
        window_control *shown = t.add(3, 10, 10, 40, 12);
        shown->more_flags |= control_flag::kReadOnly;
        window_control *button = t.add(1, 10, 30, 40, 14, "Go");
        EXPECT_TRUE(t.create());
        EXPECT_STRCASEEQ(class_of(shown).c_str(), "Static");
        EXPECT_EQ(t.w->initial_focus, button);
        EXPECT_EQ(GetFocus(), static_cast<HWND>(button->control_window));
    }
    {
        // Two push buttons, the second the default: the default one.
        test_window t(r);
        t.add(1, 10, 10, 40, 14, "One");
        window_control *second = t.add(1, 60, 10, 40, 14, "Two");
        second->flags |= control_flag::kDefaultButton;
        EXPECT_TRUE(t.create());
        EXPECT_EQ(t.w->initial_focus, second);
        EXPECT_EQ(GetFocus(), static_cast<HWND>(second->control_window));
    }
    {
        // Text and a graphics region: the region, marked to take the focus again.
        test_window t(r);
        t.add(0, 10, 10, 40, 10, "Plot:");
        window_control *region = t.add(33, 10, 24, 80, 40);
        EXPECT_FALSE(t.create());
        EXPECT_EQ(t.w->initial_focus, region);
        EXPECT_TRUE(region->flags & control_flag::kCanTakeFocus);
        EXPECT_EQ(GetFocus(), static_cast<HWND>(region->control_window));
    }
    {
        // Only text: the razad window itself.
        test_window t(r);
        t.add(0, 10, 10, 40, 10, "Just text");
        EXPECT_FALSE(t.create());
        EXPECT_EQ(t.w->initial_focus, nullptr);
        EXPECT_EQ(GetFocus(), t.parent);
    }
}

// Under the 3-D look an edit box has no border even with the data border;
// %sy[3d] gives the look of kind 0.
TEST(control_windows, the_3d_look_removes_the_border)
{
    routines r;
    for (int look : {0, 1}) {
        SCOPED_TRACE(look);
        test_window t(r);
        t.w->look_3d = 0;
        if (look)
            t.w->flags |= window_flag::kLook3d;
        window_control *edit = t.add(4, 10, 10, 40, 12);
        edit->flags |= control_flag::kDataBorder;
        window_control *list = t.add(5, 10, 30, 60, 40);
        t.create();
        EXPECT_EQ((created_style(edit) & WS_BORDER) != 0, look == 0);
        EXPECT_EQ((style_of(list) & WS_BORDER) != 0, look == 0);
    }
}

// A %gw text window: a "BrennoxClass" child bound to a C stream; in a
// Fortran window the unit variable is left alone. (Standard output's binding
// is the program test control_text_windows'.)
TEST(control_windows, text_windows_bind_a_c_stream)
{
    routines r;
    for (bool fortran : {false, true}) {
        SCOPED_TRACE(fortran);
        test_window t(r);
        if (fortran)
            t.w->flags |= window_flag::kFortranWindow;
        window_control *streamed = t.add(17, 10, 10, 200, 40);
        window_control *button = t.add(1, 10, 60, 40, 14, "Done");
        int32_t first_variable = 0;
        void *stream = nullptr;
        streamed->variable = &first_variable;
        streamed->second_variable = &stream;
        EXPECT_TRUE(t.create());
        HWND a = static_cast<HWND>(streamed->control_window);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(class_of(streamed), "BrennoxClass");
        EXPECT_EQ(GetParent(a), t.parent);
        EXPECT_EQ(first_variable, static_cast<int32_t>(reinterpret_cast<intptr_t>(a)));
        // No id is used for a text window: the button is the first.
        EXPECT_EQ(GetDlgCtrlID(static_cast<HWND>(button->control_window)), 300);
        if (fortran) {
            EXPECT_EQ(stream, nullptr);
            continue;
        }
        ASSERT_NE(stream, nullptr);
        brox::call<int>("fprintf", stream, "streamed %s\n", "text");
        brox::call<int>("fflush", stream);
        char buffer[256] = "";
        brox::call<int>("__get_lumipane_text", a, buffer, 1);
        EXPECT_NE(std::string(buffer).find("streamed text"), std::string::npos) << buffer;
        brox::call<int>("fclose", stream);
    }
}

}  // namespace
