// The line store of a text window (line_store.h).
#include "line_store.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace line_store {

using namespace text_window;

namespace {

constexpr size_t kLineHeader = offsetof(window_line, text);

// The NUL is not part of text_room, hence the extra byte. Only the header is zeroed, so links and
// descriptors start null; the result is null when memory runs out.
window_line *allocate_line(size_t text_room)
{
    void *block = operator new(kLineHeader + text_room + 1, std::nothrow);
    if (!block)
        return nullptr;
    auto *line = static_cast<window_line *>(block);
    memset(line, 0, kLineHeader);
    line->text[0] = 0;
    return line;
}

void set_text(window_line &line, const char *text)
{
    size_t n = 0;
    // Cuts text at kLineCapacity, and a null text gives an empty line. The line must have been
    // allocated with that room, as the current line is.
    for (; text && text[n] && n < static_cast<size_t>(kLineCapacity); ++n)
        line.text[n] = text[n];
    line.text[n] = 0;
}

size_t text_length(const window_line &line) { return strlen(line.text); }

// A position within line's text (its NUL included), else null.
const char *within(const window_line &line, const char *position)
{
    auto at = reinterpret_cast<uintptr_t>(position);
    auto start = reinterpret_cast<uintptr_t>(line.text);
    // Addresses are compared as integers since position may point into another line's block. The
    // end is inclusive, so a position on the NUL counts.
    if (!position || at < start || at > start + text_length(line))
        return nullptr;
    return position;
}

void drop_selection(window_info &w)
{
    w.selection_start_line = nullptr;
    w.selection_start_position = nullptr;
    w.selection_end_line = nullptr;
    w.selection_end_position = nullptr;
}

// What pointed at the current line now points at its copy.
void hand_over(window_info &w, window_line *from, window_line *to)
{
    // Must run while from still holds its old text: within measures the selection positions
    // against it, and one found there keeps its distance from the start of the text in the copy.
    if (w.first_line == from)
        w.first_line = to;
    if (w.bottom_line == from)
        w.bottom_line = to;
    if (w.painted_top_line == from)
        w.painted_top_line = to;
    auto moved = [&](const char *position) { return to->text + (position - from->text); };
    if (w.selection_start_line == from) {
        w.selection_start_line = to;
        if (within(*from, w.selection_start_position))
            w.selection_start_position = moved(w.selection_start_position);
    }
    if (w.selection_end_line == from) {
        w.selection_end_line = to;
        if (within(*from, w.selection_end_position))
            w.selection_end_position = moved(w.selection_end_position);
    }
}

void put(char *buffer, size_t &length, char c)
{
    if (buffer)
        buffer[length] = c;
    ++length;
}

}  // namespace

int effective_limit(int n) { return n > kMinimumLineLimit ? n : kMinimumLineLimit; }

// The current line's block stays where it is. Its finished text moves to a copy just large enough,
// linked in before it, and the full-capacity block is reused for the new text. With lines A and B,
// B being current, adding C leaves A, a copy of B, then B's old block holding C.
bool add_line(window_info &w, const char *text)
{
    window_line *current = w.current_line;
    if (current) {
        window_line *copy = allocate_line(text_length(*current));
        if (!copy)
            return false;
        memcpy(copy, current, kLineHeader);
        strcpy(copy->text, current->text);
        copy->next = current;
        if (copy->previous)
            copy->previous->next = copy;
        hand_over(w, current, copy);
        current->previous = copy;
        current->first_descriptor = nullptr;
        current->last_descriptor = nullptr;
        current->height = 0;
        current->right_end = 0;
    } else {
        current = allocate_line(kLineCapacity);
        if (!current)
            return false;
        w.first_line = current;
        w.current_line = current;
    }
    set_text(*current, text);
    current->next = nullptr;
    w.bottom_line = current;
    ++w.line_count;
    remove_excess_lines(w);
    // Set after trimming, because trimming lowers line_count.
    w.bottom_line_number = w.line_count;
    return true;
}

void remove_excess_lines(window_info &w)
{
    // A limit of 0 or less means no limit. The last line is not freed whatever the limit, so
    // current_line, which add_line keeps last, stays valid.
    while (w.line_limit > 0 && w.line_limit < w.line_count && w.first_line && w.first_line->next) {
        window_line *gone = w.first_line;
        w.first_line = gone->next;
        w.first_line->previous = nullptr;
        // Pointers to the line have to go before it is freed; a selection that touches it is
        // dropped whole, even if its other end lies in a line that stays.
        if (w.selection_start_line == gone || w.selection_end_line == gone)
            drop_selection(w);
        if (w.painted_top_line == gone)
            w.painted_top_line = nullptr;
        if (w.bottom_line == gone) {
            w.bottom_line = w.first_line;
            w.bottom_line_number = 1;
        } else if (w.bottom_line_number > 1) {
            --w.bottom_line_number;
        }
        operator delete(gone);
        --w.line_count;
    }
}

void free_lines(window_info &w)
{
    free_chain(w.first_line);
    w.first_line = nullptr;
    w.current_line = nullptr;
    w.bottom_line = nullptr;
    w.painted_top_line = nullptr;
    w.line_count = 0;
    w.bottom_line_number = 0;
    drop_selection(w);
}

bool append_character(window_info &w, char c)
{
    if (!w.current_line)
        return false;
    size_t n = text_length(*w.current_line);
    // A length below the capacity leaves room for c at n and for the NUL at n + 1, at most the
    // last byte of the block.
    if (n >= static_cast<size_t>(kLineCapacity))
        return false;
    w.current_line->text[n] = c;
    w.current_line->text[n + 1] = 0;
    return true;
}

