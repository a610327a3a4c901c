/* A call-back that fails while a razad window waits: a message posted to a
 * window of the program's own is handled inside razad's message loop, and
 * its procedure runs the call-back through call_function, so that the
 * call-back's traceback goes from the call-back through the loop's frame to
 * main's call of razad, without the window procedure and the system's
 * dispatching between them. */
#include <brox/gui.h>
#include <brox/runtime.h>
#include "win32_min.h"

void *__brox_test_seam(const char *name);
typedef long(WINAPI *window_procedure)(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI CreateWindowExA(unsigned extended, const char *class_name, const char *text, unsigned style, int x,
                             int y, int width, int height, void *parent, void *menu, void *instance, void *data);
long WINAPI SetWindowLongA(void *window, int index, long value);
long WINAPI CallWindowProcA(long previous, void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);

static const int division_by_zero = 22;
static const unsigned kRunTheCallBack = 0x400 + 0x77;
static long previous_procedure;

__attribute__((noinline)) int failing_callback(void)
{
    C_FAIL(&division_by_zero);
    return 2;
}

__attribute__((noinline)) long WINAPI run_the_callback(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == kRunTheCallBack) {
        int (*call_function)(void *, const char *, int, int) =
            (int (*)(void *, const char *, int, int))__brox_test_seam("call_function");
        return call_function((void *)failing_callback, "TEST", 0, 0);
    }
    return CallWindowProcA(previous_procedure, window, message, wparam, lparam);
}

int main(void)
{
    void *window = CreateWindowExA(0, "static", "", 0, 0, 0, 10, 10, 0, 0, 0, 0);
    previous_procedure = SetWindowLongA(window, -4 /* GWL_WNDPROC */, (long)run_the_callback);
    PostMessageA(window, kRunTheCallBack, 0, 0);
    return __razad("A call-back's traceback");
}
