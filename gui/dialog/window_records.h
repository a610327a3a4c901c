// The records of the dialog builder: one razad window (fancy_window), one
// control of it (window_control), the kinds of control and their flags, the
// lines of a parameter block, the accelerator and cursor-association nodes,
// the call-back information block, and the process-wide cells they hang
// from. Pure: no Windows header (handles are void*, colours COLORREF words,
// the font description a LOGFONTA of the same layout).
#pragma once

#include <cstddef>
#include <cstdint>

struct fancy_window;
struct window_control;

// LOGFONTA, field for field.
struct logfont_record {
    int32_t height, width, escapement, orientation, weight;
    uint8_t italic, underline, strike_out, char_set, out_precision, clip_precision, quality, pitch_and_family;
    char face_name[32];
};
static_assert(sizeof(logfont_record) == 60, "the layout of LOGFONTA");

using colour_word = uint32_t;  // COLORREF 0x00BBGGRR

// ---- Kinds of control ---------------------------------------------------------------
// A control's kind, 0 to 56; each has a byte of flags (control_kind_flags).
using control_type = int32_t;
constexpr control_type kControlTypes = 57;
constexpr control_type kStaticText = 0, kEditor = 9, kBoxFrame = 11;

namespace kind_flag {
constexpr uint8_t kTakesFocus = 1 << 0;
constexpr uint8_t kOpaque = 1 << 1;
constexpr uint8_t kResizable = 1 << 2;      // may carry the pivot
constexpr uint8_t kFrame3d = 1 << 3;
constexpr uint8_t kFace3d = 1 << 4;         // takes the 3-D face colour on the default background
constexpr uint8_t kLineControl = 1 << 5;
}  // namespace kind_flag
extern const uint8_t control_kind_flags[kControlTypes];

// ---- Small nodes ----------------------------------------------------------------------
struct freed_block {
    freed_block *next;
    void *block;
};

// One key of a window's accelerator list, newest first.
struct accelerator_entry {
    accelerator_entry *next;
    uint32_t message;   // WM_COMMAND, WM_USER+5, WM_USER+0x19 or WM_SYSCHAR
    uint32_t command;   // the command id, the mnemonic character, or 0
    void *callback;
    uint32_t key;       // character or virtual key, with 0x100 Alt, 0x200 Ctrl, 0x400 Shift
};

// The cursors of %cu and %dc for one window or control.
struct cursor_association {
    cursor_association *next;
    fancy_window *window;
    window_control *control;
    int32_t count;
    int32_t *index;     // the index variable
    void *cursors[1];   // cursors 1 to count follow
};

// One line of a %pb parameter block.
struct parameter {
    parameter *next;
    int32_t kind;       // 0 user, 1 decimal, 2 float, 3 textual, 4 enumerated
    char *name;
    void *value;
    int32_t fortran_length;
    char **choices;
    char *help;
    int32_t width;
    int32_t precision;
};

// One open box of the layout, as far as control creation reads it.
struct box {
    box *enclosing;
    window_control *frame;            // the box's frame control
    colour_word colour;
    int32_t centre_start_x;           // -1 when none
    window_control *first_centred;
    int32_t right_start_x;            // -1 when none
    window_control *first_right;
    // The rest is the layout's own (layout.cpp).
    int32_t cell_x, cell_y;           // origin of the current cell's frame
    int32_t inner_x, inner_y;         // the cursor at the start of the cell's contents
    int32_t row_start_x, row_start_y;
    int32_t box_start_x, box_start_y;
    int32_t columns, rows;            // at least 1 each
    int32_t column, row;              // the current cell, from 1
    int32_t cell_right, cell_bottom;  // right-most and lowest unit used in the cell
    int32_t box_right, box_bottom;    // the same over the cells closed so far
    int32_t kind;                     // 0 plain, 1 panelled, 2 thin panelled, 3 scored, 4 raised, 5 depressed
    char *name;
    int32_t name_position;            // 0 left, 1 centre, 2 right
    int32_t name_width;               // units
    int32_t margins[8];               // left, top, right, bottom, later columns, later rows, two more; -1 unset
    window_control *first_control;    // the window's last control when the cell began
    window_control *frames;           // frames of the closed cells, newest first (through type_record)
    uint32_t flags;                   // box_flag
};
namespace box_flag {
constexpr uint32_t kStatusBar = 1u << 0;
constexpr uint32_t kNamed = 1u << 1;
constexpr uint32_t kNoBorder = 1u << 2;
constexpr uint32_t kPersistentCentring = 1u << 3;
constexpr uint32_t kNameless = 1u << 4;
constexpr uint32_t kBottomExit = 1u << 5;
constexpr uint32_t kShaded = 1u << 6;
constexpr uint32_t kPivotInside = 1u << 7;
constexpr uint32_t kSpace = 1u << 8;
}  // namespace box_flag

