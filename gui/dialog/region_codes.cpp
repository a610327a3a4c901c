// The region codes (window_codes.h): graphics regions %gr, plots %pl,
// OpenGL regions %og, owner-drawn pictures %dw, embedded text windows %gw,
// hypertext %ht, windows of a program's class %uw, equations %eq and
// position markers %gp.
#include "window_codes.h"
#include "region_codes.h"

#include "format_codes.h"
#include "format_options.h"
#include "gui_startup.h"
#include "layout.h"
#include "control_rescaling.h"
#include "option_records.h"
#include "procedure_seams.h"
#include "razad_arguments.h"
#include "standard_actions.h"
#include "graphics/graphics.h"
#include "include/brox/graphics.h"

#include <cstdlib>
#include <cstring>

// Turns one region code of a window format into a control record on the window being built.
// do_region_code picks the handler by the two-letter code; the handler makes the control, takes
// its values from the argument list, works out its size in layout units and hands it to locate.
// The argument list is a cursor that each read moves on, so the order of the reads is the
// program's calling sequence and must not change. In a window built from a dialog template, one
// identifier argument usually stands in for the size, and place leaves the control alone.
int32_t dialog_template_width, dialog_template_height;
void (*measure_dialog_template_item)(int32_t identifier);
int32_t graphics_region_made;
window_control *current_user_drawn_plot;
glut_initial_state glut_initial = {-1, -1, -1, -1, -1};
int32_t opengl_serial_counter;
void (*equation_measure_hook)(void *, const char *, int32_t *, int32_t *, int32_t *, int32_t);

// The program's gw calls write glut_initial directly; nothing is pending.
void __checkGLUTstate() {}

namespace {

constexpr control_type kOwnerDrawn = 12, kPositionMarker = 14, kTextWindow = 17, kHypertext = 29,
                       kGraphicsRegion = 33, kUserWindow = 36, kEquation = 39, kOpenGl = 41, kPlot = 47;
// The largest side of a %gr region in pixels, itself allowed: 10000 x 10000 passes and 10001 x 1
// is fatal.
constexpr int32_t kLargestRegion = 10000;
// The identifier of a %gr region whose code has no grave modifier; such regions share it.
constexpr int32_t kDefaultIdentifier = 2147483647;

// Needs current_window to be set, since it is dereferenced without a test.
fancy_window &window() { return *current_window; }
// A positive resource number selects template mode, which changes how many arguments the handlers
// below consume.
bool dialog_window() { return window().dialog_resource > 0; }

// The block is owned by the window through discard_with_window, so no handler frees it. No
// constructor runs: T must be a plain type for which all zero bytes are a good start. A size
// larger than T is for arrays, as with the hypertext name.
template <typename T>
T *zeroed_with_window(size_t size = sizeof(T))
{
    auto *block = static_cast<T *>(calloc(1, size));
    confirm(block);
    discard_with_window(block);
    return block;
}

// Gives 0 while no measuring function is installed; the conversions below test for that before
// they divide.
int32_t character_pixels() { return layout_measurer.unit_pixels_x ? layout_measurer.unit_pixels_x() : 0; }
int32_t line_pixels() { return layout_measurer.unit_pixels_y ? layout_measurer.unit_pixels_y() : 0; }

// Pixels to units with the fraction dropped.
int32_t trunc_units_x(int32_t pixels)
{
    const int32_t p = character_pixels();
    // A character is 4 units wide: at 9 pixels a character, 100 pixels are 44.4 units and give 44.
    // Going through double keeps the multiplication from overflowing.
    return p > 0 ? layout_trunc(double(pixels) * 4 / p) : 0;
}
// The same for heights, with 8 units to a line: at 20 pixels a line, 50 pixels give 20 units.
int32_t trunc_units_y(int32_t pixels)
{
    const int32_t p = line_pixels();
    return p > 0 ? layout_trunc(double(pixels) * 8 / p) : 0;
}

// Sets the layout size only; a handler that needs the pixel size on the control stores it
// separately.
void size_from_pixels(window_control *c, int32_t width, int32_t height)
{
    c->width = units_from_pixels_x(width);
    c->height = units_from_pixels_y(height);
}

// Consumes an argument only when the code carries the caret. Handlers that insist on a callback
// therefore test c->callback after this call, not the modifier.
void read_callback(char **arguments, const format_code &code, window_control *c, const char *what)
{
    if (code.modifiers[kCaret])
        c->callback = get_callback_function(arguments, what);
}

// The identifier of a %di window's control, or the pixel size.
void region_size(char **arguments, window_control *c, int32_t &width, int32_t &height, int32_t fallback)
{
    // One argument is taken here against two in the ordinary case. The measuring hook leaves its
    // answer in the two globals, so they must be read straight after it. The fallback is not
    // applied to a template's size.
    if (dialog_window()) {
        c->identifier = __user_integer(arguments);
        if (measure_dialog_template_item)
            measure_dialog_template_item(c->identifier);
        width = dialog_template_width;
        height = dialog_template_height;
        return;
    }
    width = __user_integer(arguments);
    height = __user_integer(arguments);
    // Each side is replaced on its own: with a fallback of 10, -5 x 200 becomes 10 x 200. A
    // fallback of 0 passes the values on unchanged for the caller to judge.
    if (fallback && width <= 0)
        width = fallback;
    if (fallback && height <= 0)
        height = fallback;
}

// Handlers call this after the control has its size, because locate lays it out from there.
void place(window_control *c)
{
    if (!dialog_window())
        locate(c, 0);
}

// ---- %gr ---------------------------------------------------------------------------

void graphics_region(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kGraphicsRegion);
    int32_t width = 0, height = 0;
    region_size(arguments, c, width, height, 0);
    // Checked before the surface is made, so no bitmap is asked for with an empty or huge size.
    if (width < 1 || width > kLargestRegion || height < 1 || height > kLargestRegion)
        dialog_fatal("Unreasonable graphics dimensions - %d x %d", width, height);

