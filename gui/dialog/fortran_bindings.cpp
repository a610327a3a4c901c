// Fortran string bindings and the copies between the C and Fortran forms.
#include "fortran_bindings.h"

#include "razad_arguments.h"

#include <cstdlib>
#include <cstring>
#include <new>

// A linked list ties Fortran variables to the C copies made from them, each entry marked with the
// window current when it was added. Refreshing walks the list and rewrites the copies through
// copy_from_fstring, so a binding must be discarded before its copy is freed.
fortran_binding *fortran_bindings;

void save_fortran_string_binding(char *copy)
{
    if (!copy || !last_fortran_string.variable)
        return;
    fortran_binding *b = new (std::nothrow) fortran_binding;
    confirm(b);
    *b = {fortran_bindings, current_window, last_fortran_string.length, last_fortran_string.variable, copy};
    fortran_bindings = b;
}

void discard_fortran_bindings(fancy_window *window)
{
    // link points at the pointer leading to the node, so the head needs no special case; after a
    // removal it already leads to the next node.
    for (fortran_binding **link = &fortran_bindings; *link;) {
        fortran_binding *b = *link;
        if (b->window == window) {
            *link = b->next;
            delete b;
        } else {
            link = &b->next;
        }
    }
}

void refresh_fortran_copies(const void *address, void (*update)(void *copy))
{
    size_t count = 0;
    for (fortran_binding *b = fortran_bindings; b; b = b->next)
        if (!address || b->variable == address) {
            copy_from_fstring(b->copy, b->variable, b->length);
            ++count;
        }
    if (!address || !update || !count)
        return;
    // An update may run the message loop, and a window destroyed there takes
    // its bindings with it: the copies are gathered first.
    void **copies = static_cast<void **>(malloc(count * sizeof *copies));
    confirm(copies);
    size_t n = 0;
    for (fortran_binding *b = fortran_bindings; b && n < count; b = b->next)
        if (b->variable == address)
            copies[n++] = b->copy;
    for (size_t i = 0; i < n; ++i)
        update(copies[i]);
    free(copies);
}

void copy_from_fstring(char *destination, const char *source, int length)
{
    size_t kept = length > 0 ? static_cast<size_t>(length) : 0;
    while (kept > 0 && source[kept - 1] == ' ')
        --kept;
    // memmove lets a text be trimmed in place. "AB  " with length 4 keeps 2 characters.
    memmove(destination, source, kept);
    destination[kept] = '\0';
}

void fortran_blank_pad(char *text, int length)
{
    if (length <= 0)
        return;
    size_t n = 0;
    // The search is bounded by length, so a text without a NUL is not overrun.
    while (n < static_cast<size_t>(length) && text[n])
        ++n;
    memset(text + n, ' ', static_cast<size_t>(length) - n);
}
