// The keyword tables of the window, region, indicator and box codes and
// their collectors (format_options.h).
#include "format_options.h"
#include "ascii_case.h"

#include "control_colours.h"

#include "libc/conversion/conversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Looks at the cursor without moving it. An option code may come with no list, and its collector
// must then leave the format text untouched for the next code.
bool opens_list(char **cursor) { return **cursor == '['; }

// Space and the five codes from tab (9) to carriage return (13), tested directly so that the
// locale has no say.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The option value as an int, read as "%d" reads it (white space, a sign,
// digits; kept at the int's range); false when no digit starts it.
bool value_as_integer(int32_t &value)
{
    // On failure value keeps what the caller put there. Some callers rely on this: they preset 0
    // and ignore the result.
    const char *p = option_value;
    while (is_space(*p))
        ++p;
    // The sign is noted before it is skipped. Only one is taken, so "+-5" fails the digit test
    // below.
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    // Sixty-four bits leave room for one digit too many. Accumulation stops once n passes
    // INT32_MAX, so the largest n reached is 2147483647 * 10 + 9, while the loop still walks over
    // the remaining digits.
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= INT32_MAX)
            n = n * 10 + (*p - '0');
    // The sign goes on before the clamp because the negative range is one longer: "-2147483648" is
    // kept exactly, while "99999999999" becomes 2147483647. Text after the digits is ignored, so
    // "12abc" gives 12.
    n = negative ? -n : n;
    value = static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
    return true;
}

// The option value as a double, read as "%lf" reads a decimal number; false
// when none starts it.
bool value_as_double(double &value)
{
    // An end that has not moved from the start means that no number was read. Trailing text after
    // a number is accepted.
    const conversion::double_reading r = conversion::read_double(option_value);
    if (r.outcome == conversion::double_reading::value && r.end == option_value)
        return false;
    // On overflow the exponent bits are all set, which is how an IEEE double marks infinity; the
    // sign bit from the reading stays as it was.
    uint64_t bits = r.bits;
    if (r.outcome == conversion::double_reading::overflow)
        bits |= 0x7FF0000000000000ull;
    // The bits are copied rather than reached through a cast pointer, which the aliasing rules of
    // C++ would not allow.
    memcpy(&value, &bits, sizeof value);
    return true;
}

// A copy of the option value, freed with the window.
char *value_copy() { return copy_with_window(option_value, strlen(option_value)); }

// Needs current_window to be set. The bar, slider and property sheet collectors use the answer to
// choose their starting control type.
bool dialog_resource_window() { return current_window->dialog_resource > 0; }
bool look_3d_window() { return (current_window->flags & window_flag::kLook3d) != 0; }

// Clears as well as sets, so the outcome does not depend on what the word held before. Opposed
// keywords such as left_right and right_left can therefore follow each other and the last one
// counts.
void set_flag(uint32_t &word, uint32_t flag, bool on) { word = on ? word | flag : word & ~flag; }

// Gives each side the same width. A status box later zeroes entry 3 alone, so the order of the
// codes in the format matters.
void set_border_widths(fancy_window *w, int32_t width)
{
    for (int32_t &b : w->border_widths)
        b = width;
}

// The eight background colours of the region tables, in their order.
constexpr const char *kRegionColours[] = {"red", "green", "blue", "yellow", "white", "gray", "grey", "black"};

// colour counts from 0 in kRegionColours, so a caller subtracts the table number of its "red": 13
// for OpenGL, 4 for graphics, 3 for owner-draw. The eight names must stand in the same order in
// those tables.
void take_background(graphics_request *r, int colour, const char *second)
{
    // A region takes one background only, and even the same colour named twice is refused. The
    // separate flag is needed because a zero colour word could not tell "not given" from a real
    // colour.
    if (r->background_given)
        dialog_fatal(second);
    r->background = colour_of_name(kRegionColours[colour]);
    r->background_given = 1;
}

