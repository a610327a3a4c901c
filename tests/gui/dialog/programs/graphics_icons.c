/* Graphics icons on the region of the graphics window VGA# opens: an icon
 * and a bitmap resource of this program (resources_test.rc) shown at the
 * position in the program's variables, read back from the region's window
 * (the drawing beneath stays in the bitmap), and gone once removed. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"
#include <stdlib.h>
#include <string.h>

void *__brox_test_seam(const char *name);

unsigned WINAPI GetPixel(void *dc, int x, int y);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI GetParent(void *window);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);

#define WM_CLOSE 0x0010

/* The icon node as the library lays it out. */
struct icon_node {
    struct icon_node *next;
    char *name;
    int *x, *y;
    int width, height;
    unsigned char flags;
};

static GRAPHICS_CONTROL_BLOCK *surface(void) { return __get_graphics_object(0); }

/* A pixel of the region as its window shows it. */
static unsigned shown(int x, int y)
{
    void *region = surface()->hwnd;
    void *dc = GetDC(region);
    unsigned c = GetPixel(dc, x, y);
    ReleaseDC(region, dc);
    return c;
}

static void put_shown(const char *label, int x, int y)
{
    put_text(label), put_text(" "), put_hex(shown(x, y)), put_text("\n");
}

static void close_window(void)
{
    void *window = GetParent(surface()->hwnd);
    PostMessageA(window, WM_CLOSE, 0, 0);
    while (IsWindow(window))
        __yield_program_control(3);
}

static void put_node(const struct icon_node *node)
{
    put_text("node "), put_text(node->name), put_text(" "), put_int(node->width), put_text(" x ");
    put_int(node->height), put_text(node->flags & 1 ? ", a bitmap\n" : ", an icon\n");
}

static void icon(void)
{
    int x = 10, y = 20, stray = 0, i;
    struct icon_node *node;
    VGA();
    node = __add_graphics_icon("both", &x, &y, 0, 0);
    put_node(node);
    put_yes_no("the variables", node->x == &x && node->y == &y);
    put_shown("inside at (11, 21)", 11, 21);
    put_shown("inside at (41, 51)", 41, 51);
    put_shown("right of it at (42, 21)", 42, 21);
    put_shown("left of it at (9, 21)", 9, 21);
    put_yes_no("the bitmap beneath unchanged", GetPixel(surface()->hdc, 11, 21) == 0);
    put_yes_no("screenshot", brox_screenshot(GetParent(surface()->hwnd), "graphics_icon"));
    /* The program moves it and updates its variable: the region is painted again. */
    x = 100;
    __window_update(&x);
    for (i = 0; i < 100 && shown(101, 21) != 0xFF0000; ++i)
        __yield_program_control(1);
    put_shown("moved to (100, 20): (101, 21)", 101, 21);
    put_shown("its old place (11, 21)", 11, 21);
    x = 10;
    __window_update(&y);
    for (i = 0; i < 100 && shown(11, 21) != 0xFF0000; ++i)
        __yield_program_control(1);
    __remove_graphics_icon(&stray);
    put_shown("an unknown node removed: (11, 21)", 11, 21);
    __remove_graphics_icon(node);
    put_yes_no("the surface's list is empty", surface()->icons == 0);
    put_shown("removed: (11, 21)", 11, 21);
    close_window();
}

static void bitmap(void)
{
    int x = 50, y = 60, colour = 12;
    short x1 = 40, y1 = 90, x2 = 120, y2 = 90;
    struct icon_node *node;
    VGA();
    DRAW_LINE(&x1, &y1, &x2, &y2, &colour);
    node = __add_graphics_icon("SQUARE", &x, &y, 5, 5);
    put_node(node);
    put_shown("corner (51, 61)", 51, 61);
    put_shown("centre (58, 68)", 58, 68);
    put_shown("past it (68, 61)", 68, 61);
    put_yes_no("the line shows", shown(100, 90) == GetPixel(surface()->hdc, 100, 90) && shown(100, 90) != 0);
    __remove_graphics_icon(node);
    put_shown("removed: corner (51, 61)", 51, 61);
    close_window();
}

/* Added while another window record is current (as from a call-back of
 * another window): the node stays with the window that shows the region, so
 * that the other's end frees nothing under it. */
static void kept_with_its_window(void)
{
    int x = 10, y = 20, i;
    void *(*new_window)(void) = (void *(*)(void))__brox_test_seam("new_fancy_window");
    void (*destroy_window)(void *) = (void (*)(void *))__brox_test_seam("destroy_fancy_window");
    void **current = (void **)__brox_test_seam("current_window");
    void *other, *saved;
    struct icon_node *node;
    VGA();
    other = new_window();
    saved = *current;
    *current = other;
    node = __add_graphics_icon("BOTH", &x, &y, 0, 0);
    *current = saved;
    destroy_window(other);
    for (i = 0; i < 8; ++i) /* blocks of the node's and the name's sizes, reused if they were freed */
        memset(malloc(i % 2 ? sizeof *node : 8), 0xEE, i % 2 ? sizeof *node : 8);
    put_node(node);
    x = 200;
    __window_update(&x);
    for (i = 0; i < 100 && shown(201, 21) != 0xFF0000; ++i)
        __yield_program_control(1);
    put_shown("shown at (201, 21)", 201, 21);
    close_window();
    put_yes_no("closed: the window's record is gone", *(void **)__brox_test_seam("window_list") == 0);
}

static void neither(void)
{
    int x = 0, y = 0;
    VGA();
    __add_graphics_icon("NOPE", &x, &y, 0, 0);
    put_text("not stopped\n");
}

static void without_surface(void)
{
    int x = 0, y = 0;
    put_yes_no("null without a surface", __add_graphics_icon("BOTH", &x, &y, 0, 0) == 0);
}

static const struct named_case cases[] = {
    {"icon", icon},
    {"bitmap", bitmap},
    {"kept", kept_with_its_window},
    {"neither", neither},
    {"without_surface", without_surface},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
