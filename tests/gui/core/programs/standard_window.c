/* A windowed program and its text windows: standard output in the default
 * window, lines and keys typed into it (posted while the library waits),
 * a window closed while it is read from, WM_QUIT in the loop's modes, and
 * the fatal GUI error. What the program finds it writes to the standard
 * output handle itself; its text windows are closed before it returns. */
#include <brox/dotnet.h>
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"
#include "text_window_kit.h"
#include "win32_min.h"

/* Plays a user at the default text window and reports how the library's reads, message loop and
   error paths respond. Input is queued before the call that waits for it, since that call holds
   the program until it is satisfied. Results go out through kit_report, because printf writes into
   the window under test. Cases that return call finish last; the others should end inside a
   library call. */
int __attribute__((stdcall)) PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void __attribute__((stdcall)) PostQuitMessage(int code);

/* The text with CR as \r and LF as \n, then a line feed. */
static void report_text(const char *label, const char *text)
{
    kit_report(label);
    for (; *text; ++text)
        kit_report(*text == '\r' ? "\\r" : *text == '\n' ? "\\n" : (char[2]){*text, 0});
    kit_report("\n");
}

static void report_window(void *window)
{
    /* The call is given no buffer size, so the window's whole text must fit here. */
    char text[512];
    int size = __get_lumipane_text(window, text, 1);
    kit_report_int("window text size", size);
    report_text("window text ", text);
}

static void finish(void) { kit_close_text_windows(); }

static void printf_into_the_output_window(void)
{
    /* Printing comes before the window is asked for, so the output itself has to bring it up. One
       line ends in CR LF and one in LF alone, to show how each is kept. */
    printf("abc\r\ndef\n");
    void *w = get_default_window();
    kit_report(kit_has_default_placement(w) ? "default placement: yes\n" : "default placement: no\n");
    report_window(w);
    finish();
}

static void report_caret(void)
{
    int width, height;
    kit_caret_size(&width, &height);
    kit_report_int("caret width", width);
    kit_report_int("caret height", height);
}

static void a_line_typed_with_a_correction(void)
{
    char line[267];
    void *w = get_default_window();
    kit_type(w, "x");
    /* Queued between the x and the backspace, so the caret is measured with a line under way. The
       keys x, backspace, y and return should leave the line "y". */
    kit_call(report_caret);
    kit_type(w, "\by\r");
    __win_getline(w, line);
    report_text("line ", line);
    report_window(get_default_window());
    finish();
}

static void a_menu_command_while_a_line_is_typed(void)
{
    char line[267];
    void *w = get_default_window();
    kit_type(w, "ab");
    /* No return is typed, so the read can end only through what this command sets off. */
    kit_command(w, 104);
    __win_getline(w, line);
    report_text("line ", line);
    finish();
}

static void post_two_keys(void)
{
    PostMessageA(get_default_window(), 0x0102 /* WM_CHAR */, 'a', 0);
    PostMessageA(get_default_window(), 0x0102, 'b', 0);
}

static void two_keys_before_a_read(void)
{
    void *w = get_default_window();
    kit_call(post_two_keys);
    kit_report_int("first key", __win_getchar(w));
    /* Typed while b should still be waiting from the pair posted together: the next read gives 98
       if b was kept and 99 if it was lost. */
    kit_type(w, "c");
    kit_report_int("next key", __win_getchar(w));
    finish();
}

static void the_window_closed_while_it_is_read(void)
{
    char line[267];
    void *w = get_default_window();
    kit_type(w, "ab");
    kit_close(w);
    kit_report("reading\n");
    __win_getline(w, line);
    kit_report("not reached\n");
}

static void quit_in_mode_2_then_in_mode_1(void)
{
    get_default_window();
    PostQuitMessage(0);
    __yield_program_control(2);
    kit_report("mode 2 went on\n");
    /* Posted again so that mode 1 has a quit message of its own, whatever mode 2 did with the
       first. */
    PostQuitMessage(0);
    __yield_program_control(1);
    kit_report("not reached\n");
}

static void a_fatal_gui_error(void) { __lumipane_error("Bad %d", 7); }

static void passive_hook(const char *text) { kit_report_int("the passive hook was given characters:", (int)strlen(text)); }

static void a_fatal_error_of_4000_characters(void)
{
    static char text[4001];
    /* The export is a variable holding a function pointer, so GetProcAddress gives the address of
       the cell to write to, not a function to call. */
    void (**cell)(const char *) = GetProcAddress(GetModuleHandleA("broxlibc.dll"), "passive_error_hook");
    *cell = passive_hook;
    /* The static array's last byte stays zero and ends the string at 4000 characters. */
    memset(text, 'e', 4000);
    __lumipane_error("%s", text);
}

static int report_then_fail_again(int number, const char *text)
{
    kit_report_int("reported error", number);
    /* Raises the second error while the first is still being handled; the return below is reached
       only if this call comes back. */
    __lumipane_error("while reporting %s", text);
    return 0;
}

static void an_error_while_one_is_reported(void)
{
    __setup_error_handler(report_then_fail_again);
    __lumipane_error("first");
}

static const struct named_case cases[] = {
    {"printf", printf_into_the_output_window},
    {"getline", a_line_typed_with_a_correction},
    {"getline_menu", a_menu_command_while_a_line_is_typed},
    {"type_ahead", two_keys_before_a_read},
    {"closed", the_window_closed_while_it_is_read},
    {"quit", quit_in_mode_2_then_in_mode_1},
    {"fatal", a_fatal_gui_error},
    {"fatal_long", a_fatal_error_of_4000_characters},
    {"fatal_nested", an_error_while_one_is_reported},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
