// A surface shown in a window of its own and saved as a screenshot: the
// window paints the surface's bitmap context; the save waits until it has
// painted (at most 10 s).
#pragma once

struct GRAPHICS_CONTROL_BLOCK;

struct shown_surface {
    bool painted;
    int saved;  // brox_screenshot's result
};
shown_surface show_and_save(GRAPHICS_CONTROL_BLOCK *surface, const char *class_name, const char *caption,
                            const char *screenshot, int x = 40, int y = 40);
