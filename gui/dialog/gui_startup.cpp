// GUI start-up (__initialise_lumipane_plus), the window classes of the
// dialog builder and its custom controls, and the GUI's part of program
// exit (exit_cleanup).
#define OEMRESOURCE  // the system bitmaps OBM_CLOSE and OBM_RESTORE
#include "gui_startup.h"
#include "bubble_help.h"
#include "menus.h"
#include "box_procedures.h"
#include "info_table.h"
#include "callbacks.h"
#include "command_ids.h"
#include "common_controls.h"
#include "control_drawing.h"
#include "control_init.h"
#include "indicator_codes.h"
#include "message_filters.h"
#include "printer_actions.h"
#include "razad_window.h"
#include "resources.h"
#include "window_appearance.h"
#include "edit_checks.h"
#include "file_dialogs.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

#include <commctrl.h>

#include <cstring>
#include <new>

// Brings the GUI up once and takes it down once. start_dialog_builder only installs hooks; the
// real work waits for __initialise_lumipane_plus, which measures fonts and screen, fills the hook
// tables and registers the window classes in an order where later steps use earlier results.
// Values and handles gathered on the way stay in startup. exit_cleanup keeps the program alive
// while windows still wait for the user, then closes them and releases what start-up made.
startup_values startup;
// Must be set before start-up: the hypertext class is registered only when this is not null, and
// the table is gone through only once.
void *hypertext_lookup_hook;
// Nonzero while a formatted window is still being put together; exit_cleanup reports an error if
// it finds it so.
int32_t razad_continuation_pending;
HWND bubble_help_window;
// Asked for a palette only on screens with 17 to 256 colours; the result is deleted at exit.
HPALETTE (*colour_wash_palette_maker)();

namespace {

bool started;
bool cleaned_up;
// Newest first. The list owns its nodes and their copies of the names.
registered_class *registered_classes;

// ---- The class table ---------------------------------------------------------------
enum class cursor_kind : uint8_t { none, arrow, ibeam, cross_hair };

struct class_row {
    const char *name;
    UINT style;
    // Extra bytes per window. graphics_procedure keeps its control pointer in them, so a class
    // using that procedure needs this space.
    int extra;
    cursor_kind cursor;
    bool black_background;
    bool dialog;      // the razad window's own class
    bool hypertext;   // only with the hypertext store
    WNDPROC procedure = nullptr;  // the control's own; null: provisional_control_procedure
};

constexpr UINT kRedraw = CS_HREDRAW | CS_VREDRAW;          // 3
constexpr UINT kRedrawClicks = kRedraw | CS_DBLCLKS;       // 11
constexpr cursor_kind A = cursor_kind::arrow;

// The razad class has no procedure here because its dialog mark selects razad_winproc. A row that
// names no procedure gets provisional_control_procedure.
const class_row class_table[] = {
    {"BrennoxDialog", kRedraw, 0, A, false, true, false},
    {"BrennoxMdi", 0, 4, A, false, false, false, mdi_frame_procedure},
    {"BrennoxEdit", kRedrawClicks, 0, cursor_kind::ibeam, false, false, false},
    {"BrennoxGraphics", kRedrawClicks, 4, cursor_kind::cross_hair, false, false, false, graphics_procedure},
    {"BrennoxSpreadsheet", kRedrawClicks, 4, A, false, false, false},
    {"BrennoxGIF", kRedrawClicks, 4, A, false, false, false},
    {"BrennoxOpenGL", kRedrawClicks, 4, cursor_kind::cross_hair, true, false, false},
    {"BrennoxBubbleHelp", kRedraw, 0, cursor_kind::none, false, false, false, bubble_help_procedure},
    {"BrennoxButton", kRedraw, 4, A, false, false, false},
    {"BrennoxPalette", kRedraw, 4, A, false, false, false},
    {"BrennoxButtonBlock", kRedraw, 4, A, false, false, false},
    {"BrennoxEquation", kRedraw, 4, A, false, false, false},
    {"BrennoxSelection_box", kRedrawClicks, 4, A, false, false, false},
    {"BrennoxTreeview", kRedrawClicks, 4, A, false, false, false},
    {"BrennoxPs", kRedraw, 4, A, false, false, false, property_sheet_procedure},
    {"BrennoxBitmapButton", kRedraw, 4, A, false, false, false},
    {"BrennoxHypertext", kRedraw, 4, A, false, false, true},
    {"BrennoxTextArray", kRedrawClicks, 4, A, false, false, false},
    {"BrennoxSlider", kRedraw, 4, A, false, false, false},
    {"BrennoxZarnet", kRedraw, 4, A, false, false, false},
    {"BrennoxLed", kRedraw, 4, A, false, false, false, led_procedure},
    {"BrennoxBar", kRedraw, 4, A, false, false, false, progress_bar_procedure},
    {"BrennoxSpinControl", kRedraw, 4, A, false, false, false},
    {"BrennoxShadow", kRedraw, 4, A, false, false, false},
};

HCURSOR class_cursor(cursor_kind kind)
{
    switch (kind) {
    case cursor_kind::arrow:
        return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    case cursor_kind::ibeam:
        return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_IBEAM));
    case cursor_kind::cross_hair:
        // Made on first use and shared by the classes that ask for it. It is the program's own
        // cursor, so exit_cleanup destroys it, while the arrow and I-beam belong to the system.
        if (!startup.cross_hair)
            startup.cross_hair = make_cross_hair_cursor(startup.instance);
        return startup.cross_hair;
    case cursor_kind::none:
        break;
    }
    // With a null class cursor Windows does not set a shape when the pointer enters the window.
    return nullptr;
}

