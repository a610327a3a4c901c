// The arithmetic of the button codes (button_layout.h).
#include "button_layout.h"

#include "format_options.h"
#include "layout.h"

#include <cstdlib>
#include <cstring>

namespace {

// whole / part raised to a whole number; 0 for no part.
int32_t raised_quotient(int32_t whole, int32_t part) { return part > 0 ? (whole + part - 1) / part : 0; }

// The search starts from 0, so an empty list gives 0 and the result is never negative.
int32_t largest(const int32_t *values, int32_t count)
{
    int32_t most = 0;
    for (int32_t i = 0; i < count; ++i)
        if (values[i] > most)
            most = values[i];
    return most;
}

}  // namespace

// The two factors are independent: scale touches only the width, factor only the height. With n 3,
// a caption height of 8, scale 1.5 and factor 1.0, the width is 24 * 1.5 = 36 and the height 16.
unit_size push_button_size(int32_t n, int32_t caption_width, int32_t caption_height, double scale, double factor)
{
    const int32_t width = n >= 1 ? n * 4 + 12 : caption_width + 12;
    const int32_t height = caption_height + 8;
    return {layout_trunc(width * scale), layout_trunc(height * factor)};
}

unit_size with_icon_room(unit_size size, int32_t character_pixels, int32_t line_pixels)
{
    // 256 is 32 pixels times the 8 units of a line, as 128 below is 32 times the 4 units of a
    // character. Raising keeps the icon from being cut: lines of 13 pixels give 20 units, not 19.
    const int32_t icon_height = raised_quotient(256, line_pixels);
    return {size.width + raised_quotient(128, character_pixels),
            (icon_height > size.height ? icon_height : size.height) + 5};
}

int32_t line_extra_after_button(int32_t extra, int32_t height, double scale)
{
    // One line at the window's scale is already counted, so only the excess matters: a height of
    // 16 at scale 1 wants 8. Keeping the larger value lets a low button leave the room of a taller
    // one alone.
    const int32_t wanted = height - layout_trunc(scale * 8);
    return wanted > extra ? wanted : extra;
}

int32_t tool_text_width(int32_t caption_width)
{
    // A width of 48 stays 48 and 49 becomes 96; an empty caption gives 0 here and needs the
    // minimum below.
    const int32_t width = raised_quotient(caption_width, 48) * 48;
    return width < 48 ? 48 : width;
}

unit_size radio_button_size(bool empty_caption, int32_t caption_width, double scale)
{
    if (empty_caption)
        return {6, 6};
    // The scale acts on the height only: 1.5 gives 12, while 0.8 still gives 8.
    return {layout_trunc(caption_width + 10.0), layout_trunc((scale > 1.0 ? scale : 1.0) * 8)};
}

uint32_t button_bar_options(char **cursor)
{
    static const char *const kTable[] = {"flat", "const_width", "const_height", "coloured", nullptr};
    uint32_t options = 0;
    if (**cursor != '[')
        return options;
    // An option's number is its place in kTable counted from 1, and 0 ends the loop, so the table
    // and the case labels must change together.
    while (int option = get_format_option(cursor, kTable, "is an invalid %IB or %SE control option")) {
        switch (option) {
        case 1: options |= button_bar_option::kFlat; break;
        case 2: options |= button_bar_option::kEqualWidths; break;
        case 3: options |= button_bar_option::kEqualHeights; break;
        case 4: options |= button_bar_option::kColoured | button_bar_option::kFlat; break;
        }
    }
    return options;
}

void equalise_bar_cells(uint32_t options, int32_t *widths, int32_t columns, int32_t *heights, int32_t rows)
{
    if (options & button_bar_option::kEqualWidths) {
        // The maximum is taken before the loop overwrites the widths it came from.
        const int32_t widest = largest(widths, columns);
        for (int32_t i = 0; i < columns; ++i)
            widths[i] = widest;
    }
    if (options & button_bar_option::kEqualHeights) {
        const int32_t tallest = largest(heights, rows);
        for (int32_t i = 0; i < rows; ++i)
            heights[i] = tallest;
    }
}

void place_bar_cells(button_bar &bar, const int32_t *widths, int32_t columns, const int32_t *heights, int32_t rows)
{
    int32_t top = 0;
    for (int32_t row = 0; row < rows; ++row) {
        int32_t left = 0;
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t index = row * columns + column;
            // The last row may be incomplete. Indexes only grow, so the first one past the count
            // ends the whole placement.
            if (index >= bar.count)
                return;
            button_bar_entry &e = bar.entries[index];
            e.left = left;
            e.top = top;
            e.right = left + widths[column];
            e.bottom = top + heights[row];
            left = e.right;
        }
        top += heights[row];
    }
}

