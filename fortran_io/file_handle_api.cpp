// The handle-based file API over the system file handles: the handle table,
// buffered and unbuffered byte transfers, text lines, positions and
// truncation. Every routine answers 0 or a system error code; only running
// out of handle numbers is a run-time error.
#include "file_handle_api.h"
#include "fortran_io.h"
#include "io_platform.h"
#include "statement_block.h"

namespace {

using Record = _FORTRAN_HANDLE_RECORD;

// Handles run from 5 to 32767, the largest value an int16_t holds, so at most 32763 numbers can be
// given out before make_record answers null.
constexpr int kFirstHandle = 5;
constexpr int kLastHandle = 32767;
constexpr int kPathLimit = 4000;
constexpr int kErrorAccess = 5, kErrorNoHandle = 6, kErrorShortWrite = 112;
constexpr int kTooManyFiles = 116;   // run-time error "Too many files open"

// Zero-initialised: the numbers given so far count from kFirstHandle.
struct HandleTable {
    // The bucket is the low byte of the handle, so handles 5 and 261 share bucket 5 and are told
    // apart by the comparison in find.
    Record *buckets[kHandleBuckets];
    Record *freeList;
    // This only grows while the program runs: a freed record keeps its number and comes back
    // through freeList, so a number is never given to two records.
    int numbersGiven;
    bool fortran95;   // records made from now on are buffered
} table;

Record *find(int handle)
{
    // Only the low 16 bits of the argument count. A failed open's -1 looks in bucket 255 and
    // matches nothing, because the numbers given out are positive.
    for (Record *r = table.buckets[handle & 0xFF]; r; r = r->next)
        if (r->handle == static_cast<int16_t>(handle))
            return r;
    return nullptr;
}

// A usable record: known, its system handle not closed.
Record *open_record(int handle)
{
    // Closed records stay in the table after a failed close or the final flush, so being found is
    // not enough. Routines that transfer or position go through this check, while those that need
    // only the path or the flags use find.
    Record *r = find(handle);
    return r && r->osHandle != invalid_os_handle() ? r : nullptr;
}

// Mode bit 2 means read and write, so it is part of both masks: 5 is bits 0 and 2, 6 is bits 1 and
// 2.
bool readable(const Record &r) { return (r.mode & 5) != 0; }
bool writable(const Record &r) { return (r.mode & 6) != 0; }
bool buffered(const Record &r) { return (r.flags & handle_flag::Buffered) != 0; }
bool shared(const Record &r) { return (r.flags & handle_flag::Shared) != 0; }

// Dirty is left as it is, so unwritten bytes must be flushed or given up before this is called;
// otherwise a later flush would find bufferCount 0 and write nothing.
void empty_buffer(Record &r, int64_t at)
{
    r.bufferPos = at;
    r.bufferCount = r.readIndex = r.writeIndex = 0;
}

// A record for a new handle, reused from the free list first; null when no
// number is left.
Record *make_record()
{
    // A reused record brings its number and its 4096-byte buffer along, so only the other fields
    // have to be set again below.
    Record *r = table.freeList;
    if (r) {
        table.freeList = r->next;
    } else {
        if (kFirstHandle + table.numbersGiven > kLastHandle)
            return nullptr;
        r = static_cast<Record *>(malloc(sizeof(Record)));
        char *buffer = static_cast<char *>(malloc(kHandleBufferSize));
        // The lines below use both blocks unchecked, so they rely on this call not returning.
        if (!r || !buffer)
            IO_out_of_memory("Not enough memory to allocate new file handle");
        r->buffer = buffer;
        r->handle = static_cast<int16_t>(kFirstHandle + table.numbersGiven++);
    }
    r->path = nullptr;
    r->osHandle = invalid_os_handle();
    r->mode = 0;
    r->logicalPos = r->physicalPos = r->fileEnd = 0;
    empty_buffer(*r, 0);
    r->flags = table.fortran95 ? handle_flag::Buffered : 0;
    // Taken by reference, so that the assignment below changes the head of the bucket's list in
    // the table itself.
    Record *&bucket = table.buckets[r->handle & 0xFF];
    r->next = bucket;
    bucket = r;
    return r;
}

// physicalPos changes only when the system call succeeds, so after a failure it still holds the
// last known place. An offset of 0 from the current position moves nothing and just asks where the
// pointer is.
int seek(Record &r, int64_t to, int origin, int64_t *reached)
{
    int64_t at = 0;
    const int err = os_file_seek(r.osHandle, to, origin, &at);
    if (err)
        return err;
    r.physicalPos = at;
    if (reached)
        *reached = at;
    return 0;
}

// Brings the system pointer to `at`.
int seek_to(Record &r, int64_t at)
{
    // Skipping the call when the pointer is already there saves system calls and also lets devices
    // work: their logical and physical positions advance together, so sequential transfers never
    // ask them to seek.
    return r.physicalPos == at ? 0 : seek(r, at, os_file::FromStart, nullptr);
}

// The program's position as the system has it (a shared record: another
// process may have moved the end).
int reread_position(Record &r)
{
    const int err = seek(r, 0, os_file::FromCurrent, nullptr);
    if (!err)
        r.logicalPos = r.physicalPos;
    return err;
}

// Only a buffered record can hold unwritten bytes. An unbuffered one wrote straight through, so
// there is nothing to send, except that a shared file has the system's own buffers forced to disk.
int flush(Record &r)
{
    if (buffered(r)) {
        if (!(r.flags & handle_flag::Dirty))
            return 0;
        // The pointer may be elsewhere, for instance past a block read ahead before the write
        // began, so it is first brought back to where the buffer belongs. If that fails, Dirty
        // stays set.
        int err = seek_to(r, r.bufferPos);
        if (err)
            return err;
        // Cleared before the write, so a failed write is reported once and later calls do not
        // repeat it.
        r.flags &= static_cast<uint8_t>(~handle_flag::Dirty);
        int written = 0;
        err = os_file_write(r.osHandle, r.buffer, r.bufferCount, &written);
        if (!err && written < r.bufferCount)
            err = kErrorShortWrite;
        r.writeIndex = 0;
        // The buffer now counts as used up, so the next read refills from the file instead of
        // handing back the bytes just written.
        r.readIndex = r.bufferCount;
        r.physicalPos = r.logicalPos = r.bufferPos + written;
        if (r.fileEnd < r.physicalPos)
            r.fileEnd = r.physicalPos;
        return err;
    }
    return shared(r) ? os_file_flush(r.osHandle) : 0;
}

// Bytes the buffer holds for the file written out.
int write_back(Record &r) { return r.flags & handle_flag::Dirty ? flush(r) : 0; }

// Fills the empty buffer with one system read at the logical position.
int refill(Record &r)
{
    // Emptied before the read, so that a failed seek or read leaves bufferCount 0 and no stale
    // bytes. Callers must have written back dirty bytes first.
    empty_buffer(r, r.logicalPos);
    int err = seek_to(r, r.logicalPos);
    if (err)
        return err;
    int got = 0;
    err = os_file_read(r.osHandle, r.buffer, kHandleBufferSize, &got);
    if (err)
        return err;
    r.bufferCount = got;
    // The pointer is now ahead of the program's position by the bytes read: after a refill of 4096
    // at position 0, logicalPos is 0 and physicalPos 4096. Later seeks rely on that difference
    // being recorded.
    r.physicalPos = r.logicalPos + got;
    return 0;
}

// The name of `length` characters, NUL-ended and without trailing white space.
char *name_copy(const char *name, int length)
{
    // A negative length counts as 0. Trailing NULs are dropped along with blanks and tabs, so both
    // blank-padded CHARACTER arguments and C strings work.
    if (length < 0)
        length = 0;
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\t' || name[length - 1] == 0))
        --length;
    char *copy = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (!copy)
        IO_out_of_memory("Not enough memory to allocate new file handle");
    memcpy(copy, name, static_cast<size_t>(length));
    copy[length] = 0;
    return copy;
}

// Opens `name` and registers it: the handle, or -1 with the error.
int open_file(const char *name, uint32_t access, uint32_t share, int creation, int mode, bool sharedFile,
              int16_t *error)
{
    char *trimmed = name_copy(name, static_cast<int>(strlen(name)));
    void *os = nullptr;
    int err = os_file_open(trimmed, access, share, creation, &os);
    if (err) {
        free(trimmed);
        *error = static_cast<int16_t>(err);
        return -1;
    }
    Record *r = make_record();
    // The system handle and the name belong to no record yet, so they are released here before the
    // run-time error ends the open.
    if (!r) {
        os_file_close(os);
        free(trimmed);
        io_fatal_error(kTooManyFiles);
    }
    r->osHandle = os;
    r->mode = mode;
    // The flags are assigned, not added, which takes away the Buffered flag make_record may have
    // set: byte transfers on devices and shared files go straight to the system.
    if (!os_file_is_disk(os))
        r->flags = handle_flag::Device;
    else if (sharedFile)
        r->flags = handle_flag::Shared;
    char *full = static_cast<char *>(malloc(kPathLimit + 1));
    int length = 0;
    // If the full path cannot be had or is longer than 4000 characters, the name as given is kept
    // instead, and a later delete or path search works with that.
    if (full && os_full_path_name(trimmed, full, kPathLimit + 1, &length) == 0 && length <= kPathLimit) {
        full[length] = 0;
        r->path = strdup(full);
    } else {
        r->path = strdup(trimmed);
    }
    free(full);
    free(trimmed);
    int64_t end = 0;
    // The size is found by going to the end, after which the pointer is put back to the start to
    // agree with logicalPos 0. Devices cannot be positioned and keep fileEnd 0.
    if (!(r->flags & handle_flag::Device) && seek(*r, 0, os_file::FromEnd, &end) == 0) {
        r->fileEnd = end;
        seek(*r, 0, os_file::FromStart, nullptr);
    }
    r->physicalPos = 0;
    *error = 0;
    return r->handle;
}

int write_bytes(Record &r, const char *data, int32_t count)
{
    // A write larger than the buffer would only be copied through it in pieces, so it goes
    // directly to the system. Exactly 4096 bytes still take the buffered path.
    if (!buffered(r) || count > kHandleBufferSize) {
        // Earlier buffered bytes go out first; otherwise they would be written after this data,
        // and emptying the buffer would lose them.
        int err = write_back(r);
        if (err)
            return err;
        err = seek_to(r, r.logicalPos);
        if (err)
            return err;
        empty_buffer(r, r.logicalPos);
        int written = 0;
        err = os_file_write(r.osHandle, data, count, &written);
        // The position moves by what was really written, even on an error or a short write, so the
        // program's position and the system's stay equal.
        r.physicalPos = r.logicalPos += written;
        if (r.fileEnd < r.logicalPos)
            r.fileEnd = r.logicalPos;
        r.bufferPos = r.logicalPos;
        if (!err && written < count)
            err = kErrorShortWrite;
        return err;
    }
    while (count > 0) {
        // A clean buffer may hold bytes read ahead, so it restarts at the program's position.
        // While Dirty is set, logicalPos is bufferPos + writeIndex, which lets new bytes be
        // appended.
        if (!(r.flags & handle_flag::Dirty))
            empty_buffer(r, r.logicalPos);
        int piece = kHandleBufferSize - r.writeIndex;
        if (piece > count)
            piece = count;
        memcpy(r.buffer + r.writeIndex, data, static_cast<size_t>(piece));
        r.writeIndex += piece;
        r.bufferCount = r.writeIndex;
        r.readIndex = r.writeIndex;
        r.logicalPos += piece;
        if (r.fileEnd < r.logicalPos)
            r.fileEnd = r.logicalPos;
        r.flags |= handle_flag::Dirty;
        data += piece;
        count -= piece;
        // A full buffer is written at once. With 4000 bytes held and 200 to write, 96 fill it and
        // are flushed; Dirty is then clear, so the next pass empties the buffer and stores the
        // other 104.
        if (r.writeIndex == kHandleBufferSize) {
            const int err = flush(r);
            if (err)
                return err;
        }
    }
    return 0;
}

int read_bytes(Record &r, char *dest, int32_t count, int32_t *got)
{
    *got = 0;
    // After writing back, the buffer counts as used up, so bytes just written are read again from
    // the file and not from memory.
    int err = write_back(r);
    if (err)
        return err;
    int32_t delivered = 0;
    // Unread bytes are served first. With 100 left and 300 wanted, these 100 are copied and a
    // refill supplies up to 200 more; with 5000 wanted, the remaining 4900 exceed the buffer and
    // are read directly into dest.
    if (buffered(r) && r.readIndex < r.bufferCount && count > 0) {
        int32_t n = r.bufferCount - r.readIndex;
        if (n > count)
            n = count;
        memcpy(dest, r.buffer + r.readIndex, static_cast<size_t>(n));
        r.readIndex += n;
        r.logicalPos += n;
        delivered = n;
    }
    const int32_t rest = count - delivered;
    if (rest > 0) {
        if (buffered(r) && rest <= kHandleBufferSize) {
            err = refill(r);
            if (!err) {
                // One system read is made and not repeated, so near the end of the file the caller
                // gets fewer bytes with error 0, and 0 bytes at the end itself.
                const int32_t n = rest < r.bufferCount ? rest : r.bufferCount;
                memcpy(dest + delivered, r.buffer, static_cast<size_t>(n));
                r.readIndex = n;
                r.logicalPos += n;
                delivered += n;
            }
        } else {
            if (shared(r))
                err = reread_position(r);
            // An unbuffered record may still hold text read ahead by read_line. It is dropped, and
            // the seek to logicalPos reads those bytes again from the file.
            empty_buffer(r, r.logicalPos);
            if (!err)
                err = seek_to(r, r.logicalPos);
            int n = 0;
            if (!err)
                err = os_file_read(r.osHandle, dest + delivered, rest, &n);
            r.physicalPos = r.logicalPos += n;
            r.bufferPos = r.logicalPos;
            delivered += n;
        }
    }
    *got = delivered;
    return err;
}

// One text line into `line` (`length` characters): carriage returns and
// Ctrl-Z dropped, tabs to stops of 8 unless kept, a line feed ends it.
int read_line(Record &r, char *line, int32_t length, int32_t *got)
{
    int err = write_back(r);
    if (err)
        return err;
    // Another process may have changed the file since the last call, so a shared record starts
    // from the system's position and with no bytes kept from before.
    if (shared(r)) {
        err = reread_position(r);
        if (err)
            return err;
        empty_buffer(r, r.logicalPos);
    }
    int32_t stored = 0;
    bool lineEnd = false;
    // Characters past `length` are dropped but the loop still consumes them up to the line feed,
    // so the next call starts on the next line and not in the rest of this one.
    const auto store = [&](char c) {
        if (stored < length)
            line[stored++] = c;
    };
    while (!lineEnd) {
        // Text goes through the buffer even on an unbuffered record, which is why such a record
        // can have unread bytes and a system pointer ahead of logicalPos.
        if (r.readIndex >= r.bufferCount) {
            err = refill(r);
            if (err || r.bufferCount == 0)
                break;
        }
        const char c = r.buffer[r.readIndex++];
        ++r.logicalPos;
        if (c == '\r' || c == 0x1A)
            continue;
        if (c == '\n') {
            lineEnd = true;
        } else if (c == '\t' && !(r.flags & handle_flag::KeepTabs)) {
            // At least one blank is stored, then more up to the next multiple of 8: a tab after 3
            // characters adds 5 blanks, and one after 8 adds 8, unless the line is full first.
            do
                store(' ');
            while (stored < length && stored % 8 != 0);
        } else {
            store(c);
        }
    }
    *got = stored == 0 && !lineEnd && !err ? -1 : stored;
    // The refill read up to 4096 bytes ahead. The pointer goes back to just after the consumed
    // text, since the next call on a shared record takes its position from the system.
    if (shared(r)) {
        const int back = seek(r, r.logicalPos, os_file::FromStart, nullptr);
        empty_buffer(r, r.logicalPos);
        if (!err)
            err = back;
    }
    return err;
}

int set_position(Record &r, int64_t wanted, int64_t *reached)
{
    flush(r);   // an error of this flush is not reported
    // Taken after the flush, which marks written bytes as used up. An empty buffer counts as used
    // up too, and its range says nothing about where the system pointer is.
    const bool usedUp = r.readIndex >= r.bufferCount;
    if (buffered(r) && wanted >= r.bufferPos && wanted <= r.bufferPos + r.bufferCount &&
        !(usedUp && wanted != r.physicalPos)) {
        // The move stays inside the buffer without a system call. With bufferPos 4096, 4096 valid
        // bytes and 904 bytes to skip, position 5000 gives readIndex 904, and physicalPos stays
        // 8192.
        r.readIndex = static_cast<int32_t>(wanted - r.bufferPos);
        r.logicalPos = wanted;
        *reached = wanted;
        return 0;
    }
    int64_t at = 0;
    const int err = seek(r, wanted, os_file::FromStart, &at);
    if (err) {
        *reached = r.logicalPos;
        return err;
    }
    r.logicalPos = at;
    empty_buffer(r, at);
    *reached = at;
    return 0;
}

// A buffered record answers from fileEnd, which already counts bytes not yet written. Otherwise
// the system is asked, which leaves its pointer at the end; physicalPos records that, so the next
// seek_to moves it back.
int end_of_file(Record &r, int64_t *end)
{
    if (buffered(r)) {
        *end = r.fileEnd;
        return 0;
    }
    return seek(r, 0, os_file::FromEnd, end);
}

int move_to_end(Record &r, int64_t *position)
{
    // Written out first, so that the end the system reports includes the buffered bytes.
    flush(r);   // not reported
    int64_t end = 0;
    const int err = seek(r, 0, os_file::FromEnd, &end);
    if (err) {
        *position = r.logicalPos;
        return err;
    }
    r.logicalPos = end;
    empty_buffer(r, end);
    *position = end;
    return 0;
}

int truncate(Record &r, bool toZero)
{
    // Emptying the file discards everything anyway, so a failed flush matters only when the part
    // before the position is to be kept.
    int err = flush(r);
    if (err && !toZero)
        return err;
    const int64_t at = toZero ? 0 : r.logicalPos;
    // The system cuts at its own pointer, which may be ahead of the program. After 10 bytes of a
    // 100-byte file are read through the buffer, the pointer is at 100 and must go back to 10
    // first.
    err = seek_to(r, at);
    if (!err)
        err = os_file_set_end(r.osHandle);
    if (err)
        return err;
    r.logicalPos = r.fileEnd = at;
    r.flags &= static_cast<uint8_t>(~handle_flag::Dirty);
    empty_buffer(r, at);
    return 0;
}

// Unlinks the record of `handle` and puts it on the free list.
bool free_record(int handle)
{
    // Walking the links rather than the records lets the first record of a bucket be unlinked in
    // the same way as a later one.
    for (Record **link = &table.buckets[handle & 0xFF]; *link; link = &(*link)->next) {
        Record *r = *link;
        if (r->handle != static_cast<int16_t>(handle))
            continue;
        *link = r->next;
        // The path is freed but the buffer and the number stay with the record for make_record.
        // The system handle is not closed here; that is up to the caller.
        free(r->path);
        r->path = nullptr;
        r->next = table.freeList;
        table.freeList = r;
        return true;
    }
    return false;
}

int16_t code(int err) { return static_cast<int16_t>(err); }

// A routine on a usable record: `body(record)` gives the error code.
template <typename Body>
int on_record(int handle, Body body)
{
    Record *r = open_record(handle);
    return r ? body(*r) : kErrorNoHandle;
}

int open_fortran_name(const char *name, int length, int mode, int16_t *handle, int16_t *error)
{
    // The CHARACTER argument has no NUL at its end, so it is copied before __fortran_open, which
    // takes a C string. The copy can be freed at once because open_file makes its own.
    char *copy = name_copy(name, length);
    const int h = __fortran_open(copy, mode, error);
    free(copy);
    *handle = static_cast<int16_t>(h);
    return h;
}

}  // namespace

