// Initial contents of freshly committed storage in an expanding region:
// zero, or the undefined-value byte 0x80 inside the region's fill window.
// Each region remembers the ranges it has initialised, so that storage is
// never initialised twice. Pure logic: no Windows header.
#include "expanding_regions.h"

#include <cstring>
#include <new>

namespace {

constexpr int kUndefinedByte = 0x80;
constexpr int kZeroByte = 0;
constexpr int kRegisterOnly = -1;

wiped_range *new_range(wiped_range *next, char *first, char *last)
{
    auto *r = static_cast<wiped_range *>(operator new(sizeof(wiped_range)));
    *r = {next, first, last};
    return r;
}

}  // namespace

bool wipe_range(expanding_region *region, char *start, int length, int fill)
{
    if (length < 1)
        return false;
    char *last = start + length - 1;
    wiped_range *before = nullptr;
    wiped_range *after = region->wiped;
    for (; after && after->first <= start; before = after, after = after->next)
        if (after->first == start || after->last > start)
            return false;  // already initialised

    if (!before)
        region->wiped = new_range(region->wiped, start, last);
    else if (before->last == start - 1)
        before->last = last;
    else if (after && after->first == start + length)
        after->first = start;
    else
        before->next = new_range(after, start, last);

    if (fill != kRegisterOnly)
        memset(start, fill, static_cast<size_t>(length));
    return true;
}

extern "C" {

void wipe_region(expanding_region *region, char *start, int length, int clear)
{
    wipe_range(region, start, length, clear ? kZeroByte : kRegisterOnly);
}

void register_wiped_region(expanding_region *region, char *start, int length)
{
    wipe_range(region, start, length, kRegisterOnly);
}

// Zero outside the window, 0x80 inside, each piece registered as it is done.
void clear_region(expanding_region *region, char *start, int length)
{
    char *end = start + length - 1;
    const fill_window *w = region->window;
    if (!w || w->low > end || w->high <= start) {
        wipe_range(region, start, length, kZeroByte);
        return;
    }
    char *low = w->low;
    char *high = w->high;
    if (high <= end) {
        wipe_range(region, high, static_cast<int>(start + length - high), kZeroByte);
        if (low > start)
            wipe_range(region, start, static_cast<int>(low - start), kZeroByte);
        else
            low = start;
        wipe_range(region, low, static_cast<int>(high - low), kUndefinedByte);
        return;
    }
    if (low > start)
        wipe_range(region, start, static_cast<int>(low - start), kZeroByte);
    else
        low = start;
    wipe_range(region, low, static_cast<int>(start + length - low), kUndefinedByte);
}

}  // extern "C"