void register_window_classes()
{
    for (const class_row &row : class_table) {
        if (row.hypertext && !hypertext_lookup_hook)
            continue;
        WNDCLASSA c{};
        c.style = row.style;
        // The dialog mark wins over a row's own procedure, and the provisional one comes last.
        c.lpfnWndProc = row.dialog ? razad_winproc : row.procedure ? row.procedure : provisional_control_procedure;
        c.cbWndExtra = row.extra;
        c.hInstance = startup.instance;
        c.hCursor = class_cursor(row.cursor);
        // A null brush means Windows does not erase the background, which leaves it to the window
        // procedure.
        c.hbrBackground = row.black_background ? __get_brush(RGB(0, 0, 0)) : nullptr;
        register_class(&c, row.name);
    }
}

void unregister_marked_classes(bool all)
{
    // link points at the pointer that leads to the current node, so the head and the middle of the
    // list are unlinked in the same way. After a removal it stays put, as it already leads to the
    // next node.
    for (registered_class **link = &registered_classes; *link;) {
        registered_class *node = *link;
        if (all || (node->flags & kToBeUnregistered)) {
            UnregisterClassA(node->name, startup.instance);
            *link = node->next;
            // The name came from strdup and the node from operator new, so each goes back the
            // matching way. Both are still needed by the calls above.
            free(node->name);
            operator delete(node);
        } else {
            link = &node->next;
        }
    }
}

// ---- Measured values ------------------------------------------------------------------
int32_t expected_windows_version()
{
    using get_process_version = DWORD(WINAPI *)(DWORD);
    // Looked up at run time, so the program also loads where the function does not exist; version
    // 4 is then assumed.
    auto function = reinterpret_cast<get_process_version>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("KERNEL32"), "GetProcessVersion")));
    // Process 0 is the calling process. The major version is in the high word: 0x0004000A gives 4.
    return function ? static_cast<int32_t>(function(0) >> 16) : 4;
}

HFONT tooltip_font()
{
    // The font is asked of a real tooltip control, whose class exists only after
    // InitCommonControls. Null when the window cannot be made.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, startup.instance, nullptr);
    return tip ? reinterpret_cast<HFONT>(SendMessageA(tip, WM_GETFONT, 0, 0)) : nullptr;
}

void choose_default_font()
{
    new_shell_flag = LOBYTE(LOWORD(GetVersion())) >= 4;
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    if (new_shell_flag) {
        LOGFONTA gui{}, system{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
        GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system);
        // Takes the GUI font's face at the system font's height. Width 0 lets Windows choose the
        // width that suits it.
        gui.lfHeight = system.lfHeight;
        gui.lfWidth = 0;
        font = __get_font(&gui);
    }
    startup.default_font = font;
    LOGFONTA chosen{};
    GetObjectA(font, sizeof chosen, &chosen);
    // The description is copied byte for byte, so the two structures must have the same size.
    static_assert(sizeof chosen == sizeof default_font_description, "LOGFONTA");
    memcpy(&default_font_description, &chosen, sizeof chosen);
}

