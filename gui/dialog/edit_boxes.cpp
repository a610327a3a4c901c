// The edit boxes' maker (list_codes.h): the integer, floating, string and
// multi-line boxes of %rd, %rf, %rs and %re, with their spin controls.
#include "list_codes.h"

#include "format_codes.h"
#include "format_options.h"
#include "layout.h"
#include "razad_arguments.h"
#include "standard_actions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Builds one edit box from its format code: the options and arguments give its variable, limits
// and width, then the Windows version and the window's scale settle its size, and locate places
// it. The caller's pending grave, tilde and caret marks are used up and set to 0 on the way.
// Limits come from next_edit_box_limits, and a spin step waiting in the window adds a spin control
// linked to the box. The steps depend on their order, both for the arguments and for the flags
// that later steps test.
constexpr control_type kIntegerBox = 3, kFloatBox = 4, kStringBox = 20, kMultiLineBox = 40, kSpinControl = 25;

// The order matters: number_box_options takes result 1 as the first name and any other non-zero
// result as the second.
constexpr const char *const kNumberBoxOptions[] = {"initially_blank", "wide", nullptr};

int32_t windows_version() { return list_platform.windows_version ? list_platform.windows_version() : 4; }

// %rd and %rf options; both are cleared first.
void number_box_options(char **format, window_control &c, bool help)
{
    c.more_flags &= ~control_flag::kInitiallyBlank;
    c.options &= ~control_option::kWide;
    if (**format != '[' || !bracket_opens_options(*format, help))
        return;
    while (int option = get_format_option(format, kNumberBoxOptions, "is an invalid rd/rf control option")) {
        if (option == 1)
            c.more_flags |= control_flag::kInitiallyBlank;
        else
            c.options |= control_option::kWide;
    }
}

// The length of the limit written with "%d".
int32_t digits_of(double limit)
{
    // Widened to 64 bits so that the lowest 32-bit value can be negated.
    const int64_t value = static_cast<int32_t>(limit);
    uint64_t rest = value < 0 ? uint64_t(-value) : uint64_t(value);
    // A negative value starts at 2 for its sign and first digit: -120 goes 2, 3, 4.
    int32_t digits = value < 0 ? 2 : 1;
    while (rest >= 10) {
        rest /= 10;
        ++digits;
    }
    return digits;
}

bool three_d_style(const fancy_window &w) { return (w.flags & window_flag::kLook3d) && w.look_3d >= 1 && w.look_3d <= 3; }

}  // namespace

// Leaves room for one character more than asked: 11 characters are measured as twelve eights, and
// the count stops at 200. Anything below 1 gives width 0.
int32_t number_box_width(window_control *control, int32_t characters)
{
    if (characters < 1)
        return 0;
    // This width is in unscaled units, 48 for 11 characters, and the caller scales it later; the
    // measured width below is not scaled again.
    if (control->options & control_option::kWide)
        return layout_trunc(4 * (double(characters) + 1));
    constexpr int32_t kMostDigits = 200;
    char eights[kMostDigits + 1];
    const int32_t count = characters >= kMostDigits ? kMostDigits : characters + 1;
    memset(eights, '8', static_cast<size_t>(count));
    eights[count] = '\0';
    return string_width(control, eights);
}

int32_t spin_width(int32_t box_height) { return static_cast<int32_t>(box_height * 0.7); }

