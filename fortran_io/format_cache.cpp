// Run-time formats compiled once: the words of each format text, with the
// ANSI mode they were compiled in, are kept for the statements that meet
// the same text later. Kept words are never written again, so a nested
// statement's format leaves the outer statement's as they are; a kept
// format gives way to a new one only when no statement under way points
// into it. A text that fails is not kept: its error comes at every use.
#include "error_handler.h"
#include "format_compiler.h"
#include "statement_bodies.h"

#include <cstring>
#include <new>

namespace {

constexpr int kEntries = 32;          // formats kept, unless more are in use at once
constexpr int kWordBudget = 1 << 16;  // their words together (a single format may be larger)

struct CachedFormat {
    uint32_t hash;
    int32_t length;   // of the text
    int32_t ansi;
    int32_t words;
    uint32_t lastUse;
    SingleDescriptor single;
    uint16_t *block;  // the words, then the text
    const char *text() const { return reinterpret_cast<const char *>(block + words); }
};

struct FormatCache {
    CachedFormat *entries = nullptr;
    int count = 0;
    int capacity = 0;
    int totalWords = 0;
    uint32_t clock = 0;
};
FormatCache cache;

}  // namespace

LastRunTimeFormat IO_last_run_time_format;

namespace {

uint32_t text_hash(const char *text, int length, int ansi)
{
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(ansi);
    for (int i = 0; i < length; ++i)
        h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return h;
}

bool matches(const CachedFormat &e, uint32_t hash, const char *text, int length, int ansi)
{
    return e.hash == hash && e.length == length && e.ansi == ansi && IO_same_text(e.text(), text, length);
}

bool points_into(const IO_type *chain, const CachedFormat &e)
{
    const auto first = reinterpret_cast<uintptr_t>(e.block);
    const auto last = reinterpret_cast<uintptr_t>(e.block + e.words);
    for (const IO_type *b = chain; b; b = b->previous) {
        const auto at = reinterpret_cast<uintptr_t>(b->formatWords);
        if (b->busy && at >= first && at <= last)
            return true;
    }
    return false;
}

bool in_use(const CachedFormat &e) { return points_into(io.current, e) || points_into(io.savedBlock, e); }

void forget(int i)
{
    cache.totalWords -= cache.entries[i].words;
    operator delete(cache.entries[i].block);
    cache.entries[i] = cache.entries[--cache.count];
}

// Makes room for one more entry: the least recently used formats that no
// statement is using go while the cache is over its bounds.
void make_room(int words)
{
    IO_last_run_time_format = {};   // entries may go or move
    while (cache.count > 0 && (cache.count >= kEntries || cache.totalWords + words > kWordBudget)) {
        int oldest = -1;
        for (int i = 0; i < cache.count; ++i) {
            if ((oldest < 0 || cache.entries[i].lastUse < cache.entries[oldest].lastUse) && !in_use(cache.entries[i]))
                oldest = i;
        }
        if (oldest < 0)
            break;   // every format is in use: the cache grows for a while
        forget(oldest);
    }
    if (cache.count == cache.capacity) {
        const int capacity = cache.capacity ? 2 * cache.capacity : kEntries;
        auto *entries = static_cast<CachedFormat *>(operator new(sizeof(CachedFormat) * capacity, std::nothrow));
        if (!entries)
            IO_out_of_memory("Not enough memory to allocate run-time format buffer");
        if (cache.count)
            memcpy(entries, cache.entries, sizeof(CachedFormat) * cache.count);
        operator delete(cache.entries);
        cache.entries = entries;
        cache.capacity = capacity;
    }
}

}  // namespace

extern "C" int IO_parse_format_string(const char *text, uint16_t *words)
{
    const int length = static_cast<int>(strlen(text));
    const format_compiler::Result r =
        format_compiler::compile(text, length, io.current && io.current->ansiMode, words);
    if (r.error)
        IO_error(r.error);
    return r.words;
}

namespace {

// The entry of the text, found or compiled now.
CachedFormat &find_or_compile(const char *text, int length, int ansi)
{
    if (const void *nul = memchr(text, 0, static_cast<size_t>(length)))
        length = static_cast<int>(static_cast<const char *>(nul) - text);
    const uint32_t hash = text_hash(text, length, ansi);
    int found = -1;
    for (int i = 0; i < cache.count && found < 0; ++i) {
        if (matches(cache.entries[i], hash, text, length, ansi))
            found = i;
    }

    if (found < 0) {   // compiled now
        const int room = format_compiler::max_words(length);
        if (io.formatWordBufferWords < room)
            IO_allocate_rtf_buffer(room, 1);
        const format_compiler::Result r = format_compiler::compile(text, length, ansi, io.formatWordBuffer);
        if (r.error)
            IO_error(r.error);
        IO_check_compiled_format(io.formatWordBuffer, io.formatWordBuffer + r.words);
        make_room(r.words);
        const size_t bytes = static_cast<size_t>(r.words) * sizeof(uint16_t);
        auto *block = static_cast<uint16_t *>(operator new(bytes + static_cast<size_t>(length), std::nothrow));
        if (!block)
            IO_out_of_memory("Not enough memory to allocate run-time format buffer");
        memcpy(block, io.formatWordBuffer, bytes);
        memcpy(block + r.words, text, static_cast<size_t>(length));
        found = cache.count++;
        cache.entries[found] = {hash, length, ansi, r.words, 0, IO_single_descriptor(block, block + r.words), block};
        cache.totalWords += r.words;
    }

    return cache.entries[found];
}

}  // namespace

const uint16_t *IO_run_time_format(const char *text, int length, int ansi, const uint16_t **end,
                                   const SingleDescriptor **single)
{
    // The format met last is taken in line by the statements themselves
    // (IO_last_run_time_format): a call comes for another text.
    CachedFormat *e = &find_or_compile(text, length, ansi ? 1 : 0);
    e->lastUse = ++cache.clock;
    *end = e->block + e->words;
    if (single)
        *single = &e->single;
    IO_last_run_time_format = {e->text(), e->length, e->ansi, e->block, *end, &e->single, &e->lastUse, &cache.clock};
    return e->block;
}
