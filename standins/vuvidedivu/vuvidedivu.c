/* A stand-in for the plotting library VUVIDEDIVU: the routines the dialog
 * builder calls, in the plotting library's own conventions (every argument
 * by reference, CHARACTER lengths by value after the explicit arguments).
 * It draws what it is told, simply: into the device context DDDATA gives
 * (kind 7: {dc, width, height}) or, after OWNFIL and DDDATA kind 12, into a
 * metafile that ENDPAG writes to the named file as a placeable metafile (a
 * 22-byte header, then a Windows metafile). SCALES maps the data onto the
 * plot area; AXES7 frames it; JOINPT and BREAK draw a line; BRKNCV draws a
 * curve and MARKCV marks its points, in the colour of PENRGB. When
 * VUVIDEDIVU_LOG names a file, each call appends one line with the
 * routine's name and its arguments. Built a second time without TITLE7, as
 * a library that loads but lacks a routine. */
#include <windows.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

/* ---- The drawing ------------------------------------------------------------ */
enum { kMetafileWidth = 4800, kMetafileHeight = 3600 };
static HDC target;                  /* where the calls draw; null: nowhere */
static int metafile_mode;           /* the target is a metafile being recorded */
static int target_width, target_height;
static char metafile_name[MAX_PATH];
static float x_low, x_high, y_low, y_high;
static int x_log, y_log;
static COLORREF pen_colour;
static POINT joined[256];
static int joined_count;

static double axis_fraction(float value, float low, float high, int log_scale)
{
    double v = value, a = low, b = high;
    if (log_scale) {
        v = v > 0 ? log10(v) : 0, a = a > 0 ? log10(a) : 0, b = b > 0 ? log10(b) : 0;
    }
    return b != a ? (v - a) / (b - a) : 0.5;
}

/* The plot area: a tenth of the target at the left, top and bottom, a
 * twentieth at the right. */
static RECT plot_area(void)
{
    RECT r = {target_width / 10, target_height / 10, target_width - target_width / 20,
              target_height - target_height / 10};
    return r;
}

static POINT at(float x, float y)
{
    const RECT r = plot_area();
    POINT p;
    p.x = r.left + (LONG)((r.right - r.left) * axis_fraction(x, x_low, x_high, x_log));
    p.y = r.bottom - (LONG)((r.bottom - r.top) * axis_fraction(y, y_low, y_high, y_log));
    return p;
}

static void with_pen(void (*draw)(void *), void *context)
{
    if (!target)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, pen_colour);
    HGDIOBJ old = SelectObject(target, pen);
    draw(context);
    SelectObject(target, old);
    DeleteObject(pen);
}

struct polyline {
    const POINT *points;
    int count;
};
static void draw_polyline(void *context)
{
    const struct polyline *line = context;
    if (line->count > 1)
        Polyline(target, line->points, line->count);
}
static void draw_marks(void *context)
{
    const struct polyline *line = context;
    for (int i = 0; i < line->count; ++i) {
        const POINT p = line->points[i];
        MoveToEx(target, p.x - 3, p.y - 3, NULL), LineTo(target, p.x + 4, p.y + 4);
        MoveToEx(target, p.x - 3, p.y + 3, NULL), LineTo(target, p.x + 4, p.y - 4);
    }
}
static void draw_frame(void *context)
{
    (void)context;
    const RECT r = plot_area();
    const POINT corners[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                              {r.left, r.top}};
    Polyline(target, corners, 5);
}

static void curve(const float *x, const float *y, int count, void (*draw)(void *))
{
    POINT *points = count > 0 ? malloc(sizeof(POINT) * (size_t)count) : NULL;
    if (!points)
        return;
    for (int i = 0; i < count; ++i)
        points[i] = at(x[i], y[i]);
    struct polyline line = {points, count};
    with_pen(draw, &line);
    free(points);
}

