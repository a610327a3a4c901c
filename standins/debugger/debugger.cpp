// A stand-in for the suite's debugger: runs a program under the Win32 debug
// API, records every debugger-output line and exception, and answers the
// library's "DEBUGGED_ADDRESSES" line by writing into __debugged.
//
//   brox_debugger [--log FILE] [--answer N] -- PROGRAM [ARGUMENTS...]
//
// The log holds one line per event:
//   output: <text>            a debugger-output line
//   runtime error: <text>     a run-time error breakpoint, with its report text
//   stream answer: eax=... ebx=... ecx=... edx=... esi=...
//   stream text: <text>       a stream inquiry's answer (EDI tagged), its
//                             text at EAX with line feeds as \n; the program
//                             then goes on after the breakpoint
//   stub NAME: <value>        a debugger stub's value (hexadecimal)
//   exception: 0xCODE first|last
//   exit: <code>
// A program asks for a stub as the suite's debugger would enter it: at a
// breakpoint with EDI tagged, ESI pointing at the stub's exported name and
// EDX the value for EAX. The stand-in sets the thread's EIP to the stub (found
// in the export tables of the loaded DLLs) and EAX to EDX, catches the
// breakpoint that ends the stub, logs the value and puts the thread back
// after its own breakpoint with the value in EAX (0xFFFFFFFF when no DLL
// exports the name).
// The stand-in ends with the program's exit code.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTagEax = 0x4B534C31;
constexpr DWORD kTagEbx = 0x52444331;
constexpr DWORD kStreamAnswerTag = 0x57333253;   // EDI of a stream inquiry's answer
constexpr DWORD kStubRequestTag = 0x42555453;    // EDI of a request to enter a stub

FILE *log_file = stderr;
unsigned answer = 2;

void note(const char *kind, const std::string &text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::fprintf(log_file, "%s: %s\n", kind, line.c_str());
    std::fflush(log_file);
}

std::string read_string(HANDLE process, const void *address, size_t limit)
{
    std::string text;
    char c;
    SIZE_T got;
    for (size_t i = 0; i < limit; ++i) {
        if (!ReadProcessMemory(process, static_cast<const char *>(address) + i, &c, 1, &got) || got != 1 || !c)
            break;
        text += c;
    }
    return text;
}

// A stream inquiry's answer at its breakpoint: the registers, and the text
// EAX points at when there is one; the thread is set to go on after the
// breakpoint instruction. False for any other breakpoint.
bool stream_answer(HANDLE process, DWORD thread_id)
{
    HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, thread_id);
    if (!thread)
        return false;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_INTEGER | CONTEXT_CONTROL;
    bool ours = GetThreadContext(thread, &context) && context.Edi == kStreamAnswerTag;
    if (ours) {
        char line[160];
        std::snprintf(line, sizeof line, "eax=%08lx ebx=%08lx ecx=%08lx edx=%08lx esi=%08lx", context.Eax,
                      context.Ebx, context.Ecx, context.Edx, context.Esi);
        note("stream answer", line);
        std::string text;
        for (char c : read_string(process, reinterpret_cast<void *>(context.Eax), 1024))
            text += c == '\n' ? std::string("\\n") : std::string(1, c);
        if (context.Eax > 0xFFFF)
            note("stream text", text);
        unsigned char code = 0;
        SIZE_T got = 0;
        if (ReadProcessMemory(process, reinterpret_cast<void *>(context.Eip), &code, 1, &got) && got == 1 &&
            code == 0xCC) {
            ++context.Eip;
            SetThreadContext(thread, &context);
        }
    }
    CloseHandle(thread);
    return ours;
}

// ---- Entering the library's debugger stubs ----------------------------------------

std::vector<uintptr_t> dll_bases;

template <typename T>
bool read_at(HANDLE process, uintptr_t address, T &value)
{
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<void *>(address), &value, sizeof value, &got) &&
           got == sizeof value;
}

