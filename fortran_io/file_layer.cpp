// The file layer over system handles. The buffer holds either pending
// output (`dirty`, belonging at `bufferPos`) or a window of data read;
// every positioning routine writes pending output first. `logicalPos` is
// the unit's position, `physicalPos` where the system's pointer is.
#include "file_layer.h"
#include "io_platform.h"
#include "statement_block.h"

#include <new>

namespace {

// Moves a unit's bytes between its callers and a system handle, through one buffer that serves
// reading and writing in turn. Buffered output collects there until sys_flushWriteBuffer puts it
// in the file; input is taken from the window between `readIndex` and `bufferCount`, and
// fill_read_buffer loads the next one. While a window is in use the system's pointer stands at its
// end, ahead of the unit, and sys_logicalFileSync brings it back. That routine also empties the
// buffer, so pending output has to be flushed before it. Faults come back as codes, and nothing is
// thrown.
constexpr char kLineEnd[2] = {'\r', '\n'};
constexpr char kCtrlZ = 0x1A;
constexpr int kTabStop = 8;

// The sharing each sharing value grants to others, and whether the unit is
// then shared (unbuffered, re-reading the system position). Indexed by
// (mode & 0x70) >> 4.
struct Sharing {
    uint32_t granted;
    // True in exactly the rows that grant write: another opener may then change the file, and
    // bytes kept in a buffer would go stale.
    bool shared;
};
// The row order is the index. Mode 0x42 gives (0x42 & 0x70) >> 4 = 4, the DENYNONE row, and 0x42 &
// 7 = 2, read and write.
constexpr Sharing kSharing[] = {
    {os_file::kShareRead | os_file::kShareWrite, true},   // 0x00 COMPAT
    {0, false},                                           // 0x10 DENYRW
    {os_file::kShareRead, false},                         // 0x20 DENYWR
    {os_file::kShareWrite, true},                         // 0x30 DENYRD
    {os_file::kShareRead | os_file::kShareWrite, true},   // 0x40 DENYNONE
};

// The system access of each access value (mode & 7), and its creation
// when the file is not made anew.
struct Access {
    uint32_t rights;
    // OpenExisting fails on a missing file and OpenAlways creates it, so only a read-only open
    // needs the file to be there.
    int creation;
};
constexpr Access kAccess[] = {
    {os_file::kGenericRead, os_file::OpenExisting},
    {os_file::kGenericWrite, os_file::OpenAlways},
    {os_file::kGenericRead | os_file::kGenericWrite, os_file::OpenAlways},
};

// A Fortran string as a NUL-ended name: up to a NUL, trailing blanks cut
// when `cutBlanks`. False when it is longer than a path may be.
bool copy_name(char (&out)[kPathSize + 1], const char *name, int length, bool cutBlanks)
{
    int n = 0;
    while (n < length && name[n])
        ++n;
    if (cutBlanks)
        while (n > 0 && name[n - 1] == ' ')
            --n;
    // A name of exactly kPathSize characters passes, because `out` has one byte more for the NUL.
    // The test follows the blank cutting, so padding does not count against a name.
    if (n > kPathSize)
        return false;
    memcpy(out, name, static_cast<size_t>(n));
    out[n] = 0;
    return true;
}

int64_t max64(int64_t a, int64_t b) { return a > b ? a : b; }

// The bytes the unit's buffer holds.
int capacity(const Unit *u) { return u->bufferCapacity > 0 ? u->bufferCapacity : kFileBufferSize; }

// Moves the system pointer; the position reached in `reached`.
int seek_to(Unit *u, int64_t pos, int origin, int64_t &reached)
{
    return os_file_seek(u->handle, pos, origin, &reached);
}

// A shared unit re-reads where the system's pointer is.
void take_system_position(Unit *u)
{
    // If the system cannot tell the position, both fields keep their values.
    int64_t here;
    if (seek_to(u, 0, os_file::FromCurrent, here) == 0)
        u->physicalPos = u->logicalPos = here;
}

// Forgets the contents without writing them, pending output included. `bufferPos` is left alone,
// so a caller that moves the unit sets it too.
void empty_buffer(Unit *u)
{
    u->readIndex = u->writeIndex = u->bufferCount = 0;
    u->dirty = 0;
}

bool has_buffer(Unit *u)
{
    // The buffer is made at first need. The nothrow form turns a lack of memory into a null that
    // callers can report or work around.
    if (!u->fileBuffer)
        u->fileBuffer = static_cast<char *>(operator new(static_cast<size_t>(capacity(u)), std::nothrow));
    return u->fileBuffer != nullptr;
}

// The read behind sys_fillReadBuffer, with the system's code of a failure.
int fill_read_buffer(Unit *u, int &code)
{
    // Brings the system's pointer back to the unit's position, so that the read starts there.
    sys_logicalFileSync(u);
    empty_buffer(u);
    if (!has_buffer(u)) {
        code = file_error::NotEnoughMemory;
        return -1;
    }
    int got = 0;
    code = os_file_read(u->handle, u->fileBuffer, capacity(u), &got);
    if (code)
        return -1;
    // The window starts where the pointer stood before the read. A full read of 8192 bytes at 8192
    // leaves `bufferPos` and `logicalPos` at 8192 and `physicalPos` at 16384.
    u->bufferPos = u->logicalPos = u->physicalPos;
    u->bufferCount = got;
    u->physicalPos += got;
    return got;
}

bool can_read(const Unit *u) { return (u->access & os_file::kGenericRead) != 0; }
bool can_write(const Unit *u) { return (u->access & os_file::kGenericWrite) != 0; }

// The unit has a file open for this kind of transfer; else `err` says why not.
bool open_for(Unit *u, bool write, int &err)
{
    // The handle is tested first, so a unit without a file reports NoOpenFile whatever its access
    // says.
    err = !u->handle ? file_error::NoOpenFile : !(write ? can_write(u) : can_read(u)) ? file_error::AccessDenied : 0;
    return err == 0;
}

// Ready to read: the unit's pending output is written first.
bool ready_to_read(Unit *u, int &err)
{
    if (!open_for(u, false, err))
        return false;
    if (u->dirty)
        err = sys_flushWriteBuffer(u);
    return err == 0;
}

// Bytes straight to the file, the positions following them.
void write_through(Unit *u, const char *data, int n, int &err)
{
    int written = 0;
    err = os_file_write(u->handle, data, n, &written);
    // The bytes that did go out are counted even when the call failed, so the positions match the
    // file.
    u->physicalPos += written;
    u->logicalPos = u->physicalPos;
    u->fileEnd = max64(u->fileEnd, u->physicalPos);
    if (!err && written < n)
        err = file_error::ShortWrite;
}

}  // namespace

