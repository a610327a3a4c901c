// Reading streams: fgetc and its forms, ungetc, fgets, gets, fread and the
// refill. Text mode delivers CR LF as LF; fgetc ends at Ctrl-Z.
#include "streams.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/text_windows.h"

#include <new>

using namespace streams;

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr int kGetsLimit = 256;

void *window_of(const FILE *s) { return reinterpret_cast<void *>(static_cast<intptr_t>(s->descriptor)); }

int read_failure(FILE *s, uint32_t indicator)
{
    s->flags |= indicator;
    c_library_failure<306, failure_mask::kRead>();
    return EOF;
}

// The next buffered byte, refilling when the buffer is used up; -1 at the
// end of the data or on failure (the indicators say which).
int next_buffered_byte(FILE *s)
{
    if (s->used >= s->valid && (_fill_buffer(s) != 0 || s->valid == 0))
        return -1;
    ++s->position;
    ++s->used;
    return static_cast<unsigned char>(*s->ptr++);
}

// After a consumed CR: an LF that follows is taken with it.
int after_carriage_return(FILE *s)
{
    if (s->used >= s->valid && (_fill_buffer(s) != 0 || s->valid == 0))
        return '\r';
    if (*s->ptr != '\n')
        return '\r';
    ++s->position;
    ++s->used;
    ++s->ptr;
    return '\n';
}

// The pushed-back characters, newest first, as fgetc takes them: each is
// freed and advances the position. Returns the bytes stored.
size_t take_push_back(FILE *s, char *destination, size_t wanted)
{
    size_t stored = 0;
    while (stored < wanted && s->push_back) {
        auto *node = static_cast<push_back_node *>(s->push_back);
        s->push_back = node->next;
        destination[stored++] = static_cast<char>(node->character);
        operator delete(node);
        ++s->position;
    }
    return stored;
}

int ordinary_fgetc(FILE *s)
{
    if (s->state == kWriting) {
        s->flags |= kError;
        c_library_failure<309, failure_mask::kRead>();
        return EOF;
    }
    s->state = kReading;
    char pushed;
    if (take_push_back(s, &pushed, 1))
        return static_cast<unsigned char>(pushed);
    if (s->flags & kEndOfFile) {
        if (s != standard_stream(0))
            return read_failure(s, 0);
        s->flags &= ~kEndOfFile;
    }
    // Line mode reads the descriptor byte by byte, but bytes an earlier fread
    // left in the buffer come first.
    if (s->mode == kLineMode && s->used >= s->valid) {
        unsigned char byte;
        int got = read_descriptor(s, &byte, 1);
        if (got == 0)
            return read_failure(s, kEndOfFile);
        if (got != 1)
            return read_failure(s, kError);
        if (byte == kCtrlZ && is_text(s))
            return read_failure(s, kEndOfFile);
        ++s->position;
        return byte;
    }
    int c = next_buffered_byte(s);
    if (c < 0)
        return read_failure(s, 0);
    if (!is_text(s))
        return c;
    if (c == kCtrlZ) {
        s->valid = s->used;
        return read_failure(s, kEndOfFile);
    }
    return c == '\r' ? after_carriage_return(s) : c;
}


size_t read_text_directly(FILE *s, char *destination, size_t wanted);

