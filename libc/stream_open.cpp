// Opening and closing streams, the standard-stream guard, buffer set-up.
#include "streams.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/text_windows.h"
#include "runtime/storage/storage.h"

#include <new>

using namespace streams;


namespace {

// Opens, reopens, rebuffers and closes streams, which all hang on one linked list starting at
// stream_list_head. Opening gets a descriptor, a buffer and a record in that order, then links the
// record; closing flushes, releases the buffer and descriptor, unlinks the record and frees it if
// the library allocated it. Reopening hands its record to the open path through reuse_record,
// which is set only around that call.
constexpr int kBadAccessMode = -1003;
constexpr int kNameCapacity = 511;

// Open flags of the descriptor layer.
constexpr int kOpenReadOnly = 1, kOpenWriteOnly = 2, kOpenReadWrite = 4, kOpenBinary = 128, kOpenText = 256;

// A record that the next open fills instead of allocating one (freopen).
FILE *reuse_record;

// The two halves of a mode string: flags goes into the stream record, open_flags to the descriptor
// layer.
struct parsed_mode {
    uint32_t flags;
    int open_flags;
};

// First letter r, w or a; then at most two of + r w b t ('b' with 't' is
// refused, any other character ends the parse).
bool parse_mode(const char *mode, bool binary_by_default, parsed_mode &out)
{
    switch (mode[0]) {
    case 'r': out = {kRead, kOpenReadOnly}; break;
    case 'w': out = {kWrite, 0x32}; break;
    case 'a': out = {kWrite | kAppend, 0x18}; break;
    default: return false;
    }
    bool binary = false, text = false;
    // A terminator ends the loop through the last branch, so nothing behind it is read. Characters
    // after the third are not looked at: "r+bt" is taken as "r+b".
    for (int i = 1; i <= 2; ++i) {
        char c = mode[i];
        if (c == '+') {
            out.flags |= kRead | kWrite;
            // The one-way access bits give way to read-write: "r+" turns 1 into 4, and "w+" turns
            // 0x32 into 0x34.
            out.open_flags = (out.open_flags & ~(kOpenReadOnly | kOpenWriteOnly)) | kOpenReadWrite;
        } else if (c == 'r') {
            out.flags |= kRead;
            out.open_flags = (out.open_flags & ~kOpenWriteOnly) | kOpenReadWrite;
        } else if (c == 'w') {
            out.flags |= kWrite;
            out.open_flags = (out.open_flags & ~kOpenReadOnly) | kOpenReadWrite;
        } else if (c == 'b') {
            if (text)
                return false;
            binary = true;
            out.flags |= kBinary;
            out.open_flags |= kOpenBinary;
        } else if (c == 't') {
            if (binary)
                return false;
            text = true;
            out.open_flags |= kOpenText;
        } else {
            break;
        }
    }
    // Without b or t the caller's default decides. open_stream passes its sharing argument, so
    // fopen and freopen default to text, _fsopen and _fsreopen to binary.
    if (!binary && !text) {
        if (binary_by_default) {
            out.flags |= kBinary;
            out.open_flags |= kOpenBinary;
        } else {
            out.open_flags |= kOpenText;
        }
    }
    return true;
}

void link_at_head(FILE *s)
{
    s->next = stream_list_head;
    stream_list_head = s;
}

bool unlink(FILE *s)
{
    // Walking the links rather than the records lets the head be removed like any other entry.
    for (FILE **link = &stream_list_head; *link; link = &(*link)->next)
        if (*link == s) {
            *link = s->next;
            return true;
        }
    return false;
}

// Leaves flags, descriptor, name, magic and the list link alone, so it may follow link_at_head.
// Whether the library owns the buffer is for the caller to record in flags.
void fill_fresh(FILE *s, char *buffer, int size)
{
    s->base = s->ptr = buffer;
    s->size = size;
    s->valid = s->used = s->position = 0;
    s->mode = kFullMode;
    s->push_back = nullptr;
    s->state = kFresh;
}

// The descriptor and the buffer are made before the record is touched, so a
// failure leaves a record to be reused as it was.
FILE *open_stream(const char *name, const char *mode, bool sharing, int sharing_value)
{
    parsed_mode parsed;
    if (!parse_mode(mode, sharing, parsed)) {
        set_errno(kBadAccessMode);
        c_library_failure<304, failure_mask::kOpenCloseSeekFlush>();
        return nullptr;
    }
    int descriptor = sharing ? _sopen(name, parsed.open_flags, sharing_value) : open(name, parsed.open_flags);
    if (descriptor < 0) {
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
        return nullptr;
    }
    auto *buffer = static_cast<char *>(malloc(kDefaultBufferSize));
    FILE *s = reuse_record ? reuse_record : static_cast<FILE *>(operator new(sizeof(FILE), std::nothrow));
    // Either allocation may have failed, so both are released; null is fine for free and operator
    // delete. A reused record belongs to reopen and is not deleted here.
    if (!buffer || !s) {
        free(buffer);
        if (s != reuse_record)
            operator delete(s);
        close(descriptor);
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
        return nullptr;
    }
    mark_descriptor_stream_owned(descriptor);
    // A reused record does not get the library mark here; reopen puts back the one it had.
    s->flags = parsed.flags | (s == reuse_record ? 0 : kLibraryRecord) | kOwnBuffer;
    s->descriptor = descriptor;
    link_at_head(s);
    fill_fresh(s, buffer, kDefaultBufferSize);
    // A longer name is cut to 511 characters, which leaves room for the terminator.
    size_t length = strlen(name);
    if (length > kNameCapacity)
        length = kNameCapacity;
    memcpy(s->name, name, length);
    s->name[length] = 0;
    s->magic = kMagic;
    widen_record_range(s);
    return s;
}

// A record without a buffer, filled with 0x80 as special streams are.
FILE *new_special_record(uint32_t flags, int handle)
{
    auto *s = static_cast<FILE *>(operator new(sizeof(FILE), std::nothrow));
    if (!s)
        return nullptr;
    // Fields not set below, the buffer pointers and push_back among them, hold no usable value.
    // Code must therefore test is_special before it treats a stream as an ordinary one.
    memset(s, 0x80, sizeof *s);
    s->magic = kMagic;
    s->flags = flags | kLibraryRecord;
    s->descriptor = handle;
    link_at_head(s);
    widen_record_range(s);
    return s;
}

FILE *reopen(const char *name, const char *mode, FILE *s, bool sharing, int sharing_value)
{
    check_stream(s);
    if (is_special(s))
        runtime_error<304>();
    uint32_t library_record = s->flags & kLibraryRecord;
    FILE *result;
    if (is_standard_stream(s)) {
        // A standard record stays the program's record: it is reopened in
        // place and never deleted; its old file closes once the new one is open.
        fflush(s);
        // The old descriptor and buffer are noted now because a successful open overwrites both
        // fields.
        int old_descriptor = s->descriptor;
        char *old_buffer = (s->flags & kOwnBuffer) ? s->base : nullptr;
        // open_stream links the record again. Were it still listed, it could end up pointing to
        // itself and the list would never end.
        unlink(s);
        reuse_record = s;
        result = open_stream(name, mode, sharing, sharing_value);
        reuse_record = nullptr;
        if (!result) {
            // The failed open did not touch the record, so it goes back on the list with its old
            // descriptor and buffer.
            link_at_head(s);
            return nullptr;
        }
        s->flags |= library_record;
        // Descriptors 0 to 2 stay open even when their stream moves to another file.
        if (old_descriptor > 2) {
            descriptors::flags[old_descriptor] &= ~descriptors::kStreamOwned;
            close(old_descriptor);
        }
        free(old_buffer);
        return result;
    }
    // With the library mark cleared, fclose empties the record but does not free it, so the memory
    // can be filled again below.
    s->flags &= ~kLibraryRecord;
    if (fclose(s) != 0) {
        s->flags |= library_record;
        return nullptr;
    }
    reuse_record = s;
    result = open_stream(name, mode, sharing, sharing_value);
    reuse_record = nullptr;
    // On success the record gets its ownership mark back. On failure a library record is deleted,
    // while one the program supplied is left to it.
    if (result)
        result->flags |= library_record;
    else if (library_record)
        operator delete(s);
    return result;
}

bool parse_fdopen_mode(const char *mode, uint32_t &flags)
{
    switch (mode[0]) {
    case 'r': flags = kRead; break;
    case 'w': flags = kWrite; break;
    case 'a': flags = kWrite | kAppend; break;
    default: return false;
    }
    // Unlike parse_mode, this accepts nothing left over: "rb+" passes, while "rt" and "r+b+" are
    // refused.
    int i = 1;
    for (; i <= 2 && (mode[i] == '+' || mode[i] == 'b'); ++i)
        flags |= mode[i] == '+' ? (kRead | kWrite) : kBinary;
    return mode[i] == 0;
}

}  // namespace

