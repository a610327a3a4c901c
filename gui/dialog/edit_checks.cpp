// The edit boxes' checks of typed text (%rd, %rf, %rs, %re): on EN_UPDATE,
// or on EN_KILLFOCUS for a box that checks on losing the focus, the text is
// read back and checked; a good value goes to the variable, a bad one puts
// the clamped or previous value back with a beep; the box's call-back runs
// with "DATA_ALTERATION" and the other controls bound to the variable follow.
#include "edit_checks.h"

#include "callbacks.h"
#include "control_init.h"
#include "control_values.h"
#include "edit_check_rules.h"
#include "fortran_bindings.h"
#include "message_filters.h"
#include "razad_window.h"
#include "razad_winproc.h"
#include "recorder_lines.h"
#include "window_update.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr control_type kIntegerBox = 3, kFloatBox = 4, kStringBox = 20, kMultiLineBox = 40;
constexpr const char *kDataAlteration = "DATA_ALTERATION";

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }
HWND handle(const window_control *c) { return static_cast<HWND>(c->control_window); }
fancy_window *window_of(const window_control *c) { return c->window ? c->window : current_window; }
bool fortran(const window_control *c)
{
    const fancy_window *w = window_of(c);
    return w && has(w->flags, window_flag::kFortranWindow);
}
bool checks_on_focus_loss(const window_control *c) { return has(c->flags, control_flag::kCheckOnFocusLoss); }

// The length of a text that may fill its area without a NUL.
size_t bounded_length(const char *text, size_t most)
{
    const void *end = memchr(text, '\0', most);
    return end ? static_cast<size_t>(static_cast<const char *>(end) - text) : most;
}

