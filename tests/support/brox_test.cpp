#include "brox_test.h"
#include "iat_hook.h"

#include <brox/runtime.h>

#include <cstdio>

namespace brox {
namespace {

int WINAPI record_message_box(HWND, const char *text, const char *title, UINT)
{
    message_boxes().push_back({title ? title : "", text ? text : ""});
    return IDOK;
}

// A fault the test did not expect ends the program at once with a line
// saying what happened, rather than waiting in the system's crash handling.
LONG WINAPI report_unhandled_exception(EXCEPTION_POINTERS *exception)
{
    std::fprintf(stderr, "unhandled exception 0x%08lx at %p\n", exception->ExceptionRecord->ExceptionCode,
                 exception->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Starts the library once per test program, as a console program's start-up would.
class library_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        HMODULE module = library();
        ASSERT_NE(module, nullptr) << "broxlibc.dll not found";
        SetUnhandledExceptionFilter(report_unhandled_exception);
        brox_hook_import(module, "user32.dll", "MessageBoxA", reinterpret_cast<void *>(record_message_box));
        static char name[] = "brox_gtest";
        static module_record record = {GetModuleHandleA(nullptr), name, nullptr, 150, 0, nullptr, {0, 0}, nullptr};
        call<void>("cinit_", 0);
        call<void>("__init_cpplib_info", &record);
    }
};

const auto *environment = ::testing::AddGlobalTestEnvironment(new library_environment);

// Threads the program starts (GoogleTest's own watcher of thread-local values
// among them) are counted, and the program ends only once each has begun
// running: under Wine a process that exits while one of its threads is still
// being set up can die of a fault in that thread after every test passed.
struct thread_start {
    LPTHREAD_START_ROUTINE routine;
    void *argument;
};

struct thread_starts {
    LONG created = 0, started = 0;
    HANDLE one_started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    decltype(&CreateThread) create = nullptr;
};

thread_starts &starts()
{
    static thread_starts counts;
    return counts;
}

DWORD WINAPI counted_thread(void *argument)
{
    thread_start start = *static_cast<thread_start *>(argument);
    delete static_cast<thread_start *>(argument);
    InterlockedIncrement(&starts().started);
    SetEvent(starts().one_started);
    return start.routine(start.argument);
}

HANDLE WINAPI counting_create_thread(SECURITY_ATTRIBUTES *security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                     void *argument, DWORD flags, DWORD *id)
{
    auto *start = new thread_start{routine, argument};
    HANDLE thread = starts().create(security, stack, counted_thread, start, flags, id);
    if (thread)
        InterlockedIncrement(&starts().created);
    else
        delete start;
    return thread;
}

const bool threads_counted = [] {
    starts().create = reinterpret_cast<decltype(&CreateThread)>(brox_hook_import(
        GetModuleHandleA(nullptr), "kernel32.dll", "CreateThread", reinterpret_cast<void *>(counting_create_thread)));
    return starts().create != nullptr;
}();

class started_threads_environment : public ::testing::Environment {
public:
    void TearDown() override
    {
        const DWORD limit = 60000, begun = GetTickCount();
        while (threads_counted && starts().started < starts().created) {
            const DWORD waited = GetTickCount() - begun;
            if (waited >= limit) {
                ADD_FAILURE() << starts().created - starts().started << " of the " << starts().created
                              << " threads the program started had not begun running after 60 s";
                return;
            }
            WaitForSingleObject(starts().one_started, limit - waited);
        }
    }
};

const auto *started_threads = ::testing::AddGlobalTestEnvironment(new started_threads_environment);

}  // namespace

HMODULE library()
{
    static HMODULE module = LoadLibraryA("broxlibc.dll");
    return module;
}

std::vector<message_box> &message_boxes()
{
    static std::vector<message_box> boxes;
    return boxes;
}

std::string windows_path(std::string path)
{
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string file_text(const std::string &path)
{
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

bool file_exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace brox
