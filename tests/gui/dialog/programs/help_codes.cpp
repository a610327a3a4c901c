/* The help and file codes: bubble help (%th, %bh), the help line (%he), the
 * file dialogs' specification and filters (%fs, %ft), and the bubble window
 * itself. Most cases build passive windows continued with "&", so that the
 * record can be read through the test seam between the calls; the bubble
 * shows in a real window over a control the mouse is moved to, a thread
 * timer waiting for each condition. Fatal cases write the text to hook.txt. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
void *WINAPI FindWindowA(const char *class_name, const char *caption);
long WINAPI GetWindowLongA(void *window, int index);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI SetCursorPos(int x, int y);
void WINAPI mouse_event(unsigned flags, unsigned x, unsigned y, unsigned data, unsigned long extra);
int WINAPI GetSystemMetrics(int index);
void *WINAPI SetForegroundWindow(void *window);
unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
void *WINAPI GetWindowDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI CreateCompatibleDC(void *dc);
void *WINAPI CreateCompatibleBitmap(void *dc, int width, int height);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI BitBlt(void *dc, int x, int y, int width, int height, void *source, int sx, int sy, unsigned rop);
int WINAPI DeleteDC(void *dc);
int WINAPI DeleteObject(void *object);
int WINAPI PatBlt(void *dc, int x, int y, int width, int height, unsigned rop);
int WINAPI GetDIBits(void *dc, void *bitmap, unsigned start, unsigned lines, void *bits, void *info, unsigned usage);
int WINAPI RedrawWindow(void *window, const void *rectangle, void *region, unsigned flags);
}

namespace {

// GWL_EXSTYLE and GWL_STYLE, the indices by which GetWindowLongA gives a window's two style words.
constexpr int kExStyle = -20, kStyle = -16;
// WS_EX_CONTEXTHELP and WS_EX_TOOLWINDOW: bits of the extended style word, not to be tested
// against the plain one, where kPopup belongs.
constexpr unsigned long kContextHelp = 0x400, kToolWindow = 0x80;
constexpr unsigned long kPopup = 0x80000000ul, kMinimiseBox = 0x20000, kMaximiseBox = 0x10000;

// The seam gives a bare address and the cast is unchecked, so T must fit what the library keeps
// under that name. For a variable T is a pointer to it: a pointer variable is fetched as
// fancy_window **.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// Reads the library's variable anew at each call, so the answer follows the window being built.
// Use it after a call ending in "&" and before finish().
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

// The file is emptied at each call, so the last text stays. Binary mode keeps "\n" as one byte.
void to_the_file(const char *text)
{
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// Must come before the razad call it is meant for, since it sets where that call's text goes.
void passive() { __set_passive_razad(to_the_file); }
// Ends a passive window that was continued.
void finish() { __razad__("*C", ""); }

// A filter block has zero bytes inside it, so the length bounds it and no terminator is looked
// for. A zero is written as the two characters \0, which keeps the parts apart in the output. A
// null block gives "none", whatever the length.
void put_block(const char *label, const char *block, int length)
{
    put_text(label), put_text(": ");
    if (!block)
        put_text("none");
    for (int i = 0; block && i < length; ++i) {
        if (block[i])
            write(1, block + i, 1);
        else
            put_text("\\0");
    }
    put_text("\n");
}

// ---- Stops ------------------------------------------------------------------------------
int a_switch, another_switch, delay;
// The first string of __razad__ tells the types of what follows, the format included: "*C*I*I" is
// a text and two int pointers. It must be kept in step with the arguments.
void two_th() { passive(), __razad__("*C*I*I", "%th%th", &a_switch, &another_switch); }
void two_he() { passive(), __razad__("*C", "%he%he"); }
void bad_tip_option() { passive(), __razad__("*C*I", "%th[round]", &a_switch); }
// One character more than the longest specification in file_specifications: 261 characters and the
// terminator fill the 262 bytes.
void long_specification()
{
    char text[262];
    memset(text, 'd', 261);
    // Three bytes are copied without the terminator, so the text goes on after the drive and keeps
    // its length.
    memcpy(text, "c:\\", 3);
    text[261] = '\0';
    passive(), __razad__("*C*C", "%fs@", text);
}

// ---- %th and %bh -------------------------------------------------------------------------
void *bubble() { return FindWindowA("BrennoxBubbleHelp", nullptr); }
// FindWindowA also finds a hidden window, so whether the bubble exists and whether it is visible
// are two separate answers.
void say_bubble()
{
    void *b = bubble();
    put_yes_no("bubble window", b != nullptr);
    if (!b)
        return;
    int r[4];
    GetWindowRect(b, r);
    const unsigned long style = static_cast<unsigned long>(GetWindowLongA(b, kStyle));
    const unsigned long extended = static_cast<unsigned long>(GetWindowLongA(b, kExStyle));
    put_yes_no("popup", (style & kPopup) != 0);
    put_yes_no("tool window", (extended & kToolWindow) != 0);
    put_yes_no("shown", IsWindowVisible(b));
    // A window rectangle is left, top, right, bottom, so the size is r[2] - r[0] by r[3] - r[1].
    put_text("size: "), put_int(r[2] - r[0]), put_text(" x "), put_int(r[3] - r[1]), put_text("\n");
}

void tips()
{
    // The delay is shared by the whole process. Setting it to 0 first makes sure that the value
    // printed below comes from this window's code.
    int *cell = seam<int *>("bubble_delay_cell");
    *cell = 0;
    passive();
    __razad__("*C*I", "%th&", &a_switch);
    fancy_window *w = current();
    put_yes_no("switch taken", w->bubble_switch == &a_switch);
    put_yes_no("tips", (w->flags & window_flag::kTooltips) != 0);
    put_int_line("delay", *w->bubble_delay);
    put_yes_no("context help", (w->extended_style & kContextHelp) != 0);
    // The record is read before this line, as finish() ends the window; the bubble is looked for
    // after it, to show that it outlasts the window that asked for it.
    finish();
    say_bubble();
    // The handle is kept, so that the second window can be seen to use the same bubble and not a
    // new one.
    void *first = bubble();
    passive();
    __razad__("*C*I", "%bh", &a_switch);
    put_yes_no("the same bubble window", bubble() == first);
}

// Windows does not show the context help button together with a minimise or maximise box, so the
// two frame flags are read along with the style and the library's own flag.
void context_help()
{
    passive();
    __razad__("*C*I", "%`th&", &a_switch);
    fancy_window *w = current();
    put_yes_no("context help style", (w->extended_style & kContextHelp) != 0);
    put_yes_no("context help flag", (w->flags & window_flag::kContextHelp) != 0);
    put_yes_no("minimise box", (w->frame_flags & window_flag::kMinimiseBox) != 0);
    put_yes_no("maximise box", (w->frame_flags & window_flag::kMaximiseBox) != 0);
    finish();
}

void delay_variable()
{
    int *cell = seam<int *>("bubble_delay_cell");
    *cell = 0;
    // The variable starts at 77 and the process-wide delay at 0, so the two lines printed below
    // tell which of them the code wrote to.
    delay = 77;
    passive();
    __razad__("*C*I*I", "%th[delay,at_cursor,left_align]&", &a_switch, &delay);
    fancy_window *w = current();
    put_yes_no("delay variable taken", w->bubble_delay == &delay);
    put_int_line("its value", delay);
    put_int_line("the process-wide delay", *cell);
    // Bits 1 and 4 of the option flags are the ones read for at_cursor and left_align.
    put_yes_no("at cursor", (w->option_flags & 1) != 0);
    put_yes_no("left aligned", (w->option_flags & 4) != 0);
    finish();
}

// Two %bh in one format are accepted, unlike the two %th of two_th, and the record is checked for
// the address of the second switch.
void balloons()
{
    int *cell = seam<int *>("bubble_delay_cell");
    *cell = 0;
    passive();
    __razad__("*C*I*I", "%bh%bh&", &a_switch, &another_switch);
    fancy_window *w = current();
    put_yes_no("second switch kept", w->bubble_switch == &another_switch);
    put_yes_no("tips", (w->flags & window_flag::kTooltips) != 0);
    put_int_line("delay", *w->bubble_delay);
    finish();
    passive();
    __razad__("*C*I", "%`bh", &a_switch);
    // The call above has no "&", so its window is over by now and the delay is read from the
    // process-wide cell instead of the record.
    put_int_line("delay after %`bh", *cell);
}

// Windows' own tooltips asked for: no bubble window is made.
void own_tooltips()
{
    passive();
    __razad__("*C*I", "%th[ms_style]", &a_switch);
    put_yes_no("bubble window", bubble() != nullptr);
}

// ---- %he -----------------------------------------------------------------------------------
void say_help_line(const char *what)
{
    const window_control *line = current()->help_line;
    put_text(what), put_text(": ");
    // Without a help line the pointer is null; help_line_sizes also asks for one in a window that
    // has no help texts.
    if (!line) {
        put_text("none\n");
        return;
    }
    put_int(line->width), put_text(" x "), put_int(line->height);
    put_text(line->type == 24 ? " type 24" : " other type");
    put_text(line->option_flags & 1 ? " flush\n" : "\n");
}

// Help texts of at most 30 characters and 2 lines, then %he at a scale.
void help_line_at(double scale)
{
    passive();
    __razad__("*C", "%?bt[A][help text of thirty characters]%?bt[B][two\nlines]%?bt[C][short]&");
    // The scale can be set here because the first call has made the record and its "&" keeps it
    // open. It must be set before the %he of the next call, which is to be measured at that scale.
    current()->scale = scale;
    __razad__("*C", "%he[flush]&");
    say_help_line(scale == 1.0 ? "at 1.0" : "at 0.5");
    finish();
}
// Three sources of the size are tried: the help texts at two scales, the numbers in %20.3he (20
// wide, 3 high), and neither of them.
void help_line_sizes()
{
    help_line_at(1.0);
    help_line_at(0.5);
    passive();
    __razad__("*C", "%?bt[A][help text of thirty characters]%20.3he&");
    say_help_line("20 by 3");
    finish();
    passive();
    __razad__("*C", "%he&");
    say_help_line("no help texts");
    finish();
}

// ---- %fs and %ft -------------------------------------------------------------------------
void say_files(const char *what)
{
    fancy_window *w = current();
    put_text("-- "), put_text(what), put_text("\n");
    char here[300];
    GetCurrentDirectoryA(sizeof here, here);
    // The current directory is printed as words and not as a path, so the output is the same
    // wherever the test runs.
    const bool current_directory = w->file_directory && strcmp(w->file_directory, here) == 0;
    put_text("directory: "), put_text(current_directory ? "the current directory" : w->file_directory ? w->file_directory : "none");
    put_text("\n");
    put_block("filters", w->file_filters, w->file_filters_length);
}
// The "@" in the format takes the specification from the next argument, so one format serves for
// all of them.
void file_specification(const char *specification)
{
    passive();
    __razad__("*C*C", "%fs@&", specification);
    say_files(specification);
    finish();
}
void file_specifications()
{
    file_specification("c:\\data\\*.dat");
    file_specification("c:\\data");
    file_specification("*.txt");
    file_specification("c:\\tools\\*.EXE");
    passive();
    // Both codes stand in one format, so the directory and the filters printed should be those of
    // d:\*.f alone.
    __razad__("*C", "%fs[c:\\data\\*.dat]%fs[d:\\*.f]&");
    say_files("a second %fs replaces the first");
    finish();
    char longest[261];
    memset(longest, 'd', 260);
    memcpy(longest, "c:\\", 3);
    // The ending goes to indices 256 to 259, which makes 260 characters in all, with 256 of them
    // before the last backslash.
    memcpy(longest + 256, "\\*.f", 4);
    longest[260] = '\0';
    passive();
    __razad__("*C*C", "%fs@&", longest);
    put_int_line("260 characters: directory length", static_cast<int>(strlen(current()->file_directory)));
    finish();
}

// All four calls build one window: each ends in "&" and starts from the filters the one before it
// left. Their order is therefore part of the test, and finish() comes once, at the end.
void file_filters()
{
    passive();
    __razad__("*C*C", "%ft[Data][*.dat]%ft@[*.txt;*.lst]&", "Text");
    say_files("two %ft");
    __razad__("*C", "%`ft[Pictures][*.bmp]&");
    say_files("%`ft starts anew");
    __razad__("*C", "%ft[Data][*.dat]%fs[c:\\out\\*.res]&");
    say_files("%fs replaces them");
    __razad__("*C", "%ft[More][*.m]&");
    say_files("%ft after %fs adds");
    finish();
}

// ---- The bubble over a control --------------------------------------------------------------
int ticks;
void *button;
// Filled by over_the_button once the bubble shows and read by the report steps after it, so the
// checks do not depend on where the mouse has gone since.
int balloon_rect[4], button_rect[4];

// The window and the bubble over it, in one picture.
void save_with_bubble(void *window, void *shown_bubble, const char *name)
{
    char path[300];
    const unsigned n = GetEnvironmentVariableA("BROX_SCREENSHOT_DIR", path, sizeof path);
    // No picture is saved when the variable is unset. The 6 is for the backslash, ".bmp" and the
    // terminator added below.
    if (n == 0 || n + strlen(name) + 6 > sizeof path)
        return;
    strcat(path, "\\"), strcat(path, name), strcat(path, ".bmp");
    int a[4], b[4];
    GetWindowRect(window, a);
    GetWindowRect(shown_bubble, b);
    // The smallest rectangle around both windows, as the bubble may reach past the window's edge.
    // Its left top corner is the picture's origin, and each window is copied to its own offset
    // from there.
    const int left = a[0] < b[0] ? a[0] : b[0], top = a[1] < b[1] ? a[1] : b[1];
    const int right = a[2] > b[2] ? a[2] : b[2], bottom = a[3] > b[3] ? a[3] : b[3];
    const int width = right - left, height = bottom - top;
    RedrawWindow(window, nullptr, nullptr, 0x1 | 0x100 | 0x80 | 0x400);  // invalidate, update now, all children, frame
    RedrawWindow(shown_bubble, nullptr, nullptr, 0x1 | 0x100 | 0x4);
    // The DC of the whole window, so that frame and caption are in the picture too.
    void *screen = GetWindowDC(window);
    void *memory = CreateCompatibleDC(screen);
    void *bitmap = CreateCompatibleBitmap(screen, width, height);
    void *old = SelectObject(memory, bitmap);
    // The two windows need not fill the rectangle around them; what neither covers stays white.
    PatBlt(memory, 0, 0, width, height, 0x00FF0062);  // white
    BitBlt(memory, a[0] - left, a[1] - top, a[2] - a[0], a[3] - a[1], screen, 0, 0, 0x00CC0020);
    ReleaseDC(window, screen);
    void *over = GetWindowDC(shown_bubble);
    // Copied after the window, so that the bubble lies on top where they overlap.
    BitBlt(memory, b[0] - left, b[1] - top, b[2] - b[0], b[3] - b[1], over, 0, 0, 0x00CC0020);
    ReleaseDC(shown_bubble, over);
    // GetDIBits wants a bitmap that is not selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    // BMP rows are filled up to a multiple of 4 bytes: 25 pixels are 75 bytes and take (75 + 3) &
    // ~3 = 76.
    const int stride = (width * 3 + 3) & ~3;
    struct {
        unsigned size;
        int width, height;
        unsigned short planes, bits;
        unsigned compression, image_size;
        int x_resolution, y_resolution;
        unsigned used, important;
    } info = {40, width, height, 1, 24, 0, static_cast<unsigned>(stride * height), 0, 0, 0, 0};
    // Static because 12 MB would not fit on an ordinary stack. A picture that needs more is not
    // written.
    static unsigned char pixels[4 * 1024 * 1024 * 3];
    if (static_cast<size_t>(stride) * height <= sizeof pixels &&
        GetDIBits(memory, bitmap, 0, static_cast<unsigned>(height), pixels, &info, 0)) {
        FILE *f = fopen(path, "wb");
        const unsigned file_size = 14 + 40 + info.image_size, offset = 14 + 40;
        unsigned char head[14] = {'B', 'M'};
        memcpy(head + 2, &file_size, 4);
        memcpy(head + 10, &offset, 4);
        fwrite(head, 1, 14, f);
        fwrite(&info, 1, 40, f);
        fwrite(pixels, 1, info.image_size, f);
        fclose(f);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void move_mouse_to(int x, int y)
{
    SetCursorPos(x, y);
    const int w = GetSystemMetrics(0), h = GetSystemMetrics(1);
    // Absolute mouse events count the screen from 0 to 65535, whatever its resolution. Dividing by
    // w - 1 puts the last pixel at 65535: with w = 1024, x = 1023 gives 1023 * 65535 / 1023.
    mouse_event(0x8001, static_cast<unsigned>(x * 65535 / (w - 1)), static_cast<unsigned>(y * 65535 / (h - 1)), 0, 0);
}

// The bubble window may exist and be hidden, so the steps wait for this and not for bubble().
void *shown_bubble_window()
{
    void *b = bubble();
    return b && IsWindowVisible(b) ? b : nullptr;
}
// The mouse goes over the button's centre, a pixel to and fro on each tick,
// until the bubble shows.
int over_the_button(void *window)
{
    fancy_window *w = current();
    button = w && w->first_control ? w->first_control->control_window : nullptr;
    // Until the window and its first control are there, the step gives 0 and is tried again at the
    // next tick.
    if (!shown(window) || !button)
        return 0;
    SetForegroundWindow(window);
    *seam<int *>("bubble_delay_cell") = 0;  // %th's 1500 ms: shown at once
    GetWindowRect(button, button_rect);
    // The odd pixel makes each tick a real movement, even if the mouse was already there. With a
    // button from 100 to 180 the mouse goes to 140 and 141 in turn.
    move_mouse_to((button_rect[0] + button_rect[2]) / 2 + (ticks++ & 1), (button_rect[1] + button_rect[3]) / 2);
    void *b = shown_bubble_window();
    if (!b)
        return 0;
    GetWindowRect(b, balloon_rect);
    return 1;
}
// The window's empty bottom-right corner.
void to_the_corner(void *window)
{
    int r[4];
    GetWindowRect(window, r);
    move_mouse_to(r[2] - 12 - (ticks++ & 1), r[3] - 12);
}
// The mouse stays on the button here, since the next step clicks the bubble while it is still
// shown.
int report_and_leave(void *window)
{
    save_with_bubble(window, bubble(), "bubble_help");
    put_yes_no("bubble shown", 1);
    put_yes_no("shown flag", *seam<int *>("bubble_shown"));
    const int centre_x = (button_rect[0] + button_rect[2]) / 2, centre_y = (button_rect[1] + button_rect[3]) / 2;
    // One pixel either way is allowed for the to and fro of over_the_button.
    put_yes_no("starts at the button's centre", balloon_rect[0] >= centre_x - 1 && balloon_rect[0] <= centre_x + 1);
    put_yes_no("below its centre", balloon_rect[1] >= centre_y - 1);
    put_yes_no("wider than the spike", balloon_rect[2] - balloon_rect[0] > 40);
    return 1;
}
// A click on the bubble goes on to the button beneath: its call-back runs.
int clicks;
// Not optimised, so that it keeps an ordinary stack frame although it calls nothing.
__attribute__((optimize("O0"))) int button_clicked()
{
    ++clicks;
    return 2;
}
// The messages are posted and not sent, so the step ends at once and the next one waits for the
// call-back. The point (2, 2) is just inside the bubble's corner, with y in the high half.
int click_the_bubble(void *)
{
    void *b = shown_bubble_window();
    if (!b)
        return 0;
    constexpr unsigned kLeftDown = 0x201, kLeftUp = 0x202;
    PostMessageA(b, kLeftDown, 1, 2 << 16 | 2);
    PostMessageA(b, kLeftUp, 0, 2 << 16 | 2);
    return 1;
}
int clicked_then_leave(void *window)
{
    // Zero until the posted click has gone through the bubble to the button and run
    // button_clicked.
    if (!clicks)
        return 0;
    put_int_line("clicks through the bubble", clicks);
    to_the_corner(window);
    return 1;
}
// Moves the mouse again at each tick until the bubble is gone, then closes the window, which lets
// the razad call in the test case return.
int hidden_then_close(void *window)
{
    if (shown_bubble_window()) {
        to_the_corner(window);
        return 0;
    }
    put_yes_no("hidden when the mouse leaves", 1);
    put_yes_no("shown flag after", *seam<int *>("bubble_shown"));
    return close_it(window);
}
// The order matters: the click needs the bubble still shown, and the mouse leaves after the click
// has been counted.
const step bubble_steps[] = {over_the_button, report_and_leave, click_the_bubble, clicked_then_leave,
                             hidden_then_close, nullptr};

// A tip: centred under the button, 2 pixels below it.
int report_tip_and_leave(void *window)
{
    save_with_bubble(window, bubble(), "bubble_tip");
    to_the_corner(window);
    const int tip_width = balloon_rect[2] - balloon_rect[0];
    put_yes_no("tip shown", 1);
    // For a button from 100 to 180 and a tip 40 wide this is (280 - 40) / 2 = 120, so the tip runs
    // from 120 to 160.
    put_yes_no("centred under the button", balloon_rect[0] == (button_rect[0] + button_rect[2] - tip_width) / 2);
    put_yes_no("2 pixels below it", balloon_rect[1] == button_rect[3] + 2);
    return 1;
}
const step tip_steps[] = {over_the_button, report_tip_and_leave, hidden_then_close, nullptr};

// The steps are set up first, because the razad call returns only when the window is closed. The
// empty lines and the %ws of blanks make room for the corner the mouse goes to.
void shown_tip()
{
    int on = 1;
    drive(tip_steps);
    __razad__("*C*I*C", "%th%?bt[Press me][A tip]%nl%nl%nl%ws", &on, "                                ");
}

void shown_bubble()
{
    int on = 1;
    *seam<int *>("bubble_delay_cell") = 0;
    drive(bubble_steps);
    // The "^" gives the button its call-back and the "?" its help text. The arguments follow the
    // codes: the switch, the call-back, then the blanks.
    __razad__("*C*I*E*C", "%bh%^?bt[Press me][Help for the button]%nl%nl%nl%ws%nl%nl%nl", &on, button_clicked,
              "                                ");
}

// The first member is the name by which a case is asked for on the command line.
const named_case cases[] = {
    {"two_th", two_th},
    {"two_he", two_he},
    {"bad_tip_option", bad_tip_option},
    {"long_specification", long_specification},
    {"tips", tips},
    {"context_help", context_help},
    {"delay_variable", delay_variable},
    {"balloons", balloons},
    {"own_tooltips", own_tooltips},
    {"help_line_sizes", help_line_sizes},
    {"file_specifications", file_specifications},
    {"file_filters", file_filters},
    {"shown_bubble", shown_bubble},
    {"shown_tip", shown_tip},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
