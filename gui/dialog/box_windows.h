// What the box codes record for the windows they put inside other windows
// (box_codes.cpp) and what the property sheet and the MDI frame do with it
// at run time (property_sheet.cpp, mdi_windows.cpp). Pure: no Windows
// header (the tests read the records).
#pragma once

#include "window_records.h"

#include <cstdint>

// One page of a property sheet (control type 27 or 52), in tab order from
// the sheet's type record.
struct sheet_page {
    sheet_page *next;
    int32_t tab_left, tab_right;     // client pixels of the tab, from the last paint
    window_control *placeholder;     // type 13; its child_window is the page window
    uint32_t flags;                  // bit 0: the page on top
};
constexpr uint32_t kPageOnTop = 1;

// The sheet's own words: the current page (from 1) and its state.
inline int32_t &sheet_current_page(window_control *sheet) { return reinterpret_cast<int32_t &>(sheet->words_6[0]); }
inline uint32_t &sheet_state(window_control *sheet) { return sheet->words_6[1]; }
constexpr uint32_t kSheetChanged = 1;      // a report is due at the next paint
constexpr uint32_t kSheetPainted = 2;      // the first paint is done

// The MDI frame's cascade counter (its associated word).
inline intptr_t &cascade_counter(window_control *frame) { return reinterpret_cast<intptr_t &>(frame->associated); }

// The window whose open-state variable (the one a modeless window holds at
// -1 while open) is variable; null when none.
extern "C" fancy_window *window_from_control_variable(const int32_t *variable);

// Start-up: the MDI children's routines in the window procedure's seams,
// CASCADE and the tiles in the standard actions, the box cells' painter.
void start_box_windows();
