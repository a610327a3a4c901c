// Playback of user input: starting and stopping the recorder's partner, the
// player that turns one line of the file into window messages per pass of
// the message loop, the anticipated events of controls, and the reason
// texts of mouse messages.
#include "message_filters.h"
#include "callbacks.h"
#include "dialog.h"
#include "razad_entry.h"
#include "recorder_lines.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"
#include "include/stdio.h"

// Replays recorded input by turning lines of a text file back into messages, key states and window
// sizes. A start routine opens the file and installs playback_input as playback_hook; each call of
// it reads on until one line has been acted on, the file ends or a line proves corrupt. A control
// that expects input calls obtain_anticipated_playback_input, which plays the next line at once
// and checks that it is the expected event for the expected window. Selections come back through
// played_selection, and close_playback_file ends the run and calls the registered call-back.
FILE *playback_file;
int32_t menu_replay;
int32_t played_selection[2];

namespace {

constexpr DWORD kAwaitPause = 5;  // milliseconds between passes while a window is awaited
void (*end_of_playback)();
// While this is set, playback_input runs even during the making of a window; playing a line or
// reaching the end of the file clears it.
bool anticipated;
char anticipated_event[kPlaybackPiece];
HWND anticipated_window;

// A deferred error, or at once when there is no window to report it.
void playback_error(const char *text) { defered_lumipane_error("%s", text); }

void set_key_state(int key, bool down)
{
    if (key != VK_SHIFT && key != VK_CONTROL)
        return;
    BYTE state[256];
    // Posting a key message does not change the thread's key table, so Shift and Control are
    // entered there for code that asks GetKeyState.
    if (!GetKeyboardState(state))
        return;
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// The window gets the client size (width, height): its frame is what its
// styles and menu add; it is not moved, re-ordered or activated.
void resize_client(HWND window, int width, int height)
{
    RECT r = {0, 0, width, height};
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
    // GetMenu has no defined result for a child window, so the style is tested first.
    const bool menu = !(style & WS_CHILD) && GetMenu(window);
    AdjustWindowRectEx(&r, style, menu, extended);
    // AdjustWindowRectEx grows the rectangle outwards and can make left and top negative, so the
    // full size is the difference of the edges.
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void act(playback_event event, const playback_line &line, HWND target, POINT screen)
{
    const int32_t p1 = line.values[0], p2 = line.values[1], p3 = line.values[2];
    if (const uint32_t mouse = playback_mouse_message(event)) {
        SetCursorPos(screen.x, screen.y);
        // Mouse messages carry y in the high and x in the low 16 bits: x 10 and y 20 give 20 *
        // 65536 + 10 = 1310730.
        const uint32_t where = static_cast<uint32_t>(p2) * 65536u + static_cast<uint32_t>(p1);
        PostMessageA(target, mouse, static_cast<WPARAM>(p3), static_cast<LPARAM>(where));
        return;
    }
    switch (event) {
    case playback_event::key_down:
        set_key_state(p1, true);
        PostMessageA(target, WM_USER + 0x1E, static_cast<WPARAM>(p1), 0);
        break;
    case playback_event::key_up:
        set_key_state(p1, false);
        PostMessageA(target, WM_USER + 0x1D, static_cast<WPARAM>(p1), static_cast<LPARAM>(0xC0000000u));
        break;
    case playback_event::sys_key_down:
        PostMessageA(target, WM_USER + 0x20, static_cast<WPARAM>(p1), 0);
        break;
    case playback_event::sys_key_up:
        PostMessageA(target, WM_USER + 0x1F, static_cast<WPARAM>(p1), 0);
        break;
    case playback_event::menu_select:
        menu_replay = 1;
        PostMessageA(target, WM_COMMAND, static_cast<WPARAM>(p1), 0);
        break;
    case playback_event::resize:
        // For values other than 2 and 1 the client size is packed in p2, width in the low and
        // height in the high 16 bits: 0x012C0190 means 400 by 300.
        if (p1 == 2)
            ShowWindow(target, SW_SHOWMAXIMIZED);
        else if (p1 == 1)
            ShowWindow(target, SW_SHOWMINIMIZED);
        else
            resize_client(target, static_cast<uint32_t>(p2) & 0xFFFF, static_cast<uint32_t>(p2) >> 16);
        break;
    case playback_event::text_array_select:
    case playback_event::edit_select:
        // The control that anticipated the line takes its numbers.
        played_selection[0] = p1;
        played_selection[1] = p2;
        break;
    default:
        break;
    }
}

}  // namespace

const char *translate_mouse_event(uint32_t message) { return mouse_event_reason(message); }

void playback_input()
{
    if (!anticipated && razad_window_creating)
        return;
    char piece[kPlaybackPiece];
    while (playback_file) {
        if (!fgets(piece, sizeof piece, playback_file)) {
            close_playback_file();
            anticipated = false;
            return;
        }
        playback_line line;
        const playback_read read = read_playback_line(piece, line);
        if (read == playback_read::skipped)
            continue;
        if (read == playback_read::corrupt) {
            close_playback_file();
            playback_error("The playback file is corrupt");
            return;
        }
        const playback_event event = playback_event_of(line.event);
        if (event == playback_event::await) {
            const recorder_reference name = read_recorder_name(line.target);
            if (name.kind != recorder_reference::main_window || name.number < 0) {
                close_playback_file();
                playback_error("The playback file is corrupt");
                return;
            }
            // With this set, a pass of playback_input that no control asked for returns at once,
            // so the yield below cannot read past the awaited window. The time limit on the wait
            // makes the loop look again even when no message arrives.
            razad_window_creating = 1;
            while (!window_numbered(name.number)) {
                __temporary_yield();
                MsgWaitForMultipleObjectsEx(0, nullptr, kAwaitPause, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            }
            razad_window_creating = 0;
            continue;
        }
        // Input recorded outside the razad windows is not played.
        if (strcmp(line.target, kUnknownTarget) == 0)
            continue;
        const HWND target = __handle_from_control_name(line.target);
        POINT screen = {line.values[0], line.values[1]};
        ClientToScreen(target, &screen);
        // A mismatch is only reported: the line is still played and the anticipation ends with it.
        if (anticipated && (strcmp(line.event, anticipated_event) != 0 || target != anticipated_window))
            playback_error("Ketstroke playback has gone out of step");
        act(event, line, target, screen);
        anticipated = false;
        // The next pass comes even when the line posted nothing.
        PostMessageA(nullptr, WM_NULL, 0, 0);
        return;
    }
}

extern "C" {

void close_playback_file()
{
    if (FILE *file = playback_file) {
        // The file pointer, the hook and the call-back pointer are all reset before the call-back
        // runs, so it may start another playback without having the new settings wiped on return.
        playback_file = nullptr;
        fclose(file);
    }
    playback_hook = nullptr;
    if (void (*call_back)() = end_of_playback) {
        end_of_playback = nullptr;
        call_back();
    }
}

void __start_lumipane_playback(const char *file_name)
{
    __initialise_lumipane_plus();
    for (;;) {
        BYTE state[256];
        bool held = false;
        // Waits until no key is down, so that the keystroke that started playback does not mix
        // with the played input. Codes from 1 include the mouse buttons. The table changes only as
        // the thread takes messages, hence the yield.
        if (GetKeyboardState(state))
            for (int key = 1; key < 256 && !held; ++key)
                held = (state[key] & 0x80) != 0;
        if (!held)
            break;
        __temporary_yield();
    }
    // The old file is closed here and not through close_playback_file, which would run and clear
    // the call-back that __start_lumipane_playback1 has just registered.
    if (FILE *old = playback_file) {
        playback_file = nullptr;
        fclose(old);
    }
    playback_file = fopen(file_name, "r");
    if (!playback_file)
        __lumipane_error("Unable to open playback file %s", file_name);
    playback_hook = playback_input;
}

void __start_lumipane_playback1(const char *file_name, void (*call_back)())
{
    end_of_playback = call_back;
    __start_lumipane_playback(file_name);
}

int __get_record_playback_status()
{
    // Recording gives 1, playback 2 and neither 0; recording wins if both files are open.
    if (recorder_file)
        return 1;
    return playback_file ? 2 : 0;
}

void obtain_anticipated_playback_input(const char *event, HWND window)
{
    // A longer name is cut to fit with its NUL; the copy lets the caller's text go.
    size_t n = strlen(event);
    if (n >= sizeof anticipated_event)
        n = sizeof anticipated_event - 1;
    memcpy(anticipated_event, event, n);
    anticipated_event[n] = 0;
    anticipated_window = window;
    anticipated = true;
    playback_input();
}

// A negative n waits while any modeless window (one with a control
// variable) is open; other values return at once.
void __wait_for_window_to_close(int n)
{
    if (n >= 0)
        return;
    for (;;) {
        // The scan starts from window_list again after each yield, since windows may have closed
        // and left the list meanwhile.
        bool open = false;
        for (fancy_window *w = window_list; w && !open; w = w->next)
            open = w->control_variable && (w->state_flags & window_flag::kBuilt);
        if (!open)
            return;
        WaitMessage();
        __temporary_yield();
    }
}

}
