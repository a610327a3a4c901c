// The records of text windows: the window, its lines, its font and colour
// descriptors and its call-backs. Pure: handles are plain words here, so the
// line store and the scroll arithmetic build without Windows headers.
#pragma once

#include <cstdint>

// One font and colour of a text window, selected inside the text by the
// escape character, 't' and a one- or two-digit number (from 1).
struct text_descriptor {
    text_descriptor *next;
    uint32_t colour;  // COLORREF
    void *font;       // HFONT
    int32_t height;   // tmHeight + tmExternalLeading in the window's DC
};

// One line of a text window. The current line (the last) has room for
// kLineCapacity characters; an ended line is a copy just large enough.
struct window_line {
    window_line *next;
    window_line *previous;
    int32_t right_end;                 // x where the text ended when last drawn
    text_descriptor *first_descriptor; // in force at the line's start
    text_descriptor *last_descriptor;  // in force at its end
    int32_t height;                    // largest descriptor height of the line
    char text[1];                      // NUL-terminated
};

// Laid out as the system's SCROLLINFO.
struct scroll_settings {
    uint32_t size;
    uint32_t mask;
    int32_t minimum;
    int32_t maximum;
    uint32_t page;
    int32_t position;
    int32_t track_position;
};

struct window_callback {
    window_callback *next;
    uint32_t message;
    void *function;
    uint32_t flags;  // kFortranCallback: arguments by reference
};

struct window_info {
    window_info *next;
    void *window;  // HWND
    window_line *first_line;
    window_line *current_line;
    window_line *bottom_line;       // last line shown at the bottom of the view
    window_line *painted_top_line;  // top line of the last paint
    text_descriptor *descriptors;   // the first always exists
    window_callback *callbacks;     // newest first
    int32_t bottom_line_number;     // from 1
    int32_t top_margin, left_margin;
    int32_t client_height, client_width;  // -1 until known
    int32_t lines_in_view;
    int32_t horizontal_page;
    int32_t line_count;
    int32_t line_limit;    // 0: unlimited; otherwise at least kMinimumLineLimit
    int32_t first_column;  // first visible character column, 1 to kLineCapacity
    int32_t last_command;  // low word of the last WM_COMMAND or WM_CLOSE wParam
    void *brush;           // embedded windows only (HBRUSH)
    uint32_t background_colour, text_colour;  // embedded windows; -1 otherwise
    void *backing_dc, *backing_bitmap, *displaced_bitmap;
    int32_t anchor_x, anchor_y, end_x, end_y;  // selection points; kNoPoint: none
    int32_t caret_x, caret_y;                  // -1 until the first paint
    window_line *selection_start_line;         // null: nothing selected
    scroll_settings vertical_bar;              // as last given to SetScrollInfo
    const char *selection_start_position;      // first selected character
    window_line *selection_end_line;
    const char *selection_end_position;        // last selected character
    void *popup_menu;                          // HMENU, embedded windows
    uint8_t typed_character;                   // one-character keyboard buffer; 0: empty
    char escape;                               // markup escape, '@' by default
    uint8_t flags_a;
    uint8_t flags_b;
};

namespace text_window {

constexpr int kLineCapacity = 255;
constexpr int kMinimumLineLimit = 50;
constexpr int32_t kNoPoint = static_cast<int32_t>(0xFF000000u);
constexpr uint32_t kFortranCallback = 0x01;

// flags_a
constexpr uint8_t kRepaintAtOnce = 0x01;
constexpr uint8_t kHasFocus = 0x02;
constexpr uint8_t kWaitingForKey = 0x04;
constexpr uint8_t kCaretExists = 0x08;
constexpr uint8_t kRepaintDue = 0x10;
constexpr uint8_t kEvent = 0x20;  // a menu command or close request arrived
constexpr uint8_t kFullRepaint = 0x40;
constexpr uint8_t kEmbedded = 0x80;

// flags_b
constexpr uint8_t kHorizontalBar = 0x01;
constexpr uint8_t kVerticalBar = 0x02;
constexpr uint8_t kMarkupSeen = 0x04;
constexpr uint8_t kUpdateDue = 0x08;
constexpr uint8_t kClipboardItem = 0x10;
constexpr uint8_t kInputWindow = 0x20;
constexpr uint8_t kBarDeferred = 0x40;

// Frees a chain of records linked by their first field, `next`.
template <typename Record>
void free_chain(Record *first)
{
    while (first) {
        Record *next = first->next;
        operator delete(first);
        first = next;
    }
}

}  // namespace text_window
