/* A stand-in for the plotting library VUVIDEDIVU: the routines the dialog
 * builder calls, in the plotting library's own conventions (every argument
 * by reference, CHARACTER lengths by value after the explicit arguments).
 * It draws nothing; when VUVIDEDIVU_LOG names a file, each call appends one
 * line with the routine's name and its arguments. Built a second time
 * without TITLE7, as a library that loads but lacks a routine. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#define EXPORT __declspec(dllexport)

static void log_call(const char *format, ...)
{
    const char *name = getenv("VUVIDEDIVU_LOG");
    if (!name)
        return;
    FILE *log = fopen(name, "ab");
    if (!log)
        return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(log, format, arguments);
    va_end(arguments);
    fputc('\n', log);
    fclose(log);
}

EXPORT void DIAGLV(const int *level) { log_call("DIAGLV %d", *level); }

EXPORT void DDDATA(const int *block)
{
    const int *data = (const int *)(size_t)block[1];
    if (block[0] == 7)
        log_call("DDDATA 7 {%s, %d, %d} %d", data[0] ? "dc" : "0", data[1], data[2], block[2]);
    else
        log_call("DDDATA %d {%d} %d", block[0], data[0], block[2]);
}

EXPORT void DEVNAM(const char *device, int length) { log_call("DEVNAM '%.*s'", length, device); }
EXPORT void OWNNEW(const int *option) { log_call("OWNNEW %d", *option); }

EXPORT void OWNFIL(const int *a, const int *b, const int *c, const char *file, int length)
{
    log_call("OWNFIL %d %d %d '%.*s'", *a, *b, *c, length, file);
}

EXPORT void PAGMRG(const float *m1, const float *m2, const float *m3, const float *m4)
{
    log_call("PAGMRG %g %g %g %g", *m1, *m2, *m3, *m4);
}

EXPORT void SCALES(const float *x_min, const float *x_max, const int *x_kind, const float *y_min,
                   const float *y_max, const int *y_kind)
{
    log_call("SCALES %g %g %d %g %g %d", *x_min, *x_max, *x_kind, *y_min, *y_max, *y_kind);
}

EXPORT void AXLOCN(const char *axes, const char *placing, int axes_length, int placing_length)
{
    log_call("AXLOCN '%.*s' '%.*s'", axes_length, axes, placing_length, placing);
}

EXPORT void AXES7(const char *x_label, const char *y_label, int x_length, int y_length)
{
    log_call("AXES7 '%.*s' '%.*s'", x_length, x_label, y_length, y_label);
}

EXPORT void JOINPT(const float *x, const float *y) { log_call("JOINPT %g %g", *x, *y); }
EXPORT void BREAK(void) { log_call("BREAK"); }

#ifndef VUVIDEDIVU_WITHOUT_TITLE7
EXPORT void TITLE7(const char *position, const char *justification, const char *title, int position_length,
                   int justification_length, int title_length)
{
    log_call("TITLE7 '%.*s' '%.*s' '%.*s'", position_length, position, justification_length, justification,
             title_length, title);
}
#endif

EXPORT void PENRGB(const int *pen, const float *red, const float *green, const float *blue)
{
    log_call("PENRGB %d %g %g %g", *pen, *red, *green, *blue);
}

EXPORT void RIDDLE(const float *value) { log_call("RIDDLE %g", *value); }

static void log_curve(const char *name, const float *x, const float *y, int count, const int *modes, int mode_count)
{
    char line[512];
    int used = snprintf(line, sizeof line, "%s %d", name, count);
    for (int i = 0; i < count && used < (int)sizeof line - 40; ++i)
        used += snprintf(line + used, sizeof line - used, " (%g,%g)", x[i], y[i]);
    for (int i = 0; i < mode_count; ++i)
        used += snprintf(line + used, sizeof line - used, " %d", modes[i]);
    log_call("%s", line);
}

EXPORT void BRKNCV(const float *x, const float *y, const int *count, const int *mode)
{
    log_curve("BRKNCV", x, y, *count, mode, 1);
}

EXPORT void MARKCV(const float *x, const float *y, const int *count, const int *mode, const int *marker)
{
    int modes[2] = {*mode, *marker};
    log_curve("MARKCV", x, y, *count, modes, 2);
}

EXPORT void ENDPAG(void) { log_call("ENDPAG"); }
