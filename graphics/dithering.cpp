// Colour reduction through the library's exports: the searches, pools and
// diffusion of colour_reduction.h with the GDI types, and the two copies of a
// DIB handle on a logical palette that __dib_paint's colour handling 1-3 paint.
// A node that a neighbourhood list cannot have is fatal ("allocation error").
#include "surfaces.h"
#include "colour_reduction.h"
#include "gui/core/gui_core.h"

using namespace colour_reduction;

// The exports' own form of long_rgb. References to it are reinterpreted as the library type, so
// the two must keep the same layout.
struct LONG_RGB {
    LONG red, green, blue;
};
// A node of a linked list of palette positions, reinterpreted as pal_index when it is handed to
// the searches.
struct PAL_INDEX {
    int index;
    PAL_INDEX *next;
};

// The casts below rest on these types matching. Only the sizes are checked here: swapping two
// fields of equal size would still compile and would mix up the channels.
static_assert(sizeof(PALETTEENTRY) == sizeof(palette_entry) && sizeof(RGBTRIPLE) == sizeof(rgb_triple));
static_assert(sizeof(LONG_RGB) == sizeof(long_rgb) && sizeof(PAL_INDEX) == sizeof(pal_index));

namespace {

const palette_entry *entries_of(const PALETTEENTRY *pal) { return reinterpret_cast<const palette_entry *>(pal); }
// Colours that arrive by value are rebuilt field by field, in the order blue, green, red, instead
// of being cast.
rgb_triple triple_of(RGBTRIPLE c) { return {c.rgbtBlue, c.rgbtGreen, c.rgbtRed}; }
// Gives a reference to the caller's own structure, so an error written by a search lands there
// directly.
long_rgb &error_of(LONG_RGB *e) { return *reinterpret_cast<long_rgb *>(e); }

[[noreturn]] void allocation_error() { __lumipane_error("allocation error"); }

// The entries of a logical palette, at most 256.
int read_palette(HPALETTE pal, PALETTEENTRY (&entries)[kMaxEntries])
{
    // A null palette counts as having no entries, and a failed GetPaletteEntries also gives 0. The
    // callers pass zero-filled arrays, so unread entries are black.
    return pal ? static_cast<int>(GetPaletteEntries(pal, 0, kMaxEntries, entries)) : 0;
}

// Statuses other than these two become 0. The callers deal with allocation_error before they come
// here, as it would otherwise look like success.
int err_of(status s) { return s == status::no_memory ? 4 : s == status::unreadable ? 2 : 0; }

// A copy of the DIB handle made by `make` into a zero-filled block of the
// size `size_of` gives (0: err 2, the DIB cannot be copied so); err 4 when
// memory fails. No copy is left on an error.
template <typename Size, typename Make>
void copy_dib(HGLOBAL dib, HGLOBAL *new_dib, int *err, Size size_of, Make make)
{
    *new_dib = nullptr;
    *err = 0;
    // A null handle, a failed lock and a size of 0 from size_of all end in the same branch with
    // err 2. The source is unlocked there only if it was locked.
    void *block = dib ? GlobalLock(dib) : nullptr;
    const size_t size = block ? size_of(block, GlobalSize(dib)) : 0;
    if (size == 0) {
        if (block)
            GlobalUnlock(dib);
        *err = 2;
        return;
    }
    // A moveable block is known by its handle, so it has to be locked before it can be written. If
    // that lock fails, the block is freed and the result is err 4.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void *target = copy ? GlobalLock(copy) : nullptr;
    if (!target) {
        if (copy)
            GlobalFree(copy);
        GlobalUnlock(dib);
        *err = 4;
        return;
    }
    // The size passed on is that of the new block, as computed by size_of, not the size of the
    // source.
    const status s = make(block, size, target);
    // Both locks are released before the status is looked at, so every outcome leaves them
    // balanced and the copy is already unlocked if it has to be freed.
    GlobalUnlock(copy);
    GlobalUnlock(dib);
    if (s != status::done) {
        // The copy is freed first because allocation_error does not return. *new_dib is set only
        // after success, so on an error the caller still sees null.
        GlobalFree(copy);
        if (s == status::allocation_error)
            allocation_error();
        *err = err_of(s);
        return;
    }
    *new_dib = copy;
}

}  // namespace

