// What the GUI core's GoogleTests share: text windows made and written
// through the library's exports, their texts, and their pictures read back.
#pragma once

#include "brox_test.h"

#include <string>
#include <vector>

namespace text_window_test {

// A plain window of the tests, made once: it holds their text windows.
HWND test_parent();
// An embedded text window at the top left of the test parent, in the system's
// window colours, with both bars or (`bars` false) neither. A child window
// goes at once, where a top-level one keeps a display without a window
// manager waiting.
HWND create(int width = 400, int height = 300, bool bars = true);
// A top-level text window of the library's default style (caption, frame, bars).
HWND create_framed(const char *title, int x, int y, int width, int height);
void destroy(HWND window);

void write(HWND window, const std::string &text);
// The window's lines as __get_lumipane_text copies them.
std::string text(HWND window);
// Lines "1" to "count", the last one left as the current line.
void write_numbered_lines(HWND window, int count);
// Runs `passes` passes of the library's message loop.
void pump(int passes = 5);

// The clipboard's text, empty when it has none.
std::string clipboard_text();

// The fixed font of descriptor 1: its cell width and line height in the window.
struct font_cell {
    int width;
    int height;
};
font_cell fixed_font_cell(HWND window);

// The client area as it stands on the screen, 0x00RRGGBB.
struct picture {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
picture client_picture(HWND window);
unsigned rgb(COLORREF colour);  // a COLORREF as the picture holds it

}  // namespace text_window_test
