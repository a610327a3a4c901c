// The razad entries: the C, Fortran and descriptor forms, the pre-packed
// arguments' exports, and the call itself: continuation, a new window, the
// scan of the format, the end checks, the end of the layout, the window's
// size and place, its creation, the wait and the result.
#include "razad_entry.h"

#include "callbacks.h"
#include "control_codes.h"
#include "control_init.h"
#include "dialog.h"
#include "font_codes.h"
#include "format_codes.h"
#include "gui_startup.h"
#include "layout.h"
#include "list_codes.h"
#include "menus.h"
#include "razad_arguments.h"
#include "razad_packing.h"
#include "window_appearance.h"
#include "window_codes.h"
#include "window_geometry.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

#include <cstdarg>
#include <type_traits>

// Carries a razad call from its argument words to its result. Each entry leaves the descriptor and
// the language of its call in file state and hands over to one shared routine, which takes and
// clears both before it scans the format. That routine opens a window or continues the current
// one, lets the scan fill it through the text and code handlers, and then lays out, measures,
// creates and waits. A format that asks for continuation returns -1 early and leaves its window
// current for the next call. Windows stack through previous_current, and the clean-up pops the top
// one.
int32_t razad_window_creating;
int32_t *pending_child_variable;
int32_t razad_used;

namespace {

// The calling sequence lays the arguments out as a run of words: the
// variable list starts at the word after the last named argument.
static_assert(std::is_same<va_list, char *>::value, "va_list walks the argument words");
constexpr size_t kWord = sizeof(argument_word);

const char *pending_descriptor;  // a descriptor's groups after the format's
int32_t fortran_call;            // the call came from RAZAD# or WINDOW_PRINTF##
int32_t passive_razad;           // the next window is built but not created
int32_t continuation_count;      // of the current window

constexpr control_type kHelpLine = 24;
constexpr int32_t kChildIdentifier = 510;
// Stands in the window field of a child built without a parent, for which create_child makes no
// real window.
constexpr intptr_t kPendingChildHandle = -1;

// What handles the scan's text runs and codes.
void text_run(const char *run, size_t length, int keep_open, void *)
{
    handle_text(run, run + length, keep_open, 1);
}
void format_code_found(char **format, char **arguments, const format_code &code, void *)
{
    do_format_code(format, arguments, code);
}

// A descriptor's groups after its first, the format's ("*C").
const char *after_format_group(const char *descriptor)
{
    // Skips two characters, so "*C*II" gives "*II". The test for the NUL keeps a shorter
    // descriptor from being read past its end, and a null one stays null, which leaves the
    // arguments unchecked.
    if (!descriptor)
        return nullptr;
    size_t skip = 0;
    while (skip < 2 && descriptor[skip])
        ++skip;
    return descriptor + skip;
}

// Puts a fresh record on top of the window stack and resets the counters and limits that the
// format codes share, so nothing carries over from the window before it.
void start_new_window()
{
    if (startup.program_exit)
        dialog_fatal("Attempt to call razad at program exit");
    // Only a continued call fills the suffix. The count starts at 0 and is raised before it is
    // printed, so the first continued call reads " (continuation 1)".
    continuation_suffix[0] = '\0';
    continuation_count = 0;
    __initialise_lumipane_plus();
    razad_cleanup_hook = cleanup_razad;
    fancy_window *w = new_fancy_window();
    // The link must be stored before current_window changes, as cleanup_razad goes back through it
    // to the outer window.
    w->previous_current = current_window;
    current_window = w;
    w->result = 0;
    layout_new_window();
    control_serial_counter = 1000;
    button_number_counter = 1;
    reset_edit_box_limits();
    reset_list_codes();
    razad_used = 1;
    w->font = default_font_description;
    w->current_font = startup.default_font;
    w->dialog_resource = 0;
}

// Uses up pending_child_variable before the scan starts: the window is tied to the variable, which
// reads -1 from here on.
void bind_to_pending_child(fancy_window *w)
{
    w->control_variable = pending_child_variable;
    *pending_child_variable = -1;
    // The first flag makes razad_call return without waiting, the second sends it to create_child
    // and gives the window the origin 0, 0.
    w->flags |= window_flag::kHasControlVariable | window_flag::kChildWindow;
    w->flags &= ~window_flag::kDialogFrame;
    // With these flags off, size_and_place adds neither their styles nor the pixels they would
    // take.
    w->frame_flags &= ~(window_flag::kCaption | window_flag::kSystemMenu | window_flag::kSizingFrame |
                        window_flag::kMinimiseBox | window_flag::kMaximiseBox);
    for (int32_t &margin : w->margins)
        margin = 0;
    // Cleared so that the next razad call makes an ordinary window again.
    pending_child_variable = nullptr;
}

// The end of the layout: the last line centred, the help line, every line
// centred and aligned, the margins.
void finish_layout(fancy_window *w)
{
    centre_information();
    // The help line is added once, and only when help is not shown as tooltips. It has to be
    // located before centre_all_information and align_information run over the lines.
    if ((w->flags & window_flag::kHelpPresent) && !w->help_line && !(w->flags & window_flag::kTooltips)) {
        next_line();
        window_control *line = new_window_control(kHelpLine);
        // Layout units are a quarter of a base unit across and an eighth down, so help of 30 by 1
        // characters takes 120 by 8 units.
        line->width = w->help_width * 4;
        line->height = w->help_height * 8;
        locate(line, 0);
        w->help_line = line;
    }
    centre_all_information();
    align_information();
    apply_margins(*w);
}

// Runs when the control list is complete, the help line included. The two tests exclude each
// other: the first takes only static text, the second everything but static text and the type that
// keeps its colour.
void fix_background_colours(fancy_window *w)
{
    constexpr control_type kKeepsColour = 10;
    for (window_control *c = w->first_control; c; c = c->next) {
        if ((w->flags & window_flag::kLook3d) && c->type == kStaticText)
            c->background = system_colours.face;
        if (w->dialog_resource > 0 && c->type != kStaticText && c->type != kKeepsColour)
            c->background = system_colours.window;
    }
}

// The windows that have a hover-help mouse hook.
struct mouse_hook_node {
    mouse_hook_node *next;
    fancy_window *window;
    HHOOK hook;
};
// Head of the list, newest first; it owns its nodes.
mouse_hook_node *mouse_hooks;

// Hooks the calling thread only. The node is kept even when the hook could not be set, with a null
// handle that remove_mouse_hook skips.
void add_mouse_hook(fancy_window *w)
{
    HHOOK hook = SetWindowsHookExA(WH_MOUSE, mouse_handler, startup.instance, GetCurrentThreadId());
    auto *node = static_cast<mouse_hook_node *>(malloc(sizeof(mouse_hook_node)));
    confirm(node);
    *node = {mouse_hooks, w, hook};
    mouse_hooks = node;
}

}  // namespace

