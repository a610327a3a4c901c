// The razad controls shown with the Windows common controls: the tab
// control (type 52), the progress bar (53), the track bar (54), the
// date-time picker (55) and the month calendar (56), the background of
// imported group boxes, and the Windows tooltips of a window in tooltip
// mode (common_controls.cpp, tooltips.cpp).
#pragma once

#include "window_records.h"

#include <cstdint>

#include <windows.h>

// The change notifications the picker and the calendar react to.
constexpr int kDateTimeChange = -759;        // DTN_DATETIMECHANGE
constexpr int kMonthCalendarChange = -749;   // MCN_SELCHANGE; MCN_SELECT (-746) is not used
constexpr int kRefreshFromVariable = 0x400;  // WM_USER: the control shows its variable

// Sets a control of types 52 to 56 from its variables at the window's first
// fill (first) and at refreshes; false for any other type.
bool initialise_common_control(window_control *control, int first);

void initialise_tabcontrol(window_control *control);
// TCN_SELCHANGE, WM_USER + 8 (value: the fancy_window of a page window
// destroyed) and WM_USER + 11 (value: the page to select, from 1).
int tabcontrol_event(window_control *control, uint32_t message, uintptr_t value);
void initialise_progress_bar(window_control *control, int first);
void initialise_track_bar(window_control *control, int first);
// The track bar's position into its variable (held within the selection
// range when that is on), with the deferred "SLIDER_MOTION" call-back.
void track_bar_event(window_control *control);
void datetime_event(window_control *control, int code);
void monthcal_event(window_control *control, int code);
void erase_groupbox_background(window_control *control, HDC dc);

// The tooltip window of the current window and a tool for each control that
// has a help text (tooltips.cpp).
void CreateTooltips(fancy_window *window);
extern "C" int __set_tooltip_text(void *control_window, const char *text);

// Start-up: the routines above into the seams of the window procedure,
// the command handling, the painting and __window_update.
void start_common_controls();