// Records are freed without flushing or closing their system handles, so files that matter must be
// closed before this. Free records need no path freed, as free_record did it.
void reset_fortran_handles()
{
    for (Record *&bucket : table.buckets) {
        while (Record *r = bucket) {
            bucket = r->next;
            free(r->path);
            free(r->buffer);
            free(r);
        }
    }
    while (Record *r = table.freeList) {
        table.freeList = r->next;
        free(r->buffer);
        free(r);
    }
    table.numbersGiven = 0;
    table.fortran95 = false;
}

extern "C" {

// Records made earlier keep their flags; only those made after this call start out buffered.
void __init_f95_io() { table.fortran95 = true; }

// At the end of the program: every buffer written, every system handle
// closed; the records stay registered, marked closed.
void __flush_fortran_io()
{
    for (Record *bucket : table.buckets) {
        for (Record *r = bucket; r; r = r->next) {
            // Marking each handle closed makes a second call harmless: it finds nothing left to
            // flush or close.
            if (r->osHandle == invalid_os_handle())
                continue;
            flush(*r);
            os_file_close(r->osHandle);
            r->osHandle = invalid_os_handle();
        }
    }
}

// The first set bit of the mode decides: read (the file must exist; others
// may read it), write (created or emptied; no sharing), read and write
// (opened or created; others may read it).
int __fortran_open(const char *name, int mode, int16_t *error)
{
    using namespace os_file;
    // Bits are tested from the lowest up, so the 17, 18 and 20 passed by the OPEN entries select
    // reading, writing and both.
    if (mode & 1)
        return open_file(name, kGenericRead, kShareRead, OpenExisting, mode, false, error);
    if (mode & 2)
        return open_file(name, kGenericWrite, 0, CreateAlways, mode, false, error);
    if (mode & 4)
        return open_file(name, kGenericRead | kGenericWrite, kShareRead, OpenAlways, mode, false, error);
    *error = kErrorAccess;
    return -1;
}

// A DOS open mode: access in bits 0-2, sharing in bits 4-6. A file others
// may write is shared: never buffered, positions from the system.
int __fortran_share_open(const char *name, int dosMode, int16_t *error)
{
    using namespace os_file;
    // Indexed by the DOS access value. Writing here uses OpenAlways and keeps existing contents,
    // whereas mode bit 1 of __fortran_open empties the file.
    static const struct {
        uint32_t access;
        int creation;
        int mode;
    } kAccess[] = {{kGenericRead, OpenExisting, 1}, {kGenericWrite, OpenAlways, 2},
                   {kGenericRead | kGenericWrite, OpenAlways, 4}};
    // For example 0x42 splits into access 2, read and write, and sharing 0x40, which lets others
    // read and write; the record gets mode 4 and is shared. Access above 2 or sharing of 0x50 and
    // more is refused with error 5.
    const int access = dosMode & 7, sharing = dosMode & 0x70;
    uint32_t share;
    switch (sharing) {
    case 0x10: share = 0; break;
    case 0x20: share = kShareRead; break;
    case 0x30: share = kShareWrite; break;
    case 0x40:
    case 0: share = kShareRead | kShareWrite; break;
    default: share = ~0u; break;
    }
    if (access > 2 || share == ~0u) {
        *error = kErrorAccess;
        return -1;
    }
    const bool othersWrite = (share & kShareWrite) != 0;
    return open_file(name, kAccess[access].access, share, kAccess[access].creation, kAccess[access].mode,
                     othersWrite, error);
}

// Flushed (its error not reported), closed, deleted when asked; the record
// is freed only when all of it succeeded. A record whose system handle is
// closed already stays marked so: no later call reaches that handle.
int __fortran_closef(int handle, int remove)
{
    // find is used and not open_record, so a record already marked closed can still be removed. If
    // the delete failed on the first call, a second call skips the close, tries the delete again
    // and then frees the record.
    Record *r = find(handle);
    if (!r)
        return kErrorNoHandle;
    if (r->osHandle != invalid_os_handle()) {
        flush(*r);
        const int err = os_file_close(r->osHandle);
        r->osHandle = invalid_os_handle();
        if (err)
            return err;
    }
    if (remove && r->path) {
        const int err = os_delete_file(r->path);
        if (err)
            return err;
    }
    free_record(handle);
    return 0;
}

int __allocate_fortran_handle(void *osHandle, int mode)
{
    // Unlike an open by name, running out of numbers is answered with -1 here, and the system
    // handle stays with the caller.
    Record *r = make_record();
    if (!r)
        return -1;
    r->osHandle = osHandle;
    r->mode = mode;
    if (!os_file_is_disk(osHandle)) {
        r->flags = handle_flag::Device;
        return r->handle;
    }
    int64_t at = 0, end = 0;
    // The caller may have moved the pointer already, so its place is noted before going to the end
    // for the size, then restored and taken as the program's position.
    if (seek(*r, 0, os_file::FromCurrent, &at) == 0 && seek(*r, 0, os_file::FromEnd, &end) == 0) {
        seek(*r, at, os_file::FromStart, nullptr);
        r->fileEnd = end;
        r->logicalPos = at;
        empty_buffer(*r, at);
    }
    return r->handle;
}

void *__translate_fortran_handle(int handle)
{
    Record *r = find(handle);
    return r ? r->osHandle : invalid_os_handle();
}

// Nothing is flushed or closed, so buffered bytes must be written beforehand; the system handle
// stays open for whoever owns it.
int __free_fortran_handle(int handle) { return free_record(handle) ? 1 : 0; }

// An unknown or closed handle has nothing to write and answers 0, not error 6.
int __flush_fortran_handle(const int16_t *handle)
{
    Record *r = open_record(*handle);
    return r ? flush(*r) : 0;
}

void __find_handle_from_path(const char *path, int16_t *handle)
{
    // Only the letters A to Z are folded. The stored path is normally the full one, so a relative
    // name does not match it.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (Record *bucket : table.buckets) {
        for (Record *r = bucket; r; r = r->next) {
            const char *a = r->path, *b = path;
            if (!a || !b)
                continue;
            // If `path` ends first, its NUL differs from the character in the stored path and
            // stops the loop, so neither string is read past its end.
            while (*a && lower(*a) == lower(*b))
                ++a, ++b;
            if (*a == 0 && *b == 0) {
                *handle = static_cast<int16_t>(r->handle);
                return;
            }
        }
    }
    *handle = -1;
}