// The box's text for a number: at most 99 characters.
struct number_text {
    char text[kEditNumberText + 1];
    explicit number_text(HWND box)
    {
        const LRESULT n = SendMessageA(box, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        text[n > 0 && static_cast<size_t>(n) <= kEditNumberText ? n : 0] = '\0';
    }
};

// A block of a given size (malloc), freed with its holder.
struct work_buffer {
    char *text;
    explicit work_buffer(size_t size) : text(static_cast<char *>(malloc(size))) { confirm(text); text[0] = '\0'; }
    ~work_buffer() { free(text); }
    work_buffer(const work_buffer &) = delete;
    work_buffer &operator=(const work_buffer &) = delete;
};


// Text the user has typed: the box no longer shows blank when refreshed.
void note_typed(window_control *c, bool not_blank)
{
    if (not_blank)
        c->more_flags &= ~control_flag::kInitiallyBlank;
}

// The procedure writes the box's text itself: the EN_UPDATE that this raises
// is passed by (the check that writes goes on with the text it wrote).
void write_own_text(window_control *c, const char *text)
{
    const uint32_t was = c->more_flags & control_flag::kOwnTextUpdate;
    c->more_flags |= control_flag::kOwnTextUpdate;
    SendMessageA(handle(c), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    if (!was)
        c->more_flags &= ~control_flag::kOwnTextUpdate;
}

void caret_after_end(window_control *c)
{
    const int32_t length = GetWindowTextLengthA(handle(c));
    set_edit_box_selection(c->control_window, length + 1, length + 1);
    set_edit_box_selection(c->control_window, -1, -1);
}

// A bad value: a beep, the value the variable now holds shown with the caret
// after it, and the focus kept by a box that checks on losing it.
void refuse(window_control *c, const char *shown)
{
    MessageBeep(0);
    write_own_text(c, shown);
    caret_after_end(c);
    if (checks_on_focus_loss(c))
        SetFocus(handle(c));
}

// Whether a changed value is reported: the box's own typing (it has the
// focus) or a check on losing the focus; or the report asked for anyway.
bool reports(window_control *c, bool changed)
{
    if (!c->callback)
        return false;
    if (has(c->more_flags, control_flag::kReportAnyway))
        return true;
    return changed && (checks_on_focus_loss(c) || GetFocus() == handle(c));
}

// The call-back's run. A box without a window id runs it only while its
// grey variable is absent or non-zero.
struct call_back_run {
    bool ran = false;
    int result = 2;
};
call_back_run run_data_alteration(window_control *c, void *variable)
{
    c->more_flags &= ~control_flag::kReportAnyway;
    get_action_coordinates(c, nullptr);
    callback_information.latest_variable = static_cast<int32_t>(reinterpret_cast<intptr_t>(variable));
    call_back_run run;
    if (GetDlgCtrlID(handle(c)) == 0 && c->grey_variable && *c->grey_variable == 0)
        return run;
    run.ran = true;
    run.result = call_function(c->callback, kDataAlteration, 0, 1);
    return run;
}

void *window_handle_of(const window_control *c)
{
    const fancy_window *w = window_of(c);
    return w ? w->window : nullptr;
}

// After a number box's call-back: the box is the edit in progress while a
// refresh runs when the call-back left the variable as it was.
template <typename T>
void refresh_after(window_control *c, const T *variable, T before, int result)
{
    if (*variable == before)
        edit_in_progress = c;
    if (result == 1)
        refresh_controls(window_handle_of(c));
    edit_in_progress = nullptr;
}

// A number box's report of its value: the call-back's run and the refresh
// its result asks for. `taken`: the result was taken (return at once).
struct report_outcome {
    bool close = false, refreshed = false, taken = false;
};
template <typename T>
report_outcome report_number(window_control *c, T *variable, T old)
{
    report_outcome r;
    if (!reports(c, *variable != old))
        return r;
    const T before = *variable;
    const call_back_run run = run_data_alteration(c, variable);
    if (!run.ran)
        return r;
    r.close = run.result == 0;
    if (call_back_result_taken) {
        r.taken = true;
        return r;
    }
    refresh_after(c, variable, before, run.result);
    r.refreshed = run.result == 1;
    return r;
}

// ---- %rd --------------------------------------------------------------------------------
command_outcome integer_box(window_control *c)
{
    auto *variable = static_cast<int32_t *>(c->variable);
    if (!variable)
        return command_outcome::go_on;
    const int32_t old = *variable;
    const number_text typed(handle(c));
    const integer_reading reading = read_integer_text(typed.text, c->lower_limit, c->upper_limit, old);
    note_typed(c, reading.not_blank);
    *variable = reading.value;
    if (reading.bad) {
        char shown[16];
        print_into(shown, sizeof shown, "%d", *variable);
        refuse(c, shown);
    }
    const report_outcome r = report_number(c, variable, old);
    if (r.taken)
        return command_outcome::return_now;
    careful_window_update(c, variable);
    return r.close ? command_outcome::collect_close : command_outcome::go_on;
}

// ---- %rf --------------------------------------------------------------------------------
// A full field typed into in the middle drops its last character and takes
// the key again.
command_outcome full_float_box(window_control *c)
{
    DWORD start = 0;
    SendMessageA(handle(c), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    number_text typed(handle(c));
    note_typed(c, non_blank(typed.text) != 0);
    if (!full_field_shifts(typed.text, static_cast<int32_t>(start)))
        return command_outcome::go_on;
    typed.text[strlen(typed.text) - 1] = '\0';
    write_own_text(c, typed.text);
    set_edit_box_selection(c->control_window, static_cast<int32_t>(start), static_cast<int32_t>(start));
    const int32_t key = last_character;
    last_character = 0;
    if (key)
        SendMessageA(handle(c), WM_CHAR, static_cast<WPARAM>(key), 0);
    return command_outcome::go_on;
}

command_outcome float_box(window_control *c)
{
    auto *variable = static_cast<double *>(c->variable);
    if (!variable)
        return command_outcome::go_on;
    number_text typed(handle(c));
    note_typed(c, non_blank(typed.text) != 0);
    if (cut_after_first_point(typed.text)) {
        write_own_text(c, typed.text);
        caret_after_end(c);
    }
    const double old = *variable;
    const float_reading reading = read_float_text(typed.text, c->lower_limit, c->upper_limit, old);
    *variable = reading.value;
    if (reading.bad) {
        work_buffer shown(float_text_capacity(c->item_length));
        float_to_char(shown.text, *variable, c->item_length);
        refuse(c, shown.text);
    }
    const report_outcome r = report_number(c, variable, old);
    if (r.taken)
        return command_outcome::return_now;
    if (!r.refreshed && *variable != old)
        careful_window_update(c, variable);
    return r.close ? command_outcome::collect_close : command_outcome::go_on;
}

// ---- %rs, %re ---------------------------------------------------------------------------
// A Fortran variable holds its length in characters, blank-padded; a C one
// its length in bytes, the NUL included.
struct string_variable {
    char *text;
    int32_t length;
    bool fortran;
    int32_t capacity() const { return fortran ? length : length - 1; }
    // The value as the box shows it (the caller frees it).
    char *shown() const
    {
        char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
        confirm(copy);
        if (fortran) {
            copy_from_fstring(copy, text, length);
        } else {
            const size_t n = bounded_length(text, static_cast<size_t>(capacity()));
            memcpy(copy, text, n);
            copy[n] = '\0';
        }
        return copy;
    }
    // The value as it stands, into length + 1 bytes at least.
    void keep(char *into) const
    {
        if (fortran) {
            memcpy(into, text, static_cast<size_t>(length));
            return;
        }
        const size_t n = bounded_length(text, static_cast<size_t>(length));
        memcpy(into, text, n);
        into[n] = '\0';
    }
    void store(const char *value) const
    {
        if (fortran) {
            copy_to_fstring(text, value, length);
            return;
        }
        size_t n = strlen(value);
        if (n > static_cast<size_t>(capacity()))
            n = static_cast<size_t>(capacity());
        memcpy(text, value, n);
        text[n] = '\0';
    }
    bool differs_from(const char *old) const
    {
        if (fortran)
            return memcmp(text, old, static_cast<size_t>(length)) != 0;
        return strcmp(text, old) != 0;
    }
};

command_outcome string_box(window_control *c)
{
    const double limit = c->upper_limit;
    string_variable variable{c->text, limit >= 1 ? static_cast<int32_t>(limit) : 0, fortran(c)};
    if (!variable.text || variable.length <= 0)
        return command_outcome::go_on;
    HWND box = handle(c);
    // Two work buffers of the length limit and ten characters more.
    const size_t room = static_cast<size_t>(variable.length) + 10;
    work_buffer old(room), typed(room);

    if (GetWindowTextLengthA(box) > variable.capacity()) {
        MessageBeep(0);
        char *shown = variable.shown();
        write_own_text(c, shown);
        free(shown);
        caret_after_end(c);
    }
    variable.keep(old.text);
    const LRESULT got =
        SendMessageA(box, WM_GETTEXT, static_cast<WPARAM>(variable.capacity()) + 1, reinterpret_cast<LPARAM>(typed.text));
    typed.text[got > 0 && got <= variable.capacity() ? got : 0] = '\0';
    variable.store(typed.text);
    note_typed(c, non_blank(typed.text) != 0);

    bool close = false;
    if (reports(c, variable.differs_from(old.text))) {
        const call_back_run run = run_data_alteration(c, variable.text);
        if (run.ran) {
            close = run.result == 0;
            if (call_back_result_taken)
                return command_outcome::return_now;
            DWORD start = 0, end = 0;
            SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (run.result == 1)
                refresh_controls(window_handle_of(c));
            set_edit_box_selection(box, static_cast<int32_t>(start), static_cast<int32_t>(end));
        }
    }
    careful_window_update(c, variable.text);
    return close ? command_outcome::collect_close : command_outcome::go_on;
}

}  // namespace

command_outcome edit_box_command(window_control *c, int code)
{
    const fancy_window *w = window_of(c);
    if (!w || !has(w->state_flags, window_flag::kControlsCreated) || !c->control_window)
        return command_outcome::go_on;
    if (has(c->more_flags, control_flag::kOwnTextUpdate))
        return command_outcome::go_on;
    if (c->type == kFloatBox && code == EN_MAXTEXT)
        return full_float_box(c);
    const bool checks = code == EN_UPDATE || (code == EN_KILLFOCUS && checks_on_focus_loss(c));
    if (!checks)
        return command_outcome::go_on;
    switch (c->type) {
    case kIntegerBox:
        return integer_box(c);
    case kFloatBox:
        return float_box(c);
    case kStringBox:
    case kMultiLineBox:
        return string_box(c);
    default:
        return command_outcome::go_on;
    }
}

// A seam already set is kept.
void start_edit_checks()
{
    if (!command_hooks.edit_box_command)
        command_hooks.edit_box_command = edit_box_command;
    if (!command_hooks.parameter_block_double_click)
        command_hooks.parameter_block_double_click = parameter_block_double_click;
}
