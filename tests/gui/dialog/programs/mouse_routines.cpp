/* The mouse routines: where the mouse is over a shown razad window and its
 * controls, the cursor moved, and the DOS-era interface read from a graphics
 * region whose mouse fields the test sets (its window procedure, which
 * records them, is another part's). */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "test_output.h"

// Exercises the mouse routines in separate named cases, which main picks by argument, and prints
// labelled results. Two cases call a routine with no region set up and print a line only if it
// returns. The region case plants values in the region's control block and the shared call-back
// record, then reads them back through the routines. The window case registers its steps before
// opening the window, because they work on a window that is already shown.
#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
typedef void *HWND;
struct RECT {
    long left, top, right, bottom;
};
struct POINT {
    long x, y;
};
int WINAPI GetWindowRect(HWND window, RECT *rectangle);
int WINAPI ScreenToClient(HWND window, POINT *point);
int WINAPI ClientToScreen(HWND window, POINT *point);
int WINAPI SetCursorPos(int x, int y);
int WINAPI GetCursorPos(POINT *point);
void *WINAPI GetModuleHandleA(const char *name);
void *WINAPI GetProcAddress(void *module, const char *name);
#include "razad_steps.h"
}

namespace {

// The caller chooses T and nothing checks it: a T that does not match the named object still
// compiles and misreads memory.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// The seam gives the address of the pointer, so each call reads its present value. It can be null,
// which over_the_button tests for.
fancy_window *current() { return *seam<fancy_window **>("current_window"); }
parameter_set &information() { return *seam<parameter_set *>("callback_information"); }

// ---- Without a graphics region -------------------------------------------------------
void position_without_region()
{
    short x = 1, y = 2, buttons = 3;
    GET_MOUSE_POSITION(&x, &y, &buttons);
    put_text("not stopped\n");
}
void press_count_without_region()
{
    short button = 0, count = 5;
    GET_MOUSE_BUTTON_PRESS_COUNT(&button, &count);
    put_text("not stopped\n");
}

// ---- The DOS-era routines over a region ------------------------------------------------
void region_routines()
{
    __create_graphics_region(1, 40, 30);
    GRAPHICS_CONTROL_BLOCK *s = *__pcgb;
    // Three different values, so that swapped outputs would show in the printed lines.
    s->mouse_x = 17, s->mouse_y = 23, s->mouse_buttons = 2;
    short x = 0, y = 0, buttons = 0;
    GET_MOUSE_POSITION(&x, &y, &buttons);
    put_int_line("x", x), put_int_line("y", y), put_int_line("buttons", buttons);

    // Only buttons 0 and 2 get a count. Asking for button 0 twice below shows whether the first
    // read changes what the second one returns.
    information().press_counts[0] = 3, information().press_counts[2] = 1;
    const struct {
        short button;
        const char *label;
    } presses[] = {{0, "left presses"}, {0, "left presses again"}, {2, "middle presses"}, {3, "button 3 presses"}};
    for (const auto &p : presses) {
        // Starts at a value no press count can have, so a routine that leaves it unwritten prints
        // -7.
        short count = -7;
        GET_MOUSE_BUTTON_PRESS_COUNT(&p.button, &count);
        put_int_line(p.label, count);
    }

    const short mask = 0x1234;
    short read_back = 0;
    SET_MOUSE_INTERRUPT_MASK(&mask);
    GET_MOUSE_EVENT_MASK(&read_back);
    put_int_line("event mask", read_back);

    // The routines that do nothing, and the soft reset's status, keep their arguments.
    short words[4] = {0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A};
    // Looked up by exported name and called through one four-pointer type. Under the default C
    // convention the caller removes the arguments, so a routine that takes fewer can be called
    // this way too.
    static const char *const empty[] = {"SET_MOUSE_SENSITIVITY#", "DISPLAY_MOUSE_CURSOR#", "SET_MOUSE_BOUNDS#",
                                        "INITIALISE_MOUSE#", "MOUSE#", "DLGFORMA_DUMMY#"};
    void *library = GetModuleHandleA("broxlibc.dll");
    for (const char *name : empty)
        reinterpret_cast<void (*)(short *, short *, short *, short *)>(GetProcAddress(library, name))(
            &words[0], &words[1], &words[2], &words[3]);
    MOUSE_SOFT_RESET(&words[0]);
    int kept = 0;
    for (short w : words)
        kept += w == 0x5A5A;
    put_int_line("sentinel words kept", kept);
}

// ---- Over a shown window ------------------------------------------------------------
HWND button_window(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 1 && c->control_window)
            return HWND(c->control_window);
    return nullptr;
}
// Returns 0 without moving the cursor until both window and button exist, and 1 once its checks
// are printed.
int over_the_button(void *)
{
    fancy_window *w = current();
    HWND button = w ? button_window(w) : nullptr;
    if (!w || !shown(w->window) || !button)
        return 0;
    RECT r{};
    GetWindowRect(button, &r);
    // Screen coordinates: a button at (100, 50) gives (105, 54). Measured from the button's corner
    // the point is 5 across and 4 down.
    const POINT at = {r.left + 5, r.top + 4};
    SetCursorPos(at.x, at.y);

    HWND window = nullptr;
    int x = -1, y = -1;
    __get_mouse_window_position(reinterpret_cast<void **>(&window), &x, &y);
    // ScreenToClient converts in place, so a copy is used.
    POINT client = at;
    ScreenToClient(HWND(w->window), &client);
    put_yes_no("window position: the razad window:", window == w->window);
    put_yes_no("  in its client area:", x == client.x && y == client.y);
    __get_mouse_control_position(reinterpret_cast<void **>(&window), &x, &y);
    put_yes_no("control position: the button:", window == button);
    put_int_line("  x from its corner", x), put_int_line("  y from its corner", y);

    __set_mouse_cursor_position(w->window, 6, 7);
    POINT cursor{}, expected = {6, 7};
    GetCursorPos(&cursor);
    // GetCursorPos reports screen coordinates, so the client point (6, 7) is converted before the
    // two are compared.
    ClientToScreen(HWND(w->window), &expected);
    put_yes_no("cursor put at a client point:", cursor.x == expected.x && cursor.y == expected.y);

    // The variables still hold the button's results, so zeros afterwards must have been written by
    // this call. The window must not cover the screen's corner.
    SetCursorPos(0, 0);
    __get_mouse_control_position(reinterpret_cast<void **>(&window), &x, &y);
    put_yes_no("over no control: zeros:", !window && x == 0 && y == 0);
    return 1;
}
void window_positions()
{
    static const step list[] = {over_the_button, close_it, nullptr};
    drive(list);
    __razad("Some text to the left %bt[Button]");
}

const named_case cases[] = {
    {"position_without_region", position_without_region},
    {"press_count_without_region", press_count_without_region},
    {"region_routines", region_routines},
    {"window_positions", window_positions},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
