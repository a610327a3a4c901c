/* The font and colour codes. Most cases read the window's record half-way
 * through its format: a call ending in "&" leaves the window current and
 * unfinished, the record is read through the test seam, and a last passive
 * call finishes it without showing it. The fonts controls really get are
 * read back with WM_GETFONT from shown windows, closed by a thread timer.
 * Stops run passive: the hook writes the text to hook.txt. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "razad_inspect.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
// These declarations are written by hand with handles as plain void pointers, so each must agree
// with the system's own in argument sizes and calling convention.
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI GetTextMetricsA(void *dc, void *metrics);
int WINAPI GetObjectA(void *object, int size, void *buffer);
void *WINAPI GetStockObject(int index);
int WINAPI GetDeviceCaps(void *dc, int index);
unsigned long WINAPI GetSysColor(int index);
void *WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, unsigned italic,
                         unsigned underline, unsigned strike_out, unsigned char_set, unsigned out_precision,
                         unsigned clip_precision, unsigned quality, unsigned pitch_and_family, const char *face);
}

namespace {

constexpr unsigned kClose = 0x10, kGetFont = 0x31;
constexpr int kSystemFont = 13, kDefaultGuiFont = 17, kLogPixelsY = 90, kWindowText = 8;

// The head of the start-up record (gui_startup.h): the library's default font is its fourth word.
struct startup_head {
    // Not read here: the two words only keep default_font at its place, 12 bytes into the record
    // with 32-bit pointers.
    int32_t windows_version, validate_jumps;
    void *tooltip_font, *default_font;
};


// The seam gives the address of the library's variable, so each call reads it afresh. The cases
// take the record before finish() and leave it alone afterwards.
fancy_window *current() { return *seam<fancy_window **>("current_window"); }
void *library_default_font() { return seam<startup_head *>("startup_values")->default_font; }

void to_the_file(const char *text)
{
    // Mode "wb" empties the file first, so a second report in one run replaces the first, and line
    // ends are written untranslated.
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
void passive() { __set_passive_razad(to_the_file); }
// Ends the window that a call with "&" left open, without showing it.
void finish()
{
    // The hook has to be in place before the next call: that one has no "&", so it completes the
    // format, and without the hook the window would open and wait to be closed.
    passive();
    __razad("");
}

const char *yes(bool condition) { return condition ? "yes" : "no"; }
void put_line(const char *what, bool condition) { put_text(what), put_text(": "), put_text(yes(condition)), put_text("\n"); }

logfont_record description_of(void *font)
{
    // The record starts zeroed because GetObjectA writes nothing for a handle it can't describe. A
    // null font therefore reads as weight 0 and height 0, not as leftover stack contents.
    logfont_record f{};
    GetObjectA(font, sizeof f, &f);
    return f;
}

// The scale a whole font gives: its text height over the base height.
double scale_of(void *font, int base)
{
    void *dc = GetDC(nullptr);
    // GetTextMetricsA measures whatever font the context holds, so the font is selected first. The
    // old one goes back before the context is released, which leaves the font free of it.
    void *old = SelectObject(dc, font);
    // Sixteen words are 64 bytes, more than the 56 of a TEXTMETRICA, so the call stays inside the
    // array.
    int32_t metrics[16] = {};  // TEXTMETRICA: tmHeight first
    GetTextMetricsA(dc, metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // A font description's height is negative when it counts character height, while tmHeight is
    // positive, so the sign is dropped: 16 over -10 gives 1.6. The base must not be 0 here;
    // base_height_zero covers that case without this function.
    const double scale = double(metrics[0]) / base;
    return scale < 0 ? -scale : scale;
}

window_control *text_control(fancy_window *w, const char *text)
{
    // The whole text must match, and the first match in list order wins, so the formats give each
    // piece they look up a text of its own: "x%suA" is found as "x" and "A". The type test keeps
    // out a button with the same caption.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 0 && c->text && !strcmp(c->text, text))
            return c;
    return nullptr;
}

// What WM_GETFONT gives for a control's window.
void *font_of(window_control *c) { return (void *)SendMessageA(c->control_window, kGetFont, 0, 0); }

// ---- The font controls get --------------------------------------------------------------
void * expected_font;
void note_control_fonts(fancy_window *w)
{
    int made = 0, with_it = 0;
    for (window_control *c = w->first_control; c; c = c->next) {
        // A control without a window can't answer WM_GETFONT, so it counts in neither total. The
        // result is right when both totals agree.
        if (!c->control_window)
            continue;
        ++made;
        with_it += font_of(c) ==
                   expected_font;
    }
    put_text("controls "), put_int(made), put_text(", with the font "), put_int(with_it), put_text("\n");
    // The doubles are compared for exact equality, so scale_of has to do the same division as the
    // library, not merely come close to it.
    put_line("scale from the font's text height", w->scale == scale_of(expected_font, w->base_font_height));
}
void user_default()
{
    // Set before the windows open, because note_control_fonts reads it while __razad is still
    // running.
    expected_font = GetStockObject(kDefaultGuiFont);
    static const char *const formats[] = {"%fn[user_default]Text%bt[OK]", "%fn[USER_DEFAULT]Text%bt[OK]",
                                          "%fdText%bt[OK]"};
    for (const char *format : formats) {
        put_text(format), put_text(": ");
        // The inspection is registered again for each format, ahead of the call that shows its
        // window.
        inspect_with(note_control_fonts);
        __razad(format);
    }
}
void font_handle()
{
    // A font created here is a handle apart from the stock fonts, so a control that kept a default
    // font would lower the second total.
    expected_font = CreateFontA(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    put_text("%fh: ");
    inspect_with(note_control_fonts);
    __razad("%fhText%bt[OK]", expected_font);
}

// %fb: text buttons take the button font; the text after it the current one.
void note_button_font(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->control_window)
            continue;
        // A control that uses the system font may answer WM_GETFONT with null, which
        // description_of turns into weight 0.
        const logfont_record f = description_of(font_of(c));
        put_text(c->type == 0 ? "text " : "button "), put_text(c->text ? c->text : "");
        put_text(" weight "), put_int(f.weight), put_text("\n");
    }
    brox_screenshot(w->window, "font_codes_button_font");
}
void button_font()
{
    inspect_with(note_button_font);
    // The order is the test: %fb comes while %bf is in force and %`bf follows it, so the button
    // should stay bold while "plain" goes back to the normal weight.
    __razad("%bf%fb%`bfplain%bt[Bold]");
}

// ---- %gf -------------------------------------------------------------------------------
void get_font()
{
    void *f[5] = {};
    // Each %gf stores the font in force at its place in the format, so one pass gives five
    // readings: at the start, then after %fd, %sf, %`sf and %bf.
    __razad("%gf%fd%gf%sf%gf%`sf%gf%bf%gf&", &f[0], &f[1], &f[2], &f[3], &f[4]);
    fancy_window *w = current();
    put_line("no font chosen: SYSTEM_FONT", f[0] == GetStockObject(kSystemFont));
    put_line("%fd: DEFAULT_GUI_FONT", f[1] == GetStockObject(kDefaultGuiFont));
    put_line("%sf: SYSTEM_FONT", f[2] == GetStockObject(kSystemFont));
    put_line("%`sf: the library's default font", f[3] == library_default_font());
    // The second comparison shows that %bf led to a font other than the library's default, which
    // was in force just before it.
    put_line("%bf: the window's current font", f[4] == w->current_font && f[4] != f[3]);
    finish();
}

// In a Fortran window %gf stores through an INTEGER argument.
void fortran_get_font()
{
    // The format is seven characters with its closing blank. Its length, 7, goes last in the call,
    // after the other arguments, the way Fortran passes a CHARACTER's length.
    static char format[8] = "%fd%gf ";
    int32_t cell = 0;
    passive();
    RAZAD(2, format, &cell, 7);
    put_line("Fortran %gf: DEFAULT_GUI_FONT in the INTEGER", cell == int32_t(reinterpret_cast<intptr_t>(
                                                                          GetStockObject(kDefaultGuiFont))));
}

// ---- The font description ---------------------------------------------------------------
void describe(const char *text, const logfont_record &f)
{
    put_text(text), put_text(": weight "), put_int(f.weight), put_text(" italic "), put_int(f.italic);
    put_text(" underline "), put_int(f.underline), put_text(" charset "), put_int(f.char_set), put_text("\n");
}
void descriptions()
{
    // Each style is switched off before the next text, so "bold", "italic" and "under" show one
    // style each. %it and %bf are then left on ahead of %fn, so "face" shows what choosing a face
    // does to them. The 2 is the argument of %cs.
    __razad("plain%bfbold%`bf%ititalic%`it%ulunder%`ul%it%bf%fn[Liberation Sans]face%cssymbols&", 2);
    fancy_window *w = current();
    const int base = w->base_font_height;
    static const char *const texts[] = {"plain", "bold", "italic", "under", "face", "symbols"};
    for (const char *text : texts) {
        window_control *c = text_control(w, text);
        // The font comes from the control's record, not from WM_GETFONT, since this window is
        // never shown.
        describe(text, description_of(c->font));
    }
    const logfont_record face = description_of(text_control(w, "face")->font);
    put_line("face: Liberation Sans", !strcmp(face.face_name, "Liberation Sans"));
    put_line("face: the height before it", face.height == base);
    put_line("the scale left at 1.0", w->scale == 1.0);
    finish();
}

void point_size()
{
    __razad("%fd%pttwenty&", 20);
    fancy_window *w = current();
    void *dc = GetDC(nullptr);
    // The product comes before the division because these are integers: at 96 dots per inch 96 *
    // 20 / 72 is 26, whereas 20 / 72 first would give 0. The minus sign asks for character height,
    // so the expected value is -26.
    const int height = -(GetDeviceCaps(dc, kLogPixelsY) * 20 / 72);
    ReleaseDC(nullptr, dc);
    put_line("%pt 20: the height of 20 points", description_of(text_control(w, "twenty")->font).height == height);
    put_line("the font changed on the line", (w->flags & window_flag::kFontChangedOnLine) != 0);
    finish();
}

// %sf goes back to the system font, %`sf to the library's default font.
void standard_font()
{
    // A font, a scale of 2.0 and a red text colour are set first, so that each check below has
    // something for %sf to undo.
    __razad("%fd%ts%tc[red]%sf&", 2.0);
    fancy_window *w = current();
    put_line("%sf: no font, the system font", w->current_font == nullptr);
    // memcmp takes in every byte, even those after the end of the face name, so only a full copy
    // of the default description passes.
    put_line("%sf: the default description", !memcmp(&w->font, seam<logfont_record *>("default_font_description"),
                                                       sizeof w->font));
    put_line("%sf: scale 1.0", w->scale == 1.0);
    put_line("%sf: the window-text colour", w->text_colour == GetSysColor(kWindowText));
    // This continues the same unfinished window, so w still holds. %pt may follow here because
    // %`sf, unlike %sf, leaves a font that is not the system font.
    __razad("%`sf%pt&", 12);
    put_line("%`sf then %pt: a font of its own", w->current_font != nullptr &&
                                                     w->current_font != library_default_font());
    finish();
}

// After __use_windows95_font, %sf too gives the library's default font.
void windows95_font()
{
    __use_windows95_font();
    // The same %sf and %pt sequence is one of the stops, in pt_after_sf; only the call above makes
    // it acceptable here.
    __razad("%fd%sf%pt&", 12);
    fancy_window *w = current();
    put_line("%sf after __use_windows95_font: a font of its own, %pt allowed",
             (w->flags & window_flag::kNonSystemFont) && w->current_font != nullptr);
    finish();
}

// A base font height of 0 gives a whole font the scale 1.0.
void base_height_zero()
{
    finish();  // starts the library, which records the default description
    // The height is cleared after the start, which would otherwise write over it, and before the
    // next window opens and takes its base height from it.
    seam<logfont_record *>("default_font_description")->height = 0;
    __razad("%fd&");
    put_line("base height 0: scale 1.0", current()->base_font_height == 0 && current()->scale == 1.0);
    finish();
}

// ---- %ts -------------------------------------------------------------------------------
void text_scale()
{
    __razad("%fd&");
    fancy_window *w = current();
    // Kept for the last check, which needs the scale from %fd to differ from 1.5 to tell the two
    // apart.
    const double first = w->scale;
    const int base = w->base_font_height;
    // Each %ts saves the scale it replaces: the first saves the one from %fd, the second saves 1.5
    // over it.
    __razad("%ts%ts&", 1.5, 2.0);
    put_line("%ts 2.0: the scale", w->scale == 2.0);
    // The conversion to int drops the fraction towards zero: a base of -13 at 1.5 is -19.5 and
    // becomes -19. A width of 0 lets the system choose one to suit the height.
    put_line("%ts 2.0: height trunc(base x 2.0)", w->font.height == int(base * 2.0) && w->font.width == 0);
    __razad("%`ts&");
    put_line("%`ts: the scale before the last %ts", w->scale == 1.5);
    put_line("%`ts: height trunc(base x 1.5)", w->font.height == int(base * 1.5));
    // There is one saved scale and no stack of them, so a second %`ts gives 1.5 again and does not
    // go back to the scale from %fd.
    __razad("%`ts&");
    put_line("%`ts again: still that scale", w->scale == 1.5 && first != 1.5);
    finish();
}
void text_scale_unsaved()
{
    __razad("%fd%`ts&");
    // The saved scale starts at 1.0, so %`ts gives that and not the scale %fd has just set.
    put_line("%`ts without %ts: scale 1.0", current()->scale == 1.0);
    finish();
}

// A window opened from a call-back while the format of another is read
// gives the saved scale back: the button bar's SIZE_ADJUST call-back runs
// while the outer format is read, between its %ts and its %`ts.
void fake_size(void *, const char *, int32_t *width, int32_t *height) { *width = 20, *height = 10; }
int fake_bitmap;
void *fake_load(const char *, int32_t, int32_t) { return &fake_bitmap; }
void *fake_image(void *, int32_t, int32_t, int32_t, const char *, int32_t *width, int32_t *height, int32_t,
                 int32_t measure_only)
{
    *width = 24, *height = 20;
    // The size is reported on both kinds of call, but a measuring call gets no image.
    return measure_only ? nullptr : &fake_bitmap;
}
// The put_text call is there for the stack frame it gives the function, which the library's
// function check wants.
int on_button() { return put_text(""), 2; }
double inner_restored;
int open_inner_window()
{
    passive();
    // 3.0 and 4.0 differ from the outer window's 1.5 and 2.0, so a saved scale that leaked from
    // one window to the other would show in the results.
    __razad("%fd%ts%ts&", 3.0, 4.0);
    __razad("%`ts&");
    // Copied now, because the inner window ends below and current() then no longer means it.
    inner_restored = current()->scale;
    passive();
    __razad("");
    return 2;
}
void nested_saved_scale()
{
    // The hooks are replaced before the format is read, so that the button bar takes its sizes and
    // images from the fakes and needs no real bitmap.
    picture_seams *hooks = seam<picture_seams *>("picture_hooks");
    hooks->size_bitmap = fake_size;
    hooks->load_resource = fake_load;
    hooks->make_button_image = fake_image;
    int32_t state = 0;
    // The outer window saves 1.5 when 2.0 is set, then the button bar runs open_inner_window,
    // which saves 3.0 for its own window. If both shared one place, the last %`ts would give 3.0
    // here.
    __razad("%fd%ts%ts%^1ib%`ts&", 1.5, 2.0, "b", &state, on_button, open_inner_window);
    put_line("the inner window's %`ts: its own saved scale", inner_restored == 3.0);
    put_line("the outer window's %`ts: the scale before its %ts", current()->scale == 1.5);
    finish();
}

// ---- Superscripts and subscripts ------------------------------------------------------
void scripts()
{
    // Two superscripts are opened and two closed, so "y" should return to the plain height only at
    // the outer close.
    __razad("%fdx%suA%su%`su%`suy&");
    fancy_window *w = current();
    const double s = w->scale;
    const int base = w->base_font_height;
    window_control *x = text_control(w, "x"), *a = text_control(w, "A"), *y = text_control(w, "y");
    put_line("x: the %fd font", x->font == GetStockObject(kDefaultGuiFont) && x->baseline_offset == 0);
    // The product is cut towards zero: a scale of 1.6 gives -10.24, hence -10. Negative offsets
    // raise the text.
    put_line("A: baseline offset trunc(scale x -6.4)", a->baseline_offset == int(s * -6.4));
    // The factors are multiplied in this order on purpose of equality: another grouping may round
    // differently, and a result close to a whole number would then be cut to its neighbour.
    put_line("A: height trunc(base x scale x 0.7)", description_of(a->font).height == int(base * (s * 0.7)));
    put_line("y: baseline offset 0 again", y->baseline_offset == 0 && w->baseline_offset == 0);
    put_line("y: height trunc(base x scale) again", description_of(y->font).height == int(base * s) && w->scale == s);
    int empty = 0;
    for (window_control *c = w->first_control; c; c = c->next)
        empty += c->type == 0 && c->text && !*c->text;
    put_text("empty texts placed at the outermost close: "), put_int(empty), put_text("\n");
    const int32_t *layout = seam<int32_t *>("layout_state");  // cursor x, y, extent x, y, line extra height
    // At a scale of 1.6 this is 9.6, cut to 9. It is read before the next call, which lays out
    // more text and may change it.
    put_line("line extra height trunc(1.5 scale x 4)", layout[4] == int(s * 1.5 * 4));
    __razad("p%sdB%`sdq&");
    window_control *b = text_control(w, "B");
    put_line("B: baseline offset trunc(scale x 1.6)", b->baseline_offset == int(s * 1.6));
    put_line("%`sd: no empty text", text_control(w, "q") && text_control(w, "q")->baseline_offset == 0);
    finish();
}

// ---- Colours -----------------------------------------------------------------------------
void put_colour(const char *what, unsigned colour)
{
    // Colours have red in the lowest byte, as GetSysColor gives them, so pure red prints as 0000FF
    // and pure blue as FF0000.
    put_text(what), put_text(" 0x"), put_unsigned(colour, 16, 6), put_text("\n");
}
void colours()
{
    int32_t colour_variable = 0;
    char buffer[40] = "";
    // The bracketed colours take no argument. The -1 belongs to the bare %tc before "S" and asks
    // for the window-text colour; the variable belongs to %`tc, and each %eb takes a buffer and
    // its size.
    __razad("A%`bg[red]B%bt[C]%bg[blue]D%tc[red]R%tcS%`tc%20.3eb%20.3eb&", -1, &colour_variable, buffer, 40,
            buffer, 40);
    fancy_window *w = current();
    static const char *const texts[] = {"A", "B", "D"};
    for (const char *text : texts)
        put_colour(text, text_control(w, text)->background);
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 1)
            put_colour("button C", c->background);
    put_colour("window", w->background);
    put_colour("R text", text_control(w, "R")->text_colour);
    put_line("S text: the window-text colour", text_control(w, "S")->text_colour == GetSysColor(kWindowText));
    int editors = 0;
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == kEditor) {
            // The counter goes up inside the test, so the editors are numbered in list order, and
            // the two lines show which of them got the variable.
            put_text(++editors == 1 ? "first %eb: " : "second %eb: ");
            put_text(c->text_colour_variable == &colour_variable ? "the %`tc variable\n" : "none\n");
        }
    finish();
}

// ---- Shown: the fonts and colours together (screenshot font_codes) ------------------------
void take_picture(fancy_window *w) { brox_screenshot(w->window, "font_codes"); }
void picture()
{
    inspect_with(take_picture);
    // Only %pt takes an argument, the 14. It follows %fn because a size can't be set on the system
    // font.
    __razad("%bg[white]%fn[Liberation Sans]%pt%bfBold%`bf %ititalic%`it %ulunderlined%`ul x%suup%`su y%sddown%`sd%nl"
            "%tc[red]red text %`bg[yellow]on yellow%tc[black] %fd%bt[OK]",
            14);
}

// ---- Stops -------------------------------------------------------------------------------
void pt_first() { passive(), __razad("%pt", 12); }
void ts_first() { passive(), __razad("%`ts"); }
void cs_first() { passive(), __razad("%cs", 2); }
void su_first() { passive(), __razad("%su"); }
// %fd alone would allow %pt; the %sf between them takes that away again.
void pt_after_sf() { passive(), __razad("%fd%sf%pt", 12); }
// A superscript is open but a subscript is closed, so this tests that the two kinds must match,
// while nothing_open has neither.
void script_not_open() { passive(), __razad("%fd%su%`sd"); }
void nothing_open() { passive(), __razad("%fd%`sd"); }
// NaN is false in every ordered comparison, so a check written only as "zero or less" would let it
// through.
void ts_invalid() { passive(), __razad("%fd%ts", __builtin_nan("")); }
// The cast makes the variable argument a true pointer, which a bare 0 or NULL need not be.
void tc_null() { passive(), __razad("%`tc", static_cast<int *>(nullptr)); }
void bg_twice() { passive(), __razad("%bg[red]%bg[blue]"); }
void font_missing() { passive(), __razad("%fn[No Such Face]"); }

// The first string of each row is the name that picks the case on the command line.
const named_case cases[] = {
    {"user_default", user_default},
    {"font_handle", font_handle},
    {"button_font", button_font},
    {"get_font", get_font},
    {"fortran_get_font", fortran_get_font},
    {"descriptions", descriptions},
    {"point_size", point_size},
    {"standard_font", standard_font},
    {"windows95_font", windows95_font},
    {"base_height_zero", base_height_zero},
    {"text_scale", text_scale},
    {"text_scale_unsaved", text_scale_unsaved},
    {"nested_saved_scale", nested_saved_scale},
    {"scripts", scripts},
    {"colours", colours},
    {"picture", picture},
    {"pt_first", pt_first},
    {"ts_first", ts_first},
    {"cs_first", cs_first},
    {"su_first", su_first},
    {"pt_after_sf", pt_after_sf},
    {"script_not_open", script_not_open},
    {"nothing_open", nothing_open},
    {"ts_invalid", ts_invalid},
    {"tc_null", tc_null},
    {"bg_twice", bg_twice},
    {"font_missing", font_missing},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
