// Registration of executables and DLLs: version checks, the loaded-module
// list, floating-point and stdcall blocks, and the debugger handshake.
#include "startup.h"
#include "checking/checking.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exceptions.h"
#include "runtime/storage/storage.h"

#include <windows.h>

// Registers the executable and its DLLs from the records they pass in, and refuses versions too
// old for the library. The executable's record also sets the program name, the debugger link and
// the run-time options, while a DLL's record adds only what that DLL brings. Both hand on a
// floating-point block and put a copy of their stdcall block on the list from which
// stdcall_entry_of builds its table. __initialise_cpplib must run first, since it clears the
// module list and the krx77 hook.
uint32_t *stdcall_block_list;
bool stdcall_blocks_changed;

namespace {

constexpr int kLibraryVersion = 12680;
// Versions count hundredths, so 132 reads as 1.32. Up to 132 a module is of the old generation;
// from 133 to 147 it is newer but its blocks are ignored; 148 and 149 give only the floating-point
// block, and 150 onwards gives both.
constexpr int kOldGenerationLast = 132;
constexpr int kFpBlockFrom = 148;
constexpr int kStdcallBlockFrom = 150;
constexpr int kMaxModuleFpBlocks = 100;
constexpr size_t kMessageCapacity = 300;

struct loaded_module_node {
    loaded_module_node *next;
    char *name;
    int32_t version;
    int16_t kind;  // 0 executable, 1 DLL
    bool old_generation;
};

loaded_module_node *loaded_module_list;

// An incompatible module is refused with a message and ends the program.
// The exit code is 1: refusing to run is a failure.
[[noreturn]] void refuse_module(const char *format, const char *name, int version, const char *advice)
{
    char text[kMessageCapacity];
    int length = format_bounded_args(text, sizeof text, format, name ? name : "", version / 100.0,
                                     kLibraryVersion / 100.0);
    format_bounded_args(text + length, sizeof text - length, "%s", advice);
    mprintf0(text);
    exit(1);
}

void register_fp_block(int version, fp_control_block *block)
{
    // With 99 blocks held, the next still goes in as the hundredth. With 100 held the message
    // appears, even for a record that brings no block, and nothing is added.
    if (fp_module_block_count() > kMaxModuleFpBlocks - 1)
        mprintf0("More than 100 DLLs' loaded\n.Default trapping of uderflow is used for some dll's.");
    // A record without a block keeps the library's defaults: a null entry
    // would be written through by every later rewrite.
    if (version >= kFpBlockFrom && block && fp_module_block_count() < kMaxModuleFpBlocks)
        fp_add_module_block(block);
}

void register_stdcall_block(int version, uint32_t *block)
{
    if (version < kStdcallBlockFrom || !block || block[0] == 0)
        return;
    auto *copy = static_cast<uint32_t *>(operator new(6 * sizeof(uint32_t)));
    if (!copy)
        return;
    // Only the six header words are copied; word 5 still points at the module's own record array.
    // Word 2 becomes the link, so registering A and then B gives the list B, A, and the flag makes
    // the next stdcall_entry_of rebuild its table.
    memcpy(copy, block, 6 * sizeof(uint32_t));
    copy[2] = reinterpret_cast<uint32_t>(stdcall_block_list);
    stdcall_block_list = copy;
    stdcall_blocks_changed = true;
}

// Returns a pointer into path, just past the last backslash or colon: C:\lib\krx77.dll and
// C:krx77.dll both give krx77.dll, and a bare name comes back whole.
const char *file_part(const char *path)
{
    const char *part = path;
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == ':')
            part = p + 1;
    return part;
}

// An old Fortran 77 DLL needs that generation's own run time started once.
void start_old_fortran_run_time(const char *name)
{
    if (krx77_init_hook || !name || strcmp(file_part(name), "krx77.dll") != 0)
        return;
    // A copy already in the process is used before one is loaded. If the module or its routine is
    // not found the hook stays null, so the next registration of krx77.dll tries again.
    HMODULE module = GetModuleHandleA("KRX77");
    if (!module) {
        module = LoadLibraryA("KRX77");
        if (!module)
            mprintf("Couldn't find krx77.dll module\n");
    }
    if (module) {
        auto init = reinterpret_cast<void (*)()>(GetProcAddress(module, "KRX77INIT_"));
        if (init)
            krx77_init_hook = init;
        else
            mprintf("Fail to find KRX77INIT_() in KRX77.DLL\n");
    }
    if (krx77_init_hook)
        krx77_init_hook();
}