// Called once the whole list is read, since the two resize options can come in either order and
// may be set on different flag words.
void check_resize_modes(const window_control *control)
{
    if ((control->flags & control_flag::kUserResize) && (control->option_flags & option_flag::kMetafileResize))
        dialog_fatal("A graphics box cannot be resized by both user and metafile");
}

// In each table a keyword's number is its position counted from 1, and 0 from get_format_option
// ends the list. The collectors switch or calculate on these numbers, so inserting or moving a
// keyword means changing its collector too. The null entry closes the table.
const char *const kTextWindowTable[] = {"hscroll", "vscroll", nullptr};
const char *const kLeaveWindowTable[] = {"owned", nullptr};
// The first ten entries are five long names and then their five short forms in the same order,
// which lets the collector fold them with a remainder. Numbers 13 to 20 are the colours.
const char *const kOpenGlTable[] = {
    "double_buffered", "depth16_buffered", "depth32_buffered", "stencil_buffered", "accum_buffered", "double",
    "depth16", "depth32", "stencil", "accum", "user_resize", "gibber", "red", "green", "blue", "yellow", "white",
    "gray", "grey", "black", "static", "alpha_buffered", "alpha", "stereo_buffered", "stereo", nullptr};
// Numbers 4 to 11 are the colours and have no case of their own in graphics_options; they reach
// its default branch.
const char *const kGraphicsTable[] = {
    "metafile_resize", "user_resize", "rgb_colours", "red", "green", "blue", "yellow", "white", "gray", "grey",
    "black", "full_mouse_input", "box_selection", "line_selection", "user_surface", "transparent", "flush",
    nullptr};
// A keyword ending in '=' carries a value, which the collector reads from option_value before it
// asks for the next option.
const char *const kPlotTable[] = {"scale=",  "x_array", "x_axis=",  "y_axis=",   "title=",     "y_min=",
                                  "y_max=",  "colour=", "color=",   "n_graphs=", "user_drawn", "style=",
                                  nullptr};
const char *const kOwnerDrawTable[] = {"full_mouse_input", "user_resize", "red",  "green", "blue",
                                       "yellow", "white",  "gray",        "grey", "black", nullptr};
const char *const kHelpLineTable[] = {"flush", nullptr};
const char *const kTooltipTable[] = {"at_cursor",  "no_callback_hide", "delay",   "ms_style",
                                     "always_tip", "no_prefix",        "no_animate", "no_fade",
                                     "balloon",    "centre_tip",       "left_align", nullptr};
const char *const kLedTable[] = {"square", "blinking", nullptr};
// The four directions come first: numbers 3 and 4 are the vertical ones, 2 and 4 the reversed
// ones.
const char *const kBarTable[] = {"left_right", "right_left", "top_bottom", "bottom_top", "no_border",
                                 "percentage", "smooth",     "not_smooth", "ms_style",   "alt_style", nullptr};
const char *const kSliderTable[] = {"vertical",       "horizontal",     "both",           "top_or_left",
                                    "no_ticks",       "auto_ticks",     "tick_frequency=", "thumb_length=",
                                    "selection_min=", "selection_max=", "tooltips=",      "border",
                                    "ms_style",       "alt_style",      nullptr};
const char *const kPropertySheetTable[] = {"bottom", "hot_track", "ms_style", "alt_style", nullptr};
// Numbers 5 to 7 give name positions 0 to 2 by subtraction, so these three must stay together and
// in this order.
const char *const kBoxTable[] = {"panelled", "thin_panelled", "shaded",   "status",   "named_l", "named_c",
                                 "named_r",  "named",         "no_border", "scored",  "nameless", "bottom_exit",
                                 "invisible", "raised",       "depressed", "space",   nullptr};
// Three pairs of opposites, each pair sharing one window flag. Which half of a pair sets the flag
// differs: the first for 1 and 5, the second for 4.
const char *const kControlTable[] = {"data_border",         "no_data_border", "full_check",
                                     "check_on_focus_loss", "right_justify",  "left_justify", nullptr};
