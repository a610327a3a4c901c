// The font and colour codes (%fn %fd %fh %sf %pt %ts %bf %it %ul %cs %su %sd
// %fb %gf %tc %bg) on the current window's font description, its scale, its
// superscript/subscript stack and its colours.
#include "window_codes.h"

#include "ascii_case.h"
#include "font_codes.h"
#include "font_faces.h"
#include "format_codes.h"
#include "format_options.h"
#include "format_support.h"
#include "gui_startup.h"
#include "layout.h"
#include "list_codes.h"
#include "razad_arguments.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

#include <cmath>

// Turns each font or colour code into changes of the current window's record. Most font codes edit
// the window's font description and then have a new handle made from it, marking the line as
// changed. Codes that scale or alter a chosen font insist on kNonSystemFont, so a code that sets
// this flag must come earlier in the format. Scale and baseline are saved on a stack per window
// for superscripts and subscripts, while the scale saved by %ts is one variable shared by all
// windows, which is why a nested window keeps and gives back the outer value.
double saved_text_scale = 1.0;
// Nonzero makes %sf choose the start-up font even without the grave accent.
int32_t windows95_font_switch;
int32_t format_scans_open;

// Stores the shared scale in the window itself, and marks it for return only if a format scan is
// open at this moment.
void keep_outer_saved_scale(fancy_window *w)
{
    w->restores_saved_scale = format_scans_open > 0;
    w->outer_saved_scale = saved_text_scale;
}

void give_back_outer_saved_scale(fancy_window *w)
{
    if (w->restores_saved_scale)
        saved_text_scale = w->outer_saved_scale;
    // Cleared so that a second call cannot overwrite a scale saved since.
    w->restores_saved_scale = 0;
}