extern "C" {

void get_remapped_colour(unsigned char r, unsigned char g, unsigned char b, const PALETTEENTRY *pal, int n,
                         RGBTRIPLE *out)
{
    remapped_colour(r, g, b, entries_of(pal), n, *reinterpret_cast<rgb_triple *>(out));
}

void get_matched_colour256c(RGBTRIPLE colour, const PALETTEENTRY *pal, int n, unsigned char *index, LONG_RGB *error)
{
    match_all(triple_of(colour), entries_of(pal), n, *index, error_of(error));
}

// Works like the other searches but also passes the caller's list through; its nodes must have the
// layout of PAL_INDEX.
void get_matched_colour_bas(RGBTRIPLE colour, const PALETTEENTRY *pal, int n, unsigned char *index,
                            LONG_RGB *error, const PAL_INDEX *list)
{
    match_list(triple_of(colour), entries_of(pal), n, *index, error_of(error),
               reinterpret_cast<const pal_index *>(list));
}

void get_matched_colour4096(RGBTRIPLE colour, const PALETTEENTRY *pal, int n, unsigned char *index, LONG_RGB *error)
{
    // This search can fail, and with no err argument to report it through, the failure is fatal.
    // The 64 and 4 searches below have no such result.
    if (!match_fine(triple_of(colour), entries_of(pal), n, *index, error_of(error)))
        allocation_error();
}

void get_matched_colour64(RGBTRIPLE colour, const PALETTEENTRY *pal, int n, unsigned char *index, LONG_RGB *error)
{
    match_middle(triple_of(colour), entries_of(pal), n, *index, error_of(error));
}

void get_matched_colour4(RGBTRIPLE colour, const PALETTEENTRY *pal, int n, unsigned char *index, LONG_RGB *error)
{
    match_coarse(triple_of(colour), entries_of(pal), n, *index, error_of(error));
}

void get_matched_colour512(RGBTRIPLE, const PALETTEENTRY *, int, unsigned char *, LONG_RGB *) {}

PAL_INDEX *allocNode() { return reinterpret_cast<PAL_INDEX *>(allocate_node()); }

void init_palette_info(const PALETTEENTRY *pal, int n, int *err)
{
    *err = colour_reduction::init_palette_info(entries_of(pal), n) ? 0 : 4;
}

void init_pal_list4096(int cell)
{
    // There is no err argument here either, so a failure ends in the fatal error, unlike
    // init_palette_info, which reports 4.
    if (!init_neighbourhood(cell))
        allocation_error();
}

// The qualifier is needed: with the using directive above, the bare name would be ambiguous
// between this export and the library's routine.
void delete_palette_info() { colour_reduction::delete_palette_info(); }

void add_error(RGBTRIPLE *pixel, LONG_RGB error, int weight, int divisor)
{
    // The pixel is changed in place through the cast. The error came by value, so whatever happens
    // to it stays in this call's copy.
    colour_reduction::add_error(*reinterpret_cast<rgb_triple *>(pixel), error_of(&error), weight, divisor);
}

void dither_image(void *destination, const void *source, int header_size, int bits, int width, int height,
                  const PALETTEENTRY *pal, int n, int, int *err)
{
    const status s = colour_reduction::dither_image(static_cast<uint8_t *>(destination),
                                                    static_cast<const uint8_t *>(source),
                                                    static_cast<uint32_t>(header_size), bits, width, height,
                                                    entries_of(pal), n);
    // This one status is fatal and has to be tested before err_of, which would turn it into 0. The
    // other failures reach the caller as 2 or 4.
    if (s == status::allocation_error)
        allocation_error();
    *err = err_of(s);
}

// Takes the same argument list as dither_image, but the bits argument is unnamed and not passed
// on.
void dither_image24b(void *destination, const void *source, int header_size, int, int width, int height,
                     const PALETTEENTRY *pal, int n, int, int *err)
{
    const status s = colour_reduction::dither_image24b(static_cast<uint8_t *>(destination),
                                                       static_cast<const uint8_t *>(source),
                                                       static_cast<uint32_t>(header_size), width, height,
                                                       entries_of(pal), n);
    if (s == status::allocation_error)
        allocation_error();
    *err = err_of(s);
}

void no_dither_dib(HGLOBAL dib, HPALETTE pal, HGLOBAL *new_dib, int *err)
{
    PALETTEENTRY entries[kMaxEntries] = {};
    const int n = read_palette(pal, entries);
    // The remapping itself reports no failure, so the lambda returns done, and *err can only come
    // from the size check (2) or from memory (4).
    copy_dib(dib, new_dib, err, remapped_size, [&](const void *block, size_t size, void *copy) {
        remap_dib(block, size, entries_of(entries), n, copy);
        return status::done;
    });
}

void dither_dib(HGLOBAL dib, HPALETTE pal, int, HGLOBAL *new_dib, int *err)
{
    PALETTEENTRY entries[kMaxEntries] = {};
    const int n = read_palette(pal, entries);
    // The copy's size depends on n, so both lambdas must use the same count, or the block would
    // not fit what is written into it. They capture local variables by reference, which works
    // because copy_dib calls them before it returns.
    copy_dib(
        dib, new_dib, err, [&](const void *block, size_t size) { return reduced_size(block, size, n); },
        [&](const void *block, size_t, void *copy) { return reduce_dib(block, entries_of(entries), n, copy); });
}

}  // extern "C"