// The pointer is the record's own string and is freed with the record, so a caller that needs it
// after the close must copy it.
void __find_path_from_handle(int handle, const char **path, int32_t *length)
{
    Record *r = find(handle);
    *path = r ? r->path : nullptr;
    *length = r && r->path ? static_cast<int32_t>(strlen(r->path)) : -1;
}

void __unbuffer_handle(int handle)
{
    if (Record *r = open_record(handle)) {
        // This must come before the flag is cleared, because flush writes held bytes only for a
        // buffered record.
        flush(*r);
        r->flags &= static_cast<uint8_t>(~handle_flag::Buffered);
    }
}

int __is_repositionable(int handle)
{
    Record *r = find(handle);
    return r && !(r->flags & handle_flag::Device) ? 1 : 0;
}

void __read_file_pointer_long(const int16_t *handle, int64_t *position, int16_t *error)
{
    *error = code(on_record(*handle, [&](Record &r) {
        int err = 0;
        // The system is asked only when its pointer can be trusted to be the program's position.
        // An unbuffered record with unread text has the pointer ahead, and asking would overwrite
        // logicalPos with a place too far on.
        if (!buffered(r) && (shared(r) || r.readIndex >= r.bufferCount))
            err = reread_position(r);
        *position = r.logicalPos;
        return err;
    }));
}

