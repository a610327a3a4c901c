// The layout's measurer of fixed metrics (layout_fixed_metrics.h).
#include "layout_fixed_metrics.h"
#include "gui/dialog/layout.h"

#include <cstring>

namespace {

int32_t text_width_pixels(window_control *, const char *text)
{
    return static_cast<int32_t>(strlen(text)) * kFixedCharacterPixels;
}

// The longest line and the number of lines.
void text_size_pixels(void *, const char *text, int32_t &width, int32_t &height)
{
    // The count of lines starts at 1, so an empty text is 0 wide and still 16 high. A newline at
    // the end adds a line: two letters and a newline measure 16 by 32.
    int32_t longest = 0, line = 0, lines = 1;
    for (const char *p = text; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        if (++line > longest)
            longest = line;
    }
    width = longest * kFixedCharacterPixels;
    height = lines * kFixedLinePixels;
}

int32_t descent_pixels(void *) { return kFixedDescentPixels; }
int32_t unit_pixels_x() { return kFixedCharacterPixels; }
int32_t unit_pixels_y() { return kFixedLinePixels; }

}  // namespace

// The last two functions have the same type, so swapping them would compile and mix up the x and y
// units.
text_measurer layout_measurer = {text_width_pixels, text_size_pixels, descent_pixels, unit_pixels_x, unit_pixels_y};

// A vertical bar's size is its width, hence the x units.
int32_t scroll_bar_units(int vertical) { return vertical ? units_from_pixels_x(16) : units_from_pixels_y(16); }