// Numbers 4 to 6 become look_3d values 1 to 3 by subtracting 3; plain "3d" is 0.
const char *const kStyleTable[] = {"3d",          "no_border",  "thin_border", "3d_depressed", "3d_raised",
                                   "3d_thin",     "independent", "no_sysmenu", "topmost",      "toolwindow",
                                   nullptr};
const char *const kWindowTable[] = {
    "no_caption", "no_maxminbox",  "no_maxbox",     "no_minbox", "no_sysmenu", "maximise",       "maximize",
    "minimise",   "minimize",      "topmost",       "volatile",  "no_frame",   "no_border",      "casts_shaddow",
    "casts_shadow", "inactive",    "no_edge",       "invisible", "fixed_size", "super_maximise", "super_maximize",
    "naked",      "thin_border",   "independent",   "toolwindow", nullptr};

constexpr const char *kLumipaneMessage = "is an invalid LUMIPANE option";
constexpr const char *kGraphicsMessage = "is an invalid graphics option";

// Removing the caption also removes the boxes and the system menu, as Windows shows these in the
// title bar.
constexpr uint32_t kBoxes = window_flag::kMaximiseBox | window_flag::kMinimiseBox;
constexpr uint32_t kTitleParts = window_flag::kCaption | kBoxes | window_flag::kSystemMenu;

// Kept for the life of the process, so the engraving colours are set by the first %sy handled and
// not again for later windows.
bool edge_colours_set = false;

}  // namespace

// Only adds scroll bars; one already asked for in the control's flags stays, with or without a
// list.
void text_window_options(char **cursor, window_control *control)
{
    if (!opens_list(cursor))
        return;
    while (int n = get_format_option(cursor, kTextWindowTable, kLumipaneMessage))
        control->flags |= n == 1 ? control_flag::kHorizontalBar : control_flag::kVerticalBar;
}

// The list is read for a child window too, so that the cursor gets past it, though "owned" changes
// nothing there.
void leave_window_options(char **cursor, fancy_window *w, bool child)
{
    bool owned = false;
    if (opens_list(cursor))
        while (get_format_option(cursor, kLeaveWindowTable, kLumipaneMessage))
            owned = true;
    // A window that is not a child becomes independent unless "owned" is given. The flag is only
    // set here, never cleared.
    if (!child && !owned)
        w->flags |= window_flag::kIndependent;
}

// Requests accumulate in r->pixel_format, so naming both depths leaves both bits set. r is
// expected to arrive zeroed.
void opengl_options(char **cursor, window_control *control, graphics_request *r)
{
    if (opens_list(cursor)) {
        // Must follow the order of the first five keywords. For example "stencil" is number 9 and
        // (9 - 1) % 5 = 3 picks kStencil, as does "stencil_buffered", number 4.
        constexpr uint32_t kFormats[] = {pixel_format::kDoubleBuffer, pixel_format::kDepth16, pixel_format::kDepth32,
                                         pixel_format::kStencil, pixel_format::kAccumulation};
        while (int n = get_format_option(cursor, kOpenGlTable, kGraphicsMessage)) {
            if (n <= 10)
                r->pixel_format |= kFormats[(n - 1) % 5];
            else if (n == 11)
                control->flags |= control_flag::kUserResize;
            else if (n == 12)
                dialog_fatal("Gibber is a rude word even in Lumipane");
            else if (n <= 20)
                take_background(r, n - 13, "Graphics background colour already defined. Second %%BG ");
            else if (n == 21) {
                // A static region is also double-buffered, whether or not the list asks for it.
                r->pixel_format |= pixel_format::kDoubleBuffer;
                r->is_static = 1;
            } else if (n <= 23)
                r->pixel_format |= pixel_format::kAlpha;
            else
                r->pixel_format |= pixel_format::kStereo;
        }
    }
    check_resize_modes(control);
}

