// What the list group's codes ask of Windows (list_codes.h): the program's
// expected Windows version, the checking allocator, the text arrays' font
// and its metrics, the nearest colour of the measuring context.
#include "gui_startup.h"
#include "list_codes.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

namespace {

int32_t windows_version() { return startup.windows_version; }

int checking_on() { return check_mode::on() ? 1 : 0; }

// The checking allocator, when the library exports one.
void *checking_malloc(size_t size)
{
    using allocator = void *(*)(size_t);
    static allocator found = reinterpret_cast<allocator>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("broxlibc.dll"), "malloc__C")));
    return found ? found(size) : malloc(size);
}

void *text_array_font() { return GetStockObject(ANSI_FIXED_FONT); }

struct font_dc {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = nullptr;
    explicit font_dc(void *font)
    {
        if (dc && font)
            previous = SelectObject(dc, static_cast<HGDIOBJ>(font));
    }
    ~font_dc()
    {
        if (previous)
            SelectObject(dc, previous);
        if (dc)
            ReleaseDC(nullptr, dc);
    }
};

int32_t text_array_character_width(void *font)
{
    font_dc m(font);
    SIZE size{};
    if (!m.dc || !GetTextExtentPoint32A(m.dc, "@@@@@@@@@@", 10, &size))
        return 8;
    return size.cx / 10;
}

int32_t text_array_line_height(void *font)
{
    font_dc m(font);
    TEXTMETRICA metrics{};
    if (!m.dc || !GetTextMetricsA(m.dc, &metrics))
        return 16;
    return metrics.tmHeight + metrics.tmExternalLeading;
}

colour_word nearest_colour(colour_word colour)
{
    font_dc m(nullptr);
    if (!m.dc)
        return colour;
    const COLORREF nearest = GetNearestColor(m.dc, colour);
    return nearest == CLR_INVALID ? colour : nearest;
}

}  // namespace

list_code_platform list_platform = {windows_version,  checking_on,           checking_malloc,
                                    text_array_font,  text_array_character_width, text_array_line_height,
                                    nearest_colour};
