/* Colour reduction as a compiled program uses it: pictures painted with
 * __dib_paint's colour handling 1-3 on a surface that draws through its
 * palette come out in the palette's colours, dither_dib's copies of a
 * 24-bit and a 1-bit DIB, and the fatal end of a neighbourhood list that
 * cannot have a node (the allocator replaced through the test seam). */
#include <brox/graphics.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

/* The Win32 functions are declared by hand here, so their convention has to be stated: a stdcall
   callee removes its own arguments, and a plain declaration would leave the stack unbalanced after
   each call. */
#define WINAPI __attribute__((stdcall))
void *WINAPI GlobalAlloc(unsigned flags, unsigned long size);
void *WINAPI GlobalLock(void *memory);
int WINAPI GlobalUnlock(void *memory);
void *WINAPI GlobalFree(void *memory);
unsigned long WINAPI GlobalSize(void *memory);
unsigned WINAPI GetPixel(void *dc, int x, int y);
unsigned WINAPI GetPaletteEntries(void *palette, unsigned first, unsigned count, struct brox_palette_entry *entries);
unsigned WINAPI GetCurrentThreadId(void);
void *__brox_test_seam(const char *name);

enum { kSide = 48 };

static void put32(unsigned char *p, unsigned v) { memcpy(p, &v, 4); }
static void put16(unsigned char *p, unsigned short v) { memcpy(p, &v, 2); }

/* A DIB with a 40-byte header, `used` table entries and zero pixels. */
static void *new_dib(int width, int height, int bits, unsigned used, unsigned char **table, unsigned char **pixels)
{
    /* Rows are padded to whole 32-bit units: 9 pixels of 1 bit give 40 / 32 * 4 = 4 bytes, 48
       pixels of 24 bits give 1183 / 32 * 4 = 144. */
    const unsigned stride = (unsigned)(width * bits + 31) / 32 * 4;
    void *dib = GlobalAlloc(0x42, 40 + used * 4 + stride * (unsigned)height);
    /* Header fields not written below, such as the compression, count on the block starting out
       zeroed, as the pixels do. */
    unsigned char *p = GlobalLock(dib);
    put32(p, 40);
    put32(p + 4, (unsigned)width);
    put32(p + 8, (unsigned)height);
    put16(p + 12, 1);
    put16(p + 14, (unsigned short)bits);
    put32(p + 32, used);
    *table = p + 40;
    *pixels = p + 40 + used * 4;
    /* The block is still locked, so that the caller can fill it through *table and *pixels; the
       caller has to unlock it afterwards and free it in the end. */
    return dib;
}

static void *gradient(void)
{
    unsigned char *table, *pixels;
    void *dib = new_dib(kSide, kSide, 24, 0, &table, &pixels);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            /* Leaving out the row padding is right only while kSide * 3 is a multiple of 4, as 144
               is. Another side length may need the stride of new_dib. */
            unsigned char *p = pixels + y * kSide * 3 + x * 3;
            /* Bytes are stored blue, green, red. The largest coordinate, 47, gives 47 * 5 = 235,
               so nothing wraps in a byte, and blue falls from 255 to 20. */
            p[0] = (unsigned char)(255 - x * 5);
            p[1] = (unsigned char)(y * 5);
            p[2] = (unsigned char)(x * 5);
        }
    GlobalUnlock(dib);
    return dib;
}

/* The palette that on_palette and nearest search. Each case has to fill it from its surface before
   calling them; with no entries the first returns 0 and the second black. */
static struct brox_palette_entry entries[256];
static unsigned entry_count;

static int on_palette(unsigned colour)
{
    /* Colours are compared as GetPixel returns them, with red in the low byte, while a DIB table
       keeps blue first. */
    for (unsigned i = 0; i < entry_count; ++i)
        if (colour == (entries[i].red | entries[i].green << 8 | (unsigned)entries[i].blue << 16))
            return 1;
    return 0;
}

