// The MDI frame (control type 21, class "BrennoxMdi"), inside which the %aw
// children of a razad window live, and the routines of those children: the
// child on top, maximising them all together with the top child's system
// menu merged into the parent's menu bar, the active captions, the
// system-menu keys, and CASCADE, TILE_HORIZONTALLY and TILE_VERTICALLY.
#include "box_procedures.h"

#include "callbacks.h"
#include "command_messages.h"
#include "control_init.h"
#include "window_geometry.h"
#include "gui_startup.h"
#include "message_filters.h"
#include "procedure_seams.h"
#include "standard_actions.h"
#include "gui/core/gui_core.h"

#include <cstring>
#include <new>

namespace {

// Posted by flip_topmost_mdi_child rather than sent, so the frame's callback runs from the message
// loop, after the change of top child has finished.
constexpr UINT kPageTurnMessage = WM_USER + 21;

HWND real(const void *handle)
{
    // Null, -1 and handles of destroyed windows all come back as null, so callers have a single
    // value to test.
    HWND h = static_cast<HWND>(const_cast<void *>(handle));
    return h && h != reinterpret_cast<HWND>(-1) && IsWindow(h) ? h : nullptr;
}

bool is_mdi_child(const fancy_window *w) { return w && (w->flags & window_flag::kMdiChild); }

// An MDI child that takes part in maximising (property-sheet pages do not).
bool maximisable(const fancy_window *w)
{
    // The live-window test lets the loops that call this use real(w->window) without testing it
    // again.
    return is_mdi_child(w) && !(w->flags & window_flag::kPropertyPage) && real(w->window);
}

// Looks in state_flags, the changing state; the fixed kinds tested above are in flags. The record
// must not be null.
bool marked(const fancy_window *w, uint32_t flag) { return (w->state_flags & flag) != 0; }

// Set while maximise_mdi runs: the children's own size changes start no
// second round, and the frame does not re-maximise them.
int32_t mdi_resize_suppressed;
// Set while the frame maximises its maximised children again after a size
// change: the menu bar stays as it is.
int32_t mdi_re_maximising;

HWND frame_window(const fancy_window *parent)
{
    // Null when there is no parent, no frame control or no live frame window; callers take that as
    // nothing to do.
    return parent && parent->mdi_frame ? real(parent->mdi_frame->control_window) : nullptr;
}

// ---- The frame's window procedure ------------------------------------------------------

LRESULT control_colour(window_control *frame, HDC dc)
{
    if (frame->font)
        SelectObject(dc, frame->font);
    // The text background and the returned brush take the same colour, so the text cells do not
    // stand out from the rest of the control.
    SetBkColor(dc, frame->background);
    SetTextColor(dc, frame->text_colour);
    return reinterpret_cast<LRESULT>(__get_brush(frame->background));
}

void paint_frame(window_control *frame, HWND window)
{
    // Visible children are cut out of the clip region before the fill, so the background does not
    // flicker over them.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    if (fancy_window *parent = frame->window)
        for (fancy_window *child = parent->first_mdi_child; child; child = child->next_mdi_child) {
            HWND h = is_mdi_child(child) ? real(child->window) : nullptr;
            if (!h || !IsWindowVisible(h))
                continue;
            RECT r;
            GetWindowRect(h, &r);
            // GetWindowRect gives screen coordinates, while clipping needs the frame's own; the 2
            // converts both corners of the rectangle.
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
            // The hole is smaller than the child: one at (10,20)-(110,120) excludes
            // (10,26)-(109,119). The strip along its top, right and bottom edges is left in the
            // clip region.
            ExcludeClipRect(dc, r.left, r.top + 6, r.right - 1, r.bottom - 1);
        }
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, __get_brush(frame->background));
    EndPaint(window, &ps);
}

void keep_children_maximised(window_control *frame);

