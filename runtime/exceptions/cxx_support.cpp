// Run-time services of compiled C++ code besides new and delete: the
// terminate and unexpected handlers, the throw buffer, the element counts
// of arrays for delete[], the deferred deleting call, element-wise array
// copies and the names of enumeration values.
#include "runtime/core/runtime.h"
#include "exceptions.h"
#include "runtime/storage/storage.h"
#include "runtime/core/runtime.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <brox/cxx.h>
#include <new>

namespace {

terminate_function terminate_handler;
terminate_function unexpected_handler;

uint32_t throw_buffer_size;
// Reset at start-up with the throw buffer.
int32_t destructor_skip_state;
int32_t throw_in_progress;
int32_t processor_dispatch_cell;  // of the compiler support routines

struct array_destruct_record {
    array_destruct_record *next;
    char *array;
    int32_t element_size;
    int32_t count;
};
array_destruct_record *array_records;

struct array_info {
    char *end;
    int32_t count;
    int32_t element_size;
};

constexpr uint8_t kPushEbx = 0x53;  // how a deleting routine of compiled code begins

}  // namespace

extern "C" {

// Thrown when the throw buffer cannot grow: no destructor, no object
// (cxx_support.S, with __get_destruct_array_info).
void throw_out_of_memory();

void *__throw_temporary_ptr;
void *current_thrown_object;

// Start-up: no new-handler, unexpected or terminate handler.
void reset_cxx_handlers()
{
    install_new_handler(nullptr);
    unexpected_handler = nullptr;
    terminate_handler = nullptr;
}

void set_up_throw_buffer()
{
    destructor_skip_state = 0;
    __throw_temporary_ptr = malloc(100);
    throw_buffer_size = 100;
    throw_in_progress = 0;
    processor_dispatch_cell = 0;
}

terminate_function set_terminate(terminate_function handler)
{
    terminate_function previous = terminate_handler;
    terminate_handler = handler;
    return previous;
}

terminate_function set_unexpected(terminate_function handler)
{
    terminate_function previous = unexpected_handler;
    unexpected_handler = handler;
    return previous;
}

void terminate()
{
    if (terminate_handler)
        terminate_handler();
    abort();
}

void unexpected()
{
    if (unexpected_handler)
        unexpected_handler();
    terminate();
}

// The old buffer is kept: a thrown object may still live in it.
void __ensure_throw_tsize(int size)
{
    if (size <= static_cast<int>(throw_buffer_size))
        return;
    void *buffer = malloc(static_cast<size_t>(size));
    if (!buffer)
        throw_out_of_memory();
    if (check_mode::on()) {
        check_mode::invalidate_data_block(__throw_temporary_ptr);
        check_mode::add_sai_entry(buffer, static_cast<uint32_t>(size), 1);
    }
    __throw_temporary_ptr = buffer;
    throw_buffer_size = static_cast<uint32_t>(size);
}

// An element size of 0 records no elements.
void __add_array_destruct_info(int element_size, int total_size, void *array)
{
    array_destruct_record *r = array_records;
    while (r && r->array != array)
        r = r->next;
    if (!r) {
        r = static_cast<array_destruct_record *>(operator new(sizeof *r));
        r->next = array_records;
        r->array = static_cast<char *>(array);
        array_records = r;
    }
    r->element_size = element_size;
    r->count = element_size ? total_size / element_size : 0;
}

void take_array_destruct_info(void *array, array_info *info)
{
    array_destruct_record **link = &array_records;
    while (*link && (*link)->array != array)
        link = &(*link)->next;
    array_destruct_record *r = *link;
    if (!r)
        runtime_error<311>();
    *link = r->next;
    *info = {r->array + r->count * r->element_size, r->count, r->element_size};
    operator delete(r);
}

// __get_destruct_array_info (cxx_support.S): take_array_destruct_info in
// registers.

// The routine is called only when it looks like compiled code's deleting
// routine and the record is plausible; the object word is cleared either way.
void __virtual_delete()
{
    virtual_delete_record &r = exported_data.vd_info;
    void *object = r.object;
    uint32_t size = r.size;
    auto *routine = reinterpret_cast<const uint8_t *>(r.deallocate);
    r.object = nullptr;
    if (reinterpret_cast<intptr_t>(object) <= 0 || static_cast<int32_t>(size) <= 0 ||
        reinterpret_cast<intptr_t>(routine) <= 0)
        return;
    if (!memory_readable(routine, 1) || *routine != kPushEbx)
        return;
    using deleting_routine = void (*)(void *, uint32_t);
    reinterpret_cast<deleting_routine>(reinterpret_cast<uintptr_t>(routine))(object, size);
}

void __do_array_copy(void *destination, const void *source, int count, int element_size,
                     void (*copy)(void *, const void *))
{
    auto *to = static_cast<char *>(destination);
    auto *from = static_cast<const char *>(source);
    for (int i = 0; i < count; ++i)
        copy(to + i * element_size, from + i * element_size);
}

const char *__enumeration_name(int value, const void *table)
{
    for (auto *entry = static_cast<const char *>(table); *entry;) {
        size_t length = strlen(entry);
        int32_t entry_value;
        memcpy(&entry_value, entry + length + 1, sizeof entry_value);
        if (entry_value == value)
            return entry;
        entry += length + 1 + sizeof entry_value;
    }
    return "?";
}

}  // extern "C"
