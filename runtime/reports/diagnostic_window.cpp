// The diagnostic window "BrennoxExceptionDlg": title, message, traceback,
// registers, a coloured instruction listing that can be stepped backwards,
// and buttons for the x87 registers, the clipboard and an old-style box.
#include "diagnostic_window.h"
#include "machine_state_text.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

namespace {

// The rich-edit control's messages and character format used here.
constexpr UINT kSetBackgroundColour = WM_USER + 67;  // EM_SETBKGNDCOLOR
constexpr UINT kSetCharacterFormat = WM_USER + 68;   // EM_SETCHARFORMAT
constexpr WPARAM kSelection = 1, kAllText = 4;       // SCF_SELECTION, SCF_ALL
constexpr DWORD kColourField = 0x40000000, kSizeField = 0x80000000;  // CFM_COLOR, CFM_SIZE
// The control reads this structure through a message's pointer, so the order and size of its
// fields must match the rich-edit control's own format; mask tells which fields count.
struct character_format {
    UINT size;
    DWORD mask;
    DWORD effects;
    LONG height;  // twips
    LONG offset;
    COLORREF colour;
    BYTE character_set;
    BYTE pitch_and_family;
    char face[LF_FACESIZE];
};

constexpr int kWidth = 458, kHeight = 480;
constexpr UINT kClassStyle = 0x400000 | CS_HREDRAW | CS_VREDRAW;
constexpr int kListingPoints = 10;

// One child of the window, as the table of its controls gives it.
enum class font : uint8_t { dialog, fixed, ansi_fixed, title };
// A null window_class stands for the listing, whose class is chosen when the window is built.
struct child {
    const char *window_class;
    const char *text;  // null: filled from the report afterwards
    int id;
    int x, y, width, height;
    DWORD style;
    DWORD extended;
    font face;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kReadOnlyText = kChild | ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL;

enum : int { kTitleStatic = 1001, kMessageStatic, kTracebackText, kRegisterStatic, kListing };

// The controls are created in this order, which is also the order in which Tab visits them. The
// entries with id -1 are frames that no code addresses. Positions are pixels inside the window's
// client area, so a change of kWidth or kHeight needs a look at these numbers too.
const child kChildren[] = {
    {"BUTTON", "E&xit", kCloseButton, 380, 420, 62, 24, kButton, 0, font::dialog},
    {"BUTTON", "&Copy", kCopyCommand, 308, 420, 62, 24, kButton, 0, font::dialog},
    {"BUTTON", "&Old", kOldButton, 236, 420, 62, 24, kButton, 0, font::dialog},
    {"STATIC", nullptr, kTitleStatic, 48, 16, 360, 24, kChild | SS_LEFT, 0, font::title},
    {"STATIC", nullptr, kMessageStatic, 26, 52, 400, 60, kChild | SS_LEFT, 0, font::fixed},
    {"EDIT", nullptr, kTracebackText, 8, 86, 436, 74, kReadOnlyText, WS_EX_CLIENTEDGE, font::ansi_fixed},
    {"BUTTON", "", -1, 8, 162, 436, 108, kChild | BS_GROUPBOX, 0, font::dialog},
    {"STATIC", nullptr, kRegisterStatic, 26, 182, 400, 80, kChild | SS_LEFT, 0, font::fixed},
    {"BUTTON", "&Floating Point...", kFloatingPointButton, 312, 234, 116, 24, kButton | BS_MULTILINE, 0,
     font::dialog},
    {"BUTTON", "", -1, 8, 274, 436, 138, kChild | BS_GROUPBOX, 0, font::dialog},
    {nullptr, nullptr, kListing, 20, 294, 412, 74, kReadOnlyText, WS_EX_CLIENTEDGE, font::ansi_fixed},
    {"BUTTON", "&Back", kBackButton, 28, 376, 62, 24, kButton, 0, font::dialog},
    {"BUTTON", "", kErrorIconButton, 9, 11, 32, 32, kChild | BS_OWNERDRAW, 0, font::dialog},
};

// For a child window the menu argument carries the control's id, which later comes back in
// WM_COMMAND. The title font must exist before this runs; it belongs to the diagnostic state,
// while the ANSI font is a stock object that nobody deletes.
HWND create_child(HWND parent, const child &c, const char *window_class)
{
    HWND control = CreateWindowExA(c.extended, window_class, c.text ? c.text : "", c.style, c.x, c.y, c.width,
                                   c.height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), nullptr,
                                   nullptr);
    switch (c.face) {
    case font::dialog: SetDialogFont(control); break;
    case font::fixed: SetFixedFont(control); break;
    case font::ansi_fixed:
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
        break;
    case font::title:
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(diagnostic.title_font), FALSE);
        break;
    }
    return control;
}

