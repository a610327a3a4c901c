/* The fatal errors of the graphics core: each case makes one and is ended
 * by it (run-time error 359 with the text); and the exported hook cells
 * read through the header's declarations. */
#include <brox/graphics.h>
#include "test_output.h"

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

/* The printer counter and the colour mode as they are at load; the
 * current-surface cell is the list's head, a record as the header lays it out. */
static void hook_cells(void)
{
    GRAPHICS_CONTROL_BLOCK *s;
    put_int_line("printer ident", *__pprinter_ident);
    put_int_line("colours mode", *__pcoloursMode);
    put_yes_no("no surface", *__pcgb == 0);
    __create_graphics_region(4, 6, 5);
    s = *__pcgb;
    put_yes_no("the list's head", s == __get_graphics_object(0) && s == dispGcbList());
    put_int_line("type", s->type);
    put_int_line("id", s->id);
    put_int_line("width", s->width);
    put_int_line("height", s->height);
    put_int_line("line width", s->line_width);
    put_yes_no("scale 1", s->x_scale == 1.0 && s->y_scale == 1.0);
    put_yes_no("rgb colours", (s->flags & BROX_SURFACE_RGB_COLOURS) != 0);
    __set_update_rectangle(1, 2, 3, 4);
    put_int_line("update right", s->update_rect[2]);
}

static void recover_without_surface(void)
{
    unsigned char buffer[12];
    int status;
    __recover_dib_block(0, 0, buffer, 2, 2, 0, 0, 2, 2, 0, 0, &status);
}
static void dib_error_8(void) { DIBError(8); }
static void dib_error_30(void) { DIBError(30); }

static const struct named_case cases[] = {
    {"pixel", pixel_without_surface},
    {"clear", clear_without_surface},
    {"colours", colours_past_255},
    {"huge_count", colours_of_a_huge_count},
    {"dac", dac_register_256},
    {"dac_block", dac_block_past_255},
    {"pen", pen_of_an_unknown_context},
    {"matched", matching_on_a_palette_surface},
    {"cells", hook_cells},
    {"recover", recover_without_surface},
    {"dib_error_8", dib_error_8},
    {"dib_error_30", dib_error_30},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
