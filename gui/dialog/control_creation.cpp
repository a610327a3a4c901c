// A control's pixel rectangle (control_creation.h).
#include "control_creation.h"

pixel_rectangle control_pixel_rectangle(const window_control &control, int32_t hu, int32_t vu)
{
    pixel_rectangle r;
    const int32_t x = control.x * hu / 4 + control.pixel_offset_x;
    const int32_t y = control.y * vu / 8 + control.pixel_offset_y;
    const int32_t w = control.width * hu / 4;
    const int32_t h = control.height * vu / 8;
    r.left = x;
    r.top = y;
    r.right = x + w - 1;
    r.bottom = y + h - 1;
    r.width = control.pixel_width > 0 ? control.pixel_width : w;
    r.height = control.pixel_height > 0 ? control.pixel_height : h;
    return r;
}
