// Expanding regions: address ranges reserved without access whose pages are
// committed when first touched, from the library's exception handler or
// from __brox_vc_handler.
#include "expanding_regions.h"
#include "runtime/core/runtime.h"
#include "storage.h"
#include "libc/conversion/conversion.h"
#include "include/io.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <new>
#include <windows.h>

extern "C" {

// Keeps a linked list of reserved address ranges and backs them with memory on demand. Set-up
// reserves a range and links a record for it. A later access violation reaches
// commit_on_first_touch, which looks the address up in the list, commits the pages there and lets
// the access run again. Removal gives the memory back and drops the record, after which a touch
// there is an ordinary access violation. A region must therefore be on the list before its
// uncommitted pages are touched.
expanding_region *expanding_region_list;
fill_window *fill_window_list;
uint32_t commit_granularity = kPageSize;

}  // extern "C"

namespace {

constexpr int32_t kCheckModeMinimum = 32 * 1024 * 1024;
constexpr uint32_t kVirtualStorageCommitted = 16384;
constexpr UINT kLowMemoryStyle = MB_OKCANCEL | MB_ICONHAND | MB_SYSTEMMODAL | MB_SETFOREGROUND;  // 0x11011
// OK on the low-memory box tries the page again, this many times at most.
constexpr int kLowMemoryRetries = 10;

// Indexed by low_memory_wording, so the order here must match that enum: region is 0,
// library_handler is 1.
constexpr const char *kLowMemoryText[] = {
    // __brox_vc_handler and region set-up
    "Brennox run-time library.\nRunning low on memory\nRelease some memory by\nClosing unused Applications\n",
    // the library's exception handler
    "Brennox run-time library.\nRunning low on memory\nRelease some memory by\nclosing unused applications\n",
};

int16_t executable_version()
{
    int16_t version;
    memcpy(&version, saved_module_record + offsetof(module_record, version), sizeof version);
    return version;
}

uint32_t pages_per_commit()
{
    // A granularity of 16384 gives 4 pages. The result is never 0, because a first touch that
    // committed nothing would fault again on the same instruction endlessly.
    uint32_t pages = commit_granularity / kPageSize;
    return pages ? pages : 1;
}

// Commits `count` pages from `page` up to the region's limit, one call each,
// and gives each its initial contents. False when the user gave up.
bool commit_pages(expanding_region *region, char *page, uint32_t count, low_memory_wording wording)
{
    for (uint32_t i = 0; i < count && page < region->limit; ++i, page += kPageSize) {
        // The count starts afresh for each page. The box can appear ten times, for tries 0 to 9;
        // when the eleventh attempt fails too, the function gives up without asking. Pages
        // committed before that stay committed.
        for (int tries = 0; !VirtualAlloc(page, kPageSize, MEM_COMMIT, PAGE_READWRITE); ++tries) {
            const char *text = kLowMemoryText[static_cast<int>(wording)];
            if (tries >= kLowMemoryRetries || MessageBoxA(nullptr, text, program_name_buffer, kLowMemoryStyle) != IDOK)
                return false;
        }
        clear_region(region, page, static_cast<int>(kPageSize));
    }
    return true;
}

// The fatal message path of region set-up and of __brox_vc_handler.
[[noreturn]] void end_with_message(const char *text)
{
    flush_held_output();
    uint8_t options = traceback_settings.option_byte;
    // While the process is already exiting, the message is dropped and the process ends at once,
    // without going through abort.
    if (options & kExiting)
        ExitProcess(1);
    if (options & kConsoleReport)
        __write(1, text, static_cast<unsigned>(strlen(text)));
    else
        mprintf0(text);
    abort();
}

}  // namespace

expanding_region *find_region(uintptr_t address)
{
    // Both bounds are compared as signed too, so a region wholly above 2 GB still matches: its
    // base, limit and address are all negative and keep their order. The limit itself is outside
    // the region.
    auto a = static_cast<intptr_t>(address);
    for (expanding_region *r = expanding_region_list; r; r = r->next)
        if (reinterpret_cast<intptr_t>(r->base) <= a && a < reinterpret_cast<intptr_t>(r->limit))
            return r;
    return nullptr;
}

expanding_region *enter_region(const char *name, char *base, uint32_t size, int16_t version)
{
    auto *r = static_cast<expanding_region *>(operator new(sizeof(expanding_region)));
    *r = {expanding_region_list, name, base, base + size, 0, nullptr, nullptr, version, 0};
    expanding_region_list = r;
    return r;
}

// The line is cut to 149 characters by cutting the name.
void send_region_address_line(const char *name, const char *base, const char *limit)
{
    if (!__debugged)
        return;
    char line[150];
    if (__debugged == 1) {
        char tail[32];
        int tail_length = format_bounded_args(tail, sizeof tail, " 0x%x 0x%x\n", base, limit);
        static constexpr char head[] = "VIRTUAL_COM_ADDRESS ";
        // The name gets what the fixed parts leave. With two eight-digit addresses the tail is 23
        // characters, so room is 150 - 1 - 20 - 23 = 106.
        int room = static_cast<int>(sizeof line) - 1 - (static_cast<int>(sizeof head) - 1) - tail_length;
        format_bounded_args(line, sizeof line, "%s%.*s%s", head, room, name ? name : "No name", tail);
    } else {
        format_bounded_args(line, sizeof line, "VIRTUAL_COM_ADDRESS 0x%x 0x%x\n", base, limit);
    }
    OutputDebugStringA(line);
}