    graphics_request request{};
    // The options settle which further arguments follow, so they have to be read before the
    // surface pointer below.
    graphics_options(format, c, &request);
    const bool user_resize = (c->flags & control_flag::kUserResize) != 0;
    const bool metafile_resize = (c->option_flags & option_flag::kMetafileResize) != 0;
    // Pivoting needs a region that can change size, by either of the two resize options.
    if (!user_resize && !metafile_resize) {
        if (c->flags & control_flag::kPivot)
            dialog_fatal("Graphics box must have resize option to accept pivot");
        c->flags &= ~control_flag::kPivot;
    }
    if (request.background_given)
        c->background = request.background;
    const bool user_surface = (c->option_flags & option_flag::kUserSurface) != 0;
    const bool rgb = (c->option_flags & option_flag::kRgbColours) != 0;
    // From here the order is the address for the pixels, the identifier, then the callback; the
    // first is present only with the user-surface option and the second only with the grave
    // modifier.
    void **pixel_variable = user_surface ? user_void_star_star_pointer(arguments) : nullptr;
    const int32_t identifier = code.modifiers[kGrave] ? __user_integer(arguments) : kDefaultIdentifier;
    graphics_region_made = 1;

    region_surface_request r{identifier, width, height, c->background, rgb ? 1 : 0, user_surface ? 1 : 0,
                             metafile_resize ? 1 : 0, (c->option_flags & option_flag::kTransparent) ? 1 : 0};
    void *pixels = nullptr;
    // The surface carries the device context the control draws with, while the pixel address comes
    // back through the second parameter.
    auto *surface = static_cast<GRAPHICS_CONTROL_BLOCK *>(new_region_surface(&r, &pixels));
    confirm(surface);
    surface->selection_mode = request.selection_mode;
    c->type_record = surface;
    c->drawing_context = surface->hdc;
    c->surface_pixels = pixels;
    // The program has the address of the pixels as soon as this code has been handled, before the
    // rest of the format is read.
    if (pixel_variable)
        *pixel_variable = pixels;