// Walks the links rather than the nodes, so the head is unlinked like any other node. A window
// without a node leaves the list as it is.
void remove_mouse_hook(fancy_window *w)
{
    for (mouse_hook_node **link = &mouse_hooks; *link; link = &(*link)->next) {
        if ((*link)->window != w)
            continue;
        mouse_hook_node *node = *link;
        *link = node->next;
        if (node->hook)
            UnhookWindowsHookEx(node->hook);
        free(node);
        return;
    }
}

namespace {

// razad_call frees the grid before the modal wait and again after it; the null pointer makes the
// second free harmless.
void free_grid()
{
    free(layout_grid.bits);
    layout_grid.bits = nullptr;
}

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }

// Size and place in pixels, the frame allowance and the styles.
void size_and_place(fancy_window *w)
{
    // The base units come packed, the horizontal one in the low word and the vertical one in the
    // high word.
    const LONG units = GetDialogBaseUnits();
    const int32_t hu = LOWORD(units), vu = HIWORD(units);
    // A window with a menu bar is at least as wide as the bar's estimate.
    const int32_t extent_x = w->menus[0] ? larger(layout.extent_x, w->menu_width) : layout.extent_x;
    // Turns layout units into pixels: with base units of 8 by 16, an extent of 200 by 100 becomes
    // 200 * 8 / 4 = 400 by 100 * 16 / 8 = 200.
    const int32_t width = extent_x * hu / 4, height = layout.extent_y * vu / 8;
    const bool explicit_position = (w->flags & window_flag::kExplicitPosition) != 0;
    const bool child = (w->flags & window_flag::kChildWindow) != 0;
    if (explicit_position) {
        // x and y as given (%sp, %dg, %aw)
    } else if (child) {
        // A child's place is relative to its parent's client area, so this is the top left corner
        // there.
        w->x = w->y = 0;
    } else {
        // Centres the contents alone for now; the shift at the end of this method accounts for the
        // frame. A window larger than the screen starts at 0 rather than off its edge.
        w->x = larger(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
        w->y = larger(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    }
    // Gathers the pixels that the frame, menu and scroll bars take beyond the contents. A vertical
    // bar costs width, a horizontal one height.
    int32_t extra_width = 0, extra_height = 0;
    if (w->menus[0] || w->menus[1])
        extra_height += startup.menu_height;
    if (w->frame_flags & window_flag::kCaption)
        extra_height += startup.caption_height;
    if (w->frame_flags & window_flag::kVerticalScroll)
        extra_width += startup.v_scroll_width;
    if (w->frame_flags & window_flag::kHorizontalScroll)
        extra_height += startup.h_scroll_height;
    if (w->frame_flags & window_flag::kSystemMenu)
        w->style |= WS_SYSMENU;
    // A dialog frame has a fixed set of styles: the sizing frame and the minimise and maximise
    // boxes are looked at only in the other branch.
    if (w->flags & window_flag::kDialogFrame) {
        w->style |= WS_CAPTION;
        if (w->frame_flags & window_flag::kBorder)
            w->style |= WS_BORDER;
        else
            w->extended_style |= WS_EX_DLGMODALFRAME;
        extra_width += 2 * GetSystemMetrics(SM_CXBORDER);
        extra_height += 2 * GetSystemMetrics(SM_CYBORDER);
    } else {
        if (w->frame_flags & window_flag::kCaption)
            w->style |= WS_CAPTION;
        if ((w->frame_flags & window_flag::kSizingFrame) && (w->frame_flags & window_flag::kThinEdgeResize)) {
            // The low byte of the version's low word is the major version; below 4 the thin edges
            // add nothing.
            if (LOBYTE(LOWORD(GetVersion())) >= 4) {
                extra_width += 2 * GetSystemMetrics(SM_CXEDGE);
                extra_height += 2 * GetSystemMetrics(SM_CYEDGE);
            }
        } else if (w->frame_flags & window_flag::kSizingFrame) {
            w->style |= WS_THICKFRAME;
            extra_width += 2 * GetSystemMetrics(SM_CXFRAME);
            extra_height += 2 * GetSystemMetrics(SM_CYFRAME);
        }
        if (w->frame_flags & window_flag::kMinimiseBox)
            w->style |= WS_MINIMIZEBOX;
        if (w->frame_flags & window_flag::kMaximiseBox)
            w->style |= WS_MAXIMIZEBOX;
    }
    // Must be set before razad_call reaches its wait, which lasts as long as this flag does.
    w->state_flags |= window_flag::kBuilt;
    // right and bottom are the last pixels inside the window, hence the - 1. With x at 100, a
    // width of 400 and an allowance of 8, right is 507, and create turns that back into 408.
    w->right = w->x + larger(width + extra_width, w->min_client_width) - 1;
    w->bottom = w->y + larger(height + extra_height, w->min_client_height) - 1;
    if (!explicit_position && !child) {
        // Moves the window by half the allowance so that its contents stay centred: in the same
        // example x goes from 100 to 96 and right from 507 to 503. Given positions and children
        // are not moved.
        w->x -= extra_width / 2;
        w->right -= extra_width / 2;
        w->y -= extra_height / 2;
        w->bottom -= extra_height / 2;
    }
}

// The size variables of %sz: 1 starts minimised, the largest int
// maximised, another width an explicit size.
bool explicit_size(fancy_window *w, int32_t &width, int32_t &height)
{
    // With no variable, or a 0 in it, the size that size_and_place worked out stands. A false
    // result leaves width and height untouched.
    if (!w->size_variables[0] || *w->size_variables[0] == 0)
        return false;
    const int32_t value = *w->size_variables[0];
    // Each start state clears the other one, so the last word is the variable's and show_command
    // finds a single state.
    if (value == 1) {
        w->frame_flags = (w->frame_flags & ~window_flag::kStartMaximised) | window_flag::kStartMinimised;
        return false;
    }
    if (value == INT32_MAX) {
        w->frame_flags = (w->frame_flags & ~window_flag::kStartMinimised) | window_flag::kStartMaximised;
        return false;
    }
    width = value;
    // Without a height variable the height already worked out is kept, which is why size_and_place
    // has to run first.
    height = w->size_variables[1] ? *w->size_variables[1] : w->bottom - w->y + 1;
    return true;
}

// Minimised wins over maximised, and both over inactive. SW_SHOWNA shows the window without
// activating it; a child ignores the inactive flag.
int show_command(fancy_window *w, bool child)
{
    if (w->frame_flags & window_flag::kStartMinimised)
        return SW_SHOWMINIMIZED;
    if (w->frame_flags & window_flag::kStartMaximised)
        return SW_SHOWMAXIMIZED;
    if (!child && (w->frame_flags & window_flag::kInactive))
        return SW_SHOWNA;
    return SW_SHOW;
}

// Both kinds of window are made here. The flag is raised around CreateWindowExA because the system
// sends the window its first messages inside that call. For a child the identifier is a control
// number, for a top-level window it is null. A failure stops the call, so the callers get a real
// handle.
HWND create(fancy_window *w, HWND parent, HMENU identifier)
{
    razad_window_creating = 1;
    HWND window = CreateWindowExA(w->extended_style, w->class_name, w->caption, w->style, w->x, w->y,
                                  w->right - w->x + 1, w->bottom - w->y + 1, parent, identifier, startup.instance,
                                  nullptr);
    razad_window_creating = 0;
    if (!window)
        dialog_fatal("%s", kResourcesExhausted);
    return window;
}

void create_child(fancy_window *w)
{
    w->style |= WS_CHILD | WS_CLIPSIBLINGS;
    // With no parent there is nothing to create the child in yet, so only the marker is stored.
    if (!w->parent) {
        w->window = reinterpret_cast<void *>(kPendingChildHandle);
        return;
    }
    HWND parent = static_cast<HWND>(w->parent->window);
    // An MDI child belongs in the control window of the frame's MDI control once that exists, not
    // in the frame window itself.
    if ((w->flags & window_flag::kMdiChild) && w->parent->mdi_frame && w->parent->mdi_frame->control_window)
        parent = static_cast<HWND>(w->parent->mdi_frame->control_window);
    HWND window = create(w, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kChildIdentifier)));
    w->window = window;
    ShowWindow(window, show_command(w, true));
    UpdateWindow(window);
    SetFocus(window);
}

