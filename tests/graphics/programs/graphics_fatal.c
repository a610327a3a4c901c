/* The fatal errors of the graphics core: each case makes one and is ended
 * by it (run-time error 359 with the text). */
#include <brox/abi.h>
#include "test_output.h"

typedef void pixel_entry(const short *x, const short *y, const int *colour);
pixel_entry SET_PIXEL BROX_NAME("SET_PIXEL#");
void CLEAR_SCREEN(void) BROX_NAME("CLEAR_SCREEN#");
void SET_VIDEO_DAC(const short *reg, const short *r, const short *g, const short *b) BROX_NAME("SET_VIDEO_DAC#");
int __create_graphics_region(int id, int width, int height);
void __set_colours(int first, int count, unsigned char *rgb);
void __get_colours(int first, int count, unsigned char *rgb);
int __change_pen(void *context, int style, int width, unsigned colour);
unsigned __get_matched_colour(unsigned colour);
void __set_rgb_colours_default(int flag);
void __win_set_video_dac_block(const short *first, const short *count, const unsigned char *rgb);

static void pixel_without_surface(void)
{
    short x = 1, y = 1;
    int colour = 3;
    SET_PIXEL(&x, &y, &colour);
}

static void clear_without_surface(void) { CLEAR_SCREEN(); }

static void colours_past_255(void)
{
    unsigned char rgb[6] = {0};
    __create_graphics_region(1, 4, 4);
    __set_colours(254, 2, rgb);
    put_text("254 and 255 set\n");
    __set_colours(255, 2, rgb);
}

static void colours_of_a_huge_count(void)
{
    unsigned char rgb[3] = {0};
    __create_graphics_region(1, 4, 4);
    __get_colours(200, 0x7FFFFFFF, rgb);
}

static void dac_register_256(void)
{
    short reg = 256, v = 1;
    SET_VIDEO_DAC(&reg, &v, &v, &v);
}

static void dac_block_past_255(void)
{
    short first = 250, count = 7;
    unsigned char rgb[21] = {0};
    __win_set_video_dac_block(&first, &count, rgb);
}

static void pen_of_an_unknown_context(void) { __change_pen((void *)0x1234, 0, 1, 0); }

static void matching_on_a_palette_surface(void)
{
    __set_rgb_colours_default(0);
    __create_graphics_region(1, 4, 4);
    __get_matched_colour(0x102030);
}

static const struct named_case cases[] = {
    {"pixel", pixel_without_surface},
    {"clear", clear_without_surface},
    {"colours", colours_past_255},
    {"huge_count", colours_of_a_huge_count},
    {"dac", dac_register_256},
    {"dac_block", dac_block_past_255},
    {"pen", pen_of_an_unknown_context},
    {"matched", matching_on_a_palette_surface},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
