/* Picture files as compiled code calls them: a picture written, read back
 * and exported through the screen-block entries; the fatal errors of a
 * bad bitmap handle and of a %fi picture name without the .pbm suffix
 * (run-time error 359 with the text). */
#include <brox/graphics.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

void *__brox_test_seam(const char *name);
typedef unsigned char *(*read_image_routine)(FILE *file, const char *name, int *width, int *height);

static int round_trip(void)
{
    unsigned char rgb[5 * 3 * 3], back[5 * 3 * 3];
    int err = -1, handle = 0, i;
    short err2 = -1;
    for (i = 0; i < (int)sizeof rgb; ++i)
        rgb[i] = (unsigned char)(i * 5);
    __put_dib_block("block.bmp", rgb, 5, 3, 0, 0, 5, 3, 24, &err);
    BMP_TO_SCREEN_BLOCK("block.bmp   ", &handle, 0, &err2, 12);
    if (err || err2 || !handle)
        return 1;
    SCREEN_BLOCK_TO_BMP("copy.bmp", &handle, &err2, 8);
    __get_dib_block("copy.bmp", back, 0, 0, 0, 0, 0, 0, 0, 0, &err);
    if (err2 || err || memcmp(back, rgb, sizeof rgb) != 0)
        return 2;
    put_text("written, imported, exported and read back\n");
    return 0;
}

static void bad_bitmap(void)
{
    int err = 0;
    __export_real_bmp("x.bmp", (void *)0x1234, &err);
}

static void bad_screen_block(void)
{
    int handle = 0x1234;
    short err = 0;
    SCREEN_BLOCK_TO_BMP("x.bmp", &handle, &err, 5);
}

static void unknown_suffix(void)
{
    read_image_routine read = (read_image_routine)__brox_test_seam("read_image_file");
    int width, height;
    FILE *f = fopen("picture.xyz", "wb");
    fputs("P6\n1 1\n255\nabc", f);
    fclose(f);
    f = fopen("picture.xyz", "rb");
    read(f, "picture.xyz", &width, &height);
}

static const struct named_case cases[] = {
    {"round_trip", .status = round_trip},
    {"bad_bitmap", bad_bitmap},
    {"bad_screen_block", bad_screen_block},
    {"unknown_suffix", unknown_suffix},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
