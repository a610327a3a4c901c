// The resource compressor (resource_codec.h).
#include "resource_codec.h"

#include <new>

#if defined(_WIN32)
#include "include/stdio.h"
#include "include/stdlib.h"
#include "include/string.h"
#include "runtime/core/runtime.h"
#else
#include <cstdio>
#include <cstdlib>
#include <cstring>
#endif

namespace resource_codec {
namespace {

[[noreturn]] void out_of_memory()
{
#if defined(_WIN32)
    runtime_error<199>();
#else
    std::abort();
#endif
}

constexpr int kLiteral = 31;  // the 5-bit head of a literal outside a run
constexpr int kFirstBlock = 10000;
constexpr int kSpareRoom = 50;  // more than any token appends

// ---- Decoding --------------------------------------------------------------------

// The bits of [next, end) least significant first; past end, zeros.
class bit_reader {
public:
    bit_reader(const unsigned char *stream, int length) : next_(stream), end_(stream + (length > 0 ? length : 0)) {}

    uint32_t take(int n)
    {
        if (count_ < n)
            refill();
        const uint32_t value = static_cast<uint32_t>(bits_) & ((1u << n) - 1);
        bits_ >>= n;
        count_ -= n;
        return value;
    }

    // Every bit of the stream has been read.
    bool used_up() const { return next_ == end_ && count_ <= 0; }

private:
    void refill()
    {
        // Only bytes inside the stream enter; a shortfall leaves zero bits.
        if (count_ < 0)
            count_ = 0;
        while (count_ <= 56 && next_ != end_) {
            bits_ |= static_cast<uint64_t>(*next_++) << count_;
            count_ += 8;
        }
    }

    const unsigned char *next_;
    const unsigned char *end_;
    uint64_t bits_ = 0;
    int count_ = 0;  // real bits in bits_; negative once the zeros past the end are read
};

char *decode(const unsigned char *stream, int length, int *output_length)
{
    bit_reader in(stream, length);
    if (in.take(8) != 1)
        return nullptr;
    size_t size = kFirstBlock;
    auto *block = static_cast<unsigned char *>(malloc(size));
    if (!block)
        out_of_memory();
    memset(block, ' ', kWindow);
    size_t out = kWindow;
    bool in_run = false;
    while (!in.used_up()) {
        if (size - out < kSpareRoom) {
            const size_t larger = size + size / 2;
            auto *grown = static_cast<unsigned char *>(realloc(block, larger));
            if (!grown)
                out_of_memory();
            block = grown;
            size = larger;
        }
        if (in_run) {
            if (in.take(1))
                block[out++] = static_cast<unsigned char>(in.take(8));
            else
                in_run = false;
            continue;
        }
        const uint32_t head = in.take(5);
        if (head == kLiteral) {
            block[out++] = static_cast<unsigned char>(in.take(8));
            in_run = true;
            continue;
        }
        const uint32_t offset = head * 128 + in.take(7);
        if (offset == 0)
            break;
        uint32_t count;
        switch (in.take(2)) {
        case 0: count = 2; break;
        case 1: count = 3; break;
        case 2: count = 4 + in.take(3); break;
        default: count = 12 + in.take(5); break;
        }
        // offset <= 3,967 and out >= 3,968: the source lies in the block.
        const unsigned char *from = block + out - kWindow + offset;
        unsigned char *to = block + out;
        if (static_cast<uint32_t>(kWindow) - offset >= count)
            memcpy(to, from, count);
        else
            for (uint32_t i = 0; i < count; ++i)
                to[i] = from[i];
        out += count;
    }
    const size_t produced = out - kWindow;
    memmove(block, block + kWindow, produced);
    // A block of at least one byte, so that an empty result is not null.
    if (auto *shrunk = static_cast<unsigned char *>(realloc(block, produced ? produced : 1)))
        block = shrunk;
    *output_length = static_cast<int>(produced);
    return reinterpret_cast<char *>(block);
}

// ---- Encoding ----------------------------------------------------------------------

struct match {
    int offset = 0;
    int length = 0;
};

// How far the start at window offset k may run: to the end of the window,
// except that the newest start also takes the first byte at the position;
// never past the input, never past the longest match written.
int match_limit(int k, int remaining)
{
    int limit = k == kLastStart ? 3 : kWindow - k;
    if (limit > remaining)
        limit = remaining;
    return limit < kLongestMatch ? limit : kLongestMatch;
}

int match_length(const unsigned char *start, const unsigned char *here, int limit)
{
    int n = 2;
    while (n < limit && start[n] == here[n])
        ++n;
    return n;
}

// Keeps the start at offset k when its n bytes are more than the best so
// far; true once a match is long enough to end the search.
bool keep_longer(match &best, int k, int n)
{
    if (n <= best.length)
        return false;
    best = {k, n};
    return n > kLongEnough;
}

// The plain search: every offset from 1 up, the longest kept (the oldest
// among equals), ended by the first match longer than 20.
match seek_plain(const unsigned char *here, int remaining)
{
    match best;
    if (remaining < 2)
        return best;
    const unsigned char *window = here - kWindow;
    for (int k = 1; k <= kLastStart; ++k) {
        if (window[k] != here[0] || window[k + 1] != here[1])
            continue;
        if (keep_longer(best, k, match_length(window + k, here, match_limit(k, remaining))))
            break;
    }
    return best;
}

// The same choice from lists of the starts of each two-byte value, oldest
// first. A start leaves its list when it falls out of the window, always
// as the list's head (starts join and leave in the order of the input); so
// the links need only a ring of 4,096 slots, and no old start is ever walked.
class start_index {
public:
    start_index()
    {
        for (int &h : head_)
            h = -1;
        for (int &t : tail_)
            t = -1;
    }