void __read_file_pointer(const int16_t *handle, int32_t *position, int16_t *error)
{
    // Starts at 0 so that a bad handle, for which the long form stores no position, reports 0. The
    // result is cut to 32 bits, so larger files need the long form.
    int64_t at = 0;
    __read_file_pointer_long(handle, &at, error);
    *position = static_cast<int32_t>(at);
}

void __set_file_pointer_long(const int16_t *handle, int64_t position, int64_t *reached, int16_t *error)
{
    *error = code(on_record(*handle, [&](Record &r) { return set_position(r, position, reached); }));
}

void __set_file_pointer(const int16_t *handle, uint32_t position, int32_t *reached, int16_t *error)
{
    int64_t at = 0;
    __set_file_pointer_long(handle, position, &at, error);
    *reached = static_cast<int32_t>(at);
}

// The position is limited to the end of the file: 250 in a 100-byte file gives 100.
// __set_file_pointer_long has no such limit.
void __set_file_pointer_max_long(int handle, int64_t position, int64_t *reached, int16_t *error)
{
    *error = code(on_record(handle, [&](Record &r) {
        flush(r);
        int64_t end = 0;
        const int err = end_of_file(r, &end);
        if (err)
            return err;
        return set_position(r, position < end ? position : end, reached);
    }));
}

