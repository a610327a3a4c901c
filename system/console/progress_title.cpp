// The progress display in the console title: a percentage set by the caller,
// or kept up to date by a title thread that samples every 500 ms.
#include "console_windows.h"
#include "progress_text.h"
#include "runtime/core/runtime.h"

namespace {

// The caller's thread writes current and total while the title thread reads them and writes
// percent. No lock guards them; volatile makes each sample load the values afresh.
struct title_progress_block {
    volatile float current;
    volatile float total;
    volatile int percent;
    HANDLE stop;
};

title_progress_block block;

// DisplayProgress's title and where its percentage goes (0: not read yet).
char shown_title[console::kTitleCapacity];
int suffix_place;

// Reads the console title into a 256-byte buffer; its length, or -1.
int read_title(char *title)
{
    DWORD n = GetConsoleTitleA(title, console::kTitleCapacity);
    // A length of 0 counts as failure, so an empty title gives -1 as well.
    if (n == 0)
        return -1;
    title[console::kTitleCapacity - 1] = 0;
    int length = 0;
    while (title[length])
        ++length;
    return length;
}

// Adds 1 and truncates: 0 of 200 gives 1, 25 of 200 gives 13 (from 13.5), and 99 of 100 already
// gives 100, which ends the display.
int sample_percent(const title_progress_block &b) { return static_cast<int>(100.0f * b.current / b.total + 1.0f); }

DWORD WINAPI monitor_thread(void *argument)
{
    auto &b = *static_cast<title_progress_block *>(argument);
    if (!(b.total >= 0))
        return 0;
    b.percent = 0;
    DWORD waited = WaitForSingleObject(b.stop, 500);
    if (waited == WAIT_OBJECT_0)
        return 0;
    b.percent = sample_percent(b);
    // Work more than half done at the first sample gets no display: 98 of 200 gives 50 and goes
    // on, 100 of 200 gives 51 and ends here with the title untouched.
    if (b.percent > 50)
        return 0;
    char title[console::kTitleCapacity];
    int length = read_title(title);
    if (length < 0)
        return 0;
    int place = console::prepare_progress_title(title, length);
    while (b.current < b.total && b.percent < 100) {
        console::set_progress_suffix(title, place, b.percent);
        SetConsoleTitleA(title);
        waited = WaitForSingleObject(b.stop, 500);
        // A timeout means another sample is due; a stop signal or a failed wait leaves the loop,
        // so the suffix is still removed below.
        if (waited != WAIT_TIMEOUT)
            break;
        b.percent = sample_percent(b);
    }
    console::set_progress_suffix(title, place, -1);
    SetConsoleTitleA(title);
    return waited == WAIT_FAILED ? 1 : 0;
}

}  // namespace

extern "C" {

// The event resets itself after releasing one wait and starts unsignalled. Failure is
// INVALID_HANDLE_VALUE, not null, and callers must test for that.
HANDLE CreateNamedEvent(const char *name)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE event = CreateEventA(&inheritable, FALSE, FALSE, name);
    return event ? event : INVALID_HANDLE_VALUE;
}

void DisplayProgress(int percent)
{
    // The title is read once and then reused, so a title set elsewhere between calls is
    // overwritten. A -1 before that first read has nothing to remove.
    if (!suffix_place) {
        if (percent == -1)
            return;
        int length = read_title(shown_title);
        if (length < 0)
            return;
        suffix_place = console::prepare_progress_title(shown_title, length);
    }
    console::set_progress_suffix(shown_title, suffix_place, percent);
    SetConsoleTitleA(shown_title);
}

void *MakeProgressThread(int total)
{
    HANDLE &thread = console::host.progress_thread;
    console::live();
    if (thread || console::host.slow_machine)
        return nullptr;
    block.current = 0;
    block.total = static_cast<float>(total);
    // Created suspended because monitor_thread waits on block.stop, which is made after it; it
    // runs once both exist.
    HANDLE created = CreateThread(nullptr, 0, monitor_thread, &block, CREATE_SUSPENDED, nullptr);
    block.stop = CreateNamedEvent(nullptr);
    if (!created || block.stop == INVALID_HANDLE_VALUE) {
        if (created) {
            TerminateThread(created, 0);
            CloseHandle(created);
        }
        if (block.stop != INVALID_HANDLE_VALUE)
            CloseHandle(block.stop);
        return nullptr;
    }
    thread = created;
    SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
    ResumeThread(thread);
    return thread;
}

// Progress never moves back: a smaller value is ignored. A negative value means finished and sets
// current to total, which ends the sampling loop.
void UpdateProgressValue(int value)
{
    float v = static_cast<float>(value);
    if (value < 0)
        block.current = block.total;
    else if (v >= block.current)
        block.current = v;
}

void CloseProgressThread()
{
    HANDLE &thread = console::host.progress_thread;
    if (!thread)
        return;
    // The thread must have ended before its stop event is closed, since it may still be waiting on
    // it. A thread that finished by itself also needs this call, because MakeProgressThread
    // refuses while the handle is set.
    if (!SetEvent(block.stop) || WaitForSingleObject(thread, INFINITE) == WAIT_FAILED)
        runtime_error<199>();
    CloseHandle(thread);
    CloseHandle(block.stop);
    thread = nullptr;
}

}
