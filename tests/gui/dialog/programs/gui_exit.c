/* The GUI's part of program end: exit_cleanup waits while a razad window is
 * still open (the test's timer closes it as a user would), and a razad call
 * left open by '&' is fatal at exit. */
#include <brox/gui.h>
#include "test_output.h"

void *__brox_test_seam(const char *name);
void *__attribute__((stdcall)) CreateWindowExA(unsigned extended, const char *name, const char *caption,
                                                unsigned style, int x, int y, int width, int height, void *parent,
                                                void *menu, void *instance, void *parameter);
unsigned __attribute__((stdcall)) SetTimer(void *window, unsigned id, unsigned milliseconds, void *function);
int __attribute__((stdcall)) KillTimer(void *window, unsigned id);
int __attribute__((stdcall)) PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);

typedef struct window_record window_record;

static void *open_window;
static unsigned close_timer;

static void __attribute__((stdcall)) close_the_window(void *w, unsigned message, unsigned id, unsigned time)
{
    (void)w, (void)message, (void)id, (void)time;
    KillTimer(0, close_timer);
    put_text("the user closes the window\n");
    PostMessageA(open_window, 0x0010 /* WM_CLOSE */, 0, 0);
}

/* A built razad window of class "BrennoxDialog", open when main returns. */
static void a_window_open_at_the_end(void)
{
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    unsigned (*set_built)(window_record *) = (unsigned (*)(window_record *))__brox_test_seam("set_built");
    window_record *w;
    __initialise_lumipane_plus();
    w = new_window();
    open_window = CreateWindowExA(0, "BrennoxDialog", "Open at the end", 0x80000000 /* WS_POPUP */, 0, 0, 40, 40, 0,
                                  0, ((void *(*)(void))__brox_test_seam("windows_instance"))(), 0);
    ((void **)w)[1] = open_window;
    set_built(w);
    close_timer = SetTimer(0, 0, 300, (void *)close_the_window);
    put_text("main returns\n");
}

static void a_razad_call_left_open(void)
{
    __initialise_lumipane_plus();
    *(int *)__brox_test_seam("razad_continuation_pending") = 1;
    put_text("main returns\n");
}

/* A child window whose parent window never came. */
static void a_child_window_without_its_parent(void)
{
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    void (*mark_child)(window_record *) = (void (*)(window_record *))__brox_test_seam("mark_child_window");
    __initialise_lumipane_plus();
    mark_child(new_window());
    put_text("main returns\n");
}

static const struct named_case cases[] = {
    {"child_without_parent", a_child_window_without_its_parent},
    {"open_window", a_window_open_at_the_end},
    {"left_open", a_razad_call_left_open},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