// A node of the superscript/subscript stack.
struct script_level {
    script_level *next;
    double scale;
    int32_t baseline_offset;
    int32_t superscript;
};

// A pair of a pointer and the value it points at (the scroll-bar numbers).
struct pointed_value {
    int32_t *pointer;
    int32_t value;
};

// ---- window_control -----------------------------------------------------------------
namespace control_flag {
constexpr uint32_t kRadioButton = 1u << 0;
constexpr uint32_t kHorizontalBar = 1u << 1;
constexpr uint32_t kVerticalBar = 1u << 2;
constexpr uint32_t kDefaultButton = 1u << 3;
constexpr uint32_t kPivot = 1u << 4;
constexpr uint32_t kVertical = 1u << 5;
constexpr uint32_t kStatusFrame = 1u << 6;
constexpr uint32_t kCentred = 1u << 7;
constexpr uint32_t kRightJustified = 1u << 8;
constexpr uint32_t kWasCentred = 1u << 9;
constexpr uint32_t kWasRightJustified = 1u << 10;
constexpr uint32_t kGrave = 1u << 11;
constexpr uint32_t kNoRightMove = 1u << 12;
constexpr uint32_t kNoDownMove = 1u << 13;
constexpr uint32_t kDataBorder = 1u << 14;
constexpr uint32_t kCheckOnFocusLoss = 1u << 15;
constexpr uint32_t kRightJustifiedNumber = 1u << 16;
constexpr uint32_t kCanTakeFocus = 1u << 17;
constexpr uint32_t kColourVariable = 1u << 18;
constexpr uint32_t kShadedFrame = 1u << 19;
constexpr uint32_t kRelativePosition = 1u << 20;
constexpr uint32_t kImage = 1u << 21;
constexpr uint32_t kGraveEquation = 1u << 22;
constexpr uint32_t kUserResize = 1u << 23;
constexpr uint32_t kFullMouse = 1u << 24;
constexpr uint32_t kFirstSeparator = 1u << 25;
constexpr uint32_t kInToolBar = 1u << 26;
constexpr uint32_t kNotFirstColumn = 1u << 27;
constexpr uint32_t kNotFirstRow = 1u << 28;
constexpr uint32_t kNotLastColumn = 1u << 29;
constexpr uint32_t kNotLastRow = 1u << 30;
constexpr uint32_t kGraveHypertext = 1u << 31;
// Second word: the flags the controls' own code names.
constexpr uint32_t kReadOnly = 1u << 0;
constexpr uint32_t kInitiallyBlank = 1u << 1;
constexpr uint32_t kSort = 1u << 2;
constexpr uint32_t kRedrawOnRefresh = 1u << 3;
constexpr uint32_t kSelectAllOnFirstFill = 1u << 4;
constexpr uint32_t kSaveable = 1u << 5;
constexpr uint32_t kReadFromSettings = 1u << 6;
// The layout's marks of a control centred or right-justified inside a box cell
// until the cell is closed.
constexpr uint32_t kCentredInBox = 1u << 7;
constexpr uint32_t kRightJustifiedInBox = 1u << 8;
// A control that spans the window's width (the margins give it x 0 and the
// full width, unless it keeps its own x or width).
constexpr uint32_t kSpansWidth = 1u << 9;
constexpr uint32_t kKeepsOwnX = 1u << 10;
constexpr uint32_t kKeepsOwnWidth = 1u << 11;
// A box cell drawn without frame or caption (no_border, invisible, space).
constexpr uint32_t kInvisibleFrame = 1u << 12;
// A %rb control: a radio button with the radio-button flag, else a check box.
constexpr uint32_t kRadioKind = 1u << 20;
// Set by careful_window_update while the control writes its variable: the
// update it makes passes the control by.
constexpr uint32_t kBeingUpdated = 1u << 28;
// Hidden by __set_control_visibility.
constexpr uint32_t kHidden = 1u << 29;
// Edit boxes: the next check reports even an unchanged value (set when the
// settings file fills the box); the window procedure is writing the box's
// text itself.
constexpr uint32_t kReportAnyway = 1u << 13;
constexpr uint32_t kOwnTextUpdate = 1u << 14;
// %ld: a blinking lamp, and the phase in which it shows dark.
constexpr uint32_t kLedBlinking = 1u << 24;
constexpr uint32_t kLedDark = 1u << 25;
}  // namespace control_flag

