// Small window routines of the report's windows: stock fonts, the title
// font, the button-face background, placing a window.
#include "diagnostic_window.h"

extern "C" {

void SetDialogFont(HWND window)
{
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

void SetFixedFont(HWND window)
{
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FIXED_FONT)), FALSE);
}

HBRUSH OnCtlColour(HDC dc)
{
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return diagnostic.sys_colour_brush ? diagnostic.sys_colour_brush(COLOR_BTNFACE)
                                       : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

// Puts the window's centre at (x, y), kept on the screen.
void CenterWindow(HWND window, int x, int y)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    int width = r.right - r.left, height = r.bottom - r.top;
    int left = x - width / 2, top = y - height / 2;
    int most_left = GetSystemMetrics(SM_CXSCREEN) - width, most_top = GetSystemMetrics(SM_CYSCREEN) - height;
    left = left > most_left ? most_left : left;
    top = top > most_top ? most_top : top;
    SetWindowPos(window, nullptr, left < 0 ? 0 : left, top < 0 ? 0 : top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

}  // extern "C"

HFONT make_title_font()
{
    HFONT font = CreateFontA(23, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
}
