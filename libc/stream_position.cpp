// Flushing, positioning and the indicators of streams.
#include "streams.h"
#include "runtime/core/runtime.h"

using namespace streams;

namespace {

// Empties the buffer for both directions at once, so unread input is dropped along with output. It
// leaves state alone; flush_stream and fseek set that themselves.
void reset_buffer(FILE *s)
{
    s->valid = s->used = 0;
    s->ptr = s->base;
}

// Leaves used and the buffer as they are and sets the error bit, which stays until clearerr.
int flush_failure(FILE *s)
{
    s->flags |= kError;
    c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
    return -1;
}

// A failed write is reported and its bytes stay in the buffer.
int flush_stream(FILE *s)
{
    // Descriptors 0 to 2 are settled before the state and write-permission tests below. Descriptor
    // 0 is not written: whatever its buffer holds is discarded.
    if (s->descriptor >= 0 && s->descriptor <= 2) {
        if (s->used > 0 && s->descriptor != 0 && write_descriptor(s, s->base, s->used) < 0)
            return flush_failure(s);
        reset_buffer(s);
        s->state = kFlushed;
        return 0;
    }
    if (s->state == kFlushed && s->used == 0)
        return 0;
    if (!(s->flags & (kWrite | kAppend))) {
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
        return -1;
    }
    // An append stream moves to the end of the file first, so the waiting bytes land after
    // anything added there since the last write.
    if ((s->flags & kAppend) && seek_descriptor(s, 0, 2) < 0)
        return flush_failure(s);
    if (s->state != kWriting && s->state != kFlushed) {
        s->flags |= kError;
        return 0;
    }
    if (s->used == 0)
        return 0;
    if (write_descriptor(s, s->base, s->used) < 0)
        return flush_failure(s);
    reset_buffer(s);
    s->state = kFlushed;
    return 0;
}

}  // namespace

extern "C" {

int fflush(FILE *s)
{
    // A null stream stands for the whole list. The results of the single flushes are dropped and
    // the answer is 0.
    if (!s) {
        for (FILE *t = stream_list_head; t; t = t->next)
            fflush(t);
        return 0;
    }
    if (s->magic != kMagic)
        runtime_error<296>();
    if (is_special(s))
        return 0;
    return flush_stream(s);
}

int flushall()
{
    // Counts the streams visited, whether or not their flush succeeded.
    int count = 0;
    for (FILE *t = stream_list_head; t; t = t->next, ++count)
        fflush(t);
    return count;
}

// Waiting output is written first; a failed write fails the seek.
int fseek(FILE *s, long offset, int whence)
{
    check_stream(s);
    if (is_special(s)) {
        c_library_failure<304, failure_mask::kOpenCloseSeekFlush>();
        return -1;
    }
    // This must come before the seek: the waiting bytes belong at the old position, and
    // reset_buffer below would throw them away.
    if (s->state == kWriting && fflush(s) != 0)
        return -1;
    s->state = kSeeked;
    // A relative seek is turned into an absolute one from the stream's own position, not from
    // where the descriptor stands. At position 100, offset -20 becomes a seek to 80.
    if (whence == 1) {
        offset += s->position;
        whence = 0;
    } else if (whence != 0 && whence != 2) {
        return -1;
    }
    long result = seek_descriptor(s, offset, whence);
    // A seek also fails when the descriptor has a gap recorded while the end-of-file bit is set,
    // or when an absolute seek lands anywhere but at the requested offset.
    bool gap_at_end = result >= 0 && descriptors::gap[descriptors::resolve(s->descriptor)] != 0 &&
                      (s->flags & kEndOfFile);
    if (result < 0 || gap_at_end || (whence == 0 && result != offset))
        return flush_failure(s);
    // Reached only after a good seek, so a failed one keeps the old position, buffer, end-of-file
    // bit and pushed-back characters.
    s->position = static_cast<int>(result);
    reset_buffer(s);
    s->flags &= ~kEndOfFile;
    discard_push_back(s);
    return 0;
}

long ftell(FILE *s)
{
    check_stream(s);
    // No flush is needed, because position already moves as bytes enter the buffer. A newline
    // written in text mode counts as 2.
    return s->position;
}

int fgetpos(FILE *s, fpos_t *position)
{
    check_stream(s);
    if (is_special(s))
        runtime_error<304>();
    *position = s->position;
    return 0;
}

int fsetpos(FILE *s, const fpos_t *position) { return fseek(s, *position, 0) == 0 ? 0 : -1; }

void rewind(FILE *s)
{
    // The order matters: clearerr comes last and so also wipes the error bit a failed seek has
    // just set.
    fseek(s, 0, 0);
    clearerr(s);
}

int ferror(FILE *s)
{
    check_stream(s);
    if (is_special(s)) {
        c_library_failure<304, failure_mask::kSetUp>();
        return 0;
    }
    // Gives the flag bit itself, 0x80 rather than 1, so callers may only test it against zero.
    return s->flags & kError;
}

int feof(FILE *s)
{
    check_stream(s);
    return is_special(s) ? 0 : s->flags & kEndOfFile;
}

void clearerr(FILE *s)
{
    check_stream(s);
    if (is_special(s)) {
        c_library_failure<304, failure_mask::kSetUp>();
        return;
    }
    s->flags &= ~(kError | kEndOfFile);
}

}
