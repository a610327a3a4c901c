/* OpenGL bitmaps and printers as a compiled program uses them: a rendering
 * written to a BMP file and printed on the PostScript test printer (its port
 * the file job.ps of the run's folder), and every fatal error of the
 * routines, each case ended by one (run-time error 359 with the text).
 * The program takes its OpenGL functions from the OPENGL32 the library
 * loaded, so that it also runs where OPENGL32 cannot be loaded; what the
 * library asks of Windows is made to fail through its import table. */
#include <brox/graphics.h>
#include "iat_hook.h"
#include "test_output.h"
#include "test_printer.h"
#include "win32_min.h"

#include <stdio.h>
#include <stdlib.h>

unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
unsigned WINAPI GetObjectType(void *object);

/* ---- OpenGL, as the program calls it ---- */

static void(WINAPI *gl_clear_color)(float, float, float, float);
static void(WINAPI *gl_clear)(unsigned);
static void(WINAPI *gl_color3f)(float, float, float);
static void(WINAPI *gl_begin)(unsigned);
static void(WINAPI *gl_vertex2f)(float, float);
static void(WINAPI *gl_end)(void);
static void(WINAPI *gl_finish)(void);

static void *gl(const char *name) { return GetProcAddress(GetModuleHandleA("opengl32.dll"), name); }

/* OpenGL's floating point runs with every x87 exception masked (the
 * program's word traps on it); its flags are cleared before the word is back. */
static unsigned short program_word;
static void mask_x87(void)
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    program_word = word;
    word |= 0x3F;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(word));
}
static void restore_x87(void) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(program_word)); }

/* Green everywhere, a white triangle in the top-left quarter. */
static void draw_scene(void)
{
    mask_x87();
    gl_clear_color = gl("glClearColor");
    gl_clear = gl("glClear");
    gl_color3f = gl("glColor3f");
    gl_begin = gl("glBegin");
    gl_vertex2f = gl("glVertex2f");
    gl_end = gl("glEnd");
    gl_finish = gl("glFinish");
    gl_clear_color(0.0f, 1.0f, 0.0f, 1.0f);
    gl_clear(0x4000);
    gl_color3f(1.0f, 1.0f, 1.0f);
    gl_begin(4);
    gl_vertex2f(-1.0f, 1.0f);
    gl_vertex2f(0.0f, 1.0f);
    gl_vertex2f(-1.0f, 0.0f);
    gl_end();
    gl_finish();
    restore_x87();
}

static void *library(void) { return GetModuleHandleA("broxlibc.dll"); }

/* ---- The rendering written and printed ---- */

/* The pixel at (x, y) from the top of a 24-bit BMP, as 0xRRGGBB. */
static unsigned bmp_pixel(const unsigned char *file, int x, int y)
{
    unsigned offset = file[10] | file[11] << 8 | file[12] << 16 | (unsigned)file[13] << 24;
    int width = file[18] | file[19] << 8, height = file[22] | file[23] << 8;
    const unsigned char *p = file + offset + (height - 1 - y) * ((width * 3 + 3) & ~3) + x * 3;
    return p[2] << 16 | p[1] << 8 | p[0];
}

static void picture(void)
{
    put_int_line("attach", __attach_bitmap_to_opengl(1, 0, 64, 64));
    draw_scene();
    put_int_line("write", __write_opengl_bitmap_to_file(1, "gl.bmp", 0));
    static unsigned char file[20000];
    FILE *f = fopen("gl.bmp", "rb");
    size_t got = f ? fread(file, 1, sizeof file, f) : 0;
    if (f)
        fclose(f);
    put_int_line("bytes", (int)got);
    put_int_line("width", file[18] | file[19] << 8);
    put_int_line("height", file[22] | file[23] << 8);
    put_text("top left ");
    put_hex(bmp_pixel(file, 2, 2));
    put_text("\nbottom right ");
    put_hex(bmp_pixel(file, 61, 61));
    put_text("\n");
    /* The identifier is free again. */
    put_int_line("attach again", __attach_bitmap_to_opengl(1, 0, 8, 8));
}