// Picks an owner, creates and shows the window, then applies an explicit size.
void create_top_level(fancy_window *w, int32_t width, int32_t height, bool sized)
{
    HWND owner = nullptr;
    // An owner given for the window comes first, then the window whose call-back is running. The
    // latter is checked for existence, since it may have been closed meanwhile. An independent
    // window gets no owner.
    if (!(w->flags & window_flag::kIndependent)) {
        if (w->owner_window)
            owner = static_cast<HWND>(w->owner_window);
        else if (fancy_window_exists(callback_owner_window))
            owner = static_cast<HWND>(callback_owner_window->window);
    }
    // Without WS_POPUP the system makes an overlapped window, which has a title bar whether asked
    // for or not.
    if (!(w->frame_flags & window_flag::kCaption))
        w->style |= WS_POPUP;
    HWND window = create(w, owner, nullptr);
    w->window = window;
    // A hidden window is never shown here. Its message is posted, not sent, so it is handled from
    // the message queue after creation has finished.
    if (w->frame_flags & window_flag::kStartHidden) {
        if (w->startup_callback)
            PostMessageA(window, WM_USER + 6, 0, 0);
    } else {
        ShowWindow(window, show_command(w, false));
    }
    UpdateWindow(window);
    // Comes last and keeps the place. sized is false for a minimised or maximised start, so this
    // cannot undo either.
    if (sized)
        MoveWindow(window, w->x, w->y, width, height, TRUE);
}

