/* Screen blocks, the virtual screen and PCX files as compiled code calls
 * them: the DOS-style entries with their error codes, the C wrappers of the
 * file entries, and the fatal end of a block taken without a surface (run-time
 * error 359 with the text). */
#include <brox/graphics.h>
#include <string.h>
#include "test_output.h"

/* Blocks taken, made and restored, and handles no block owns. */
static int blocks(void)
{
    short x1 = 10, y1 = 10, x2 = 10, y2 = 10, w = 0, h = 5, x = 3, y = 4, rop = 0, err = -1;
    int handle = 0, bitmap = 0, none = 0, bad = 12345;
    const int *header;
    if (!__create_graphics_region(1, 40, 30))
        return 1;
    IXPORT_DUMMY();
    GET_SCREEN_BLOCK(&x1, &y1, &x2, &y2, &handle);
    header = (const int *)handle;  /* GMEM_FIXED */
    put_int_line("block width", header[1]);
    put_int_line("block height", header[2]);
    RESTORE_SCREEN_BLOCK(&x, &y, &handle, &rop, &err);
    put_int_line("restore of the block", err);
    RESTORE_SCREEN_BLOCK(&x, &y, &none, &rop, &err);
    put_int_line("restore of 0", err);
    RESTORE_SCREEN_BLOCK(&x, &y, &bad, &rop, &err);
    put_int_line("restore of 12345", err);
    RELEASE_SCREEN_BLOCK(&bad);
    RELEASE_SCREEN_BLOCK(&handle);
    CREATE_SCREEN_BLOCK(&w, &h, 0, &bitmap);
    put_int_line("created of width 0", bitmap);
    w = 8;
    CREATE_SCREEN_BLOCK(&w, &h, 0, &bitmap);
    RESTORE_SCREEN_BLOCK(&x, &y, &bitmap, &rop, &err);
    put_int_line("restore of a created bitmap", err);
    RELEASE_SCREEN_BLOCK(&bitmap);
    return 0;
}

/* A virtual screen of a 200 x 100 block, written as PCX and read back
 * through the C wrappers. */
static int vscreen(void)
{
    short w = 200, h = 100, err = -1;
    int bitmap = 0, read = 0;
    int width = 0, height = 0;
    if (!__create_graphics_region(1, 40, 30))
        return 1;
    CREATE_SCREEN_BLOCK(&w, &h, 0, &bitmap);
    OPEN_VSCREEN(&bitmap, &err);
    __get_graphical_resolution(&width, &height);
    put_int_line("open", err);
    put_int_line("width", width);
    put_int_line("height", height);
    OPEN_VSCREEN(&bitmap, &err);
    put_int_line("open again", err);
    vscreen_to_pcx("vscreen.pcx", &err);
    put_int_line("written", err);
    pcx_to_screen_block("vscreen.pcx", &read, 0, &err);
    put_int_line("read", err);
    RELEASE_SCREEN_BLOCK(&read);
    screen_block_to_pcx("copy.pcx", &bitmap, &err);
    put_int_line("bitmap written", err);
    bmp_to_screen_block("missing.bmp", &read, 0, &err);
    put_int_line("missing bmp", err);
    RELEASE_SCREEN_BLOCK(&bitmap);
    put_yes_no("virtual screen left", __get_graphics_object(0x7FFFFFFE) != 0);
    return 0;
}

static void block_without_surface(void)
{
    short x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    int handle = 0;
    GET_SCREEN_BLOCK(&x1, &y1, &x2, &y2, &handle);
}

static const struct named_case cases[] = {
    {"blocks", .status = blocks},
    {"vscreen", .status = vscreen},
    {"block_without_surface", block_without_surface},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
