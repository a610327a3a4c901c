/* %gp position markers in shown razad windows: a thread timer runs each
 * case's steps, every step repeated on each tick until the condition it
 * waits for holds. The markers' variables are compared with the marker's
 * place in its window's client area taken to the screen (ClientToScreen) or
 * into the parent's client area (MapWindowPoints), after the window shows,
 * after it moves (SetWindowPos) and after a re-size moves the markers
 * (screenshots position_markers, position_markers_child). */
#include <brox/gui.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

#include "win32_min.h"
#include "razad_steps.h"

extern "C" {
// RECT and POINT are passed as plain int arrays here: four ints for left, top, right and bottom,
// two for x and y.
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI ClientToScreen(void *window, int *point);
int WINAPI MapWindowPoints(void *from, void *to, int *points, unsigned count);
void *WINAPI GetParent(void *window);
int WINAPI SetWindowPos(void *window, void *after, int x, int y, int width, int height, unsigned flags);
}

namespace {

constexpr unsigned kClose = 0x10, kClick = 0xF5;
// SetWindowPos ignores the size or the position it is given when the matching flag is set, so one
// call can move without sizing or size without moving.
constexpr unsigned kNoSize = 0x1, kNoMove = 0x2, kNoZOrder = 0x4, kNoActivate = 0x10;
constexpr control_type kPositionMarker = 14, kButton = 1;

// The seam hands back an untyped address. T is the caller's claim about what lies there and
// nothing checks it: for a variable it is a pointer to that variable, hence the extra dereference
// at each use.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}

// ---- Windows, markers and their places ----------------------------------------------
struct point {
    int x, y;
};
bool operator==(point a, point b) { return a.x == b.x && a.y == b.y; }
point operator+(point a, point b) { return {a.x + b.x, a.y + b.y}; }

// The start value -12345 means "not reported yet", and the steps wait for x to leave it. The
// address of x is also what identifies a marker in the window records, so an object must stay
// where it is once its address has gone to __razad.
struct marker_variables {
    int32_t x = -12345, y = -12345;
    point value() const { return {x, y}; }
};

// Covers a record not found, one whose window is not created yet, a handle already destroyed and a
// window still hidden, so a step can call it on each tick from the start.
bool shown(const fancy_window *w) { return w && w->window && IsWindow(w->window) && IsWindowVisible(w->window); }

// The window record holding the marker bound to m, and the marker.
fancy_window *window_of(const marker_variables &m, window_control **marker = nullptr)
{
    // The live list is walked afresh on each call and no result is kept, so the answer is null
    // before the window has its record and follows the list afterwards.
    for (fancy_window *w = *seam<fancy_window **>("window_list"); w; w = w->next)
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->type == kPositionMarker && c->variable == &m.x) {
                // Written on a match and otherwise left alone, which is why callers start their
                // pointer at nullptr.
                if (marker)
                    *marker = c;
                return w;
            }
    return nullptr;
}
window_control *marker_of(const marker_variables &m)
{
    window_control *c = nullptr;
    window_of(m, &c);
    return c;
}
// The text must match in full and case counts. Controls without a text are passed over, since
// strcmp may not be given null.
window_control *button_of(const fancy_window *w, const char *text)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == kButton && c->text && !strcmp(c->text, text))
            return c;
    return nullptr;
}

