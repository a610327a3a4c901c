// The arithmetic of the help and file codes and of the bubble window (help_rules.h).
#include "help_rules.h"

#include <cmath>
#include <cstring>

namespace {

// Only the 26 ASCII capitals change, whatever the locale, so accented letters must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text_any_case(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    // The loop stops at the shorter text's end, so equality needs both to have reached their NUL:
    // "*.ex" does not match "*.exe".
    return *a == *b;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Copies at most length characters, cut to the limit, with a NUL.
void copy_cut(char (&to)[kFileSpecificationLimit + 1], const char *from, size_t length)
{
    // The destination has one byte more than the limit, which leaves room for the NUL even after a
    // cut.
    if (length > kFileSpecificationLimit)
        length = kFileSpecificationLimit;
    memcpy(to, from, length);
    to[length] = '\0';
}

// Whole layout units, kept where sums of them stay in an int.
int32_t whole_units(double value)
{
    constexpr double kMost = 1 << 30;
    const double up = std::ceil(value);
    // Written as a negated test so that a NaN, which fails every comparison, also gives 0.
    if (!(up > 0))
        return 0;
    // The cap is tested before the cast, because converting a double outside the int range is
    // undefined.
    return up >= kMost ? static_cast<int32_t>(kMost) : static_cast<int32_t>(up);
}

// One axis of a balloon's place: from the centre while the centre lies in
// the owner's near half (the spike on the near side), else ending 2 pixels
// before it, unless that starts before 0.
int32_t balloon_axis(int32_t centre, int32_t extent, int32_t client_origin, int32_t owner_extent, bool &spike_near)
{
    // Doubling the distance avoids rounding half of an odd extent: with an extent of 301, a centre
    // 150 in is near (300 < 301) and one 151 in is far. The 64-bit type keeps the doubling from
    // overflowing.
    spike_near = 2 * static_cast<int64_t>(centre - client_origin) < owner_extent;
    if (spike_near)
        return centre;
    // With the centre at 500 and an extent of 200 the balloon starts at 298 and ends at 498.
    const int32_t start = centre - extent - 2;
    if (start >= 0)
        return start;
    spike_near = true;
    return centre;
}

}  // namespace

bool split_file_specification(const char *specification, const char *current_directory, file_specification &out)
{
    const size_t length = strlen(specification);
    // Tested before anything is written, which is what leaves out untouched on failure.
    if (length > kFileSpecificationLimit)
        return false;
    const char *separator = strrchr(specification, '\\');
    const bool backslash = separator != nullptr;
    if (!separator)
        separator = strrchr(specification, ':');

    const char *pattern = separator ? separator + 1 : specification;
    if (!separator) {
        const char *here = current_directory ? current_directory : "";
        copy_cut(out.directory, here, strlen(here));
    } else {
        // A backslash is dropped from the directory but a colon is kept, since it belongs to the
        // drive: "C:\docs\*.txt" gives "C:\docs", "C:*.txt" gives "C:".
        copy_cut(out.directory, specification, static_cast<size_t>(separator - specification) + (backslash ? 0 : 1));
    }
    copy_cut(out.pattern, pattern, strlen(pattern));

    // Must follow the split, as it overwrites both results: "C:\docs" was parted into "C:" and
    // "docs", and becomes the directory "C:\docs" with "*.*".
    if (!strchr(out.pattern, '*') && !strchr(out.pattern, '?')) {
        copy_cut(out.directory, specification, length);
        copy_cut(out.pattern, "*.*", 3);
    }

    if (out.pattern[0] == '\0' || is_white(out.pattern[0])) {
        const size_t before = separator ? static_cast<size_t>(separator - specification) : 0;
        copy_cut(out.pattern, specification, before);
        copy_cut(out.description, specification, before);
    } else if (same_text_any_case(out.pattern, "*.*")) {
        copy_cut(out.description, "All files", 9);
    } else if (same_text_any_case(out.pattern, "*.exe")) {
        copy_cut(out.description, "Executables", 11);
    } else {
        copy_cut(out.description, out.pattern, strlen(out.pattern));
    }
    return true;
}

