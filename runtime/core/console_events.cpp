// Console control events that the library raises itself reach this process
// alone: the system's console-event routine runs on a new thread of this
// process, as the system starts it for an event typed at the console, where
// an event for console process group 0 would reach every process sharing the
// console. A process without a console gets no event, as from the console.
#include "runtime.h"

#include <windows.h>

namespace {

using event_routine = DWORD(WINAPI *)(void *);

event_routine console_event_routine()
{
    static const char *const kDlls[] = {"kernelbase.dll", "kernel32.dll"};
    for (const char *dll : kDlls) {
        auto *module = static_cast<HMODULE>(load_system_library(dll));
        void *routine = module ? reinterpret_cast<void *>(GetProcAddress(module, "CtrlRoutine")) : nullptr;
        if (routine)
            return reinterpret_cast<event_routine>(routine);
    }
    return nullptr;
}

bool has_console()
{
    DWORD process;
    return GetConsoleProcessList(&process, 1) != 0;
}

}  // namespace

bool send_console_event_to_self(unsigned event)
{
    if (!has_console())
        return true;
    event_routine routine = console_event_routine();
    if (!routine)
        return false;
    HANDLE thread = CreateThread(nullptr, 0, routine, reinterpret_cast<void *>(static_cast<uintptr_t>(event)), 0,
                                 nullptr);
    if (!thread)
        return false;
    CloseHandle(thread);
    return true;
}
