// The box, property-sheet, child-window and MDI codes (window_codes.h):
// %ob %cb %ps %sh %ch %fr %aw. The boxes themselves are the layout's
// (layout.cpp); the sheet and the frame run in property_sheet.cpp and
// mdi_windows.cpp.
#include "window_codes.h"

#include "box_windows.h"
#include "callbacks.h"
#include "format_codes.h"
#include "format_options.h"
#include "option_records.h"
#include "gui_startup.h"
#include "layout.h"
#include "razad_arguments.h"
#include "standard_actions.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Carries out the format codes that nest windows and boxes inside the window being built,
// current_window. do_box_code picks the handler, and each handler takes its values from the
// argument list in a fixed order, so moving a read changes what every later one receives. Windows
// find each other by the address of their control variable: %sh records it in the page, and %ps,
// %ch and %aw look it up with window_from_control_variable. A page or child must therefore have
// been described before the window that holds it, and an MDI frame before its children.
constexpr control_type kEditor = 9, kPlaceholder = 13, kMdiFrame = 21, kSheet = 27, kTabSheet = 52;
constexpr uint32_t kSelectPageMessage = WM_USER + 0xB;
constexpr uint32_t kTabIconStyle = 0x4000;
constexpr colour_word kNoColour = 0xFFFFFFFFu;  // no pending background

bool dialog_window() { return current_window->dialog_resource > 0; }
bool windows_4() { return startup.windows_version >= 4; }

// Both edges belong to the window, hence the 1: x 10 and right 109 make 100 pixels.
int32_t pixel_width(const fancy_window *w) { return w->right - w->x + 1; }
int32_t pixel_height(const fancy_window *w) { return w->bottom - w->y + 1; }

// ---- %ob and %cb -----------------------------------------------------------------------

void open_box_code(char **format, char **arguments, const format_code &code)
{
    if (pivot_pending)
        dialog_fatal("A pivot must not be placed on a box");
    fancy_window *w = current_window;
    // The options act on a box of the colour open_box will give it.
    box read{};
    // A pending background comes first, then the colour of the enclosing box, and the window's own
    // background when there is no open box.
    read.colour = pending_background != kNoColour ? pending_background
                  : current_box                   ? current_box->colour
                                                  : w->background;
    // Read into a scratch box because the real one does not exist until open_box, which needs the
    // kind and flags found here.
    box_options(format, &read, code.modifiers[kGrave] != 0);

    box_settings settings{};
    settings.kind = read.kind;
    settings.flags = read.flags;
    settings.name_position = read.name_position;
    for (int32_t &margin : settings.margins)
        margin = -1;
    // A count below 1 is taken as 1 for this test only; open_box gets the counts as written. The
    // product is formed in 64 bits because two large counts would overflow 32.
    const int64_t columns = code.n < 1 ? 1 : code.n, rows = code.m < 1 ? 1 : code.m;
    // open_box refuses these before a name would be read.
    const bool refused = ((read.flags & box_flag::kNamed) && columns * rows > 1) ||
                         ((read.flags & box_flag::kStatusBar) && rows > 1);
    // A named box of 2 columns is refused, so its name is not taken from the arguments.
    if ((read.flags & box_flag::kNamed) && !refused)
        settings.name = get_standard_string(format, arguments, "box name");
    box *b = open_box(code.n, code.m, settings);
    b->colour = read.colour;
}

// ---- %ps ---------------------------------------------------------------------------------

// The caption's width in units as the tab shows it: on Windows 4 and later in
// the stock GUI font, the sheet's own font kept.
int32_t caption_width(window_control *sheet, const char *text)
{
    // string_width measures with the sheet's font, so that font is swapped for the measurement and
    // put back before returning.
    void *const font = sheet->font;
    if (windows_4())
        sheet->font = GetStockObject(DEFAULT_GUI_FONT);
    const int32_t width = string_width(sheet, text);
    sheet->font = font;
    return width;
}

