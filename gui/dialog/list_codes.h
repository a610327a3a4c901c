// The list, edit and data controls of razad formats: the records their codes
// make, the edit boxes' maker, the size formulas and what the codes ask of
// the platform. Pure: no Windows header, so it also builds natively
// (tests/host, tests/fuzz).
#pragma once

#include "format_scan.h"
#include "window_records.h"

#include <cstddef>
#include <cstdint>

// ---- What the codes ask of the platform (list_platform.cpp in the DLL) -----------------
struct list_code_platform {
    int32_t (*windows_version)();          // the program's expected version, 4 for 4.0
    int (*checking_on)();                  // run-time checking is on
    void *(*checking_malloc)(size_t);      // the checking allocator; null when there is none
    void *(*text_array_font)();
    int32_t (*text_array_character_width)(void *font);  // pixels: ten "@" over 10
    int32_t (*text_array_line_height)(void *font);      // text height plus external leading
    colour_word (*nearest_colour)(colour_word colour);  // of the measuring context
};
extern list_code_platform list_platform;

// ---- Records of the kinds (zeroed, freed with the window) -----------------------------
// Items as a code took them: C, a NULL-ended char**; Fortran, a CHARACTER
// array with its element length and count.
struct item_list {
    void *items;
    int32_t item_length;   // 0 for C items
    int32_t count;
    int32_t widest;        // characters
};

struct selection_box_record {
    item_list items;
    int32_t *selection;
    int32_t value_300;
    int32_t zero;
};

namespace treeview_option {
constexpr uint32_t kFixedFont = 1u << 0, kKeepFocus = 1u << 1, kVariableSize = 1u << 2;
}
struct treeview {
    item_list items;
    int32_t *count_variable;   // the variable_size option
    int32_t *selection;
    char *string;              // the grave accent's
    int32_t *item_states;      // one per item
    uint32_t options;          // treeview_option
};

namespace listview_option {
constexpr uint32_t kEditCells = 1u << 0, kNoCellBorder = 1u << 1, kDragDrop = 1u << 2, kUserFont = 1u << 3,
                   kGridLines = 1u << 4, kFullRowSelect = 1u << 5, kCheckBoxes = 1u << 6,
                   kGoDownOnReturn = 1u << 7;
}
struct list_view {
    uint32_t style;            // the window style (first word: control creation reads it)
    item_list items;
    int32_t last_index;        // count - 1
    int32_t *variables[2];
    void *extra;               // the grave accent's: an int* with check_boxes, else a string
    uint32_t options;          // listview_option
};

namespace branchview_option {
constexpr uint32_t kPairedBitmaps = 1u << 0, kSort = 1u << 1, kUseIcons = 1u << 2;
}
struct branchview {
    uint32_t style;            // first word, as for the list view
    item_list items;
    int32_t *selection;
    char *string;
    int32_t *item_states;
    uint32_t options;          // branchview_option
};

struct colour_node {
    colour_node *next;
    int32_t index;
    colour_word text, background;
};
namespace text_array_option {
constexpr uint32_t kFullMouseInput = 1u << 0, kFullCharInput = 1u << 1, kUseTabs = 1u << 2,
                   kNoPopupMenu = 1u << 3;
}
struct text_array {
    char *text;
    char *attributes;
    colour_node *colours;      // newest first; the first node made has index 0
    int32_t values[2];
    void *font;
    int32_t character_width, line_height;  // pixels
    uint32_t options;          // text_array_option
};

struct spreadsheet {
    char *cells;
    int32_t cell_length;
    int32_t columns, rows;
    int32_t row_height;
    int32_t *column_widths;
};

struct colour_palette {
    int32_t layout;            // 1, 2 or 3: the mouse buttons it answers
    char *titles[2];
    int32_t iconic;
    const char *default_label;
    int32_t default_width;     // units
    const char *edit_label;
    colour_word custom[16];
    colour_word further[16];
    colour_word colours[2];
    int32_t columns;
};