namespace {

// Valid only while the window's font field has the layout of LOGFONTA, because GetObjectA writes a
// whole record through this pointer.
LOGFONTA *description(fancy_window *w) { return reinterpret_cast<LOGFONTA *>(&w->font); }

bool non_system_font(const fancy_window *w) { return (w->flags & window_flag::kNonSystemFont) != 0; }

void need_non_system_font(const fancy_window *w, const char *code)
{
    if (!non_system_font(w))
        dialog_fatal("The %%fn format must be used before %%%s\nto select a font other than the system font", code);
}

// The font of the window's description; with scaled, at the base height
// times the scale and of width 0 first.
void apply_font(fancy_window *w, bool scaled)
{
    if (scaled) {
        // The height comes from the base height each time, so repeated scaling does not add up:
        // base 20 at scale 0.5 gives 10 however often it is applied. Width 0 lets Windows choose
        // the width to suit the height.
        w->font.height = layout_trunc(w->base_font_height * w->scale);
        w->font.width = 0;
    }
    w->current_font = __get_font(description(w));
    w->flags |= window_flag::kFontChangedOnLine;
}

// %fd, %fh and "user_default": a whole font becomes the window's, its scale
// that of its height to the base height.
void take_font(fancy_window *w, HFONT font)
{
    w->current_font = font;
    w->flags &= ~window_flag::kLastWasTextArray;
    w->flags |= window_flag::kNonSystemFont | window_flag::kFontChangedOnLine;
    GetObjectA(font, sizeof(LOGFONTA), description(w));
    w->font.width = 0;
    // Zeroed so that a failed measurement leaves height 0 and the scale falls back to 1.0. The
    // base height may be negative, as in a LOGFONT, so the ratio is made positive: 16 over -20
    // gives 0.8.
    TEXTMETRICA metrics{};
    get_font_metric(font, &metrics);
    // A base height of 0, or a handle that measures nothing, keeps the scale 1.0.
    w->scale = w->base_font_height && metrics.tmHeight
                   ? std::fabs(static_cast<double>(metrics.tmHeight) / w->base_font_height)
                   : 1.0;
}

// Goes back to scale 1.0 and the system text colour along with the font. With the start-up font,
// kNonSystemFont is set and %pt, %ts and %cs are accepted afterwards; with the system font it is
// cleared and they stop with a message.
void standard_font(fancy_window *w, bool grave)
{
    if (windows95_font_switch || (grave && new_shell_flag)) {
        w->current_font = startup.default_font;
        GetObjectA(startup.default_font, sizeof(LOGFONTA), description(w));
        w->flags |= window_flag::kNonSystemFont;
    } else {
        // A null handle stands for no chosen font; get_font reports the system font in its place.
        w->current_font = nullptr;
        w->font = default_font_description;
        w->flags &= ~window_flag::kNonSystemFont;
    }
    w->scale = 1.0;
    w->flags |= window_flag::kFontChangedOnLine;
    w->text_colour = system_colours.window_text;
}

// Opening pushes the present scale and baseline and then shrinks and shifts the text; closing puts
// back what the innermost level saved.
void script(fancy_window *w, bool superscript, bool close)
{
    if (!close) {
        if (!non_system_font(w))
            dialog_fatal("The %%fn format must be used before %%SU/%%SD\nto select a font other than the system font");
        auto *node = static_cast<script_level *>(malloc(sizeof(script_level)));
        confirm(node);
        discard_with_window(node);  // freed with the window, popped or not
        *node = {w->script_stack, w->scale, w->baseline_offset, superscript ? 1 : 0};
        w->script_stack = node;
        // The shift uses the scale before it is reduced, so this line must precede the next. From
        // scale 1.0 a superscript moves the baseline by -6 and leaves scale 0.7; one nested in it
        // moves by a further -4, to -10, with scale 0.49.
        w->baseline_offset = layout_trunc(double(w->baseline_offset) + layout_trunc(w->scale * (superscript ? -6.4 : 1.6)));
        w->scale *= 0.7;
    } else {
        script_level *top = w->script_stack;
        // Levels must close in reverse order and with their own kind: %su cannot close a level
        // that %sd opened.
        if (!top || (top->superscript != 0) != superscript)
            dialog_fatal("Superscript/subscript not open");
        // Only unlinked here, since the node was handed to discard_with_window when it was made.
        w->script_stack = top->next;
        w->scale = top->scale;
        w->baseline_offset = top->baseline_offset;
        if (!w->script_stack && superscript) {
            // The line is made tall enough for the raised text.
            const double kept = w->scale;
            // The enlarged scale holds only while the pending text is flushed and the extra height
            // worked out. From scale 1.0 it is 1.5, which asks for 6 extra units; a larger extra
            // already on the line is kept.
            w->scale *= 1.5;
            w->flags |= window_flag::kFontChangedOnLine;
            flush_text(1, 0);
            const double extra = w->scale * 4;
            layout.line_extra_height = layout_trunc(layout.line_extra_height > extra ? layout.line_extra_height : extra);
            w->scale = kept;
        }
    }
    // Both branches have changed the scale, so the font is made anew at the matching height.
    apply_font(w, true);
}

colour_word nearest(colour_word colour) { return list_platform.nearest_colour(colour); }

// A colour name in brackets, else an int argument.
colour_word read_colour(char **format, char **arguments)
{
    if (**format == '[')
        return get_user_colour(format);
    return static_cast<colour_word>(__user_integer(arguments));
}

void get_font(fancy_window *w, char **arguments)
{
    void *font = w->current_font;
    // No font chosen: the window still has the start-up font it was given.
    if (!font || (font == startup.default_font && !non_system_font(w)))
        font = GetStockObject(SYSTEM_FONT);
    // A Fortran window receives the handle as a 32-bit integer, any other a full pointer. A null
    // variable is passed over.
    if (w->flags & window_flag::kFortranWindow) {
        if (int32_t *cell = user_int_pointer(arguments))
            *cell = static_cast<int32_t>(reinterpret_cast<intptr_t>(font));
    } else if (void **cell = reinterpret_cast<void **>(user_thing(arguments))) {
        *cell = font;
    }
}

void text_colour(fancy_window *w, char **format, char **arguments, bool grave)
{
    // The grave accent only leaves the variable's address pending; the window's present colour
    // stays as it is.
    if (grave) {
        int32_t *variable = user_int_pointer(arguments);
        if (!variable)
            dialog_fatal("You must supply an integer* argument");
        pending_text_colour_variable = variable;
        return;
    }
    colour_word colour = read_colour(format, arguments);
    // Read as signed, so a value such as -1 selects the system's window text colour.
    if (static_cast<int32_t>(colour) < 0)
        colour = system_colours.window_text;
    w->text_colour = nearest(colour);
    pending_text_colour_variable = nullptr;
}

void background_colour(fancy_window *w, char **format, char **arguments, bool grave)
{
    const colour_word colour = nearest(read_colour(format, arguments));
    // With the grave accent the colour is only left pending, so it neither alters the window's
    // background nor counts as its one %bg.
    if (grave) {
        pending_background = colour;
        return;
    }
    // A repeated %bg is accepted only in a window with a positive dialog_resource.
    if ((w->flags & window_flag::kBackgroundGiven) && w->dialog_resource <= 0)
        dialog_fatal("Background colour (%%BG) supplied more than once");
    w->flags |= window_flag::kBackgroundGiven;
    // Called while w->background still holds the old colour; the new one is stored afterwards.
    readjust_background(w, colour);
    w->background = colour;
}

}  // namespace

