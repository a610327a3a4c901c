/* Timed routines as instrumented code calls the timing analyser: each
 * routine calls TIMER_ENTRY__ with its name, its file and its own slot when
 * it starts and TIMER_EXIT__ before it returns. A routine registered with
 * atexit before the first timed call runs after the reports are written
 * and shows what the files hold. */
#include <brox/abi.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

void timer_entry(const char *name, const char *file, void **slot) BROX_NAME("TIMER_ENTRY__");
void timer_exit(void) BROX_NAME("TIMER_EXIT__");

/* The first line of FILE beginning with PREFIX (at most 200 characters). */
static void show_line(const char *file, const char *prefix)
{
    char line[400];
    FILE *f = fopen(file, "r");
    if (!f) {
        printf("%s: none\n", file);
        return;
    }
    while (fgets(line, sizeof line, f))
        if (strncmp(line, prefix, strlen(prefix)) == 0) {
            line[strcspn(line, "\r\n")] = 0;
            printf("%s: %.200s\n", file, line);
            fclose(f);
            return;
        }
    printf("%s: no line %s\n", file, prefix);
    fclose(f);
}

static void show_reports(void)
{
    show_line("myrun.tmr", "****    T I M I N G");
    show_line("myrun.tmr", "Timing of program:");
    show_line("myrun.tmo", "Name");
    show_line("myrun.tmo", "inner,");
    show_line("myrun.tmo", "outer,");
}

static void inner(void)
{
    static void *slot;
    timer_entry("inner", "timing_run.c", &slot);
    raise(201);
    timer_exit();
}

static void outer(void)
{
    static void *slot;
    timer_entry("outer", "timing_run.c", &slot);
    inner();
    printf("back in outer\n");
    timer_exit();
}

static void abnormal_then_exit(void)
{
    atexit(show_reports);
    outer();
    exit(0);
}

static int levels;

static void nest(void)
{
    static void *slot;
    timer_entry("nest", "timing_run.c", &slot);
    if (++levels <= 1024)
        nest();
    timer_exit();
}

static void show_no_report(void)
{
    FILE *f = fopen("timing_run.tmr", "r");
    printf("timing_run.tmr: %s\n", f ? "written" : "none");
    if (f)
        fclose(f);
}

static void too_deep(void)
{
    atexit(show_no_report);
    nest();
    printf("not reached\n");
}

static void nothing_timed(void) {}

static const struct named_case cases[] = {
    {"abnormal_then_exit", abnormal_then_exit},
    {"too_deep", too_deep},
    {"nothing_timed", nothing_timed},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