// The marker's place in its window's client area, on the screen.
point on_screen(const marker_variables &m)
{
    // The marker must be in the list, as both pointers are used unchecked. Steps therefore call
    // this after their test for a shown window.
    window_control *c = nullptr;
    fancy_window *w = window_of(m, &c);
    // Read from the control at the time of the call, so after a re-size the comparison uses the
    // new layout and not a remembered place.
    int p[2] = {c->pixel_left, c->pixel_top};
    ClientToScreen(w->window, p);
    return {p[0], p[1]};
}
// The same place in the client area of the window's parent.
point in_parent(const marker_variables &m)
{
    window_control *c = nullptr;
    fancy_window *w = window_of(m, &c);
    int p[2] = {c->pixel_left, c->pixel_top};
    // Converts the one point in p straight from one client area to the other. For an MDI child
    // GetParent gives the frame's client window, so the same function serves both kinds of child.
    MapWindowPoints(w->window, GetParent(w->window), p, 1);
    return {p[0], p[1]};
}
point window_corner(void *window)
{
    int r[4] = {};
    GetWindowRect(window, r);
    return {r[0], r[1]};
}
point client_size(void *window)
{
    int r[4] = {};
    GetClientRect(window, r);
    return {r[2] - r[0], r[3] - r[1]};
}
// Moves by a distance, while SetWindowPos wants a new position: on the screen for a top-level
// window, in the parent's client area for a child. A child's caller must pass the parent. With the
// parent's client area at (100, 80) and the child at (110, 95), p becomes (10, 15), and a move by
// (25, 15) asks for (35, 30).
void move_by(void *window, point by, void *parent = nullptr)
{
    int p[2] = {0, 0};
    int r[4] = {};
    GetWindowRect(window, r);
    p[0] = r[0], p[1] = r[1];
    if (parent)
        MapWindowPoints(nullptr, parent, p, 1);
    SetWindowPos(window, nullptr, p[0] + by.x, p[1] + by.y, 0, 0, kNoSize | kNoZOrder | kNoActivate);
}
// Adds to the outer size. The tests measure the client area again afterwards and do not assume it
// grew by the same amount.
void grow_by(void *window, point by)
{
    int r[4] = {};
    GetWindowRect(window, r);
    SetWindowPos(window, nullptr, 0, 0, r[2] - r[0] + by.x, r[3] - r[1] + by.y, kNoMove | kNoZOrder | kNoActivate);
}
// The message is posted, so this returns before the window has gone. False means there was no
// shown window to close.
bool close_window(fancy_window *w)
{
    if (!shown(w))
        return false;
    PostMessageA(w->window, kClose, 0, 0);
    return true;
}

void put_point(const char *label, point p)
{
    put_text(label), put_text(" ("), put_int(p.x), put_text(", "), put_int(p.y), put_text(")\n");
}

// ---- A top-level window: the plain marker, the relative one, a re-size ---------------
// The pivot before the first button: the markers right of it move right with the
// window's width, the one on the line below moves down with its height.
marker_variables plain, relative, below;
// What one step records and the next compares with. The steps are separate calls, so these values
// have to live outside them.
point before_plain, before_relative, before_below, before_size;
// The x and y parts differ, so a result with the axes swapped cannot pass.
const point kMove = {37, 23}, kGrow = {60, 45};

fancy_window *top() { return window_of(plain); }
int top_shown(void *)
{
    fancy_window *w = top();
    // The window can be visible before its markers have been reported, so both are awaited.
    if (!shown(w) || plain.x == -12345)
        return false;
    // Without a parent there is no client area to be relative to, which is why the relative marker
    // is compared with the screen below.
    put_yes_no("a top-level window without a parent:", GetParent(w->window) == nullptr);
    put_yes_no("shown: the plain marker at its place on the screen:", plain.value() == on_screen(plain));
    put_yes_no("shown: the relative marker on the screen too:", relative.value() == on_screen(relative));
    put_yes_no("shown: the marker below on the screen:", below.value() == on_screen(below));
    brox_screenshot(w->window, "position_markers");
    // Recorded before the move, because SetWindowPos can have the window handle its move, and so
    // change the variables, before it returns.
    before_plain = plain.value(), before_relative = relative.value(), before_below = below.value();
    move_by(w->window, kMove);
    return true;
}
int top_moved(void *)
{
    // A changed variable is the sign that the move was reported. From (100, 200) the expected
    // value is (137, 223).
    if (plain.value() == before_plain)
        return false;
    put_yes_no("moved: the plain marker moves with the window:", plain.value() == before_plain + kMove);
    put_yes_no("moved: at its place on the screen:", plain.value() == on_screen(plain));
    put_yes_no("moved: the relative marker follows:",
               relative.value() == before_relative + kMove && relative.value() == on_screen(relative));
    put_yes_no("moved: the marker below follows:", below.value() == before_below + kMove);
    fancy_window *w = top();
    // The moved places become the new base, so the re-size is judged apart from the move.
    before_plain = plain.value(), before_relative = relative.value(), before_below = below.value();
    before_size = client_size(w->window);
    grow_by(w->window, kGrow);
    return true;
}
int top_resized(void *)
{
    fancy_window *w = top();
    const point size = client_size(w->window);
    // Waits for both the new client size and a new report. With the size alone, the old marker
    // values could be compared with the new layout.
    if (size == before_size || plain.value() == before_plain)
        return false;
    // Each difference keeps one axis, as a marker should shift along one only. A client area going
    // from 300 by 120 to 360 by 165 gives dx (60, 0) and dy (0, 45).
    const point dx = {size.x - before_size.x, 0}, dy = {0, size.y - before_size.y};
    put_yes_no("re-sized: the window grew:", dx.x > 0 && dy.y > 0);
    put_yes_no("re-sized: the plain marker moves right by the width's change:",
               plain.value() == before_plain + dx && plain.value() == on_screen(plain));
    put_yes_no("re-sized: the relative marker too:",
               relative.value() == before_relative + dx && relative.value() == on_screen(relative));
    put_yes_no("re-sized: the marker below moves down by the height's change:",
               below.value() == before_below + dy && below.value() == on_screen(below));
    return close_window(w);
}
void top_level()
{
    // The list ends with nullptr. It is static and handed over before __razad, because the steps
    // run while that window is up.
    static const step script[] = {top_shown, top_moved, top_resized, nullptr};
    drive(script);
    // The pivot stands before Left, and each %gp takes an x and a y address in the order of the
    // format: plain, relative (with the grave accent), then below on the second line.
    __razad("%pv%bt[Left]%gp%`gp%bt[Right]%nl%gp%bt[Below]", &plain.x, &plain.y, &relative.x, &relative.y,
            &below.x, &below.y);
}