namespace {

// CREATION -1: the access's own.
void open_with(Unit *u, const char *name, int length, int mode, int &err, int creation)
{
    char path[kPathSize + 1];
    if (!copy_name(path, name, length, true)) {
        err = file_error::NameTooLong;
        return;
    }
    const int access = mode & 7, sharing = (mode & 0x70) >> 4;
    // Both parts are checked before they index the tables: access values 3 to 7 and sharing values
    // 5 to 7 are refused.
    if (access > open_mode::ReadWrite || sharing >= static_cast<int>(sizeof kSharing / sizeof kSharing[0])) {
        err = file_error::AccessDenied;
        return;
    }
    const Access &a = kAccess[access];
    void *handle = nullptr;
    // The unit is changed only after this succeeds, so a failed open leaves it as it was.
    err = os_file_open(path, a.rights, kSharing[sharing].granted, creation < 0 ? a.creation : creation, &handle);
    if (err)
        return;
    u->handle = handle;
    u->shared = kSharing[sharing].shared;
    if (u->shared)
        u->buffered = 0;
    u->access = a.rights;
    int full = 0;
    // The name as given stands in when the full path cannot be had or does not fit. That copy may
    // be cut short of its NUL, which is why the last byte is set afterwards.
    if (os_full_path_name(path, u->path, kPathSize, &full) != 0 || full <= 0 || full >= kPathSize)
        memcpy(u->path, path, sizeof u->path < sizeof path ? sizeof u->path : sizeof path);
    u->path[kPathSize - 1] = 0;
    u->logicalPos = 0;
    int64_t end = 0;
    // The trip to the end only measures the file, and the next seek returns the pointer. A seek
    // that fails here leaves `end` at 0 and does not fail the open.
    seek_to(u, 0, os_file::FromEnd, end);
    u->fileEnd = end;
    seek_to(u, u->physicalPos, os_file::FromStart, u->physicalPos);
}

}  // namespace

void sys_fileOpen(Unit *u, const char *name, int length, int mode, int &err, bool create)
{
    open_with(u, name, length, mode, err, create ? os_file::CreateAlways : -1);
}