/* The recorded metafile behind its placeable header, into the named file. */
static void write_placeable_metafile(HMETAFILE metafile)
{
    const UINT size = GetMetaFileBitsEx(metafile, 0, NULL);
    unsigned char *bits = size ? malloc(size) : NULL;
    FILE *file = bits && metafile_name[0] ? fopen(metafile_name, "wb") : NULL;
    if (file && GetMetaFileBitsEx(metafile, size, bits) == size) {
        WORD header[11] = {0};
        const DWORD key = 0x9AC6CDD7;
        memcpy(header, &key, 4);
        header[5] = kMetafileWidth, header[6] = kMetafileHeight;  /* the bounding box from (0, 0) */
        header[7] = 1440;                                         /* units an inch */
        for (int i = 0; i < 10; ++i)
            header[10] ^= header[i];
        fwrite(header, 1, 22, file);
        fwrite(bits, 1, size, file);
    }
    if (file)
        fclose(file);
    free(bits);
}

EXPORT void DDDATA(const int *block)
{
    const int *data = (const int *)(size_t)block[1];
    if (block[0] == 7)
        log_call("DDDATA 7 {%s, %d, %d} %d", data[0] ? "dc" : "0", data[1], data[2], block[2]);
    else
        log_call("DDDATA %d {%d} %d", block[0], data[0], block[2]);
    if (metafile_mode && target)
        DeleteMetaFile(CloseMetaFile(target));
    metafile_mode = block[0] == 12;
    if (block[0] == 7) {
        target = (HDC)(size_t)data[0];
        target_width = data[1], target_height = data[2];
    } else {
        target = metafile_mode ? CreateMetaFileA(NULL) : NULL;
        target_width = kMetafileWidth, target_height = kMetafileHeight;
    }
    pen_colour = 0;
    joined_count = 0;
}

EXPORT void DEVNAM(const char *device, int length) { log_call("DEVNAM '%.*s'", length, device); }
EXPORT void OWNNEW(const int *option) { log_call("OWNNEW %d", *option); }

EXPORT void OWNFIL(const int *a, const int *b, const int *c, const char *file, int length)
{
    log_call("OWNFIL %d %d %d '%.*s'", *a, *b, *c, length, file);
    const int n = length < (int)sizeof metafile_name - 1 ? length : (int)sizeof metafile_name - 1;
    memcpy(metafile_name, file, (size_t)n);
    metafile_name[n] = 0;
}

EXPORT void PAGMRG(const float *m1, const float *m2, const float *m3, const float *m4)
{
    log_call("PAGMRG %g %g %g %g", *m1, *m2, *m3, *m4);
}

EXPORT void SCALES(const float *x_min, const float *x_max, const int *x_kind, const float *y_min,
                   const float *y_max, const int *y_kind)
{
    log_call("SCALES %g %g %d %g %g %d", *x_min, *x_max, *x_kind, *y_min, *y_max, *y_kind);
    x_low = *x_min, x_high = *x_max, y_low = *y_min, y_high = *y_max;
    x_log = *x_kind == 2, y_log = *y_kind == 2;
}

EXPORT void AXLOCN(const char *axes, const char *placing, int axes_length, int placing_length)
{
    log_call("AXLOCN '%.*s' '%.*s'", axes_length, axes, placing_length, placing);
}

EXPORT void AXES7(const char *x_label, const char *y_label, int x_length, int y_length)
{
    log_call("AXES7 '%.*s' '%.*s'", x_length, x_label, y_length, y_label);
    with_pen(draw_frame, NULL);
}

EXPORT void JOINPT(const float *x, const float *y)
{
    log_call("JOINPT %g %g", *x, *y);
    if (joined_count < (int)(sizeof joined / sizeof joined[0]))
        joined[joined_count++] = at(*x, *y);
}

EXPORT void BREAK(void)
{
    log_call("BREAK");
    struct polyline line = {joined, joined_count};
    with_pen(draw_polyline, &line);
    joined_count = 0;
}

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
    pen_colour = RGB((int)(*red * 255 + 0.5), (int)(*green * 255 + 0.5), (int)(*blue * 255 + 0.5));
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
    curve(x, y, *count, draw_polyline);
}

EXPORT void MARKCV(const float *x, const float *y, const int *count, const int *mode, const int *marker)
{
    int modes[2] = {*mode, *marker};
    log_curve("MARKCV", x, y, *count, modes, 2);
    curve(x, y, *count, draw_marks);
}

EXPORT void ENDPAG(void)
{
    log_call("ENDPAG");
    if (metafile_mode && target) {
        HMETAFILE metafile = CloseMetaFile(target);
        write_placeable_metafile(metafile);
        DeleteMetaFile(metafile);
    }
    target = NULL;
    metafile_mode = 0;
}