void measure_screen()
{
    // Held until exit_cleanup and used by later steps such as close_box_image, so this must run
    // before them.
    screen_dc = GetWindowDC(GetDesktopWindow());
    const bool before_4 = startup.windows_version < 4;
    // Before version 4 the caption counts one pixel less and the menu one pixel more.
    startup.caption_height = GetSystemMetrics(SM_CYCAPTION) - (before_4 ? 1 : 0);
    startup.menu_height = GetSystemMetrics(SM_CYMENU) + (before_4 ? 1 : 0);
    LONG units = GetDialogBaseUnits();
    gui_value_cells.pixels_per_h_unit = LOWORD(units);
    gui_value_cells.pixels_per_v_unit = HIWORD(units);
    gui_value_cells.screen_width = GetSystemMetrics(SM_CXSCREEN);
    gui_value_cells.screen_depth = GetSystemMetrics(SM_CYSCREEN);
    int colours = GetDeviceCaps(screen_dc, NUMCOLORS);
    // NUMCOLORS is -1 on screens with more than 8 bits per pixel; 0x2000 stands for "many" there
    // and also keeps such screens out of the palette case below.
    gui_value_cells.screen_num_colours = colours < 0 ? 0x2000 : colours;
    if (colours > 16 && colours <= 256 && colour_wash_palette_maker)
        startup.colour_wash_palette = colour_wash_palette_maker();
}

// Rounded up to whole layout units (a quarter of the horizontal unit, an
// eighth of the vertical), in pixels.
int32_t whole_units(int32_t pixels, int32_t unit, int32_t parts)
{
    if (unit <= 0)
        return pixels;
    // With 17 pixels, a unit of 16 and 8 parts: (136 + 15) / 16 = 9 layout units, which are 9 * 16
    // / 8 = 18 pixels.
    int32_t count = (pixels * parts + unit - 1) / unit;
    return count * unit / parts;
}

void measure_scroll_bars()
{
    // Needs windows_version and the base units, so it runs after expected_windows_version and
    // measure_screen.
    const bool before_4 = startup.windows_version < 4;
    int32_t width = GetSystemMetrics(SM_CXVSCROLL), height = GetSystemMetrics(SM_CYHSCROLL);
    startup.v_scroll_width = width;
    startup.h_scroll_height = height - (before_4 ? 1 : 0);
    // Rounded from the full height, not from the value reduced for versions before 4.
    startup.h_scroll_height_units = whole_units(height, gui_value_cells.pixels_per_v_unit, 8);
    startup.v_scroll_width_units = whole_units(width, gui_value_cells.pixels_per_h_unit, 4);
}

void record_system_colours()
{
    // A snapshot taken once at start-up. The face and the text background start from the same
    // system colour.
    system_colours.face = GetSysColor(COLOR_BTNFACE);
    system_colours.text_background = GetSysColor(COLOR_BTNFACE);
    system_colours.shadow = GetSysColor(COLOR_BTNSHADOW);
    system_colours.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    system_colours.window = GetSysColor(COLOR_WINDOW);
    system_colours.selection = GetSysColor(COLOR_HIGHLIGHT);
    system_colours.selection_text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    system_colours.window_text = GetSysColor(COLOR_WINDOWTEXT);
    system_colours.grey_text = GetSysColor(COLOR_GRAYTEXT);
    system_colours.menu = GetSysColor(COLOR_MENU);
    system_colours.menu_text = GetSysColor(COLOR_MENUTEXT);
}

// The right half of OBM_CLOSE in a bitmap of the screen's kind.
HBITMAP close_box_image()
{
    HBITMAP close = LoadBitmapA(nullptr, reinterpret_cast<LPCSTR>(OBM_CLOSE));
    if (!close)
        return nullptr;
    BITMAP size{};
    GetObjectA(close, sizeof size, &size);
    int width = size.bmWidth / 2, height = size.bmHeight;
    HDC from = CreateCompatibleDC(screen_dc), to = CreateCompatibleDC(screen_dc);
    // Made from the screen's context: a fresh memory context holds a one-colour bitmap and would
    // give a monochrome copy. Sizes below 1 are raised so that a bitmap is always asked for.
    HBITMAP half = CreateCompatibleBitmap(screen_dc, width > 0 ? width : 1, height > 0 ? height : 1);
    HGDIOBJ old_from = SelectObject(from, close), old_to = SelectObject(to, half);
    BitBlt(to, 0, 0, width, height, from, width, 0, SRCCOPY);
    // Both bitmaps are taken out of their contexts before anything is deleted, since a bitmap
    // still selected cannot be deleted. The caller owns the half that is returned.
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(close);
    return half;
}