separator_depth separator_depth_of(double lines, int32_t extent_y, int32_t line_pixels)
{
    const int32_t units = layout_trunc(lines * 8) + extent_y + 1;
    // The product is formed in 64 bits so that it can't overflow before the division. With 0.5
    // lines, an extent of 20 and 16 pixels a line, units are 4 + 20 + 1 = 25 and pixels 50 - 2 =
    // 48.
    return {units, static_cast<int32_t>(static_cast<int64_t>(units) * line_pixels / 8 - 2)};
}

band_depth band_depth_of(double lines, int32_t line_pixels)
{
    const int32_t units = layout_trunc(lines * 8);
    return {units, static_cast<int32_t>(static_cast<int64_t>(units) * line_pixels / 8)};
}

// ---- Gangs ---------------------------------------------------------------------------

switch_gang *new_switch_gang(int32_t count, int32_t kind)
{
    // The structure itself already has room for one member, so only count - 1 further pointers are
    // added.
    const size_t size = sizeof(switch_gang) + sizeof(int32_t *) * static_cast<size_t>(count > 1 ? count - 1 : 0);
    auto *gang = static_cast<switch_gang *>(calloc(1, size));
    if (!gang)
        dialog_fatal("%s", kResourcesExhausted);
    discard_with_window(gang);
    gang->count = count;
    gang->kind = kind;
    return gang;
}

namespace {

// Members are compared by address; the values of the variables play no part.
bool has_member(const switch_gang *gang, const int32_t *variable)
{
    for (int32_t i = gang->count - 1; i >= 0; --i)
        if (gang->members[i] == variable)
            return true;
    return false;
}

}  // namespace

// Neither input is changed. Merging {a, b} with {b, c} finds b shared and one extra, giving {a, b,
// c}.
switch_gang *merge_gang(const switch_gang *into, const switch_gang *added)
{
    bool shared = false;
    int32_t extra = 0;
    for (int32_t i = 0; i < added->count; ++i) {
        if (has_member(into, added->members[i]))
            shared = true;
        else
            ++extra;
    }
    if (!shared)
        return nullptr;
    switch_gang *merged = new_switch_gang(into->count + extra, into->kind > added->kind ? into->kind : added->kind);
    int32_t n = 0;
    for (int32_t i = 0; i < into->count; ++i)
        merged->members[n++] = into->members[i];
    // The same test as in the counting pass, so the members written exactly fill the count
    // allocated.
    for (int32_t i = 0; i < added->count; ++i)
        if (!has_member(into, added->members[i]))
            merged->members[n++] = added->members[i];
    return merged;
}

void add_switch_gang(fancy_window &window, switch_gang *gang)
{
    // The walk holds the address of the pointer to each gang, so replacing the head needs no
    // special case.
    auto **link = reinterpret_cast<switch_gang **>(&window.gangs);
    for (; *link; link = &(*link)->next)
        if (switch_gang *merged = merge_gang(*link, gang)) {
            // The merged gang takes over the rest of the list before it is linked in, or the gangs
            // behind would be lost.
            merged->next = (*link)->next;
            *link = merged;
            return;
        }
    gang->next = static_cast<switch_gang *>(window.gangs);
    window.gangs = gang;
}

switch_gang *gang_of(const fancy_window &window, const int32_t *variable)
{
    for (auto *gang = static_cast<switch_gang *>(window.gangs); gang; gang = gang->next)
        if (has_member(gang, variable))
            return gang;
    return nullptr;
}

// Meant to run after the variable has its new value, since that value picks the branch. Null
// members are skipped.
gang_change settle_gang(switch_gang *gang, int32_t *variable)
{
    if (!gang || !variable)
        return gang_change::none;
    if (*variable) {
        for (int32_t i = 0; i < gang->count; ++i)
            if (gang->members[i] != variable && gang->members[i])
                *gang->members[i] = 0;
        // Returned whenever the variable is set, even if the others were already 0.
        return gang_change::others_cleared;
    }
    // A gang of kind 1 doesn't let its set member be switched off: the 0 just stored becomes 1
    // again. Other kinds may end with no member set.
    if (gang->kind == 1) {
        *variable = 1;
        return gang_change::restored;
    }
    return gang_change::none;
}