// Copies text-mode input out of the buffer: CR LF becomes LF, a lone CR
// stays, Ctrl-Z is an ordinary byte. Stops when `wanted` bytes are stored or
// the data ends; returns the bytes stored.
size_t read_text(FILE *s, char *destination, size_t wanted)
{
    size_t stored = 0;
    while (stored < wanted) {
        if (s->used >= s->valid && s->mode != kLineMode && wanted - stored >= static_cast<size_t>(s->size)) {
            size_t direct = read_text_directly(s, destination + stored, wanted - stored);
            stored += direct;
            if (direct == 0)
                break;
            continue;
        }
        if (s->used >= s->valid && (_fill_buffer(s) != 0 || s->valid == 0))
            break;
        size_t available = static_cast<size_t>(s->valid - s->used);
        size_t run = wanted - stored < available ? wanted - stored : available;
        auto *cr = static_cast<const char *>(memchr(s->ptr, '\r', run));
        size_t plain = cr ? static_cast<size_t>(cr - s->ptr) : run;
        memcpy(destination + stored, s->ptr, plain);
        stored += plain;
        s->ptr += plain;
        s->used += static_cast<int>(plain);
        s->position += static_cast<int>(plain);
        if (cr) {
            ++s->ptr;
            ++s->used;
            ++s->position;
            destination[stored++] = static_cast<char>(after_carriage_return(s));
        }
    }
    return stored;
}

// A fully buffered text stream with nothing buffered and a large request:
// the bytes are read straight into the destination and CR LF pairs closed up
// there. A CR at the end of a piece looks at the next byte through the buffer.
size_t read_text_directly(FILE *s, char *destination, size_t wanted)
{
    size_t stored = 0;
    while (wanted - stored >= static_cast<size_t>(s->size) && s->used >= s->valid &&
           !(s->flags & (kEndOfFile | kError))) {
        size_t rest = wanted - stored;
        int ask = rest > 0x40000000u ? 0x40000000 : static_cast<int>(rest);
        char *piece = destination + stored;
        int got = read_descriptor(s, piece, ask);
        if (got <= 0) {
            s->flags |= got < 0 ? kError : kEndOfFile;
            break;
        }
        s->position += got;
        size_t out = 0;
        for (int i = 0; i < got; ++i) {
            char c = piece[i];
            if (c == '\r' && i + 1 < got && piece[i + 1] == '\n')
                continue;
            piece[out++] = c;
        }
        if (piece[got - 1] == '\r') {
            s->used = s->valid = 0;
            s->ptr = s->base;
            piece[out - 1] = static_cast<char>(after_carriage_return(s));
        }
        stored += out;
    }
    return stored;
}

// Binary reads keep asking until the request is met or the data ends, so a
// pipe's partial answer is not taken for the end of the file.
size_t read_binary(FILE *s, char *destination, size_t wanted, bool after_read)
{
    size_t delivered = 0;
    if (after_read && s->used < s->valid) {
        size_t available = static_cast<size_t>(s->valid - s->used);
        delivered = wanted < available ? wanted : available;
        memcpy(destination, s->ptr, delivered);
        s->ptr += delivered;
        s->used += static_cast<int>(delivered);
    }
    s->state = kReading;
    while (delivered < wanted) {
        size_t rest = wanted - delivered;
        int ask = rest > 0x40000000u ? 0x40000000 : static_cast<int>(rest);
        int got = read_descriptor(s, destination + delivered, ask);
        if (got < 0) {
            s->flags |= kError;
            break;
        }
        if (got == 0) {
            s->flags |= kEndOfFile;
            break;
        }
        delivered += static_cast<size_t>(got);
    }
    s->position += static_cast<int>(delivered);
    return delivered;
}

}  // namespace