/* The nearest palette colour by 3:4:2, the first of equal distances. */
static unsigned nearest(int r, int g, int b)
{
    /* A distance is never negative, so -1 can mean that no entry has been looked at yet. */
    long best = -1;
    unsigned chosen = 0;
    for (unsigned i = 0; i < entry_count; ++i) {
        const long dr = r - entries[i].red, dg = g - entries[i].green, db = b - entries[i].blue;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        /* The strict comparison is what keeps the first of equal distances; <= would choose the
           last. */
        if (best < 0 || d < best) {
            best = d;
            chosen = entries[i].red | entries[i].green << 8 | (unsigned)entries[i].blue << 16;
        }
    }
    return chosen;
}

static void paint_on_the_palette(void)
{
    void *picture = gradient(), *dc = 0;
    unsigned char *table, *pixels;
    void *indexed = new_dib(kSide, kSide, 8, 2, &table, &pixels);
    /* Blue, green, red, zero: entry 0 is red 17, green 200, blue 30 and entry 1 is red 160, green
       20, blue 90, the two colours handed to nearest below. */
    const unsigned char off[8] = {30, 200, 17, 0, 90, 20, 160, 0};
    int all = 1, same = 1, remapped = 1, kinds = 0;
    unsigned seen[64];
    memcpy(table, off, sizeof off);
    /* Vertical stripes four pixels wide: columns 0-3 get index 0, columns 4-7 index 1, and so on.
       A row of 48 bytes needs no padding, so i runs straight through the rows. */
    for (int i = 0; i < kSide * kSide; ++i)
        pixels[i] = (unsigned char)(i % kSide / 4 % 2);
    GlobalUnlock(indexed);

    __set_rgb_colours_default(0);
    __create_graphics_region(1, 3 * kSide, kSide);
    /* The three pictures stand side by side, kSide apart, so one pass over x and y can compare the
       same pixel of each. */
    put_int_line("remapped", __dib_paint(0, 0, indexed, 0, 1));
    put_int_line("dithered", __dib_paint(kSide, 0, picture, 0, 2));
    put_int_line("dithered again", __dib_paint(2 * kSide, 0, picture, 0, 3));
    entry_count = GetPaletteEntries(__get_graphics_object(0)->palette, 0, 256, entries);
    put_int_line("palette entries", (int)entry_count);
    __get_current_dc(&dc);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const unsigned p = GetPixel(dc, kSide + x, y), want = x / 4 % 2 ? nearest(160, 20, 90) : nearest(17, 200, 30);
            int k;
            remapped &= GetPixel(dc, x, y) == want;
            all &= on_palette(p);
            same &= GetPixel(dc, 2 * kSide + x, y) == p;
            /* Stops at k == kinds when the colour is new. The list ends at 64 colours, which is
               enough because the test below asks only for 8. */
            for (k = 0; k < kinds && seen[k] != p; ++k)
                ;
            if (k == kinds && kinds < 64)
                seen[kinds++] = p;
        }
    put_yes_no("table remapped to the nearest colours", remapped);
    put_yes_no("every dithered pixel on the palette", all);
    put_yes_no("handling 2 and 3 alike", same);
    put_yes_no("many colours", kinds >= 8);
    __delete_all_objects();
    GlobalFree(picture);
    GlobalFree(indexed);
}

