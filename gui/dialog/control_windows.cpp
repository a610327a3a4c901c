// Control creation at WM_CREATE of a razad window (razad_window.h): a child
// window per control with the class and styles of control_creation.cpp, the
// text windows of %gw, the initial focus; and the window routines that give
// a control the focus and tell call-backs where the control is.
#include "razad_window.h"
#include "callbacks.h"
#include "control_creation.h"
#include "gui_startup.h"
#include "gui/core/gui_core.h"
#include "include/stdio.h"
#include "procedure_seams.h"
#include "fortran_io/fortran_io.h"

// Walks a window's control list once, turning each control into a pixel rectangle, then a plan,
// then a child or text window whose handle goes into the control and the records that refer to it.
// creating_control and creating_editor hand the current control and edit record to window
// procedures that run inside CreateWindowExA, so they are set just before that call. Focus is
// settled after the loop, when the handles are known. The coordinate routines report screen
// positions, by default in callback_information.
window_control *creating_control;
void *creating_editor;
void (*create_scroll_bars_hook)(window_control *control);

namespace {

constexpr control_type kOpenglControl = 41;

// %gw: a text window in the control's rectangle instead of a child of a
// class, bound to standard output, to the C stream variable or (in a
// Fortran window) to the unit.
HWND create_text_window(fancy_window *w, window_control *c, const pixel_rectangle &r)
{
    // Slot 3 wins when it is filled and slot 1 is the fallback; with both null the text window
    // gets a null menu.
    void *popup = w->menu_records[3] ? w->menu_records[3] : w->menu_records[1];
    // The rectangle's edges are inclusive, hence the + 1: left 10 and right 109 make a width of
    // 100.
    HWND made = __create_embeded_window_x(
        static_cast<HWND>(w->window), (c->flags & control_flag::kHorizontalBar) != 0,
        (c->flags & control_flag::kVerticalBar) != 0, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1,
        __get_brush(c->background), c->background, c->text_colour, static_cast<HMENU>(popup));
    // Stored before the test, so that a failed creation leaves null here, which
    // set_focus_on_control checks for.
    c->control_window = made;
    if (!made)
        return nullptr;
    if (c->variable)
        *static_cast<int32_t *>(c->variable) = static_cast<int32_t>(reinterpret_cast<intptr_t>(made));
    if (!c->second_variable)
        __set_default_window(&made);
    else if (!(w->flags & window_flag::kFortranWindow))
        *static_cast<FILE **>(c->second_variable) =
            wopen(nullptr, "+", -1, static_cast<int>(reinterpret_cast<intptr_t>(made)), 0, 0);
    else {
        // The unit number is an input, read from the program's variable while the window is being
        // made, whereas the C branch above writes its stream out.
        const int16_t unit = static_cast<int16_t>(*static_cast<int32_t *>(c->second_variable));
        const int32_t handle = static_cast<int32_t>(reinterpret_cast<intptr_t>(made));
        OpenToWindow(&unit, &handle);
    }
    return made;
}

}  // namespace

