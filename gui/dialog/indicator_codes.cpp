// The picture and indicator codes of the pictures group (window_codes.h):
// bitmaps, images and picture files (%bm %im %fi), icons (%ic %si), bars
// (%br %zz), LEDs (%ld), sliders (%sl), the attached scroll bars of the next
// control (%hx %vx) and the two common controls of a dialog-resource window
// (%dt %mc).
#include "window_codes.h"

#include "control_drawing.h"
#include "format_codes.h"
#include "format_options.h"
#include "fortran_bindings.h"
#include "indicator_codes.h"
#include "layout.h"
#include "option_records.h"
#include "picture_seams.h"
#include "razad_arguments.h"
#include "resources.h"
#include "standard_actions.h"
#include "window_records.h"
#include "include/brox/graphics.h"

#include <cstdlib>

namespace {

constexpr control_type kSystemIcon = 2, kBar = 15, kIcon = 16, kPicture = 19, kSlider = 28, kLed = 37,
                       kFilePicture = 46, kTrackBar = 54, kDateTimePicker = 55, kMonthCalendar = 56;
constexpr colour_word kNoColour = 0xFFFFFFFFu;

fancy_window &window() { return *current_window; }
bool dialog_window() { return window().dialog_resource > 0; }
int32_t identifier(char **arguments) { return dialog_window() ? __user_integer(arguments) : 0; }

template <typename T>
T *zeroed_with_window()
{
    auto *block = static_cast<T *>(calloc(1, sizeof(T)));
    confirm(block);
    discard_with_window(block);
    return block;
}

// A picture's size in pixels, as layout units raised to a whole unit.
void size_from_pixels(window_control *c, int32_t width, int32_t height)
{
    c->width = units_from_pixels_x(width);
    c->height = units_from_pixels_y(height);
}

int32_t character_pixels() { return layout_measurer.unit_pixels_x ? layout_measurer.unit_pixels_x() : 0; }
int32_t line_pixels() { return layout_measurer.unit_pixels_y ? layout_measurer.unit_pixels_y() : 0; }
int32_t raised_quotient(int32_t whole, int32_t part) { return part > 0 ? (whole + part - 1) / part : 0; }

void take_callback(char **arguments, const format_code &code, window_control *c, const char *what)
{
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, what);
}

// ---- %si ----------------------------------------------------------------------------------
// The icons LoadIcon knows by number, by the letter after the code.
struct system_icon_letter {
    char letter;
    int32_t icon;
};
constexpr system_icon_letter kSystemIcons[] = {
    {'*', 32516},  // IDI_ASTERISK
    {'#', 32513},  // IDI_HAND
    {'!', 32515},  // IDI_EXCLAMATION
    {'?', 32514},  // IDI_QUESTION
};

// A 32-pixel icon, the rest of the line centred on it.
void system_icon(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kSystemIcon);
    c->width = layout_trunc(1.5 * raised_quotient(128, character_pixels()));
    const int32_t lines = code.n < 1 ? 1 : code.n;
    const int32_t icon_height = raised_quotient(256, line_pixels());
    const int32_t text_height = static_cast<int32_t>(held(int64_t(lines) * 8));
    const int32_t height = icon_height > text_height ? icon_height : text_height;
    c->height = height;
    locate(c, 0);
    if (height > text_height)
        layout.cursor_y += (height - text_height) / 2;
    c->y += (height - icon_height) / 2;
    c->height = icon_height;
    const char letter = **format;
    for (const system_icon_letter &s : kSystemIcons)
        if (s.letter == letter)
            c->system_icon = s.icon;
    if (!c->system_icon)
        dialog_fatal("System icon of type %c not recognised", letter);
    *format += 1;
    take_callback(arguments, code, c, "should be an icon call-back function");
}