// A single "\" (not doubled) in a common tab control's caption: what follows
// it is not shown on the tab.
const char *single_backslash(const char *text)
{
    for (const char *p = text; *p; ++p) {
        if (*p != '\\')
            continue;
        // A doubled backslash stands for a literal one and both characters are skipped. In a
        // caption of A, two backslashes, B, one backslash, C, the result points at the backslash
        // before C, so the tail includes it.
        if (p[1] == '\\') {
            ++p;
            continue;
        }
        return p;
    }
    return nullptr;
}

// The caption's Alt letter selects the page: the entry seek_accelerators
// pushed delivers the page number to the sheet.
void page_accelerator(fancy_window *w, window_control *sheet, const char *caption, int32_t page)
{
    // New entries go in front of the old head, so the walk below stops there and leaves earlier
    // bindings alone. A caption that adds no entry changes nothing.
    accelerator_entry *const before = w->accelerators;
    seek_accelerators(caption, w, 1, 0);
    for (accelerator_entry *a = w->accelerators; a && a != before; a = a->next) {
        a->message = kSelectPageMessage;
        a->command = static_cast<uint32_t>(page);
        a->callback = sheet;
    }
}

void property_sheet_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    // Noted before the sheet is made, so that nothing done to pending_background in between can
    // affect the choice of the face colour below.
    const bool background_pending = pending_background != kNoColour;
    if (code.n < 1)
        dialog_fatal("Multiplicity of property sheet must be specified");
    window_control *sheet = new_window_control(kSheet);
    confirm(sheet);
    property_sheet_options(format, sheet);
    if (dialog_window())
        sheet->identifier = __user_integer(arguments);
    if (!background_pending)
        sheet->background = system_colours.face;

    sheet_page *last = nullptr;
    // The placeholders are kept aside because they can be placed only after the loop, when the
    // largest page and the total width of the tabs are known.
    window_control **placeholders =
        static_cast<window_control **>(calloc(static_cast<size_t>(code.n), sizeof(window_control *)));
    confirm(placeholders);
    int32_t tabs = 0, page_width = 0, page_height = 0;
    for (int32_t i = 0; i < code.n; ++i) {
        window_control *holder = new_window_control(kPlaceholder);
        confirm(holder);
        placeholders[i] = holder;
        // One pointer is taken for each page, in tab order. The page must be a %sh window with a
        // caption, since the caption labels its tab.
        fancy_window *page = window_from_control_variable(user_int_pointer(arguments));
        if (!page)
            dialog_fatal("Property sheet child window not found");
        if (!(page->flags & window_flag::kPropertyPage))
            dialog_fatal("Property sheet must be created with %%SH");
        if (!page->caption || !*page->caption)
            dialog_fatal("Property sheet must have caption to label its tab");
        holder->child_window = page;

        // A running total with 10 units added for each tab: captions 20 and 30 units wide take it
        // to 30 and then 70.
        tabs = layout_trunc(double(caption_width(sheet, page->caption)) + tabs + 10.0);
        if (sheet->type == kTabSheet)
            if (const char *tail = single_backslash(page->caption))
                tabs -= caption_width(sheet, tail);
        // Pages are numbered from 1 here, while i counts from 0.
        page_accelerator(w, sheet, page->caption, i + 1);

        page->parent = w;
        page->page_control = sheet;
        if (pixel_width(page) > page_width)
            page_width = pixel_width(page);
        if (pixel_height(page) > page_height)
            page_height = pixel_height(page);

        auto *node = static_cast<sheet_page *>(calloc(1, sizeof(sheet_page)));
        confirm(node);
        // The node outlives this function as part of the sheet's page list, so it is handed over
        // here, unlike the placeholder array, which is freed below.
        discard_with_window(node);
        node->placeholder = holder;
        if (last) {
            last->next = node;
        } else {
            // The first page starts on top, and its node becomes the head of the list kept in
            // type_record.
            node->flags = kPageOnTop;
            sheet->type_record = node;
        }
        last = node;
        // A single page with an icon turns the whole sheet into a common tab control.
        if (page->icon_name) {
            sheet->style_additions |= kTabIconStyle;
            sheet->type = kTabSheet;
        }
    }

    const int32_t width_units = units_from_pixels_x(page_width), height_units = units_from_pixels_y(page_height);
    // The sheet must hold its widest page and the full row of tabs, with 2 units to spare: a page
    // of 100 units and tabs of 70 give 102.
    sheet->width = static_cast<int32_t>(held(int64_t(width_units > tabs ? width_units : tabs) + 2));
    sheet->height = layout_trunc(height_units + 13.4);
    // These two come after all the page pointers in the argument list, the variable before the
    // call-back.
    sheet->variable = code.modifiers[kGrave] ? user_int_pointer(arguments) : nullptr;
    if (code.modifiers[kCaret])
        sheet->callback = get_callback_function(arguments, "should be a property sheet call-back function");

    // With a dialog resource the sheet was given an identifier above, and nothing is placed by the
    // layout.
    if (!dialog_window()) {
        locate(sheet, 0);
        // Saved after the sheet is placed, so the position restored below is the one that follows
        // the sheet.
        const int32_t cursor_x = layout.cursor_x, cursor_y = layout.cursor_y;
        const bool bottom_tabs = sheet->type == kTabSheet && (sheet->style_additions & option_style::kTabsBottom);
        for (int32_t i = 0; i < code.n; ++i) {
            window_control *holder = placeholders[i];
            holder->width = width_units;
            holder->height = height_units;
            // The cursor is set anew on each pass because every page takes the same place, one
            // over another: with the sheet at x 5, each starts at 6.
            layout.cursor_x = static_cast<int32_t>(held(int64_t(sheet->x) + 1));
            layout.cursor_y = layout_trunc(sheet->y + 12.4) - (bottom_tabs ? 10 : 0);
            w->flags |= window_flag::kAbsolutePlacement;
            locate(holder, 0);
        }
        // The pages lie inside the sheet: the format goes on after the sheet.
        layout.cursor_x = cursor_x;
        layout.cursor_y = cursor_y;
    }
    free(placeholders);
    if (sheet->type == kTabSheet)
        sheet->font = GetStockObject(DEFAULT_GUI_FONT);
}