extern "C" {

void reset_stream_reuse() { reuse_record = nullptr; }

FILE *fopen(const char *name, const char *mode) { return open_stream(name, mode, false, 0); }

FILE *_fsopen(const char *name, const char *mode, int sharing) { return open_stream(name, mode, true, sharing); }

FILE *freopen(const char *name, const char *mode, FILE *s) { return reopen(name, mode, s, false, 0); }

FILE *_fsreopen(const char *name, const char *mode, FILE *s, int sharing)
{
    return reopen(name, mode, s, true, sharing);
}

// 'b' makes the stream binary. The descriptor stays open to low-level calls.
FILE *fdopen(int descriptor, const char *mode)
{
    uint32_t flags;
    if (!parse_fdopen_mode(mode, flags)) {
        set_errno(kBadAccessMode);
        return nullptr;
    }
    if (descriptor < 0)
        return nullptr;
    auto *buffer = static_cast<char *>(malloc(kDefaultBufferSize));
    auto *s = static_cast<FILE *>(operator new(sizeof(FILE), std::nothrow));
    // On failure only the new allocations are released; the descriptor stays open and remains the
    // caller's.
    if (!buffer || !s) {
        free(buffer);
        operator delete(s);
        c_library_failure<343, failure_mask::kOpenCloseSeekFlush>();
        return nullptr;
    }
    s->flags = flags | kLibraryRecord | kOwnBuffer;
    s->descriptor = descriptor;
    link_at_head(s);
    fill_fresh(s, buffer, kDefaultBufferSize);
    s->name[0] = 0;
    s->magic = kMagic;
    widen_record_range(s);
    return s;
}

FILE *wopen(const char *title, const char *mode, int x, int y, int width, int height)
{
    uint32_t flags = 0;
    // The mode must be exactly one character, r, w or +. Others, such as "a" or "rw", leave flags
    // at 0 and fail.
    if (mode[0] && !mode[1])
        flags = mode[0] == 'r' ? kRead : mode[0] == 'w' ? kWrite : mode[0] == '+' ? (kRead | kWrite) : 0;
    if (!flags) {
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
        return nullptr;
    }
    // A negative x means that no window is created: y is then taken as the handle of an existing
    // one.
    void *window = x < 0 ? reinterpret_cast<void *>(static_cast<intptr_t>(y)) : text_windows::create_window(title, x, y, width, height);
    FILE *s = window ? new_special_record(flags | kWindowStream, static_cast<int>(reinterpret_cast<intptr_t>(window)))
                     : nullptr;
    if (!s)
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
    return s;
}

FILE *__open_special_stream(int handle, int kind)
{
    // The kind lands in bits 24 and up, so kind 2 adds 0x2000000. Such a stream is opened for
    // writing only.
    FILE *s = new_special_record(kWrite | static_cast<uint32_t>(kind) << 24, handle);
    if (!s)
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
    return s;
}

int fclose(FILE *s)
{
    if (!s)
        runtime_error<343>();
    // Standard streams are not closed: the call reports failure 308, yet returns 0.
    if (is_standard_stream(s)) {
        c_library_failure<308, failure_mask::kOpenCloseSeekFlush>();
        return 0;
    }
    // Only addresses are compared, so a pointer to an already deleted record is turned down
    // without being read.
    bool listed = false;
    for (FILE *t = stream_list_head; t; t = t->next)
        listed |= t == s;
    if (!listed) {
        c_library_failure<343, failure_mask::kOpenCloseSeekFlush>();
        return -1;
    }
    if (s->magic != kMagic)
        runtime_error<296>();
    int result = 0;
    if (is_special(s)) {
        text_windows::close_special_stream(s);
    } else {
        // Pending output must go out while buffer and descriptor still exist. If the flush fails,
        // the stream stays open and listed.
        if ((s->flags & (kWrite | kAppend)) && fflush(s) != 0) {
            c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
            return -1;
        }
        discard_push_back(s);
        if (s->flags & kOwnBuffer)
            free(s->base);
        // The range check protects the flags table, since fdopen takes any descriptor that is not
        // negative.
        if (s->descriptor >= 0 && s->descriptor < descriptors::kCount)
            descriptors::flags[s->descriptor] &= ~descriptors::kStreamOwned;
        result = close(s->descriptor);
        // The file is removed only after its descriptor is closed, and before the record is
        // cleared, because the name is stored there.
        if (s->flags & kDeleteAtClose)
            descriptors::remove_file(s->name);
    }
    // Read before the record is cleared, which wipes the flags. Unlinking also has to come first,
    // as it needs the next pointer.
    bool library_record = s->flags & kLibraryRecord;
    s->magic = 0;
    unlink(s);
    memset(s, 0, sizeof *s);
    if (library_record)
        operator delete(s);
    return result;
}

// Program end: every stream but the standard ones and the allocator's trace.
void __closeall()
{
    for (FILE *s = stream_list_head, *next; s; s = next) {
        // fclose may delete the record, so its successor is fetched beforehand.
        next = s->next;
        if (!is_standard_stream(s) && s != allocator_trace_stream)
            fclose(s);
    }
    // Closes descriptors that are still in use without a stream. This follows the stream loop
    // because closing a stream may still write buffered output through its descriptor.
    for (int d = 3; d < descriptors::kCount - 1; ++d)
        if (descriptors::flags[d] && !descriptors::is_console_alias(d))
            close(d);
    if (gui_mode_cell == 0) {
        fflush(standard_stream(1));
        fflush(standard_stream(2));
    }
}

// Returns the number of streams closed, or -1 if one failed; the others are still tried. With
// three streams and one failure the result is -1, not 2. Descriptors without a stream are not
// touched.
int fcloseall()
{
    int closed = 0;
    bool failed = false;
    for (FILE *s = stream_list_head, *next; s; s = next) {
        next = s->next;
        if (is_standard_stream(s))
            continue;
        if (fclose(s) == 0)
            ++closed;
        else
            failed = true;
    }
    if (failed)
        return -1;
    if (gui_mode_cell == 0) {
        fflush(standard_stream(1));
        fflush(standard_stream(2));
    }
    return closed;
}

// Mode 0 buffers 512 bytes, or fewer when the caller's buffer is smaller.
int setvbuf(FILE *s, char *buffer, int mode, size_t size)
{
    check_stream(s);
    if (is_special(s))
        runtime_error<304>();
    int requested = static_cast<int>(size);
    bool usable_caller_buffer = buffer && requested > 0;
    // The buffer can be changed only before the first transfer, while the state is still fresh.
    // Sizes below 1 are accepted in mode 0 alone.
    if (mode < 0 || mode > 2 || s->state != kFresh || (mode != kSmallFullMode && requested < 1)) {
        c_library_failure<305, failure_mask::kSetUp>();
        return -1;
    }
    // In mode 0 a caller's buffer of 100 bytes gives 100, while one of 4096 bytes, or none, gives
    // 512. Other modes use the requested size as it is.
    int new_size = mode == kSmallFullMode
                       ? (usable_caller_buffer && requested < kDefaultBufferSize ? requested : kDefaultBufferSize)
                       : requested;
    // The new buffer is obtained before the old one is freed, so a failed allocation leaves the
    // stream as it was.
    char *new_buffer = usable_caller_buffer ? buffer : static_cast<char *>(malloc(static_cast<size_t>(new_size)));
    if (!new_buffer) {
        c_library_failure<305, failure_mask::kSetUp>();
        return -1;
    }
    if (s->flags & kOwnBuffer)
        free(s->base);
    // The ownership mark returns only for a buffer allocated here. A caller's buffer is never
    // freed by fclose and must outlast the stream's use of it.
    s->flags &= ~(kOwnBuffer | kFlushEveryCall);
    if (!usable_caller_buffer)
        s->flags |= kOwnBuffer;
    s->base = s->ptr = new_buffer;
    s->mode = mode;
    s->size = new_size;
    s->valid = s->used = 0;
    return 0;
}

void setbuf(FILE *s, char *buffer)
{
    // A caller's buffer must hold kDefaultBufferSize bytes, as no size is passed. With null,
    // setvbuf allocates one. A refusal by setvbuf is not returned to the caller.
    if (buffer)
        setvbuf(s, buffer, kFullMode, kDefaultBufferSize);
    else
        setvbuf(s, nullptr, kSmallFullMode, 0);
}

int fileno(FILE *s)
{
    if (!s) {
        c_library_failure<343, failure_mask::kOpenCloseSeekFlush>();
        return -1;
    }
    return s->descriptor;
}

FILE *_get_file_structure(int descriptor)
{
    // New streams are linked at the head, so if several share a descriptor the latest one linked
    // is found.
    for (FILE *s = stream_list_head; s; s = s->next)
        if (s->descriptor == descriptor)
            return s;
    return nullptr;
}

}