// The RICHEDIT class exists only while its DLL is loaded, so build_window loads the DLL before it
// creates the controls.
const char *listing_class() { return diagnostic.rich_edit ? "RICHEDIT" : "EDIT"; }

// Heights are in twips, twenty to a point, so 10 points become 200. With points 0 the size flag
// stays off and the control keeps its present size.
void set_text_colour(HWND control, WPARAM which, COLORREF colour, int points)
{
    character_format format{};
    format.size = sizeof format;
    format.mask = kColourField | (points ? kSizeField : 0);
    format.colour = colour;
    format.height = points * 20;
    SendMessageA(control, kSetCharacterFormat, which, reinterpret_cast<LPARAM>(&format));
}

// The traceback's lines each put at the top, so that the last stands first,
// under the heading.
void fill_traceback(HWND control)
{
    const char *text = report_panes.traceback;
    while (*text) {
        const char *end = strchr(text, '\n');
        // The line break goes along with its line; a last line without one is taken up to the
        // ending zero. For "A\nB\n" the control ends up with the heading, then B, then A.
        size_t length = end ? static_cast<size_t>(end - text + 1) : strlen(text);
        char line[sizeof report_panes.traceback];
        memcpy(line, text, length);
        line[length] = 0;
        InsertStr(control, line);
        text += length;
    }
    InsertStr(control, "Function Traceback:\r\n");
}

// The listing, the faulting instruction's line in green; later insertions
// in light grey.
void fill_listing(HWND control)
{
    SetWindowTextA(control, report_panes.listing);
    // A plain edit control has no character colours, so the text is all it gets.
    if (!diagnostic.rich_edit)
        return;
    // Must come before the green line, because it recolours the whole text.
    colour_listing(control);
    LRESULT first_end = SendMessageA(control, EM_LINEINDEX, 1, 0);
    SendMessageA(control, EM_SETSEL, 0, first_end > 0 ? first_end : -1);
    set_text_colour(control, kSelection, kGreen, 0);
    // An empty selection at the start: the colour set next applies to text inserted there and
    // leaves the green line as it is.
    SendMessageA(control, EM_SETSEL, 0, 0);
    set_text_colour(control, kSelection, kLightGrey, 0);
}

// Runs during WM_CREATE, before CreateWindowExA has returned, so diagnostic.window is not set yet
// and the handle has to come from the parameter.
void build_window(HWND window)
{
    // FALSE asks for the window's own copy of the system menu, which may be changed without
    // touching other windows.
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kCopyCommand, "Copy to Cli&pboard");
    // When the DLL cannot be loaded this stays null, and the listing becomes a plain edit control
    // without colours.
    diagnostic.rich_edit = static_cast<HMODULE>(load_system_library("RICHED32.DLL"));
    char caption[sizeof program_name_buffer + 16];
    format_bounded_args(caption, sizeof caption, "Exception: %s", upper_program_name());
    SetWindowTextA(window, caption);
    diagnostic.title_font = make_title_font();
    for (const child &c : kChildren) {
        if (c.id == kBackButton && !diagnostic.back_shown)
            continue;
        HWND control = create_child(window, c, c.window_class ? c.window_class : listing_class());
        switch (c.id) {
        case kTitleStatic: SetWindowTextA(control, report_panes.title); break;
        case kMessageStatic: SetWindowTextA(control, report_panes.short_message); break;
        case kRegisterStatic: SetWindowTextA(control, report_panes.registers); break;
        case kTracebackText: fill_traceback(control); break;
        case kListing:
            // MoveAsmListUp gets this handle when the Back button is pressed.
            diagnostic.listing = control;
            fill_listing(control);
            break;
        case kCloseButton: SetFocus(control); break;
        }
    }
}