constexpr size_t kControlNameSize = 8;  // two letters, the count, a NUL

struct window_control {
    window_control *next;
    control_type type;
    fancy_window *window;
    char *text;
    void *type_record;
    uint32_t words_6[3];
    void *items;
    int32_t item_length;
    int32_t item_count;
    void *associated;
    window_control *enclosing_box;
    uint32_t word_12;
    char *settings_file;
    char *settings_key;
    int32_t *save_switch;
    int32_t *handle_variable;
    void *callback;
    colour_word background;
    colour_word text_colour;
    int32_t serial;
    int32_t identifier;
    uint32_t words_19[2];
    int32_t x, y;
    int32_t width;
    int32_t pixel_offset_x;
    int32_t height;
    int32_t pixel_offset_y;
    int32_t top_inset;
    uint32_t word_26;
    int32_t pixel_width, pixel_height;
    uint32_t words_28[3];
    char name[kControlNameSize];
    double resize_factors[4];
    int32_t centre_base;
    int32_t text_base;
    int32_t right_base;
    int32_t baseline_offset;
    void *scroll_bars;
    void *font;
    void *variable;
    void *edit_record;
    int32_t *text_colour_variable;
    char *help;
    int32_t help_width, help_height;
    int32_t *grey_variable;
    double lower_limit, upper_limit;
    uint32_t word_43;
    int32_t system_icon;
    void *control_window;
    uint32_t word_46;
    int (*grey_check)(fancy_window *);
    uint32_t flags;
    uint32_t more_flags;
    // What control creation reads besides the fields above (control_creation.h).
    uint32_t style_additions;            // ORed into the kind's style
    uint32_t extended_style_additions;
    uint32_t user_extended_style;        // %uw; its style is the type record's value
    uint32_t options;                    // control_option
    fancy_window *child_window;          // %ch and property-sheet pages
    void *second_variable;               // %gw: the unit or stream variable
    int32_t pixel_left, pixel_top, pixel_right, pixel_bottom;  // inclusive, set at creation
    uint32_t option_flags;               // what its option list asked (option_records.h)
    double spin_step;                    // an edit box with a spin control (associated): its step
    void *drawing_context;               // %gr %pl %og %dw: the region's bitmap context
    void *surface_pixels;                // %gr with user_surface: the pixel memory of its surface
    int32_t mouse_seen;                  // graphics_procedure: a mouse event was handled
    int32_t reported_mouse[3];           // graphics_procedure: x, y and flags last reported
    int32_t led_shape;                   // %ld: 0 round, 1 square
};

// The scroll bars %hx and %vx attach to a control (its scroll_bars): for
// each bar its window, its range, page and position variables (null: 0),
// and the room it leaves while hidden (its size in whole layout units, as
// pixels; 0 while shown).
struct attached_scroll_bar {
    void *window;
    int32_t *range, *page, *position;
    int32_t room;
};
struct attached_scroll_bars {
    attached_scroll_bar horizontal, vertical;
    void *horizontal_callback, *vertical_callback;  // %^hx, %^vx: "SCROLL"
};
static_assert(sizeof(void *) != 4 || sizeof(attached_scroll_bars) == 48, "the 48-byte record of %hx and %vx");

