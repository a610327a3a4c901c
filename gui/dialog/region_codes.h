// What the region codes (%gr %pl %og %dw %gw %ht %uw %eq %gp) share with the
// window procedures of their controls and with the parts that come later.
#pragma once

#include "window_records.h"

#include <cstdint>

// The size in pixels of the dialog template's control that a %di window's
// code names by its identifier (the dialog-resource import sets them).
extern int32_t dialog_template_width, dialog_template_height;
// Sets them from the current window's template item of that identifier
// (0 by 0 when it has none); filled by the dialog-resource import at start-up.
extern void (*measure_dialog_template_item)(int32_t identifier);
// Set once a graphics region has been made.
extern int32_t graphics_region_made;

// ---- Plots (%pl) ----------------------------------------------------------------
// The plot drawing (plot_regions.cpp): VUVIDEDIVU prepared for the control's
// bitmap context at width x height, or for the metafile file named in
// vuvidedivu_metafile_name; the whole plot drawn (a plot drawn by the
// program is only prepared); the lines x = 0 and y = 0 inside the ranges.
extern "C" {
void setup_vuvidedivu(window_control *control, int32_t width, int32_t height, int32_t to_metafile);
void draw_vuvidedivu(window_control *control, int32_t width, int32_t height, int32_t to_metafile);
void draw_extra_axis(double x_min, double x_max, double y_min, double y_max);
void __vuvidedivu_to_metafile(int32_t plot, const char *file);
void __vuvidedivu_to_clipboard(int32_t plot);
void __vuvidedivu_redraw();
}
extern char *vuvidedivu_metafile_name;
// The plot drawn by the program that was prepared last.
extern window_control *current_user_drawn_plot;
// What a plot with curves takes besides its record (type_record): the
// point count, the x start and step or the x values, a y array per curve.
struct plot_data {
    int32_t points;
    double x_start, x_step;
    double *x_values;
    double *y_values[10];
    int32_t grave_value;
};

// ---- OpenGL regions (%og) -------------------------------------------------------
// The GLUT-style initial window size, position and display mode the program
// sets through the gw calls; -1 while unset.
struct glut_initial_state {
    int32_t width, height, x, y, display_mode;
};
extern glut_initial_state glut_initial;
extern int32_t opengl_serial_counter;
// Brings glut_initial up to date before %og reads it.
void __checkGLUTstate();
// The GLUT display-mode bits %og reads.
namespace glut_mode {
constexpr int32_t kDouble = 2, kAccumulation = 4, kAlpha = 8, kDepth = 16, kStencil = 32, kStereo = 256;
}

// ---- Equations (%eq) ------------------------------------------------------------
// Lays out an equation on a device context and gives its two heights (above
// and below its base line) and its width in pixels; filled by the equation
// control. Null: the equation measures 0 by 0.
extern void (*equation_measure_hook)(void *dc, const char *text, int32_t *ascent, int32_t *descent,
                                     int32_t *width, int32_t variant);

// ---- Hypertext (%ht) ------------------------------------------------------------
// The lookup of a document by its upper-cased name (gui_startup.h's
// hypertext_lookup_hook): 0 when unknown.
using hypertext_lookup = int (*)(const char *name, void **document, void **title);
// The hypertext control's record (its type_record).
struct hypertext_record {
    window_control *control;
    int32_t scroll_position;
    uint32_t flags;
    void *document;
    char *name;
};

// ---- The graphics region's window procedure (graphics_region.cpp) --------------
// The counts of left, right and middle button releases over all regions.
extern int32_t graphics_release_counts[3];
// One higher while a region handles a size message.
extern int32_t graphics_resize_nesting;
// A graphics region has the keyboard focus.
extern int32_t graphics_focus;
// Paints a region from its bitmap: the whole bitmap, or (partial) only the
// surface's update rectangle; fill paints the bottom 4 pixels in the
// surface's background first.
void graphics_paint(void *dc, window_control *control, void *bitmap, int partial, int fill);
// Every region of the surface list shown in a window and marked dirty,
// painted from its bitmap (the first step of __perform_graphics_update).
void paint_dirty_regions();
