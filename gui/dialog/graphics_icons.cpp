// Graphics icons: small icon or bitmap resources placed on a graphics region
// at positions the program keeps in its variables, painted over the region's
// bitmap whenever the region is painted, so that removing one leaves the
// drawing beneath it intact.
#include "graphics_icons.h"

#include "message_filters.h"
#include "picture_seams.h"
#include "resources.h"
#include "window_records.h"
#include "graphics/graphics.h"
#include "include/brox/graphics.h"
#include "include/stdlib.h"
#include "include/string.h"
#include "gui/core/gui_core.h"


namespace {

constexpr control_type kGraphicsRegion = 33;
constexpr int32_t kDefaultIconSize = 32;

void mark_changed(GRAPHICS_CONTROL_BLOCK *s)
{
    s->dirty |= 1;
    s->flags |= BROX_SURFACE_CHANGED;
}

// Unlinks the icon from the list at *link; true when it was there.
bool unlink_from(void **link, graphics_icon *icon)
{
    for (auto **at = reinterpret_cast<graphics_icon **>(link); *at; at = &(*at)->next)
        if (*at == icon) {
            *at = icon->next;
            return true;
        }
    return false;
}

// The razad window whose graphics region shows the surface, or null.
fancy_window *window_showing(const GRAPHICS_CONTROL_BLOCK *s)
{
    for (fancy_window *w = window_list; w; w = w->next)
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->type == kGraphicsRegion && c->type_record == s)
                return w;
    return nullptr;
}

}  // namespace

void paint_graphics_icons(void *dc, void *surface)
{
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(surface);
    for (auto *icon = static_cast<graphics_icon *>(s->icons); icon; icon = icon->next) {
        const int x = *icon->x, y = *icon->y;
        if (icon->flags & graphics_icon_flag::kBitmap) {
            if (void *bitmap = load_resource(icon->name, kResourceBitmap, 0))
                blit_bitmap(dc, x, y, bitmap, icon->width, icon->height);
        } else if (void *handle = load_resource(icon->name, kResourceIcon, 0)) {
            DrawIconEx(static_cast<HDC>(dc), x, y, static_cast<HICON>(handle), icon->width, icon->height, 0, nullptr,
                       DI_NORMAL);
        }
    }
}

extern "C" {

void *__add_graphics_icon(const char *resource, int *x, int *y, int width, int height)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(0);
    if (!s)
        return nullptr;
    uint8_t flags = 0;
    if (load_resource(resource, kResourceIcon, 0)) {
        if (width == 0)
            width = kDefaultIconSize;
        if (height == 0)
            height = kDefaultIconSize;
    } else if (void *bitmap = load_resource(resource, kResourceBitmap, 0)) {
        flags = graphics_icon_flag::kBitmap;
        BITMAP size{};
        GetObjectA(static_cast<HGDIOBJ>(bitmap), sizeof size, &size);
        width = size.bmWidth;
        height = size.bmHeight;
    } else {
        __lumipane_error("%s is neither an icon nor a bitmap resource", resource);
    }
    // The node and its name go with the window that shows the region (the
    // window being built when it is not yet listed), never with another one
    // that happens to be current, which would free them under the region.
    fancy_window *const previous = current_window;
    if (fancy_window *owner = window_showing(s))
        current_window = owner;
    auto *icon = static_cast<graphics_icon *>(calloc(1, sizeof(graphics_icon)));
    confirm(icon);
    discard_with_window(icon);
    *icon = {static_cast<graphics_icon *>(s->icons), copy_with_window(resource, strlen(resource)), x, y, width, height,
             flags};
    current_window = previous;
    s->icons = icon;
    mark_changed(s);
    __perform_graphics_update();
    return icon;
}

void __remove_graphics_icon(void *node)
{
    auto *icon = static_cast<graphics_icon *>(node);
    if (!icon)
        return;
    for (fancy_window *w = window_list; w; w = w->next)
        for (window_control *c = w->first_control; c; c = c->next) {
            if (c->type != kGraphicsRegion || !c->type_record)
                continue;
            auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record);
            if (!unlink_from(&s->icons, icon))
                continue;
            mark_changed(s);
            __perform_graphics_update();
            return;
        }
}

}  // extern "C"