// Full mouse input and the selection mode start afresh at each call, while the resize and colour
// flags are only added to. Of box_selection and line_selection the later one wins.
void graphics_options(char **cursor, window_control *control, graphics_request *r)
{
    control->flags &= ~control_flag::kFullMouse;
    r->selection_mode = 0;
    if (opens_list(cursor)) {
        while (int n = get_format_option(cursor, kGraphicsTable, kGraphicsMessage)) {
            switch (n) {
            case 1: control->option_flags |= option_flag::kMetafileResize; break;
            case 2: control->flags |= control_flag::kUserResize; break;
            case 3: control->option_flags |= option_flag::kRgbColours; break;
            case 12: control->flags |= control_flag::kFullMouse; break;
            case 13: r->selection_mode = 1; break;
            case 14: r->selection_mode = 2; break;
            // A user surface brings RGB colours with it, so rgb_colours need not be named as well.
            case 15: control->option_flags |= option_flag::kUserSurface | option_flag::kRgbColours; break;
            case 16: control->option_flags |= option_flag::kTransparent; break;
            case 17: control->option_flags |= option_flag::kFlush; break;
            default: take_background(r, n - 4, "Graphics background colour already defined. Second %%BG ");
            }
        }
    }
    check_resize_modes(control);
}

// Sets the defaults before looking for a list, so a bare %pl is one linear graph with axes X and
// Y. The title, the limits and the two counts rely on the record having been zeroed.
void plot_options(char **cursor, plot_record *plot)
{
    // Static arrays, because the record keeps the pointers after this function returns. An axis
    // option replaces the pointer with a copy and leaves the arrays alone.
    static char x_label[] = "X", y_label[] = "Y";
    plot->scale = 1;
    plot->graphs = 1;
    plot->x_axis = x_label;
    plot->y_axis = y_label;
    if (!opens_list(cursor))
        return;
    // In the order of plot_record::scale, which counts from 1: "linear_log" is found at index 2
    // and stored as 3.
    constexpr const char *kScales[] = {"linear", "log_linear", "linear_log", "log_log"};
    while (int n = get_format_option(cursor, kPlotTable, "is an invalid vuvidedivu option")) {
        switch (n) {
        case 1: {
            // Zero means no match here, so scale= cannot produce the 0 that user_drawn stores. If
            // both are given, the later one holds.
            int scale = 0;
            for (int i = 0; i < 4 && !scale; ++i)
                if (same_ignoring_case(option_value, kScales[i]))
                    scale = i + 1;
            if (!scale)
                dialog_fatal("Invalid scape parameter on VuvideDivu");
            plot->scale = scale;
            break;
        }
        case 2: plot->x_array = 1; break;
        case 3: plot->x_axis = value_copy(); break;
        case 4: plot->y_axis = value_copy(); break;
        case 5: plot->title = value_copy(); break;
        case 6:
        // Both limits share one branch. The given flags let a limit of 0.0 be told apart from one
        // left out.
        case 7: {
            double value;
            if (!value_as_double(value))
                dialog_fatal(n == 6 ? "y_min value invalid in %%PL VuvideDivu specification"
                                    : "y_max value invalid in %%PL VuvideDivu specification");
            (n == 6 ? plot->y_min : plot->y_max) = value;
            (n == 6 ? plot->y_min_given : plot->y_max_given) = 1;
            break;
        }
        case 8:
        case 9:
            // Tested before the write: ten colours fit and the eleventh is refused. The line after
            // it relies on dialog_fatal not coming back.
            if (plot->colour_count >= kPlotColours)
                dialog_fatal("Too many colours specified for %%PL plot");
            plot->colours[plot->colour_count++] = colour_of_name(option_value);
            break;
        case 10: {
            int32_t graphs;
            // The short circuit keeps graphs from being read when no number was found. A huge
            // number has been clamped to 2147483647 and so still fails the upper limit.
            if (!value_as_integer(graphs) || graphs < 1 || graphs > kMostGraphs)
                dialog_fatal("n_graphs value invalid in %%PL VuvideDivu specification");
            plot->graphs = graphs;
            break;
        }
        case 11: plot->scale = 0; break;
        case 12: {
            if (plot->style_count >= kPlotStyles)
                dialog_fatal("Too many styles specified for %%PL plot");
            // A value without digits leaves this 0, so an unreadable style still takes its place
            // in the array and later styles keep their positions.
            int32_t style = 0;
            value_as_integer(style);
            plot->styles[plot->style_count++] = style;
            break;
        }
        }
    }
}