help_line_size help_line_units(int32_t n, int32_t m, int32_t help_width, int32_t help_height, double scale)
{
    const double characters = n >= 1 ? n : help_width;
    double lines = m >= 1 ? m : help_height;
    // Only the lines have a minimum; with n below 1 and no help width the result is 0 units wide.
    if (lines < 1)
        lines = 1;
    // For n = 20 and m = 2, a scale of 1 gives 80 by 16 units; a scale of 0.5 counts as 0.8 and
    // gives 64 by 13, the height raised from 12.8.
    const double factor = scale > 0.8 ? scale : 0.8;
    return {whole_units(4 * characters * factor), whole_units(8 * lines * factor)};
}

bubble_size balloon_size(int32_t characters, int32_t lines, int32_t base_unit_x, int32_t base_unit_y)
{
    // Margins count on both sides, the spike once an axis: 20 characters by 2 lines with base
    // units 8 and 16 give 220 by 82.
    return {2 * kBalloonMarginX + characters * base_unit_x + kBalloonSpike,
            lines * base_unit_y + 2 * kBalloonMarginY + kBalloonSpike};
}

bubble_size tip_size(int32_t text_width, int32_t text_height)
{
    return {2 * kTipMarginX + text_width, 2 * kTipMarginY + text_height};
}

bubble_place balloon_place(const bubble_rect &target, bubble_size size, int32_t client_origin_x,
                           int32_t client_origin_y, int32_t owner_width, int32_t owner_height)
{
    bubble_place p{};
    // The axes are settled independently, each call also setting its own spike flag, so all four
    // corners are possible.
    p.x = balloon_axis((target.left + target.right) / 2, size.width, client_origin_x, owner_width, p.spike_left);
    p.y = balloon_axis((target.top + target.bottom) / 2, size.height, client_origin_y, owner_height, p.spike_top);
    return p;
}

bubble_place tip_place(const bubble_rect &target, bubble_size size, bool at_cursor, int32_t cursor_x,
                       int32_t cursor_y, int32_t desktop_right, int32_t desktop_bottom)
{
    bubble_place p{};
    if (!at_cursor) {
        p.x = (target.left + target.right - size.width) / 2;
        p.y = target.bottom + 2;
        return p;
    }
    p.x = cursor_x;
    p.y = cursor_y + 20;
    // A tip 100 wide at cursor x 1000 on a desktop ending at 1024 moves back to 924.
    if (p.x + size.width > desktop_right)
        p.x = desktop_right - size.width;
    if (p.y + size.height > desktop_bottom)
        p.y = desktop_bottom - size.height;
    return p;
}

void balloon_outline(bubble_size size, bool spike_left, bool spike_top, bubble_point (&corners)[kBalloonCorners])
{
    const int32_t w = size.width, h = size.height;
    // Drawn for a spike at the top left: (1, 1) is its tip, and (50, 40) and (40, 50) are where it
    // meets the body.
    const bubble_point shape[kBalloonCorners] = {{1, 1}, {50, 40}, {w - 1, 40}, {w - 1, h - 1}, {40, h - 1}, {40, 50}};
    for (int i = 0; i < kBalloonCorners; ++i) {
        // Each axis is mirrored by subtracting from the size: at width 220 the tip moves from 1 to
        // 219 and the body from 40..219 to 1..180.
        corners[i].x = spike_left ? shape[i].x : w - shape[i].x;
        corners[i].y = spike_top ? shape[i].y : h - shape[i].y;
    }
}

bubble_rect balloon_text_rect(bubble_size size, bool spike_left, bool spike_top)
{
    // The text keeps to the body, beside the spike's strip: at width 220 it spans 40 to 220 with
    // the spike at the left, 0 to 180 with it at the right. The flags must be those given to
    // balloon_outline.
    const int32_t left = spike_left ? kBalloonSpike : 0;
    const int32_t top = (spike_top ? kBalloonSpike : 0) + kBalloonMarginY;
    return {left, top, left + size.width - kBalloonSpike, top + size.height - kBalloonSpike};
}
