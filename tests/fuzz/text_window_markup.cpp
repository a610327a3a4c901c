// The line store of a text window over any text: the first byte is the
// escape character, the second chooses the line limit and the selection,
// the rest is written as the write path writes it (a line feed ends a line).
// Every line keeps at most 255 characters; its descriptors are the window's
// and its height one of theirs; its markup shows no more characters than it
// holds, each from inside the line; the stripped text holds no escape; the
// copies and the selection stay within the lines and end with their NUL.
#include "fuzz_support.h"
#include "gui/core/line_store.h"

#include <cstring>
#include <vector>

namespace {

using namespace line_store;
using namespace text_window;

constexpr int kDescriptors = 4;

bool is_descriptor(const text_descriptor *d, const text_descriptor *all)
{
    return d >= all && d < all + kDescriptors;
}

void check_line(const window_info &w, const window_line &line, const text_descriptor *all)
{
    size_t length = strlen(line.text);
    fuzz::require(length <= static_cast<size_t>(kLineCapacity), "a line longer than 255 characters");
    fuzz::require(is_descriptor(line.first_descriptor, all) && is_descriptor(line.last_descriptor, all),
                  "a line's descriptor is not the window's");
    fuzz::require(line.height >= line.first_descriptor->height && line.height >= line.last_descriptor->height &&
                      line.height <= all[kDescriptors - 1].height,
                  "a line lower than its descriptors or higher than the highest");
    size_t shown = 0;
    const char *p = line.text;
    for (markup_token t; (t = next_markup(p, w.escape)).kind != markup_token::end;) {
        fuzz::require(t.source >= line.text && t.source < line.text + length, "a token from outside the line");
        shown += t.kind == markup_token::shown;
    }
    fuzz::require(p <= line.text + length, "the markup read past the line's end");
    fuzz::require(shown <= length, "more characters shown than the line holds");
    char stripped[kLineCapacity + 1];
    size_t kept = strip_markup(line.text, w.escape, stripped);
    fuzz::require(kept <= length && strlen(stripped) == kept, "a stripped line longer than the line");
    fuzz::require(!w.escape || !memchr(stripped, w.escape, kept), "an escape left in the stripped text");
}

// A place in the line chosen by the byte: its characters, its NUL, or past it.
const char *place(window_line *line, unsigned char choice)
{
    return line->text + choice % (strlen(line->text) + 3);
}

window_line *line_at(const window_info &w, unsigned char choice)
{
    window_line *line = w.first_line;
    for (int n = choice % (w.line_count ? w.line_count : 1); line && n > 0; --n)
        line = line->next;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    text_descriptor all[kDescriptors];
    for (int i = 0; i < kDescriptors; ++i)
        all[i] = {i + 1 < kDescriptors ? &all[i + 1] : nullptr, 0, nullptr, 10 * (i + 1)};
    window_info w{};
    w.descriptors = &all[0];
    w.escape = static_cast<char>(data[0]);
    w.line_limit = data[1] & 1 ? kMinimumLineLimit : 0;
    fuzz::require(add_line(w, ""), "no memory for a line");
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == '\n') {
            scan_line(w, *w.current_line);
            fuzz::require(add_line(w, ""), "no memory for a line");
        } else if (data[i] != '\r') {
            append_character(w, static_cast<char>(data[i]));
        }
    }
    scan_line(w, *w.current_line);

    size_t raw = 0;
    int count = 0;
    for (const window_line *line = w.first_line; line; line = line->next, ++count) {
        check_line(w, *line, all);
        raw += strlen(line->text) + 2;
    }
    fuzz::require(count == w.line_count && (!w.line_limit || count <= w.line_limit), "the line count is wrong");
    std::vector<char> text(raw + 1, '?');
    fuzz::require(window_text(w, text.data(), false) == raw && text[raw] == 0, "the raw copy's length is wrong");
    size_t stripped = window_text(w, nullptr, true);
    fuzz::require(stripped <= raw, "the stripped copy is longer than the raw one");

    // A selection between two places the input chooses, in text order or not.
    unsigned char a = data[1] >> 1, b = data[size - 1];
    w.selection_start_line = line_at(w, a);
    w.selection_start_position = place(w.selection_start_line, b);
    w.selection_end_line = data[1] & 2 ? line_at(w, b) : nullptr;
    w.selection_end_position = w.selection_end_line ? place(w.selection_end_line, a) : nullptr;
    size_t selected = selected_text(w, nullptr);
    fuzz::require(selected <= raw, "a selection longer than the window's text");
    std::vector<char> copy(selected + 1, '?');
    fuzz::require(selected_text(w, copy.data()) == selected && copy[selected] == 0, "the selection's copy is wrong");
    free_lines(w);
    return 0;
}