// One item of a window's menu-item list, newest first, as far as the format
// codes' support routines read it.
struct menu_info {
    menu_info *next;
    void *submenu;  // null for a leaf item
    char *help;     // its help text (%mn, %pm, %sm with "?")
    fancy_window *owner;
    int32_t id;                   // from the command-id pool
    char *label;                  // null for a separator added at run time
    char *accelerator_text;       // into label, after its tab
    void *menu;                   // the menu that holds the item
    void *bitmaps[4];             // owner-drawn items: normal and highlighted pictures
    void *callback;
    int32_t position;             // in its menu
    int32_t *grey_variable;       // grey while 0
    int32_t *check_variable;      // checked while non-zero
    int32_t last_grey_state;      // 1 grey, 0 enabled, -1 unknown
    int32_t resource_item_id;     // the item of a %di window's resource menu
    int (*grey_check)(fancy_window *);  // non-zero: grey (instead of a grey variable)
    uint8_t flags;                // menu_flag (menu_grammar.h)
};

// The option bits of a control that pick its window's style; the codes that
// make the control set them.
namespace control_option {
constexpr uint32_t kMulticolumn = 1u << 0;          // %lb
constexpr uint32_t kScrollsHorizontally = 1u << 1;  // string edit boxes: ES_AUTOHSCROLL
constexpr uint32_t kPassword = 1u << 2;
constexpr uint32_t kKeepFocus = 1u << 3;            // the selection stays shown
constexpr uint32_t kCentreText = 1u << 4;
constexpr uint32_t kRightText = 1u << 5;
constexpr uint32_t kUppercase = 1u << 6;
constexpr uint32_t kLowercase = 1u << 7;
constexpr uint32_t kNoVerticalScroll = 1u << 8;     // %re: no ES_AUTOVSCROLL
constexpr uint32_t kNoBorder = 1u << 9;             // editor, progress bar
constexpr uint32_t kNotSmooth = 1u << 10;           // progress bar
constexpr uint32_t kWide = 1u << 11;                // %rd, %rf: the width from the units, not the font
constexpr uint32_t kExtended = 1u << 12;            // %ls, %el
}  // namespace control_option