void __set_file_pointer_max(int handle, uint32_t position, int32_t *reached, int16_t *error)
{
    int64_t at = 0;
    __set_file_pointer_max_long(handle, position, &at, error);
    *reached = static_cast<int32_t>(at);
}

void __position_to_eof_long(int handle, int64_t *position, int16_t *error)
{
    *error = code(on_record(handle, [&](Record &r) { return move_to_end(r, position); }));
}

void __position_to_eof(int handle, int32_t *position, int16_t *error)
{
    int64_t at = 0;
    __position_to_eof_long(handle, &at, error);
    *position = static_cast<int32_t>(at);
}

void __truncate_file(int handle, int toZero, int16_t *error)
{
    *error = code(on_record(handle, [&](Record &r) { return writable(r) ? truncate(r, toZero != 0) : kErrorNoHandle; }));
}

int __fortran_write_file(int handle, const void *data, int32_t count)
{
    Record *r = find(handle);
    if (!r)
        return kErrorNoHandle;
    // Tested before the closed state, so a handle opened for reading answers 5 even after it is
    // closed. The read routines answer 6 for a handle of the wrong mode.
    if (!writable(*r))
        return kErrorAccess;
    if (r->osHandle == invalid_os_handle())
        return kErrorNoHandle;
    return count > 0 ? write_bytes(*r, static_cast<const char *>(data), count) : 0;
}

