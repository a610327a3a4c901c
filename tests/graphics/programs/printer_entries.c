/* The DOS-era printer entries as a compiled program calls them, on the
 * PostScript test printer whose port is the file job.ps of the run's folder;
 * each case reports what it saw and the pages of the jobs it printed. */
#include <brox/graphics.h>
#include "test_output.h"
#include "test_printer.h"
#include "win32_min.h"

#include <stdio.h>
#include <stdlib.h>

unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);

static void report(const char *what, int value)
{
    put_text(what);
    put_text(" ");
    put_int(value);
    put_text("\n");
}

static int install(void)
{
    char port[300];
    unsigned n = GetCurrentDirectoryA(sizeof port - 8, port);
    strcpy(port + n, "\\job.ps");
    return brox_test_printer_install("Brox printer_entries", port);
}

static void gprint_devices(void)
{
    if (!install())
        return;
    short device = 0, err = -1;
    for (int i = 0; i < 2; ++i) {
        err = -1;
        OPEN_GPRINT_DEVICE(&device, &err);
        report("err", err);
        report("id", __get_graphics_object(0)->id);
    }
    report("select 1001", __select_graphics_object(1001));
    report("select 1002", __select_graphics_object(1002));
    short x1 = 300, y1 = 400, x2 = 1500, y2 = 400;
    int colour = 0;
    DRAW_LINE(&x1, &y1, &x2, &y2, &colour);
    DRAW_TEXT("Hello printer", &x1, &y2, &colour, 13);
    CLOSE_GRAPHICS_PRINTER();
    report("pages", brox_test_printer_pages("job.ps"));
    CLOSE_PLOTTER();
    report("surfaces left", __get_graphics_object(0) != 0);
    err = -1;
    OPEN_PLOT_DEVICE(&device, &err);
    report("err", err);
    NEW_PAGE();
    NEW_PAGE();
    CLOSE_PLOTTER();
    report("pages", brox_test_printer_pages("job.ps"));
}

/* OUT.PRN in a CHARACTER*20, and the C wrapper's strlen. */
static void gprint_files(void)
{
    if (!install())
        return;
    char name[20];
    memcpy(name, "OUT.PRN             ", 20);
    short err = -1;
    OPEN_GPRINT_FILE(name, &err, 20);
    report("err", err);
    CLOSE_GRAPHICS_PRINTER();
    report("OUT.PRN pages", brox_test_printer_pages("OUT.PRN"));
    err = -1;
    open_plot_file("PLOT.PRN", &err);
    report("err", err);
    NEW_PAGE();
    CLOSE_PLOTTER();
    report("PLOT.PRN pages", brox_test_printer_pages("PLOT.PRN"));
    report("port pages", brox_test_printer_pages("job.ps"));
}

/* Without any printer every opener reports err 1. */
static void no_printer(void)
{
    brox_test_printer_remove_all();
    short device = 0, err = -1;
    OPEN_GPRINT_DEVICE(&device, &err);
    report("device err", err);
    err = -1;
    open_gprint_file("NONE.PRN", &err);
    report("file err", err);
    report("open", __open_printer(3));
    report("surfaces", __get_graphics_object(0) != 0);
}

static const struct named_case cases[] = {
    {"devices", gprint_devices},
    {"files", gprint_files},
    {"none", no_printer},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
