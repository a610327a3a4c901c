// Call-back arguments and the standard actions (standard_actions.h).
#include "standard_actions.h"
#include "ascii_case.h"

#include "callbacks.h"
#include "command_ids.h"
#include "dialog.h"
#include "message_filters.h"
#include "razad_arguments.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

// Turns a call-back argument into something callable and carries out the standard actions such an
// argument can name. get_callback_function returns a real function unchanged; a name goes to
// action_of, which gives a bare function for an action without data, or a thunk that holds the
// action's arguments. When the thunk runs, its action reads those words through current_thunk and
// often works on current_window. A result of 0 asks for the window to close, and join_action
// relies on that. Editors, printers, dialogs and the like are reached through
// standard_action_hooks, with a fixed result when a hook is null.
int32_t edit_change_permitted;
standard_action_seams standard_action_hooks;

namespace {

const standard_action_seams &hooks = standard_action_hooks;

// Null when there is no current window, so callers test the handle or pass null on as "no owner".
HWND window_handle() { return current_window ? static_cast<HWND>(current_window->window) : nullptr; }
thunk_block &thunk() { return *current_thunk; }
// Data words are stored as integers; this reads one back as the pointer that action_of put there,
// so T must match what was stored.
template <typename T> T *word_pointer(int n) { return reinterpret_cast<T *>(thunk().word(n)); }
// Needs a current window, since it does not test for one.
bool fortran_window() { return (current_window->flags & window_flag::kFortranWindow) != 0; }

char *discarded_copy(const char *text, size_t length) { return copy_with_window(text, length); }

// ---- Variables ----------------------------------------------------------------------
int update_variable(int32_t *variable, int32_t value)
{
    if (variable) {
        *variable = value;
        // Told after the store, so whatever redraws from the variable sees the new value. A null
        // variable skips both steps, and the action still returns 2.
        if (filter_hooks.window_update)
            filter_hooks.window_update(variable);
    }
    return 2;
}
int set_action() { return update_variable(word_pointer<int32_t>(2), static_cast<int32_t>(thunk().word(3))); }
int toggle_action()
{
    int32_t *v = word_pointer<int32_t>(2);
    // Any nonzero value becomes 0 and 0 becomes 1, so 7 goes to 0 and then to 1. For a null
    // pointer the 0 is just a filler that update_variable ignores.
    return update_variable(v, v && *v == 0 ? 1 : 0);
}
int inc_action()
{
    int32_t *v = word_pointer<int32_t>(2);
    // The pointer is tested before it is read; for null, update_variable gets 0 and stores
    // nothing.
    return update_variable(v, v ? *v + 1 : 0);
}
int dec_action()
{
    int32_t *v = word_pointer<int32_t>(2);
    return update_variable(v, v ? *v - 1 : 0);
}

// ---- The window ---------------------------------------------------------------------
int continue_action() { return 1; }
int show_window(int how)
{
    if (HWND window = window_handle())
        ShowWindow(window, how);
    return 2;
}
int maximise_action() { return show_window(SW_SHOWMAXIMIZED); }
int minimise_action() { return show_window(SW_SHOWMINIMIZED); }
int restore_action() { return show_window(SW_RESTORE); }
int super_maximise_action()
{
    HWND window = window_handle();
    if (!window)
        return 2;
    // The caption bit and the menu are taken away before the window is shown maximised, so that it
    // comes up without them. The flag set afterwards records the state in the window's frame
    // flags.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_CAPTION);
    SetMenu(window, nullptr);
    ShowWindow(window, SW_SHOWMAXIMIZED);
    current_window->frame_flags |= window_flag::kSuperMaximise;
    return 2;
}
int stop_action()
{
    // SendMessageA waits, so the window has dealt with WM_CLOSE before the program ends. exit then
    // runs the C exit handlers, and no result is returned.
    if (HWND window = window_handle())
        SendMessageA(window, WM_CLOSE, 0, 0);
    exit(0);
}
int fatal_action()
{
    // ExitProcess skips the C runtime's exit handlers, so held output has to be written out first.
    flush_held_output();
    ExitProcess(0);
}
int beep_action()
{
    MessageBeep(static_cast<UINT>(thunk().word(2)));
    return 2;
}

// "+": the second runs only when the first did not ask for the close.
int join_action()
{
    // Both words are read before either call, because the first call-back may run another thunk
    // and thunk() follows the shared pointer.
    void *const first = word_pointer<void>(2);
    void *const second = word_pointer<void>(3);
    // The reason is copied because the first call-back may cause the shared text to change; both
    // parts are then given the same reason.
    char reason[sizeof callback_reason_text];
    memcpy(reason, callback_reason_text, sizeof reason);
    if (call_function(first, reason, 0, 0) == 0)
        return 0;
    return call_function(second, reason, 0, 0);
}

// The shell is bound when first needed (from the system directory).
void *shell_execute_cell;
int hyperlink_action()
{
    // The address is kept in the cell after the first success. If it is still null after binding,
    // nothing is opened, and the next use tries again.
    if (!shell_execute_cell)
        get_proc_address("ShellExecuteA", "shell32", &shell_execute_cell);
    using shell_execute = HINSTANCE(WINAPI *)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    if (auto execute = reinterpret_cast<shell_execute>(shell_execute_cell))
        execute(window_handle(), "open", word_pointer<char>(2), nullptr, "c:\\", SW_SHOWNORMAL);
    return 2;
}

// ---- The clipboard ------------------------------------------------------------------
enum clipboard_kind { kNoTarget, kPlainEdit, kEditor, kTextWindow, kGraphics };

// The number from get_clipboard_client is cast straight to the enum, so the order of the
// enumerators must match its numbering. focus is set whatever the kind.
clipboard_kind clipboard_target(HWND &focus)
{
    focus = GetFocus();
    return static_cast<clipboard_kind>(get_clipboard_client());
}

// A plain edit control's whole text (malloc'ed) and its selection, clamped to the text.
struct edit_text {
    char *text;
    size_t length;
    size_t start, end;
};
edit_text read_edit_control(HWND edit)
{
    edit_text t{};
    t.length = static_cast<size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
    t.text = static_cast<char *>(malloc(t.length + 1));
    confirm(t.text);
    // The announced length may be larger than the text, so the count really copied replaces it
    // before the terminator is placed.
    t.length = static_cast<size_t>(SendMessageA(edit, WM_GETTEXT, t.length + 1, reinterpret_cast<LPARAM>(t.text)));
    t.text[t.length] = '\0';
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // End is clamped first and start then against end, so start <= end <= length holds. With
    // length 5, a selection of 3 to 9 becomes 3 to 5, and 7 to 9 becomes the empty 5 to 5.
    t.end = end < t.length ? end : t.length;
    t.start = start < t.end ? start : t.end;
    return t;
}
void write_edit_control(HWND edit, const char *text, size_t caret)
{
    // The flag is raised just around WM_SETTEXT, so that this change of text can be told from
    // others. It is lowered before the caret is set.
    edit_change_permitted = 1;
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    edit_change_permitted = 0;
    SendMessageA(edit, EM_SETSEL, caret, caret);
}

// Passes an action to the active editor and returns its answer; with no editor or no hook, the
// caller's own result stands.
int editor(standard_action_id action, int result)
{
    void *e = hooks.active_editor ? hooks.active_editor() : nullptr;
    if (e && hooks.editor_action)
        return hooks.editor_action(action, e, current_thunk);
    return result;
}

int cut_action()
{
    HWND focus;
    switch (clipboard_target(focus)) {
    case kPlainEdit: {
        edit_text t = read_edit_control(focus);
        // An empty selection leaves both the clipboard and the control alone.
        if (t.start < t.end) {
            __copy_to_clipboard(t.text + t.start, static_cast<int>(t.end - t.start), CF_TEXT);
            // Closes the gap, with the 1 carrying the terminator along. For "abcdef" with 2 to 4
            // selected, "cd" is copied and three bytes move down, leaving "abef". The ranges can
            // overlap, hence memmove.
            memmove(t.text + t.start, t.text + t.end, t.length - t.end + 1);
            write_edit_control(focus, t.text, t.start);
        }
        free(t.text);
        return 2;
    }
    case kEditor:
        return editor(kActionCut, 2);
    default:
        return 2;
    }
}

int copy_action()
{
    HWND focus;
    switch (clipboard_target(focus)) {
    case kPlainEdit: {
        edit_text t = read_edit_control(focus);
        if (t.start < t.end)
            __copy_to_clipboard(t.text + t.start, static_cast<int>(t.end - t.start), CF_TEXT);
        free(t.text);
        return 1;
    }
    case kEditor:
        return editor(kActionCopy, 1);
    case kTextWindow:
        // The selected text comes as a block this function must free; null means there is nothing
        // to copy, and the clipboard keeps its contents.
        if (char *selected = __get_selected_lumipane_text(focus, 0)) {
            __copy_to_clipboard(selected, static_cast<int>(strlen(selected)), CF_TEXT);
            free(selected);
        }
        return 1;
    case kGraphics:
        if (hooks.copy_graphics_selection)
            hooks.copy_graphics_selection();
        return 1;
    default:
        return 1;
    }
}

// The clipboard's text, at most limit characters (malloc'ed); null when it holds none.
char *clipboard_text(size_t limit)
{
    if (!OpenClipboard(nullptr))
        return nullptr;
    char *copy = nullptr;
    HANDLE data = GetClipboardData(CF_TEXT);
    // The handle stays the clipboard's property, so the text is copied out while it is locked and
    // before the clipboard is closed.
    if (const char *text = data ? static_cast<const char *>(GlobalLock(data)) : nullptr) {
        const size_t held = GlobalSize(data);
        size_t n = 0;
        // The block's size also bounds the scan, so text without a terminator is not read past its
        // end.
        while (n < held && n < limit && text[n])
            ++n;
        copy = static_cast<char *>(malloc(n + 1));
        confirm(copy);
        memcpy(copy, text, n);
        copy[n] = '\0';
        GlobalUnlock(data);
    }
    CloseClipboard();
    return copy;
}

constexpr size_t kPastedCharacters = 200;

// Replaces the selection in a plain edit control by building the new text whole, while an editor
// window gets the action through its hook.
int paste_action()
{
    HWND focus;
    switch (clipboard_target(focus)) {
    case kPlainEdit: {
        // Fetched first, so a clipboard without text returns before the control is read or
        // anything else is allocated.
        char *pasted = clipboard_text(kPastedCharacters);
        if (!pasted)
            return 2;
        edit_text t = read_edit_control(focus);
        const size_t n = strlen(pasted);
        // Old text less the selection, plus the pasted text and a terminator. With length 10,
        // selection 2 to 5 and 4 pasted characters that is 10-3+4+1 = 12: 2 bytes of head, 4
        // pasted, and 6 of tail with its terminator.
        char *text = static_cast<char *>(malloc(t.length - (t.end - t.start) + n + 1));
        confirm(text);
        memcpy(text, t.text, t.start);
        memcpy(text + t.start, pasted, n);
        memcpy(text + t.start + n, t.text + t.end, t.length - t.end + 1);
        write_edit_control(focus, text, t.start);
        free(text);
        free(t.text);
        free(pasted);
        return 2;
    }
    case kEditor: {
        void *e = hooks.active_editor ? hooks.active_editor() : nullptr;
        // Cut and copy quietly return when no editor is active; paste into an editor treats it as
        // fatal.
        if (!e)
            dialog_fatal("Edit paste cant find edit buffer");
        return hooks.editor_action ? hooks.editor_action(kActionPaste, e, current_thunk) : 2;
    }
    default:
        return 2;
    }
}

int select_all_action()
{
    void *e = hooks.active_editor ? hooks.active_editor() : nullptr;
    // No focus test is made here: without an active editor the user hears a beep and the window
    // carries on.
    if (!e) {
        MessageBeep(0x30);
        return 1;
    }
    return hooks.editor_action ? hooks.editor_action(kActionSelectAll, e, current_thunk) : 1;
}
int edit_undo_action() { return editor(kActionEditUndo, 2); }
int edit_file_action() { return editor(kActionEditFile, 1); }
int edit_file_open_action() { return editor(kActionEditFileOpen, 1); }
int edit_file_save_action() { return editor(kActionEditFileSave, 1); }
int edit_file_save_as_action() { return editor(kActionEditFileSaveAs, 1); }

// ---- Later machinery: MDI, hypertext, printers, files, message windows -------------
int arrange(standard_action_id action, int result)
{
    return hooks.arrange_mdi_children ? hooks.arrange_mdi_children(action, current_window) : result;
}
int cascade_action() { return arrange(kActionCascade, 2); }
int tile_horizontally_action() { return arrange(kActionTileHorizontally, 1); }
int tile_vertically_action() { return arrange(kActionTileVertically, 1); }

int previous_text_action()
{
    return hooks.hypertext_action ? hooks.hypertext_action(kActionPreviousText, current_window) : 2;
}
int text_history_action()
{
    // The test needs no hook, so the error comes even when nothing handles hypertext.
    // PREVIOUS_TEXT makes no such test.
    if (!current_window || !current_window->hypertext)
        dialog_fatal("The TEXT_HISTORY callback cannot find any hypertext to control");
    return hooks.hypertext_action ? hooks.hypertext_action(kActionTextHistory, current_window) : 2;
}

// The action id tells the shared hook which of the printer actions runs, and the thunk brings the
// arguments.
int printer(standard_action_id action, int result)
{
    return hooks.printer_action ? hooks.printer_action(action, current_thunk) : result;
}
// With no printer hook the result is 0, the value that asks for the window to close.
int print_abort_action() { return printer(kActionPrintAbort, 0); }
int printer_select_action() { return printer(kActionPrinterSelect, 1); }
int printer_setup_action() { return printer(kActionPrinterSetup, 1); }
// The openings: without printers the dialog counts as cancelled.
int printer_open_action() { return printer(kActionPrinterOpen, 1); }
int printer_open1_action() { return printer(kActionPrinterOpen1, 1); }
int html_printer_open_action() { return printer(kActionHtmlPrinterOpen, 1); }
int html_printer_open1_action() { return printer(kActionHtmlPrinterOpen1, 1); }
int gprinter_open_action() { return printer(kActionGprinterOpen, 1); }
int gprinter_open1_action() { return printer(kActionGprinterOpen1, 1); }

int file_open_action() { return hooks.file_dialog ? hooks.file_dialog(current_thunk) : 1; }

// Without a hook the answer is -1, which cannot be taken for a button number.
int message_window(const char *format, const char *text)
{
    return hooks.message_window ? hooks.message_window(format, text) : -1;
}
int about_action()
{
    message_window("%ca[About]%`cn%ws\n\n%`bt[&OK]", word_pointer<char>(2));
    return 2;
}
int confirm_exit_action()
{
    const int answer =
        message_window("%si?%ca[WARNING]%`cn%ws\n\n     %bt[&Yes]\t%`bt[&No]     ", word_pointer<char>(2));
    // Button 1 is Yes and gives 0, so the close goes ahead. No, or -1 when no message window could
    // be shown, gives 1 and keeps the window open.
    return answer == 1 ? 0 : 1;
}
int text_action()
{
    message_window("%ww[no_caption,volatile,no_edge,casts_shadow]%ws", word_pointer<char>(2));
    return 1;
}

// ---- Help ---------------------------------------------------------------------------
// The HTML help viewer for a name whose text from its first "." begins with ".CHM".
bool html_help_name(const char *name)
{
    const char *dot = strchr(name, '.');
    if (!dot)
        return false;
    static const char kChm[] = ".CHM";
    for (int i = 0; i < 4; ++i) {
        const char c = dot[i];
        // A name that ends early fails here on its terminator, so the loop does not read beyond
        // it. "guide.chm" passes, while "guide.v2.chm" fails because its first dot begins ".v2.".
        if (upper_case(c) != kChm[i])
            return false;
    }
    return true;
}

void start_html_help(const char *name)
{
    const size_t n = strlen(name);
    // Six extra bytes: four for HH, the space and the opening quote, then the closing quote and
    // the terminator. The quotes keep a name with spaces as one argument.
    char *command = static_cast<char *>(malloc(n + 6));
    confirm(command);
    memcpy(command, "HH \"", 4);
    memcpy(command + 4, name, n);
    memcpy(command + 4 + n, "\"", 2);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) {
        // Closing the handles does not stop the viewer; it just gives up this program's hold on
        // it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    free(command);
}

int help_action()
{
    const char *name = word_pointer<char>(2);
    const UINT command = static_cast<UINT>(thunk().word(7));
    // Opened only to learn whether the file is there; a missing name counts as a missing file.
    HANDLE file = name ? CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr)
                       : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
        message_window("%ca[MISSING FILE]%SI#Unable to open help file %ws\n\n%cn%`bt[OK]", name ? name : "");
        return 1;
    }
    CloseHandle(file);
    fancy_window *const w = current_window;
    HWND owner = window_handle();
    // A window that is hidden at start or sits behind a notify icon is no fit owner for help, so
    // its parent takes the place, or no window at all.
    if (w && ((w->frame_flags & window_flag::kStartHidden) || w->notify_icon))
        owner = w->parent ? static_cast<HWND>(w->parent->window) : nullptr;
    if (html_help_name(name))
        start_html_help(name);
    else if (WinHelpA(owner, name, command, 0) && w)
        w->state_flags |= window_flag::kHelpOpened;
    return 1;
}