// The arguments are taken in a fixed order: the identifier (only with a dialog resource), the
// variable, the buffer length for string boxes, the grey variable, then the call-back. Moving one
// of these reads would hand the wrong argument to the others.
window_control *make_edit_box_control(control_type type, char **format, int &grave, int &tilde, int password,
                                      int &caret, char **arguments, int32_t n, int32_t m,
                                      const edit_box_options &options, int help, int32_t depth)
{
    fancy_window &w = *current_window;
    const bool string_box = type == kStringBox || type == kMultiLineBox;

    // 1. The control and the number boxes' options.
    window_control *c = new_window_control(type);
    // Must come before the width, since number_box_width tests the wide option set here.
    if (!string_box)
        number_box_options(format, *c, help != 0);
    if (grave && c->background == system_colours.window && three_d_style(w))
        c->background = system_colours.face;

    // 2.
    if (m < 1)
        m = 1;
    if (w.dialog_resource > 0)
        c->identifier = __user_integer(arguments);

    // 3. The variable, limits and width.
    int32_t width = 0;
    if (type == kIntegerBox) {
        c->variable = user_int_pointer(arguments);
        c->lower_limit = next_edit_box_limits.integer_low;
        c->upper_limit = next_edit_box_limits.integer_high;
        if (n >= 1) {
            width = number_box_width(c, n);
        } else {
            // The box is made for the longer limit: -1000 to 10 gives 5 and 2 characters, so 5 are
            // used.
            const int32_t low = digits_of(c->lower_limit), high = digits_of(c->upper_limit);
            width = number_box_width(c, low > high ? low : high);
        }
    } else if (type == kFloatBox) {
        double *variable = user_float_pointer(arguments);
        c->variable = variable;
        c->more_flags |= control_flag::kSaveable;
        if (variable && !valid_double(*variable))
            dialog_fatal("Invalid inital value for %%rf format.\nAre you sure the variable is initialised?");
        c->lower_limit = next_edit_box_limits.float_low;
        c->upper_limit = next_edit_box_limits.float_high;
        if (n < 1)
            n = 11;
        c->item_length = n;  // also the box's text limit
        width = number_box_width(c, n);
    } else {
        char *buffer = user_char_pointer(arguments);
        // Both fields hold the same pointer; the checks of typed text write through text.
        c->variable = buffer;
        c->text = buffer;
        c->more_flags |= control_flag::kSaveable;
        if (password)
            c->options |= control_option::kPassword;
        if (options.case_conversion == 1)
            c->options |= control_option::kLowercase;
        else if (options.case_conversion == 2)
            c->options |= control_option::kUppercase;
        const int32_t length = buffer_length(arguments);
        if (length <= 0)
            dialog_fatal("Invalid length for string (%%RS)");
        // For a string box the upper limit is the buffer's length, not a value; the checks read it
        // back as such.
        c->upper_limit = length;
        if (w.dialog_resource > 0 && n < 1)
            n = 10;
        // Without a width the box is sized for the whole buffer, so length 20 gives 84. With one,
        // the text may be longer than the box and has to scroll.
        if (n < 1) {
            width = layout_trunc((double(length) + 1) * 4);
        } else {
            width = layout_trunc((double(n) + 1) * 4);
            c->options |= control_option::kScrollsHorizontally;
        }
        if (type == kMultiLineBox) {
            if (options.auto_h_scroll)
                c->options |= control_option::kScrollsHorizontally;
            // The option is inverted here: the control is marked when scrolling was not asked for.
            if (!options.auto_v_scroll)
                c->options |= control_option::kNoVerticalScroll;
            if (options.h_scroll_bar)
                c->flags |= control_flag::kHorizontalBar;
            if (options.v_scroll_bar)
                c->flags |= control_flag::kVerticalBar;
            if (options.centre_text)
                c->options |= control_option::kCentreText;
            if (options.right_text)
                c->options |= control_option::kRightText;
            if (options.keep_focus)
                c->options |= control_option::kKeepFocus;
        }
    }

    // 4.
    c->more_flags |= control_flag::kSaveable;
    // Set before the height is chosen, because a read-only box loses its border there.
    if (grave)
        c->more_flags |= control_flag::kReadOnly;
    grave = 0;

    // 5. Height and border by the Windows version.
    const double scale = w.scale;
    const bool version_4 = windows_version() >= 4;
    int32_t height;
    if ((c->more_flags & control_flag::kReadOnly) || !(c->flags & control_flag::kDataBorder)) {
        c->flags &= ~control_flag::kDataBorder;
        height = 8;
        depth = 0;
    } else if (version_4) {
        height = 8;
        const int32_t e = scale < 1.0 ? 4 : scale == 1.0 ? 2 : 0;
        // The line's extra height only grows, so the control that needs the most decides it.
        if (layout.line_extra_height < depth + e)
            layout.line_extra_height = depth + e;
    } else {
        height = 12;
        const int32_t wanted = depth + 4 + (scale < 1.0 ? 4 : 0);
        if (layout.line_extra_height < wanted)
            layout.line_extra_height = wanted;
        c->top_inset = 2;
    }

    // 6. The scale.
    double s = scale;
    // At scale 1.0 a height of 8 becomes 9.6 before layout_trunc.
    if (version_4 && s >= 1.0)
        s *= 1.2;
    // Only widths counted in units are scaled; a number box's width measured from its digits is
    // left alone.
    if (string_box || (c->options & control_option::kWide))
        width = layout_trunc(width * s);
    // The height never shrinks below its base: at scale 0.5 it stays 8, while a string box's width
    // is halved.
    height = layout_trunc(height * (s > 1.0 ? s : 1.0));
    if (type == kMultiLineBox)
        height = layout_trunc(double(height) * m);
    c->width = width;
    c->height = height;

    // 7.
    if (tilde)
        c->grey_variable = user_int_pointer(arguments);
    tilde = 0;
    if (caret) {
        const char *what = type == kIntegerBox ? "should be a call-back function for the %rd format"
                           : type == kFloatBox ? "should be a call-back function for the %rf format"
                                               : "should be a call-back function for the %rs format";
        c->callback = get_callback_function(arguments, what);
    }
    caret = 0;

    // 8. The spin control.
    if (w.spin_step != 0.0) {
        const int32_t spin = spin_width(c->height);
        // The box is widened only while locate runs, so that the place found has room for both
        // controls; the spin control then takes the right-hand part.
        c->width += spin;
        locate(c, depth);
        c->width -= spin;
        window_control *s_control = new_window_control(kSpinControl);
        // Two zeroed 32-bit values for the spin control, handed to discard_with_window and so not
        // freed here.
        void *block = calloc(2, sizeof(uint32_t));
        confirm(block);
        discard_with_window(block);
        s_control->type_record = block;
        s_control->x = c->x + c->width;
        s_control->y = c->y;
        s_control->pixel_offset_y = c->pixel_offset_y;
        s_control->width = spin;
        s_control->height = c->height;
        s_control->associated = c;
        c->associated = s_control;
        c->spin_step = w.spin_step;
        // The step now belongs to this box; left in the window, it would give the next edit box a
        // spin control too.
        w.spin_step = 0.0;
    } else {
        locate(c, depth);
    }
    // The box is returned even when a spin control was made after it; that one is reached through
    // associated.
    return c;
}