void sys_fileOpenNew(Unit *u, const char *name, int length, int mode, int &err)
{
    open_with(u, name, length, mode, err, os_file::CreateNew);
}

// Output the buffer could not write out is reported, not lost in silence.
void sys_fileClose(Unit *u, int &err)
{
    if (!u->handle) {
        err = file_error::NoOpenFile;
        return;
    }
    // The flush must precede the sync, which empties the buffer. Its code is held back so that the
    // handle is closed and cleared even when output was lost.
    const int flushed = sys_flushWriteBuffer(u);
    sys_logicalFileSync(u);
    err = os_file_close(u->handle);
    u->handle = nullptr;
    if (flushed)
        err = flushed;   // output lost on the way is a failure of the close
}

int sys_flushWriteBuffer(Unit *u)
{
    // An unbuffered unit has no output waiting in its buffer; for a shared one the system is asked
    // to write out what it holds itself.
    if (!u->buffered)
        return u->shared && u->handle ? os_file_flush(u->handle) : 0;
    if (!u->dirty)
        return 0;
    // Output can start behind the system's pointer. After a window of 0 to 8192 is read and the
    // unit goes back to 100, a write is pending at 100 while the pointer is at 8192.
    if (u->physicalPos != u->bufferPos) {
        int code = seek_to(u, u->bufferPos, os_file::FromStart, u->physicalPos);
        if (code)
            return code;
    }
    u->logicalPos = u->bufferPos;
    u->dirty = 0;
    int written = 0;
    int code = os_file_write(u->handle, u->fileBuffer, u->bufferCount, &written);
    if (code)
        return code;
    // The written bytes now count as a window already read to its end, and `writeIndex` 0 makes
    // the next write start a new buffer at the unit's position.
    u->writeIndex = 0;
    u->readIndex = u->bufferCount;
    u->physicalPos += written;
    u->logicalPos = u->physicalPos;
    u->fileEnd = max64(u->fileEnd, u->physicalPos);
    return written < u->bufferCount ? file_error::ShortWrite : 0;
}

void sys_unbufferFile(Unit *u)
{
    // The flush has to come first: once `buffered` is 0, sys_flushWriteBuffer no longer looks at
    // the buffer.
    sys_flushWriteBuffer(u);
    u->buffered = 0;
}

void sys_logicalFileSync(Unit *u)
{
    // With 100 bytes taken from a window of 0 to 8192, this moves the pointer from 8192 back to
    // 100.
    if (u->logicalPos != u->physicalPos)
        seek_to(u, u->logicalPos, os_file::FromStart, u->physicalPos);
    empty_buffer(u);
    u->bufferPos = u->logicalPos;
    u->positionState = 3;
}

// An unbuffered unit keeps its positions too: they follow every byte it
// moves, so that the unit's position is always known.
void sys_fileWrite(Unit *u, const char *data, int n, int &err)
{
    // A count of zero or less writes nothing, yet a missing file or lacking access is still
    // reported in `err`.
    if (!open_for(u, true, err) || n <= 0)
        return;
    // Without memory for a buffer the write still succeeds, going directly to the file.
    if (!u->buffered || !has_buffer(u)) {
        empty_buffer(u);
        write_through(u, data, n, err);
        return;
    }
    const int size = capacity(u);
    // More than a bufferful goes straight out. Pending output is flushed first to keep the bytes
    // in order, and the pointer is brought back if a read window had carried it ahead.
    if (n > size) {
        if ((err = sys_flushWriteBuffer(u)) != 0)
            return;
        if (u->physicalPos != u->logicalPos)
            sys_logicalFileSync(u);
        write_through(u, data, n, err);
        return;
    }
    while (n > 0) {
        // A new run of output replaces any read window and belongs at the unit's current position.
        if (u->writeIndex == 0) {
            u->bufferCount = 0;
            u->bufferPos = u->logicalPos;
        }
        // With 8192 bytes of room, `writeIndex` 8000 and `n` 500, the first pass takes 192 and
        // flushes, and the second puts 308 at the start of the buffer.
        int take = size - u->writeIndex;
        if (take > n)
            take = n;
        memcpy(u->fileBuffer + u->writeIndex, data, static_cast<size_t>(take));
        data += take;
        n -= take;
        u->writeIndex += take;
        if (u->bufferCount < u->writeIndex)
            u->bufferCount = u->writeIndex;
        u->logicalPos += take;
        u->fileEnd = max64(u->fileEnd, u->logicalPos);
        u->dirty = 1;
        // A full buffer is flushed at once, so each pass finds room and the loop moves on.
        if (u->writeIndex == size && (err = sys_flushWriteBuffer(u)) != 0)
            return;
    }
}