// The debugger's call-stack mark, kept for the call and put back after it.
struct call_mark {
    // Held by the object so that the destructor puts it back on every return of razad_call, the
    // early -1 and 0 included.
    callstack_record saved;
    call_mark() { __preserve_callstack(&saved); }
    ~call_mark() { __restore_callstack(&saved); }
};

// One razad call: arguments is the word after the format.
int razad_call(const char *format, char *arguments)
{
    call_mark mark;
    set_lumipane_message_upper_limit(0);
    // Both tests are needed: a continuation that was announced but has lost its window starts a
    // new one.
    if (razad_continuation_pending && current_window) {
        const bool fortran_window = (current_window->flags & window_flag::kFortranWindow) != 0;
        // The readers follow one calling convention for the whole window, so the language cannot
        // change between its calls.
        if (fortran_window != (fortran_call != 0))
            dialog_fatal("Attempt to continue a formatted window from a different programming language");
        ++continuation_count;
        format_bounded_args(continuation_suffix, sizeof continuation_suffix, " (continuation %d)", continuation_count);
    } else {
        menu_from_resource = popup_resource_id = 0;  // a dialog resource's menus are its own window's
        start_new_window();
        keep_outer_saved_scale(current_window);
    }
    fancy_window *w = current_window;
    razad_continuation_pending = 0;
    // The flag outlives fortran_call, which is cleared below. The format's length is the first
    // hidden one, so C_string must take it before the scan reads other CHARACTER arguments and
    // before take_packed_arguments replaces the length cursor.
    if (fortran_call) {
        w->flags |= window_flag::kFortranWindow;
        format = C_string(const_cast<char *>(format));
    }
    char *cursor = arguments;
    // Set anew for each call, continued ones too, so argument numbers in messages count from 1
    // within the call.
    w->argument_descriptor = const_cast<char *>(pending_descriptor);
    w->argument_number = 0;
    if (pending_child_variable)
        bind_to_pending_child(w);
    pending_descriptor = nullptr;
    take_packed_arguments(&cursor);
    fortran_call = 0;

    void *saved_run = save_text_run();
    // Counted up and down rather than set and cleared, so the count stays right when one scan runs
    // inside another.
    ++format_scans_open;
    const format_scan_end end = scan_format(format ? format : "", &cursor, {text_run, format_code_found, nullptr});
    --format_scans_open;
    if (end.continuation)
        razad_continuation_pending = 1;
    // The readers have stepped the descriptor over what they used, so letters left here are
    // arguments that no code took. With "*CII" and a format that reads one integer, "I" remains. A
    // null descriptor cannot show this.
    const char *rest = static_cast<const char *>(w->argument_descriptor);
    if (rest && *rest)
        dialog_fatal("Unused arguments on razad call%s ", continuation_suffix);
    // The text after the last code has not reached text_run, so it is handled here, for a
    // continued format as well.
    handle_text(end.run, end.run + end.length, 0, 1);
    restore_text_run(saved_run);
    // Window and layout stay half built. The checks below wait for the final call, which may still
    // close a box or attach the scroll bars.
    if (end.continuation)
        return -1;
    give_back_outer_saved_scale(w);

    if (pending_scroll_bars)
        dialog_fatal("%%HX/%%VX scrollbars not attached to a control");
    if (w->mdi_frame && !w->menus[0] && !w->menus[1])
        w->menus[0] = dummy_menu();
    if (layout.open_boxes > 0 || layout.current_box)
        dialog_fatal("Unclosed box ");
    // The order matters: the layout fixes the extents and adds the help line, the colours need the
    // full control list, and the size needs the extents.
    finish_layout(w);
    fix_background_colours(w);
    size_and_place(w);
    if (UseDlgResource)
        UseDlgResource(0);
    int32_t width = 0, height = 0;
    // Has to come before creation, since it may set the minimised or maximised flag that
    // show_command reads.
    const bool sized = explicit_size(w, width, height);
    if (!passive_razad) {
        if (w->flags & window_flag::kChildWindow)
            create_child(w);
        else
            create_top_level(w, width, height, sized);
        free_grid();
        if (w->flags & window_flag::kHelpPresent)
            add_mouse_hook(w);
        if (w->flags & window_flag::kHasControlVariable)
            return 0;  // modeless: the control variable follows the window
        // WaitMessage sleeps until something arrives and the yield then deals with it. The loop
        // ends when a handler clears kBuilt; the record must live until then, as it is read on
        // each turn.
        while (w->state_flags & window_flag::kBuilt) {
            WaitMessage();
            __temporary_yield();
        }
    }
    // A passive call arrives here without having created a window. The passive state lasts over
    // continued calls, as they return earlier, and ends with the finished one.
    free_grid();
    passive_razad = 0;
    passive_error_hook = nullptr;
    // Copied first, because cleanup_razad destroys the record.
    const int result = w->result;
    cleanup_razad();
    return result;
}

}  // namespace