first_touch commit_on_first_touch(uintptr_t address, low_memory_wording wording)
{
    expanding_region *region = find_region(address);
    if (!region)
        return first_touch::not_in_region;
    // Rounds down to the start of the touched page: 0x12345678 becomes 0x12345000. Committing goes
    // upwards from there, so pages below the touched one stay uncommitted.
    auto *page = reinterpret_cast<char *>(address & ~static_cast<uintptr_t>(kPageSize - 1));
    if (!commit_pages(region, page, pages_per_commit(), wording))
        return first_touch::refused;
    region->committed += commit_granularity;
    return first_touch::committed;
}

extern "C" {

// Halves the size after each refusal; below 32 MB a refusal ends the program.
char *setup_expanding_region(const char *name, int size)
{
    void *base;
    // A request of 100 MB is tried at 100, 50 and 25 MB; a refusal at 25 MB is fatal. The region
    // can thus be smaller than asked for, and its limit follows from the size that was granted.
    while (!(base = VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE, PAGE_NOACCESS))) {
        if (size < kCheckModeMinimum)
            end_with_message("Brennox run-time library.\nInsufficient memory available for CHECK mode\n"
                             "Fatal run-time error");
        size /= 2;
    }
    expanding_region *r = enter_region(name, static_cast<char *>(base), static_cast<uint32_t>(size),
                                       executable_version());
    send_region_address_line(name, r->base, r->limit);
    return r->base;
}

// Unlike setup_expanding_region, this returns null when the reservation fails and commits the
// first pages straight away. A base passed in must already be reserved, since only MEM_COMMIT is
// applied to it.
char *setup_virtual_region(const char *name, int size, char *base)
{
    if (!base) {
        base = static_cast<char *>(VirtualAlloc(nullptr, static_cast<SIZE_T>(size), MEM_RESERVE, PAGE_NOACCESS));
        if (!base)
            return nullptr;
    }
    // The record has to exist before the commit, which takes its limit and passes it to
    // clear_region.
    expanding_region *r = enter_region(name, base, static_cast<uint32_t>(size), executable_version());
    if (!commit_pages(r, base, pages_per_commit(), low_memory_wording::region))
        abort();
    bool virtual_storage = name && !strcmp(name, "VIRTUAL_STORAGE");
    r->committed += virtual_storage ? kVirtualStorageCommitted : commit_granularity;
    send_region_address_line(name, r->base, r->limit);
    return base;
}

int remove_virtual_region(char *base, int mode)
{
    // Walking the links rather than the records lets the head and later records be unlinked the
    // same way. The base must match exactly; an address inside the region finds nothing.
    expanding_region **link = &expanding_region_list;
    while (*link && (*link)->base != base)
        link = &(*link)->next;
    expanding_region *r = *link;
    if (!r || (mode != MEM_DECOMMIT && mode != MEM_RELEASE))
        return 0;
    int result = VirtualFree(base, static_cast<SIZE_T>(r->limit - base), MEM_DECOMMIT);
    // MEM_RELEASE demands size 0 and the address the reservation began at. Its result replaces
    // that of the decommit.
    if (mode == MEM_RELEASE)
        result = VirtualFree(base, 0, MEM_RELEASE);
    *link = r->next;
    if (__debugged) {
        char line[64];
        format_bounded_args(line, sizeof line, "REMOVE_VIRTUAL_ADDRESS 0x%x 0x%x\n", r->base, r->limit);
        OutputDebugStringA(line);
    }
    // The wiped ranges belong to the record, so they are freed before it.
    while (wiped_range *w = r->wiped) {
        r->wiped = w->next;
        operator delete(w);
    }
    operator delete(r);
    return result;
}

void __set_commit_pages(int pages)
{
    // Zero leaves the current granularity alone. The new value applies to later commits in
    // existing regions as well.
    if (pages != 0)
        commit_granularity = static_cast<uint32_t>(pages) * kPageSize;
}

// Regions made before a module registered take the version of the first that does.
void add_expanding_region_version(int16_t version)
{
    // Version 0 marks a region whose version is still unknown; one already set is not overwritten.
    for (expanding_region *r = expanding_region_list; r; r = r->next)
        if (r->version == 0)
            r->version = version;
}

int __brox_vc_handler(void *exception_record, void *, void *context, void *)
{
    auto *record = static_cast<EXCEPTION_RECORD *>(exception_record);
    if (!(static_cast<CONTEXT *>(context)->ContextFlags & CONTEXT_i386))
        end_with_message("Brennox run-time library.\nUnknown processor type\n");
    // An access violation carries the address it touched as its second parameter, so a record with
    // fewer than two is passed on.
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return ExceptionContinueSearch;
    switch (commit_on_first_touch(record->ExceptionInformation[1], low_memory_wording::region)) {
    case first_touch::committed:
        // Resuming repeats the faulting instruction, which now finds its page committed.
        return ExceptionContinueExecution;
    case first_touch::refused:
        abort();
    case first_touch::not_in_region:
        break;
    }
    return ExceptionContinueSearch;
}

void *__global_alloc(unsigned size) { return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE); }

// Size 0 frees the whole allocation, so the block must be the exact address __global_alloc
// returned. The result is nonzero on success.
int __global_free(void *block) { return VirtualFree(block, 0, MEM_RELEASE); }

}  // extern "C"
