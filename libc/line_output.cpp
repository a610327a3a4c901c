// Line output: text straight to descriptor 1 or 2 through write, with or
// without a CR LF line end. A line and its end go out in one write: text
// without a line end bound for a pipe or disk file is held here and goes out
// with the line end that follows (or when the held text would pass the
// buffer). A console or a text window gets every text at once. Whatever
// else writes to a standard handle, reads input or ends the process first
// calls flush_held_output (runtime/core), which reaches write_held_output.
#include "libc.h"
#include "runtime/core/runtime.h"
#include "include/brox/console.h"

#include <windows.h>

namespace {

constexpr char kLineEnd[] = "\r\n";
// Lines up to this long are joined with their end on the stack.
constexpr int kJoinedLine = 512;
constexpr int kHeldCapacity = 1024;

// One descriptor's text at a time: held bytes keep their order against the
// other standard descriptor, which may share their handle.
struct held_text {
    int descriptor;
    int count;
    char bytes[kHeldCapacity];
};
constinit held_text held{0, 0, {}};

// Threads take turns at the held text: owner-recording and re-entrant, since
// a write made under it comes back through write_held_output. Only text
// bound for a pipe or disk file is ever held, so the lock is never held
// around a write that waits on another thread (a text window's).
volatile LONG held_owner;
int held_depth;

// Whether thread `id` still runs: at process exit the system ends the other
// threads wherever they are, perhaps holding the lock, before the library's
// detach flushes.
bool thread_runs(LONG id)
{
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!thread)
        return false;
    DWORD code = 0;
    const bool runs = GetExitCodeThread(thread, &code) && code == STILL_ACTIVE;
    CloseHandle(thread);
    return runs;
}

class held_lock {
public:
    held_lock()
    {
        const LONG me = static_cast<LONG>(GetCurrentThreadId());
        if (held_owner == me) {
            ++held_depth;
            return;
        }
        for (unsigned tries = 1;; ++tries) {
            const LONG owner = InterlockedCompareExchange(&held_owner, me, 0);
            if (owner == 0)
                break;
            // An ended owner's lock is taken over; the text it was writing
            // is lost with it, what is held still goes out.
            if (tries % 64 == 0 && !thread_runs(owner) &&
                InterlockedCompareExchange(&held_owner, me, owner) == owner)
                break;
            SwitchToThread();
        }
        held_depth = 1;
    }
    ~held_lock()
    {
        if (--held_depth == 0)
            InterlockedExchange(&held_owner, 0);
    }
    held_lock(const held_lock &) = delete;
    held_lock &operator=(const held_lock &) = delete;
};

// Whether text for descriptor 1 or 2 is held: its handle is a pipe or a disk
// file. The system is asked once for each handle the descriptor has.
struct handle_kind {
    void *handle;
    bool holds;
};
constinit handle_kind kinds[3]{};

bool holds_text(int descriptor)
{
    if (gui_mode_cell != 0 || !(descriptor_flags(descriptor) & kDescriptorWrite))
        return false;
    void *handle = __get_Systemfilehandle(descriptor);
    handle_kind &kind = kinds[descriptor];
    if (handle != kind.handle) {
        kind.handle = handle;
        DWORD type = handle == INVALID_HANDLE_VALUE || !handle ? FILE_TYPE_UNKNOWN : GetFileType(handle);
        kind.holds = type == FILE_TYPE_PIPE || type == FILE_TYPE_DISK;
    }
    return kind.holds;
}

int put(int descriptor, const char *text, int count)
{
    return write(descriptor, text, static_cast<unsigned>(count > 0 ? count : 0));
}

// Text without a line end: held when the descriptor holds, else written.
int put_text(int descriptor, const char *text, int count)
{
    if (count <= 0 || !holds_text(descriptor))
        return put(descriptor, text, count);
    held_lock lock;
    if (held.count && (held.descriptor != descriptor || held.count + count > kHeldCapacity))
        write_held_output();
    if (count >= kHeldCapacity)
        return put(descriptor, text, count);
    memcpy(held.bytes + held.count, text, static_cast<size_t>(count));
    held.descriptor = descriptor;
    held.count += count;
    return count;
}

// A line and its end; held text of the same descriptor goes with them.
int put_line(int descriptor, const char *text, int count)
{
    if (count < 0)
        count = 0;
    if (held.count) {
        held_lock lock;
        if (held.count && held.descriptor == descriptor && held.count + count + 2 <= kHeldCapacity) {
            memcpy(held.bytes + held.count, text, static_cast<size_t>(count));
            int n = held.count + count;
            held.bytes[n] = '\r';
            held.bytes[n + 1] = '\n';
            held.count = 0;
            int result = put(descriptor, held.bytes, n + 2);
            return result < 0 ? result : count + 2;
        }
    }
    // From here on the write puts any held text first.
    if (count == 0)
        return put(descriptor, kLineEnd, 2);
    char joined[kJoinedLine + 2];
    char *line = count <= kJoinedLine ? joined : static_cast<char *>(malloc(static_cast<size_t>(count) + 2));
    if (!line) {
        put(descriptor, text, count);
        return put(descriptor, kLineEnd, 2);
    }
    memcpy(line, text, static_cast<size_t>(count));
    line[count] = '\r';
    line[count + 1] = '\n';
    int result = put(descriptor, line, count + 2);
    if (line != joined)
        free(line);
    return result;
}

int length_of(const char *text) { return static_cast<int>(strlen(text)); }

}  // namespace

// The held text goes out; the write finds nothing held when it asks again.
void write_held_output()
{
    if (held.count == 0)
        return;
    held_lock lock;
    int n = held.count;
    if (n == 0)
        return;
    held.count = 0;
    put(held.descriptor, held.bytes, n);
}

void start_line_output()
{
    held.count = 0;
    for (handle_kind &kind : kinds)
        kind = handle_kind{};
    register_held_output_flush(write_held_output);
}

extern "C" {

int __newline() { return put_line(1, "", 0); }
int __errnewline() { return put_line(2, "", 0); }
int __cou(const char *text) { return put_line(1, text, length_of(text)); }
int __cou1(const char *text, int count) { return put_line(1, text, count); }
int __errcou(const char *text) { return put_line(2, text, length_of(text)); }
int __errcou1(const char *text, int count) { return put_line(2, text, count); }
int __coua(const char *text) { return put_text(1, text, length_of(text)); }
int _coua1(const char *text, int count) { return put_text(1, text, count); }
int __errcoua(const char *text) { return put_text(2, text, length_of(text)); }
int __errcoua1(const char *text, int count) { return put_text(2, text, count); }

}