static void reduced_copies(void)
{
    void *picture = gradient(), *palette, *copy = 0, *again = 0;
    unsigned char *table, *pixels;
    void *one = new_dib(9, 2, 1, 2, &table, &pixels);
    int err = -1;
    const unsigned char colours[8] = {10, 20, 200, 0, 200, 190, 180, 0};
    memcpy(table, colours, sizeof colours);
    /* A bit pattern for the first eight pixels, looked for again in the copy. */
    pixels[0] = 0xA5;
    GlobalUnlock(one);
    __set_rgb_colours_default(0);
    __create_graphics_region(1, 8, 8);
    __init_palette();
    palette = __get_graphics_object(0)->palette;
    entry_count = GetPaletteEntries(palette, 0, 256, entries);

    /* The same input is reduced twice, so that anything carried over from one call to the next
       shows as a difference between the copies. */
    dither_dib(picture, palette, 2, &copy, &err);
    dither_dib(picture, palette, 2, &again, &err);
    put_int_line("err", err);
    if (copy && again) {
        const unsigned char *c = GlobalLock(copy), *a = GlobalLock(again);
        int table_ok = 1;
        unsigned short bits;
        memcpy(&bits, c + 14, 2);
        put_int_line("bits", bits);
        for (unsigned i = 0; i < entry_count; ++i)
            table_ok &= c[40 + 4 * i] == entries[i].blue && c[41 + 4 * i] == entries[i].green &&
                        c[42 + 4 * i] == entries[i].red;
        put_yes_no("the palette as its table", table_ok);
        put_yes_no("the same bytes twice",
                   GlobalSize(copy) == GlobalSize(again) && memcmp(c, a, GlobalSize(copy)) == 0);
        GlobalUnlock(copy);
        GlobalUnlock(again);
        GlobalFree(copy);
        GlobalFree(again);
    }
    /* The old handle has been freed; without the reset a call that stored nothing would pass the
       check below with it. */
    copy = 0;
    dither_dib(one, palette, 2, &copy, &err);
    if (copy) {
        const unsigned char *c = GlobalLock(copy);
        unsigned short bits;
        memcpy(&bits, c + 14, 2);
        put_int_line("1-bit copy bits", bits);
        put_yes_no("first colour remapped", on_palette(c[42] | c[41] << 8 | (unsigned)c[40] << 16) &&
                                                (c[42] | c[41] << 8 | (unsigned)c[40] << 16) == nearest(200, 20, 10));
        put_yes_no("second colour remapped", (c[46] | c[45] << 8 | (unsigned)c[44] << 16) == nearest(180, 190, 200));
        /* Offset 48 is the 40-byte header plus two table entries of 4 bytes, so this also expects
           the copy to keep a two-entry table. */
        put_yes_no("pixels kept", c[48] == 0xA5);
        GlobalUnlock(copy);
        GlobalFree(copy);
    }
    /* Starts as a non-null value so that a null afterwards must have been stored by dither_dib. */
    copy = (void *)1;
    dither_dib(0, palette, 2, &copy, &err);
    put_int_line("no DIB: err", err);
    put_yes_no("no DIB: no copy", copy == 0);
    __delete_all_objects();
    GlobalFree(picture);
    GlobalFree(one);
}

static void *no_memory(unsigned size)
{
    (void)size;
    GetCurrentThreadId();
    return 0;
}

static void allocation_error(void)
{
    typedef void *(*allocator)(unsigned);
    /* The seam gives the address of the allocator pointer, so storing through it replaces the
       allocator. That is done only after init_palette_info, whose tables need real memory. */
    allocator *cell = __brox_test_seam("colour_reduction_allocate");
    struct brox_palette_entry pal[256];
    struct brox_rgb_triple colour = {70, 60, 50};
    struct brox_long_rgb error;
    unsigned char index;
    int err = -1;
    /* All entries are alike, so whatever the colour, none is nearer than another and none can be
       left out of its list. */
    for (int i = 0; i < 256; ++i) {
        pal[i].red = 50;
        pal[i].green = 60;
        pal[i].blue = 70;
        pal[i].flags = 0;
    }
    /* 768 nodes of the first block for the tables; the colour's
     * neighbourhood list needs 256 more, and no second block comes. */
    init_palette_info(pal, 256, &err);
    put_int_line("tables", err);
    *cell = no_memory;
    get_matched_colour4096(colour, pal, 256, &index, &error);
    /* Printed only if the failed allocation did not end the program. */
    put_text("not stopped\n");
}

static const struct named_case cases[] = {
    {"allocation_error", allocation_error},
    {"paint_on_the_palette", paint_on_the_palette},
    {"reduced_copies", reduced_copies},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
