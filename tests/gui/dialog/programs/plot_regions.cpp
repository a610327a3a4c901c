/* Plot regions drawn by the plotting library's stand-in (on WINEPATH, its
 * calls logged to plot.log): the calls of one drawing, the copies of a plot
 * to a metafile file and to the clipboard, and the data a plot refuses. The
 * steps run from a thread timer while razad waits. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/region_codes.h"
#include "screenshot.h"
#include "test_output.h"

// Draws small plots in razad windows and checks them through the log, the drawn pixels, a metafile
// and the clipboard. Each case registers its steps, then opens a window whose format string
// describes the plot; a step does nothing until plot_shown finds the plot's control window. The
// refused-data cases use a start-up call-back instead of steps, passing the bad value through a
// global. The log file is shared, so a step that wants only its own calls deletes it first.
#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
typedef void *HWND;
typedef void *HDC;
int WINAPI DeleteFileA(const char *name);
unsigned WINAPI GetTempPathA(unsigned size, char *path);
unsigned long WINAPI GetFileAttributesA(const char *name);
unsigned long WINAPI GetPixel(HDC dc, int x, int y);
int WINAPI IsClipboardFormatAvailable(unsigned format);
int WINAPI OpenClipboard(HWND window);
int WINAPI EmptyClipboard(void);
int WINAPI CloseClipboard(void);
void *WINAPI FindFirstFileA(const char *pattern, void *data);
int WINAPI FindNextFileA(void *find, void *data);
int WINAPI FindClose(void *find);
#include "razad_steps.h"
}

namespace {

fancy_window *current() { return *reinterpret_cast<fancy_window **>(__brox_test_seam("current_window")); }
// Finds the first control of type 47; null when there is no current window or no such control.
window_control *plot_control()
{
    fancy_window *w = current();
    for (window_control *c = w ? w->first_control : nullptr; c; c = c->next)
        if (c->type == 47)
            return c;
    return nullptr;
}
// The order of the tests matters: the control is known to exist before its window field is read.
bool plot_shown(void *w) { return shown(w) && plot_control() && plot_control()->control_window; }

// The lines of the log that begin with the prefix.
void put_log_lines(const char *prefix)
{
    FILE *log = fopen("plot.log", "rb");
    char line[512];
    // A missing log prints nothing. A line longer than 511 characters arrives in pieces, each
    // compared with the prefix separately.
    while (log && fgets(line, sizeof line, log))
        if (!strncmp(line, prefix, strlen(prefix)))
            put_text(line);
    if (log)
        fclose(log);
}

// Files in the temporary folder whose names begin with PLT.
int temporary_plot_files()
{
    char pattern[300];
    // The 12 bytes held back leave room for the 9 that the pattern and its terminator need. The
    // returned length excludes the terminator, so the copy starts on it.
    unsigned n = GetTempPathA(sizeof pattern - 12, pattern);
    strcpy(pattern + n, "PLT*.TMP");
    unsigned char data[320];
    void *find = FindFirstFileA(pattern, data);
    // An invalid handle also means that no file matched, so there is nothing to close.
    if (find == reinterpret_cast<void *>(-1))
        return 0;
    // FindFirstFileA has already delivered one match.
    int count = 1;
    while (FindNextFileA(find, data))
        ++count;
    FindClose(find);
    return count;
}

// bad repeats y3 but is a separate array, because draw_refused overwrites its middle element.
double x3[3] = {-1, 0, 1}, y3[3] = {2, 3, 5}, bad[3] = {2, 3, 5};
constexpr int kPlotIdentifier = 7;

// ---- One drawing, every call ----------------------------------------------------------
int redraw_all(void *w)
{
    if (!plot_shown(w))
        return 0;
    // Clears the calls logged so far, leaving those made from the redraw on.
    DeleteFileA("plot.log");
    __vuvidedivu_redraw();
    window_control *c = plot_control();
    int red = 0;
    // The bounds repeat the 200 by 100 size given to razad in one_drawing. A Windows colour value
    // keeps red in its low byte, so 0x0000FF is pure red.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            red += GetPixel(c->drawing_context, x, y) == 0x0000FF;
    put_yes_no("the curve drawn in red on the region's bitmap:", red > 20);
    brox_screenshot(w, "plot_region");
    return 1;
}
void one_drawing()
{
    static const step list[] = {redraw_all, close_it, nullptr};
    drive(list);
    __razad("%pl[x_array,colour=red]", 200, 100, 3, x3, y3);
}

// ---- y_min given, and a plot without points ----------------------------------------
int note_scales(void *w)
{
    if (!plot_shown(w))
        return 0;
    put_log_lines("SCALES");
    put_log_lines("ENDPAG");
    return 1;
}
void y_minimum()
{
    static const step list[] = {note_scales, close_it, nullptr};
    drive(list);
    // The smallest y value is 2, so a minimum of 0 can be told from one taken from the data.
    __razad("%pl[x_array,y_min=0]", 200, 100, 3, x3, y3);
}
void no_points()
{
    static const step list[] = {note_scales, close_it, nullptr};
    drive(list);
    // The count is 0, but both arrays are still passed because the format takes its arguments in
    // order.
    __razad("%pl[x_array]", 200, 100, 0, x3, y3);
}

// ---- The copies ----------------------------------------------------------------------
int copy_to_files(void *w)
{
    if (!plot_shown(w))
        return 0;
    DeleteFileA("plot.log");
    __vuvidedivu_to_metafile(kPlotIdentifier, "plot.wmf");
    put_log_lines("OWNFIL");
    put_log_lines("DDDATA");
    put_log_lines("DEVNAM");
    FILE *f = fopen("plot.wmf", "rb");
    // Zeroed so that a missing or short file fails the comparison below.
    unsigned char key[4] = {};
    if (f)
        fread(key, 1, 4, f), fclose(f);
    put_yes_no("plot.wmf begins with the placeable key:", key[0] == 0xD7 && key[1] == 0xCD && key[2] == 0xC6 &&
                                                              key[3] == 0x9A);
    put_yes_no("the plot keeps its size:", plot_control()->pixel_width == 200 && plot_control()->pixel_height == 100);

    // Emptied first, so a picture already there cannot pass for this copy.
    OpenClipboard(nullptr), EmptyClipboard(), CloseClipboard();
    // Compared with a later count rather than with zero, since other files may match the pattern.
    const int before = temporary_plot_files();
    __vuvidedivu_to_clipboard(kPlotIdentifier);
    put_yes_no("a metafile picture on the clipboard:", IsClipboardFormatAvailable(3 /* CF_METAFILEPICT */));
    put_yes_no("no LUPANE.TMP left:", GetFileAttributesA("LUPANE.TMP") == 0xFFFFFFFF);
    put_yes_no("no temporary file left:", temporary_plot_files() == before);
    // Removes the picture just copied; otherwise the check for the unknown identifier, 8, would
    // find it.
    OpenClipboard(nullptr), EmptyClipboard(), CloseClipboard();
    __vuvidedivu_to_clipboard(kPlotIdentifier + 1);
    put_yes_no("an unknown plot copies nothing:", !IsClipboardFormatAvailable(3));
    return 1;
}
void copies()
{
    static const step list[] = {copy_to_files, close_it, nullptr};
    drive(list);
    // The backquote form takes the plot's identifier as the last argument; the copy calls name the
    // plot by it.
    __razad("%`pl[x_array,colour=red]", 200, 100, 3, x3, y3, kPlotIdentifier);
}

// ---- Refused data: the start-up call-back puts the value in and draws again ----------
double refused_value;
// Takes no parameters, so the value comes through refused_value. The text is printed only if the
// redraw returns.
int draw_refused(void)
{
    bad[1] = refused_value;
    __vuvidedivu_redraw();
    return put_text("not stopped\n"), 2;
}
void refused(double value)
{
    // Must be set before razad runs, because the call-back reads it during start-up.
    refused_value = value;
    __razad("%pl[x_array]%sc", 200, 100, 3, x3, bad, draw_refused);
}
void nan_value() { refused(__builtin_nan("")); }
// 1e39 is an ordinary finite double but exceeds the largest float, about 3.4e38.
void beyond_single_precision() { refused(1e39); }

const named_case cases[] = {
    {"one_drawing", one_drawing},
    {"y_minimum", y_minimum},
    {"no_points", no_points},
    {"copies", copies},
    {"nan_value", nan_value},
    {"beyond_single_precision", beyond_single_precision},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
