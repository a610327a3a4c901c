// Other processes: system, the spawn calls and starting a process while the
// program's windows keep working.
#include "libc.h"
#include "libc/descriptors/text_windows.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

#include <windows.h>

namespace {

constexpr size_t kCommandCapacity = 1024;

// Starts the command line with handle inheritance and the caller's start-up information.
bool start_process(char *command, PROCESS_INFORMATION &process)
{
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    // It shares the console and may write to it, also after it was waited for;
    // it writes after what the program has written.
    note_console_activity();
    flush_held_output();
    return CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
}

int finish(int mode, PROCESS_INFORMATION &process, bool exit_code)
{
    int result = 0;
    if (mode == 0) {
        DWORD waited = WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = exit_code ? static_cast<int>(code) : static_cast<int>(waited);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    note_console_activity();
    if (win9x_cell)
        WaitMessage();
    return result;
}

bool append(char *line, size_t &length, const char *text)
{
    size_t n = strlen(text);
    if (length + n > kCommandCapacity - 1)
        return false;
    memcpy(line + length, text, n + 1);
    length += n;
    return true;
}

// Runs a built command line: -1 when it is empty or the process cannot start.
int spawn(int mode, char *line, size_t length, bool exit_code)
{
    PROCESS_INFORMATION process;
    if (length == 0 || !start_process(line, process))
        return -1;
    return finish(mode, process, exit_code);
}

const char *shell() { return __get_os_info(nullptr) == 2 ? "cmd /c" : "command.com /c"; }

}  // namespace

extern "C" {

int _spawns(int mode, const char *program, const char *arguments)
{
    if (mode != 0 && mode != 2)
        return -1;
    char line[kCommandCapacity] = "";
    size_t length = 0;
    if (program && *program) {
        if (!append(line, length, program))
            return -1;
        if (arguments && (!append(line, length, " ") || !append(line, length, arguments)))
            return -1;
    }
    return spawn(mode, line, length, true);
}

int _spawnv(int mode, const char *program, char *const *arguments)
{
    if (mode != 0 && mode != 2)
        return -1;
    char line[kCommandCapacity] = "";
    size_t length = 0;
    if (!append(line, length, program))
        return -1;
    for (char *const *argument = arguments + 1; *argument; ++argument)
        if (!append(line, length, " ") || !append(line, length, *argument))
            return -1;
    return spawn(mode, line, length, false);
}

// "exit" ends the program through the normal end. A NULL command asks
// whether a command processor is there.
int system(const char *command)
{
    if (!command) {
        char path[MAX_PATH];
        const char *processor = __get_os_info(nullptr) == 2 ? "cmd.exe" : "command.com";
        return SearchPathA(nullptr, processor, nullptr, sizeof path, path, nullptr) ? 1 : 0;
    }
    if (strcmp(command, "exit") == 0)
        exit(0);
    return _spawns(0, shell(), command) == 0 ? 0 : 1;
}

int __start_process_and_wait(const char *program, const char *arguments, int interval)
{
    size_t length = strlen(program) + 1 + strlen(arguments);
    char *line = static_cast<char *>(operator new(length + 1));
    if (!line)
        return -1;
    strcpy(line, program);
    strcat(line, " ");
    strcat(line, arguments);
    if (strlen(line) == 1) {
        operator delete(line);
        return -1;
    }
    PROCESS_INFORMATION process;
    bool started = start_process(line, process);
    operator delete(line);
    if (!started)
        return -1;
    DWORD result;
    while ((result = WaitForSingleObject(process.hProcess, static_cast<DWORD>(interval))) == WAIT_TIMEOUT &&
           interval >= 1)
        text_windows::pump_messages();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    note_console_activity();
    return static_cast<int>(result);
}

}
