// Calls of the stream classes' members by their exported names, as compiled
// code makes them (cdecl, the object first), and a buffer class derived the
// way compiled code derives one: a table of its own with some slots replaced.
#pragma once

#include "brox_test.h"

#include <brox/runtime.h>
#include <brox/stream_records.h>

#include <cstdint>
#include <string>

namespace streams_test {

// The exported name of a member written readably: each blank becomes the
// byte 0xC4 and each '=' 0xCD, as in "ostream::operator <<(int)".
inline std::string exported_name(const char *readable)
{
    std::string name = readable;
    for (char &c : name)
        c = c == ' ' ? '\xC4' : c == '=' ? '\xCD' : c;
    return name;
}

template <typename R, typename... Args>
R member(const char *readable, Args... args)
{
    return brox::call<R>(exported_name(readable).c_str(), args...);
}

// The tag and the object size before slot 0 of a table.
struct table_head {
    uint32_t tag;
    int32_t object_size;
};
inline table_head head_of(const vtable_slot *table)
{
    auto *words = reinterpret_cast<const uint32_t *>(table);
    return {words[-2], static_cast<int32_t>(words[-1])};
}

inline void set_construction_flag() { *brox::call<unsigned *>("__special_flags_address") |= BROX_CONSTRUCTION_FLAG; }

// ---- Objects built as compiled code builds them ------------------------------------

inline void construct(streambuf *b, char *p, int n) { member<void>("streambuf::#streambuf(<ptr>char,int)", b, p, n); }
inline void construct(filebuf *f) { member<void>("filebuf::#filebuf", f); }
inline void construct(ostream *o, streambuf *b)
{
    set_construction_flag();
    member<void>("ostream::#ostream(<ptr>struct streambuf)", o, b);
}

// Through the table, as a virtual call is made.
template <typename R, typename... Args>
R virtual_call(void *object, const vtable_slot *table, int slot, Args... args)
{
    brox::fpu_guard guard;
    auto f = reinterpret_cast<R (*)(void *, Args...)>(table[slot].function);
    return f(static_cast<char *>(object) + table[slot].this_delta, args...);
}

// ---- A derived buffer ----------------------------------------------------------------
// A streambuf on a caller's array whose overflow, underflow and sync are
// the test's: overflow keeps what it is given (EOF as -1), underflow hands
// out the characters of `input` one refill at a time.
struct recording_buffer {
    streambuf base;
    std::string *overflowed;
    std::string *input;
    int refill_size;
    int syncs;
    int underflows;
    char get_area[64];
};

struct buffer_table {
    uint32_t tag;
    int32_t object_size;
    vtable_slot slots[STREAMBUF_SLOT_COUNT];
    uint32_t slots_end;
    uint32_t fixups_end;
};

// Keeps every character (and EOF) given; the put area becomes empty.
int recording_overflow(recording_buffer *self, int c);
int recording_underflow(recording_buffer *self);
int recording_sync(recording_buffer *self);

// The library's streambuf table with the three slots replaced.
const vtable_slot *recording_table();

// A recording buffer over [p, p + n) (unbuffered when p is null).
void construct(recording_buffer *b, char *p, int n, std::string *overflowed, std::string *input = nullptr,
               int refill_size = 64);

}  // namespace streams_test