    // With characters under 9 pixels wide the shared conversion is used; wider ones drop the
    // fraction, so at 10 pixels 103 pixels give 41 units. A missing measurer counts as 0 and takes
    // the first way.
    if (character_pixels() < 9) {
        size_from_pixels(c, width, height);
    } else {
        c->width = trunc_units_x(width);
        c->height = trunc_units_y(height);
    }
    c->pixel_width = width;
    c->pixel_height = height;
    // Entry 0 of the table is the address of a pointer to a surface, and entry 5 a function that
    // takes an identifier. It gets the identifier of that surface, or this region's own when the
    // pointer is null.
    if (metafile_resize && graphics_hook_table[5]) {
        auto *first = *reinterpret_cast<GRAPHICS_CONTROL_BLOCK **>(graphics_hook_table[0]);
        reinterpret_cast<int (*)(int)>(graphics_hook_table[5])(first ? first->id : identifier);
    }
    read_callback(arguments, code, c, "should be a graphics call-back function");
    // Can only be tested once read_callback has had its chance to fill the field.
    if (user_resize && !c->callback)
        dialog_fatal("Option user_resize on a %%gr requires a call-back function");
    place(c);
}

// ---- %pl ---------------------------------------------------------------------------

void plot_region(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kPlot);
    c->associated = nullptr;
    // Zeroed before plot_options fills it, so an option that is not given reads as 0.
    auto *plot = zeroed_with_window<plot_record>();
    c->type_record = plot;
    plot_options(format, plot);
    int32_t width = 10, height = 10;
    region_size(arguments, c, width, height, 10);
    auto *data = zeroed_with_window<plot_data>();
    c->items = data;
    // A scale of 0 marks a plot the program draws itself: it takes no curve arguments and data
    // stays zero.
    if (plot->scale != 0) {
        data->points = __user_integer(arguments);
        // Takes one argument with an x array and two without; a mismatch would shift every y array
        // after it.
        if (plot->x_array) {
            data->x_values = user_float_pointer(arguments);
        } else {
            data->x_start = __user_float(arguments, "Invalid number passed as plot initial x");
            data->x_step = __user_float(arguments, "Invalid number passed as plot x-increment");
        }
        // One array per curve, stopping at kMostGraphs however many curves the record asks for.
        for (int32_t i = 0; i < plot->graphs && i < kMostGraphs; ++i)
            data->y_values[i] = user_float_pointer(arguments);
    }
    // The context must exist before setup_vuvidedivu below, which prepares the drawing for it.
    c->drawing_context = __get_bitmap_dc(width, height);
    c->pixel_width = width;
    c->pixel_height = height;
    // The library is there before a plot drawn by the program is prepared with it.
    if (!LoadLibraryA("VUVIDEDIVU"))
        dialog_fatal("The VUVIDEDIVU library (VUVIDEDIVU.DLL) is not available");
    // Only a plot drawn by the program is prepared now, so that its own drawing calls have a
    // current plot to go to.
    if (plot->scale == 0) {
        setup_vuvidedivu(c, width, height, 0);
        current_user_drawn_plot = c;
    }
    size_from_pixels(c, width, height);
    if (code.modifiers[kGrave])
        data->grave_value = __user_integer(arguments);
    read_callback(arguments, code, c, "should be a VUVIDEDIVU call-back function");
    place(c);
}

// ---- %og ---------------------------------------------------------------------------