// The editor's information block: the part a program may keep in a
// structure of its own (the grave accent of %eb).
struct editor_information {
    char *buffer;
    int32_t buffer_size;       // characters the buffer holds, its NUL not counted
    int32_t cursor_line, cursor_column;
    int32_t selection_line, selection_column;
    int32_t top_line, left_column;
    int32_t lines;
    int32_t reserved[15];
};
static_assert(sizeof(void *) != 4 || sizeof(editor_information) == 96, "96 bytes");

namespace editor_option {
constexpr uint32_t kHScrollBar = 1u << 0, kVScrollBar = 1u << 1, kNoHScroll = 1u << 2, kNoVScroll = 1u << 3,
                   kAltEdit = 1u << 4, kFixedFont = 1u << 5, kNoBorder = 1u << 6, kReadOnly = 1u << 7,
                   kUseTabs = 1u << 8, kHookFocus = 1u << 9, kUserColours = 1u << 10, kUndo = 1u << 11,
                   kLimitedHScrollBar = 1u << 12, kNoFrame = 1u << 13, kNoCursorSnap = 1u << 14,
                   kReportDoubleClicks = 1u << 15, kReportRightClicks = 1u << 16, kExtended = 1u << 17;
// Not options: the buffer's owner and line ends.
constexpr uint32_t kLibraryOwned = 1u << 24, kGrowable = 1u << 25, kSingleLine = 1u << 26, kBareLineFeeds = 1u << 27;
}
struct edit_buffer {
    edit_buffer *next;
    editor_information *information;  // the block below, or the program's copy of it
    editor_information block;
    uint32_t flags;                   // editor_option
    int32_t n, m;
    window_control *control;
    fancy_window *window;
    int32_t window_serial;
};

// ---- Process-wide cells -----------------------------------------------------------------
// Newest first; an editor outlives its window until the next %eb (or a
// call of forget_closed_editors) drops it with the buffer it owns.
extern edit_buffer *editor_list;
void forget_closed_editors();
extern int32_t treeview_row_height;         // pixels
// The %pb control that the next line code adds to; null for every new window.
extern window_control *current_parameter_block;
void reset_list_codes();

// ---- Size formulas (layout units) --------------------------------------------------------
struct control_size {
    int32_t width, height;
    bool scrolls;     // fewer rows than items
};
// %lb and %ls (drop_down: the grave accent; height is the opened list's)
// and %el: chars and rows are the code's numbers (below 1: from the items).
control_size list_box_size(int32_t chars, int32_t rows, const item_list &items, double scale, bool drop_down);
// The drop-down list's height while closed.
int32_t drop_down_closed_height(double scale);
control_size multi_selection_size(int32_t chars, int32_t rows, const item_list &items);
control_size string_size(int32_t n, int32_t m, double scale);
control_size editor_size(int32_t n, int32_t m, double scale, uint32_t editor_flags);
control_size spreadsheet_size(int32_t n, int32_t m);
control_size selection_box_size(int32_t n, int32_t m, double scale);
// The spin control beside an edit box of this height.
int32_t spin_width(int32_t box_height);

// The length of the character buffer just read: the next int argument from
// C, the hidden length from Fortran.
int32_t buffer_length(char **arguments);

// ---- Edit boxes -----------------------------------------------------------------------------
// The %rs/%re options the interpreter read for the box.
struct edit_box_options {
    int password, case_conversion;   // 0 none, 1 lower, 2 upper
    int auto_h_scroll, auto_v_scroll, h_scroll_bar, v_scroll_bar, right_text, centre_text, keep_focus;
};
// Types 3 (%rd), 4 (%rf), 20 (%rs) and 40 (%re). grave, tilde and caret are
// consumed (set to 0).
window_control *make_edit_box_control(control_type type, char **format, int &grave, int &tilde, int password,
                                      int &caret, char **arguments, int32_t n, int32_t m,
                                      const edit_box_options &options, int help, int32_t depth);
int32_t number_box_width(window_control *control, int32_t characters);