// Places the program's name and the report on the clipboard as text; a report beyond the limit
// below is cut. Until SetClipboardData succeeds the block belongs to this function, which frees it
// on each failing path; afterwards the system owns it and it must not be freed here.
void copy_to_clipboard(HWND window)
{
    constexpr size_t kBlock = 1025;  // wsprintfA writes at most 1,024 characters
    // The clipboard requires a movable block, which is locked only while the text is written.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kBlock);
    if (!block)
        return;
    auto *text = static_cast<char *>(GlobalLock(block));
    wsprintfA(text, "Brennox Software - Exception Diagnostic\nfrom %s\n%s", program_name_buffer, diagnostic.full_text);
    GlobalUnlock(block);
    if (OpenClipboard(window)) {
        // Drops the old contents and makes this window the clipboard's owner, which must happen
        // before new data is set.
        EmptyClipboard();
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
}

// Ends the window's loop; the close message ends the program too.
void end_window(HWND window, bool end_program)
{
    PostQuitMessage(0);
    // The window goes first: its controls use the title font and the rich-edit DLL's code, both of
    // which are released below. The handles are then cleared, so that nothing uses them after the
    // window is gone.
    DestroyWindow(window);
    diagnostic.window = nullptr;
    diagnostic.listing = nullptr;
    if (diagnostic.title_font) {
        DeleteObject(diagnostic.title_font);
        diagnostic.title_font = nullptr;
    }
    if (diagnostic.rich_edit) {
        FreeLibrary(diagnostic.rich_edit);
        diagnostic.rich_edit = nullptr;
    }
    // Comes last, after the window's resources are released.
    if (end_program)
        Zap_out();
}

void draw_error_icon(const DRAWITEMSTRUCT &item) { DrawIcon(item.hDC, 0, 0, LoadIconA(nullptr, IDI_HAND)); }

}  // namespace

void colour_listing(HWND control)
{
    SendMessageA(control, kSetBackgroundColour, 0, kNavy);
    set_text_colour(control, kAllText, kWhite, kListingPoints);
}

// The class settings every window of the report shares.
ATOM register_report_class(HINSTANCE instance, const char *class_name, WNDPROC procedure, const char *icon)
{
    WNDCLASSA c{};
    c.style = kClassStyle;
    c.lpfnWndProc = procedure;
    c.hInstance = instance;
    c.hIcon = LoadIconA(nullptr, icon);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows accepts a colour index plus one in place of a brush handle, which serves where the
    // brush function is missing.
    c.hbrBackground = diagnostic.sys_colour_brush ? diagnostic.sys_colour_brush(COLOR_BTNFACE)
                                                  : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    c.lpszClassName = class_name;
    // The result is 0 when registration fails, and __showRegisterDialog then turns to the message
    // box.
    return RegisterClassA(&c);
}

// Serves the messages in which a control asks for its background: w is the control's device
// context and the result is the brush to paint with. Transparent text lets that brush show behind
// the letters. The brush belongs to the system and is not deleted.
LRESULT colour_message(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (!diagnostic.sys_colour_brush)
        return DefWindowProcA(window, message, w, l);
    SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
    return reinterpret_cast<LRESULT>(diagnostic.sys_colour_brush(COLOR_BTNFACE));
}

extern "C" {

ATOM __registerDialog(HINSTANCE instance, const char *class_name, WNDPROC procedure)
{
    return register_report_class(instance, class_name, procedure, IDI_INFORMATION);
}

HWND __createRegDialogwindow(HWND parent, const char *class_name)
{
    // Centres the window: on a 1024 by 768 screen, x is (1024 - 458) / 2 = 283 and y is (768 -
    // 480) / 2 = 144.
    int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    diagnostic.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, class_name, "", WS_OVERLAPPEDWINDOW, x, y,
                                        kWidth, kHeight, parent, nullptr, nullptr, nullptr);
    return diagnostic.window;
}

