// The platform side of the engine, faked for the host tests.
#include "fake_platform.h"
#include "fortran_io/statement_bodies.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fake {

// Where land jumps to. A test has to set it before calling engine code that may end early, because
// land aborts the process when it is null.
std::jmp_buf *landing;
Outcome last;
std::string console, consoleInput, printed;
std::map<std::string, std::string> files;
// Looked up by presence only, so an entry set to false still counts as a directory. Erase the
// entry to lift it; readOnlyFiles works the same way.
std::map<std::string, bool> directories;
// The highest byte offset a write may reach, applied to each file separately rather than to their
// total. A negative value means no limit.
int64_t diskLimit = -1;
int systemReads, systemWrites, systemSeeks;
// Zero switches either one off. readLimit caps the bytes one read returns, and readError is the
// code every read through an open handle then fails with.
int readLimit, readError;
std::vector<void *> clearedWindows;
std::string windowText, editBoxText;
int windowNoUpdates;
void *lastWindow, *lastEditBox;
int lockDepth;
bool checking;
int temporaryNames;   // os_temp_path calls since the last fresh_io
std::map<std::string, bool> readOnlyFiles;
std::map<std::string, int> openErrors;
int temporaryNameError;
int temporaryNamesTaken;

struct Handle {
    std::string name;
    int64_t position;
    bool open;
    uint32_t access;
    uint32_t share;   // what it grants others
};
std::vector<Handle> handles;

int open_handles(const std::string &name)
{
    int n = 0;
    for (const Handle &h : handles)
        n += h.open && h.name == name;
    return n;
}

// A handle value is the entry's index plus one, so null is never valid. Closed entries stay in the
// vector, which keeps later numbers unique until fresh_io. The returned pointer must not be kept
// across os_file_open, whose push_back may move the entries.
Handle *handle_of(void *h)
{
    size_t index = reinterpret_cast<uintptr_t>(h);
    return index >= 1 && index <= handles.size() && handles[index - 1].open ? &handles[index - 1] : nullptr;
}

// Gives -1 when the unit's handle is closed or was never opened, which no real position can equal.
int64_t position_of(const Unit *unit)
{
    Handle *h = handle_of(unit->handle);
    return h ? h->position : -1;
}
int exitCode = -1;

[[noreturn]] void land(const Outcome &outcome)
{
    // Copied before the jump, since outcome usually refers to a temporary in a frame that longjmp
    // discards.
    last = outcome;
    if (!landing) {
        std::fprintf(stderr, "unexpected ending outside GUARDED: error %d %s\n", outcome.fatalNumber,
                     outcome.fatalText.c_str());
        std::abort();
    }
    std::longjmp(*landing, 1);
}

void fresh_io()
{
    // Zeroing comes first because it would wipe whatever static_IO_initialise sets up. The
    // recorders are cleared after both, so output or calls made during initialisation don't show
    // up in a test's results.
    memset(&io, 0, sizeof io);
    static_IO_initialise();
    console.clear();
    consoleInput.clear();
    printed.clear();
    files.clear();
    directories.clear();
    // Numbering restarts at 1, so a handle value kept from before this call may now name a
    // different file.
    handles.clear();
    diskLimit = -1;
    systemReads = systemWrites = systemSeeks = 0;
    readLimit = readError = 0;
    clearedWindows.clear();
    windowText.clear();
    editBoxText.clear();
    windowNoUpdates = 0;
    lastWindow = lastEditBox = nullptr;
    lockDepth = 0;
    temporaryNames = 0;
    checking = false;
    readOnlyFiles.clear();
    openErrors.clear();
    temporaryNameError = 0;
    temporaryNamesTaken = 0;
}

}  // namespace fake

using namespace fake;

extern "C" {

void io_lock_initialise() {}
void io_lock_enter() { ++lockDepth; }
void io_lock_leave()
{
    // The depth stops at zero, so a leave that follows io_lock_release_if_held has no effect.
    if (lockDepth > 0)
        --lockDepth;
}
void io_lock_release_if_held() { lockDepth = 0; }

void io_resume_caller(const ResumeContext *, void *label)
{
    // Resuming at io_entry_resume gives back one level of the lock; with any other label the depth
    // stays as it was. This has to precede land, which doesn't return.
    if (label == reinterpret_cast<void *>(&io_entry_resume))
        io_lock_leave();
    land({Ending::Resumed, label, 0, {}});
}

// Empty because only its address matters, as the label io_resume_caller compares against.
void io_entry_resume() {}

void io_entry_context(ResumeContext *context, uintptr_t *frame)
{
    context->frame = reinterpret_cast<uintptr_t>(frame);
    context->ebx = 0;
    context->stack = 0;
    context->spare = 0;
}

void io_fatal_error(int number) { land({Ending::Fatal, nullptr, number, {}}); }
void io_fatal_text(const char *text) { land({Ending::Fatal, nullptr, 0, text}); }
const char *getNTErrorMessage(int code) { return code == 5 ? "Access is denied." : "Unknown error"; }
int getNTWindowsMode() { return 0; }
void exitProgram(int code)
{
    exitCode = code;
    // The code is negated and the text is "exit", which tells this ending apart from a fatal
    // error: exitProgram(3) lands with fatalNumber -3.
    land({Ending::Fatal, nullptr, -code, "exit"});
}
void io_print_text(const char *text) { printed += text; }
bool io_checking_on() { return checking; }

}  // extern "C"