// ---- %bm, %im, %fi, %ic ------------------------------------------------------------------
// A named picture keeps its name in its text (bound to the Fortran variable
// it came from); %`bm keeps the bitmap handle it is given.
void bitmap(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kPicture);
    int32_t width = 0, height = 0;
    if (code.modifiers[kGrave]) {
        c->flags |= control_flag::kGrave;
        HANDLE handle = reinterpret_cast<HANDLE>(user_thing(arguments));
        assess_bitmap_handle(&handle);
        c->associated = handle;
        if (handle && picture_hooks.size_bitmap)
            picture_hooks.size_bitmap(handle, nullptr, &width, &height);
    } else {
        c->text = get_standard_string(format, arguments, "bitmap");
        save_fortran_string_binding(c->text);
        if (picture_hooks.size_bitmap)
            picture_hooks.size_bitmap(nullptr, c->text, &width, &height);
    }
    size_from_pixels(c, width, height);
    take_callback(arguments, code, c, "should be a call-back function for a bitmap");
    locate(c, 0);
}

void image(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kPicture);
    c->flags |= control_flag::kImage;
    c->text = get_standard_string(format, arguments, "image");
    save_fortran_string_binding(c->text);
    void *record = picture_hooks.load_resource ? picture_hooks.load_resource(c->text, kResourceImage, 0) : nullptr;
    if (!record)
        dialog_fatal("Image %s is not available as a resource ", c->text);
    int width = 0, height = 0;
    size_image(static_cast<const brox_image_record *>(record), &width, &height);
    size_from_pixels(c, width, height);
    take_callback(arguments, code, c, "should be a call-back function for an image");
    locate(c, 0);
}

// The picture block read from the file is the control's text, freed with
// the window.
void picture_file(char **format, char **arguments, const format_code &code)
{
    const char *name = get_standard_string(format, arguments, "bitmap file name");
    window_control *c = new_window_control(kFilePicture);
    int width = 0, height = 0;
    if (!read_picture_file(name, c, width, height))
        dialog_fatal("File %s could not be opened", name);
    size_from_pixels(c, width, height);
    take_callback(arguments, code, c, "should be a call-back function for a bitmap");
    locate(c, 0);
}

void icon(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kIcon);
    int32_t by_handle = code.modifiers[kGrave];
    HICON handle = get_icon(format, arguments, &by_handle, c);
    if (!c->text)
        c->associated = handle;  // the painter draws an icon given by handle from here
    take_callback(arguments, code, c, "should be an icon call-back function");
    locate(c, 0);
}

// ---- %br, %zz, %ld, %sl ----------------------------------------------------------------
// The fraction in a double variable, filled in the colour of the last
// argument; the options pick the direction and the common progress bar.
void bar(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kBar);
    c->identifier = identifier(arguments);
    c->variable = user_float_pointer(arguments);
    bar_options(format, c);
    c->associated = reinterpret_cast<void *>(static_cast<intptr_t>(__user_integer(arguments)));
    const int32_t n = code.n < 1 ? 1 : code.n;
    if (c->flags & control_flag::kVertical) {
        c->width = 8;
        c->height = static_cast<int32_t>(held(int64_t(n) * 8));
    } else {
        c->width = static_cast<int32_t>(held(int64_t(n) * 4));
        c->height = 9;
    }
    locate(c, 0);
}

void empty_bar()
{
    window_control *c = new_window_control(kBar);
    c->width = 1;
    c->height = 1;
    locate(c, 0);
}

// The lamp's colour is the int variable; its background the pending colour
// or the window colour.
void led(char **format, char **arguments)
{
    const bool colour_pending = pending_background != kNoColour;
    window_control *c = new_window_control(kLed);
    c->more_flags &= ~(control_flag::kLedBlinking | control_flag::kLedDark);
    if (!colour_pending)
        c->background = system_colours.window;
    c->pixel_offset_x = 0;
    c->width = 10;
    c->height = 8;
    led_record options{};
    led_options(format, &options);
    c->led_shape = options.shape;
    if (options.blinking)
        c->more_flags |= control_flag::kLedBlinking;
    c->identifier = identifier(arguments);
    c->variable = user_int_pointer(arguments);
    locate(c, 0);
}