    match seek(const unsigned char *buffer, int position, int remaining)
    {
        match best;
        if (remaining < 2)
            return best;
        const unsigned char *here = buffer + position;
        const int base = position - kWindow;  // buffer index of window byte 0
        // The position moves at most 43 bytes a call: a ring slot taken here
        // belonged to a start that left at an earlier call.
        for (; added_ <= base + kLastStart; ++added_) {
            const int pair = pair_at(buffer, added_);
            next_[added_ & kRingMask] = -1;
            if (tail_[pair] < 0)
                head_[pair] = added_;
            else
                next_[tail_[pair] & kRingMask] = added_;
            tail_[pair] = added_;
        }
        for (; left_ <= base; ++left_) {
            const int pair = pair_at(buffer, left_);
            head_[pair] = next_[left_ & kRingMask];
            if (head_[pair] < 0)
                tail_[pair] = -1;
        }
        for (int s = head_[pair_at(buffer, position)]; s >= 0; s = next_[s & kRingMask]) {
            const int k = s - base;
            if (keep_longer(best, k, match_length(buffer + s, here, match_limit(k, remaining))))
                break;
        }
        return best;
    }

private:
    static constexpr int kRingMask = 4095;
    static int pair_at(const unsigned char *buffer, int s) { return buffer[s] | buffer[s + 1] << 8; }

    int head_[65536];
    int tail_[65536];
    int next_[kRingMask + 1];
    int added_ = 0;  // starts below this are listed
    int left_ = 0;   // starts below this have left their lists
};

void put(int value, unsigned char **byte, int *bit, int n) { send_info(value, byte, bit, n); }

}  // namespace

char *compress_window_buffer(char *buffer, int n, int *output_length, search how)
{
    if (n < 0)
        n = 0;
    const int room = static_cast<int>((n + 1000) * 1.2);
    auto *stream = static_cast<unsigned char *>(malloc(static_cast<size_t>(room)));
    if (!stream)
        out_of_memory();
    auto *data = reinterpret_cast<unsigned char *>(buffer);
    memset(data, ' ', kWindow);
    start_index *index = nullptr;
    if (how == search::indexed) {
        index = static_cast<start_index *>(malloc(sizeof(start_index)));
        if (!index)
            out_of_memory();
        new (index) start_index();
    }

    unsigned char *byte = stream;
    int bit = 0;
    put(1, &byte, &bit, 8);
    bool in_run = false;
    const int end = kWindow + n;
    for (int p = kWindow; p < end;) {
        const int remaining = end - p;
        const match m = index ? index->seek(data, p, remaining) : seek_plain(data + p, remaining);
        if (m.length < 2) {
            if (in_run) {
                put(1, &byte, &bit, 1);
            } else {
                put(kLiteral, &byte, &bit, 5);
                in_run = true;
            }
            put(data[p], &byte, &bit, 8);
            ++p;
            continue;
        }
        if (in_run) {
            put(0, &byte, &bit, 1);
            in_run = false;
        }
        put((m.offset & 127) << 5 | m.offset >> 7, &byte, &bit, 12);
        const int length = m.length < kLongestMatch ? m.length : kLongestMatch;
        if (length == 2) {
            put(0, &byte, &bit, 2);
        } else if (length == 3) {
            put(1, &byte, &bit, 2);
        } else if (length <= 11) {
            put(2, &byte, &bit, 2);
            put(length - 4, &byte, &bit, 3);
        } else {
            put(3, &byte, &bit, 2);
            put(length - 12, &byte, &bit, 5);
        }
        p += length;
    }
    if (in_run)
        put(0, &byte, &bit, 1);
    put(0, &byte, &bit, 12);
    if (index) {
        index->~start_index();
        free(index);
    }
    const int written = static_cast<int>(byte - stream) + (bit ? 1 : 0);
    if (auto *shrunk = static_cast<unsigned char *>(realloc(stream, static_cast<size_t>(written))))
        stream = shrunk;
    *output_length = written;
    return reinterpret_cast<char *>(stream);
}

char *read_container(const void *resource, size_t size, const char *magic, int *output_length)
{
    if (!resource || size < 8)
        return nullptr;
    const auto *bytes = static_cast<const unsigned char *>(resource);
    if (memcmp(bytes, magic, 4) != 0)
        return nullptr;
    const uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    if (length > size - 8 || length > 0x7FFFFFFFu)
        return nullptr;
    return __brox_decompress(reinterpret_cast<const char *>(bytes + 8), static_cast<int>(length), output_length);
}

char *pack_container(const char *magic, const void *data, int n, int *output_length)
{
    if (n < 0)
        n = 0;
    auto *buffer = static_cast<char *>(malloc(static_cast<size_t>(kWindow) + static_cast<size_t>(n)));
    if (!buffer)
        out_of_memory();
    if (n)
        memcpy(buffer + kWindow, data, static_cast<size_t>(n));
    int length = 0;
    char *stream = __brox_compress2(buffer, n, &length);
    free(buffer);
    auto *container = static_cast<unsigned char *>(malloc(static_cast<size_t>(length) + 8));
    if (!container)
        out_of_memory();
    memcpy(container, magic, 4);
    for (int i = 0; i < 4; ++i)
        container[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(length) >> (8 * i));
    memcpy(container + 8, stream, static_cast<size_t>(length));
    free(stream);
    *output_length = length + 8;
    return reinterpret_cast<char *>(container);
}

}  // namespace resource_codec