// ---- fancy_window --------------------------------------------------------------------
namespace window_flag {
// Layout and fonts.
constexpr uint32_t kFontChangedOnLine = 1u << 0;
constexpr uint32_t kNonSystemFont = 1u << 1;
constexpr uint32_t kPersistentCentring = 1u << 2;
constexpr uint32_t kNoRightMove = 1u << 3;
constexpr uint32_t kNoDownMove = 1u << 4;
constexpr uint32_t kDataBorder = 1u << 5;
constexpr uint32_t kRightJustifiedNumbers = 1u << 6;
constexpr uint32_t kCheckOnFocusLoss = 1u << 7;
constexpr uint32_t kLook3d = 1u << 8;
constexpr uint32_t kStatusBar = 1u << 9;
constexpr uint32_t kLastWasTextArray = 1u << 10;
constexpr uint32_t kAbsolutePlacement = 1u << 11;
constexpr uint32_t kGridDisplay = 1u << 12;
constexpr uint32_t kHelpPresent = 1u << 13;
constexpr uint32_t kTooltips = 1u << 14;
constexpr uint32_t kDefaultButtonGiven = 1u << 15;
constexpr uint32_t kInitialFocusPending = 1u << 16;
constexpr uint32_t kTooltipDelayGiven = 1u << 17;
constexpr uint32_t kBackgroundGiven = 1u << 18;
// Kind of window.
constexpr uint32_t kDialogFrame = 1u << 19;
constexpr uint32_t kHasControlVariable = 1u << 20;
constexpr uint32_t kPropertyPage = 1u << 21;
constexpr uint32_t kChildWindow = 1u << 22;
constexpr uint32_t kMdiChild = 1u << 23;
constexpr uint32_t kFixedPlace = 1u << 24;
constexpr uint32_t kIndependent = 1u << 25;
constexpr uint32_t kExplicitPosition = 1u << 26;
constexpr uint32_t kFortranWindow = 1u << 27;
constexpr uint32_t kContextHelp = 1u << 28;
constexpr uint32_t kFollowsMouse = 1u << 29;
constexpr uint32_t kSelectionBoxItems = 1u << 30;  // the item window of a selection box
// Second word: frame and behaviour.
constexpr uint32_t kCaption = 1u << 0;
constexpr uint32_t kSystemMenu = 1u << 1;
constexpr uint32_t kSizingFrame = 1u << 2;
constexpr uint32_t kMaximiseBox = 1u << 3;
constexpr uint32_t kMinimiseBox = 1u << 4;
constexpr uint32_t kVolatile = 1u << 5;
constexpr uint32_t kStartMaximised = 1u << 6;
constexpr uint32_t kStartMinimised = 1u << 7;
constexpr uint32_t kStartHidden = 1u << 8;
constexpr uint32_t kInactive = 1u << 9;
constexpr uint32_t kCastsShadow = 1u << 10;
constexpr uint32_t kSuperMaximise = 1u << 11;
constexpr uint32_t kFixedSize = 1u << 12;
constexpr uint32_t kDeleteSystemItems = 1u << 13;
constexpr uint32_t kHorizontalScroll = 1u << 14;
constexpr uint32_t kVerticalScroll = 1u << 15;
constexpr uint32_t kHorizontalThumbCalls = 1u << 16;
constexpr uint32_t kVerticalThumbCalls = 1u << 17;
constexpr uint32_t kScreenSaver = 1u << 18;
constexpr uint32_t kNoScreenSaver = 1u << 19;
constexpr uint32_t kBorder = 1u << 20;          // WS_BORDER instead of the modal frame
constexpr uint32_t kThinEdgeResize = 1u << 21;  // re-sizable by a thin edge, no thick frame
// Third word: the window procedure's state.
constexpr uint32_t kBuilt = 1u << 0;
constexpr uint32_t kControlsCreated = 1u << 1;
constexpr uint32_t kRepaintAll = 1u << 2;
constexpr uint32_t kMaximised = 1u << 3;
constexpr uint32_t kClosePosted = 1u << 4;
constexpr uint32_t kClosing = 1u << 5;
constexpr uint32_t kCallBackRunning = 1u << 6;
constexpr uint32_t kAnotherCallBackPermitted = 1u << 7;
constexpr uint32_t kCloseRequested = 1u << 8;
constexpr uint32_t kHidesHelpBubble = 1u << 9;
constexpr uint32_t kFocusCandidateFound = 1u << 10;  // WM_CREATE chose a focus candidate: dialog-style keys
constexpr uint32_t kHelpOpened = 1u << 11;           // WinHelp was opened for the window
constexpr uint32_t kSizeSeen = 1u << 12;             // a WM_SIZE came since it was built
constexpr uint32_t kMdiMaximised = 1u << 13;         // an MDI child maximised in its frame
constexpr uint32_t kMdiMenuMerged = 1u << 14;        // a maximised child's system menu is in the bar
constexpr uint32_t kMdiMenuAdjusting = 1u << 15;     // the MDI menu is being adjusted
}  // namespace window_flag