void sys_fileWriteText(Unit *u, const char *data, int n, int &err)
{
    sys_fileWrite(u, data, n, err);
    if (!err)
        sys_fileWrite(u, kLineEnd, 2, err);
}

void sys_growBuffer(Unit *u, int size, int &err)
{
    err = 0;
    if (!u->buffered || size <= capacity(u))
        return;
    if (u->dirty && (err = sys_flushWriteBuffer(u)) != 0)
        return;
    // The new buffer is obtained before the old one is given up, so a shortage costs the unit
    // nothing.
    char *larger = static_cast<char *>(operator new(static_cast<size_t>(size), std::nothrow));
    if (!larger)
        return;   // the buffer it has serves
    // The window is about to go, so the pointer returns to the unit's position and the next read
    // starts there.
    sys_logicalFileSync(u);
    operator delete(u->fileBuffer);
    u->fileBuffer = larger;
    u->bufferCapacity = size;
}

int sys_fillReadBuffer(Unit *u)
{
    int code;
    return fill_read_buffer(u, code);
}

// Pending output is written before anything is read, so that a read never
// takes the unwritten bytes for the file's.
int sys_fileRead(Unit *u, char *dest, int n, int &err)
{
    if (!ready_to_read(u, err))
        return 0;
    int total = 0;
    if (u->buffered) {
        // What the window still holds is used first. If 300 bytes are wanted and 100 are left,
        // those are copied and the other 200 come from the file below.
        int take = u->bufferCount - u->readIndex;
        if (take > n)
            take = n;
        if (take > 0) {
            memcpy(dest, u->fileBuffer + u->readIndex, static_cast<size_t>(take));
            u->readIndex += take;
            u->logicalPos += take;
            total = take;
        }
        // A later write then starts a new buffer at the unit's position and does not go into this
        // window.
        u->writeIndex = 0;
        u->dirty = 0;
    }
    const int remaining = n - total;
    if (remaining > 0) {
        u->readIndex = u->bufferCount = 0;
        // A remainder that fits is read through the buffer, which leaves a window for later calls;
        // a larger one goes directly to `dest` and saves a copy.
        if (remaining <= capacity(u) && u->buffered) {
            int code;
            int got = fill_read_buffer(u, code);
            if (got < 0) {
                // The count returned with the error covers the bytes the old window had already
                // supplied.
                err = code;
                return total;
            }
            int take = got < remaining ? got : remaining;
            memcpy(dest + total, u->fileBuffer, static_cast<size_t>(take));
            u->readIndex = take;
            u->logicalPos += take;
            total += take;
        } else {
            if (u->shared)
                take_system_position(u);
            sys_logicalFileSync(u);
            int got = 0;
            err = os_file_read(u->handle, dest + total, remaining, &got);
            if (err)
                return total;
            u->physicalPos += got;
            u->logicalPos = u->bufferPos = u->physicalPos;
            total += got;
        }
    }
    return total;
}

int sys_fileReadFully(Unit *u, char *dest, int n, int &err)
{
    int total = 0;
    err = 0;
    while (total < n) {
        const int got = sys_fileRead(u, dest + total, n - total, err);
        // A read of nothing means the end of the file, and without this test the loop would never
        // finish there.
        if (err || got <= 0)
            break;
        total += got;
    }
    return total;
}

const char *sys_fileReadInPlace(Unit *u, int n)
{
    // Pending output and shared files are refused, so the pointer handed out shows bytes as they
    // were read from the file.
    if (!u->buffered || u->dirty || u->shared || !u->fileBuffer || n < 0 || u->bufferCount - u->readIndex < n)
        return nullptr;
    const char *bytes = u->fileBuffer + u->readIndex;
    u->readIndex += n;
    u->logicalPos += n;
    u->writeIndex = 0;
    return bytes;
}