extern "C" {

int _fill_buffer(FILE *s)
{
    if (s->flags & kEndOfFile)
        return -1;
    s->used = s->valid = 0;
    s->ptr = s->base;
    if (s->mode == kLineMode) {
        while (s->valid < s->size) {
            int got = read_descriptor(s, s->base + s->valid, 1);
            if (got < 0) {
                s->flags |= kError;
                return -1;
            }
            if (got == 0)
                break;
            if (s->base[s->valid++] == '\n')
                break;
        }
        return 0;
    }
    int got = read_descriptor(s, s->base, s->size);
    if (got < 0) {
        s->flags |= kError;
        return -1;
    }
    if (got == 0)
        s->flags |= kEndOfFile;
    s->valid = got;
    return 0;
}

int fgetc(FILE *s)
{
    check_stream(s);
    make_default_window_for(s);
    if (is_special(s))
        return text_windows::get_char(window_of(s)) & 0xFF;
    return ordinary_fgetc(s);
}

int getchar() { return fgetc(standard_stream(0)); }

int ungetc(int character, FILE *s)
{
    check_stream(s);
    push_back_node *node = character == EOF ? nullptr : new (std::nothrow) push_back_node;
    if (!node) {
        c_library_failure<307, failure_mask::kWrite>();
        return EOF;
    }
    node->character = static_cast<unsigned char>(character);
    node->next = static_cast<push_back_node *>(s->push_back);
    s->push_back = node;
    --s->position;
    s->flags &= ~kEndOfFile;
    return static_cast<unsigned char>(character);
}

// At most count-1 characters before the NUL; in text mode every CR is
// dropped, and uses up one of them.
char *fgets(char *buffer, int count, FILE *s)
{
    check_stream(s);
    make_default_window_for(s);
    if (count < 1)
        return nullptr;
    if (is_special(s)) {
        char line[256];
        text_windows::get_line(window_of(s), line, static_cast<int>(sizeof line));
        size_t length = strlen(line);
        line[length] = '\n';
        size_t keep = length + 1 < static_cast<size_t>(count - 1) ? length + 1 : static_cast<size_t>(count - 1);
        memcpy(buffer, line, keep);
        buffer[keep] = 0;
        return buffer;
    }
    if (s->flags & kEndOfFile) {
        if (s != standard_stream(0)) {
            c_library_failure<306, failure_mask::kRead>();
            return nullptr;
        }
        s->flags &= ~kEndOfFile;
    }
    int stored = 0, calls = 0;
    for (int counter = 1; counter < count && !(s->flags & (kEndOfFile | kError)); ++counter) {
        int c = ordinary_fgetc(s);
        ++calls;
        if (c == EOF)
            continue;
        if (c == '\r' && is_text(s))
            continue;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if ((s->flags & kEndOfFile) && calls == 1) {
        c_library_failure<306, failure_mask::kRead>();
        return nullptr;
    }
    buffer[stored] = 0;
    if (s->flags & kError) {
        c_library_failure<306, failure_mask::kRead>();
        return nullptr;
    }
    return buffer;
}

// Unbounded by contract: at most 256 bytes go into the caller's buffer.
char *gets(char *buffer)
{
    if (!fgets(buffer, kGetsLimit, standard_stream(0)))
        return nullptr;
    size_t length = strlen(buffer);
    if (length && buffer[length - 1] == '\n')
        buffer[length - 1] = 0;
    return buffer;
}

size_t fread(void *destination, size_t size, size_t count, FILE *s)
{
    check_stream(s);
    if (is_special(s))
        runtime_error<304>();
    if (!destination || !size || !count || (s->flags & kEndOfFile))
        return 0;
    if (!(s->flags & kRead)) {
        s->flags |= kError;
        c_library_failure<314, failure_mask::kRead>();
        return 0;
    }
    if (s->state == kWriting) {
        s->flags |= kError;
        c_library_failure<309, failure_mask::kRead>();
        return 0;
    }
    if (count > static_cast<size_t>(-1) / size)
        return 0;
    size_t wanted = size * count;
    auto *d = static_cast<char *>(destination);
    // Characters pushed back with ungetc come first, then the file's bytes.
    bool after_read = s->state == kReading;
    size_t pushed = take_push_back(s, d, wanted);
    if (pushed)
        s->state = kReading;
    if (pushed == wanted)
        return wanted / size;
    if (!is_text(s))
        return (pushed + read_binary(s, d + pushed, wanted - pushed, after_read)) / size;
    if (!after_read && (_fill_buffer(s) != 0 || s->valid == 0)) {
        s->state = kReading;
        return pushed / size;
    }
    s->state = kReading;
    size_t stored = pushed + read_text(s, d + pushed, wanted - pushed);
    if ((s->flags & kError) && !(s->flags & kEndOfFile))
        return 0;
    return stored / size;
}

}
