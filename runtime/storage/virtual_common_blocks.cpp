// Virtual common blocks: expanding regions at the fixed addresses where the
// suite's linker placed a module's common blocks, with an optional window
// of storage filled with the undefined-value byte, and their inquiry.
#include "expanding_regions.h"
#include "runtime/core/runtime.h"
#include "runtime/core/exception_chain.h"
#include "libc/conversion/conversion.h"
#include "include/io.h"
#include "include/string.h"
#include "system/base/base.h"

#include <new>
#include <windows.h>

namespace {

// Inquiries round a region's base down to a multiple of this, 256 KB, before measuring its size.
constexpr uint32_t kInquiryRounding = 262144;
constexpr size_t kModuleNameCapacity = 998;
constexpr size_t kInquiryNameCapacity = 227;

// Only a backslash separates directories here; a path without one comes back whole.
const char *file_name_part(const char *path)
{
    const char *part = strrchr(path, '\\');
    return part ? part + 1 : path;
}

// Names compared without regard to case (the wanted one is lower case).
bool same_name(const char *name, const char *wanted)
{
    // The terminator is compared like any other character, so a name that is merely the beginning
    // of the other does not match.
    for (;; ++name, ++wanted) {
        // Only A to Z of the first name are folded; a capital in the wanted name could never
        // match, so callers lower it first.
        char c = *name >= 'A' && *name <= 'Z' ? static_cast<char>(*name - 'A' + 'a') : *name;
        if (c != *wanted)
            return false;
        if (!c)
            return true;
    }
}

// A failure to place a block ends the program with exit code 1.
[[noreturn]] void end_common_block_failure(const char *text)
{
    // Output still held back goes out first, so that it stands before the failure message.
    flush_held_output();
    uint8_t &options = traceback_settings.option_byte;
    // With kExiting already set the message is skipped, so a failure during the exit ends the
    // process without a second report.
    if (!(options & kExiting)) {
        if (options & kConsoleReport)
            __write(1, text, static_cast<unsigned>(strlen(text)));
        else
            mprintf0(text);
        options |= kExiting;
    }
    unlink_top_exception_record();
    ExitProcess(1);
}

[[noreturn]] void refuse_common_block(const char *module_name, char *address, int size)
{
    static char text[3 * kModuleNameCapacity + 400];
    int length;
    // A region found at the address means that an earlier block holds it, and the message can name
    // its owner. Otherwise only the system's error number is left to report.
    if (const expanding_region *owner = find_region(reinterpret_cast<uintptr_t>(address))) {
        const char *owner_name = owner->name ? owner->name : "No name";
        length = format_bounded_args(text, sizeof text,
                                     "Virtual common address 0x%x of size %d(bytes)\nhas been allocated to %s,\n"
                                     "which uses addresses from 0x%x to 0x%x.\n"
                                     "Please re-link program %s\n with a different virtual common address.\n",
                                     address, size, owner_name,
                                     reinterpret_cast<uintptr_t>(owner->base) & ~(uintptr_t{65536} - 1),
                                     owner->limit, module_name);
    } else {
        // GetLastError describes the failed VirtualAlloc only while nothing called in between sets
        // another error.
        length = format_bounded_args(text, sizeof text,
                                     "Unable to allocate %d(bytes) of \nvirtual common memory at address 0x%x.\n"
                                     "Last error is %d.",
                                     size, address, static_cast<int>(GetLastError()));
    }
    format_bounded_args(text + length, sizeof text - static_cast<size_t>(length), "Fatal run-time error");
    end_common_block_failure(text);
}

char *lower_case_copy(const char *text)
{
    // The copy is one byte longer than the text, for the terminator. It is made because the region
    // entry keeps a name while the caller's may be a local buffer.
    size_t length = strlen(text);
    auto *copy = static_cast<char *>(operator new(length + 1));
    memcpy(copy, text, length + 1);
    return strlwr(copy);
}

}  // namespace