LRESULT handle(window_control *frame, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A case that breaks still reaches DefWindowProcA below; one that returns has dealt with the
    // message completely.
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return control_colour(frame, reinterpret_cast<HDC>(wparam));
    case WM_ERASEBKGND:
        // Reports the background as erased; paint_frame fills it, and erasing here too would draw
        // it twice.
        return 1;
    case WM_PAINT:
        paint_frame(frame, window);
        return 0;
    case WM_SETFOCUS: {
        fancy_window *parent = frame->window;
        fancy_window *child = parent ? parent->first_mdi_child : nullptr;
        HWND h = child ? real(child->window) : nullptr;
        // The list's first child only serves as a way in: GW_HWNDFIRST finds the sibling highest
        // in the Z order, and that one gets the focus.
        if (h)
            if (HWND first = GetWindow(h, GW_HWNDFIRST)) {
                SetFocus(first);
                return 0;
            }
        break;
    }
    case WM_SIZE:
        keep_children_maximised(frame);
        break;
    case kPageTurnMessage:
        // The callback is looked at again here, since the message was posted and the callback may
        // have been taken away meanwhile.
        if (frame->callback)
            call_function(frame->callback, "MDI_PAGE_TURN", 0, 0);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTTAB;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// ---- The children ------------------------------------------------------------------------

int32_t topmost_change_guard;

void flip_topmost_mdi_child(fancy_window *parent, fancy_window *child)
{
    // An unchanged child ends the call, so the program's variable is written and its callback run
    // only for a real change.
    if (!parent || parent->topmost_mdi_child == child)
        return;
    parent->topmost_mdi_child = child;
    window_control *frame = parent->mdi_frame;
    if (!frame)
        return;
    // The program sees the child's window handle as a 32-bit integer, or 0 when no child is on
    // top. It is stored before the message is posted, so the callback finds the new value.
    if (auto *variable = static_cast<int32_t *>(frame->variable))
        *variable = child ? static_cast<int32_t>(reinterpret_cast<intptr_t>(child->window)) : 0;
    if (frame->callback)
        if (HWND h = real(frame->control_window))
            PostMessageA(h, kPageTurnMessage, 0, 0);
}

void maximise_mdi_menu(fancy_window *parent, fancy_window *child, int maximise);

// The child whose window is on top inside the frame becomes the topmost
// child, and the merged system menu follows it.
void change_topmost_mdi_child(fancy_window *parent)
{
    HWND frame = frame_window(parent);
    // The guard stops re-entry: BringWindowToTop and the menu changes below can send messages that
    // lead back here.
    if (!frame || topmost_change_guard)
        return;
    // GW_CHILD gives the child highest in the Z order. If it belongs to no listed MDI child, the
    // topmost child stays as it was.
    HWND top = GetWindow(frame, GW_CHILD);
    fancy_window *child = parent->first_mdi_child;
    while (child && !(is_mdi_child(child) && real(child->window) == top))
        child = child->next_mdi_child;
    if (!child || child == parent->topmost_mdi_child)
        return;
    topmost_change_guard = 1;
    // While maximise_mdi runs it looks after the menu itself, and only the topmost child is
    // updated here.
    if (!mdi_resize_suppressed) {
        fancy_window *old = parent->topmost_mdi_child;
        // The old child's menu must come out first: the parent holds one merged menu at a time,
        // and while kMdiMenuMerged is set the new child's would not be inserted. The old record is
        // checked for existence because its window may have closed.
        if (old && fancy_window_exists(old) && marked(old, window_flag::kMdiMaximised))
            maximise_mdi_menu(parent, old, 0);
        if (IsZoomed(top))
            maximise_mdi_menu(parent, child, 1);
    }
    flip_topmost_mdi_child(parent, child);
    BringWindowToTop(top);
    re_draw_caption(parent);
    topmost_change_guard = 0;
}

// The parent's own menu, or its menu bar.
HMENU parent_menu(const fancy_window *parent)
{
    return static_cast<HMENU>(parent->menus[0] ? parent->menus[0] : parent->menus[1]);
}

// A maximised child's system menu goes to the left of the parent's menu
// bar, shown by the system-menu picture, and a restore button (command
// 0xF00) to its right; restoring takes both away again.
void maximise_mdi_menu(fancy_window *parent, fancy_window *child, int maximise)
{
    if (!parent || !child || marked(parent, window_flag::kMdiMenuAdjusting))
        return;
    // Changing the menu bar can change the parent's size. This flag blocks a nested call and makes
    // keep_children_maximised ignore the size messages that result.
    parent->state_flags |= window_flag::kMdiMenuAdjusting;
    HMENU menu = parent_menu(parent);
    HWND child_window = real(child->window);
    // Two flags work together: kMdiMaximised belongs to the child, kMdiMenuMerged to the parent.
    // Repeating a call with the same direction therefore changes no menu.
    if (maximise && !marked(child, window_flag::kMdiMaximised)) {
        child->state_flags |= window_flag::kMdiMaximised;
        if (HMENU system = child_window ? GetSystemMenu(child_window, FALSE) : nullptr) {
            EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
            static constexpr UINT kGreyed[] = {SC_MAXIMIZE, SC_MOVE, SC_SIZE};
            for (UINT item : kGreyed)
                EnableMenuItem(system, item, MF_BYCOMMAND | MF_GRAYED);
            // During re-maximising the child's flag still follows its state, but the bar is left
            // alone, so it does not flash or alter the frame's size again.
            if (menu && !mdi_re_maximising && !marked(parent, window_flag::kMdiMenuMerged)) {
                InsertMenuA(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(system),
                            reinterpret_cast<LPCSTR>(startup.close_box));
                AppendMenuA(menu, MF_BITMAP | MF_RIGHTJUSTIFY, kMdiRestoreCommand,
                            reinterpret_cast<LPCSTR>(startup.restore_box));
                parent->state_flags |= window_flag::kMdiMenuMerged;
            }
        }
    } else if (!maximise && marked(child, window_flag::kMdiMaximised)) {
        child->state_flags &= ~window_flag::kMdiMaximised;
        if (menu && !mdi_re_maximising && marked(parent, window_flag::kMdiMenuMerged)) {
            // RemoveMenu detaches the popup without destroying it; DeleteMenu would destroy the
            // system menu that the child still uses. Position 0 is where the merge inserted it.
            RemoveMenu(menu, 0, MF_BYPOSITION);
            RemoveMenu(menu, kMdiRestoreCommand, MF_BYCOMMAND);
            parent->state_flags &= ~window_flag::kMdiMenuMerged;
        }
    }
    // Windows does not redraw a menu bar by itself after its items change.
    if (HWND parent_window = real(parent->window))
        DrawMenuBar(parent_window);
    parent->state_flags &= ~window_flag::kMdiMenuAdjusting;
}

constexpr LONG kCaptionAndBorder = WS_CAPTION | WS_THICKFRAME;

// Maximising one child maximises every child of its parent, without their
// captions and borders; restoring one restores them all.
void maximise_mdi(fancy_window *child, int maximise)
{
    fancy_window *parent = child ? child->parent : nullptr;
    // Showing the siblings below sends size messages that can ask for maximising again; the flag
    // ends those calls here.
    if (!parent || mdi_resize_suppressed)
        return;
    // Must come before the flag is set, while the call can still move the merged menu to the child
    // now on top. The topmost child read below is then current.
    change_topmost_mdi_child(parent);
    mdi_resize_suppressed = 1;
    fancy_window *top = parent->topmost_mdi_child;
    HWND top_window = top && fancy_window_exists(top) ? real(top->window) : nullptr;
    if (top_window) {
        maximise_mdi_menu(parent, top, maximise);
        SetWindowPos(top_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_DRAWFRAME);
    }
    // Redrawing is switched off for the whole round and on again at the end; every path from here
    // must reach the second call.
    set_mdi_redraw_status(parent, 0);
    for (fancy_window *c = parent->first_mdi_child; c; c = c->next_mdi_child) {
        if (!maximisable(c))
            continue;
        HWND h = real(c->window);
        // The child that started the round is not shown again; only its siblings have to follow
        // it.
        if (c != child)
            ShowWindow(h, maximise ? SW_MAXIMIZE : SW_SHOWNORMAL);
        // Both sets of bits are cleared first, and restoring adds back only those in the child's
        // own style: a child with a caption but no sizing border gets just the caption.
        LONG style = GetWindowLongA(h, GWL_STYLE) & ~kCaptionAndBorder;
        if (!maximise)
            style |= static_cast<LONG>(c->style) & kCaptionAndBorder;
        SetWindowLongA(h, GWL_STYLE, style);
        re_draw_caption(c);
        // A style written with SetWindowLongA has no effect on the frame until SWP_FRAMECHANGED
        // makes Windows work it out again.
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (top_window) {
        if (HWND parent_window = real(parent->window))
            DrawMenuBar(parent_window);
        re_draw_caption(parent);
        // Showing the siblings may have raised them, so the top child is put back above them.
        SetWindowPos(top_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    HWND frame = frame_window(parent), own = real(child->window);
    if (maximise && frame && own) {
        // The client area's top left at the frame's origin: border and
        // caption lie outside the frame's view.
        RECT outer;
        POINT client = {0, 0};
        GetWindowRect(own, &outer);
        ClientToScreen(own, &client);
        // A child's position counts from the frame's client area. With the outer corner at
        // (100,50) and the client corner at (104,54), the child moves to (-4,-4) and its client
        // area starts at (0,0).
        SetWindowPos(own, nullptr, outer.left - client.x, outer.top - client.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    set_mdi_redraw_status(parent, 1);
    mdi_resize_suppressed = 0;
}

// After the frame changes size its maximised children are maximised again
// to the new size; the top one stays on top.
void keep_children_maximised(window_control *frame)
{
    fancy_window *parent = frame->window;
    if (!parent || mdi_resize_suppressed || marked(parent, window_flag::kMdiMenuAdjusting))
        return;
    // Showing a child again brings it to the top for a moment: the topmost
    // child stays the one it was.
    fancy_window *top = parent->topmost_mdi_child;
    // The old value is saved, not assumed to be 0, because a size change can arrive while
    // change_topmost_mdi_child already holds the guard.
    const int32_t guard = topmost_change_guard;
    topmost_change_guard = 1;
    mdi_re_maximising = 1;
    for (fancy_window *c = parent->first_mdi_child; c; c = c->next_mdi_child) {
        HWND h = maximisable(c) ? real(c->window) : nullptr;
        if (!h || !IsZoomed(h))
            continue;
        // The child is taken off the screen first, so that showing it maximised fits it to the
        // frame's present size.
        ShowWindow(h, startup.windows_version < 4 ? SW_MINIMIZE : SW_HIDE);
        ShowWindow(h, SW_SHOWMAXIMIZED);
    }
    mdi_re_maximising = 0;
    topmost_change_guard = guard;
    // Comes after the loop, since the child shown last would otherwise be left on top.
    if (top && fancy_window_exists(top))
        if (HWND h = real(top->window); h && IsZoomed(h))
            SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Ctrl+F4 closes the child and Ctrl+F6 goes to the next one.
void adjust_mdi_system_menu(fancy_window *w)
{
    HWND window = real(w->window);
    HMENU menu = window ? GetSystemMenu(window, FALSE) : nullptr;
    // The item is appended and the keys are added at every call, so this is to run once for each
    // window.
    if (menu) {
        ModifyMenuA(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "Close\tCtrl+F4");
        AppendMenuA(menu, MF_STRING, SC_NEXTWINDOW, "Next\tCtrl+F6");
    }
    // Three keys serve two commands: SC_NEXTWINDOW can be reached by either of two.
    const struct {
        uint32_t command, key;
    } keys[] = {{SC_CLOSE, 0x273}, {SC_NEXTWINDOW, 0x275}, {SC_NEXTWINDOW, 0x32C}};
    for (const auto &k : keys) {
        auto *entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
        confirm(entry);
        *entry = {w->accelerators, WM_SYSCOMMAND, k.command, nullptr, k.key};
        // New entries go to the front of the window's list, ahead of those already there.
        w->accelerators = entry;
    }
}

// Each MDI child's caption shows whether the focus lies inside it.
void check_active_children()
{
    HWND focus = GetFocus();
    for (fancy_window *w = window_list; w; w = w->next) {
        if (!is_mdi_child(w) || !w->parent || !fancy_window_exists(w->parent) || !w->parent->mdi_frame)
            continue;
        HWND h = real(w->window);
        if (!h)
            continue;
        // IsChild also accepts deeper descendants, so a focused control inside the child counts.
        if (focus && (focus == h || IsChild(h, focus))) {
            if (!w->mdi_shown_active)
                w->mdi_shown_active = 1;
            // Gaining the focus also raises the child, which keeps the Z order and the topmost
            // child in step.
            if (w->parent->topmost_mdi_child != w)
                SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
            PostMessageA(h, WM_NCACTIVATE, 1, 0);
        } else if (w->mdi_shown_active) {
            HWND parent = real(w->parent->window), frame = frame_window(w->parent);
            // The child keeps its active caption while the focus is in the parent but outside the
            // frame, as on a button beside it. Focus on the frame, in another child, in an
            // unrelated window or nowhere makes it inactive.
            if (focus && parent && (focus == parent || IsChild(parent, focus)) && frame && focus != frame &&
                !IsChild(frame, focus))
                continue;
            w->mdi_shown_active = 0;
            PostMessageA(h, WM_NCACTIVATE, 0, 0);
        }
    }
}

// Fits the hook's signature; the window passed is not used, and all children are checked.
void check_active_children_of(fancy_window *) { check_active_children(); }

// ---- CASCADE and the tiles -----------------------------------------------------------

int arrange_mdi_children(standard_action_id action, fancy_window *w)
{
    HWND frame = w ? frame_window(w) : nullptr;
    fancy_window *children[256];
    int count = 0;
    if (frame)
        for (fancy_window *c = w->first_mdi_child; c && count < 256; c = c->next_mdi_child)
            if (is_mdi_child(c) && real(c->window))
                children[count++] = c;
    // The result depends on the action alone, 2 for a cascade and 1 for a tile, whether or not
    // there was a child to arrange.
    if (count == 0)
        return action == kActionCascade ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        // Maximised children are restored first, as they would not keep the positions given below.
        // The state is read afresh for each, since restoring one can restore the others.
        HWND h = real(children[i]->window);
        if (IsZoomed(h) || (children[i]->state_flags & window_flag::kMdiMaximised))
            ShowWindow(h, SW_RESTORE);
    }
    // Read only now, because restoring may take the merged menu away and change the frame's size.
    RECT client;
    GetClientRect(frame, &client);
    if (action == kActionCascade) {
        // One step is a sizing border plus a caption, so each caption stays visible: with 4 and 19
        // pixels the children start at 0, 23 and 46 both across and down.
        const int s = GetSystemMetrics(SM_CYFRAME) + startup.caption_height;
        fancy_window *active = w->topmost_mdi_child;
        int step = 0;
        auto place = [&](fancy_window *c) {
            SetWindowPos(real(c->window), nullptr, step * s, step * s, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ++step;
        };
        bool active_listed = false;
        for (int i = 0; i < count; ++i) {
            if (children[i] == active) {
                active_listed = true;
                continue;
            }
            place(children[i]);
        }
        // The active child is placed last, at the largest offset. It is skipped when it was not
        // collected above, so a null one is never placed.
        if (active_listed)
            place(active);
        return 2;
    }
    const bool horizontal = action == kActionTileHorizontally;
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Whole pixels only: a height of 500 for 3 children gives 166 each, at 0, 166 and 332, and the
    // last 2 pixels stay uncovered.
    const int share = (horizontal ? height : width) / count;
    for (int i = 0; i < count; ++i) {
        if (horizontal)
            SetWindowPos(real(children[i]->window), nullptr, 0, i * share, width, share,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(real(children[i]->window), nullptr, i * share, 0, share, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}

}  // namespace

LRESULT CALLBACK mdi_frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return control_message(window, message, wparam, lparam, handle);
}

void start_box_windows()
{
    // Each hook is filled only while empty, so a routine installed earlier stays and a second call
    // changes none of them. The hooks are how other code reaches these routines, which are local
    // to this file.
    razad_window_seams &h = razad_window_hooks;
    if (!h.change_topmost_mdi_child)
        h.change_topmost_mdi_child = change_topmost_mdi_child;
    if (!h.flip_topmost_mdi_child)
        h.flip_topmost_mdi_child = flip_topmost_mdi_child;
    if (!h.adjust_mdi_system_menu)
        h.adjust_mdi_system_menu = adjust_mdi_system_menu;
    if (!h.maximise_mdi_menu)
        h.maximise_mdi_menu = maximise_mdi_menu;
    if (!geometry_hooks.maximise_mdi)
        geometry_hooks.maximise_mdi = maximise_mdi;
    if (!h.check_active_children)
        h.check_active_children = check_active_children_of;
    if (!filter_hooks.check_active_children)
        filter_hooks.check_active_children = check_active_children;
    if (!standard_action_hooks.arrange_mdi_children)
        standard_action_hooks.arrange_mdi_children = arrange_mdi_children;
    start_box_frames();
}
