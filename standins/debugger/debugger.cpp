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
//   exception: 0xCODE first|last
//   exit: <code>
// The stand-in ends with the program's exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kTagEax = 0x4B534C31;
constexpr DWORD kTagEbx = 0x52444331;
constexpr DWORD kStreamAnswerTag = 0x57333253;   // EDI of a stream inquiry's answer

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
                if (stream_answer(info.hProcess, event.dwThreadId)) {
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
