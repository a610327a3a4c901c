/* A windowed program's formatted output: printf hands its text to the
 * default text window, fprintf and vprintf go through the standard stream,
 * which writes to the same window. Its text is saved in window.log. */
#include <brox/gui.h>
#include <stdio.h>
#include "text_window_kit.h"

static void through_vprintf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
}

int main(void)
{
    printf("printf %d\n", 1);
    fprintf(stdout, "fprintf %s\n", "two");
    through_vprintf("vprintf %x\n", 255);
    fprintf(stderr, "stderr %5.1f\n", 2.25);
    void *window = get_default_window();
    kit_note("window.log", kit_has_default_placement(window) ? "default placement: yes" : "default placement: no");
    kit_save_window("window.log", window);
    kit_close_text_windows();
    return 0;
}
