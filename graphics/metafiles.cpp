// Recording a surface's drawing in enhanced metafiles: starting and filing
// recordings, replaying them at a new size, and forgetting them.
#include "surfaces.h"
#include "gui/core/gui_core.h"

#include <new>

// "Brennox Graphics" and an empty picture name.
extern const char kMetafileDescription[] = "Brennox Graphics\0";

namespace {

// With no file name the metafile is kept in memory. A null reference means the display, and a null
// frame lets GDI take the bounds from what is drawn.
HDC new_recording(GRAPHICS_CONTROL_BLOCK &s, HDC reference, const RECT *frame)
{
    return CreateEnhMetaFileA(reference, nullptr, frame, kMetafileDescription);
}

// A new metafile context starts with GDI's defaults, so the surface's palette and transparent text
// have to be set again for each recording. The context must not be null.
void prepare_recording(GRAPHICS_CONTROL_BLOCK &s)
{
    if (s.palette) {
        SelectPalette(s.metafile_dc, s.palette, TRUE);
        RealizePalette(s.metafile_dc);
    }
    SetBkMode(s.metafile_dc, TRANSPARENT);
}

// Overwrites metafile_dc, so an earlier recording must be filed or deleted first. On failure
// metafile_dc is left null and the result is 0.
int open_recording(GRAPHICS_CONTROL_BLOCK &s)
{
    if (s.type == kPrinterDevice) {
        // The frame is in hundredths of a millimetre, 2540 to the inch: 601 pixels at 600 dpi give
        // 600 * 2540 / 600 + 1 = 2541.
        RECT frame = {0, 0,
                      static_cast<LONG>((s.width - 1) * 2540.0 / GetDeviceCaps(s.hdc, LOGPIXELSX) + 1.0),
                      static_cast<LONG>((s.height - 1) * 2540.0 / GetDeviceCaps(s.hdc, LOGPIXELSY) + 1.0)};
        s.metafile_dc = new_recording(s, s.hdc, &frame);
    } else {
        s.metafile_dc = new_recording(s, nullptr, nullptr);
    }
    if (!s.metafile_dc)
        return 0;
    prepare_recording(s);
    SetROP2(s.metafile_dc, s.draw_mode);
    s.flags &= ~surface_flag::kMetafileUsed;
    return 1;
}

int file_recording(GRAPHICS_CONTROL_BLOCK &s)
{
    // Allocated before the recording is closed, so that a lack of memory leaves it open and the
    // list unchanged.
    auto *node = static_cast<recorded_metafile *>(operator new(sizeof(recorded_metafile), std::nothrow));
    if (!node)
        return 0;
    *node = {nullptr, s.metafile_dc ? CloseEnhMetaFile(s.metafile_dc) : nullptr, s.width, s.height};
    s.metafile_dc = nullptr;
    // Appended at the tail, because replay follows list order and later drawing must cover
    // earlier. The head stays the first recording, whose size create_new_metafile scales by.
    recorded_metafile **end = &s.metafiles;
    while (*end)
        end = &(*end)->next;
    *end = node;
    return 1;
}

}  // namespace

bool restart_recording(GRAPHICS_CONTROL_BLOCK &s)
{
    // A recording without drawing is deleted instead of filed, which keeps empty entries out of
    // the replay list.
    if (!s.has(surface_flag::kMetafileUsed)) {
        DeleteEnhMetaFile(CloseEnhMetaFile(s.metafile_dc));
        s.metafile_dc = nullptr;
    } else if (!file_recording(s)) {
        return false;
    }
    open_recording(s);
    s.flags &= ~surface_flag::kMetafileUsed;
    return true;
}

bool play_recordings(const GRAPHICS_CONTROL_BLOCK &s, HDC dc)
{
    bool played = true;
    for (recorded_metafile *m = s.metafiles; m; m = m->next) {
        RECT frame = {0, 0, m->width - 1, m->height - 1};
        // The call stands left of &&, so one failure does not stop the later recordings from being
        // played. An empty list counts as success.
        played = PlayEnhMetaFile(dc, m->emf, &frame) && played;
    }
    return played;
}

extern "C" {

int __open_metafile(int id)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    return s ? open_recording(*s) : 0;
}

int __close_metafile(int id)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    return s ? file_recording(*s) : 0;
}

int __play_metafile()
{
    // Nothing to play, or nothing to play into: nothing is played.
    if (!current_surface || !current_surface->metafile_dc || !current_surface->metafiles)
        return 0;
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    RECT all = {0, 0, s.width - 1, s.height - 1};
    return PlayEnhMetaFile(s.metafile_dc, s.metafiles->emf, &all);
}

void create_new_metafile(GRAPHICS_CONTROL_BLOCK *s)
{
    // The first recording's size is the unit for the scale: recorded at 400 wide and now 600 wide,
    // x_scale becomes 1.5.
    if (s->metafiles) {
        // A first recording of no width or height keeps the scale of that axis.
        if (s->metafiles->width)
            s->x_scale = static_cast<double>(s->width) / s->metafiles->width;
        if (s->metafiles->height)
            s->y_scale = static_cast<double>(s->height) / s->metafiles->height;
    }
    s->metafile_dc = new_recording(*s, nullptr, nullptr);
    if (!s->metafile_dc)
        return;
    prepare_recording(*s);
    if (s->metafile_font)
        SelectObject(s->metafile_dc, s->metafile_font);
    SetBkMode(s->hdc, TRANSPARENT);
    // Since this recording has no frame of its own, pixels at the corners stretch its bounds to
    // the whole surface.
    xor_corners_on(*s);
    SetROP2(s->metafile_dc, s->draw_mode);
    // Cleared after the corner pixels, which pass through mark_recorded, so that they alone do not
    // make the recording count as used.
    s->flags &= ~surface_flag::kMetafileUsed;
}

void resize_graphics(GRAPHICS_CONTROL_BLOCK *s, int width, int height)
{
    if ((width == 0 && height == 0) || !s || !s->metafile_dc)
        return;
    if (s->has(surface_flag::kMetafileUsed)) {
        if (!file_recording(*s))
            __lumipane_error("insufficient memory");
    } else {
        DeleteEnhMetaFile(CloseEnhMetaFile(s->metafile_dc));
        s->metafile_dc = nullptr;
    }
    // Changed only after file_recording, which stores the size the recording was drawn at.
    s->width = width;
    s->height = height;
    RECT all = {0, 0, width - 1, height - 1};
    for (recorded_metafile *m = s->metafiles; m; m = m->next)
        PlayEnhMetaFile(s->hdc, m->emf, &all);
    create_new_metafile(s);
}

void wipe_metafiles()
{
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    if (s.metafile_dc) {
        DeleteEnhMetaFile(CloseEnhMetaFile(s.metafile_dc));
        s.metafile_dc = nullptr;
    }
    open_recording(s);
    int32_t width, height;
    // Read before the list is emptied, to be carried over to the single recording that replaces
    // it.
    reference_size(s, &width, &height);
    while (recorded_metafile *m = s.metafiles) {
        s.metafiles = m->next;
        DeleteEnhMetaFile(m->emf);
        operator delete(m);
    }
    if (!file_recording(s))
        __lumipane_error("insufficient memory");
    // The list was empty, so the head is the recording just filed with the current size. The
    // reference size replaces it, and later scales are still worked out from the same base.
    s.metafiles->width = width;
    s.metafiles->height = height;
    open_recording(s);
}

}  // extern "C"