void opengl_region(char **format, char **arguments, const format_code &code)
{
    fancy_window &w = window();
    int32_t width = 10, height = 10;
    window_control *c = new_window_control(kOpenGl);
    region_size(arguments, c, width, height, 10);
    auto *b = zeroed_with_window<opengl_block>();
    // Counted up before use, so the first region gets 1. The block then goes to the head of
    // opengl_blocks, newest first.
    b->serial = ++opengl_serial_counter;
    b->next = opengl_blocks;
    opengl_blocks = b;
    c->type_record = b;
    graphics_request request{};
    opengl_options(format, c, &request);
    if (request.background_given)
        c->background = request.background;
    b->pixel_format = request.pixel_format;
    b->is_static = request.is_static;

    __checkGLUTstate();
    const glut_initial_state &g = glut_initial;
    if (g.width >= 0 && g.height >= 0) {
        c->width = g.width / 2;
        c->height = g.height / 2;
    } else {
        size_from_pixels(c, width, height);
    }
    if (g.x >= 0 && g.height >= 0) {
        w.flags |= window_flag::kExplicitPosition;
        w.x = g.x;
        w.y = g.y;
    } else {
        size_from_pixels(c, width, height);
    }
    // The test for a positive value matters, because the unset -1 has every bit set and would turn
    // on all the features. The bits are added to those from the options and remove none: mode 18
    // is 2 + 16 and adds double buffering and a depth buffer.
    if (g.display_mode > 0) {
        const int32_t m = g.display_mode;
        if (m & glut_mode::kDouble)
            b->pixel_format |= pixel_format::kDoubleBuffer;
        if (m & glut_mode::kAccumulation)
            b->pixel_format |= pixel_format::kAccumulation;
        if (m & glut_mode::kAlpha)
            b->pixel_format |= pixel_format::kAlpha;
        if (m & glut_mode::kDepth)
            b->pixel_format |= pixel_format::kDepth16;
        if (m & glut_mode::kStencil)
            b->pixel_format |= pixel_format::kStencil;
        if (m & glut_mode::kStereo)
            b->pixel_format |= pixel_format::kStereo;
    }
    // No menu item has been chosen yet; 0 is left free as a real value.
    b->chosen_menu_item = -1;
    b->display_state = 3;
    c->pixel_width = width;
    c->pixel_height = height;
    if (code.modifiers[kGrave])
        b->variable = user_int_pointer(arguments);
    read_callback(arguments, code, c, "should be an OpenGL call-back function");
    // The block keeps its own copy of the callback, so this has to follow read_callback.
    b->callback = c->callback;
    place(c);
    if (!LoadLibraryA("OPENGL32"))
        dialog_fatal("The DLL OPENGL32.DLL is not available");
    if (!LoadLibraryA("GLU32"))
        dialog_fatal("The DLL GLU32.DLL is not available");
}

// ---- %dw ---------------------------------------------------------------------------

void owner_drawn(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kOwnerDrawn);
    graphics_request request{};
    owner_draw_options(format, c, &request);
    if (request.background_given)
        c->background = request.background;
    // Without user_resize the program passes a device context and its bitmap gives the size. With
    // it the program passes width and height, and drawing_context is not set here.
    if (!(c->flags & control_flag::kUserResize)) {
        if ((c->flags & control_flag::kPivot) && old_resize_mechanism)
            dialog_fatal("Pivot applied to owner-draw(%%DW) control without user_resize option");
        void *context = reinterpret_cast<void *>(user_thing(arguments));
        int width = 0, height = 0;
        // A null context is caught before it is measured, and a context whose size cannot be read
        // is refused as well.
        if (!context || !bitmap_context_size(context, &width, &height))
            dialog_fatal("Invalid device context passed to %%DW");
        c->drawing_context = context;
        c->pixel_width = width;
        c->pixel_height = height;
        size_from_pixels(c, width, height);
        read_callback(arguments, code, c, "should be a draw-box call-back function");
    } else {
        // The two declarators are evaluated from left to right, so the width is taken first.
        const int32_t width = __user_integer(arguments), height = __user_integer(arguments);
        c->pixel_width = width;
        c->pixel_height = height;
        size_from_pixels(c, width, height);
        read_callback(arguments, code, c, "should be a draw-box call-back function");
        // The program supplied no picture in this form, so the callback is the only way to get
        // one.
        if (!c->callback)
            dialog_fatal("The user_resize option on %%DW requires a call-back");
    }
    place(c);
}

// ---- %gw ---------------------------------------------------------------------------