// ---- Reading the argument ----------------------------------------------------------
thunk_block *new_thunk(int (*action)())
{
    thunk_block *t = static_cast<thunk_block *>(malloc(sizeof(thunk_block)));
    confirm(t);
    *t = thunk_block{};
    memcpy(t->tag, "THNK", 4);
    t->action = action;
    discard_with_window(t);
    return t;
}
uintptr_t as_word(const void *p) { return reinterpret_cast<uintptr_t>(p); }
void *as_function(int (*action)()) { return reinterpret_cast<void *>(action); }

// The argument's descriptor item (two letters; none when the call has no descriptor).
const char *take_item(char letters[3])
{
    // Looks at the descriptor without moving it; get_callback_function moves it by the item's
    // length. The result points into the caller's letters, and a single letter left over gives a
    // one-letter item.
    const char *d = static_cast<const char *>(current_window->argument_descriptor);
    if (!d)
        return nullptr;
    size_t n = 0;
    while (n < 2 && d[n])
        letters[n] = d[n], ++n;
    letters[n] = '\0';
    return letters;
}

// The actions that read no argument and need no data: the action itself.
int (*plain_action(standard_action_id id))()
{
    switch (id) {
    case kActionCut: return cut_action;
    case kActionPreviousText: return previous_text_action;
    case kActionTextHistory: return text_history_action;
    case kActionCopy: return copy_action;
    case kActionPaste: return paste_action;
    case kActionExit: return window_close;
    case kActionCascade: return cascade_action;
    case kActionTileHorizontally: return tile_horizontally_action;
    case kActionTileVertically: return tile_vertically_action;
    case kActionPrintAbort: return print_abort_action;
    case kActionContinue: return continue_action;
    case kActionMaximise: case kActionMaximize: return maximise_action;
    case kActionSuperMaximise: case kActionSuperMaximize: return super_maximise_action;
    case kActionMinimise: case kActionMinimize: return minimise_action;
    case kActionRestore: return restore_action;
    case kActionStop: return stop_action;
    case kActionFatal: return fatal_action;
    case kActionEditUndo: return edit_undo_action;
    case kActionPrinterSelect: return printer_select_action;
    case kActionPrinterSetup: return printer_setup_action;
    default: return nullptr;
    }
}

