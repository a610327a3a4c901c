// The polygon routines over the polygon store: the short forms (INTEGER*2,
// every argument by reference), the L forms (values in, handles and codes
// out through int pointers) and the Fortran entries of both.
#include "include/stdlib.h"
#include "polygon_store.h"
#include "surfaces.h"
#include "gui/core/gui_core.h"


using namespace polygon_store;

namespace {

using short_forms = forms<int16_t>;
using long_forms = forms<int32_t>;

// FILL_POLYGON#: Polygon for one part, PolyPolygon for several, the outline
// pen and a brush left selected, the same on the recording.
template <typename W>
int32_t fill_polygon(int32_t handle, int colour)
{
    // The definition is read and both GDI arrays are allocated before any drawing call, so an
    // error code means nothing was drawn. flatten leaves nothing to free when it fails.
    flat_polygon flat;
    int32_t code = forms<W>::flatten(handle, flat);
    if (code != kDone)
        return code;
    auto *points = static_cast<POINT *>(malloc(sizeof(POINT) * (flat.points ? flat.points : 1)));
    auto *counts = static_cast<INT *>(malloc(sizeof(INT) * (flat.parts ? flat.parts : 1)));
    // Either block may be null here, which free accepts. These two come from malloc, while flat
    // goes back through the store's release.
    if (!points || !counts) {
        free(points);
        free(counts);
        free_flat(flat);
        return kNoStorage;
    }
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    // The box starts inside out so that the first point sets all four sides: a single point (5, 7)
    // gives 5, 7, 5, 7. Without points it stays inside out, hence the test before
    // __update_rectangle.
    int l = 0x7FFFFFFF, t = 0x7FFFFFFF, r = -0x7FFFFFFF - 1, b = -0x7FFFFFFF - 1;
    for (int32_t i = 0; i < flat.points; ++i) {
        POINT &p = points[i];
        p = {scale_x(s, flat.x[i]), scale_y(s, flat.y[i])};
        l = p.x < l ? p.x : l;
        t = p.y < t ? p.y : t;
        r = p.x > r ? p.x : r;
        b = p.y > b ? p.y : b;
    }
    for (int32_t k = 0; k < flat.parts; ++k)
        counts[k] = flat.counts[k];
    HBRUSH brush = __get_brush(c);
    // PolyPolygon reads its points end to end, split by counts, which is how flatten lays them
    // out. A definition without parts gets the brush selected but draws nothing.
    auto draw = [&](HDC dc) {
        SelectObject(dc, brush);
        if (flat.parts == 1)
            Polygon(dc, points, counts[0]);
        else if (flat.parts > 1)
            PolyPolygon(dc, points, counts, flat.parts);
    };
    draw(s.hdc);
    // The metafile has a DC of its own, so the pen and the brush must be selected there too before
    // the shape is repeated.
    if (s.metafile_dc) {
        if (pen)
            SelectObject(s.metafile_dc, pen);
        draw(s.metafile_dc);
        mark_recorded(s);
    }
    // Right and bottom go one past the outermost point: r = 10 is passed as 11.
    if (flat.points)
        __update_rectangle(&s, l, t, r + 1, b + 1);
    free(points);
    free(counts);
    free_flat(flat);
    return kDone;
}

}  // namespace

extern "C" {

// ---- The L forms --------------------------------------------------------------------
void __win_create_polygon_l(int *x, int *y, int n, int *handle, int *err)
{
    *err = long_forms::create(x, y, n, handle);
}
void __win_fill_polygon_l(int handle, int colour, int *err) { *err = fill_polygon<int32_t>(handle, colour); }
void __win_move_polygon_l(int handle, int dx, int dy, int *err) { *err = long_forms::move(handle, dx, dy); }
void __win_combine_polygons_l(int *handles, int count, int *handle, int *err)
{
    *err = long_forms::combine(handles, count, handle);
}
// The handle comes in through a pointer here, while __win_fill_polygon_l and __win_move_polygon_l
// take it by value.
void __delete_polygon_l(int *handle, int *err) { *err = delete_points(*handle); }

// ---- The short forms ----------------------------------------------------------------
void __win_create_polygon(const short *x, const short *y, const short *n, short *handle, short *err)
{
    // The store sets h only on kDone, so h is read only then, and after a failure the caller's
    // handle keeps its old value.
    int32_t h;
    *err = static_cast<short>(short_forms::create(x, y, *n, &h));
    if (*err == kDone)
        *handle = static_cast<short>(h);
}
void __win_fill_polygon(const short *handle, const int *colour, short *err)
{
    *err = static_cast<short>(fill_polygon<int16_t>(*handle, *colour));
}
void __win_move_polygon(const short *handle, const short *dx, const short *dy, short *err)
{
    *err = static_cast<short>(short_forms::move(*handle, *dx, *dy));
}
void __win_combine_polygons(const short *handles, const short *count, short *handle, short *err)
{
    // A 32-bit local is needed because the store writes an int32_t, which would overrun the
    // caller's short.
    int32_t h;
    *err = static_cast<short>(short_forms::combine(handles, *count, &h));
    if (*err == kDone)
        *handle = static_cast<short>(h);
}
void __delete_polygon(const short *handle, short *err) { *err = static_cast<short>(delete_points(*handle)); }

// ---- Fortran entries of the handles --------------------------------------------------
void DELETE_POLYGON_DEFINITION(const short *handle, short *err)
{
    *err = static_cast<short>(delete_definition(*handle));
}
void DELETE_POLYGON_DEFINITIONL(const int *handle, int *err) { *err = delete_definition(*handle); }
// The node goes out as an integer address with -1 for none, as in the chains. A node whose points
// were deleted is still found and gives kDone.
void FIND_POLYGON(const short *handle, intptr_t *node, short *err)
{
    polygon_node *found = find(*handle);
    *node = found ? reinterpret_cast<intptr_t>(found) : -1;
    *err = found ? kDone : kUndefined;
}
void FIND_POLYGONL(const int *handle, intptr_t *node, int *err)
{
    polygon_node *found = find(*handle);
    *node = found ? reinterpret_cast<intptr_t>(found) : -1;
    *err = found ? kDone : kUndefined;
}
// Links the caller's own node and leaves its points field as it is. The node must stay in place
// while linked, and since delete_definition passes it to release, it has to come from matching
// storage.
void ALLOCATE_POLYGON_HANDLE(polygon_node **node, short *handle)
{
    *handle = static_cast<short>(allocate_handle(*node));
}
void ALLOCATE_POLYGON_HANDLEL(polygon_node **node, int *handle) { *handle = allocate_handle(*node); }

// The Fortran start-up's reset of the chains.
void free_polygon_handle_slots() { free_chains(); }

}  // extern "C"
