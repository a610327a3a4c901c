/*
 * Loads the library under test once, starts it, and supplies the clock and the report lines used
 * by the benchmarks. It also runs peer programs that lie beside this one: their text comes back
 * through a pipe, is parsed into a fixed number of figures, and -1 stands for a figure that never
 * came. start_library has to run before other library calls, and send_figures writes the format
 * that peer_figures parses.
 */
#include "bench.h"

#include <brox/runtime.h>

#include <cstdlib>

namespace bench {

// The static makes the first call load the DLL and later calls reuse the handle. Callers need no
// null test, because a failed load ends the process.
HMODULE library()
{
    static HMODULE module = LoadLibraryA("broxlibc.dll");
    if (!module) {
        std::fprintf(stderr, "broxlibc.dll not found\n");
        ExitProcess(2);
    }
    return module;
}

double now_seconds()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A ratio below 1 means the library was faster: 30 ns against 60 ns prints 0.50. Flushing shows
// each row as soon as it is measured.
void report(const char *name, double ours_ns, const char *peer_name, double peer_ns)
{
    std::printf("%-44s broxlibc %10.1f ns   %-10s %10.1f ns   ratio %5.2f\n", name, ours_ns, peer_name, peer_ns,
                ours_ns / peer_ns);
    std::fflush(stdout);
}

void start_library()
{
    // Declared first so that whatever control word the start-up calls load is replaced by this
    // program's own on return.
    fpu_guard guard;
    static char name[] = "bench";
    // Static storage keeps the record and its name valid after this function returns, in case the
    // library holds on to the pointer.
    static module_record record = {GetModuleHandleA(nullptr), name, nullptr, 150, 0, nullptr, {0, 0}, nullptr};
    exported<void (*)(int)>("cinit_")(0);
    exported<void (*)(module_record *)>("__init_cpplib_info")(&record);
}

std::string peer_output(const char *leaf, const std::string &arguments, HANDLE output)
{
    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string program(self, n);
    // Swaps this program's file name for leaf. If the path had no separator, npos + 1 wraps to 0
    // and leaf alone remains.
    program = program.substr(0, program.find_last_of("\\/") + 1) + leaf;
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {};
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return {};
    // The pipe was created inheritable for the child's sake; the end read here must not be passed
    // on.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // With output given, standard output goes there and the pipe carries standard error instead;
    // otherwise the pipe carries standard output.
    startup.hStdOutput = output ? output : writeEnd;
    startup.hStdError = output ? writeEnd : GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process;
    // The quotes keep a path with spaces in one piece, and the string is a writable buffer, which
    // CreateProcessA may require.
    std::string command = "\"" + program + "\" " + arguments;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return {};
    }
    // While this copy of the write end stayed open, the read loop would never see the end of the
    // pipe.
    CloseHandle(writeEnd);
    std::string printed;
    char chunk[256];
    DWORD got;
    // The pipe is drained before the wait, since a child blocked on a full pipe would never exit.
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
        printed.append(chunk, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(readEnd);
    return printed;
}

// The figures a peer printed, one per line; negative when it gave none.
std::vector<double> peer_figures(const char *leaf, const std::string &arguments, size_t count, HANDLE output)
{
    const std::string text = peer_output(leaf, arguments, output);
    std::vector<double> figures;
    const char *p = text.c_str();
    // strtod skips the line breaks itself, and end equal to p means no number was left. With count
    // 3, the text "12.5" and "7" on two lines gives 12.5, 7 and -1.
    for (char *end; figures.size() < count; p = end) {
        const double figure = std::strtod(p, &end);
        if (end == p)
            break;
        figures.push_back(figure);
    }
    figures.resize(count, -1);
    return figures;
}

std::vector<double> peer_figures_into_a_file(const char *leaf, const std::string &arguments, size_t count)
{
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "bch", 0, path);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // The handle is inheritable so the child can write to it, and the file disappears once the
    // last handle to it is closed. The figures themselves return over standard error.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::vector<double>(count, -1);
    std::vector<double> figures = peer_figures(leaf, arguments, count, file);
    CloseHandle(file);
    return figures;
}

void send_figures(HANDLE handle, const std::vector<double> &figures)
{
    std::string text;
    char figure[32];
    for (double f : figures) {
        std::snprintf(figure, sizeof figure, "%.6f\n", f);
        text += figure;
    }
    DWORD written;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void report_beside_peer(const char *name, double ours, const char *peer_name, double peer)
{
    // Zero and the -1 of a missing figure both count as no peer, which also keeps the ratio from
    // dividing by zero.
    if (peer > 0)
        bench::report(name, ours, peer_name, peer);
    else
        std::printf("%s: %.1f ns (no gfortran peer built)\n", name, ours);
}

}  // namespace bench