// ---- %sh ---------------------------------------------------------------------------------

void sheet_page_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    // The window's own cell does not count as a variable already given, so it may be replaced
    // here.
    if (w->control_variable && w->control_variable != &w->own_control_cell)
        dialog_fatal("%%lw would require a second control variable");
    // Without a background of its own the page takes the face colour, and so do controls already
    // made in the plain window colour. Editors keep theirs.
    if (!(w->flags & window_flag::kBackgroundGiven) && !dialog_window()) {
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->type != kEditor && c->background == system_colours.window)
                c->background = system_colours.face;
        w->background = system_colours.face;
    }
    // This address is what a later %ps uses to find the page, so the same variable must be passed
    // there. The value stored in it plays no part in the search.
    int32_t *variable = user_int_pointer(arguments);
    w->control_variable = variable;
    if (variable)
        *variable = -1;
    w->flags |= window_flag::kHasControlVariable | window_flag::kChildWindow | window_flag::kPropertyPage;
    // The page sits inside a sheet, so the frame, caption and boxes of a free-standing window are
    // taken away.
    w->flags &= ~(window_flag::kFixedPlace | window_flag::kDialogFrame);
    w->frame_flags &= ~(window_flag::kCaption | window_flag::kSystemMenu | window_flag::kSizingFrame |
                        window_flag::kMinimiseBox | window_flag::kMaximiseBox);
    for (int32_t &margin : w->margins)
        margin = 4;
    if (code.modifiers[kQuery])
        w->icon_name = get_standard_string(format, arguments, "property sheet");
}

// ---- %ch ---------------------------------------------------------------------------------