// Takes one line per call. With "ab\r\ncd" waiting and n of 10 it stores "ab", returns 2 and
// leaves "cd". No terminator is written. An empty line returns 0, while exhausted input returns
// -1.
int sys_consoleRead(char *dest, int n)
{
    if (consoleInput.empty())
        return -1;
    size_t end = consoleInput.find('\n');
    std::string line = consoleInput.substr(0, end);
    // The whole line is removed even if it is longer than n, so the excess is dropped and not
    // handed to the next read.
    consoleInput.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    int stored = 0;
    for (char c : line)
        if (c != '\r' && stored < n)
            dest[stored++] = c;
    return stored;
}
void sys_consoleWrite(const char *text) { console += text; }
void sys_consoleWrite(const char *text, int n) { console.append(text, static_cast<size_t>(n)); }
void sys_consoleWriteLine() { console += "\r\n"; }
void sys_consoleWriteLine(const char *text) { console += text, console += "\r\n"; }
void sys_consoleWriteLine(const char *text, int n) { console.append(text, static_cast<size_t>(n)), console += "\r\n"; }

namespace {
// The file system's names: a full path in the working folder is its name.
std::string fs_name(const char *name)
{
    std::string n = name;
    const std::string folder = "C:\\work\\";
    return n.compare(0, folder.size(), folder) == 0 ? n.substr(folder.size()) : n;
}
}  // namespace

// Another handle's access or sharing refuses this open of the same file.
bool sharing_refuses(const std::string &name, uint32_t access, uint32_t share)
{
    auto wants = [](uint32_t a, uint32_t right) { return (a & right) != 0; };
    for (const Handle &h : handles) {
        if (!h.open || h.name != name)
            continue;
        // The test runs both ways: the new access against what the open handle grants, then the
        // open handle's access against what the newcomer grants. A file open for writing therefore
        // refuses a reader that doesn't share writing, even if the writer shares reading.
        if ((wants(access, os_file::kGenericRead) && !(h.share & os_file::kShareRead)) ||
            (wants(access, os_file::kGenericWrite) && !(h.share & os_file::kShareWrite)) ||
            (wants(h.access, os_file::kGenericRead) && !(share & os_file::kShareRead)) ||
            (wants(h.access, os_file::kGenericWrite) && !(share & os_file::kShareWrite)))
            return true;
    }
    return false;
}

// The file system in memory, with the system's error codes.
int os_file_open(const char *path, uint32_t access, uint32_t share, int creation, void **handle)
{
    const std::string name = fs_name(path);
    const bool exists = files.count(name) != 0;
    if (openErrors.count(name))
        return openErrors[name];
    // Directories live in their own map, so without this check opening one with OpenExisting would
    // report 2, not found, instead of 5.
    if (directories.count(name))
        return 5;
    if (!exists && creation == os_file::OpenExisting)
        return 2;
    if (exists && creation == os_file::CreateNew)
        return 80;
    if (exists && readOnlyFiles.count(name) && (access & os_file::kGenericWrite))
        return 5;
    if (sharing_refuses(name, access, share))
        return 32;
    // Emptying waits until every refusal has been passed, so a failed CreateAlways leaves the old
    // contents intact. For a new name the lookup itself creates the file.
    if (!exists || creation == os_file::CreateAlways)
        files[name].clear();
    handles.push_back({name, 0, true, access, share});
    *handle = reinterpret_cast<void *>(static_cast<uintptr_t>(handles.size()));
    return 0;
}

int os_file_close(void *handle)
{
    Handle *h = handle_of(handle);
    if (!h)
        return 6;
    h->open = false;
    return 0;
}

int os_file_read(void *handle, void *dest, int n, int *got)
{
    Handle *h = handle_of(handle);
    if (!h)
        return 6;
    // Counted before readError is looked at, so forced failures are included, but calls with a bad
    // handle are not.
    ++systemReads;
    if (readError)
        return readError;
    const std::string &f = files[h->name];
    int64_t available = static_cast<int64_t>(f.size()) - h->position;
    // A position at or past the end gives a successful read of 0 bytes. With 10 bytes in the file,
    // position 4 and n of 8, count is 6, and a readLimit of 4 then cuts it to 4.
    int count = available <= 0 ? 0 : available < n ? static_cast<int>(available) : n;
    if (readLimit > 0 && count > readLimit)
        count = readLimit;
    if (count > 0)
        memcpy(dest, f.data() + h->position, static_cast<size_t>(count));
    h->position += count;
    *got = count;
    return 0;
}