static int install(void)
{
    char port[300];
    unsigned n = GetCurrentDirectoryA(sizeof port - 8, port);
    strcpy(port + n, "\\job.ps");
    return brox_test_printer_install("Brox opengl_targets", port);
}

static void open_printer(int id, int flags)
{
    int width = 0, height = 0;
    put_int_line("open", __open_gl_printer1(id, flags, &width, &height));
    put_int_line("width", width);
    put_int_line("height", height);
}

static void printer(void)
{
    if (!install())
        return;
    open_printer(5, 0);
    draw_scene();
    put_yes_no("printed", __print_opengl_image(5, 0) > 0);
    put_int_line("pages", brox_test_printer_pages("job.ps"));
    put_yes_no("surfaces left", __get_graphics_object(0) != 0);
    /* The identifier is free again. */
    put_int_line("open again", __open_gl_printer1(5, 0, &(int){0}, &(int){0}));
}

/* ---- Failures made through the library's import table ---- */

static void *original;

/* Each fails once, then the real function is back for the fatal report. */
static int WINAPI no_caps(void *dc, int index) { return index == 38 ? 0 : ((int(WINAPI *)(void *, int))original)(dc, index); }
static void *WINAPI no_memory_dc(void *dc)
{
    brox_hook_import(library(), "gdi32.dll", "CreateCompatibleDC", original);
    return 0;
}
static void *WINAPI no_section(void *dc, const void *info, unsigned usage, void **bits, void *section, unsigned offset)
{
    brox_hook_import(library(), "gdi32.dll", "CreateDIBSection", original);
    return 0;
}
static void *WINAPI no_bitmap_selected(void *dc, void *object)
{
    if (GetObjectType(object) != 7)
        return ((void *(WINAPI *)(void *, void *))original)(dc, object);
    brox_hook_import(library(), "gdi32.dll", "SelectObject", original);
    return 0;
}
static int WINAPI no_format(void *dc, const void *format)
{
    brox_hook_import(library(), "gdi32.dll", "ChoosePixelFormat", original);
    return 0;
}
static int WINAPI format_not_set(void *dc, int format, const void *descriptor)
{
    brox_hook_import(library(), "gdi32.dll", "SetPixelFormat", original);
    return 0;
}
static int WINAPI no_blit(void *dc, int x, int y, int w, int h, void *source, int sx, int sy, unsigned rop)
{
    brox_hook_import(library(), "gdi32.dll", "BitBlt", original);
    return 0;
}

/* The OPENGL32 entries the library takes by name, one replaced by one that fails. */
static const char *failing_entry;
static void *failing_stand_in;
static void *WINAPI no_context(void *dc) { return 0; }
static int WINAPI not_current(void *dc, void *context) { return 0; }
static void *WINAPI entries_by_name(void *module, const char *name)
{
    if ((unsigned)name >> 16 && !strcmp(name, failing_entry))
        return failing_stand_in;
    return GetProcAddress(module, name);
}

static void hook(const char *function, void *replacement)
{
    original = brox_hook_import(library(), "gdi32.dll", function, replacement);
    if (!original)
        put_text("not hooked\n");
}
static void fail_entry(const char *name, void *stand_in)
{
    failing_entry = name;
    failing_stand_in = stand_in;
    if (!brox_hook_import(library(), "kernel32.dll", "GetProcAddress", entries_by_name))
        put_text("not hooked\n");
}

static void attach_bitmap(void) { __attach_bitmap_to_opengl(1, 0, 16, 16); }
static void open_printer_5(void)
{
    if (install())
        open_printer(5, 0);
}

