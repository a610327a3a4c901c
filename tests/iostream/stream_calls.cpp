/*
 * Supplies a stream buffer that records what the library asks of it: overflowing characters go to
 * one string, refills come from another, and syncs and underflows are counted. Construction builds
 * an ordinary buffer, then points it at a copy of the library's table with three functions
 * replaced, so virtual calls land here. Both strings belong to the caller and have to outlive the
 * buffer.
 */
#include "stream_calls.h"

#include <cstring>

namespace streams_test {

int recording_overflow(recording_buffer *self, int c)
{
    streambuf &b = self->base;
    self->overflowed->append(b.pbase, b.pptr > b.pbase ? b.pptr - b.pbase : 0);
    // The put area is emptied here, and c goes straight to the string, not into the area.
    b.pptr = b.pbase;
    if (c == EOF)
        self->overflowed->append("<EOF>");
    else
        self->overflowed->push_back(static_cast<char>(c));
    return 1;
}

// Buffered: the next refill_size characters become the get area.
// Unbuffered: one character, taken at once.
int recording_underflow(recording_buffer *self)
{
    ++self->underflows;
    std::string &input = *self->input;
    if (input.empty())
        return EOF;
    auto c = static_cast<unsigned char>(input[0]);
    if (self->base.unbuffered) {
        input.erase(0, 1);
        return c;
    }
    size_t n = std::min(input.size(), static_cast<size_t>(self->refill_size));
    std::memcpy(self->get_area, input.data(), n);
    input.erase(0, n);
    self->base.eback = self->base.gptr = self->get_area;
    self->base.egptr = self->get_area + n;
    return c;
}

int recording_sync(recording_buffer *self)
{
    ++self->syncs;
    return 0;
}

const vtable_slot *recording_table()
{
    static buffer_table table = [] {
        streambuf plain;
        construct(&plain, nullptr, 0);
        buffer_table t{BROX_VTABLE_TAG, sizeof(recording_buffer), {}, BROX_VTABLE_END, BROX_VTABLE_END};
        // Copying the plain buffer's slots first keeps the functions that are not replaced and the
        // delta in each slot.
        std::memcpy(t.slots, plain.vptr, sizeof t.slots);
        t.slots[STREAMBUF_OVERFLOW].function = reinterpret_cast<void *>(recording_overflow);
        t.slots[STREAMBUF_UNDERFLOW].function = reinterpret_cast<void *>(recording_underflow);
        t.slots[STREAMBUF_SYNC].function = reinterpret_cast<void *>(recording_sync);
        return t;
    }();
    return table.slots;
}

void construct(recording_buffer *b, char *p, int n, std::string *overflowed, std::string *input, int refill_size)
{
    construct(&b->base, p, n);
    // This has to follow the base's construction, which stores the library's own table.
    b->base.vptr = recording_table();
    b->overflowed = overflowed;
    b->input = input;
    b->refill_size = refill_size;
    b->syncs = 0;
    b->underflows = 0;
}

}  // namespace streams_test