bool create_controls(fancy_window *w)
{
    const LONG units = GetDialogBaseUnits();
    const int32_t hu = LOWORD(units), vu = HIWORD(units);
    HWND parent = static_cast<HWND>(w->window);
    // Ids advance only when a class window is made: if the second of three fails, the others get
    // 300 and 301. Text windows use none.
    int id = 300;
    bool first_candidate = true, chosen = false;
    for (window_control *c = w->first_control; c; c = c->next) {
        const pixel_rectangle r = control_pixel_rectangle(*c, hu, vu);
        c->pixel_left = r.left;
        c->pixel_top = r.top;
        c->pixel_right = r.right;
        c->pixel_bottom = r.bottom;
        const control_window_plan plan = plan_control_window(*c, *w);
        HWND made = nullptr;
        if (plan.text_window) {
            made = create_text_window(w, c, r);
        } else if (plan.class_name) {
            // Cleared first, so that after creation a non-null value can only have been set during
            // CreateWindowExA; that value is kept, otherwise the new handle is filled in.
            if (c->type == 13 && c->child_window)
                c->child_window->window = nullptr;
            // WM_CREATE arrives before CreateWindowExA returns, and provisional_control_procedure
            // reads this global then; setting it later would attach the wrong control.
            if (plan.own_class)
                creating_control = c;
            if (plan.editor)
                creating_editor = c->edit_record;
            made = CreateWindowExA(plan.extended_style, plan.class_name, plan.text, plan.style, r.left, r.top,
                                   r.width, r.height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                   startup.instance, nullptr);
            c->control_window = made;
            if (made) {
                ++id;
                // The font the control took when it was made; none keeps the class's own.
                if (c->font)
                    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
                if (c->type == 13 && c->child_window && !c->child_window->window)
                    c->child_window->window = made;
                // The flag is in place before WM_SETFONT goes out again, and this message is sent
                // even when the control has no font.
                if (plan.select_all_on_first_fill) {
                    c->more_flags |= control_flag::kSelectAllOnFirstFill;
                    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
                }
                ShowWindow(made, SW_SHOW);
                UpdateWindow(made);
                // A list box scrolls sideways only as far as its extent in pixels, which starts at
                // 0.
                if (plan.horizontal_extent)
                    SendMessageA(made, LB_SETHORIZONTALEXTENT, 2500, 0);
            }
        }
        if (made && consider_focus_candidate(*w, *c, first_candidate))
            chosen = true;
        // Written even when no window was made, so the program then reads 0 and not an old handle.
        if (c->handle_variable)
            *c->handle_variable = static_cast<int32_t>(reinterpret_cast<intptr_t>(made));
        if (c->type == kOpenglControl && c->type_record)
            static_cast<opengl_block *>(c->type_record)->control_window = made;
        if (c->scroll_bars && create_scroll_bars_hook)
            create_scroll_bars_hook(c);
    }

    choose_graphics_region_focus(*w);
    if (callback_hooks.initialise_controls)
        callback_hooks.initialise_controls(w->window, 1);
    // An initial control whose window could not be made is passed over, and the parent takes the
    // focus.
    if (w->initial_focus && w->initial_focus->control_window)
        set_focus_on_control(w->initial_focus);
    else
        SetFocus(parent);
    return chosen;
}

HWND set_focus_on_control(window_control *control)
{
    HWND target = static_cast<HWND>(control->control_window);
    if (!target)
        return GetFocus();
    fancy_window *w = control->window;
    // SetFocus sends its focus messages before it returns. With the flag cleared meanwhile,
    // handlers that test it see a window whose controls are not yet created.
    const uint32_t created = w ? w->state_flags & window_flag::kControlsCreated : 0;
    if (w)
        w->state_flags &= ~window_flag::kControlsCreated;
    HWND previous = SetFocus(target);
    // Puts back only the saved bit: a window that had it clear keeps it clear, and other flags
    // changed by handlers survive.
    if (w)
        w->state_flags |= created;
    return previous;
}

void get_action_coordinates(window_control *control, parameter_set *block)
{
    if (!block)
        block = &callback_information;
    RECT r;
    // On failure the block keeps its earlier coordinates.
    if (!control->control_window || !GetWindowRect(static_cast<HWND>(control->control_window), &r))
        return;
    block->action_x = r.left;
    block->action_y = r.top;
}

void get_lb_action_coordinates(window_control *control, int item)
{
    HWND list = static_cast<HWND>(control->control_window);
    RECT window_rect, item_rect;
    if (!list || !GetWindowRect(list, &window_rect))
        return;
    // The item rectangle is relative to the list: a list at (200, 150) with an item at (0, 32)
    // reports (200, 182). For an item the list does not have, the list's own corner is reported.
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&item_rect)) == LB_ERR)
        item_rect.left = item_rect.top = 0;
    callback_information.action_x = window_rect.left + item_rect.left;
    callback_information.action_y = window_rect.top + item_rect.top;
}