void text_window(char **format, char **arguments, const format_code &code)
{
    int32_t n = code.n, m = code.m;
    // In a template window missing sizes are raised to values that pass the check below: n = 0, m
    // = 0 becomes 2 x 2.
    if (dialog_window()) {
        if (n < 1)
            n = 2;
        if (m < 2)
            m = 2;
    }
    if (n < 1 || m < 2)
        dialog_fatal("Width and height (>1) parameters must be specified for %%GW");
    window_control *c = new_window_control(kTextWindow);
    text_window_options(format, c);
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    // Both kinds of program pass an address at this place, but of different types; they share one
    // field, so a reader must test the same window flag.
    if (window().flags & window_flag::kFortranWindow)
        c->second_variable = user_int_pointer(arguments);
    else
        c->second_variable = user_struct_star_star_pointer(arguments);
    // n = 20 and m = 10 give 80 x 80 units. The scroll bars are added on top below, so they take
    // nothing from the text area asked for.
    c->width = n * 4;
    c->height = m * 8;
    if (code.modifiers[kGrave])
        c->variable = user_int_pointer(arguments);
    if (c->flags & control_flag::kVerticalBar)
        c->width += units_from_pixels_x(GetSystemMetrics(SM_CXVSCROLL));
    if (c->flags & control_flag::kHorizontalBar)
        c->height += units_from_pixels_y(GetSystemMetrics(SM_CYHSCROLL));
    place(c);
}

// ---- %ht ---------------------------------------------------------------------------

int hypertext_scroll_callback() { return hypertext_scroll_function(); }

// The control scrolls with the window's own vertical bar. That is why it takes over the window's
// scroll settings and why a second hypertext control, or a bar the program asked for, is fatal.
void hypertext(char **format, char **arguments, const format_code &code)
{
    fancy_window &w = window();
    if (w.hypertext)
        dialog_fatal("A window may only contain one hypertext control");
    if (w.frame_flags & window_flag::kVerticalScroll)
        dialog_fatal("This window already contains an explicit vertical scroll bar - it cannot contain a "
                     "hypertext control");
    if (code.n < 1 || code.m < 2)
        dialog_fatal("Width and height (>1) parameters must be specified for %%HT");
    // Read before the control is made, so that nothing new_window_control does to the pending
    // colour can change the answer. All bits set means that no colour is pending.
    const bool colour_pending = pending_background != 0xFFFFFFFFu;
    window_control *c = new_window_control(kHypertext);
    if (!colour_pending)
        c->background = 0xC0C0C0;
    w.hypertext = c;
    auto lookup = reinterpret_cast<hypertext_lookup>(hypertext_lookup_hook);
    if (!lookup)
        dialog_fatal("No hypertext supplied");
    auto *record = zeroed_with_window<hypertext_record>();
    record->control = c;
    c->type_record = record;

    w.style |= WS_VSCROLL;
    w.frame_flags |= window_flag::kVerticalScroll | window_flag::kVerticalThumbCalls;
    // Each entry points at its own value field, so the numbers live in the window record and need
    // no variable of the program.
    w.v_scroll_values[0] = {&w.v_scroll_values[0].value, 100};
    w.v_scroll_values[1] = {&w.v_scroll_values[1].value, 10};
    // The position lives in the record, which is discarded with the window and not before, so the
    // pointer stays good while the bar is in use.
    w.v_scroll_position = &record->scroll_position;
    w.v_scroll_callback = reinterpret_cast<void *>(hypertext_scroll_callback);

    const char *name = get_standard_string(format, arguments, "hyperlink");
    const size_t length = strlen(name ? name : "");
    // One byte more than the name; the block is zeroed, so the copy is already terminated. A null
    // name is handled as an empty one.
    char *copy = zeroed_with_window<char>(length + 1);
    memcpy(copy, name ? name : "", length);
    // Only the ASCII letters a to z change, so "index1" is looked up as "INDEX1" and accented
    // bytes stay as they are. The program's own string is not touched.
    for (char *p = copy; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    record->name = copy;
    void *title = nullptr;
    if (!lookup(copy, &record->document, &title))
        dialog_fatal("Unknown document name passed to %%HT");
    // The control and the record share this one copy, which the window owns.
    c->text = copy;
    c->width = code.n * 4;
    c->height = code.m * 8;
    if (code.modifiers[kGrave]) {
        c->flags |= control_flag::kGraveHypertext;
        if (!code.modifiers[kCaret])
            dialog_fatal("%%`HT requires a callback");
    }
    read_callback(arguments, code, c, "should be a list-box call-back function");
    place(c);
}

// ---- %uw, %eq, %gp -------------------------------------------------------------------

void user_window(char **format, char **arguments, const format_code &)
{
    window_control *c = new_window_control(kUserWindow);
    c->text = get_standard_string(format, arguments, "window class-name");
    const int32_t width = __user_integer(arguments), height = __user_integer(arguments);
    size_from_pixels(c, width, height);
    c->pixel_width = width;
    c->pixel_height = height;
    // These two fields hold plain integers for this control type, not addresses, and must not be
    // dereferenced.
    c->type_record = reinterpret_cast<void *>(static_cast<intptr_t>(__user_integer(arguments)));
    c->items = reinterpret_cast<void *>(static_cast<intptr_t>(__user_integer(arguments)));
    // The low 32 bits of the second integer, kept as a bit pattern: -1 becomes 0xFFFFFFFF.
    c->user_extended_style = static_cast<uint32_t>(reinterpret_cast<intptr_t>(c->items));
    c->handle_variable = user_int_pointer(arguments);
    place(c);
}

// A width of 0 asks for the size to be measured. The height argument is still taken from the list
// in that case, but its value is replaced.
void equation(char **format, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kEquation);
    c->text = get_standard_string(format, arguments, "equation");
    if (dialog_window())
        c->identifier = __user_integer(arguments);
    int32_t width = __user_integer(arguments), height = __user_integer(arguments);
    if (code.modifiers[kGrave])
        c->flags |= control_flag::kGraveEquation;
    if (width == 0) {
        int32_t ascent = 0, descent = 0, measured = 0;
        if (equation_measure_hook) {
            // No window is needed for measuring, so the screen's context is borrowed; it must be
            // given back on the way out.
            HDC dc = GetDC(nullptr);
            equation_measure_hook(dc, c->text ? c->text : "", &ascent, &descent, &measured,
                                  code.modifiers[kGrave] ? 1 : 0);
            ReleaseDC(nullptr, dc);
        }
        // 16 pixels are added each way: a measured width of 40 with heights 12 and 5 gives 56 x
        // 33. Without a hook the result is 16 x 16.
        width = measured + 16;
        height = ascent + descent + 16;
    }
    c->pixel_width = width;
    c->pixel_height = height;
    size_from_pixels(c, width, height);
    place(c);
}