// Adds to what the control and the request already hold and resets nothing. No resize check
// follows, as metafile_resize is not among its keywords.
void owner_draw_options(char **cursor, window_control *control, graphics_request *r)
{
    if (!opens_list(cursor))
        return;
    while (int n = get_format_option(cursor, kOwnerDrawTable, "is an invalid owner-draw option")) {
        if (n == 1)
            control->flags |= control_flag::kFullMouse;
        else if (n == 2)
            control->flags |= control_flag::kUserResize;
        else
            take_background(r, n - 3, "Graphics background colour already defined");
    }
}

// The table has a single keyword, so the number returned need not be examined.
void help_line_options(char **cursor, window_control *control)
{
    if (!opens_list(cursor))
        return;
    while (get_format_option(cursor, kHelpLineTable, "is an invalid help option"))
        control->option_flags |= option_flag::kFlush;
}

// The style word is gathered locally and then assigned, so a later list replaces the style of an
// earlier one, even with nothing in it. The option flags, in contrast, add up from list to list.
void tooltip_options(char **cursor, fancy_window *w)
{
    if (!opens_list(cursor))
        return;
    uint32_t style = 0;
    while (int n = get_format_option(cursor, kTooltipTable, "is an invalid tooltip option")) {
        switch (n) {
        case 1: w->option_flags |= window_option::kTipsAtCursor; break;
        // The one option that takes something away: the flag that hides the help bubble is cleared
        // in state_flags, not in option_flags.
        case 2: w->state_flags &= ~window_flag::kHidesHelpBubble; break;
        case 3: w->option_flags |= window_option::kTipDelay; break;
        case 4: style |= option_style::kTipMsStyle; break;
        case 5: style |= option_style::kAlwaysTip; break;
        case 6: style |= option_style::kNoPrefix; break;
        case 10: style |= option_style::kTipCentred; break;
        case 11: w->option_flags |= window_option::kTipsLeftAligned; break;
        default: break;  // no_animate, no_fade, balloon: accepted
        }
    }
    w->tooltip_style = style;
}

// Either keyword only turns its field on; without a list the record stays as it was.
void led_options(char **cursor, led_record *led)
{
    if (!opens_list(cursor))
        return;
    while (int n = get_format_option(cursor, kLedTable, "is an invalid LED option"))
        (n == 1 ? led->shape : led->blinking) = 1;
}

