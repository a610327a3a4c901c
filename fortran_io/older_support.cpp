// What IO_call_user_driver and __fix_esi_fault (specifier_list_entries.S)
// need of the system: a per-thread stack of the callers waiting for their
// routines, and the repair of an older call site in the caller's code.
#include "io_platform.h"
#include "statement_block.h"

#include <windows.h>

namespace {

// One caller of IO_call_user_driver waiting for its routine.
struct DriverCall {
    uintptr_t esi;
    uintptr_t returnAddress;
    DriverCall *outer;
};

// The slot of this thread's innermost waiting call, allocated at the first call.
volatile LONG driverSlot = -1;

DWORD driver_slot()
{
    LONG slot = driverSlot;
    if (slot >= 0)
        return static_cast<DWORD>(slot);
    const DWORD fresh = TlsAlloc();
    if (fresh == TLS_OUT_OF_INDEXES)
        IO_out_of_memory("Not enough memory to call a user driver");
    const LONG won = InterlockedCompareExchange(&driverSlot, static_cast<LONG>(fresh), -1);
    if (won != -1) {
        TlsFree(fresh);
        return static_cast<DWORD>(won);
    }
    return fresh;
}

// The byte at `p` replaced, the page made writable for it and its
// protection put back; the processor then sees the new code.
bool patch_byte(unsigned char *p, unsigned char value)
{
    DWORD old;
    if (!VirtualProtect(p, 1, PAGE_EXECUTE_READWRITE, &old))
        return false;
    *p = value;
    DWORD ignored;
    VirtualProtect(p, 1, old, &ignored);
    FlushInstructionCache(GetCurrentProcess(), p, 1);
    return true;
}

bool readable(const unsigned char *from, size_t n)
{
    MEMORY_BASIC_INFORMATION m;
    for (const unsigned char *p = from; p < from + n;) {
        if (!VirtualQuery(p, &m, sizeof m) || m.State != MEM_COMMIT || (m.Protect & (PAGE_NOACCESS | PAGE_GUARD)))
            return false;
        p = static_cast<const unsigned char *>(m.BaseAddress) + m.RegionSize;
    }
    return true;
}

}  // namespace

extern "C" {

void io_driver_call_push(uintptr_t esi, uintptr_t returnAddress)
{
    const DWORD slot = driver_slot();
    DriverCall *call = static_cast<DriverCall *>(HeapAlloc(GetProcessHeap(), 0, sizeof(DriverCall)));
    if (!call)
        IO_out_of_memory("Not enough memory to call a user driver");
    call->esi = esi;
    call->returnAddress = returnAddress;
    call->outer = static_cast<DriverCall *>(TlsGetValue(slot));
    TlsSetValue(slot, call);
}

// The return address in the low word, the caller's ESI in the high one.
uint64_t io_driver_call_pop()
{
    const DWORD slot = driver_slot();
    DriverCall *call = static_cast<DriverCall *>(TlsGetValue(slot));
    const uint64_t result = uint64_t{call->esi} << 32 | call->returnAddress;
    TlsSetValue(slot, call->outer);
    HeapFree(GetProcessHeap(), 0, call);
    return result;
}

// The site before the return address R: push esi (56), a call (E8 and its
// displacement) ending at R, and at R add esp, n (83 C4 n) with n from 4 to
// 127. Only such a site is written; any other ends the program.
void io_fix_esi_site(unsigned char *r)
{
    unsigned char *const push = r - 6;
    const bool site = readable(push, 9) && push[0] == 0x56 && push[1] == 0xE8 && r[0] == 0x83 && r[1] == 0xC4 &&
                      r[2] >= 4 && r[2] <= 0x7F;
    if (!site || !patch_byte(push, 0x90) || !patch_byte(r + 2, static_cast<unsigned char>(r[2] - 4)))
        io_fatal_text("__fix_esi_fault called from a site that does not push ESI before its call");
}

}  // extern "C"
