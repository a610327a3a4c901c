// Provisional edit boxes, until the editor control is built: the two calls
// through which Fortran units append records to an edit box. The text goes
// into the buffer of the edit box's information block, within its capacity;
// nothing is drawn.
#include "gui_controls.h"
#include "fortran_io/fortran_io.h"

#include <cstddef>
#include <cstring>

namespace {

// The words of the information block these calls keep.
struct edit_info_words {
    int32_t column, line, lines;
    char *buffer;
    int32_t length, capacity;
    char *cursor;
    int32_t unused[5];
    int32_t modified;
    int32_t unused2[5];
    int32_t modifications;
    int32_t lowestChange;
};

static_assert(sizeof(void *) != 4 || offsetof(edit_info_words, lowestChange) == 76);

edit_info_words *words_of(void *info) { return static_cast<edit_info_words *>(info); }

}  // namespace

extern "C" {

void __edit_move_bof(void *info)
{
    edit_info_words *w = words_of(info);
    if (w && w->buffer)
        w->cursor = w->buffer + w->length;
}

void __insert_edit_string(void *info, const char *text)
{
    edit_info_words *w = words_of(info);
    if (!w || !w->buffer || !text)
        return;
    int32_t at = static_cast<int32_t>(w->cursor - w->buffer);
    if (at < 0 || at > w->length)
        at = w->length;
    int32_t n = static_cast<int32_t>(strlen(text));
    if (n > w->capacity - w->length)
        n = w->capacity - w->length;
    if (n <= 0)
        return;
    memmove(w->buffer + at + n, w->buffer + at, static_cast<size_t>(w->length - at));
    memcpy(w->buffer + at, text, static_cast<size_t>(n));
    w->length += n;
    w->buffer[w->length] = 0;
    w->cursor = w->buffer + at + n;
    w->modified = 1;
    ++w->modifications;
    if (w->lowestChange > at)
        w->lowestChange = at;
}

}

namespace {

void append_to_edit_box(void *info, const char *text)
{
    __edit_move_bof(info);
    __insert_edit_string(info, text);
}

}  // namespace

// Fortran units bound to edit boxes append their records here.
void start_gui_controls()
{
    register_unit_edit_box_routine(append_to_edit_box);
    start_html_display();
}
