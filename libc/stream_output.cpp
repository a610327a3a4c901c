// Writing streams: fputc and its forms, fputs, puts, fwrite, perror. Text
// mode writes '\n' as CR LF; output waits in the buffer until it fills, a
// newline in line mode, or after every call with the flush-every-call bit.
#include "streams.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/text_windows.h"

using namespace streams;

namespace {

bool put_one(FILE *s, char byte)
{
    if (s->used >= s->size && fflush(s) != 0)
        return false;
    s->base[s->used++] = byte;
    ++s->position;
    s->state = kWriting;
    return true;
}

bool flush_after_call(FILE *s)
{
    return !((s->flags & kFlushEveryCall) && s->used > 0) || fflush(s) == 0;
}

// Refusals shared by fputc and fwrite: not open for writing, or a read last.
template <int NotWritable>
bool may_write(FILE *s, uint32_t writable)
{
    if (!(s->flags & writable)) {
        s->flags |= kError;
        c_library_failure<NotWritable, failure_mask::kWrite>();
        return false;
    }
    if (s->state == kReading) {
        c_library_failure<310, failure_mask::kWrite>();
        return false;
    }
    return true;
}

int write_failure()
{
    c_library_failure<307, failure_mask::kWrite>();
    return EOF;
}

// A fully buffered text stream with an empty buffer and more to write than
// the buffer holds: the translation goes out in large pieces from a local
// block, as the buffer would have sent it, only in fewer writes. Returns the
// source bytes taken, or -1 when a write failed.
constexpr size_t kDirectBlock = 16384;

long put_text_directly(FILE *s, const char *bytes, size_t count)
{
    char block[kDirectBlock];
    size_t taken = 0;
    while (count - taken >= static_cast<size_t>(s->size)) {
        size_t produced = 0;
        while (taken < count && produced < kDirectBlock - 1) {
            char c = bytes[taken++];
            if (c == '\n')
                block[produced++] = '\r';
            block[produced++] = c;
        }
        if (write_descriptor(s, block, static_cast<int>(produced)) < 0) {
            s->flags |= kError;
            return -1;
        }
        s->position += static_cast<int>(produced);
        s->state = kWriting;
    }
    return static_cast<long>(taken);
}

}  // namespace

namespace streams {

bool put_bytes(FILE *s, const char *bytes, size_t count)
{
    bool translate = is_text(s), line = s->mode == kLineMode;
    if (translate && !line && s->used == 0 && count >= static_cast<size_t>(s->size)) {
        long taken = put_text_directly(s, bytes, count);
        if (taken < 0)
            return false;
        bytes += taken;
        count -= static_cast<size_t>(taken);
    }
    bool ok = true;
    while (count && ok) {
        if (s->used >= s->size && fflush(s) != 0) {
            ok = false;
            break;
        }
        size_t room = static_cast<size_t>(s->size - s->used);
        size_t run = count < room ? count : room;
        if (translate || line)
            if (auto *newline = static_cast<const char *>(memchr(bytes, '\n', run)))
                run = static_cast<size_t>(newline - bytes);
        if (run) {
            memcpy(s->base + s->used, bytes, run);
            s->used += static_cast<int>(run);
            s->position += static_cast<int>(run);
            s->state = kWriting;
            bytes += run;
            count -= run;
            continue;
        }
        // A newline at the front.
        ok = (!translate || put_one(s, '\r')) && put_one(s, '\n') && (!line || fflush(s) == 0);
        ++bytes;
        --count;
    }
    s->ptr = s->base + s->used;
    return ok;
}

}  // namespace streams

extern "C" {

int fputc(int character, FILE *s)
{
    check_stream(s);
    make_default_window_for(s);
    char byte = static_cast<char>(character);
    if (is_special(s)) {
        text_windows::output_to_special_stream(s, &byte, 1);
        return character;
    }
    if (!may_write<307>(s, kWrite))
        return EOF;
    if (!put_bytes(s, &byte, 1) || !flush_after_call(s))
        return write_failure();
    return character;
}

int putchar(int character) { return fputc(character, standard_stream(1)); }

size_t fwrite(const void *source, size_t size, size_t count, FILE *s)
{
    check_stream(s);
    if (is_special(s))
        runtime_error<304>();
    if (!size || !count)
        return 0;
    if (!may_write<313>(s, kWrite | kAppend))
        return 0;
    if ((s->flags & kAppend) && fseek(s, 0, 2) != 0) {
        write_failure();
        return 0;
    }
    s->state = kWriting;
    if (count > static_cast<size_t>(-1) / size)
        return 0;
    size_t total = size * count;
    auto *bytes = static_cast<const char *>(source);
    bool ok;
    if (is_text(s)) {
        ok = put_bytes(s, bytes, total);
    } else {
        ok = s->used == 0 || fflush(s) == 0;
        if (ok) {
            int written = write_descriptor_paying_gap(s, bytes, static_cast<int>(total));
            ok = written >= 0;
            if (ok)
                s->position += written;
            else
                s->flags |= kError;
        }
    }
    if (!flush_after_call(s)) {
        write_failure();
        return 0;
    }
    if (!ok || (s->flags & kError))
        return 0;
    s->state = kWriting;
    return total / size;
}

int fputs(const char *text, FILE *s)
{
    check_stream(s);
    make_default_window_for(s);
    size_t length = strlen(text);
    if (is_special(s)) {
        text_windows::output_to_special_stream(s, text, static_cast<int>(length));
        return 0;
    }
    fwrite(text, 1, length, s);
    return (s->flags & kError) ? EOF : 0;
}

int puts(const char *text)
{
    FILE *out = standard_stream(1);
    int first = fputs(text, out);
    int second = fputc('\n', out);
    return first == EOF || second == EOF ? EOF : 0;
}

void perror(const char *prefix)
{
    FILE *err = standard_stream(2);
    const char *text = strerror(get_errno());
    if (prefix && *prefix) {
        fputs(prefix, err);
        fputs(": ", err);
    }
    fputs(text, err);
    fputc('\n', err);
}

}