bool remove_last_character(window_info &w)
{
    if (!w.current_line)
        return false;
    size_t n = text_length(*w.current_line);
    if (n == 0)
        return false;
    w.current_line->text[n - 1] = 0;
    return true;
}

text_descriptor *descriptor_number(const window_info &w, int n)
{
    // The 0 that take_descriptor_number gives when no digit follows ends here, so such markup
    // selects nothing.
    if (n < 1)
        return nullptr;
    text_descriptor *d = w.descriptors;
    for (; d && n > 1; --n)
        d = d->next;
    return d;
}

int take_descriptor_number(const char *&text)
{
    int number = 0;
    // Stops after two digits: "123" gives 12 and leaves text at the 3, which then counts as
    // ordinary text.
    for (int digits = 0; digits < 2 && *text >= '0' && *text <= '9'; ++digits)
        number = number * 10 + (*text++ - '0');
    return number;
}

markup_token next_markup(const char *&text, char escape)
{
    for (;;) {
        const char *at = text;
        char c = *text;
        // Tested before the escape, so an escape of 0 matches nothing and the whole text comes
        // back as shown characters.
        if (c == 0)
            return {markup_token::end, 0, 0, at};
        if (c != escape) {
            ++text;
            return {markup_token::shown, c, 0, at};
        }
        char after = text[1];
        if (after == 0) {
            ++text;
            continue;
        }
        text += 2;
        if (after == escape)
            return {markup_token::shown, escape, 0, at};
        if (after == 't' || after == 'T')
            return {markup_token::select, 0, take_descriptor_number(text), at};
    }
}

void scan_line(window_info &w, window_line &line)
{
    // A line opens with the descriptor its predecessor ended with, so the previous line has to be
    // scanned first; without one, the window's first descriptor is used.
    text_descriptor *current = line.previous && line.previous->last_descriptor ? line.previous->last_descriptor
                                                                                : w.descriptors;
    line.first_descriptor = current;
    // The height is the largest among the opening descriptor and those selected: opening at 16 and
    // selecting 12, then 20, gives 20.
    line.height = current ? current->height : 0;
    // An escape of 0 is ruled out first, since strchr would find the terminating NUL.
    if (w.escape && strchr(line.text, w.escape))
        w.flags_b |= kMarkupSeen;
    const char *p = line.text;
    for (markup_token t; (t = next_markup(p, w.escape)).kind != markup_token::end;) {
        if (t.kind != markup_token::select)
            continue;
        if (text_descriptor *d = descriptor_number(w, t.number)) {
            current = d;
            if (d->height > line.height)
                line.height = d->height;
        }
    }
    line.last_descriptor = current;
}

size_t strip_markup(const char *text, char escape, char *out)
{
    size_t length = 0;
    for (const char *p = text; *p;) {
        if (*p != escape) {
            put(out, length, *p++);
            continue;
        }
        ++p;
        // Unlike next_markup, this keeps the character after an escape unless it is a 't' or 'T'.
        // With '~' as the escape, "a~t12b~xc" becomes "abxc".
        if (*p == 't' || *p == 'T') {
            ++p;
            take_descriptor_number(p);
        }
    }
    if (out)
        out[length] = 0;
    return length;
}

size_t window_text(const window_info &w, char *buffer, bool strip)
{
    size_t length = 0;
    for (const window_line *line = w.first_line; line; line = line->next) {
        if (strip) {
            length += strip_markup(line->text, w.escape, buffer ? buffer + length : nullptr);
        } else {
            size_t n = text_length(*line);
            if (buffer)
                memcpy(buffer + length, line->text, n);
            length += n;
        }
        put(buffer, length, '\r');
        put(buffer, length, '\n');
    }
    if (buffer)
        buffer[length] = 0;
    return length;
}

size_t selected_text(const window_info &w, char *buffer)
{
    size_t length = 0;
    const window_line *end_line = w.selection_end_line ? w.selection_end_line : w.selection_start_line;
    for (const window_line *line = w.selection_start_line; line; line = line->next) {
        const char *line_end = line->text + text_length(*line);
        const char *from = line->text;
        if (line == w.selection_start_line) {
            const char *start = within(*line, w.selection_start_position);
            // A start outside the line's text copies nothing from this line.
            from = start ? start : line_end;
        }
        const char *to = line_end;
        if (line == end_line && w.selection_end_line) {
            const char *last = within(*line, w.selection_end_position);
            // The end character is included: in "HELLO" from index 1 to index 3, to points just
            // past index 3 and "ELL" is copied. An end on the NUL leaves to at the line's end, so
            // the NUL is not copied.
            if (last && last < line_end)
                to = last + 1;
        }
        for (const char *p = from; p < to; ++p)
            put(buffer, length, *p);
        // Leaves before the CR LF is added, so the pair joins lines and does not follow the last
        // one.
        if (line == end_line)
            break;
        put(buffer, length, '\r');
        put(buffer, length, '\n');
    }
    if (buffer)
        buffer[length] = 0;
    return length;
}

window_line *second_line_from(window_line *line)
{
    window_line *before = nullptr;
    // The variable before trails line by one step: for lines A, B and C, starting at C, the walk
    // stops with line at A and before at B.
    for (; line && line->previous; line = line->previous)
        before = line;
    return before;
}

}  // namespace line_store
