/* The button codes in shown razad windows: a thread timer waits for the
 * window, notes what its controls and records hold and closes it. Sizes are
 * read back from the control windows and the dialog base units; the records
 * through the test seam. The picture routines are stood in for by fakes
 * installed in the picture seams, so that tool bars and button bars have
 * pictures of known sizes. Fatal cases run passive: the hook writes the
 * text to hook.txt. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

// Win32 functions pop their own arguments, so both the declarations below and the tick procedure
// handed to SetTimer must carry this attribute; without it the stack pointer would be wrong after
// a call.
#define WINAPI __attribute__((stdcall))
extern "C" {
// Gives an untyped address for a name. What lies there differs by name: a variable, a function or
// a table of function pointers, so each caller must ask for the matching type.
void *__brox_test_seam(const char *name);
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetDlgCtrlID(void *window);
// The RECT is passed as four ints in the order left, top, right, bottom, so callers need an int[4]
// and take width as r[2] - r[0] and height as r[3] - r[1].
int WINAPI GetWindowRect(void *window, int *rectangle);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI GetDialogBaseUnits(void);
void *WINAPI GetFocus(void);
}

namespace {

constexpr unsigned kClose = 0x10;
// Declared ahead because unknown_colour, among the colour cases, needs it before its definition
// with the other stops.
void passive();

template <typename T>
T seam(const char *name)
{
    // The cast is unchecked: a T that does not fit the name still compiles and goes wrong only
    // when it is used.
    return reinterpret_cast<T>(__brox_test_seam(name));
}

// ---- The driver: the inspection runs once the window shows, then it closes ----
void (*inspection)(fancy_window *w);
// Holds the timer's id from inspect_with until tick kills it, and 0 otherwise.
unsigned driving_timer;
int inspecting;

// Runs inside razad's own message loop, on the thread that is blocked in the razad call. Until a
// visible window exists each tick returns without effect and the next one tries again; the first
// that finds one does the whole job.
void WINAPI tick(void *, unsigned, unsigned id, unsigned long)
{
    // The seam gives the address of the pointer, which is read afresh on each tick because the
    // window is created after the timer starts.
    fancy_window *w = *seam<fancy_window **>("current_window");
    if (inspecting || !w || !w->window || !IsWindow(w->window) || !IsWindowVisible(w->window))
        return;
    inspecting = 1;
    // Stopped before the inspection, so that no further tick inspects or closes the same window.
    // The timer belongs to no window, hence the null handle and the id that the procedure was
    // given.
    KillTimer(nullptr, id);
    driving_timer = 0;
    if (inspection)
        inspection(w);
    // Posted, not sent: the close is handled by the loop after this procedure has returned and
    // cleared inspecting, not in the middle of the tick.
    PostMessageA(w->window, kClose, 0, 0);
    inspecting = 0;
}

// Call it just before each razad call, since that call does not return until the window closes.
// One call serves one window, because tick kills the timer; a case with two windows calls it
// twice.
void inspect_with(void (*what)(fancy_window *))
{
    inspection = what;
    // With no window Windows ignores the id of 0 and returns a new one. The first tick comes after
    // about 10 ms, once messages are being taken.
    driving_timer = SetTimer(nullptr, 0, 10, tick);
}

struct base_units {
    int hu, vu;
};
base_units units()
{
    const long u = GetDialogBaseUnits();
    // The low word is the horizontal unit and the high word the vertical one: 0x00100008 gives hu
    // 8 and vu 16.
    return {static_cast<int>(u & 0xFFFF), static_cast<int>((u >> 16) & 0xFFFF)};
}

// The window's size in layout units, as its pixels give them back.
void put_unit_size(const char *what, void *window, int width_units, int height_units)
{
    // A layout unit is a quarter of hu across and an eighth of vu down. With hu 8 and vu 16, 48 x
    // 12 units must measure 96 x 24 pixels. Multiplying before dividing matters: with hu 7, 6
    // units are 42 / 4 = 10 pixels, where dividing first would give 6. A negative height_units
    // leaves the height unchecked.
    int r[4] = {};
    GetWindowRect(window, r);
    const base_units b = units();
    put_text(what);
    const bool width_ok = r[2] - r[0] == width_units * b.hu / 4;
    const bool height_ok = height_units < 0 || r[3] - r[1] == height_units * b.vu / 8;
    put_text(width_ok && height_ok ? " as its units\n" : " not as its units\n");
}

// ---- Push buttons: classes, ids, styles, the default button and the focus ------
void note_buttons(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->control_window)
            continue;
        char name[40] = "", text[40] = "";
        GetClassNameA(c->control_window, name, sizeof name);
        GetWindowTextA(c->control_window, text, sizeof text);
        // Index -16 is GWL_STYLE. The low four bits of a button's style hold its kind, so they are
        // compared as a number and not tested bit by bit.
        const long style = GetWindowLongA(c->control_window, -16);
        put_text(name), put_text(" ["), put_text(text), put_text("] id ");
        put_int(GetDlgCtrlID(c->control_window));
        put_text((style & 0xF) == 1 ? " BS_DEFPUSHBUTTON" : (style & 0xF) == 0 ? " BS_PUSHBUTTON" : " other");
        put_text(" number ");
        // The cast holds because the window has push buttons alone; a control of another kind in
        // the format would need a type check first.
        put_int(static_cast<button_record *>(c->type_record)->number);
        put_text(GetFocus() == c->control_window ? " focus\n" : "\n");
    }
    brox_screenshot(w->window, "buttons_ok_cancel");
}
void ok_cancel()
{
    inspect_with(note_buttons);
    put_int_line("razad returned", __razad("%bt[OK]%`bt[Cancel]"));
}

// A read-only %`rd takes no focus: the button after it does.
void note_focus(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        char name[40] = "";
        if (c->control_window)
            GetClassNameA(c->control_window, name, sizeof name);
        put_text(name), put_text(GetFocus() == c->control_window ? " focus\n" : "\n");
    }
}
void read_only_then_button()
{
    int value = 7;
    inspect_with(note_focus);
    __razad("%`rd%bt[OK]", &value);
}

// Three %bt and a %tt count 1 to 4; every window starts again at 1.
void note_numbers(fancy_window *w)
{
    put_text("numbers");
    // Types 1 and 22 are the two kinds this case counts; the test also keeps the cast to
    // button_record away from other records.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 1 || c->type == 22)
            put_text(" "), put_int(static_cast<button_record *>(c->type_record)->number);
    put_text("\n");
}
void numbers()
{
    inspect_with(note_numbers);
    __razad("%bt[a]%bt[b]%bt[c]%tt[d]");
    inspect_with(note_numbers);
    // The %bk between the buttons lets the printed numbers show whether it takes one itself.
    __razad("%bt[e]%bk%bt[f]");
}

// ---- Drawn buttons ----------------------------------------------------------------------
void note_drawn(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->control_window)
            continue;
        char name[40] = "";
        GetClassNameA(c->control_window, name, sizeof name);
        const button_record *r = static_cast<button_record *>(c->type_record);
        put_text("type "), put_int(c->type), put_text(" "), put_text(name);
        put_text(" lines "), put_int(r->line_count);
        put_text(" accelerator "), put_int(r->accelerator), put_text("\n");
    }
    // The list belongs to the window, not to a control, so it is walked once after the controls.
    const accelerator_entry *a = w->accelerators;
    put_text("accelerators:");
    for (; a; a = a->next) {
        put_text(" {"), put_hex(a->message), put_text(", "), put_int(static_cast<int>(a->command));
        // The callback field is compared with a control's address, not a function's. The last
        // control here is the %bt[&Go], so changing the order of the format changes what this line
        // reports.
        put_text(a->callback == w->last_control ? ", the drawn button, " : a->callback ? ", other, " : ", 0, ");
        put_hex(a->key), put_text("}");
    }
    put_text("\n");
    brox_screenshot(w->window, "buttons");
}
void drawn()
{
    inspect_with(note_drawn);
    __razad("%bt[Plain]%`bt[Default]%bt[two\nlines]%bk%bt[&Go]");
}

// ---- Sizes --------------------------------------------------------------------------------
void note_sizes(fancy_window *w)
{
    // The controls are taken by position, in the order of the format in sizes(); a code added or
    // moved there must be followed here.
    window_control *c = w->first_control;
    put_unit_size("%5bt: 32 units wide", c->control_window, 32, -1);
    c = c->next;
    put_unit_size("%tt: 48 x 12 units", c->control_window, 48, 12);
    c = c->next;
    put_unit_size("%`rb[] without a caption: 6 x 6 units", c->control_window, 6, 6);
    // %bi must add no control of its own for this to hold: the button after the plain one is then
    // the one that carries the icon. Both have the caption x, so their widths differ by the icon
    // alone.
    window_control *plain = c->next, *with_icon = plain->next;
    put_text("an icon adds "), put_int(with_icon->width - plain->width);
    put_text(" units (128 / "), put_int(__lumipane_info("PIXELS_PER_H_UNIT")), put_text(" raised)\n");
    put_text("its type "), put_int(with_icon->type), put_text("\n");
}
void sizes()
{
    int state = 0;
    inspect_with(note_sizes);
    __razad("%5bt[x]%tt[Tool]%`rb[]%bt[x]%bi[icon]%bt[x]", &state);
}

// ---- Colours: %bc by name or value colours the next %bt alone; %`bc binds a variable --
int32_t colour_variable = 0x123456;
void note_colours(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        // A null colour pointer means that no colour was given, so it is tested before it is read.
        const button_record *r = static_cast<button_record *>(c->type_record);
        put_text("type "), put_int(c->type), put_text(" colour ");
        if (!r->colour)
            put_text("none");
        else
            put_hex(static_cast<unsigned>(*r->colour));
        // Comparing addresses, not values, tells a bound variable from a copy of its value.
        put_text(r->colour == &colour_variable ? " (the variable)" : "");
        put_text(c->flags & control_flag::kColourVariable ? " follows it\n" : "\n");
    }
}
void colours()
{
    inspect_with(note_colours);
    // %bc with a name in brackets takes no argument, so 0xFF goes to the bare %bc and the address
    // to %`bc. The odd capitals test that names match in either case.
    __razad("%bc[GrAy]%bt[a]%bt[b]%bc%bt[c]%`bc%bt[d]", 0xFF, &colour_variable);
}
void unknown_colour() { passive(), __razad__("*C", "%bc[pink]%bt[x]"); }

// ---- Radio buttons, check boxes and gangs ---------------------------------------------
int a = 1, b = 0, c3 = 0, check = 0;
void note_radio(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 10)
            continue;
        // Among the button kinds 4 is BS_RADIOBUTTON and 2 is BS_CHECKBOX.
        const long style = GetWindowLongA(c->control_window, -16) & 0xF;
        put_text("["), put_text(c->text), put_text(style == 4 ? "] BS_RADIOBUTTON\n" : style == 2 ? "] BS_CHECKBOX\n" : "] other\n");
    }
    auto gang_check = seam<void (*)(void *, int32_t *)>("gang_check");
    // a starts at 1, so unless something changed it the gang has two members set when the check
    // begins. The values are printed without spaces, in the order a, b, c3: 010 means that b alone
    // is set.
    b = 1;
    gang_check(w->window, &b);
    put_text("b set: "), put_int(a), put_int(b), put_int(c3), put_text("\n");
    // Clearing the member asks the gang to stand with none set; the digits show how the check
    // answers.
    b = 0;
    gang_check(w->window, &b);
    put_text("b cleared in a strict gang: "), put_int(a), put_int(b), put_int(c3), put_text("\n");
}
void radio()
{
    inspect_with(note_radio);
    // The gang takes the first three addresses, then each %rb takes its own. check is not in the
    // gang, which makes the last control independent of it.
    __razad("%`3ga%`rb[a]%`rb[b]%`rb[c]%rb[check]", &a, &b, &c3, &a, &b, &c3, &check);
}

// ---- Tool bars and button bars over fake pictures --------------------------------------
void fake_size(void *, const char *name, int32_t *width, int32_t *height)
{
    *width = name[0] == 'w' ? 30 : 20;
    *height = 10;
}
// Only its address is used, as a picture handle that the inspections can recognise.
int fake_bitmap;
// The name missing alone fails to load, which missing_bitmap relies on.
void *fake_load(const char *name, int32_t, int32_t) { return strcmp(name, "missing") ? &fake_bitmap : nullptr; }
int images_made;
void *fake_image(void *, int32_t, int32_t, int32_t, const char *text, int32_t *width, int32_t *height, int32_t,
                 int32_t measure_only)
{
    // A measuring call reports 40 x 20 with text and 24 x 20 without, makes nothing and is not
    // counted, so images_made holds real images only.
    if (measure_only) {
        *width = text && *text ? 40 : 24;
        *height = 20;
        return nullptr;
    }
    ++images_made;
    return &fake_bitmap;
}
// Must run before the razad call, as the pictures are asked for while the window is built. The
// fakes stay installed afterwards.
void install_fake_pictures()
{
    picture_seams *hooks = seam<picture_seams *>("picture_hooks");
    hooks->size_bitmap = fake_size;
    hooks->load_resource = fake_load;
    hooks->make_button_image = fake_image;
}

void note_tool_bar(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 8)
            continue;
        int r[4] = {};
        GetWindowRect(c->control_window, r);
        put_text("tool button at +"), put_int(c->pixel_offset_x), put_text("+"), put_int(c->pixel_offset_y);
        put_text(" "), put_int(r[2] - r[0]), put_text("x"), put_int(r[3] - r[1]);
        put_text(" names "), put_text(static_cast<button_record *>(c->type_record)->bitmaps[0]);
        put_text(" state "), put_int(*static_cast<int32_t *>(c->variable)), put_text("\n");
    }
}
void tool_bar()
{
    // Different values, so the state printed for a button shows which argument reached which
    // place.
    static int32_t s[4] = {1, 2, 3, 4};
    install_fake_pictures();
    inspect_with(note_tool_bar);
    // Each button takes three picture names and a state. Only wa begins with w, so the first
    // button alone has a picture 30 wide, which shows how an unequal width shifts its neighbours.
    __razad("%2.2tb", "wa", "b", "c", &s[0], "d", "e", "f", &s[1], "g", "h", "i", &s[2], "j", "k", "l", &s[3]);
}

int32_t adjusted_columns;
int size_adjust()
{
    // The seam holds a pointer to the bar's widths, so the write to widths[0] below changes the
    // array itself. Two entries are read, which needs a bar of at least two columns, as %2ib
    // gives.
    int32_t *widths = *seam<int32_t **>("bar_column_widths");
    adjusted_columns = *seam<int32_t *>("bar_columns");
    put_text("SIZE_ADJUST: "), put_text(__lumipane_string("CALL_BACK_REASON"));
    put_text(", widths "), put_int(widths[0]), put_text(" "), put_int(widths[1]), put_text("\n");
    widths[0] = 50;
    return 2;
}
// Stands only as a valid call-back address; no case here presses a button.
int on_button() { return put_text(""), 2; }
void note_button_bar(fancy_window *w)
{
    window_control *c = w->first_control;
    const button_bar *bar = static_cast<button_bar *>(c->type_record);
    put_text("bar of "), put_int(bar->count), put_text(", options "), put_int(static_cast<int>(bar->options));
    put_text(", "), put_int(c->pixel_width), put_text("x"), put_int(c->pixel_height), put_text(" pixels\n");
    for (int i = 0; i < bar->count; ++i) {
        const button_bar_entry &e = bar->entries[i];
        put_text("  "), put_int(e.left), put_text(","), put_int(e.top), put_text(" "), put_int(e.right);
        put_text(","), put_int(e.bottom), put_text(" text ["), put_text(e.text ? e.text : "(none)");
        put_text("] help ["), put_text(e.help ? e.help : "(none)"), put_text("]\n");
    }
    put_text("images made "), put_int(images_made), put_text("\n");
}
void button_bar_case()
{
    static int32_t s[2];
    install_fake_pictures();
    inspect_with(note_button_bar);
    // Each button takes its picture string, its state and its call-back; the size_adjust for %?
    // follows after both buttons.
    __razad("%?^2ib[const_width,Const-Height][first][second]", "open/Open", &s[0], on_button, "save", &s[1],
            on_button, size_adjust);
}

// ---- Separators and the tool-bar band -------------------------------------------------
void *fake_separator(int32_t *width, int32_t *)
{
    *width = 8;
    // The height is left as the caller had it; only the width of 8 comes from here.
    return &fake_bitmap;
}
void note_separators(fancy_window *w)
{
    const int line = __lumipane_info("PIXELS_PER_V_UNIT");
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 31)
            continue;
        // A separator is kept as a bar with a single entry, so entry 0 is the whole of it.
        const button_bar_entry &e = static_cast<button_bar *>(c->type_record)->entries[0];
        put_text("separator: in a tool bar "), put_text(c->flags & control_flag::kInToolBar ? "yes" : "no");
        put_text(", first "), put_text(c->flags & control_flag::kFirstSeparator ? "yes" : "no");
        put_text(", bitmap "), put_text(e.images[0] == &fake_bitmap ? "kept" : "lost");
        put_text(", "), put_int(e.right), put_text(" wide, (9 units x line / 8 - 2) high ");
        // With a line of 16 pixels this is 9 * 16 / 8 - 2 = 16.
        put_text(e.bottom == 9 * line / 8 - 2 ? "yes\n" : "no\n");
    }
}
void separators()
{
    seam<picture_seams *>("picture_hooks")->make_bitmap_separator = fake_separator;
    inspect_with(note_separators);
    __razad("%se", 1.0);
    // The same window again: the second output shows whether the first-separator mark depends on
    // windows opened earlier.
    inspect_with(note_separators);
    __razad("%se", 1.0);
}

void note_band(fancy_window *w)
{
    const int line = __lumipane_info("PIXELS_PER_V_UNIT");
    const system_colour_set *colours = seam<system_colour_set *>("system_colours");
    // This is the %bt[a] before the %bx. With a line of 16 pixels its expected offset is 16 / 2 +
    // 1 = 9.
    window_control *button = w->first_control;
    put_text("the button moved down by half a line and 1: ");
    put_text(button->pixel_offset_y == line / 2 + 1 ? "yes\n" : "no\n");
    put_text("tool-bar depth given: "), put_text(w->tool_bar_depth > 0 ? "yes\n" : "no\n");
    put_text("top margin "), put_int(w->margins[1]), put_text("\n");
    put_text("background the 3-D face: "), put_text(w->background == colours->face ? "yes\n" : "no\n");
    put_text("%bx used "), put_int(static_cast<int>(w->bx_used)), put_text("\n");
    brox_screenshot(w->window, "buttons_tool_bar_band");
}
void band()
{
    inspect_with(note_band);
    __razad("%bt[a]%bx%bt[b]", 1.0);
}

// ---- Stops ------------------------------------------------------------------------------
void to_the_file(const char *text)
{
    // Binary mode keeps line ends as they were given, and opening for writing replaces the text of
    // an earlier run.
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// Each stop calls this first, and the comma operator guarantees that order, so the hook is in
// place when razad fails.
void passive() { __set_passive_razad(to_the_file); }
void two_defaults() { passive(), __razad__("*C", "%`bt[A]%`bt[B]"); }
void gang_of_one() { int v = 0; passive(), __razad__("*C*I", "%1ga", &v); }
// The leading string gives the types of what follows: *C for the format, then an F for each
// floating-point value.
void two_bands() { passive(), __razad__("*CFF", "%bx%bx", 0.5, 0.5); }
void band_after_a_pivot() { passive(), __razad__("*CF", "%pv%bx", 0.5); }
void missing_bitmap()
{
    int v = 0;
    install_fake_pictures();
    passive(), __razad__("*C*C*I*C", "%ib", "missing", &v, on_button);
}
void two_separators() { passive(), __razad__("*CF", "%2se", 1.0); }
void separator_options() { passive(), __razad__("*CF", "%se[const_width]", 1.0); }
void bar_option() { passive(), __razad__("*C", "%ib[round]"); }
void not_a_callback() { passive(), __razad__("*C*C", "%^bt[x]", "NO_SUCH_ACTION"); }

// A new case needs only a row here, as main takes the count from the array. The function for
// button_bar has a longer name because button_bar is already the record type.
const named_case cases[] = {
    {"ok_cancel", ok_cancel},
    {"read_only_then_button", read_only_then_button},
    {"numbers", numbers},
    {"drawn", drawn},
    {"sizes", sizes},
    {"colours", colours},
    {"unknown_colour", unknown_colour},
    {"radio", radio},
    {"tool_bar", tool_bar},
    {"button_bar", button_bar_case},
    {"separators", separators},
    {"band", band},
    {"two_defaults", two_defaults},
    {"gang_of_one", gang_of_one},
    {"two_bands", two_bands},
    {"band_after_a_pivot", band_after_a_pivot},
    {"missing_bitmap", missing_bitmap},
    {"two_separators", two_separators},
    {"separator_options", separator_options},
    {"bar_option", bar_option},
    {"not_a_callback", not_a_callback},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
