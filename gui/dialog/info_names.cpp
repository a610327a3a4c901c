// The exported entries of the named information table (info_table.h) and
// the rules of its computed names. Every entry starts the GUI first.
#include "gui_startup.h"
#include "info_table.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

namespace {

// Connects C and Fortran callers to the named information table. The C entries start the library
// and pass on to the table's readers and setters; the two Fortran entries first turn a
// blank-padded name into a C string and then call the C ones. Names whose value is computed are
// served by the small functions at the top, which register_information_names hands to the table
// and which run at each read.
constexpr size_t kUrlBuffer = 256;
char *url_buffer;

int32_t graphics_hdc()
{
    // The current surface's cell, through the hook table. Surfaces lend their
    // device contexts once the graphics library makes them.
    auto *cell = reinterpret_cast<void **>(graphics_hook_table[0]);
    if (!cell || !*cell)
        return 0;
    return 0;
}

int32_t no_editor() { return 0; }

int32_t focus_window()
{
    // Climbing from the focused control finds the nearest enclosing library window; 0 means that
    // the focus is in none, and the handle is narrowed to 32 bits.
    for (HWND w = GetFocus(); w; w = GetParent(w))
        for (fancy_window *f = window_list; f; f = f->next)
            if (f->window == w)
                return static_cast<int32_t>(reinterpret_cast<intptr_t>(w));
    return 0;
}

// There is no return value here, so __lumipane_error must not return.
int32_t opengl_device_context() { __lumipane_error("No OpenGL buffers are open"); }

int32_t system_font_height()
{
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc)
        return 0;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{};
    BOOL measured = GetTextExtentPoint32A(dc, "X", 1, &size);
    SelectObject(dc, previous);
    ReleaseDC(desktop, dc);
    return measured ? size.cy : 0;
}

// The URL of the last browser event, taken over once.
char *url_name()
{
    if (!url_buffer) {
        url_buffer = static_cast<char *>(malloc(kUrlBuffer));
        confirm(url_buffer);
        memset(url_buffer, 0, kUrlBuffer);
    }
    url_buffer[0] = 0;
    // Reading takes ownership: the text is copied, cut to 255 characters, then freed and cleared,
    // so a second read gives an empty string until a new URL arrives.
    if (char *url = callback_information.url_name) {
        size_t n = strlen(url);
        if (n > kUrlBuffer - 1)
            n = kUrlBuffer - 1;
        memcpy(url_buffer, url, n);
        url_buffer[n] = 0;
        free(url);
        callback_information.url_name = nullptr;
    }
    return url_buffer;
}

// A Fortran name: trailing blanks cut, at most 99 characters.
void fortran_name(char (&name)[info::kLongestName + 1], const char *text, int length)
{
    // Fortran text comes with a length and no terminator: URL_NAME plus two blanks and length 10
    // gives n = 8. Trimming precedes the cut, so trailing blanks do not count towards the limit.
    size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    if (n > info::kLongestName)
        n = info::kLongestName;
    memcpy(name, text, n);
    name[n] = 0;
}

}  // namespace

void register_information_names()
{
    // Matched by position with the fields of info_rules, so the order matters; no_editor serves
    // two of them.
    register_predefined_info_names(
        {graphics_hdc, no_editor, no_editor, focus_window, opengl_device_context, system_font_height, url_name});
}

extern "C" {

int __lumipane_info(const char *name)
{
    __initialise_lumipane_plus();
    return info_read_integer(name);
}

char *__lumipane_string(const char *name)
{
    __initialise_lumipane_plus();
    return info_read_string(name);
}

double __lumipane_float(const char *name)
{
    __initialise_lumipane_plus();
    return info_read_double(name);
}

void __set_lumipane_info(const char *name, int value)
{
    __initialise_lumipane_plus();
    info_set_integer(name, value);
}

void __set_lumipane_float(const char *name, double value)
{
    __initialise_lumipane_plus();
    info_set_double(name, value);
}

void __set_lumipane_string(const char *name, const char *text)
{
    __initialise_lumipane_plus();
    info_set_string(name, text);
}

// LUMIPANE_INFO#(name)
int LUMIPANE_INFO(const char *name, int name_length)
{
    char text[info::kLongestName + 1];
    fortran_name(text, name, name_length);
    return __lumipane_info(text);
}

// LUMIPANE_STRING#(name): the value blank-padded into the result.
char *LUMIPANE_STRING(char *result, int result_length, const char *name, int name_length)
{
    char text[info::kLongestName + 1];
    fortran_name(text, name, name_length);
    const char *value = __lumipane_string(text);
    size_t room = result_length > 0 ? static_cast<size_t>(result_length) : 0;
    size_t n = value ? strlen(value) : 0;
    if (n > room)
        n = room;
    memcpy(result, value ? value : "", n);
    // No terminator is written: ABC in a 5-character result becomes ABC and two blanks, in a
    // 2-character one AB.
    memset(result + n, ' ', room - n);
    return result;
}

}
