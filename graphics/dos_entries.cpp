// The DOS-era graphics entries that are not drawing primitives: the routine
// that does nothing (behind WINGRAPH_DUMMY#, TEXT_MODE# and the plotter and
// bank entries), the mode setting that opens the one graphics window, and
// the C wrappers that add a string's length as its hidden CHARACTER length.
#include "include/string.h"
#include "surfaces.h"
#include "graphics.h"
#include "display_modes.h"

using namespace colour_model;

int (*graphics_razad_hook)(const char *descriptor, const char *format, ...);

namespace {

// The control variable of the modeless graphics window.
int32_t graphics_window_variable;

}  // namespace

const char kGraphicsWindowDescriptor[] = "*CII*C*I";
const char kGraphicsWindowFormat[] = "%gr[BLACK] %ca[Brennox graphics]%`^bt[OK]%ww%lw";

extern "C" {

// Takes any arguments and changes none of them.
void noth() {}

void initialise(int width, int height)
{
    if (current_surface || !graphics_razad_hook)
        return;
    graphics_razad_hook(kGraphicsWindowDescriptor, kGraphicsWindowFormat, width, height, "EXIT",
                        &graphics_window_variable);
}

void __ega_at()
{
    cells.colours_mode = kEgaMode;
    initialise(640, 350);
    __win_load_standard_colours();
}

void __vga_at()
{
    cells.colours_mode = kVga16Mode;
    initialise(640, 480);
    __win_load_standard_colours();
}

void __win_graphics_mode_set(const short *width, const short *height, const int *colours, short *error)
{
    *error = 0;
    cells.colours_mode = *colours <= 16 ? kVga16Mode : kVga256Mode;
    __win_load_standard_colours();
    initialise(*width, *height);
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!s)
        return;
    if (*colours > 256)
        s->flags |= surface_flag::kRgbColours;
    if (s->hdc && (*width > GetDeviceCaps(s->hdc, HORZRES) || *height > GetDeviceCaps(s->hdc, VERTRES)))
        *error = -1;
}

// ---- C wrappers ------------------------------------------------------------------

void draw_text(const char *text, const short *x, const short *y, const int *colour)
{
    __win_draw_text(text, x, y, colour, static_cast<int>(strlen(text)));
}

void write_to_plotter(const char *, void *) { noth(); }

// ATTACH# of the utility library (system/utility/files.cpp).
void ATTACH(const char *dir, int16_t *error, int length);

void attach(const char *path, short *error) { ATTACH(path, error, static_cast<int>(strlen(path))); }

}  // extern "C"