int __fortran_read_file(int handle, void *data, int32_t count, int32_t *got)
{
    *got = 0;
    return on_record(handle, [&](Record &r) {
        return readable(r) ? read_bytes(r, static_cast<char *>(data), count > 0 ? count : 0, got) : kErrorNoHandle;
    });
}

int __fortran_read_line(int handle, char *line, int32_t length, int32_t *got)
{
    *got = 0;
    return on_record(handle, [&](Record &r) {
        return readable(r) ? read_line(r, line, length > 0 ? length : 0, got) : kErrorNoHandle;
    });
}

// ---- Fortran-callable entries ------------------------------------------------------

int OPENR__(const char *name, int16_t *handle, int16_t *error, int length)
{
    return open_fortran_name(name, length, 17, handle, error);
}

int OPENW__(const char *name, int16_t *handle, int16_t *error, int length)
{
    return open_fortran_name(name, length, 18, handle, error);
}

int OPENRW__(const char *name, int16_t *handle, int16_t *error, int length)
{
    return open_fortran_name(name, length, 20, handle, error);
}

int OPENF__(const char *name, const int16_t *mode, int16_t *handle, int16_t *error, int length)
{
    char *copy = name_copy(name, length);
    const int h = __fortran_share_open(copy, *mode, error);
    free(copy);
    *handle = static_cast<int16_t>(h);
    return h;
}

