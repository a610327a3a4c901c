// The two owned windows of the diagnostic window: the x87 registers
// ("RegExtra") and a dump of memory at the faulting instruction ("Dumper").
#include "diagnostic_window.h"
#include "machine_state_text.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

namespace {

// One dump covers 128 x 16 = 2,048 bytes. DumpText checks that whole block for reading before
// format_dump walks it, so both must keep using these constants.
constexpr int kDumpLines = 128, kDumpLineBytes = 16;
constexpr size_t kDumpBytes = kDumpLines * kDumpLineBytes;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kReadOnlyText = kChild | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL;

// Each line: address, four groups of four bytes, the sixteen characters.
char dump_text[kDumpLines * 64 + 1];

HWND add_child(HWND parent, const char *window_class, const char *text, int id, int x, int y, int width, int height,
               DWORD style, DWORD extended = 0)
{
    return CreateWindowExA(extended, window_class, text, style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// An always-on-top pop-up with a modal frame, its centre `offset` pixels
// right of the screen's centre, owned by parent.
HWND make_owned_window(HWND parent, const char *class_name, const char *title, int width, int height, int offset)
{
    // The class must exist before CreateWindowExA can use its name. Both windows get DumpProc, so
    // they close and colour their controls alike.
    register_report_class(nullptr, class_name, DumpProc, IDI_APPLICATION);
    // On a screen 1024 wide, the register window (300 wide, offset 80) starts at x = 362 + 80 =
    // 442 and the dump window (544 wide, offset -30) at 240 - 30 = 210.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2 + offset, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, class_name, title,
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           nullptr, nullptr);
}

HWND add_close_button(HWND window, int x, int y)
{
    HWND button = add_child(window, "BUTTON", "&Close", kCloseButton, x, y, 62, 24, kChild | BS_PUSHBUTTON | WS_TABSTOP);
    SetDialogFont(button);
    return button;
}

HWND add_fixed_text(HWND window, const char *window_class, const char *text, int x, int y, int width, int height,
                    DWORD style, DWORD extended = 0)
{
    HWND control = add_child(window, window_class, text, -1, x, y, width, height, style, extended);
    SetFixedFont(control);
    return control;
}

// A line takes 9 characters for the address, 4 x 9 for the groups, a blank, 16 characters and the
// newline: 63, within the 64 that dump_text allows for each. A wider format needs a larger buffer.
// The caller must have checked that all kDumpBytes can be read.
void format_dump(const uint8_t *bytes, uintptr_t address, char *text)
{
    for (int line = 0; line < kDumpLines; ++line, bytes += kDumpLineBytes, address += kDumpLineBytes) {
        text += format_bounded_args(text, 32, " %08x", address);
        for (int group = 0; group < 4; ++group)
            text += format_bounded_args(text, 16, " %02x%02x%02x%02x", bytes[4 * group], bytes[4 * group + 1],
                                        bytes[4 * group + 2], bytes[4 * group + 3]);
        *text++ = ' ';
        // Control bytes become dots, so a zero in memory cannot end the text early and a newline
        // cannot split a line. Bytes from 0x20 up go out unchanged.
        for (int i = 0; i < kDumpLineBytes; ++i)
            *text++ = bytes[i] < 0x20 ? '.' : static_cast<char>(bytes[i]);
        *text++ = '\n';
    }
    *text = 0;
}

}  // namespace

extern "C" {

// The controls take their texts at creation, so the panes and coprocessor_text must be filled
// first; a later report does not change an open window. Returns null when the window cannot be
// created.
HWND DisplayCoproWnd(HWND parent)
{
    HWND window = make_owned_window(parent, "RegExtra", "Floating point registers", 300, 274, 80);
    if (!window)
        return nullptr;
    add_close_button(window, 182, 214);
    add_fixed_text(window, "STATIC", "Co-processor:", 8, 10, 268, 14, kChild | SS_LEFT);
    add_fixed_text(window, "STATIC", report_panes.floating_point, 16, 26, 268, 14, kChild | SS_LEFT);
    add_fixed_text(window, "EDIT", coprocessor_text, 8, 40, 278, 102, kReadOnlyText, WS_EX_CLIENTEDGE);
    add_fixed_text(window, "STATIC", report_panes.debug_registers, 22, 160, 256, 40, kChild | SS_LEFT);
    // The empty group box is only a frame: it spans y 144 to 206, around the debug register text
    // at 160 to 200.
    add_child(window, "BUTTON", "", -1, 8, 144, 278, 62, kChild | BS_GROUPBOX);
    return window;
}

HWND DisplayDumpWnd(HWND parent)
{
    HWND window = make_owned_window(parent, "Dumper", "Memory Dump", 544, 380, -30);
    if (!window)
        return nullptr;
    add_close_button(window, 464, 321);
    // The rich edit class exists only once its library is loaded, hence the plain edit control as
    // the other choice. The control starts empty and DumpText fills it.
    const char *text_class = diagnostic.rich_edit ? "RICHEDIT" : "EDIT";
    HWND dump = add_fixed_text(window, text_class, "", 4, 36, 530, 276, kReadOnlyText, WS_EX_CLIENTEDGE);
    DumpText(dump, last_instruction_pointer);
    if (diagnostic.rich_edit)
        colour_listing(dump);  // after the text: setting it resets the format
    add_fixed_text(window, "STATIC", "address:", 20, 10, 60, 18, kChild | SS_LEFT);
    char address[16];
    format_bounded_args(address, sizeof address, "%08x", last_instruction_pointer);
    HWND edit = add_child(window, "EDIT", address, kDumpAddressEdit, 84, 8, 90, 22,
                          kChild | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
    SetFixedFont(edit);
    SetFocus(edit);
    // Selects the whole address, so that typing replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return window;
}

// Closing destroys just this window and its children; no quit message is posted, so the owner's
// message loop goes on.
LRESULT CALLBACK DumpProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(w) == kCloseButton) {
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    // Read-only edit controls send WM_CTLCOLORSTATIC too, so the x87 register box is also coloured
    // here. The result is the background brush and must be returned to the system.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return colour_message(window, message, w, l);
    }
    return DefWindowProcA(window, message, w, l);
}

void DumpText(HWND control, uintptr_t address)
{
    // Drawing is off while the text is replaced and must be turned on again whichever branch runs,
    // or the control would stay frozen.
    SendMessageA(control, WM_SETREDRAW, FALSE, 0);
    const auto *bytes = reinterpret_cast<const uint8_t *>(address);
    // All or nothing: a dump at 0x00400f00 needs everything up to 0x004016ff, and otherwise the
    // message replaces the entire dump.
    if (memory_readable(bytes, kDumpBytes)) {
        // dump_text is shared by all calls and overwritten each time; the control keeps its own
        // copy.
        format_dump(bytes, address, dump_text);
        SetWindowTextA(control, dump_text);
    } else {
        SetWindowTextA(control, "Read Access is not available on this address.");
    }
    SendMessageA(control, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on does not repaint by itself.
    InvalidateRect(control, nullptr, TRUE);
}

}  // extern "C"