// The address of an exported name in one of the loaded DLLs, or 0. Each
// export directory is read in one piece (the names lie inside it).
uintptr_t find_export(HANDLE process, const std::string &name)
{
    for (uintptr_t base : dll_bases) {
        IMAGE_DOS_HEADER dos;
        IMAGE_NT_HEADERS32 nt;
        if (!read_at(process, base, dos) || !read_at(process, base + dos.e_lfanew, nt))
            continue;
        const IMAGE_DATA_DIRECTORY &directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        if (!directory.VirtualAddress || directory.Size < sizeof(IMAGE_EXPORT_DIRECTORY))
            continue;
        std::vector<char> block(directory.Size);
        SIZE_T got = 0;
        if (!ReadProcessMemory(process, reinterpret_cast<void *>(base + directory.VirtualAddress), block.data(),
                               block.size(), &got) ||
            got != block.size())
            continue;
        const DWORD first = directory.VirtualAddress;
        auto inside = [&](DWORD rva, size_t length) {
            return rva >= first && rva - first <= block.size() && length <= block.size() - (rva - first);
        };
        IMAGE_EXPORT_DIRECTORY exports;
        std::memcpy(&exports, block.data(), sizeof exports);
        for (DWORD i = 0; i < exports.NumberOfNames; ++i) {
            DWORD name_rva = 0, function_rva = 0;
            WORD ordinal = 0;
            if (!inside(exports.AddressOfNames + 4 * i, 4))
                break;
            std::memcpy(&name_rva, &block[exports.AddressOfNames + 4 * i - first], 4);
            if (!inside(name_rva, name.size() + 1) || std::memcmp(&block[name_rva - first], name.c_str(), name.size() + 1))
                continue;
            if (!inside(exports.AddressOfNameOrdinals + 2 * i, 2))
                break;
            std::memcpy(&ordinal, &block[exports.AddressOfNameOrdinals + 2 * i - first], 2);
            if (!read_at(process, base + exports.AddressOfFunctions + 4 * ordinal, function_rva))
                break;
            return base + function_rva;
        }
    }
    return 0;
}

// A stub being run: the thread's context to go back to.
struct stub_run {
    DWORD thread_id = 0;
    std::string name;
    CONTEXT saved{};
};
std::vector<stub_run> stub_runs;

// At a breakpoint: a request to enter a stub, or the end of a stub. False
// for any other breakpoint.
bool stub_breakpoint(HANDLE process, DWORD thread_id)
{
    HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, thread_id);
    if (!thread)
        return false;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    bool ours = false;
    if (GetThreadContext(thread, &context)) {
        auto run = std::find_if(stub_runs.begin(), stub_runs.end(),
                                [&](const stub_run &r) { return r.thread_id == thread_id; });
        if (run != stub_runs.end()) {
            char value[16];
            std::snprintf(value, sizeof value, "%08lx", context.Eax);
            note(("stub " + run->name).c_str(), value);
            CONTEXT back = run->saved;
            back.Eax = context.Eax;
            SetThreadContext(thread, &back);
            stub_runs.erase(run);
            ours = true;
        } else if (context.Edi == kStubRequestTag) {
            stub_run r;
            r.thread_id = thread_id;
            r.name = read_string(process, reinterpret_cast<void *>(context.Esi), 256);
            r.saved = context;
            unsigned char code = 0;
            if (read_at(process, context.Eip, code) && code == 0xCC)
                ++r.saved.Eip;  // past the request's breakpoint
            uintptr_t stub = find_export(process, r.name);
            if (stub) {
                context.Eip = static_cast<DWORD>(stub);
                context.Eax = context.Edx;
                SetThreadContext(thread, &context);
                stub_runs.push_back(r);
            } else {
                note(("stub " + r.name).c_str(), "not exported");
                r.saved.Eax = 0xFFFFFFFF;
                SetThreadContext(thread, &r.saved);
            }
            ours = true;
        }
    }
    CloseHandle(thread);
    return ours;
}