int CLOSEF__(const int16_t *handle, int16_t *error)
{
    *error = code(__fortran_closef(*handle, 0));
    return *error;
}

int CLOSEFD__(const int16_t *handle, int16_t *error)
{
    *error = code(__fortran_closef(*handle, 1));
    return *error;
}

void READF__(void *buffer, const int16_t *handle, const int32_t *count, int32_t *got, int16_t *error)
{
    *error = code(__fortran_read_file(*handle, buffer, *count, got));
}

void READFA1__(char *line, const int32_t *lineLength, const int16_t *handle, int32_t *got, int16_t *error)
{
    *error = code(__fortran_read_line(*handle, line, *lineLength, got));
}

void READFA__(char *line, const int16_t *handle, int32_t *got, int16_t *error, int length)
{
    *error = code(__fortran_read_line(*handle, line, length, got));
}

// There is no call to turn this off for an open handle; the flag lasts until the record is reused,
// when make_record sets the flags anew.
void READ_TABS1__(const int16_t *handle)
{
    if (Record *r = find(*handle))
        r->flags |= handle_flag::KeepTabs;
}

void WRITEF__(const void *buffer, const int16_t *handle, const int32_t *count, int16_t *error)
{
    *error = code(__fortran_write_file(*handle, buffer, *count));
}