// Whether a razad window still waits for its user.
bool any_window_built()
{
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->state_flags & window_flag::kBuilt)
            return true;
    return false;
}

}  // namespace

HCURSOR make_cross_hair_cursor(HINSTANCE instance)
{
    constexpr int kSize = 32, kRowBytes = kSize / 8, kCentre = 15;
    BYTE and_mask[kSize * kRowBytes], xor_mask[kSize * kRowBytes];
    // An AND mask of ones keeps the screen and the ones of the XOR mask invert it, so the cross
    // shows on both light and dark backgrounds.
    memset(and_mask, 0xFF, sizeof and_mask);
    memset(xor_mask, 0, sizeof xor_mask);
    for (int i = 0; i < kSize; ++i) {
        // Eight pixels to a byte, leftmost in the high bit. For i = 10 the row's bit is 0x20 in
        // byte 61 (15 * 4 + 1). The column's bit is always 0x01 in the second byte of its row.
        xor_mask[kCentre * kRowBytes + i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
        xor_mask[i * kRowBytes + kCentre / 8] |= static_cast<BYTE>(0x80 >> (kCentre % 8));
    }
    return CreateCursor(instance, kCentre, kCentre, kSize, kSize, and_mask, xor_mask);
}

registered_class *register_class(WNDCLASSA *window_class, const char *name)
{
    // Marked classes go first, so a name that is waiting to be dropped can be registered again at
    // once.
    unregister_marked_classes(false);
    window_class->lpszClassName = name;
    if (!RegisterClassA(window_class))
        __lumipane_error("Unable to register class %s", name);
    auto *node = static_cast<registered_class *>(operator new(sizeof(registered_class), std::nothrow));
    char *copy = strdup(name);
    // The assignment below needs both allocations, so it relies on __lumipane_error not returning.
    // The finished node belongs to the list, not to the caller.
    if (!node || !copy)
        __lumipane_error("%s", kResourcesExhausted);
    *node = {registered_classes, copy, 0};
    registered_classes = node;
    return node;
}

HFONT get_font_for_point_size(LOGFONTA *description, int points, double *ratio)
{
    // Before measure_screen has run there is no screen_dc, so a context is borrowed and given back
    // below.
    HDC dc = screen_dc ? screen_dc : GetDC(nullptr);
    // Negative, which asks for the height of the characters without internal leading. At 96 dots
    // per inch 12 points give -16, and 10 points give -13 as the fraction is dropped.
    description->lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * points / 72);
    TEXTMETRICA metrics{};
    if (startup.default_font)
        get_font_metric(startup.default_font, &metrics);
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
    // The base height is that of the current window, or of the default font when there is none.
    // With a base of 16, leading 3 and lfHeight -16 the ratio is 13 / 16 = 0.8125.
    int32_t base = current_window ? current_window->base_font_height : default_font_description.height;
    int32_t leading = metrics.tmInternalLeading + metrics.tmExternalLeading;
    // A size of no pixels keeps the scale as it is.
    if (ratio)
        *ratio = description->lfHeight ? static_cast<double>(base - leading) / -description->lfHeight : 1.0;
    description->lfWidth = 0;
    return __get_font(description);
}

extern "C" {

void __initialise_lumipane_plus()
{
    if (started)
        return;
    // Set before the work, so a start-up step that calls back in returns at once instead of
    // starting again.
    started = true;
    startup.instance = static_cast<HINSTANCE>(__windows_instance());

    InitCommonControls();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_DATE_CLASSES};
    InitCommonControlsEx(&controls);

    // Follows InitCommonControls, which registers the tooltip class, and uses startup.instance.
    startup.tooltip_font = tooltip_font();

    startup.windows_version = expected_windows_version();

    choose_default_font();

    // Only the presence of the variable counts, not its value.
    startup.validate_jumps = getenv("ZPTFLAG") != nullptr;
    zptflag_set = startup.validate_jumps;
    callback_hooks.invoke = invoke_callback;
    callback_hooks.fake_stack = __fake_stack_for_debugger;
    callback_hooks.remove_faked_stack = __remove_faked_stack;

    clear_dialog_cells();

    confirm_value(info_table_allocate());
    allocate_image_cache();
    start_resources();

    register_information_names();

    measure_screen();

    info_set_string("PRINTER_DOCUMENT", "Lumipane+ Output");

    gui_exit_hook = exit_cleanup;
    idle_hook = lumipane_idle;
    __enable_winexit();
    atexit(exit_cleanup);
    __register_message_loop_hook(message_loop_hook);
    pre_filter_hook = pre_message_loop_filter;
    post_filter_hook = post_message_loop_filter;
    start_message_filters();

    measure_scroll_bars();
    startup.null_pen = CreatePen(PS_NULL, 0, 0);
    confirm(startup.null_pen);
    record_system_colours();
    start_control_drawing();
    start_command_ids();
    start_menus();
    start_control_initialisation();
    start_box_windows();
    start_window_codes();
    start_dialog_resources();
    start_attached_scroll_bars();
    start_picture_painting();
    start_bubble_help();
    start_edit_checks();
    start_common_controls();

    // After the start_ calls, so the hook tables are filled before any window of these classes can
    // be created.
    register_window_classes();

    GetCursorPos(&startup.initial_cursor);
    // Needs screen_dc from measure_screen. Both box images are deleted at exit.
    startup.close_box = close_box_image();
    startup.restore_box = LoadBitmapA(nullptr, reinterpret_cast<LPCSTR>(OBM_RESTORE));

    use_resource_library("BROXLIBC");

    info_set_string("CURRENT_MENU_ITEM", "");
}

