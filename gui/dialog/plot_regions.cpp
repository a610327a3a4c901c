// Plot regions (%pl): the plotting library VUVIDEDIVU draws each plot into
// the region's bitmap context, or into a metafile file for the copies of a
// plot; and the three copies the program asks for (to the clipboard, to a
// metafile file, all plots drawn again).
#include "region_codes.h"

#include "callbacks.h"
#include "layout.h"
#include "option_records.h"
#include "gui/core/gui_core.h"
#include "include/stdio.h"
#include "runtime/linking/dynamic_link.h"

#include <cstring>
#include <limits>
#include <new>

// Draws the data of plot controls through a Fortran-style library whose arguments go by address.
// The work is in draw_vuvidedivu: it has setup_vuvidedivu choose the window's drawing context or a
// metafile, converts the data to single precision, sets the scales, then draws axes, title and
// curves and ends the page. Copies to a file or the clipboard run the same path through
// draw_into_metafile, which hands the file name over in vuvidedivu_metafile_name and puts the
// control's size back afterwards.
char *vuvidedivu_metafile_name;

namespace {

constexpr control_type kPlot = 47;

// The library keeps the addresses it is given: the blocks live for the process.
int32_t window_block[3];        // device context, width, height
int32_t metafile_block[1];      // 0
// The second element holds the address of window_block or metafile_block as an int32_t, so this
// relies on 32-bit pointers.
int32_t device_descriptor[3];   // kind, the kind's block, 0

void text_argument(void (*routine)(const char *, int), const char *text)
{
    // The length follows the text by value and does not count the NUL.
    routine(text, static_cast<int>(std::strlen(text)));
}

// Every value is zero or a normal double within single precision's range
// (compared before converting: an overflowing conversion would trap);
// anything else stops.
float checked_single(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    // The range test alone would let a NaN through, as its comparisons are all false. A value such
    // as 1e39 stops here, the largest single being about 3.4e38.
    if (!valid_double(value) || value > kLargest || value < -kLargest)
        __lumipane_error("Invalid data value supplied to %%PL");
    return static_cast<float>(value);
}

// Two work arrays of the given number of points, freed when the drawing block ends. The allocation
// does not throw, so the constructor tests both pointers and reports the failure itself.
struct single_arrays {
    float *x, *y;
    explicit single_arrays(int32_t points)
        : x(static_cast<float *>(operator new(sizeof(float) * static_cast<size_t>(points), std::nothrow))),
          y(static_cast<float *>(operator new(sizeof(float) * static_cast<size_t>(points), std::nothrow)))
    {
        if (!x || !y)
            __lumipane_error(kResourcesExhausted);
    }
    ~single_arrays()
    {
        operator delete(x);
        operator delete(y);
    }
};

void pen_of(colour_word colour)
{
    const int32_t pen = 1;
    // Red is the lowest byte, and each byte is scaled to 0..1: 0x0080FF gives red 1, green 128/255
    // or about 0.5, and blue 0.
    const float red = static_cast<float>((colour & 0xFF) / 255.0), green = static_cast<float>(((colour >> 8) & 0xFF) / 255.0),
                blue = static_cast<float>(((colour >> 16) & 0xFF) / 255.0);
    dynlink::PENRGB(&pen, &red, &green, &blue);
}

// The %pl regions of every razad window, one after another.
template <typename F>
void for_each_plot(F &&act)
{
    // Controls without items are passed over, so the action may use c->items as plot_data without
    // a test.
    for (fancy_window *w = window_list; w; w = w->next)
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->type == kPlot && c->items)
                act(c);
}

window_control *plot_of(int32_t identifier)
{
    window_control *found = nullptr;
    for_each_plot([&](window_control *c) {
        // for_each_plot cannot stop early, so the test of found keeps the first match when
        // identifiers repeat.
        if (!found && static_cast<plot_data *>(c->items)->grave_value == identifier)
            found = c;
    });
    return found;
}

// Draws the plot into the metafile file at 4800 pixels across (its own
// proportions), then gives it its own size back. False for a plot too
// narrow to scale.
bool draw_into_metafile(window_control *c, char *file)
{
    // Saved because draw_vuvidedivu stores the enlarged size in the control.
    const int32_t width = c->pixel_width, height = c->pixel_height;
    if (width < 1)
        return false;
    // The factor is a whole number, so the result can fall short of 4800: a width of 400 gives 12
    // and 4800 pixels, a width of 700 gives 6 and 4200.
    const int32_t scale = 4800 / width;
    vuvidedivu_metafile_name = file;
    draw_vuvidedivu(c, width * scale, height * scale, 1);
    // Reset because the name belongs to the caller and may be a local buffer that is soon gone.
    vuvidedivu_metafile_name = nullptr;
    c->pixel_width = width;
    c->pixel_height = height;
    return true;
}