// Each case reads its arguments in the order the caller passed them, since each read moves the
// list on. Changing the order of two reads would give both the wrong values.
void *action_of(const standard_name_match &m, char **arguments, const char *what)
{
    if (int (*plain)() = plain_action(m.id))
        return as_function(plain);

    const bool fortran = fortran_window();
    thunk_block *t;
    switch (m.id) {
    case kActionBeep: {
        // A negative type marks an option that was not recognised; valid types are stored for
        // beep_action to pass on.
        const int32_t type = beep_type_of_option(m.option, m.option_length);
        if (type < 0)
            dialog_fatal("Invalid beep option ");
        t = new_thunk(beep_action);
        t->word(2) = static_cast<uintptr_t>(type);
        return t;
    }
    case kActionJoin:
        t = new_thunk(join_action);
        // Two statements fix the order. Each part takes its own arguments as well, so when the
        // first is a SET, its variable and value are consumed before the second part's name is
        // read. Either part may itself be a join.
        t->word(2) = as_word(get_callback_function(arguments, what));
        t->word(3) = as_word(get_callback_function(arguments, what));
        return t;
    case kActionEditFile:
        t = new_thunk(edit_file_action);
        t->word(2) = as_word(user_char_pointer(arguments));
        // The length belongs to the string just read, so it is fetched before another argument can
        // replace it.
        if (fortran)
            t->word(6) = static_cast<uintptr_t>(last_hidden_length);
        t->word(7) = fortran ? 1 : 0;
        return t;
    case kActionSet:
        t = new_thunk(set_action);
        t->word(2) = as_word(user_int_pointer(arguments));
        // The value is read now, so the action stores what was passed when the window was made,
        // while the variable is reached by address.
        t->word(3) = static_cast<uintptr_t>(__user_integer(arguments));
        return t;
    case kActionToggle:
    case kActionInc:
    case kActionDec:
        t = new_thunk(m.id == kActionToggle ? toggle_action : m.id == kActionInc ? inc_action : dec_action);
        t->word(2) = as_word(user_int_pointer(arguments));
        return t;
    case kActionInternetHyperlink:
    case kActionAbout:
    case kActionConfirmExit:
    case kActionText:
    case kActionSound: {
        int (*action)() = m.id == kActionInternetHyperlink ? hyperlink_action
                          : m.id == kActionAbout           ? about_action
                          : m.id == kActionConfirmExit     ? confirm_exit_action
                          : m.id == kActionText            ? text_action
                                                           : play_sound_action;
        t = new_thunk(action);
        t->word(2) = as_word(__user_string(arguments));
        return t;
    }
    case kActionHelpContents:
    case kActionHelpFinder:
    case kActionHelpOnHelp:
        t = new_thunk(help_action);
        t->word(2) = as_word(__user_string(arguments));
        // Word 7 is the command that help_action gives to WinHelpA; HTML help does not use it.
        t->word(7) = m.id == kActionHelpContents ? 3 : m.id == kActionHelpFinder ? 11 : 4;
        return t;
    case kActionEditFileOpen:
    case kActionEditFileSave:
    case kActionEditFileSaveAs:
        t = new_thunk(m.id == kActionEditFileOpen   ? edit_file_open_action
                      : m.id == kActionEditFileSave ? edit_file_save_action
                                                    : edit_file_save_as_action);
        t->word(2) = as_word(__user_string(arguments));
        t->word(3) = as_word(user_char_pointer(arguments));
        if (fortran)
            t->word(6) = static_cast<uintptr_t>(last_hidden_length);
        return t;
    case kActionPrinterOpen:
    case kActionPrinterOpen1:
    case kActionHtmlPrinterOpen:
    case kActionHtmlPrinterOpen1: {
        const bool html = m.id == kActionHtmlPrinterOpen || m.id == kActionHtmlPrinterOpen1;
        t = new_thunk(m.id == kActionPrinterOpen       ? printer_open_action
                      : m.id == kActionPrinterOpen1    ? printer_open1_action
                      : m.id == kActionHtmlPrinterOpen ? html_printer_open_action
                                                       : html_printer_open1_action);
        // Fortran passes an integer here and C passes a pointer. Word 4 records which, so that
        // word 2 can be read the right way later.
        if (fortran)
            t->word(2) = static_cast<uintptr_t>(__user_integer(arguments));
        else
            t->word(2) = as_word(user_struct_star_star_pointer(arguments));
        t->word(3) = as_word(current_window);
        t->word(4) = as_word(fortran ? "F" : "C");
        // Word 7 tells the kinds apart: 1 for a printer, 2 for a graphics printer and 3 for HTML
        // output.
        t->word(7) = html ? 3 : 1;
        t->word(8) = as_word(get_callback_function(arguments, what));
        return t;
    }
    case kActionGprinterOpen:
    case kActionGprinterOpen1:
        t = new_thunk(m.id == kActionGprinterOpen ? gprinter_open_action : gprinter_open1_action);
        t->word(3) = as_word(current_window);
        t->word(7) = 2;
        t->word(8) = as_word(get_callback_function(arguments, what));
        return t;
    case kActionSelectAll:
        return new_thunk(select_all_action);
    case kActionFileOpenR:
    case kActionFileOpenW: {
        fancy_window *const w = current_window;
        t = new_thunk(file_open_action);
        t->word(2) = as_word(user_char_pointer(arguments));
        // Fortran's buffer length comes with the string, while C passes it as an argument of its
        // own, which must be read before the call-back.
        t->word(6) = static_cast<uintptr_t>(fortran ? last_hidden_length : __user_integer(arguments));
        // The directory, the filters and the option are copied, so the thunk keeps the values of
        // this moment if the window's settings change afterwards.
        if (w->file_directory)
            t->word(3) = as_word(discarded_copy(w->file_directory, strlen(w->file_directory)));
        if (w->file_filters)
            t->word(4) = as_word(discarded_copy(w->file_filters, static_cast<size_t>(w->file_filters_length)));
        if (m.option)
            t->word(5) = as_word(discarded_copy(m.option, m.option_length));
        t->word(7) = m.id == kActionFileOpenW ? 1 : 0;
        t->word(8) = as_word(get_callback_function(arguments, what));
        return t;
    }
    default:
        return nullptr;
    }
}

}  // namespace

