// The records that option lists fill besides fancy_window and
// window_control: the requests of graphics, OpenGL and owner-draw regions,
// the plot of %pl, the slider of %sl and the LED of %ld. Each is made zeroed
// by the code that owns it. Pure: no Windows header.
#pragma once

#include "window_records.h"

#include <cstdint>

// The window styles the option lists set.
namespace option_style {
constexpr uint32_t kBorder = 0x00800000;        // WS_BORDER
constexpr uint32_t kTopmost = 0x00000008;       // WS_EX_TOPMOST
constexpr uint32_t kToolWindow = 0x00000080;    // WS_EX_TOOLWINDOW
constexpr uint32_t kAlwaysTip = 0x01;           // TTS_ALWAYSTIP
constexpr uint32_t kNoPrefix = 0x02;            // TTS_NOPREFIX
constexpr uint32_t kTipMsStyle = 0x10000;       // the library's bits beside the TTS_ ones
constexpr uint32_t kTipCentred = 0x20000;
constexpr uint32_t kTabsBottom = 0x0002;        // TCS_BOTTOM
constexpr uint32_t kTabsHotTrack = 0x0040;      // TCS_HOTTRACK
constexpr uint32_t kAutoTicks = 0x0001;         // TBS_AUTOTICKS
constexpr uint32_t kVertical = 0x0002;          // TBS_VERT
constexpr uint32_t kTicksTop = 0x0004;          // TBS_TOP (left of a vertical slider)
constexpr uint32_t kTicksBoth = 0x0008;         // TBS_BOTH
constexpr uint32_t kNoTicks = 0x0010;           // TBS_NOTICKS
constexpr uint32_t kSelectionRange = 0x0020;    // TBS_ENABLESELRANGE
constexpr uint32_t kFixedLength = 0x0040;       // TBS_FIXEDLENGTH
constexpr uint32_t kSliderTips = 0x0100;        // TBS_TOOLTIPS
}  // namespace option_style

// The flags an option list sets in window_control::option_flags (each for
// the kinds named).
namespace option_flag {
constexpr uint32_t kFlush = 1u << 0;           // %gr, %he
constexpr uint32_t kMetafileResize = 1u << 1;  // %gr
constexpr uint32_t kRgbColours = 1u << 2;      // %gr
constexpr uint32_t kUserSurface = 1u << 3;     // %gr
constexpr uint32_t kTransparent = 1u << 4;     // %gr: a flag of the surface
constexpr uint32_t kReversed = 1u << 5;        // %br: right to left, bottom to top
constexpr uint32_t kPercentage = 1u << 6;      // %br
}  // namespace option_flag

// The flags an option list sets in fancy_window::option_flags.
namespace window_option {
constexpr uint32_t kTipsAtCursor = 1u << 0;   // %th
constexpr uint32_t kTipDelay = 1u << 1;
constexpr uint32_t kTipsLeftAligned = 1u << 2;
}  // namespace window_option

// The pixel-format requests of an OpenGL region.
namespace pixel_format {
constexpr uint32_t kDoubleBuffer = 1u << 0;
constexpr uint32_t kDepth16 = 1u << 1;
constexpr uint32_t kDepth32 = 1u << 2;
constexpr uint32_t kStencil = 1u << 3;
constexpr uint32_t kAccumulation = 1u << 4;
constexpr uint32_t kAlpha = 1u << 5;
constexpr uint32_t kStereo = 1u << 6;
}  // namespace pixel_format

// What the options of %gr, %og and %dw ask of their region.
struct graphics_request {
    uint32_t pixel_format;        // %og
    int32_t is_static;            // %og[static]
    int32_t selection_mode;       // %gr: 0 none, 1 box, 2 line
    int32_t background_given;
    colour_word background;
};

// The plot of %pl.
constexpr int kPlotColours = 10, kPlotStyles = 10, kMostGraphs = 10;
struct plot_record {
    int32_t scale;                // 0 drawn by the program, 1 linear, 2 log-linear, 3 linear-log, 4 log-log
    int32_t x_array;              // the x values come as an array
    char *x_axis, *y_axis, *title;  // freed with the window
    double y_min, y_max;
    int32_t y_min_given, y_max_given;
    int32_t graphs;
    int32_t colour_count;
    colour_word colours[kPlotColours];
    int32_t style_count;
    int32_t styles[kPlotStyles];
};

// The slider of %sl.
struct slider_record {
    int32_t vertical;
    int32_t tick_frequency;
    int32_t thumb_length;         // 0: the default length
    int32_t selection_min, selection_max;
    int32_t tip_side;             // 0 top, 1 left, 2 bottom, 3 right
};

// The LED of %ld.
struct led_record {
    int32_t shape;                // 1 square
    int32_t blinking;
};