void sys_fileSize(Unit *u, int64_t &size, int &err)
{
    if (!u->handle) {
        err = file_error::NoOpenFile;
        return;
    }
    // Pending bytes are written first so that the size includes them.
    if (u->dirty && (err = sys_flushWriteBuffer(u)) != 0)
        return;
    int64_t end = 0, back = 0;
    if ((err = seek_to(u, 0, os_file::FromEnd, end)) != 0)
        return;
    // Only the pointer had moved, so putting it back keeps the read window usable.
    err = seek_to(u, u->physicalPos, os_file::FromStart, back);
    size = end;
}

int sys_fileReadText(Unit *u, char *dest, int n, int &err)
{
    if (!ready_to_read(u, err))
        return 0;
    if (u->shared)
        take_system_position(u);
    if (!has_buffer(u)) {
        err = file_error::NotEnoughMemory;
        return 0;
    }
    int stored = 0;
    // Outlives a refill, as the line feed may be the last byte of a window. The record ends at the
    // next byte that is not Ctrl-Z, or at the end of the file, so a Ctrl-Z closing the file after
    // the last line makes no extra record.
    bool lineFeedSeen = false;
    for (;;) {
        const char *buffer = u->fileBuffer;
        int i = u->readIndex;
        bool ended = false;
        for (; i < u->bufferCount; ++i) {
            const char c = buffer[i];
            if (c == kCtrlZ)
                continue;
            if (lineFeedSeen) {
                ended = true;
                break;
            }
            if (c == '\n') {
                lineFeedSeen = true;
            } else if (c == '\t' && !u->tabs) {
                // A tab puts in at least one blank if there is room: with 3 characters stored it
                // adds 5 to reach 8, and with 8 stored it adds 8 to reach 16. It stops early at
                // `n`.
                while (stored < n) {
                    dest[stored++] = ' ';
                    if (stored % kTabStop == 0)
                        break;
                }
            } else if (c != '\r' && stored < n) {
                dest[stored++] = c;
            }
        }
        // The byte at `i` that ended the record is not counted, since it is the first of the next
        // one.
        u->logicalPos += i - u->readIndex;
        u->readIndex = u->writeIndex = i;
        if (ended) {
            // A shared unit gives up the rest of its window and leaves the system's pointer at the
            // next record, where the following read picks up its position.
            if (u->shared) {
                int64_t here;
                seek_to(u, u->logicalPos, os_file::FromStart, here);
                u->physicalPos = here;
                empty_buffer(u);
                u->bufferPos = u->logicalPos;
            }
            return stored;
        }
        int code;
        int got = fill_read_buffer(u, code);
        // At the end of the file a last line without a line feed still counts as a record. An
        // empty line that had its line feed gives 0, and only when nothing was found is the answer
        // -1.
        if (got == 0)
            return stored > 0 ? stored : lineFeedSeen ? 0 : -1;
        if (got < 0) {
            err = code;
            return 0;
        }
    }
}

void sys_fileSeek(Unit *u, int64_t pos, int64_t &newPos, int &err)
{
    if (!u->handle) {
        newPos = pos;
        err = file_error::NoOpenFile;
        return;
    }
    err = 0;
    sys_flushWriteBuffer(u);
    u->positionState = 3;
    int64_t end = u->fileEnd;
    // An unbuffered unit asks the system for the end, since another opener may have changed the
    // file's length; a buffered one relies on `fileEnd`.
    if (!u->buffered) {
        if ((err = seek_to(u, 0, os_file::FromEnd, end)) != 0)
            return;
        u->physicalPos = end;
    }
    const int64_t target = pos < end ? pos : end;
    newPos = target;
    // A target inside the window needs no system call: with `bufferPos` 8192 and 4096 bytes held,
    // position 9000 just sets `readIndex` to 808. A window read to its end is reused only when the
    // target is where the pointer already stands.
    bool seek = !u->buffered || target < u->bufferPos || target > u->bufferPos + u->bufferCount ||
                (u->readIndex == u->bufferCount && target != u->physicalPos);
    if (!seek) {
        u->logicalPos = target;
        u->readIndex = static_cast<int32_t>(target - u->bufferPos);
        u->writeIndex = u->dirty ? u->readIndex : 0;
        return;
    }
    int64_t reached = 0;
    err = seek_to(u, target, os_file::FromStart, reached);
    if (err)
        return;
    newPos = u->logicalPos = u->physicalPos = u->bufferPos = reached;
    empty_buffer(u);
}