struct fancy_window {
    fancy_window *next;                         // 1
    void *window;                               // 2
    freed_block *freed_blocks;                  // 3
    int32_t number;                             // 4
    int32_t serial;                             // 5
    int32_t *control_variable;                  // 6
    int32_t own_control_cell;                   // 7
    int32_t look_3d;                            // 8: the kind of the 3-D look (kLook3d says whether there is one)
    char *file_directory;                       // 9
    char *file_filters;
    int32_t file_filters_length;                // bytes of the filter block, 0 without one
    char *class_name;                           // 10
    void *menus[2];                             // 11
    int32_t result;
    void *owner_window;
    void *shadow_window;
    uint32_t extended_style;                    // 12
    char *caption;                              // 13
    void *argument_descriptor;                  // 14
    int32_t argument_number;                    // 15
    char *icon_name;                            // 16
    void *icon;
    void *notify_icon;                          // 17
    int32_t notify_icon_id;
    char *notify_icon_tip;
    void *window_to_disable;                    // 18
    void *companion_window;                     // 19
    char *wallpaper;                            // 20
    accelerator_entry *accelerators;            // 21
    int32_t x, y, right, bottom;                // 22
    uint32_t style;                             // 23
    int32_t pivot_x, pivot_y;                   // 24
    int32_t rescale[2];                         // 25
    int32_t min_client_width, min_client_height;  // 26
    int32_t margins[4];                         // 27: left, top, right, bottom
    int32_t status_bar_top;                     // 28
    int32_t next_menu_id;                       // 29
    int32_t baseline_offset;                    // 30
    int32_t *h_scroll_position;                 // 31
    pointed_value h_scroll_values[2];
    int32_t tool_bar_depth;                     // 32
    int32_t *handle_variable;                   // 33
    double *tab_stops;                          // 34
    uint32_t word_35;                           // 35
    int32_t pending_width, pending_depth;       // 36
    int32_t tab_stop_count;                     // 37
    void *own_class;                            // 38
    fancy_window *previous_current;             // 39
    void *h_scroll_callback;                    // 40
    uint32_t words_41[2];                       // 41
    void *timer_callback;                       // 42
    void *message_callback;
    void *notify_icon_callback;
    void *shutdown_callback;
    void *menu_callback;
    void *popup_menu_callback;
    int32_t timer_interval;                     // 43
    int32_t *v_scroll_position;                 // 44
    pointed_value v_scroll_values[2];
    void *focus_before;                         // 45
    char *settings_file;                        // 46
    int32_t *save_switch;
    void *v_scroll_callback;                    // 47
    void *message_hooks;                        // 48
    uint32_t word_49;                           // 49
    double spin_step;                           // 50
    uint32_t word_51;                           // 51
    uint32_t word_52;                           // 52
    window_control *initial_focus;              // 53
    uint32_t word_54;                           // 54
    window_control *status_bar_control;         // 55
    fancy_window *first_mdi_child;              // 56
    fancy_window *next_mdi_child;
    window_control *first_control;              // 57
    window_control *last_control;
    window_control *mdi_frame;                  // 58
    uint32_t word_59;                           // 59
    void *disabling_window;                     // 60
    void *gangs;                                // 61
    int32_t help_width, help_height;            // 62
    window_control *first_centred;              // 63
    window_control *first_right;
    window_control *page_control;               // 64
    int32_t *size_variables[2];                 // 65
    fancy_window *parent;                       // 66
    logfont_record font;                        // 67
    void *current_font;                         // 68
    void *button_font;
    void *startup_callback;                     // 69
    void *close_callback;
    void *post_close_callback;
    colour_word background;                     // 70
    colour_word text_colour;
    void *menu_records[5];                      // 71: enhanced, enhanced popup, menu, popup, system items
    void *drop_callback;                        // 72
    uint32_t word_73;                           // 73
    script_level *script_stack;                 // 74
    uint32_t menu_words[2];                     // 75
    int32_t base_font_height;                   // 76
    double scale;                               // 77
    int32_t menu_item_count;                    // 78
    int32_t *bubble_switch;                     // 79
    int32_t centre_start_x, right_start_x;      // 80
    window_control *hypertext;                  // 81
    window_control *help_line;
    void *resize_callback;                      // 82
    void *move_callback;
    uint32_t words_83[2];                       // 83
    int32_t dialog_resource;                    // 84
    uint32_t tooltip_style;                     // 85
    int32_t *bubble_delay;                      // 86
    uint32_t flags;                             // 87: layout, fonts, kind of window
    uint32_t bx_used;
    uint32_t frame_flags;                       //     frame and behaviour
    uint32_t word_87;
    uint32_t state_flags;                       //     the window procedure's state
    int32_t client_width, client_height;        // the client size at WM_CREATE
    window_control *open_drop_down;             // the drop-down list shown open, or null
    window_control *selection_box;              // of an item window of a selection box
    int32_t selection_item;                     //     and its item number
    uint32_t option_flags;                      // what %th asked (option_records.h)
    int32_t border_widths[4];                   // %ww, %sy, %ob: left, top, right, bottom; -1 the frame's own
    int32_t last_size_type;                     // the wParam of the latest WM_SIZE
    // Menus (menus.cpp): every item of the plain menus, newest first; the
    // enhanced bar's [0] and popup's [1] item path names and help texts by
    // item number - 1 and their counts; the bar's width estimate in layout
    // units; the tallest enhanced item picture; a menu help text is shown
    // in the help line.
    menu_info *menu_list;
    char **enhanced_names[2];
    char **enhanced_helps[2];
    int32_t enhanced_counts[2];
    int32_t menu_width;
    int32_t menu_item_height;
    int32_t menu_help_shown;
    // The %ts saved scale of the format being read when this window was opened, given back when its own format ends.
    double outer_saved_scale;
    int32_t restores_saved_scale;
    fancy_window *topmost_mdi_child;            // an MDI frame's child on top (mdi_windows.cpp)
    int32_t mdi_shown_active;                   // an MDI child whose caption shows it active
    // The control variable of the cover that __freeze_window_contents lays
    // over this window (window_utilities.h); the cover is companion_window.
    int32_t cover_control_cell;
};