namespace {

int do_picture_group_code(char **format, char **arguments, const format_code &code)
{
    // The first handler that returns non-zero has taken the code; a later one is tried only after
    // a 0. The two groups below work the same way.
    return do_region_code(format, arguments, code) || do_indicator_code(format, arguments, code);
}

int do_window_group_code(char **format, char **arguments, const format_code &code)
{
    return do_size_code(format, arguments, code) || do_window_code(format, arguments, code);
}

int do_callback_group_code(char **format, char **arguments, const format_code &code)
{
    return do_callback_code(format, arguments, code) || do_menu_code(format, arguments, code) ||
           do_settings_code(format, arguments, code) || do_event_code(format, arguments, code) ||
           do_help_code(format, arguments, code);
}

}  // namespace

void do_format_code(char **format, char **arguments, const format_code &code)
{
    // In code_group's order.
    static constexpr group_action kActions[kCodeGroups] = {
        do_layout_code,       do_button_code, do_list_code, do_picture_group_code,
        do_window_group_code, do_font_code, do_box_code, do_callback_group_code,
    };
    interpret_format_code(format, arguments, code, kActions);
}

// Reads the record and sets the reason for the call-back, then puts the neutral "?" back. It must
// run before the record is destroyed, as it does in cleanup_razad.
void run_post_close_callback(fancy_window *window)
{
    if (!window->post_close_callback)
        return;
    set_reason_text("WINDOW_CLOSED");
    callback_information.reason = const_cast<char *>("WINDOW_CLOSED");
    run_razad_callback(reinterpret_cast<int (*)()>(window->post_close_callback));
    set_reason_text("?");
    callback_information.reason = callback_reason_text;
}