// ---- A %sh window placed in another with %ch -------------------------------------------
int child_variable;
marker_variables child_plain, child_relative;
point before_child_plain, before_child_relative;
const point kChildMove = {25, 15}, kParentMove = {30, 20};
// Set by child_shown and used by the two steps after it, so those cannot run first.
fancy_window *parent_record;

int child_shown(void *)
{
    fancy_window *child = window_of(child_plain);
    // The child's record may exist before it has been placed, so its parent link and the parent's
    // visibility are awaited too.
    if (!shown(child) || !child->parent || !shown(child->parent) || child_relative.x == -12345)
        return false;
    parent_record = child->parent;
    put_yes_no("the child's window a child of the other window:", GetParent(child->window) == parent_record->window);
    put_yes_no("shown: the plain marker at its place on the screen:", child_plain.value() == on_screen(child_plain));
    put_yes_no("shown: the relative marker at its place in the parent's client area:",
               child_relative.value() == in_parent(child_relative));
    // Guards the check above: if the parent's client area began at the screen's corner, both
    // places would be equal and that check would prove nothing.
    put_yes_no("shown: which is not its place on the screen:", !(child_relative.value() == on_screen(child_relative)));
    brox_screenshot(parent_record->window, "position_markers_child");
    before_child_plain = child_plain.value(), before_child_relative = child_relative.value();
    // The parent is passed so that the child's screen corner is first turned into the parent's
    // coordinates.
    move_by(child->window, kChildMove, parent_record->window);
    return true;
}
int child_moved(void *)
{
    if (child_relative.value() == before_child_relative)
        return false;
    // A shift has the same size in either coordinate system, so kChildMove is added to the
    // relative and the plain marker alike.
    put_yes_no("moved in the parent: the relative marker follows in its client area:",
               child_relative.value() == before_child_relative + kChildMove &&
                   child_relative.value() == in_parent(child_relative));
    put_yes_no("moved in the parent: the plain marker on the screen:",
               child_plain.value() == before_child_plain + kChildMove && child_plain.value() == on_screen(child_plain));
    before_child_relative = child_relative.value();
    // From here before_child_plain holds the corner of the parent's window, not a marker's place.
    // parent_moved reads it in that sense.
    before_child_plain = window_corner(parent_record->window);
    move_by(parent_record->window, kParentMove);
    return true;
}
int parent_moved(void *)
{
    // The relative marker is expected to stay the same, so it cannot signal the move. The parent's
    // own corner does.
    if (window_corner(parent_record->window) == before_child_plain)
        return false;
    // The child keeps its place in the parent: no move of its own.
    put_yes_no("parent moved: the relative marker keeps its place in the parent's client area:",
               child_relative.value() == before_child_relative && child_relative.value() == in_parent(child_relative));
    // Closing the parent is enough, since Windows destroys child windows with their parent.
    return close_window(parent_record);
}
void child_window()
{
    // This call must come first: it ties the child to child_variable, and the second call passes
    // the same variable to %ch to place it. The steps start in between, before the call that shows
    // the pair.
    __razad("%sh%bt[Inside]%gp%`gp", &child_variable, &child_plain.x, &child_plain.y, &child_relative.x,
            &child_relative.y);
    static const step script[] = {child_shown, child_moved, parent_moved, nullptr};
    drive(script);
    __razad("A window with a child%nl%ch%nlBelow it", &child_variable);
}

// ---- An MDI child in a %fr frame: its parent is the frame's client window ---------------
marker_variables mdi_plain, mdi_relative;
point before_mdi_plain, before_mdi_relative;
fancy_window *frame_record;

