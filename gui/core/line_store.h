// The line store of a text window: adding and trimming lines, the current
// line's characters, the in-line markup that selects descriptors, and the
// window's text as copies take it. Pure: no Windows header.
#pragma once

#include "text_window_records.h"

#include <cstddef>

namespace line_store {

// The line limit that setMaxLines and setAllMaxLines store for n.
int effective_limit(int n);

// Ends the current line and starts a new one holding text (at most
// kLineCapacity characters), then trims to the limit; the bottom line becomes
// the new line. False when memory ran out: nothing has changed then.
bool add_line(window_info &w, const char *text);

// Drops the oldest lines while the limit is below the line count.
void remove_excess_lines(window_info &w);

// Frees every line; the line pointers, the count and the selection are cleared.
void free_lines(window_info &w);

// The current line: appends c when it holds fewer than kLineCapacity
// characters (false when c is dropped); removes its last character (false
// when it is empty).
bool append_character(window_info &w, char c);
bool remove_last_character(window_info &w);

// Descriptor n, counted from 1; null when there is none.
text_descriptor *descriptor_number(const window_info &w, int n);

// Markup: escape 't' (or 'T') and one or two digits selects a descriptor;
// escape escape is one literal escape; escape and any other character are
// both dropped; an escape that ends the line is ignored.
struct markup_token {
    enum kind_type { end, shown, select } kind;
    char character;      // shown: the character
    int number;          // select: the descriptor number (0 when no digit followed)
    const char *source;  // where the token begins in the text
};
markup_token next_markup(const char *&text, char escape);

// After "escape t": the number of at most two digits at text, passed over.
int take_descriptor_number(const char *&text);

// Sets the line's first and last descriptors and its height from its markup;
// an escape met marks the window's markup as seen.
void scan_line(window_info &w, window_line &line);

// The text with its markup removed as the clipboard takes it: every escape
// dropped, and after one a 't' or 'T' and its number. Writes the result and a
// NUL at out when it is not null; returns its length.
size_t strip_markup(const char *text, char escape, char *out);

// Every line followed by CR LF, raw or with its markup stripped, and a NUL,
// into buffer when it is not null; returns the length without the NUL.
size_t window_text(const window_info &w, char *buffer, bool strip);

// The selection from its start position to its end position, both included,
// lines joined by CR LF, raw, and a NUL, into buffer when it is not null;
// returns the length without the NUL. A position outside its line's text
// counts as that line's end; an unrecorded end ends with the start line.
size_t selected_text(const window_info &w, char *buffer);

// The line visited just before the first when following previous links from
// line; null when line is the first.
window_line *second_line_from(window_line *line);

}  // namespace line_store