// A double value between two limits (the common track bar: ints, kept as
// doubles).
void slider(char **format, char **arguments, const format_code &code)
{
    const bool colour_pending = pending_background != kNoColour;
    window_control *c = new_window_control(kSlider);
    if (!colour_pending)
        c->background = system_colours.face;
    auto *record = zeroed_with_window<slider_record>();
    c->type_record = record;
    slider_options(format, c, record);
    c->identifier = identifier(arguments);
    if (c->type == kTrackBar) {
        c->variable = user_int_pointer(arguments);
        c->lower_limit = __user_integer(arguments);
        c->upper_limit = __user_integer(arguments);
    } else {
        c->variable = user_float_pointer(arguments);
        c->lower_limit = __user_float(arguments, "Invalid number passed to %sl format");
        c->upper_limit = __user_float(arguments, "Invalid number passed to %sl format");
    }
    if (!(c->upper_limit > c->lower_limit))
        dialog_fatal("Slider range (%%sl) is invalid");
    const int32_t n = code.n < 1 ? 5 : code.n;
    take_callback(arguments, code, c, "should be a slider call-back function");
    if (record->vertical) {
        c->width = 12;
        c->height = static_cast<int32_t>(held(int64_t(n) * 8));
        locate(c, 8);
        c->height += 4;
    } else {
        c->width = static_cast<int32_t>(held(int64_t(n) * 4));
        c->height = 12;
        locate(c, 0);
    }
}

// ---- %hx, %vx ---------------------------------------------------------------------------
// The next control's bars, one record for both: the page, range and
// position variables of each direction and its call-back.
void attached_bar(char **arguments, const format_code &code, bool horizontal)
{
    auto *bars = static_cast<attached_scroll_bars *>(pending_scroll_bars);
    if (!bars) {
        bars = zeroed_with_window<attached_scroll_bars>();
        pending_scroll_bars = bars;
    }
    attached_scroll_bar &bar = horizontal ? bars->horizontal : bars->vertical;
    bar.page = user_int_pointer(arguments);
    bar.range = user_int_pointer(arguments);
    bar.position = user_int_pointer(arguments);
    if (code.modifiers[kCaret])
        (horizontal ? bars->horizontal_callback : bars->vertical_callback) =
            get_callback_function(arguments, "should be a scroll bar call-back function");
}

// ---- %dt, %mc ---------------------------------------------------------------------------
// Only a dialog resource places them: the template gives their place.
void common_control(char **arguments, const format_code &code, bool date_time)
{
    if (!dialog_window())
        dialog_fatal(date_time ? "%%DT can only be used with %%DI" : "%%MC can only be used with %%DI");
    window_control *c = new_window_control(date_time ? kDateTimePicker : kMonthCalendar);
    c->identifier = __user_integer(arguments);
    c->variable = user_int_pointer(arguments);
    take_callback(arguments, code, c,
                  date_time ? "should be a date time picker call-back function"
                            : "should be a month calendar call-back function");
}

}  // namespace

int do_indicator_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('b', 'm'): bitmap(format, arguments, code); return 1;
    case code_of('i', 'm'): image(format, arguments, code); return 1;
    case code_of('f', 'i'): picture_file(format, arguments, code); return 1;
    case code_of('i', 'c'): icon(format, arguments, code); return 1;
    case code_of('s', 'i'): system_icon(format, arguments, code); return 1;
    case code_of('b', 'r'): bar(format, arguments, code); return 1;
    case code_of('z', 'z'): empty_bar(); return 1;
    case code_of('l', 'd'): led(format, arguments); return 1;
    case code_of('s', 'l'): slider(format, arguments, code); return 1;
    case code_of('h', 'x'): attached_bar(arguments, code, true); return 1;
    case code_of('v', 'x'): attached_bar(arguments, code, false); return 1;
    case code_of('d', 't'): common_control(arguments, code, true); return 1;
    case code_of('m', 'c'): common_control(arguments, code, false); return 1;
    default: return 0;
    }
}