// The metafile file without its 22-byte placeable header, as a metafile
// handle; the file is removed.
HMETAFILE plain_metafile(const char *name)
{
    FILE *f = fopen(name, "rb");
    if (!f)
        return nullptr;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    auto *bytes = static_cast<unsigned char *>(operator new(size > 0 ? static_cast<size_t>(size) : 1, std::nothrow));
    // A file of 22 bytes or fewer, a short read or a failed allocation leaves the handle null.
    // Otherwise the rest is written back under the same name, 1000 bytes of 1022, because
    // GetMetaFileA does not accept the placeable header.
    const bool read = bytes && size > 22 && fread(bytes, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    fclose(f);
    HMETAFILE metafile = nullptr;
    if (read && (f = fopen(name, "wb"))) {
        const bool written = fwrite(bytes + 22, 1, static_cast<size_t>(size - 22), f) == static_cast<size_t>(size - 22);
        fclose(f);
        if (written)
            metafile = GetMetaFileA(name);
    }
    operator delete(bytes);
    DeleteFileA(name);
    return metafile;
}

}  // namespace

void setup_vuvidedivu(window_control *c, int32_t width, int32_t height, int32_t to_metafile)
{
    const int32_t zero = 0, one = 1;
    dynlink::DIAGLV(&zero);
    if (!to_metafile) {
        window_block[0] = static_cast<int32_t>(reinterpret_cast<intptr_t>(c->drawing_context));
        window_block[1] = width;
        window_block[2] = height;
        device_descriptor[0] = 7;
        device_descriptor[1] = static_cast<int32_t>(reinterpret_cast<intptr_t>(window_block));
        device_descriptor[2] = 0;
        dynlink::DDDATA(device_descriptor);
        text_argument(dynlink::DEVNAM, "WINDOW");
        dynlink::OWNNEW(&one);
    } else {
        const int32_t format = 4, three = 3;
        const char *file = vuvidedivu_metafile_name ? vuvidedivu_metafile_name : "";
        dynlink::OWNFIL(&format, &three, &three, file, static_cast<int>(std::strlen(file)));
        metafile_block[0] = 0;
        device_descriptor[0] = 12;
        device_descriptor[1] = static_cast<int32_t>(reinterpret_cast<intptr_t>(metafile_block));
        device_descriptor[2] = 0;
        dynlink::DDDATA(device_descriptor);
        text_argument(dynlink::DEVNAM, "WINDOWS_WMF_ONLY");
    }
    const float margins[4] = {0.5f, 0.0f, 0.25f, 0.5f};
    dynlink::PAGMRG(&margins[0], &margins[1], &margins[2], &margins[3]);
}

void draw_extra_axis(double x_min, double x_max, double y_min, double y_max)
{
    const float zero = 0.0f;
    // The product is negative only when zero lies strictly inside the range: -2 and 3 give -6 and
    // a line at x = 0, while 0 and 5 give 0 and no line.
    if (x_min * x_max < 0) {
        const float low = static_cast<float>(y_min), high = static_cast<float>(y_max);
        dynlink::JOINPT(&zero, &low);
        dynlink::JOINPT(&zero, &high);
        dynlink::BREAK();
    }
    if (y_min * y_max < 0) {
        const float low = static_cast<float>(x_min), high = static_cast<float>(x_max);
        dynlink::JOINPT(&low, &zero);
        dynlink::JOINPT(&high, &zero);
        dynlink::BREAK();
    }
}

