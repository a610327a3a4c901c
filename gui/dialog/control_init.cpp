// Showing the program's values in a window's controls, their settings, the
// window's caption, and bubble help with the help line.
#include "control_init.h"

#include "callbacks.h"
#include "command_ids.h"
#include "common_controls.h"
#include "control_rescaling.h"
#include "control_values.h"
#include "format_codes.h"
#include "gui_startup.h"
#include "layout.h"
#include "menus.h"
#include "procedure_seams.h"
#include "razad_arguments.h"
#include "razad_winproc.h"
#include "standard_actions.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// The control initialise_control passes over, whatever its first argument. While it is set, a
// refresh leaves that control's window as it stands.
window_control *edit_in_progress;
// One-shot request: non-zero makes the next fill_editable_drop_down keep the list and set only the
// text. That call clears it, whichever control it was for.
int32_t drop_down_text_only;

namespace {

constexpr control_type kButton = 1, kIntegerBox = 3, kFloatBox = 4, kListBox = 5, kDropDownList = 6,
                       kRadioControl = 10, kPositionMarker = 14, kStringBox = 20, kDrawnButton = 22,
                       kHelpLine = 24, kParameterBlock = 26, kButtonBar = 31, kMultiSelection = 32,
                       kBoundString = 34, kMultiLineBox = 40, kEditableDropDown = 43;

bool has(uint32_t flags, uint32_t flag) { return (flags & flag) != 0; }
HWND handle(const window_control *c) { return static_cast<HWND>(c->control_window); }
// False also when the control has no window record; its texts are then taken as zero-terminated.
bool fortran(const window_control *c) { return c->window && has(c->window->flags, window_flag::kFortranWindow); }

// A block of length + 1 bytes (malloc), freed when the holder goes.
struct text_block {
    char *text;
    explicit text_block(size_t length) : text(static_cast<char *>(malloc(length + 1))) { confirm(text); }
    ~text_block() { free(text); }
    // The destructor frees the block, so a copy would free it twice.
    text_block(const text_block &) = delete;
    text_block &operator=(const text_block &) = delete;
};

// A Fortran variable of its length as a C text without trailing blanks.
struct fortran_text {
    char *text;
    // The holder owns the block that fortran_string_copy returns; text must not be kept beyond the
    // holder's life.
    fortran_text(const char *value, int32_t length) : text(fortran_string_copy(value, length)) {}
    ~fortran_text() { free(text); }
    fortran_text(const fortran_text &) = delete;
    fortran_text &operator=(const fortran_text &) = delete;
};

// The whole window text (a block of its own size).
struct window_text : text_block {
    // Length and block leave one byte for the terminator: a text of 5 characters gets 6 bytes, and
    // GetWindowTextA is told 6. A smaller most cuts the text to that many characters; the default
    // sets no limit.
    explicit window_text(HWND window, size_t most = SIZE_MAX)
        : text_block(length_of(window, most))
    {
        const size_t length = length_of(window, most);
        // Keeps the result a valid empty string when the window has no text and nothing is
        // fetched.
        text[0] = '\0';
        if (length)
            GetWindowTextA(window, text, static_cast<int>(length + 1));
        text[length] = '\0';
    }
    static size_t length_of(HWND window, size_t most)
    {
        const int length = GetWindowTextLengthA(window);
        const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
        return n < most ? n : most;
    }
};

// ---- The grey checks of the standard clipboard and history actions ------------------
void choose_grey_check(window_control *c)
{
    // A control keeps the grey_check it already has when its callback has no standard one.
    if (auto check = standard_grey_check(c->callback))
        c->grey_check = check;
}

// ---- Numbers ------------------------------------------------------------------------
double clamped(const window_control *c, double value)
{
    // The upper limit is applied first, so the lower one wins if the two ever cross: with lower 10
    // and upper 5, a value of 7 becomes 5 and then 10.
    if (value > c->upper_limit)
        value = c->upper_limit;
    if (value < c->lower_limit)
        value = c->lower_limit;
    return value;
}


// Only the display is limited; the variable keeps its value. A missing variable or kInitiallyBlank
// gives an empty box, and a read-only box shows the value unlimited.
void show_integer(window_control *c, int first)
{
    char text[16] = "";
    const auto *variable = static_cast<const int32_t *>(c->variable);
    if (variable && !has(c->more_flags, control_flag::kInitiallyBlank)) {
        int32_t value = *variable;
        // The limits are doubles, so the result is cut to a whole number: 12 under an upper limit
        // of 9.5 shows as 9.
        if (!has(c->more_flags, control_flag::kReadOnly))
            value = static_cast<int32_t>(clamped(c, value));  // toward zero
        print_into(text, sizeof text, "%d", value);
    }
    set_edit_text(c->control_window, text, first);
}

// item_length is both the width passed to float_to_char and the source of the buffer's size, so
// the two must come from the same n. The limits are applied as in show_integer.
void show_float(window_control *c)
{
    const int32_t n = c->item_length;
    text_block text(float_text_capacity(n));
    text.text[0] = '\0';
    const auto *variable = static_cast<const double *>(c->variable);
    if (variable && !has(c->more_flags, control_flag::kInitiallyBlank)) {
        const double value = has(c->more_flags, control_flag::kReadOnly) ? *variable : clamped(c, *variable);
        float_to_char(text.text, value, n);
    }
    set_edit_text(c->control_window, text.text, 0);
}

// The text of a string box or of an editable drop-down list.
void show_string(window_control *c, int force)
{
    const char *value = static_cast<const char *>(c->variable);
    if (!value)
        value = "";
    if (fortran(c)) {
        // For a Fortran string the control's upper_limit carries the declared length of the
        // variable, not a numeric limit.
        fortran_text text(value, static_cast<int32_t>(c->upper_limit));
        set_edit_text(c->control_window, text.text, force);
    } else {
        set_edit_text(c->control_window, value, force);
    }
}

// ---- Lists ------------------------------------------------------------------------------
list_items items_of(const window_control *c)
{
    // The item length is passed on only for Fortran windows; 0 stands for it otherwise, whatever
    // the control holds.
    return {c->items, fortran(c) ? c->item_length : 0, c->item_count};
}

// Every shown item through fill(i, text), texts with their trailing blanks.
template <typename Fill>
void each_item(const window_control *c, Fill fill)
{
    const list_items items = items_of(c);
    const int32_t count = shown_item_count(items);
    // One buffer serves all items, so fill must use its text during the call and not keep the
    // pointer. With an item length of 0 it is a single byte.
    text_block buffer(items.item_length > 0 ? static_cast<size_t>(items.item_length) : 0);
    for (int32_t i = 0; i < count; ++i)
        fill(i, item_text(items, i, buffer.text));
}

// Returns how many items were written. Positions passed to add_listbox_item count from 1, so the
// item with i = 0 goes to position 1.
int32_t fill_list(window_control *c)
{
    int32_t count = 0;
    each_item(c, [&](int32_t i, const char *text) {
        add_listbox_item(c->control_window, text, i + 1);
        count = i + 1;
    });
    return count;
}

void fill_list_box(window_control *c)
{
    const int32_t count = fill_list(c);
    // The box is not emptied beforehand, so this null text marks where the new list ends: after 3
    // items it goes to position 4.
    add_listbox_item(c->control_window, nullptr, count + 1);
    const auto *variable = static_cast<const int32_t *>(c->variable);
    const int32_t selection = variable ? *variable : 0;
    // The variable counts from 1 and the list box from 0: a value of 3 selects index 2. A value of
    // 0, or no variable, sends -1, which clears the selection.
    SendMessageA(handle(c), LB_SETCURSEL, selection ? selection - 1 : static_cast<WPARAM>(-1), 0);
}

// The variable is an array with one integer per shown item, non-zero meaning selected. Without it
// every item is deselected.
void fill_multi_selection(window_control *c)
{
    const auto *selected = static_cast<const int32_t *>(c->variable);
    int32_t count = 0;
    each_item(c, [&](int32_t i, const char *text) {
        add_listbox_item(c->control_window, text, i + 1);
        // Sent inside the loop because the item must be in the box before it can be marked.
        // LB_SETSEL takes the state first and the index second.
        SendMessageA(handle(c), LB_SETSEL, selected && selected[i] ? TRUE : FALSE, i);
        count = i + 1;
    });
    add_listbox_item(c->control_window, nullptr, count + 1);
}

void fill_combo_items(window_control *c)
{
    // FALSE leaves out the immediate repaint.
    SendMessageA(handle(c), WM_SETFONT, reinterpret_cast<WPARAM>(c->font), FALSE);
    each_item(c, [&](int32_t, const char *text) {
        SendMessageA(handle(c), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    });
}

void fill_drop_down(window_control *c)
{
    // Removes the old selection together with the items, so a variable of 0 leaves nothing
    // selected.
    SendMessageA(handle(c), CB_RESETCONTENT, 0, 0);
    fill_combo_items(c);
    const auto *variable = static_cast<const int32_t *>(c->variable);
    // The variable counts from 1, so 1 selects the first item, index 0.
    if (variable && *variable)
        SendMessageA(handle(c), CB_SETCURSEL, static_cast<WPARAM>(*variable - 1), 0);
}

void fill_editable_drop_down(window_control *c, int first)
{
    if (!drop_down_text_only) {
        // Strings are deleted one at a time until index 0 no longer exists. CB_RESETCONTENT would
        // also clear the edit part, where the user's text stands.
        while (SendMessageA(handle(c), CB_DELETESTRING, 0, 0) != CB_ERR) {
        }
        fill_combo_items(c);
    }
    // Cleared on both paths, so a request affects one fill only. The text is set last, after the
    // list has settled.
    drop_down_text_only = 0;
    show_string(c, first);
}

void fill_parameter_block(window_control *c)
{
    // Sorting can change which parameter comes first, so the head it returns must replace the one
    // in items before the list is walked.
    if (has(c->more_flags, control_flag::kSort))
        c->items = sort_parameter_block(static_cast<parameter *>(c->items));
    while (SendMessageA(handle(c), LB_DELETESTRING, 0, 0) != LB_ERR) {
    }
    parameter *last = nullptr;
    for (parameter *p = static_cast<parameter *>(c->items); p; p = p->next) {
        char *line = describe_parameter(p, fortran(c));
        SendMessageA(handle(c), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        free(line);
        last = p;
    }
    // Leaves associated at the tail of the list just shown, or null when the block has no
    // parameters.
    c->associated = last;
    SendMessageA(handle(c), LB_SETCURSEL, 0, 0);
}

// ---- Other kinds ---------------------------------------------------------------------------
void redraw_when_asked(window_control *c)
{
    if (has(c->more_flags, control_flag::kRedrawOnRefresh))
        re_draw_window(c->control_window, 0);
}

// ---- The list access over a list box ------------------------------------------------------
int32_t lb_text_length(void *list, int32_t index)
{
    // These four adapters give add_list_item its access to a real list box. Indexes here count
    // from 0, and a failure comes back as -1.
    const LRESULT length = SendMessageA(static_cast<HWND>(list), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    return length == LB_ERR ? -1 : static_cast<int32_t>(length);
}
void lb_get_text(void *list, int32_t index, char *buffer)
{
    // The buffer must hold the length from lb_text_length plus one byte for the terminator.
    SendMessageA(static_cast<HWND>(list), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
}
int32_t lb_delete(void *list, int32_t index)
{
    // LB_DELETESTRING answers with the number of strings left: deleting one of 3 gives 2.
    const LRESULT left = SendMessageA(static_cast<HWND>(list), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    return left == LB_ERR ? -1 : static_cast<int32_t>(left);
}
void lb_insert(void *list, int32_t index, const char *text)
{
    SendMessageA(static_cast<HWND>(list), LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text));
}

// ---- The settings file -------------------------------------------------------------------
bool saveable(const window_control *c)
{
    // Radio controls qualify without kSaveable; the other conditions bind them too. Read-only
    // controls are neither saved nor restored.
    return (has(c->more_flags, control_flag::kSaveable) || c->type == kRadioControl) && c->settings_file &&
           *c->settings_file && c->settings_key && !has(c->more_flags, control_flag::kReadOnly);
}

// The control's place and key; false when it has none.
struct setting {
    // Starts out empty so that the destructor can run on a setting that was refused before its
    // place was looked up.
    settings_place place{};
    char *key = nullptr;
    explicit setting(const window_control *c)
    {
        if (!saveable(c))
            return;
        key = settings_key_of(c->settings_key);
        // An empty key counts as no key. It is released here and set to null, so the destructor
        // does not free it again.
        if (!*key) {
            free(key);
            key = nullptr;
            return;
        }
        place = settings_place_of(c->settings_file);
    }
    ~setting()
    {
        free(key);
        free_settings_place(place);
    }
    setting(const setting &) = delete;
    setting &operator=(const setting &) = delete;
    // Test this before using the key: WritePrivateProfileStringA treats a null key as a request to
    // delete the whole section.
    explicit operator bool() const { return key != nullptr; }
};

// Imitates the notification a control sends its parent. It is posted rather than sent, so the
// handler runs from the message loop, after the current fill has gone on.
void post_command(window_control *c, WORD notification)
{
    HWND control = handle(c);
    HWND parent = GetParent(control);
    const WORD id = static_cast<WORD>(GetDlgCtrlID(control));
    PostMessageA(parent ? parent : static_cast<HWND>(c->window->window), WM_COMMAND, MAKEWPARAM(id, notification),
                 reinterpret_cast<LPARAM>(control));
}

// ---- Bubble help ---------------------------------------------------------------------------
POINT last_mouse_point = {INT32_MIN, INT32_MIN};
// Set when the bubble's timer is started. Clearing it cancels the bubble even if the timer still
// fires.
int32_t bubble_timer_pending;
// An owned copy of the help last wanted on a button bar; it tells one button from the next within
// the same control.
char *last_bar_help;
// Zero until initialise_controls first finds a window; from then on it is the thread that counts
// compares against.
DWORD razad_thread;

// The help text under the point: a button bar's button's own, else the control's.
const char *help_at(const window_control *c, POINT screen)
{
    // Entries are in the bar's client coordinates, hence the conversion, and all four edges belong
    // to the button. On a shared edge the earlier entry wins.
    if (c->type == kButtonBar && c->type_record) {
        const auto *bar = static_cast<const button_bar *>(c->type_record);
        POINT p = screen;
        ScreenToClient(handle(c), &p);
        for (int32_t i = 0; i < bar->count; ++i) {
            const button_bar_entry &e = bar->entries[i];
            if (p.x >= e.left && p.x <= e.right && p.y >= e.top && p.y <= e.bottom)
                return e.help;
        }
        // Between buttons there is no help at all; the bar's own help text is not used instead.
        return nullptr;
    }
    return c->help;
}

// The target counts: its thread and the focus window's are the razad
// thread, and its top-level ancestor is enabled.
bool counts(HWND target)
{
    HWND focus = GetFocus();
    if (GetWindowThreadProcessId(target, nullptr) != razad_thread || !focus ||
        GetWindowThreadProcessId(focus, nullptr) != razad_thread)
        return false;
    // Climbs from child to parent up to the first window that is not a child. An enabled control
    // in a window disabled by a modal dialog is thereby refused.
    HWND top = target;
    while ((GetWindowLongA(top, GWL_STYLE) & WS_CHILD) && GetParent(top))
        top = GetParent(top);
    return IsWindowEnabled(top) != FALSE;
}

// Runs on mouse movement over places without help, so it writes only to lines that still show
// something.
void empty_help_lines()
{
    for (fancy_window *w = window_list; w; w = w->next)
        if (has(w->state_flags, window_flag::kBuilt) && w->help_line && w->help_line->control_window &&
            GetWindowTextLengthA(handle(w->help_line)) > 0)
            SetWindowTextA(handle(w->help_line), "");
}

// The old copy is freed first, so help must not point into last_bar_help. If memory runs out the
// copy is null, and the next comparison counts as a change.
void remember_bar_help(const char *help)
{
    free(last_bar_help);
    last_bar_help = help ? static_cast<char *>(malloc(strlen(help) + 1)) : nullptr;
    if (last_bar_help)
        strcpy(last_bar_help, help);
}

}  // namespace

// ---- The controls --------------------------------------------------------------------------

void initialise_controls(void *window_handle, int first)
{
    // current_window takes precedence; the handle is looked up only when it is null. If neither
    // gives a window, nothing is filled.
    fancy_window *w = current_window;
    if (!w)
        w = fancy_window_from_handle(window_handle);
    if (!w)
        return;
    if (!razad_thread)
        razad_thread = GetCurrentThreadId();
    re_draw_caption(w);
    for (window_control *c = w->first_control; c; c = c->next)
        initialise_control(w->window, c, first);
    // A second pass, after every control has its text: setting the text later would lose the
    // selection. It runs on the first fill only, so refreshes do not disturb the user's selection.
    if (first)
        for (window_control *c = w->first_control; c; c = c->next)
            if (has(c->more_flags, control_flag::kSelectAllOnFirstFill) && c->control_window)
                set_edit_box_selection(c->control_window, 0, -1);
}

// Fills one control according to its type. On the first fill the input kinds ask select_data for a
// stored value before showing the variable; later calls go straight to the variable.
void initialise_control(void *window_handle, window_control *c, int first)
{
    // A position marker has no window of its own; it reports from the window's.
    if (!c || c == edit_in_progress || (!c->control_window && c->type != kPositionMarker))
        return;
    if (first && c->callback)
        choose_grey_check(c);
    // Comes before the switch, where select_data builds its key from the same settings_key.
    if (first && saveable(c))
        prepare_save_name(c->settings_key);
    HWND h = handle(c);
    switch (c->type) {
    case kStaticText:
        if (first)
            set_edit_text(h, c->text ? c->text : "", 0);
        break;
    case kHelpLine:
    case kBoundString:
        set_edit_text(h, c->text ? c->text : "", 0);
        break;
    case kButton:
    case kDrawnButton:
        // The variable holds the enabled state: 0 greys the control, anything else enables it.
        // Without a variable the state is left alone.
        if (c->grey_variable)
            EnableWindow(h, *c->grey_variable != 0);
        redraw_when_asked(c);
        break;
    case kIntegerBox:
        // When select_data returns 1 the box already shows the stored text, and showing the
        // variable would overwrite it.
        if (!(first && select_data(c)))
            show_integer(c, first);
        break;
    case kFloatBox:
        if (!(first && select_data(c)))
            show_float(c);
        // A length of 0 or less goes out as 0, which gives the edit control its own maximum. The
        // limit binds typing only, not the text set above.
        SendMessageA(h, EM_LIMITTEXT, static_cast<WPARAM>(c->item_length > 0 ? c->item_length : 0), 0);
        break;
    case kStringBox:
    case kMultiLineBox:
        if (!(first && select_data(c)))
            show_string(c, first);
        break;
    case kListBox:
        fill_list_box(c);
        break;
    case kDropDownList:
        fill_drop_down(c);
        break;
    case kEditableDropDown:
        fill_editable_drop_down(c, first);
        break;
    case kMultiSelection:
        fill_multi_selection(c);
        break;
    case kRadioControl:
        // Leaving here skips the caption too, because select_data has set it.
        if (first && select_data(c))
            break;
        if (const auto *variable = static_cast<const int32_t *>(c->variable))
            SendMessageA(h, BM_SETCHECK, *variable ? BST_CHECKED : BST_UNCHECKED, 0);
        if (first)
            set_edit_text(h, c->text ? c->text : "", 0);
        break;
    case kPositionMarker:
        report_position(window_handle, c);
        break;
    case kParameterBlock:
        fill_parameter_block(c);
        break;
    case 15: case 28: case 29: case 35: case 36: case 37: case 38: case 39: case 41:
        if (!first)
            re_draw_window(h, 0);
        break;
    case 52: case 53: case 54: case 55: case 56:
        initialise_common_control(c, first);
        break;
    default:
        redraw_when_asked(c);
        break;
    }
}

// Without force, a text that is already shown is not sent again. WM_SETTEXT would put the caret
// back at the start and repaint, which matters on refreshes during typing. Returns the text's
// length when nothing was sent, otherwise the answer to WM_SETTEXT. A null text counts as empty.
intptr_t set_edit_text(void *window, const char *text, int force)
{
    HWND h = static_cast<HWND>(window);
    if (!text)
        text = "";
    if (!force) {
        window_text shown(h);
        if (strcmp_ts(shown.text, text) == 0)
            return static_cast<intptr_t>(strlen(shown.text));
    }
    return SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// 0 and -1 select the whole text.
void set_edit_box_selection(void *window, int32_t start, int32_t end)
{
    SendMessageA(static_cast<HWND>(window), EM_SETSEL, static_cast<WPARAM>(start), end);
}

// Positions count from 1. A null text is the closing call the list fills make at one past their
// last item.
void add_listbox_item(void *list_box, const char *text, int32_t index)
{
    const list_access list = {list_box, lb_text_length, lb_get_text, lb_delete, lb_insert};
    add_list_item(list, text, index);
}

// Shows the window's own caption, or for an MDI frame with a maximised child both captions joined.
// Windows without a caption and hypertext windows are left alone.
void re_draw_caption(fancy_window *w)
{
    if (!w || !w->window || !w->caption || w->hypertext)
        return;
    const char *own = w->caption;
    if (w->mdi_frame && w->mdi_frame->control_window) {
        BOOL maximised = FALSE;
        // WM_MDIGETACTIVE returns the active child and fills maximised through the pointer; a
        // child that is not maximised shows its own caption and adds nothing here.
        HWND active = reinterpret_cast<HWND>(SendMessageA(handle(w->mdi_frame), WM_MDIGETACTIVE, 0,
                                                          reinterpret_cast<LPARAM>(&maximised)));
        const fancy_window *child = active ? fancy_window_from_handle(active) : nullptr;
        if (child && maximised && child->caption) {
            const bool both = *own && *child->caption;
            // Room for both texts and the separator: "Editor" and "a.txt" need 6 + 3 + 5 = 14
            // characters for "Editor - a.txt". If either is empty the separator is dropped.
            text_block caption(strlen(own) + 3 + strlen(child->caption));
            strcpy(caption.text, own);
            if (both)
                strcat(caption.text, " - ");
            strcat(caption.text, child->caption);
            set_edit_text(w->window, caption.text, 0);
            return;
        }
    }
    set_edit_text(w->window, own, 0);
}

// ---- The settings file -------------------------------------------------------------------

int select_data(window_control *c)
{
    // Puts a stored value into the control and posts the notification a user's change would cause.
    // Returns 1 when it did so, and 0 when the caller must show the variable.
    switch (c->type) {
    case kIntegerBox: case kFloatBox: case kRadioControl: case kStringBox: case kMultiLineBox: break;
    default: return 0;
    }
    // Read once: the refreshes that standard actions ask for with the first
    // fill's flag must not bring the stored value back over the user's.
    if (has(c->more_flags, control_flag::kReadFromSettings))
        return 0;
    setting s(c);
    if (!s || !c->control_window)
        return 0;
    char value[kLongestSetting + 1] = "";
    // A missing entry and an empty one both give "", and the flag below stays off, so a later
    // first fill looks again. Longer values are cut to the buffer.
    GetPrivateProfileStringA(s.place.section, s.key, "", value, sizeof value, s.place.file);
    if (!*value)
        return 0;
    c->more_flags |= control_flag::kReadFromSettings;
    if (c->type == kRadioControl) {
        // Only "0" means unchecked; any other stored text checks the button.
        const bool checked = strcmp(value, "0") != 0;
        SendMessageA(handle(c), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        // The variable gets the opposite of the button's state while the click is still queued: a
        // stored "1" checks the button and puts 0 here. Code reading the variable before the click
        // is handled sees that opposite value.
        if (auto *variable = static_cast<int32_t *>(c->variable))
            *variable = checked ? 0 : 1;
        set_edit_text(c->control_window, c->text ? c->text : "", 0);
        post_command(c, BN_CLICKED);
    } else {
        SendMessageA(handle(c), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
        // Set before the message is posted, so it is in place when EN_UPDATE is handled.
        c->more_flags |= control_flag::kReportAnyway;
        post_command(c, EN_UPDATE);
    }
    return 1;
}

void save_information(window_control *c)
{
    // The switch is read on each call, so the program can turn saving on and off. IsWindow covers
    // a control whose window has already been destroyed.
    if (!c || !c->save_switch || !*c->save_switch || !c->control_window || !IsWindow(handle(c)))
        return;
    setting s(c);
    if (!s)
        return;
    // Writes the variable's state rather than the button's, as "1" or "0", the form select_data
    // reads back. A missing variable is saved as "0".
    if (c->type == kRadioControl) {
        const auto *variable = static_cast<const int32_t *>(c->variable);
        const char value[2] = {variable && *variable ? '1' : '0', '\0'};
        WritePrivateProfileStringA(s.place.section, s.key, value, s.place.file);
        return;
    }
    // Cut to kLongestSetting characters, the most that select_data's buffer can take back.
    window_text value(handle(c), kLongestSetting);
    WritePrivateProfileStringA(s.place.section, s.key, value.text, s.place.file);
}

int do_settings_code(char **format, char **arguments, const format_code &code)
{
    // Returns before touching format or arguments, so another handler can still read this code's
    // arguments.
    if (code.code != code_of('s', 's'))
        return 0;
    // The file name must be taken before the switch pointer, in the order the caller passed them.
    char *file = get_standard_string(format, arguments, "save settings");
    int32_t *save_switch = user_int_pointer(arguments);
    // An empty name is stored as null. current_window must be set when this runs.
    current_window->settings_file = file && *file ? file : nullptr;
    current_window->save_switch = save_switch;
    return 1;
}

// ---- Bubble help ---------------------------------------------------------------------------
window_control *wanted_control;

// Follows the pointer: finds the control under it, picks the help text, then shows, delays or
// hides the bubble and updates the help line. Every path returns 0, which lets the mouse message
// through.
LRESULT CALLBACK mouse_handler(int, WPARAM, LPARAM lparam)
{
    const auto *mouse = reinterpret_cast<const MOUSEHOOKSTRUCT *>(lparam);
    if (!mouse)
        return 0;
    // 1.
    const POINT p = mouse->pt;
    // Events without movement change nothing, so a bubble that has been shown or hidden stays that
    // way until the pointer really moves.
    if (p.x == last_mouse_point.x && p.y == last_mouse_point.y)
        return 0;
    last_mouse_point = p;
    // 2.
    HWND target = WindowFromPoint(p);
    if (target) {
        POINT inside = p;
        ScreenToClient(target, &inside);
        // WindowFromPoint passes over disabled windows, while ChildWindowFromPoint finds them, so
        // greyed controls can show help too. Outside the client area it returns null and the
        // target stays as it was.
        if (HWND child = ChildWindowFromPoint(target, inside))
            target = child;
    }
    HWND bubble = help_bubble();
    // The bubble may lie over the control it explains. The pointer then counts as being on that
    // control, as long as it is within its rectangle; otherwise the bubble would hide itself.
    if (bubble && target == bubble) {
        if (!wanted_control)
            return 0;
        RECT r;
        HWND wanted = handle(wanted_control);
        target = wanted && GetWindowRect(wanted, &r) && PtInRect(&r, p) ? wanted : nullptr;
    }
    // 3.
    if (menu_help_showing || (target && !counts(target)))
        target = nullptr;
    // 4.
    window_control *c = target ? control_from_window(target) : nullptr;
    // Windows with tooltip_style get no bubble from this handler, only the help line.
    if (c && c->window && c->window->tooltip_style)
        wanted_control = nullptr;
    const char *help = c ? help_at(c, p) : nullptr;
    // 5.
    if (!c || !IsWindowVisible(target) || !help || !*help) {
        // While menu help shows, the help lines are left for it; the bubble is still taken down.
        if (!menu_help_showing)
            empty_help_lines();
        // The flag stops a new hide message from being posted at each movement while the first is
        // still waiting.
        if (bubble && IsWindowVisible(bubble) && !bubble_hide_requested) {
            PostMessageA(bubble, kHideBubbleMessage, 0, 0);
            bubble_hide_requested = 1;
        }
        wanted_control = nullptr;
        // The timer itself is not stopped; help_bubble_timer finds this cleared and shows nothing.
        bubble_timer_pending = 0;
        return 0;
    }
    // 6.
    fancy_window *w = c->window;
    if (w->bubble_switch && *w->bubble_switch) {
        // Moving from one button to the next keeps the same control, so only the text reveals it:
        // "Open" against "Save" is a change, two buttons with equal help are not.
        const bool changed_bar_help =
            c->type == kButtonBar && (!last_bar_help || strcmp(last_bar_help, help) != 0);
        if (c != wanted_control || changed_bar_help) {
            wanted_control = c;
            if (c->type == kButtonBar)
                remember_bar_help(help);
            if (!w->tooltip_style) {
                const int32_t *delay = w->bubble_delay;
                // No delay, or a bubble already in view, means showing at once, so moving between
                // controls does not wait again.
                if (!delay || *delay < 1 || (bubble && IsWindowVisible(bubble))) {
                    if (bubble)
                        PostMessageA(bubble, kShowBubbleMessage, 0, 0);
                } else if (w->window) {
                    // The same timer id restarts a wait in progress, so the delay counts from the
                    // last control reached.
                    SetTimer(static_cast<HWND>(w->window), kBubbleTimer, static_cast<UINT>(*delay), help_bubble_timer);
                    bubble_timer_pending = 1;
                }
            }
        }
    }
    // 7.
    if (w->help_line && w->help_line->control_window)
        set_edit_text(w->help_line->control_window, help, 0);
    return 0;
}

void CALLBACK help_bubble_timer(HWND window, UINT, UINT_PTR, DWORD)
{
    // SetTimer repeats until stopped; the bubble needs one tick only.
    KillTimer(window, kBubbleTimer);
    if (wanted_control && bubble_timer_pending)
        if (HWND bubble = help_bubble())
            PostMessageA(bubble, kShowBubbleMessage, 0, 0);
    bubble_timer_pending = 0;
}

// A seam already filled (a test's stand-in) is kept.
void start_control_initialisation()
{
    // Fills only empty hooks, so calling it again changes nothing.
    if (!callback_hooks.initialise_controls)
        callback_hooks.initialise_controls = initialise_controls;
    if (!razad_window_hooks.save_information)
        razad_window_hooks.save_information = save_information;
}