// The type is provisional until the end: ms_style asks for 53 and alt_style for 15, but the
// direction and the percentage may still overrule the choice.
void bar_options(char **cursor, window_control *control)
{
    const bool from_resource = dialog_resource_window();
    control->type = from_resource ? 53 : 15;
    control->flags &= ~control_flag::kVertical;
    control->option_flags &= ~(option_flag::kReversed | option_flag::kPercentage);
    // Bars in a dialog-resource window start not smooth and without a border; the 3D look also
    // drops the border. "smooth" can undo the first, but no keyword brings the border back.
    set_flag(control->options, control_option::kNotSmooth, from_resource);
    set_flag(control->options, control_option::kNoBorder, from_resource || look_3d_window());
    if (opens_list(cursor)) {
        while (int n = get_format_option(cursor, kBarTable, "is an invalid bar control option")) {
            switch (n) {
            case 1:
            case 2:
            case 3:
            case 4:
                // Each direction sets both bits, so the last direction wins outright: top_bottom
                // is vertical and not reversed, bottom_top vertical and reversed.
                set_flag(control->flags, control_flag::kVertical, n >= 3);
                set_flag(control->option_flags, option_flag::kReversed, n == 2 || n == 4);
                break;
            case 5: control->options |= control_option::kNoBorder; break;
            case 6: control->option_flags |= option_flag::kPercentage; break;
            case 7: control->options &= ~control_option::kNotSmooth; break;
            case 8: control->options |= control_option::kNotSmooth; break;
            case 9: control->type = 53; break;
            case 10: control->type = 15; break;
            }
        }
    }
    // Read back from the flags after the loop, because percentage and direction may be given in
    // either order.
    const bool vertical = (control->flags & control_flag::kVertical) != 0;
    const bool reversed = (control->option_flags & option_flag::kReversed) != 0;
    const bool percentage = (control->option_flags & option_flag::kPercentage) != 0;
    if (percentage && vertical)
        dialog_fatal("Percentage option only permitted on horizontal bars");
    // Type 53 survives only where vertical equals reversed, which is left_right (both false) and
    // bottom_top (both true), and only without a percentage. Even an explicit ms_style gives way.
    if (control->type == 53 && (percentage || vertical != reversed))
        control->type = 15;  // right_left and top_bottom are the library's own
}

// Resets the whole record first, so nothing remains from an earlier slider. Style bits are
// gathered on the side because they decide the control type at the end.
void slider_options(char **cursor, window_control *control, slider_record *slider)
{
    control->type = dialog_resource_window() ? 54 : 28;
    slider->vertical = 0;
    slider->tick_frequency = 1;
    slider->thumb_length = 0;
    slider->selection_min = slider->selection_max = 0;
    slider->tip_side = 0;
    uint32_t style = 0;
    if (opens_list(cursor)) {
        while (int n = get_format_option(cursor, kSliderTable, "is an invalid slider control option")) {
            int32_t value = 0;
            switch (n) {
            case 1: slider->vertical = 1; break;
            case 2: slider->vertical = 0; break;
            case 3: style |= option_style::kTicksBoth; break;
            case 4: style |= option_style::kTicksTop; break;
            case 5: style |= option_style::kNoTicks; break;
            case 6: style |= option_style::kAutoTicks; break;
            case 7:
                // A frequency of 1 or less, or one without digits, is passed over, leaving the
                // default of 1 and not turning on automatic ticks.
                if (value_as_integer(value) && value > 1) {
                    slider->tick_frequency = value;
                    style |= option_style::kAutoTicks;
                }
                break;
            case 8:
                // Zero stands for the default length, so it must not set the fixed-length style.
                if (value_as_integer(value) && value != 0) {
                    slider->thumb_length = value;
                    style |= option_style::kFixedLength;
                }
                break;
            case 9:
            case 10:
                // An unreadable limit counts as 0. Either limit alone turns the selection range
                // on, and the other then stays at 0.
                value_as_integer(value);
                (n == 9 ? slider->selection_min : slider->selection_max) = value;
                style |= option_style::kSelectionRange;
                break;
            case 11:
                style |= option_style::kSliderTips;
                // Only the first letter counts, in either case: "Right" and "r" both give 3. Other
                // text leaves the side unchanged, which is 0, the top, unless an earlier tooltips=
                // changed it.
                switch (option_value[0]) {
                case 'r': case 'R': slider->tip_side = 3; break;
                case 'l': case 'L': slider->tip_side = 1; break;
                case 'b': case 'B': slider->tip_side = 2; break;
                default: break;
                }
                break;
            case 12: style |= option_style::kBorder; break;
            case 13: control->type = 54; break;
            case 14: control->type = 28; break;
            }
        }
    }
    // Any style bit forces type 54, even after alt_style: [alt_style, no_ticks] still ends as 54.
    if (style)
        control->type = 54;
    // Added after the test above, so that "vertical" alone does not force type 54. The other type
    // learns of it from slider->vertical.
    if (control->type == 54 && slider->vertical)
        style |= option_style::kVertical;
    control->style_additions = style;
}

