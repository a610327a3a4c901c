/* Hershey tables from files and the fatal ends of Hershey text: HERSHEY.FNT
 * in the current folder (the converter's file, then copies of it spoilt one
 * way each), the table appended to the driver file that system.ini names,
 * and characters DRAW_TEXT# has no glyph for. A table that loads draws the
 * same pixels as the table inside the library. */
#include <brox/graphics.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
unsigned WINAPI GetWindowsDirectoryA(char *buffer, unsigned size);
int WINAPI CreateDirectoryA(const char *path, void *attributes);
unsigned WINAPI GetEnvironmentVariableA(const char *name, char *buffer, unsigned size);
int WINAPI CopyFileA(const char *from, const char *to, int fail_if_exists);
unsigned WINAPI GetPixel(void *dc, int x, int y);
void *__brox_test_seam(const char *name);

struct hershey_state_view {
    double transformation[4];
    double scale;
    short font;
    int table;
};

static unsigned char *fixture;
static long fixture_size;

static void read_fixture(const char *path)
{
    FILE *f = 0;
    if (CopyFileA(path, "fixture.fnt", 0))
        f = fopen("fixture.fnt", "rb");
    if (!f) {
        put_text("no fixture\n");
        exit(3);
    }
    fseek(f, 0, SEEK_END);
    fixture_size = ftell(f);
    fseek(f, 0, SEEK_SET);
    fixture = malloc(fixture_size);
    fread(fixture, 1, fixture_size, f);
    fclose(f);
}

static void write_file(const char *path, const unsigned char *a, long na, const unsigned char *b, long nb)
{
    FILE *f = fopen(path, "wb");
    if (a)
        fwrite(a, 1, na, f);
    if (b)
        fwrite(b, 1, nb, f);
    fclose(f);
}

/* A line of every font's letters, drawn on a new region; its pixels. */
static unsigned *draw_sample(int id)
{
    static const short fonts[] = {101, 104, 105, 112};
    unsigned *pixels = malloc(200 * 60 * sizeof *pixels);
    void *dc = 0;
    int i, x, y;
    __set_rgb_colours_default(1);
    __create_graphics_region(id, 200, 60);
    for (i = 0; i < 4; ++i) {
        float size = 1.0f, zero = 0.0f;
        short sx = 2, sy = (short)(14 + 14 * i);
        int colour = 0xFFFFFF;
        SET_TEXT_ATTRIBUTE(&fonts[i], &size, &zero, &zero);
        DRAW_TEXT("Hershey 0-9 {~}", &sx, &sy, &colour, 15);
    }
    __get_current_dc(&dc);
    for (y = 0; y < 60; ++y)
        for (x = 0; x < 200; ++x)
            pixels[y * 200 + x] = GetPixel(dc, x, y);
    return pixels;
}

static void compare_with_builtin(void)
{
    unsigned *loaded = draw_sample(2);
    unsigned *builtin;
    int ink = 0, i;
    INITIALISE_HERSHEY();
    builtin = draw_sample(1);
    for (i = 0; i < 200 * 60; ++i)
        ink += builtin[i] != 0;
    put_yes_no("ink", ink > 200);
    put_yes_no("same strokes", memcmp(loaded, builtin, 200 * 60 * sizeof *loaded) == 0);
}

/* ---- HERSHEY.FNT --------------------------------------------------------------------- */

static void old_table(void)
{
    write_file("HERSHEY.FNT", fixture, fixture_size, 0, 0);
    INITIALISE_HERSHEY_OLD();
    compare_with_builtin();
}

static void old_spoilt(int at, int value, long size)
{
    unsigned char *copy = malloc(fixture_size);
    memcpy(copy, fixture, fixture_size);
    if (at >= 0)
        copy[at] = (unsigned char)value;
    write_file("HERSHEY.FNT", copy, size, 0, 0);
    put_text("loading\n");
    INITIALISE_HERSHEY_OLD();
    put_text("loaded\n");
}

static void old_bad_header(void) { old_spoilt(5, '_', fixture_size); }
static void old_short(void) { old_spoilt(-1, 0, fixture_size - 1); }
static void old_header_only(void) { old_spoilt(-1, 0, 19); }
static void old_bad_index(void) { old_spoilt(21, 0xFF, fixture_size); }  /* glyph 1's index past W */
static void old_missing(void)
{
    put_text("loading\n");
    INITIALISE_HERSHEY_OLD();
}