// ---- The call-back information block ------------------------------------------------
// One process-wide current instance; a queued call is a copy of it. The
// information names of the named table point at fields 7 to 51.
struct parameter_set {
    parameter_set *next;
    char *reason;
    char *url_name;            // a heap text, taken over by URL_NAME
    window_control *control;
    fancy_window *window;
    void *callback;
    int32_t cursor_window, focussed_window, keyboard_key, action_x, action_y, call_back_window, button_number,
        current_text_item, row_number, column_number, current_text_document, current_text_title, dropped_file,
        sheet_no, gif_mouse_x, gif_mouse_y, graphics_depth, graphics_dc, graphics_resizing, graphics_width,
        intermediate_scroll, latest_formatted_window, latest_variable, filter_item_selected, editable_listbox_index,
        listbox_item_selected, treeview_item_selected, message_hwnd, message_lparam, message_wparam, opengl_depth,
        opengl_width, spin_control_used, text_array_char, text_array_depth, text_array_mouse_flags,
        text_array_resizing, text_array_width, text_array_x, text_array_y, gaining_focus, losing_focus,
        graphics_mouse_x, graphics_mouse_y, graphics_mouse_flags;
    int32_t press_counts[3];
    int32_t mouse_event_mask;
};
using pending_call = parameter_set;
static_assert(sizeof(void *) != 4 || sizeof(parameter_set) == 55 * 4, "55 words");
static_assert(sizeof(void *) != 4 || sizeof(accelerator_entry) == 5 * 4, "five words");

// ---- Process-wide cells --------------------------------------------------------------
extern fancy_window *current_window;
extern fancy_window *window_list;            // newest first
extern int32_t window_number_counter;
extern int32_t window_serial_counter;
extern int32_t control_serial_counter;       // 1000 for every new window
extern window_control *spare_control_block;
extern int32_t pivot_pending;
extern colour_word pending_background;       // -1 when none
extern int32_t *pending_text_colour_variable;  // %`tc: the next %eb's text-colour variable, null when none
extern void *pending_scroll_bars;
extern cursor_association *pending_cursor_association;
extern cursor_association *cursor_associations;
extern box *current_box;
extern char *last_text;
extern int32_t old_resize_mechanism;
// The letters of the format code interpreted last (two NULs before the first).
extern char current_code_letters[2];
extern int32_t last_accelerator;
extern int32_t bubble_delay_cell;
extern parameter_set callback_information;
extern char callback_reason_text[64];        // "?" outside call-backs

// The deferred error: its text, and the cell that points at it while pending.
constexpr size_t kDeferredErrorSize = 512;
extern char deferred_error_text[kDeferredErrorSize];
extern char *deferred_error;