// Runs once: it is both the text windows' exit hook and on the atexit list.
void exit_cleanup()
{
    if (cleaned_up)
        return;
    // Set before any work, so an exit started from inside, by an error below for instance, does
    // not run the clean-up again.
    cleaned_up = true;
    // After a run-time error the checks and the waiting are skipped and the windows are closed at
    // once.
    if (!lumipane_error_in_progress()) {
        if (razad_continuation_pending) {
            // Cleared before the error is raised, so the condition is not reported a second time.
            razad_continuation_pending = 0;
            __lumipane_error("Incomplete formatted window at end of program");
        }
        // A child window that was never given a parent was made but not used in any window.
        for (fancy_window *w = window_list; w; w = w->next)
            if ((w->flags & window_flag::kChildWindow) && !w->parent)
                __lumipane_error("Unused child window at end of program");
        while (__movie_playing())
            __yield_program_control(1);
        if (graphics_update_hook)
            graphics_update_hook();
        // The program has ended but its windows are still open: it sleeps until a message comes,
        // lets it be handled and looks again, until no built window is left.
        while (any_window_built()) {
            WaitMessage();
            __yield_program_control(1);
        }
    }
    if (bubble_help_window) {
        DestroyWindow(bubble_help_window);
        bubble_help_window = nullptr;
    }
    startup.program_exit = 1;
    while (fancy_window *w = window_list) {
        // Each window is unlinked before it is closed, so the loop moves on even when one is
        // skipped.
        window_list = w->next;
        w->next = nullptr;
        HWND handle = static_cast<HWND>(w->window);
        // Without a real handle there is nothing to close, and the kClosePosted mark keeps a
        // second WM_CLOSE from being posted.
        if (!handle || handle == reinterpret_cast<HWND>(-1) || (w->state_flags & window_flag::kClosePosted))
            continue;
        w->state_flags |= window_flag::kClosePosted;
        PostMessageA(handle, WM_CLOSE, 0, 0);
    }
    unregister_marked_classes(true);
    // Null when no registered class asked for the cross hair.
    if (startup.cross_hair) {
        DestroyCursor(startup.cross_hair);
        startup.cross_hair = nullptr;
    }
    release_gdi_caches();
    release_text_pictures();
    close_printer_jobs_at_exit();
    if (screen_dc) {
        // Pairs with GetWindowDC on the desktop window in measure_screen.
        ReleaseDC(GetDesktopWindow(), screen_dc);
        screen_dc = nullptr;
    }
    // The default font is not in this list: it is a stock object or came from __get_font.
    HGDIOBJ kept[] = {startup.null_pen, startup.close_box, startup.restore_box, startup.colour_wash_palette};
    for (HGDIOBJ object : kept)
        if (object)
            DeleteObject(object);
    startup.null_pen = nullptr;
    startup.close_box = startup.restore_box = nullptr;
    startup.colour_wash_palette = nullptr;
    release_printer_choice();
}

void start_dialog_builder()
{
    // Nothing is started here; the GUI comes up when this hook is first called.
    gui_start_hook = __initialise_lumipane_plus;
    // Reads the font when called, not now, because choose_default_font has not run yet at this
    // point.
    gui_default_font_hook = [] { return static_cast<void *>(startup.default_font); };
    image_cache_hook = load_image_resource;
    graphics_razad_hook = __razad__;
    start_printer_actions();
    start_file_dialogs();
}

}