// Handles the diagnostic window's messages; what it does not handle goes to DefWindowProcA. The
// ways to close differ: the Exit button and the system menu's Close end only the message loop,
// while WM_CLOSE, which the "x" key posts, also ends the program.
LRESULT CALLBACK __REGSOUTPUT_PROC(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_CREATE:
        build_window(window);
        return 0;
    case WM_COMMAND:
        // The low word is the control's id; the high word holds a notification code, which is not
        // looked at.
        switch (LOWORD(w)) {
        case kCopyCommand: copy_to_clipboard(window); return 0;
        case kOldButton: MessageBoxA(window, diagnostic.full_text, "Old Style Information [Temporary]", MB_OK); return 0;
        case kFloatingPointButton: DisplayCoproWnd(window); return 0;
        case kDumpCommand: DisplayDumpWnd(window); return 0;
        case kBackButton: MoveAsmListUp(diagnostic.listing); return 0;
        case kCloseButton:
            PostQuitMessage(0);
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if (w == kCopyCommand) {
            copy_to_clipboard(window);
            return 0;
        }
        // Windows uses the low four bits of w itself, so they are masked off before the
        // comparison. Returning 0 here keeps the default handling from sending WM_CLOSE, which
        // would end the program.
        if ((w & 0xFFF0) == SC_CLOSE) {
            end_window(window, false);
            return 0;
        }
        break;
    case WM_CLOSE:
        end_window(window, true);
        return 0;
    case WM_DRAWITEM:
        draw_error_icon(*reinterpret_cast<const DRAWITEMSTRUCT *>(l));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return colour_message(window, message, w, l);
    }
    return DefWindowProcA(window, message, w, l);
}

// Replacing an empty selection at position 0 puts the text in front of what is there, so
// successive calls end up in reverse order.
void InsertStr(HWND control, const char *text)
{
    SendMessageA(control, EM_SETSEL, 0, 0);
    SendMessageA(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void InsertAsmListLine(HWND control, const char *text, int line)
{
    LRESULT at = SendMessageA(control, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    // The control answers -1 for a line it does not have; the text then goes to the end.
    if (at < 0)
        at = GetWindowTextLengthA(control);
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(at), at);
    // The colour has to be set on the empty selection before the text is inserted, so that the new
    // line takes it.
    if (diagnostic.rich_edit)
        set_text_colour(control, kSelection, kLightGrey, 0);
    SendMessageA(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Each Back step starts the decoding one byte earlier: the lines the last
// step inserted give way to the decoding from the new start up to the
// faulting instruction, above the listing made at creation.
void MoveAsmListUp(HWND control)
{
    if (!control)
        return;
    diagnostic.back_start -= 1;
    if (diagnostic.back_lines > 0) {
        LRESULT end = SendMessageA(control, EM_LINEINDEX, static_cast<WPARAM>(diagnostic.back_lines), 0);
        SendMessageA(control, EM_SETSEL, 0, end);
        SendMessageA(control, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
    }
    int inserted = 0;
    // Decoding from an earlier byte may divide the code differently. If three steps back the first
    // instruction takes 2 bytes and the next 1, two lines are inserted. An instruction that
    // reaches past the faulting address still gets its line, and then the loop ends.
    for (uintptr_t at = diagnostic.back_start; at < report_panes.exception_address;) {
        char instruction[96];
        int length = listing_instruction(at, instruction);
        // A length of 0 would keep the loop at the same address for ever; the lines inserted so
        // far remain.
        if (length == 0)
            break;
        char line[128];
        format_bounded_args(line, sizeof line, " %08x  %s\r\n", at, instruction);
        InsertAsmListLine(control, line, inserted++);
        at += static_cast<uintptr_t>(length);
    }
    // Tells the next step how many lines to remove.
    diagnostic.back_lines = inserted;
}

}  // extern "C"