// Command ids 4000 to 23999, one bit each.
constexpr int kFirstCommandId = 4000, kCommandIds = 20000;
extern uint32_t command_id_pool[kCommandIds / 32];

// Colours and the default font description that start-up records.
struct system_colour_set {
    colour_word face, text_background, shadow, highlight, window, selection, selection_text, window_text, grey_text,
        menu, menu_text;
};
extern system_colour_set system_colours;
extern logfont_record default_font_description;

// ---- Operations ----------------------------------------------------------------------
fancy_window *new_fancy_window();
void destroy_fancy_window(fancy_window *window);
void free_accelerators(fancy_window *window);
// The window's %mg message hooks released.
void free_message_hooks(fancy_window *window);
window_control *new_window_control(control_type type);
void name_control(window_control *control);
void discard_with_window(void *block);
// A copy of length characters of text and a NUL, freed with the current window.
char *copy_with_window(const char *text, size_t length);
void confirm(const void *value);
void confirm_value(intptr_t value);
int valid_double(double value);
// Kept once and posted to the current window; with no window to post it to,
// reported at once.
void defered_lumipane_error(const char *format, ...);

// GUI controls' services, as the dialog builder needs them now.
window_control *get_item(fancy_window *window, void *control_window);
int seek_accelerators(const char *text, fancy_window *window, int to_upper, int only_ask);
cursor_association *create_cursor_association(fancy_window *window, window_control *control, int count);
void delete_cursor_association(void *window_handle);

// The cells that start-up clears: the id pool, the call-back block (the
// reason back to "?"), the value behind LATEST_VARIABLE.
void clear_dialog_cells();

// ---- What the pure code asks of its platform (dialog_platform.cpp; the host
// tests bring their own) ----------------------------------------------------------------
// The fatal GUI error (__lumipane_error).
[[noreturn]] void dialog_fatal(const char *format, ...);
// Formats into size bytes, cut to fit; returns the length kept.
int dialog_format(char *buffer, size_t size, const char *format, __builtin_va_list arguments);
// The same with the values given in the call.
void print_into(char *buffer, size_t size, const char *format, ...);
// Posts a message with wParam and lParam 0.
void dialog_post_message(void *window, uint32_t message);

constexpr uint32_t kDeferredErrorMessage = 0x400 + 0x12;
constexpr uint32_t kSysCharMessage = 0x106;
extern const char *const kResourcesExhausted;

// ---- The records of the button codes (button_codes.cpp) -------------------------------
// A %bt, %tt or %tb control's type record: nine words.
namespace button_flag {
constexpr uint8_t kDefault = 1u << 0;
}
struct button_record {
    char *icon_name;         // %bi
    int32_t number;          // the button's number, the window's result when it closes it
    int32_t line_count;      // of the caption
    int32_t *colour;         // %bc: the colour cell
    char *bitmaps[4];        // %tb: the first, third, second and fourth name, in this order
    uint8_t accelerator;     // the Alt letter of the caption, 0 when none
    uint8_t flags;           // button_flag
    uint8_t unused[2];
};
static_assert(sizeof(void *) != 4 || sizeof(button_record) == 9 * 4, "nine words");

// A gang of radio variables (%ga): setting one member clears the others.
struct switch_gang {
    switch_gang *next;
    int32_t count;
    int32_t kind;            // 0: a member may be cleared; 1: a set member stays set
    int32_t *members[1];     // count members follow
};

// The button bar of %ib and %se (control type 31).
namespace button_bar_option {
constexpr uint32_t kFlat = 1, kEqualWidths = 2, kEqualHeights = 4, kColoured = 8;
}
struct button_bar_entry {
    int32_t left, top, right, bottom;  // pixels inside the bar
    void *images[5];                   // up, down, grey; up and down under the mouse of a flat bar
    char *text;                        // after "/" of the name, or null
    char *help;
    int32_t *state;
    void *callback;
    int (*grey_check)(fancy_window *);
    int32_t grey;                      // its grey check's last answer: drawn grey
};
struct button_bar {
    int32_t count;
    uint32_t options;                  // button_bar_option
    button_bar_entry entries[1];       // count entries follow
};
