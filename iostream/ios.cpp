// ios, the virtual base of every stream: its fields, the binding of a
// stream buffer, the debug dump, and the process-wide user words and user
// format bits.
#include "stream_classes.h"
#include "buffer_classes.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"
#include "include/stdio.h"

using namespace streams;

namespace {

STREAM_TABLE virtual_table<stream_operations<ios>> ios_vtable = {
    kTag, sizeof(ios), {{ios_destroy, 0}, {ios_status, 0}}, kEnd, kEnd};

constexpr int kDefaultPrecision = 6;
constexpr uint32_t kFirstUserBit = 0x10000;
constexpr uint32_t kLastUserBit = 0x80000000;

// One array of user words serves every stream; it grows by one word per
// xalloc and is never freed.
constinit int32_t user_word_count = 0;
constinit long *user_words = nullptr;
constinit uint32_t last_user_bit = 0;

void set_fields(ios *self)
{
    self->live_mark = BROX_IOS_LIVE;
    self->class_bits = IOS_CLASS_IOS;
    self->tie = nullptr;
    self->buffer = nullptr;
    self->out_mode = 0;
    self->in_mode = 0;
    self->owned_buffer_size = 0;
    self->state = 0;
    self->flags = IOS_SKIPWS;
    self->owns_buffer = 0;
    self->precision = kDefaultPrecision;
    self->fill = ' ';
    self->width = 0;
    self->vptr = ios_vtable.first_slot();
}

long *user_word(int index)
{
    if (index < 0 || index >= user_word_count)
        runtime_error<329>();
    return &user_words[index];
}

}  // namespace

extern "C" {

void ios_construct(ios *self) { set_fields(self); }

void ios_construct_buffer(ios *self, streambuf *buffer)
{
    set_fields(self);
    ios_init(self, buffer);
}

// Only the buffer is taken over, no format or error state.
void ios_construct_copy(ios *self, const ios *other)
{
    set_fields(self);
    ios_init(self, other->buffer);
}

ios *ios_assign(ios *self, const ios *other)
{
    ios_init(self, other->buffer);
    return self;
}

void ios_init(ios *self, streambuf *buffer)
{
    check_buffer(buffer);
    self->buffer = buffer;
    if (check_mode::on() && self->owns_buffer && self->owned_buffer_size)
        check_mode::add_sai_entry(buffer, self->owned_buffer_size, 1);
}

void ios_destroy(ios *self)
{
    self->vptr = ios_vtable.first_slot();
    if (self->owns_buffer && self->buffer) {
        if (check_mode::on())
            check_mode::remove_data_block(self->buffer);
        virtual_destroy(self->buffer);
        __virtual_delete();
        self->buffer = nullptr;
    }
    self->live_mark = 0;
    self->class_bits = 0;
    leave_virtual_delete(self, sizeof(ios));
}

void ios_status(ios *self)
{
    printf("IOS base class :\n");
    if (self->tie)
        printf("The stream is currently tied to an ostream\n");
    printf("Streambuf pointer = %X\n", self->buffer);
    printf("Stream status = %X, flags = %X\n", self->state, self->flags);
    printf("Width = %d, precision = %d\n", self->width, self->precision);
    printf("Fill character = '%c'\n", self->fill);
}

// The words move to a new array one longer; the new word reads 0.
int ios_xalloc()
{
    int32_t count = user_word_count + 1;
    auto *words = static_cast<long *>(operator new(sizeof(long) * static_cast<size_t>(count)));
    if (!words)
        runtime_error<326>();
    if (check_mode::on())
        check_mode::add_sai_entry(words, static_cast<uint32_t>(count) * sizeof(long), 1);
    if (count > 1) {
        memcpy(words, user_words, sizeof(long) * static_cast<size_t>(count - 1));
        if (check_mode::on())
            check_mode::invalidate_data_block(user_words);
        else
            operator delete(user_words);
    }
    words[count - 1] = 0;
    user_words = words;
    user_word_count = count;
    return count - 1;
}

// 0x10000 first, 0x80000000 sixteenth; the seventeenth is run-time error 330.
long ios_bitalloc()
{
    if (last_user_bit == 0)
        last_user_bit = kFirstUserBit >> 1;
    if (last_user_bit == kLastUserBit)
        runtime_error<330>();
    last_user_bit <<= 1;
    return static_cast<long>(last_user_bit);
}

// Both name the same word; the reference lasts until the next xalloc.
long *ios_iword(const ios *, int index) { return user_word(index); }
void **ios_pword(const ios *, int index) { return reinterpret_cast<void **>(user_word(index)); }

}  // extern "C"