// Returns 1 for a code handled here, and 0 for any other, with its arguments left unread. The
// arguments are consumed in the order of the codes, so each case must read exactly its own.
int do_font_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    const bool grave = code.modifiers[kGrave] != 0;
    switch (code.code) {
    case code_of('f', 'n'): {
        w->flags &= ~window_flag::kLastWasTextArray;
        const char *name = get_standard_string(format, arguments, "font name");
        if (same_ignoring_case(name, "user_default")) {
            take_font(w, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
            break;
        }
        w->current_font = make_font(name, description(w));
        w->flags |= window_flag::kNonSystemFont | window_flag::kFontChangedOnLine;
        break;
    }
    case code_of('f', 'd'):
        take_font(w, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        break;
    case code_of('f', 'h'):
        take_font(w, reinterpret_cast<HFONT>(user_thing(arguments)));
        break;
    case code_of('s', 'f'):
        standard_font(w, grave);
        break;
    case code_of('p', 't'): {
        need_non_system_font(w, "pt");
        const int points = __user_integer(arguments);
        // The scale is passed by address so that it can follow the new size; a later %ts or script
        // works from it.
        w->current_font = get_font_for_point_size(description(w), points, &w->scale);
        w->flags |= window_flag::kFontChangedOnLine;
        break;
    }
    case code_of('t', 's'):
        need_non_system_font(w, "ts");
        if (grave) {
            w->scale = saved_text_scale;
        } else {
            // There is a single saved value. After %ts with 2.0 and then with 3.0, the grave form
            // returns to 2.0, not to the scale before both.
            saved_text_scale = w->scale;
            w->scale = __user_float(arguments, "Invalid number passed to %ts format");
        }
        apply_font(w, true);
        break;
    case code_of('b', 'f'):
        w->flags &= ~window_flag::kLastWasTextArray;
        // Weights on the Windows scale: 400 is normal, 700 bold and 900 heavy.
        w->font.weight = grave ? 400 : new_shell_flag ? 700 : 900;
        apply_font(w, false);
        break;
    case code_of('i', 't'):
        w->flags &= ~window_flag::kLastWasTextArray;
        w->font.italic = grave ? 0 : 1;
        apply_font(w, false);
        break;
    case code_of('u', 'l'):
        w->flags &= ~window_flag::kLastWasTextArray;
        w->font.underline = grave ? 0 : 1;
        apply_font(w, false);
        break;
    case code_of('c', 's'):
        need_non_system_font(w, "cs");
        // The character set is one byte, so only the low 8 bits of the argument count: 258 becomes
        // 2.
        w->font.char_set = static_cast<uint8_t>(__user_integer(arguments) & 0xFF);
        apply_font(w, false);
        break;
    case code_of('s', 'u'):
    case code_of('s', 'd'):
        script(w, code.code == code_of('s', 'u'), grave);
        break;
    case code_of('f', 'b'):
        // Takes the handle current at this point, so later font codes do not change the buttons'
        // font. It is null while no font has been chosen.
        w->button_font = w->current_font;
        break;
    case code_of('g', 'f'):
        get_font(w, arguments);
        break;
    case code_of('t', 'c'):
        text_colour(w, format, arguments, grave);
        break;
    case code_of('b', 'g'):
        background_colour(w, format, arguments, grave);
        break;
    default:
        return 0;
    }
    return 1;
}