// As with the slider, any style bit overrules the type chosen by keyword: [hot_track, alt_style]
// ends as 52.
void property_sheet_options(char **cursor, window_control *control)
{
    control->type = dialog_resource_window() ? 52 : 27;
    uint32_t style = 0;
    if (opens_list(cursor)) {
        while (int n = get_format_option(cursor, kPropertySheetTable, "is an invalid property sheet option")) {
            switch (n) {
            case 1: style |= option_style::kTabsBottom; break;
            case 2: style |= option_style::kTabsHotTrack; break;
            case 3: control->type = 52; break;
            // Returns to the starting type, which in a dialog-resource window is 52, the same as
            // ms_style.
            case 4: control->type = dialog_resource_window() ? 52 : 27; break;
            }
        }
    }
    if (style)
        control->type = 52;
    control->style_additions = style;
}

// grave makes the box start shaded, just as the keyword does. Combinations are settled after the
// loop, so they do not depend on the order of the keywords; only kind and name position go to the
// last one given.
void box_options(char **cursor, box *b, bool grave)
{
    bool shaded = grave, status = false, panel = false, no_border = false;
    if (opens_list(cursor)) {
        while (int n = get_format_option(cursor, kBoxTable, "is an invalid box option")) {
            switch (n) {
            case 1: b->kind = 1; panel = true; break;
            case 2: b->kind = 2; panel = true; break;
            case 3: shaded = true; break;
            case 4: status = true; break;
            case 5:
            case 6:
            case 7:
            case 8:
                b->flags |= box_flag::kNamed;
                // Plain "named" has the same position as named_c: 6 - 5 = 1. The others give 0 and
                // 2.
                b->name_position = n == 8 ? 1 : n - 5;
                break;
            case 9:
            case 13: no_border = true; break;
            case 10: b->kind = 3; break;
            case 11: b->flags |= box_flag::kNameless; break;
            case 12: b->flags |= box_flag::kBottomExit; break;
            case 14: b->kind = 4; break;
            case 15: b->kind = 5; break;
            case 16:
                // "space" implies no_border, so it conflicts with a name, a panel or a status bar
                // as well.
                no_border = true;
                b->flags |= box_flag::kSpace;
                break;
            }
        }
    }
    // Must wait for the end of the list, since the conflicting keyword may come after no_border.
    if (no_border && ((b->flags & box_flag::kNamed) || panel || status))
        dialog_fatal("The no_border box option is inconsistent with other options specified");
    if (no_border)
        b->flags |= box_flag::kNoBorder;
    if (status) {
        b->flags |= box_flag::kStatusBar;
        // Changes the window and not just the box: border entry 3 becomes 0. The status colour
        // also takes precedence over the panel's darker one.
        current_window->border_widths[3] = 0;
        b->colour = colour_of_name("BUTTON");
    } else if (panel) {
        b->colour = scale_colour(b->colour, 0.8);
    }
    // Depends on the window's 3D flag as it stands now, so %sy has to be handled before the boxes
    // it should affect. Shading then becomes kind 5, the same as "depressed" and replacing another
    // kind, while a box without a kind gets 3, the same as "scored".
    if (look_3d_window()) {
        if (shaded)
            b->kind = 5;
        else if (b->kind == 0)
            b->kind = 3;
        // Dropped so that the flag is cleared below and the box is not treated as shaded on top of
        // its kind.
        shaded = false;
    } else if (shaded) {
        // Applied after the panel's factor, so a panelled and shaded box has its colour scaled by
        // 0.8 and then by 0.75.
        b->colour = scale_colour(b->colour, 0.75);
    }
    set_flag(b->flags, box_flag::kShaded, shaded);
}