extern "C" {

// Order matters here: the call-back and the hook removal need the record, and the link to the
// previous window is read before the record goes. With no current window only the passive flag is
// reset.
void cleanup_razad()
{
    if (fancy_window *w = current_window) {
        run_post_close_callback(w);
        remove_mouse_hook(w);
        fancy_window *previous = w->previous_current;
        destroy_fancy_window(w);
        // A continuation still expected belonged to the destroyed window and must not extend the
        // outer one.
        razad_continuation_pending = 0;
        current_window = previous;
    }
    passive_razad = 0;
}

// Sets no descriptor, so its arguments are read without type checks.
int __razad(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = razad_call(format, arguments);
    va_end(arguments);
    return result;
}

int __razad__(const char *descriptor, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    pending_descriptor = after_format_group(descriptor);
    const int result = razad_call(format, arguments);
    va_end(arguments);
    return result;
}

// RAZAD#: the count of the addresses that follow (the format's included),
// the addresses, then the hidden lengths, the format's first.
int RAZAD(int count, char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // count includes the format, which is not part of the variable list. With a count of 3 the
    // lengths begin two words after the first argument; with 1 or less they begin right at it.
    hidden_length_cursor = arguments + static_cast<size_t>(count > 1 ? count - 1 : 0) * kWord;
    fortran_call = 1;
    const int result = razad_call(format, arguments);
    va_end(arguments);
    return result;
}

// WINDOW_PRINTF##: the descriptor, the count of the words from the format
// on (the format's included), the format, the arguments, then the hidden
// lengths of the format and of the further CHARACTER arguments.
int WINDOW_PRINTF(const char *descriptor, int count, char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    pending_descriptor = after_format_group(descriptor);
    hidden_length_cursor = arguments + static_cast<size_t>(count > 1 ? count - 1 : 0) * kWord;
    fortran_call = 1;
    const int result = razad_call(format, arguments);
    va_end(arguments);
    return result;
}

// Nothing is shown by these exports: the values wait in the packing blocks until the next razad
// call takes them as its arguments.
void __add_razad_integer(int value) { add_razad_integer(value); }
void __add_razad_integer_ptr(int *value) { add_razad_integer_ptr(value); }
void __add_razad_float(double value) { add_razad_float(value); }
void __add_razad_float_ptr(double *value) { add_razad_float_ptr(value); }
void __add_razad_character(char *text, int length) { add_razad_character(text, length); }
void __add_razad_character_ptr(char *text) { add_razad_character_ptr(text); }
void __add_razad_character_ptr_ptr(char **text) { add_razad_character_ptr_ptr(text); }
void __add_razad_function_ptr(void *function) { add_razad_function_ptr(function); }

void __set_max_dialog_size(int width, int height)
{
    if (razad_used)
        __lumipane_error("set_max_dialog_size must be called before razad");
    layout_grid.width = width;
    layout_grid.height = height;
}

// Affects the next completed call only. The clean-up hook is set here already, as start_new_window
// would set it only once that call begins.
void __set_passive_razad(void (*hook)(const char *text))
{
    passive_razad = 1;
    razad_cleanup_hook = cleanup_razad;
    passive_error_hook = hook;
}

void SET_OLD_RESIZE_MECHANISM() { old_resize_mechanism = 1; }

}