int os_file_write(void *handle, const void *data, int n, int *written)
{
    Handle *h = handle_of(handle);
    if (!h)
        return 6;
    ++systemWrites;
    std::string &f = files[h->name];
    int count = n;
    // A full disk shows as a short count with a return of 0, not as an error. With diskLimit 100
    // and position 90, writing 20 bytes stores 10.
    if (diskLimit >= 0 && h->position + count > diskLimit)
        count = h->position >= diskLimit ? 0 : static_cast<int>(diskLimit - h->position);
    // Writing beyond the end fills the gap with zero bytes: size 3, position 5 and 2 bytes give
    // size 7. It also ensures that the replace below overwrites in place without changing the
    // length.
    if (static_cast<int64_t>(f.size()) < h->position + count)
        f.resize(static_cast<size_t>(h->position + count));
    f.replace(static_cast<size_t>(h->position), static_cast<size_t>(count), static_cast<const char *>(data),
              static_cast<size_t>(count));
    h->position += count;
    *written = count;
    return 0;
}

int os_file_seek(void *handle, int64_t distance, int origin, int64_t *reached)
{
    Handle *h = handle_of(handle);
    if (!h)
        return 6;
    ++systemSeeks;
    int64_t base = origin == os_file::FromStart ? 0
                   : origin == os_file::FromCurrent ? h->position
                                                    : static_cast<int64_t>(files[h->name].size());
    // A refused seek leaves both the position and *reached untouched. Seeking past the end is
    // allowed and doesn't grow the file by itself.
    if (base + distance < 0)
        return 131;   // a negative seek
    h->position = *reached = base + distance;
    return 0;
}

int os_file_set_end(void *handle)
{
    Handle *h = handle_of(handle);
    if (!h)
        return 6;
    // Works from the current position, so the caller seeks first. It cuts the file there, or
    // extends it with zero bytes if the position lies beyond the end.
    files[h->name].resize(static_cast<size_t>(h->position));
    return 0;
}

bool os_file_is_disk(void *) { return true; }
int os_file_flush(void *) { return 0; }

int os_full_path_name(const char *name, char *full, int size, int *length)
{
    std::string path = std::string("C:\\work\\") + name;
    *length = static_cast<int>(path.size());
    // On success the length leaves out the terminator; when the buffer is too small it is the size
    // needed, terminator included. "A.DAT" makes a 13-character path: size 14 gives length 13,
    // while size 13 gives 14 and leaves full unwritten.
    if (*length < size)
        memcpy(full, path.c_str(), path.size() + 1);
    else
        *length += 1;
    return 0;
}

int os_delete_file(const char *path)
{
    const std::string name = fs_name(path);
    if (readOnlyFiles.count(name))
        return 5;
    if (open_handles(name))
        return 32;
    if (!files.erase(name))
        return 2;
    return 0;
}

int os_move_file(const char *fromPath, const char *toPath)
{
    const std::string from = fs_name(fromPath), to = fs_name(toPath);
    // An existing target is never replaced, and moving a file onto its own name also ends here.
    if (files.count(to))
        return 183;
    if (open_handles(from))
        return 32;
    auto found = files.find(from);
    if (found == files.end())
        return 2;
    // Inserting into a std::map leaves iterators valid, so found can still be read after the new
    // entry is made.
    files[to] = found->second;
    files.erase(from);
    return 0;
}

uint32_t os_file_attributes(const char *path)
{
    const std::string name = fs_name(path);
    if (directories.count(name))
        return os_file::kDirectoryAttribute;
    return files.count(name) ? 0x20 : os_file::kNoAttributes;
}

void os_temp_path(char *name, int16_t *status, int length)
{
    if (temporaryNameError) {
        *status = static_cast<int16_t>(temporaryNameError);
        return;
    }
    // Adding 1000000 and dropping the first digit pads the number to six digits: the first call
    // gives F$000001.tmp.
    std::string path = "F$" + std::to_string(1000000 + ++fake::temporaryNames).substr(1) + ".tmp";
    if (static_cast<int>(path.size()) > length) {
        *status = 2;
        return;
    }
    memcpy(name, path.data(), path.size());
    // The name is padded with blanks to length and has no terminator.
    memset(name + path.size(), ' ', static_cast<size_t>(length) - path.size());
    *status = 0;
    // Creates a file under the name just handed out, as if another program had taken it first, so
    // opening it with CreateNew fails with 80. A value of 2 spoils the next two names and leaves
    // the third free.
    if (fake::temporaryNamesTaken > 0) {
        --fake::temporaryNamesTaken;
        fake::files[path] = "other";
    }
}

void io_window_write(void *window, const char *text, int n)
{
    lastWindow = window;
    windowText.append(text, static_cast<size_t>(n));
}

void io_window_no_final_update() { ++windowNoUpdates; }

void io_window_clear(void *window) { clearedWindows.push_back(window); }

void io_edit_box_append(void *editInfo, const char *text)
{
    lastEditBox = editInfo;
    editBoxText += text;
}