void draw_vuvidedivu(window_control *c, int32_t width, int32_t height, int32_t to_metafile)
{
    setup_vuvidedivu(c, width, height, to_metafile);
    const auto *plot = static_cast<const plot_record *>(c->type_record);
    const auto *data = static_cast<const plot_data *>(c->items);
    if (!plot || plot->scale == 0 || !data)
        return;
    // Stored before PLOT_ADJUST runs, so the call-back finds the size being drawn.
    c->pixel_width = width;
    c->pixel_height = height;
    const int32_t points = data->points;
    if (points > 0) {
        single_arrays a(points);
        // The limits start the wrong way round so that a first value within 1e30 of zero replaces
        // both.
        float x_min = 1.0e30f, x_max = -1.0e30f;
        if (plot->x_array) {
            for (int32_t i = 0; i < points; ++i) {
                a.x[i] = checked_single(data->x_values[i]);
                x_min = a.x[i] < x_min ? a.x[i] : x_min;
                x_max = a.x[i] > x_max ? a.x[i] : x_max;
            }
        } else {
            // Without an x array the values are evenly spaced: start 2, step 0.5 and 5 points give
            // 2 to 4, and x_max is 2 + 4 * 0.5.
            double x = data->x_start;
            for (int32_t i = 0; i < points; ++i, x += data->x_step)
                a.x[i] = checked_single(x);
            x_min = checked_single(data->x_start);
            x_max = checked_single(data->x_start + (points - 1) * data->x_step);
        }
        // The row is chosen by scale, which must not exceed 4; 0 has already returned. Scale 3
        // gives x_kind 2 and y_kind 1.
        static const int32_t kKinds[5][2] = {{1, 1}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
        const int32_t x_kind = kKinds[plot->scale][0], y_kind = kKinds[plot->scale][1];
        const int32_t graphs = plot->graphs < 10 ? plot->graphs : 10;
        float y_min = 1.0e30f, y_max = -1.0e30f;
        // All graphs share one y scale, so a first pass finds their joint range, and checks each
        // value, before anything is drawn.
        for (int32_t g = 0; g < graphs; ++g)
            for (int32_t i = 0; i < points; ++i) {
                const float y = checked_single(data->y_values[g][i]);
                y_min = y < y_min ? y : y_min;
                y_max = y > y_max ? y : y_max;
            }
        if (plot->y_min_given)
            y_min = static_cast<float>(plot->y_min);
        if (plot->y_max_given)
            y_max = static_cast<float>(plot->y_max);
        // The scales come first and the axes after the call-back, so PLOT_ADJUST runs with the
        // scales set but no axes drawn.
        dynlink::SCALES(&x_min, &x_max, &x_kind, &y_min, &y_max, &y_kind);
        dynlink::AXLOCN("*Cartesian", "Preceding", 2, 2);
        if (c->callback)
            call_function(c->callback, "PLOT_ADJUST", 0, 0);
        dynlink::AXES7(plot->x_axis, plot->y_axis, static_cast<int>(std::strlen(plot->x_axis)),
                       static_cast<int>(std::strlen(plot->y_axis)));
        draw_extra_axis(x_min, x_max, y_min, y_max);
        if (plot->title)
            dynlink::TITLE7("H", "C", plot->title, 1, 1, static_cast<int>(std::strlen(plot->title)));
        const int32_t zero = 0, one = 1;
        // One y array serves the graphs in turn, since each curve is drawn before the next is
        // loaded. The plain conversion suffices because the range pass has checked these values.
        for (int32_t g = 0; g < graphs; ++g) {
            for (int32_t i = 0; i < points; ++i)
                a.y[i] = static_cast<float>(data->y_values[g][i]);
            pen_of(plot->colours[g]);
            if (plot->styles[g] == 0) {
                const float riddle = 0.01f;
                dynlink::RIDDLE(&riddle);
                dynlink::BRKNCV(a.x, a.y, &points, &zero);
            } else {
                dynlink::MARKCV(a.x, a.y, &points, &zero, &one);
            }
        }
    }
    // Reached with no points too, so the page begun by the set-up is still ended.
    dynlink::ENDPAG();
    if (c->control_window)
        re_draw_window(c->control_window, 0);
}

extern "C" {

void __vuvidedivu_to_metafile(int32_t plot, const char *file)
{
    if (window_control *c = plot_of(plot))
        draw_into_metafile(c, const_cast<char *>(file));
}

// Through a temporary file of its own, removed once read.
void __vuvidedivu_to_clipboard(int32_t plot)
{
    window_control *c = plot_of(plot);
    char folder[MAX_PATH], name[MAX_PATH];
    // The plot is tested first because GetTempFileNameA creates the file when its number is 0, and
    // an unknown identifier should leave none behind.
    if (!c || !GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "PLT", 0, name))
        return;
    HMETAFILE metafile = draw_into_metafile(c, name) ? plain_metafile(name) : nullptr;
    // Needed for a plot too narrow to draw, when plain_metafile never ran to remove the file.
    DeleteFileA(name);
    if (!metafile)
        return;
    METAFILEPICT picture = {0, 0, 0, metafile};
    __copy_to_clipboard(&picture, sizeof picture, CF_METAFILEPICT);
}

void __vuvidedivu_redraw()
{
    for_each_plot([](window_control *c) { draw_vuvidedivu(c, c->pixel_width, c->pixel_height, 0); });
}

}  // extern "C"