void sys_fileSeekToEOF(Unit *u, int64_t &pos, int &err)
{
    if (!u->handle) {
        err = file_error::NoOpenFile;
        return;
    }
    // Written first, so that the end found below lies after the pending bytes.
    sys_flushWriteBuffer(u);
    int64_t end = 0;
    if ((err = seek_to(u, 0, os_file::FromEnd, end)) != 0)
        return;
    u->logicalPos = u->physicalPos = u->bufferPos = u->fileEnd = pos = end;
    empty_buffer(u);
    u->positionState = 3;
}

void sys_getFilePos(Unit *u, int64_t &pos, int &err)
{
    if (!u->handle) {
        err = file_error::NoOpenFile;
        return;
    }
    err = 0;
    // The pointer of a buffered unit may stand at the end of its window, so the unit's own
    // position is the answer.
    if (u->buffered)
        pos = u->logicalPos;
    else
        err = seek_to(u, 0, os_file::FromCurrent, pos);
}

void sys_truncateFile(Unit *u, bool toEmpty, int &err)
{
    if (!open_for(u, true, err))
        return;
    int64_t cut = 0;
    // Emptying the file drops pending output unwritten. Cutting at the unit's position flushes
    // first, because the bytes before the cut have to be in the file.
    if (!toEmpty) {
        if ((err = sys_flushWriteBuffer(u)) != 0)
            return;
        cut = u->logicalPos;
    }
    // The system cuts a file at its pointer, so the pointer must be at the cut.
    if (u->physicalPos != cut) {
        int64_t reached;
        if ((err = seek_to(u, cut, os_file::FromStart, reached)) != 0)
            return;
        u->physicalPos = reached;
    }
    err = os_file_set_end(u->handle);
    // A failure counts only for a disk file; a console or pipe has no length to cut, and the call
    // then succeeds.
    if (err && os_file_is_disk(u->handle))
        return;
    err = 0;
    u->logicalPos = u->physicalPos = u->fileEnd = u->bufferPos = cut;
    empty_buffer(u);
    u->positionState = 3;
}

bool sys_samePath(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        // Only the letters a to z are folded; other characters must match byte for byte.
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

Unit *sys_findUnitFromFilename(const char *name, int length)
{
    char path[kPathSize + 1];
    if (!copy_name(path, name, length, true) || !io.units)
        return nullptr;
    for (Unit *unit = io.units->first(); unit; unit = unit->next)
        if (sys_samePath(unit->path, path))
            return unit;
    return nullptr;
}

void sys_deleteFile(const char *name, int &err, int length)
{
    char path[kPathSize + 1];
    err = copy_name(path, name, length, false) ? os_delete_file(path) : file_error::NameTooLong;
}

void sys_renameFile(const char *oldName, const char *newName, int &err, int oldLength, int newLength)
{
    // Trailing blanks are kept in the old name and cut from the new one. Both names are checked
    // before the move, so one that is too long changes nothing.
    char from[kPathSize + 1], to[kPathSize + 1];
    if (!copy_name(from, oldName, oldLength, false) || !copy_name(to, newName, newLength, true)) {
        err = file_error::NameTooLong;
        return;
    }
    err = os_move_file(from, to);
}

void sys_resolvePathName(const char *name, char *full, int &length, int &err, int nameLength, int fullSize)
{
    char path[kPathSize + 1];
    err = 0;
    length = 0;
    if (!copy_name(path, name, nameLength, true)) {
        err = file_error::NameTooLong;
        return;
    }
    int code = os_full_path_name(path, full, fullSize, &length);
    if (length < 1) {
        err = code ? code : file_error::NameTooLong;
        return;
    }
    if (length >= fullSize) {   // the path does not fit: nothing was written
        err = file_error::InsufficientBuffer;
        length = 0;
        return;
    }
    // Blanks start after the NUL and stop before the last byte: a path of 10 in 260 bytes gets
    // them at 11 to 258.
    for (int i = length + 1; i < fullSize - 1; ++i)
        full[i] = ' ';
}

void sys_createTempFilename(char *name, int &err, int length)
{
    int16_t status = 0;
    os_temp_path(name, &status, length);
    err = status;
}

int sys_fileExists(const char *name, int length)
{
    char path[kPathSize + 1];
    // A name too long to be a path counts as a file that does not exist.
    if (!copy_name(path, name, length, true))
        return 0;
    const uint32_t attributes = os_file_attributes(path);
    return attributes == os_file::kNoAttributes || attributes == os_file::kDirectoryAttribute ? 0 : 1;
}
