/* A console program and text windows: the default window it may not have,
 * and the end of a program that waits until the user has closed every text
 * window it made (the test closes them, one a second after the other). */
#include <brox/gui.h>
#include <stdlib.h>
#include "test_output.h"
#include "text_window_kit.h"

unsigned __attribute__((stdcall)) GetTickCount(void);
int __attribute__((stdcall)) PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
unsigned __attribute__((stdcall)) SetTimer(void *window, unsigned id, unsigned milliseconds, void *function);
int __attribute__((stdcall)) KillTimer(void *window, unsigned id);

static void *main_window, *second_window;
static unsigned first_closed, second_timer;

static void __attribute__((stdcall)) close_main_window(void *w, unsigned message, unsigned id, unsigned time)
{
    (void)w, (void)message, (void)id, (void)time;
    KillTimer(0, second_timer);
    PostMessageA(main_window, 0x0010 /* WM_CLOSE */, 0, 0);
}

static void close_second_window(void)
{
    first_closed = GetTickCount();
    PostMessageA(second_window, 0x0010, 0, 0);
    second_timer = SetTimer(0, 0, 1000, (void *)close_main_window);
}

/* Registered before the windows: it runs after the library's wait at exit. */
static void report_the_end(void)
{
    unsigned lived = GetTickCount() - first_closed;
    put_yes_no("lived on until the second window was closed:", lived >= 950);
}

static void two_windows_at_the_end(void)
{
    atexit(report_the_end);
    main_window = __create_window("first", 10, 10, 200, 100);
    second_window = __create_window("second", 250, 10, 200, 100);
    __win_coua(second_window, "closed first\n", 13);
    kit_call(close_second_window);
    put_text("main returns\n");
}

static void report_ended(void) { put_text("ended\n"); }

static void no_window_left_at_the_end(void)
{
    atexit(report_ended);
    void *w = __create_window("gone", 10, 10, 200, 100);
    __destroy_window(w);
    put_text("main returns\n");
}

static void a_default_window_without_gui_mode(void)
{
    get_default_window();
    put_text("not reached\n");
}

static const struct named_case cases[] = {
    {"two_windows", two_windows_at_the_end},
    {"no_window", no_window_left_at_the_end},
    {"no_gui_mode", a_default_window_without_gui_mode},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
