/* A windowed program's formatted output: printf hands its text to the
 * default text window, fprintf and vprintf go through the standard stream,
 * which writes to the same window. */
#include <stdio.h>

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
    return 0;
}