// Arguments reach the program as typed: quoted only when they hold blanks.
std::string quoted(const char *argument)
{
    if (*argument && !std::strpbrk(argument, " \t\""))
        return argument;
    std::string text = "\"";
    for (const char *p = argument; *p; ++p) {
        if (*p == '"')
            text += '\\';
        text += *p;
    }
    return text + "\"";
}

void answer_handshake(HANDLE process, const std::string &line)
{
    unsigned long address = std::strtoul(line.c_str() + std::strlen("DEBUGGED_ADDRESSES "), nullptr, 16);
    SIZE_T written;
    WriteProcessMemory(process, reinterpret_cast<void *>(address), &answer, sizeof answer, &written);
}

}  // namespace

int main(int argc, char **argv)
{
    int first = 1;
    for (; first < argc; ++first) {
        if (!std::strcmp(argv[first], "--log") && first + 1 < argc)
            log_file = std::fopen(argv[++first], "a");
        else if (!std::strcmp(argv[first], "--answer") && first + 1 < argc)
            answer = std::strtoul(argv[++first], nullptr, 0);
        else if (!std::strcmp(argv[first], "--")) {
            ++first;
            break;
        }
    }
    if (first >= argc || !log_file) {
        std::fprintf(stderr, "usage: brox_debugger [--log FILE] [--answer N] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::string command;
    for (int i = first; i < argc; ++i)
        command += (i > first ? " " : "") + quoted(argv[i]);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        nullptr, &startup, &info)) {
        std::fprintf(stderr, "brox_debugger: cannot start %s (error %lu)\n", argv[first], GetLastError());
        return 2;
    }

    bool loader_breakpoint_seen = false;
    DWORD exit_code = 1;
    for (;;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, INFINITE))
            break;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            dll_bases.push_back(reinterpret_cast<uintptr_t>(event.u.LoadDll.lpBaseOfDll));
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case OUTPUT_DEBUG_STRING_EVENT: {
            std::string line = read_string(info.hProcess, event.u.DebugString.lpDebugStringData,
                                           event.u.DebugString.nDebugStringLength);
            note("output", line);
            if (line.rfind("DEBUGGED_ADDRESSES ", 0) == 0)
                answer_handshake(info.hProcess, line);
            break;
        }
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD &record = event.u.Exception.ExceptionRecord;
            if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !loader_breakpoint_seen) {
                loader_breakpoint_seen = true;
                break;
            }
            status = DBG_EXCEPTION_NOT_HANDLED;
            if (record.ExceptionCode == EXCEPTION_BREAKPOINT && event.u.Exception.dwFirstChance) {
                HANDLE thread = OpenThread(THREAD_GET_CONTEXT, FALSE, event.dwThreadId);
                CONTEXT context{};
                context.ContextFlags = CONTEXT_INTEGER;
                if (thread && GetThreadContext(thread, &context) && context.Eax == kTagEax && context.Ebx == kTagEbx)
                    note("runtime error", read_string(info.hProcess, reinterpret_cast<void *>(context.Esi), 500));
                if (thread)
                    CloseHandle(thread);
                if (stream_answer(info.hProcess, event.dwThreadId) ||
                    stub_breakpoint(info.hProcess, event.dwThreadId)) {
                    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
                    continue;
                }
            }
            char text[48];
            std::snprintf(text, sizeof text, "0x%08lx %s", record.ExceptionCode,
                          event.u.Exception.dwFirstChance ? "first" : "last");
            note("exception", text);
            if (!event.u.Exception.dwFirstChance)
                TerminateProcess(info.hProcess, 1);
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
            exit_code = event.u.ExitProcess.dwExitCode;
            note("exit", std::to_string(exit_code));
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
            return static_cast<int>(exit_code);
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    return static_cast<int>(exit_code);
}