// The line is written at its full length, trailing blanks included, followed by carriage return
// and line feed. A length of 0 writes just the line end, and a failed line gets none.
void WRITEFA1__(const char *line, const int32_t *lineLength, const int16_t *handle, int16_t *error)
{
    int err = __fortran_write_file(*handle, line, *lineLength);
    if (!err)
        err = __fortran_write_file(*handle, "\r\n", 2);
    *error = code(err);
}

void WRITEFA__(const char *line, const int16_t *handle, int16_t *error, int length)
{
    const int32_t n = length;
    WRITEFA1__(line, &n, handle, error);
}

void RFPOS__(const int16_t *handle, int32_t *position, int16_t *error) { __read_file_pointer(handle, position, error); }

void RFPOSLONG__(const int16_t *handle, int64_t *position, int16_t *error)
{
    __read_file_pointer_long(handle, position, error);
}

void FPOS__(const int16_t *handle, const int32_t *wanted, int32_t *reached, int16_t *error)
{
    // The cast makes a negative position very large: -1 becomes 4294967295 and, in a file shorter
    // than that, ends up at the end of the file.
    __set_file_pointer_max(*handle, static_cast<uint32_t>(*wanted), reached, error);
}

void FPOSLONG__(const int16_t *handle, const int64_t *wanted, int64_t *reached, int16_t *error)
{
    __set_file_pointer_max_long(*handle, *wanted, reached, error);
}

void MOVE_TO_EOF__(const int16_t *handle, int32_t *position, int16_t *error)
{
    __position_to_eof(*handle, position, error);
}

void MOVE_TO_EOFLONG__(const int16_t *handle, int64_t *position, int16_t *error)
{
    __position_to_eof_long(*handle, position, error);
}

void EMPTY__(const int16_t *handle, int16_t *error) { __truncate_file(*handle, 1, error); }

void FILE_TRUNCATE__(const int16_t *handle, int16_t *error) { __truncate_file(*handle, 0, error); }

int TRANSLATE_FORTRAN_HANDLE__(const int16_t *handle)
{
    // For an unknown or closed handle, the all-ones pointer becomes -1.
    return static_cast<int>(reinterpret_cast<intptr_t>(__translate_fortran_handle(*handle)));
}

int16_t FLUSH_FORTRAN_HANDLE__(const int16_t *handle) { return code(__flush_fortran_handle(handle)); }

}  // extern "C"