extern "C" {

char *setup_common_block_region(const char *module_name, char *address, int size, int granularity)
{
    // The address is fixed by the linker, so the reservation must succeed exactly there. It takes
    // address space only; no page is usable until it is committed.
    if (!VirtualAlloc(address, static_cast<SIZE_T>(size), MEM_RESERVE, PAGE_NOACCESS))
        refuse_common_block(module_name, address, size);
    expanding_region *r =
        enter_region(lower_case_copy(module_name), address, static_cast<uint32_t>(size), 0);
    // The granularity is one setting shared by all regions: a nonzero value replaces that of
    // earlier calls, and zero leaves it alone.
    if (granularity != 0)
        commit_granularity = static_cast<uint32_t>(granularity);
    // Only the first page is committed now, or the whole block when it is smaller than a page.
    int first = size < static_cast<int>(kPageSize) ? size : static_cast<int>(kPageSize);
    if (!VirtualAlloc(address, static_cast<SIZE_T>(first), MEM_COMMIT, PAGE_READWRITE))
        refuse_common_block(module_name, address, size);
    register_wiped_region(r, address, first);  // fresh pages are zero
    char line[64];
    format_bounded_args(line, sizeof line, "VIRTUAL_COM_ADDRESS 0x%x 0x%x\n", r->base, r->limit);
    OutputDebugStringA(line);
    return address;
}

void __get_virtual_common_block(void *module, virtual_common_descriptor *d)
{
    // Stays null when the descriptor asks for no region, and the window then belongs to none.
    expanding_region *made = nullptr;
    uint32_t size = d->size;
    if (size != 0) {
        char name[kModuleNameCapacity + 2];
        if (!GetModuleFileNameA(static_cast<HMODULE>(module), name, kModuleNameCapacity))
            strcpy(name, "Unknown module name");
        strlwr(name);
        setup_common_block_region(name, d->address, static_cast<int>(size), static_cast<int>(d->granularity));
        made = find_region(reinterpret_cast<uintptr_t>(d->address));
    }
    // The window fields count only when the tag matches; a descriptor with another tag gets its
    // region but no window.
    if (d->tag == BROX_COMMON_INFO_TAG && d->fill_flag != 0 && d->window_length != 0) {
        auto *w = static_cast<fill_window *>(operator new(sizeof(fill_window)));
        *w = {fill_window_list, d->window_start, d->window_start + d->window_length, {0, 0}};
        fill_window_list = w;
        if (made)
            made->window = w;
        // Without a new region the window is filled at once. With one, just its first page is
        // committed at this point, so the window is attached to the region instead of being
        // written here.
        if (size == 0)
            memset(d->window_start, 0x80, d->window_length);
    }
    // A later call with the same descriptor finds size 0 and does not reserve the address again.
    d->size = 0;
}

int __get_virtual_common_info(const char *name, char **base, unsigned *size, unsigned *granularity,
                              unsigned *committed)
{
    // On a return of 0 the outputs are left untouched.
    if (!name || !*name)
        return 0;
    char wanted[kInquiryNameCapacity + 1];
    strncpy(wanted, name, kInquiryNameCapacity);
    // strncpy writes no terminator when the name has 227 characters or more.
    wanted[kInquiryNameCapacity] = 0;
    strlwr(wanted);
    const char *part = file_name_part(wanted);
    for (const expanding_region *r = expanding_region_list; r; r = r->next) {
        // Directories are ignored on both sides, unnamed regions are passed over, and the first
        // match in the list wins.
        if (!r->name || !same_name(file_name_part(r->name), part))
            continue;
        uint32_t g = commit_granularity;
        auto limit = reinterpret_cast<uint32_t>(r->limit);
        // The size runs from this rounded start, not from the base reported. With base 0x10050000,
        // limit 0x10051234 and granularity 0x10000, start is 0x10040000, the limit rounds up to
        // 0x10060000 and the size is 0x20000. A granularity of 0 leaves the limit unrounded and
        // avoids a division by zero.
        auto start = reinterpret_cast<uint32_t>(r->base) & ~(kInquiryRounding - 1);
        *base = r->base;
        *size = (g ? (limit + g - 1) / g * g : limit) - start;
        *granularity = g;
        *committed = r->committed;
        return 1;
    }
    return 0;
}

// GET_VIRTUAL_COMMON_INFO#: Fortran arguments, the name's length last.
int get_virtual_common_info_fortran(const char *name, char **base, unsigned *size, unsigned *granularity,
                                    unsigned *committed, int name_length)
{
    *base = nullptr;
    *size = 0;
    *granularity = 0;
    *committed = 0;
    char text[kInquiryNameCapacity + 1];
    // The length is held to 0 through 227, which leaves room for a terminator in the buffer: 300
    // becomes 227, and a negative length becomes 0, an empty name that the inquiry answers with 0.
    int length = name_length < static_cast<int>(kInquiryNameCapacity) ? name_length : static_cast<int>(kInquiryNameCapacity);
    if (length < 0)
        length = 0;
    make_cstring(name, text, &length);
    return __get_virtual_common_info(text, base, size, granularity, committed);
}

}  // extern "C"
