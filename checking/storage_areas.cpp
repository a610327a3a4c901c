// The storage availability index as the library exports it: the C entries
// over the table of storage_index.cpp, the platform it runs on (the
// library's allocator and the fatal road), the library's own objects, the
// static areas of PRESET_SAI#, checked storage blocks, argument copies,
// checked jumps, the command line and the named ranges.
#include "checking.h"
#include "storage_index.h"
#include "iostream/iostream.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exceptions.h"
#include "runtime/exceptions/scoped_operations.h"
#include "runtime/storage/storage_allocator.h"
#include "include/stdio.h"

#include <brox/storage.h>

#define SAI_CODE __attribute__((section(".text$sai_m")))
#define CHECKED_ENTRY __attribute__((section(".text$ck_m")))

using sai::state;

namespace {

inline uint32_t address_of(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline void *pointer_to(uint32_t a) { return reinterpret_cast<void *>(static_cast<uintptr_t>(a)); }

constexpr uint32_t kListEnd = 0xFFFFFFFF;
constexpr uint32_t kReadOnlyBit = 0x80000000;
constexpr uint32_t kAbsentArgument = 0xF0F0F0F0;
constexpr int32_t kCheckedStorageKind = 1000;

void enter(void *address, uint32_t length, int kind) { sai::add(address_of(address), static_cast<int32_t>(length), kind); }

// The library's own writable objects (and searchpath's result, read-only).
void enter_library_objects()
{
    list_library_objects(enter);
    enter(__throw_temporary_ptr, 100, 1);
    enter(&__throw_temporary_ptr, sizeof __throw_temporary_ptr, 1);
    list_standard_stream_objects(enter);
    enter(&current_thrown_object, sizeof current_thrown_object, 1);
}

// ---- Named ranges ------------------------------------------------------------
struct check_address_record {
    check_address_record *next;
    char *name;
    uint32_t first;
    uint32_t last;
    const char *access_type;
};
check_address_record *named_ranges;

constexpr const char *kAccessTypes[3] = {"Read_only", "Read_write", "Execute_only"};

}  // namespace

// ---- The platform of the table ---------------------------------------------------
namespace sai::platform {

SAI_CODE void *allocate(size_t bytes) { return storage::allocate(static_cast<uint32_t>(bytes)); }

SAI_CODE void release(void *block) { storage::release(block, 0); }

// Only the allocator's own blocks go back to it; a static array freed by
// mistake just leaves the quarantine.
SAI_CODE void release_block(uint32_t first)
{
    if (!storage::dotnet_mode())
        storage::release(pointer_to(first), 0, storage::release_lookup::quiet);
}

SAI_CODE uint32_t copy_text(uint32_t text, uint32_t n)
{
    auto *copy = static_cast<char *>(malloc(n + 1));
    if (copy)
        memcpy(copy, pointer_to(text), n + 1);
    return address_of(copy);
}

SAI_CODE void fail(int number) { c_fail(&number); }

SAI_CODE void trap() { __builtin_trap(); }

}  // namespace sai::platform

extern "C" {

// ---- The table -------------------------------------------------------------------
SAI_CODE void __initialise_check_info()
{
    sai::initialise(__report_memory_available() / 4);
    __sai = state.head;
    enter_library_objects();
}

SAI_CODE void __add_sai_entry(void *address, int length, int kind) { sai::add(address_of(address), length, kind); }

SAI_CODE sai_node *__get_node_position(void *address)
{
    return sai::built() ? sai::position(address_of(address)) : nullptr;
}

SAI_CODE void __reset_sai_table()
{
    if (sai::built())
        sai::rebuild();
}

SAI_CODE void __set_sai_scatter_factor(double factor) { state.scatter_factor = factor < 1.0 ? 1.0f : static_cast<float>(factor); }

SAI_CODE void __set_sai_max_memory(int bytes) { state.quarantine_budget = bytes; }

SAI_CODE void __check_nodes_in_sequence()
{
    if (sai::built() && !sai::in_sequence())
        sai::platform::trap();
}

// ---- Validation ------------------------------------------------------------------
SAI_CODE sai_node *__validate_pointer(const void *address, int length, int mode)
{
    if (!sai::built())
        return nullptr;
    return reinterpret_cast<sai_node *>(sai::validate(address_of(address), length, static_cast<uint32_t>(mode)));
}

// The terminator is looked for inside the area of the string's first byte only.
SAI_CODE const char *__validate_string(const char *text)
{
    if (!sai::built())
        return text;
    sai::validate(address_of(text), 1, sai::read);
    const auto end = static_cast<uint32_t>(state.last_node->last);
    const void *nul = memchr(text, 0, end - address_of(text) + 1);
    if (!nul)
        sai::platform::fail(281);
    return static_cast<const char *>(nul);
}

SAI_CODE int __confirm_pointer(const void *address, int length, int mode)
{
    return sai::built() ? sai::confirm(address_of(address), length, static_cast<uint32_t>(mode)) : 0;
}

// Lines 3, 5 and 7 print 0.00 for a count of 0.
CHECKED_ENTRY void __print_sai_statistics__C()
{
    auto ratio = [](double part, uint32_t whole) { return whole ? part / whole : 0.0; };
    printf("No of SAI nodes = %d\n", state.entry_count);
    printf("No of read probes = %d\n", state.read_checks);
    printf("Read SAI cache efficiency = %3.2f\n", ratio(100.0 * state.read_ring_hits, state.read_checks));
    printf("No of write probes = %d\n", state.write_checks);
    printf("Write SAI cache efficiency = %3.2f\n", ratio(100.0 * state.write_ring_hits, state.write_checks));
    printf("No of full SAI probes = %d\n", state.validation_count);
    printf("Average number of cycles per probe = %8.2f\n", ratio(state.walk_count, state.validation_count));
}

// ---- Quarantine and removal --------------------------------------------------------
SAI_CODE void __invalidate_data_block(void *address) { sai::invalidate(address_of(address)); }

SAI_CODE void __remove_data_block(void *address) { sai::remove(address_of(address)); }

SAI_CODE char *__watch_circular_buffer(const char *text)
{
    if (!sai::built())
        return const_cast<char *>(text);
    return static_cast<char *>(pointer_to(sai::watch(address_of(text), static_cast<uint32_t>(strlen(text)))));
}

// ---- Static areas, storage blocks, argument copies (register_entries.S) -------------
// PRESET_SAI#'s list: pairs {address, length word} up to an address of
// 0xFFFFFFFF. A length word of 0x80000000 is one byte of code; otherwise bit
// 31 marks read-only data and bits 0-30 are the length. Returns the address
// after the list.
SAI_CODE const uint32_t *preset_static_areas(const uint32_t *list)
{
    if (!__sai || !sai::built())
        __initialise_check_info();
    for (; list[0] != kListEnd; list += 2) {
        const uint32_t length = list[1];
        if (length == kReadOnlyBit)
            sai::add(list[0], 1, sai::code);
        else
            sai::add(list[0], static_cast<int32_t>(length & ~kReadOnlyBit),
                     length & kReadOnlyBit ? sai::read_only : sai::read_write);
    }
    return list + 1;
}

// GET_STORAGE2#__C (filled, read-write) and GET_STORAGE2#__CR (at least 4
// bytes, read-only).
SAI_CODE void *checked_storage_block(uint32_t count, int filled)
{
    const uint32_t bytes = filled ? (count ? count : 1) : (count < 4 ? 4 : count);
    void *block = __get_memory(bytes, 1);
    if (!block || (reinterpret_cast<uintptr_t>(block) & 0x80000000u))
        sai::platform::fail(113);
    if (filled)
        memset(block, 0x80, count);
    sai::add(address_of(block), static_cast<int32_t>(count), filled ? sai::read_write : sai::read_only);
    return block;
}

// C_CHECK# and C_CHECK_MAIN#: the incoming argument bytes copied into a
// checked block, and each frame slot (from `slot` down) given the address
// of its argument's copy, or 0xF0F0F0F0 for an argument the caller did not
// pass. The byte count is that of the caller's "add esp" after the call (8
// for main). Returns the address after the list of sizes.
SAI_CODE const int32_t *copy_c_arguments(const uint32_t *arguments, uint32_t *slot, int hidden, const int32_t *sizes,
                                         int main_entry)
{
    int32_t count = 8;
    if (!main_entry) {
        const auto *after_call = reinterpret_cast<const uint8_t *>(pointer_to(arguments[-1]));
        count = 0;
        if (after_call[0] == 0x81)
            memcpy(&count, after_call + 2, 4);
        else if (after_call[0] == 0x83)
            count = static_cast<int8_t>(after_call[2]);
        if (hidden) {
            ++arguments;
            count -= 4;
        }
        if (count < 0)
            count = 0;
    }
    auto *copy = static_cast<char *>(checked_storage_block(static_cast<uint32_t>(count), 1));
    memcpy(copy, arguments, static_cast<size_t>(count));
    int32_t remaining = count;
    for (; *sizes >= 0; ++sizes, --slot) {
        remaining -= *sizes;
        *slot = remaining >= 0 ? address_of(copy) : kAbsentArgument;
        copy += *sizes;
    }
    return sizes + 1;
}

// ---- Checked jumps (register_entries.S) ------------------------------------------
// The 12-byte copy of a checked jump buffer that setjmp__C's record holds.
CHECKED_ENTRY void *jump_buffer_copy(const uint32_t *buffer)
{
    void *copy = __get_memory(12, 1);
    if (!copy || (reinterpret_cast<uintptr_t>(copy) & 0x80000000u))
        sai::platform::fail(113);
    memcpy(copy, buffer, 12);
    return copy;
}

// longjmp__C: the record that setjmp__C left just above the stack pointer it
// saved must be in the chain, in a frame that has not ended (above the
// stack of this call); the records above it are run, it is removed and its
// copy released, and the setjmp__C call returns the value.
[[noreturn]] CHECKED_ENTRY void checked_long_jump(const uint32_t *buffer, int value, uintptr_t entry_stack)
{
    if (sai::built())
        sai::validate(address_of(buffer), 12, sai::read);
    const uintptr_t saved_stack = buffer[0];
    auto *target = reinterpret_cast<scoped_record *>(saved_stack - 4);
    scoped_record *r = scoped_operations_chain;
    if (saved_stack > entry_stack)
        while (r && r != target && reinterpret_cast<uintptr_t>(r) >= entry_stack && r < target)
            r = r->next;
    if (saved_stack <= entry_stack || r != target || target->kind != kCheckedStorageKind ||
        memcmp(target->u.storage.block, buffer, 12) != 0)
        sai::platform::fail(282);
    run_records_down_to(target);
    scoped_operations_chain = target->next;
    __release_memory(target->u.storage.block);
    land_in_frame(saved_stack + 4, buffer[2], buffer[1], static_cast<uint32_t>(value));
}

// ---- The command line and named ranges ----------------------------------------------
SAI_CODE void __check_command_line(char **arguments)
{
    if (!sai::built() || !arguments)
        return;
    int count = 0;
    for (; arguments[count]; ++count)
        enter(arguments[count], static_cast<uint32_t>(strlen(arguments[count]) + 1), sai::read_only);
    enter(arguments, static_cast<uint32_t>(count + 1) * sizeof *arguments, sai::read_only);
}

// Kinds other than 0, 1 and 2 are not accepted: nothing is entered.
SAI_CODE void _Register_check_address(const char *name, void *first, int length, int kind)
{
    if (!sai::built() || kind < 0 || kind > 2)
        return;
    sai::add(address_of(first), length, kind);
    auto *r = static_cast<check_address_record *>(malloc(sizeof(check_address_record)));
    const char *shown = name ? name : "Unknown";
    char *copy = static_cast<char *>(malloc(strlen(shown) + 1));
    if (!r || !copy)
        sai::platform::fail(113);
    strcpy(copy, shown);
    const uint32_t last = address_of(first) + static_cast<uint32_t>(length > 0 ? length : 1) - 1;
    *r = {named_ranges, copy, address_of(first), last, kAccessTypes[kind]};
    named_ranges = r;
}

SAI_CODE void _Deregister_check_address(void *first)
{
    if (!sai::built() || !first)
        return;
    for (check_address_record **r = &named_ranges; *r; r = &(*r)->next) {
        check_address_record *found = *r;
        if (found->first == address_of(first)) {
            sai::remove(found->first);
            *r = found->next;
            free(found->name);
            free(found);
            return;
        }
    }
    sai::platform::fail(274);
}

SAI_CODE void _List_registered_check_address()
{
    for (const check_address_record *r = named_ranges; r; r = r->next) {
        printf("name = %s\n", r->name);
        printf("start = 0x%08x   end = 0x%08x   Access_type = %s\n", r->first, r->last, r->access_type);
    }
}

}  // extern "C"

// Start-up: no table, no named ranges.
void reset_storage_areas()
{
    state = {};
    state.scatter_factor = 1.0f;
    state.probe = -1;
    named_ranges = nullptr;
}