// An empty control that only marks a place, with two integer variables of the program attached. It
// calls locate directly, so unlike the others it takes part in the layout of a template window
// too.
void position_marker(char **, char **arguments, const format_code &code)
{
    window_control *c = new_window_control(kPositionMarker);
    if (code.modifiers[kGrave])
        c->flags |= control_flag::kRelativePosition;
    c->variable = user_int_pointer(arguments);
    c->second_variable = user_int_pointer(arguments);
    c->width = c->height = 0;
    locate(c, 0);
}


}  // namespace

// Returns 1 when the code was one of these and 0 otherwise. On 0 neither the format nor the
// arguments have moved, so the caller can still offer the code elsewhere.
int do_region_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('G', 'R'): graphics_region(format, arguments, code); return 1;
    case code_of('P', 'L'): plot_region(format, arguments, code); return 1;
    case code_of('O', 'G'): opengl_region(format, arguments, code); return 1;
    case code_of('D', 'W'): owner_drawn(format, arguments, code); return 1;
    case code_of('G', 'W'): text_window(format, arguments, code); return 1;
    case code_of('H', 'T'): hypertext(format, arguments, code); return 1;
    case code_of('U', 'W'): user_window(format, arguments, code); return 1;
    case code_of('E', 'Q'): equation(format, arguments, code); return 1;
    case code_of('G', 'P'): position_marker(format, arguments, code); return 1;
    default: return 0;
    }
}