void child_window_code(char **, char **arguments, const format_code &)
{
    window_control *holder = new_window_control(kPlaceholder);
    confirm(holder);
    fancy_window *child = window_from_control_variable(user_int_pointer(arguments));
    if (!child)
        dialog_fatal("Child window not found");
    holder->child_window = child;
    child->parent = current_window;
    // The holder takes the child's finished size, so the child's edges must already be set when
    // this code is read.
    holder->width = units_from_pixels_x(pixel_width(child));
    holder->height = units_from_pixels_y(pixel_height(child));
    locate(holder, 0);
}

// ---- %fr and %aw -------------------------------------------------------------------------

void mdi_frame_code(char **, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    if (w->mdi_frame)
        dialog_fatal("Only one MDI frame may be supplied");
    window_control *frame = new_window_control(kMdiFrame);
    confirm(frame);
    if (dialog_window()) {
        frame->identifier = __user_integer(arguments);
    } else {
        // Read into locals in separate statements, so that the width is taken from the arguments
        // before the height.
        const int32_t width = __user_integer(arguments);
        const int32_t height = __user_integer(arguments);
        frame->width = units_from_pixels_x(width);
        frame->height = units_from_pixels_y(height);
    }
    frame->variable = code.modifiers[kGrave] ? user_int_pointer(arguments) : nullptr;
    if (code.modifiers[kCaret])
        frame->callback = get_callback_function(arguments, "should be an MDI frame call-back function");
    cascade_counter(frame) = 0;
    // Recorded in the window so that %aw can find the frame, and so that a second %fr is refused.
    w->mdi_frame = frame;
    locate(frame, 0);
}

void mdi_child_code(char **, char **arguments, const format_code &)
{
    fancy_window *w = current_window;
    const int32_t *variable = user_int_pointer(arguments);
    // A null variable means the window whose call-back is running.
    fancy_window *parent = variable ? window_from_control_variable(variable) : callback_owner_window;
    if (!parent)
        dialog_fatal("Parent window not found");
    if (!parent->mdi_frame)
        dialog_fatal("Parent window does not contain a %%fr frame format");
    // A child without a variable gets its own cell, so that it has a control variable like the
    // others.
    if (!w->control_variable)
        w->control_variable = &w->own_control_cell;
    if (!(w->flags & window_flag::kExplicitPosition)) {
        intptr_t &counter = cascade_counter(parent->mdi_frame);
        // The cascade starts again at the corner when the frame has no children left.
        if (!parent->first_mdi_child)
            counter = 0;
        const intptr_t k = counter++;
        // Five steps down the diagonal, then back: with a caption height of 20 the children open
        // at 0, 20, 40, 60, 80 and again at 0.
        w->x = w->y = static_cast<int32_t>(k % 5) * startup.caption_height;
    }
    w->flags |= window_flag::kExplicitPosition | window_flag::kHasControlVariable | window_flag::kChildWindow |
                window_flag::kMdiChild;
    w->flags &= ~window_flag::kDialogFrame;
    w->parent = parent;
}

}  // namespace

fancy_window *window_from_control_variable(const int32_t *variable)
{
    // Windows without a control variable hold null, so a null argument would otherwise match the
    // first of them.
    if (!variable)
        return nullptr;
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->control_variable == variable)
            return w;
    return nullptr;
}

// Returns 1 when the code was handled here and 0 when it is not one of these, with no argument
// read.
int do_box_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('o', 'b'): open_box_code(format, arguments, code); return 1;
    case code_of('c', 'b'): close_box_cell(); return 1;
    case code_of('p', 's'): property_sheet_code(format, arguments, code); return 1;
    case code_of('s', 'h'): sheet_page_code(format, arguments, code); return 1;
    case code_of('c', 'h'): child_window_code(format, arguments, code); return 1;
    case code_of('f', 'r'): mdi_frame_code(format, arguments, code); return 1;
    case code_of('a', 'w'): mdi_child_code(format, arguments, code); return 1;
    default: return 0;
    }
}