static void no_dll(void) { attach_bitmap(); }
static void bitmap_in_use(void)
{
    put_int_line("attach", __attach_bitmap_to_opengl(1, 0, 64, 64));
    __attach_bitmap_to_opengl(1, 0, 64, 64);
}
static void height_0(void) { __attach_bitmap_to_opengl(1, 0, 64, 0); }
static void width_negative(void) { __attach_bitmap_to_opengl(1, 0, -3, 64); }
static void no_bitmap(void) { __write_opengl_bitmap_to_file(3, "x.bmp", 0); }
static void no_filename(void)
{
    attach_bitmap();
    __write_opengl_bitmap_to_file(1, 0, 0);
}
static void bitmap_not_selected(void)
{
    hook("SelectObject", no_bitmap_selected);
    attach_bitmap();
}
static void bitmap_format_not_chosen(void)
{
    hook("ChoosePixelFormat", no_format);
    attach_bitmap();
}
static void bitmap_format_not_set(void)
{
    hook("SetPixelFormat", format_not_set);
    attach_bitmap();
}
static void bitmap_without_context(void)
{
    fail_entry("wglCreateContext", no_context);
    attach_bitmap();
}
static void bitmap_not_current(void)
{
    fail_entry("wglMakeCurrent", not_current);
    attach_bitmap();
}

static void printer_in_use(void)
{
    open_printer_5();
    open_printer_5();
}
static void printer_without_caps(void)
{
    hook("GetDeviceCaps", no_caps);
    open_printer_5();
}
/* A first printer opened and printed, so that the GUI's start has made its
 * own contexts and bitmaps before a failure is planted. */
static int first_printer(void)
{
    int width, height;
    if (!install() || !__open_gl_printer1(4, 0, &width, &height))
        return 0;
    __print_opengl_image(4, 0);
    return 1;
}
static void printer_without_memory_dc(void)
{
    if (!first_printer())
        return;
    hook("CreateCompatibleDC", no_memory_dc);
    open_printer(5, 0);
}
static void printer_without_section(void)
{
    hook("CreateDIBSection", no_section);
    open_printer_5();
}
static void printer_section_not_selected(void)
{
    if (!first_printer())
        return;
    hook("SelectObject", no_bitmap_selected);
    open_printer(5, 0);
}
static void printer_format_not_chosen(void)
{
    hook("ChoosePixelFormat", no_format);
    open_printer_5();
}
static void printer_format_not_set(void)
{
    hook("SetPixelFormat", format_not_set);
    open_printer_5();
}
static void printer_without_context(void)
{
    fail_entry("wglCreateContext", no_context);
    open_printer_5();
}
static void printer_not_current(void)
{
    fail_entry("wglMakeCurrent", not_current);
    open_printer_5();
}
static void no_printer(void) { __print_opengl_image(9, 0); }
/* The page and the document end before the failed copy is reported. */
static void transfer_fails(void)
{
    open_printer_5();
    hook("BitBlt", no_blit);
    __print_opengl_image(5, 0);
}

static const struct named_case cases[] = {
    {"picture", picture},
    {"printer", printer},
    {"no_dll", no_dll},
    {"bitmap_in_use", bitmap_in_use},
    {"height_0", height_0},
    {"width_negative", width_negative},
    {"no_bitmap", no_bitmap},
    {"no_filename", no_filename},
    {"bitmap_not_selected", bitmap_not_selected},
    {"bitmap_format_not_chosen", bitmap_format_not_chosen},
    {"bitmap_format_not_set", bitmap_format_not_set},
    {"bitmap_without_context", bitmap_without_context},
    {"bitmap_not_current", bitmap_not_current},
    {"printer_in_use", printer_in_use},
    {"printer_without_caps", printer_without_caps},
    {"printer_without_memory_dc", printer_without_memory_dc},
    {"printer_without_section", printer_without_section},
    {"printer_section_not_selected", printer_section_not_selected},
    {"printer_format_not_chosen", printer_format_not_chosen},
    {"printer_format_not_set", printer_format_not_set},
    {"printer_without_context", printer_without_context},
    {"printer_not_current", printer_not_current},
    {"no_printer", no_printer},
    {"transfer_fails", transfer_fails},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