// Started by the click that frame_shown posts. Until it has run, window_of(mdi_plain) finds
// nothing, and that is what mdi_child_shown waits on.
int open_child()
{
    __razad("An MDI child%nl%gp%`gp%bt[Here]%aw", &mdi_plain.x, &mdi_plain.y, &mdi_relative.x, &mdi_relative.y,
            static_cast<int *>(nullptr));
    return 2;
}
int frame_shown(void *)
{
    // No marker exists yet to find the frame by, so it is taken from the current window and kept
    // for the later steps.
    fancy_window *w = *seam<fancy_window **>("current_window");
    if (!shown(w) || !w->mdi_frame || !w->mdi_frame->control_window)
        return false;
    frame_record = w;
    // Posted and not sent, so the call-back runs from the message loop after this step has
    // returned.
    PostMessageA(button_of(w, "Open")->control_window, kClick, 0, 0);
    return true;
}
int mdi_child_shown(void *)
{
    fancy_window *child = window_of(mdi_plain);
    if (!shown(child) || mdi_relative.x == -12345)
        return false;
    put_yes_no("the MDI child's parent is the frame's client window:",
               GetParent(child->window) == frame_record->mdi_frame->control_window);
    put_yes_no("shown: the plain marker at its place on the screen:", mdi_plain.value() == on_screen(mdi_plain));
    put_yes_no("shown: the relative marker at its place in the frame's client area:",
               mdi_relative.value() == in_parent(mdi_relative));
    before_mdi_plain = mdi_plain.value(), before_mdi_relative = mdi_relative.value();
    // The child's position counts from the frame's client window, not from the frame itself, so
    // that control window is the parent to pass.
    move_by(child->window, kChildMove, frame_record->mdi_frame->control_window);
    return true;
}
int mdi_child_moved(void *)
{
    if (mdi_relative.value() == before_mdi_relative)
        return false;
    put_yes_no("moved in the frame: the relative marker follows in its client area:",
               mdi_relative.value() == before_mdi_relative + kChildMove &&
                   mdi_relative.value() == in_parent(mdi_relative));
    put_yes_no("moved in the frame: the plain marker on the screen:",
               mdi_plain.value() == before_mdi_plain + kChildMove && mdi_plain.value() == on_screen(mdi_plain));
    // Closes the frame, whose closing takes the MDI child with it.
    return close_window(frame_record);
}
void mdi_child()
{
    static const step script[] = {frame_shown, mdi_child_shown, mdi_child_moved, nullptr};
    drive(script);
    // The format creates the frame and its button alone. The child window comes from open_child
    // while this call is running.
    __razad("%fr%nl%^bt[Open]", 400, 300, open_child);
}

// ---- A refresh reports the markers again ----------------------------------------------
marker_variables refreshed;
int resets;
char reset_reason[32];
int reset_and_refresh()
{
    // One byte less than the buffer is copied. The array is static and starts as zeros, so the
    // text stays terminated even when the reason is cut.
    strncpy(reset_reason, __lumipane_string("CALL_BACK_REASON"), sizeof reset_reason - 1);
    // Spoils the reported place on purpose: the check in refreshed_again can then hold only if the
    // marker is reported again afterwards.
    refreshed.x = refreshed.y = -1;
    ++resets;
    return 1;
}
fancy_window *refreshed_window() { return window_of(refreshed); }
int refresh_shown(void *)
{
    fancy_window *w = refreshed_window();
    if (!shown(w) || refreshed.x == -12345)
        return false;
    PostMessageA(button_of(w, "Reset")->control_window, kClick, 0, 0);
    return true;
}
int refreshed_again(void *)
{
    // The counter, not the marker's value, shows that the call-back ran, because -1 in the
    // variables would also look like a change.
    if (!resets)
        return false;
    put_text("the call-back ran for "), put_text(reset_reason), put_text("\n");
    put_yes_no("after a call-back that refreshes: the marker at its place on the screen:",
               refreshed.value() == on_screen(refreshed));
    return close_window(refreshed_window());
}
void refresh()
{
    static const step script[] = {refresh_shown, refreshed_again, nullptr};
    drive(script);
    __razad("%gp%^bt[Reset]", &refreshed.x, &refreshed.y, reset_and_refresh);
}

// The first member is the name by which a case is chosen, so a new case needs its entry here.
const named_case cases[] = {
    {"top_level", top_level},
    {"child_window", child_window},
    {"mdi_child", mdi_child},
    {"refresh", refresh},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