void debugger_handshake()
{
    // Cleared before the string goes out: an attached debugger holds the program while it handles
    // the string and can set the flag through the address given there, which a later clearing
    // would wipe out.
    __debugged = 0;
    clear_single_step_state();
    char line[96];
    format_bounded_args(line, sizeof line, "DEBUGGED_ADDRESSES %X %X %X\n",
                        reinterpret_cast<uintptr_t>(&__debugged), reinterpret_cast<uintptr_t>(&__sai),
                        reinterpret_cast<uintptr_t>(&abort));
    OutputDebugStringA(line);
}

}  // namespace

extern "C" {

// Ctrl-C and Ctrl-Break go to an attached debugger of the suite; without one
// the system's default action ends the program.
BOOL WINAPI console_control_event_handler(DWORD event)
{
    if (__debugged == 0)
        return FALSE;
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        OutputDebugStringA("USER_BREAK");
        return TRUE;
    }
    return FALSE;
}

void reset_loaded_module_list() { loaded_module_list = nullptr; }

void Save_loaded_module(const char *name, int version, int kind)
{
    bool old = version <= kOldGenerationLast;
    bool listed = false;
    for (loaded_module_node *node = loaded_module_list; node; node = node->next) {
        // The walk stops at the first module of the other generation, so a call warns at most
        // once. The newcomer is still listed, unless its name was met earlier in the walk.
        if (node->old_generation != old) {
            char text[kMessageCapacity];
            int length = format_bounded_args(
                text, sizeof text, "The module %s ver[%d] is incompatible with\n%s ver[%d] and may cause problems.\n",
                name, version, node->name, node->version);
            format_bounded_args(text + length, sizeof text - length, "Please obtain a new copy of %s\n",
                                old ? name : node->name);
            mprintf0(text);
            break;
        }
        if (name && node->name && strcmp(name, node->name) == 0)
            listed = true;
    }
    if (listed)
        return;
    auto *node = static_cast<loaded_module_node *>(malloc(sizeof(loaded_module_node)));
    if (!node)
        return;
    node->next = loaded_module_list;
    node->name = name ? strdup(name) : nullptr;
    node->version = version;
    node->kind = static_cast<int16_t>(kind);
    node->old_generation = old;
    loaded_module_list = node;
}

void __init_cpplib_info(module_record *record)
{
    if (record->version <= 110)
        refuse_module("This version of : %s[%4.2f] is incompatible with this version of Broxlibc.dll[%4.2f]\n",
                      record->name, record->version,
                      "Please rebuild your executable or contact your distributor\n");
    // The bring-up leaves the count at 1 and this call makes it 2, so a second executable record,
    // or one that follows __initialise2_cpplib, gets only the version check above.
    if (init_count_cell > 1)
        return;

    ++init_count_cell;
    program_instance_cell = record->instance;
    if (record->name) {
        strncpy(program_name_buffer, record->name, 99);
        strlwr(program_name_buffer);
    }
    memcpy(saved_module_record, record, sizeof saved_module_record);
    add_expanding_region_version(record->version);
    Save_loaded_module(record->name, record->version, 0);
    exe_registered_cell = 1;

    debugger_handshake();
    if (__debugged == 0)
        SetConsoleCtrlHandler(console_control_event_handler, TRUE);

    register_fp_block(record->version, record->fp_block);
    register_stdcall_block(record->version, record->stdcall_block);

    traceback_settings.option_byte &= static_cast<uint8_t>(~kNoControlBreak);
    parse_runtime_options();
}

void __initialise_tqcdll(dll_module_record *record)
{
    if (record->version < 111)
        refuse_module(
            "This version of DLL : %s[%4.2f] is incompatible with this version of Broxlibc.dll[%4.2f]\n",
            record->name, record->version,
                      "Please rebuild your DLL or contact your distributor\n");
    // Newer DLLs are not listed here, so they are not compared with the modules already known. A
    // DLL of version 132 is, and draws the warning when an executable of version 148 is on the
    // list.
    if (record->version <= kOldGenerationLast) {
        start_old_fortran_run_time(record->name);
        Save_loaded_module(record->name, record->version, 1);
    }
    add_expanding_region_version(record->version);
    register_fp_block(record->version, record->fp_block);
    register_stdcall_block(record->version, record->stdcall_block);
}

int _tqc_lib_version() { return kLibraryVersion; }

const char *_get_tqclib_comments() { return "[Brennox C run-time library for Win32, version 1.48]"; }

}  // extern "C"