extern "C" {

char *__brox_decompress(const char *stream, int length, int *output_length)
{
    return resource_codec::decode(reinterpret_cast<const unsigned char *>(stream), length, output_length);
}

char *__brox_compress2(char *buffer, int n, int *output_length)
{
    return resource_codec::compress_window_buffer(buffer, n, output_length, resource_codec::search::indexed);
}

char *__brox_compress1(char *buffer, int n, int *output_length)
{
    if (n < 0)
        n = 0;
    auto *grown = static_cast<char *>(realloc(buffer, static_cast<size_t>(n) + resource_codec::kWindow));
    if (!grown)
        resource_codec::out_of_memory();
    memmove(grown + resource_codec::kWindow, grown, static_cast<size_t>(n));
    char *stream = __brox_compress2(grown, n, output_length);
    free(grown);
    return stream;
}

char *__brox_compress(const char *file_name, int *output_length)
{
    FILE *file = fopen(file_name, "rb");
    if (!file)
        return nullptr;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    if (size < 0)
        size = 0;
    fseek(file, 0, SEEK_SET);
    auto *buffer = static_cast<char *>(malloc(static_cast<size_t>(size) + resource_codec::kWindow));
    if (!buffer)
        resource_codec::out_of_memory();
    const size_t got = size ? fread(buffer + resource_codec::kWindow, 1, static_cast<size_t>(size), file) : 0;
    fclose(file);
    char *stream = __brox_compress2(buffer, static_cast<int>(got), output_length);
    free(buffer);
    return stream;
}

void send_info(int value, unsigned char **byte, int *bit, int n)
{
    auto bits = static_cast<uint32_t>(value);
    while (n > 0) {
        const int room = 8 - *bit;
        const int k = n < room ? n : room;
        const unsigned kept = **byte & ((1u << *bit) - 1);
        **byte = static_cast<unsigned char>(kept | (bits & ((1u << k) - 1)) << *bit);
        bits >>= k;
        n -= k;
        *bit += k;
        if (*bit == 8) {
            *bit = 0;
            ++*byte;
        }
    }
}

int get_bits(unsigned char **byte, int *bit, int n)
{
    uint32_t value = 0;
    for (int got = 0; got < n;) {
        const int room = 8 - *bit;
        const int k = n - got < room ? n - got : room;
        value |= static_cast<uint32_t>(**byte >> *bit & ((1u << k) - 1)) << got;
        got += k;
        *bit += k;
        if (*bit == 8) {
            *bit = 0;
            ++*byte;
        }
    }
    return static_cast<int>(value);
}

}  // extern "C"
