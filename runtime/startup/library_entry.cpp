// The DLL entry point and the table of static initialisers it runs.
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exception_table.h"
#include "gui/core/gui_core.h"
#include "gui/controls/gui_controls.h"
#include "graphics/graphics.h"
#include "system/system.h"

#include <windows.h>

// Read by the suite's debugger through __ptr_to_debuginfo.
struct debug_info_block_layout {
    uint16_t size;
    uint16_t library_version;
    uint8_t permit_underflows;
    uint8_t negative_sqrt_recovery;
    uint16_t zero;
    uint32_t words[5];
};
static_assert(sizeof(debug_info_block_layout) == 28);

namespace {

debug_info_block_layout debug_info_block;

void debug_info_initialiser();

using initialiser = void (*)();

// Section .CRT of the image: run in address order at process attach.
__attribute__((section(".CRT$XCU"), used)) initialiser static_initialiser_table[6] = {
    debug_info_initialiser,
    hypertext_hooks_initialiser,
    gui_hook_initialiser,
    graphics_hooks_initialiser,
    jpeg_constants_initialiser,
    exception_table_initialiser,
};

}  // namespace

extern "C" {

debug_info_block_layout *__ptr_to_debuginfo;

// Reserved for the debugger; the library never touches it.
uint32_t __DEBUGGER_SPACE_[64];

void __execute_preamble(initialiser *first, initialiser *last)
{
    for (initialiser *entry = first; entry <= last; ++entry)
        if (*entry)
            (*entry)();
}

BOOL WINAPI LibMain(HINSTANCE module, DWORD reason, void *)
{
    if (reason == DLL_PROCESS_ATTACH) {
        library_instance_cell = module;
        asm volatile("fnclex");
        __execute_preamble(&static_initialiser_table[0], &static_initialiser_table[5]);
    } else if (reason == DLL_PROCESS_DETACH) {
        flush_held_output();
        FreeConsoleInstance();
    }
    return TRUE;
}

// Step 19 of the start-up: the block is filled once and not kept up to date.
void fill_debug_info_block()
{
    debug_info_block.size = sizeof debug_info_block;
    debug_info_block.library_version = 12680;
    debug_info_block.permit_underflows = static_cast<uint8_t>(underflow_permit_cell);
    debug_info_block.negative_sqrt_recovery = static_cast<uint8_t>(negative_sqrt_recovery_cell);
    debug_info_block.zero = 0;
    for (auto &word : debug_info_block.words)
        word = 0;
}

}  // extern "C"

namespace {
void debug_info_initialiser() { __ptr_to_debuginfo = &debug_info_block; }
}  // namespace