// Unlike its neighbours, goes straight to get_format_option without testing for '['.
void control_options(char **cursor, fancy_window *w)
{
    while (int n = get_format_option(cursor, kControlTable, "is an invalid control option")) {
        // data_border, no_data_border, full_check, check_on_focus_loss, right_justify, left_justify
        constexpr uint32_t kFlags[] = {window_flag::kDataBorder, window_flag::kCheckOnFocusLoss,
                                       window_flag::kRightJustifiedNumbers};
        // Integer division turns the pair into an index: 3 and 4 both give 1, the focus-loss flag,
        // which full_check (3) clears and check_on_focus_loss (4) sets.
        set_flag(w->flags, kFlags[(n - 1) / 2], n == 1 || n == 4 || n == 5);
    }
}

// The one collector here for which the list is compulsory.
void style_options(char **cursor, fancy_window *w)
{
    if (!opens_list(cursor))
        dialog_fatal("%%sy must be followed by [style(s)]");
    if (!edge_colours_set) {
        edge_colours_set = true;
        set_standard_engrave_colours();
    }
    while (int n = get_format_option(cursor, kStyleTable, "is an invalid window style")) {
        switch (n) {
        case 1:
        case 4:
        case 5:
        case 6:
            // A 3D style removes the data border, though a data_border control option handled
            // later can set it again.
            w->flags = (w->flags | window_flag::kLook3d) & ~window_flag::kDataBorder;
            w->look_3d = n == 1 ? 0 : n - 3;
            break;
        case 2: set_border_widths(w, 0); break;
        case 3: set_border_widths(w, 5); break;
        case 7: w->flags |= window_flag::kIndependent; break;
        // The system menu is held in frame_flags, while the 3D look and independence are in flags;
        // a bit put in the wrong word would mean something else.
        case 8: w->frame_flags &= ~window_flag::kSystemMenu; break;
        case 9: w->extended_style |= option_style::kTopmost; break;
        case 10: w->extended_style |= option_style::kToolWindow; break;
        }
    }
}

// Keywords that strip parts of the title bar only clear bits and none sets them again, so their
// order does not matter. Border widths are assigned, so there the last keyword wins.
void window_options(char **cursor, fancy_window *w)
{
    if (!opens_list(cursor))
        return;
    while (int n = get_format_option(cursor, kWindowTable, "is an invalid window option")) {
        // A reference, so changes reach the window at once. The dialog frame is a bit of w->flags
        // instead and is cleared there.
        uint32_t &frame = w->frame_flags;
        switch (n) {
        case 1: frame &= ~kTitleParts; break;
        case 2: frame &= ~kBoxes; break;
        case 3: frame &= ~window_flag::kMaximiseBox; break;
        case 4: frame &= ~window_flag::kMinimiseBox; break;
        case 5: frame &= ~window_flag::kSystemMenu; break;
        case 6:
        case 7: frame |= window_flag::kStartMaximised; break;
        case 8:
        case 9: frame |= window_flag::kStartMinimised; break;
        case 10: w->extended_style |= option_style::kTopmost; break;
        // A volatile window loses its caption, boxes and system menu too, as with no_caption.
        case 11: frame = (frame & ~kTitleParts) | window_flag::kVolatile; break;
        case 12:
            // no_frame is no_edge and no_border together.
            w->flags &= ~window_flag::kDialogFrame;
            set_border_widths(w, 0);
            break;
        case 13: set_border_widths(w, 0); break;
        case 14:
        case 15: frame |= window_flag::kCastsShadow; break;
        case 16: frame |= window_flag::kInactive; break;
        case 17: w->flags &= ~window_flag::kDialogFrame; break;
        case 18: frame |= window_flag::kStartHidden; break;
        case 19: frame |= window_flag::kFixedSize; break;
        case 20:
        case 21: frame |= window_flag::kSuperMaximise; break;
        case 22:
            // naked combines no_caption and no_frame.
            frame &= ~kTitleParts;
            w->flags &= ~window_flag::kDialogFrame;
            set_border_widths(w, 0);
            break;
        case 23: set_border_widths(w, 5); break;
        case 24: w->flags |= window_flag::kIndependent; break;
        case 25: w->extended_style |= option_style::kToolWindow; break;
        }
    }
}