/* ---- The driver file ----------------------------------------------------------------- */

/* system.ini in the Windows folder gets the driver's line once (the rest kept). */
static void name_driver(void)
{
    char path[300];
    static const char section[] = "\r\n[386Enh]\r\nDEVICE=C:\\QBEX.DIR\\WQBEX.386\r\n";
    char *text;
    long size;
    FILE *f;
    GetWindowsDirectoryA(path, 260);
    strcat(path, "\\system.ini");
    f = fopen(path, "rb");
    size = 0;
    text = malloc(65536);
    if (f) {
        size = (long)fread(text, 1, 65535, f);
        fclose(f);
    }
    text[size] = 0;
    if (!strstr(text, "WQBEX.386")) {
        f = fopen(path, "ab");
        fwrite(section, 1, sizeof section - 1, f);
        fclose(f);
    }
    CreateDirectoryA("C:\\QBEX.DIR", 0);
}

/* The driver: some bytes of its own, the table, its distance from the end and the tail. */
static void write_driver(int spoil)
{
    unsigned char head[100], tail[16];
    unsigned d = (unsigned)fixture_size + 16;
    unsigned char *table = malloc(fixture_size);
    memset(head, 0x90, sizeof head);
    memcpy(table, fixture, fixture_size);
    memcpy(tail, &d, 4);
    memcpy(tail + 4, "HERSHEY.FNT", 12);
    if (spoil == 1)
        tail[8] = 'X';          /* the tail names no table */
    if (spoil == 2)
        table[14] = 0x7F;       /* N far past the file */
    if (spoil == 3)
        table[21] = 0xFF;       /* an index past the stroke words */
    write_file("C:\\QBEX.DIR\\WQBEX.386", head, sizeof head, table, fixture_size);
    {
        FILE *f = fopen("C:\\QBEX.DIR\\WQBEX.386", "ab");
        fwrite(tail, 1, sizeof tail, f);
        fclose(f);
    }
}

static void driver_table(void)
{
    struct hershey_state_view *state = __brox_test_seam("hershey_state");
    int table = 0;
    name_driver();
    write_driver(0);
    init_hershey(&table);
    put_yes_no("table", table != 0);
    state->table = table;
    compare_with_builtin();
}

static void driver_spoilt(int how)
{
    int table = 0;
    name_driver();
    write_driver(how);
    put_text("loading\n");
    init_hershey(&table);
    put_text("loaded\n");
}

static void driver_bad_tail(void) { driver_spoilt(1); }
static void driver_lying_counts(void) { driver_spoilt(2); }
static void driver_bad_index(void) { driver_spoilt(3); }

/* ---- Characters without a glyph ------------------------------------------------------ */

static void no_glyph(void)
{
    short font = 105, x = 10, y = 30;
    float size = 1.0f, zero = 0.0f;
    int colour = 0xFFFFFF;
    __create_graphics_region(1, 100, 50);
    SET_TEXT_ATTRIBUTE(&font, &size, &zero, &zero);
    DRAW_TEXT("A\xE9", &x, &y, &colour, 2);
    put_text("drawn\n");
}

/* Hershey text chosen through the C routine alone: the Hershey font is still
 * 1, which maps no character. */
static void no_hershey_font(void)
{
    short font = 105;
    float size = 1.0f, zero = 0.0f;
    __create_graphics_region(1, 100, 50);
    put_int_line("result", __set_text_attribute(&font, &size, &zero, &zero));
    __win_draw_text_l("A", 10, 30, 0xFFFFFF);
    put_text("drawn\n");
}

static const struct named_case cases[] = {
    {"old_table", old_table},
    {"old_bad_header", old_bad_header},
    {"old_short", old_short},
    {"old_header_only", old_header_only},
    {"old_bad_index", old_bad_index},
    {"old_missing", old_missing},
    {"driver_table", driver_table},
    {"driver_bad_tail", driver_bad_tail},
    {"driver_lying_counts", driver_lying_counts},
    {"driver_bad_index", driver_bad_index},
    {"no_glyph", no_glyph},
    {"no_hershey_font", no_hershey_font},
};

int main(int argc, char **argv)
{
    char path[300];
    if (GetEnvironmentVariableA("HERSHEY_FIXTURE", path, sizeof path))
        read_fixture(path);
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