// Null for an action that works through a thunk, as there is no bare function to give.
void *plain_action_address(standard_action_id id) { return as_function(plain_action(id)); }

// Reads one call-back argument from the list and returns what to call. Names that take arguments
// read more of the same list, some by calling this function again.
void *get_callback_function(char **arguments, const char *what)
{
    fancy_window *const w = current_window;
    char letters[3];
    const char *item = take_item(letters);
    // Counted for each argument, nested ones included, so an error can say which one was wrong.
    const int number = ++w->argument_number;
    void *argument;
    memcpy(&argument, *arguments, sizeof argument);
    *arguments += sizeof argument;
    const bool is_function = check_callback_argument(argument, item, number, continuation_suffix, dotnet_mode_cell != 0);
    // Moved on before action_of runs, because nested call-backs take their own items from the same
    // descriptor.
    if (item)
        w->argument_descriptor = static_cast<char *>(w->argument_descriptor) + strlen(item);
    if (is_function)
        return argument;
    char *name = static_cast<char *>(argument);
    // A Fortran name is turned into a C string first. In C a null pointer is accepted and means no
    // call-back, so it returns before any name is matched.
    if (fortran_window())
        name = C_string(name);
    else if (!name)
        return nullptr;
    standard_name_match m{};
    if (!match_standard_name(name, m))
        dialog_fatal("Argument no %d of razad%s\n%s - not the string \"%s\"", number, continuation_suffix, what,
                     name ? name : "");
    return action_of(m, arguments, what);
}
