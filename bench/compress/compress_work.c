/* Compression-like byte work, in C89, built three ways by bench/compress:
 * against broxlibc as the README builds one's own program, the same with
 * -ffreestanding, and against msvcrt. Text made of words (strlen, memcpy)
 * is compressed block by block with a hash chain (the table cleared with
 * memset, four-byte loads with memcpy) into runs of literals and matches,
 * decompressed (memcpy of runs and of matches that do not overlap) and
 * compared. Prints the best time of a round trip (of rounds of several,
 * longer than the clock's step) in nanoseconds per input byte; exit code 1
 * when the round trip differs. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* 2 MiB, which is exactly 64 blocks of BLOCK_BYTES. */
#define INPUT_BYTES (2L << 20)
/* Positions within a block run to 32767, so they fit an unsigned short and never equal EMPTY. A
   larger block would need wider tables and a wider offset in the records. */
#define BLOCK_BYTES 32768L
#define HASH_BITS 12
#define EMPTY 0xFFFFu
#define MIN_MATCH 4
/* Match lengths and literal counts are each stored in one byte, hence 255 for both. */
#define MAX_MATCH 255
#define MAX_LITERALS 255
#define CHAIN_TRIES 8
#define ROUNDS 5
#define TRIPS_PER_ROUND 8

static const char *const words[] = {"the ", "library ", "compresses ", "bytes ", "of ", "text ", "and ",
                                    "records, ", "each ", "window ", "keeps ", "a ", "hash ", "chain\n",
                                    "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ", "dog. "};

static unsigned long seed = 12345;

/* Returns 0 to 32767. Bits 16 to 30 depend only on lower bits of the seed, so a 32-bit and a
   64-bit unsigned long give the same sequence. */
static unsigned next_random(void)
{
    seed = seed * 1103515245UL + 12345UL;
    return (unsigned)(seed >> 16) & 0x7FFF;
}

static void make_input(unsigned char *data, long n)
{
    long used = 0;
    while (used < n) {
        const char *word = words[next_random() % (sizeof words / sizeof words[0])];
        long length = (long)strlen(word);
        if (length > n - used)
            length = n - used;
        memcpy(data + used, word, (size_t)length);
        used += length;
        /* The last word is cut to fit and may fill the buffer, so used is tested again before a
           digit is added. */
        if (next_random() % 16 == 0 && used < n)
            data[used++] = (unsigned char)('0' + next_random() % 10);
    }
}

/* memcpy allows any alignment, which a cast to unsigned * would not. */
static unsigned load32(const unsigned char *p)
{
    unsigned v;
    memcpy(&v, p, 4);
    return v;
}

static void store32(unsigned char *p, unsigned v) { memcpy(p, &v, 4); }

/* head gives the newest position for a hash and chain[i] the one before i with the same hash. Only
   head needs clearing for each block: a chain entry is reached only after insert has written it. */
static unsigned short head[1 << HASH_BITS];
static unsigned short chain[BLOCK_BYTES];

static unsigned hash_at(const unsigned char *p) { return (load32(p) * 2654435761u) >> (32 - HASH_BITS); }

/* Needs four readable bytes at i, so callers test i + MIN_MATCH <= n first. The old head must be
   saved in chain before it is replaced. */
static void insert(const unsigned char *in, long i)
{
    unsigned h = hash_at(in + i);
    chain[i] = head[h];
    head[h] = (unsigned short)i;
}

/* Writes count + 4 bytes: the count, the literals, the offset with its low byte first, and the
   length. Offset 300 is stored as 44, 1. */
static unsigned char *emit(unsigned char *out, const unsigned char *literals, long count, long offset, long length)
{
    *out++ = (unsigned char)count;
    memcpy(out, literals, (size_t)count);
    out += count;
    *out++ = (unsigned char)(offset & 255);
    *out++ = (unsigned char)(offset >> 8);
    *out++ = (unsigned char)length;
    return out;
}

/* One block into runs of literals, each followed by a match (length 0: none). */
static unsigned char *compress_block(const unsigned char *in, long n, unsigned char *out)
{
    long i = 0, literals = 0;
    /* Filling with 0xFF bytes makes every entry EMPTY. Positions are relative to the block, so
       entries left from the previous one would point at the wrong bytes. */
    memset(head, 0xFF, sizeof head);
    while (i < n) {
        long best = 0, best_offset = 0;
        if (i + MIN_MATCH <= n) {
            /* Read before insert; otherwise position i would find itself as a candidate at offset
               0. */
            unsigned candidate = head[hash_at(in + i)];
            int tries = CHAIN_TRIES;
            insert(in, i);
            for (; candidate != EMPTY && tries > 0; candidate = chain[candidate], --tries) {
                long length = MIN_MATCH, limit = n - i < MAX_MATCH ? n - i : MAX_MATCH;
                /* Different bytes can share a hash, so the four bytes are compared. A mismatch
                   still uses up a try. */
                if (load32(in + candidate) != load32(in + i))
                    continue;
                /* The match may run past i into the bytes it is producing. The limit keeps it
                   inside the block and within one length byte. */
                while (length < limit && in[candidate + length] == in[i + length])
                    ++length;
                /* The chain runs from newest to oldest, so the strict comparison keeps the
                   smallest offset among equal lengths. */
                if (length > best) {
                    best = length;
                    best_offset = i - (long)candidate;
                }
            }
        }
        if (best >= MIN_MATCH) {
            long end = i + best;
            out = emit(out, in + i - literals, literals, best_offset, best);
            /* Position i is already inserted. The other covered positions are added so that later
               matches can start there; the loop leaves i at end. */
            for (++i; i < end; ++i)
                if (i + MIN_MATCH <= n)
                    insert(in, i);
            literals = 0;
        } else {
            ++i;
            /* A full run goes out with a match of length 0, since its count could not grow beyond
               one byte. */
            if (++literals == MAX_LITERALS) {
                out = emit(out, in + i - literals, literals, 0, 0);
                literals = 0;
            }
        }
    }
    /* Written even with no literals pending, when it is four zero bytes. */
    return emit(out, in + n - literals, literals, 0, 0);
}

static unsigned char *decompress_block(const unsigned char *in, const unsigned char *end, unsigned char *out)
{
    while (in < end) {
        long count = *in++, offset, length;
        memcpy(out, in, (size_t)count);
        in += count;
        out += count;
        offset = in[0] | (in[1] << 8);
        length = in[2];
        in += 3;
        /* An overlapping match must be copied byte by byte, because it reads bytes it has just
           written: after "ab", offset 2 and length 6 append "ababab". Length 0 takes the memcpy
           branch and copies nothing. */
        if (offset >= length) {
            memcpy(out, out - offset, (size_t)length);
            out += length;
        } else {
            const unsigned char *from = out - offset;
            while (length-- > 0)
                *out++ = *from++;
        }
    }
    return out;
}

/* Blocks framed by their input and compressed lengths. */
static long compress(const unsigned char *in, long n, unsigned char *out)
{
    unsigned char *start = out;
    long at;
    for (at = 0; at < n; at += BLOCK_BYTES) {
        long length = n - at < BLOCK_BYTES ? n - at : BLOCK_BYTES;
        /* Eight bytes are left for the two lengths, since the packed one is known only after
           compressing. */
        unsigned char *body = out + 8, *after = compress_block(in + at, length, body);
        store32(out, (unsigned)length);
        store32(out + 4, (unsigned)(after - body));
        out = after;
    }
    return (long)(out - start);
}

static long decompress(const unsigned char *in, long n, unsigned char *out)
{
    const unsigned char *end = in + n;
    unsigned char *start = out;
    while (in < end) {
        unsigned packed = load32(in + 4);
        unsigned char *after = decompress_block(in + 8, in + 8 + packed, out);
        /* A block of the wrong length gives -1, which main counts as a failed round trip. */
        if ((unsigned)(after - out) != load32(in))
            return -1;
        out = after;
        in += 8 + packed;
    }
    return (long)(out - start);
}

int main(void)
{
    unsigned char *input = (unsigned char *)malloc(INPUT_BYTES);
    /* Twice the input is ample: a full block without matches takes 32768 literals, 129 records of
       4 extra bytes and 8 bytes of frame, 33292 in all. */
    unsigned char *packed = (unsigned char *)malloc(INPUT_BYTES * 2);
    unsigned char *output = (unsigned char *)malloc(INPUT_BYTES + MAX_MATCH);
    double best = 1e30;
    int round;
    if (!input || !packed || !output)
        return 2;
    make_input(input, INPUT_BYTES);
    for (round = 0; round < ROUNDS; ++round) {
        double start = (double)clock() / CLOCKS_PER_SEC, seconds;
        int trip;
        for (trip = 0; trip < TRIPS_PER_ROUND; ++trip) {
            long n = compress(input, INPUT_BYTES, packed);
            long m;
            /* Cleared so that output left by an earlier trip cannot pass the comparison. This and
               memcmp are part of the measured time. */
            memset(output, 0, INPUT_BYTES);
            m = decompress(packed, n, output);
            if (m != INPUT_BYTES || memcmp(input, output, INPUT_BYTES) != 0) {
                printf("the round trip differs\n");
                return 1;
            }
        }
        seconds = ((double)clock() / CLOCKS_PER_SEC - start) / TRIPS_PER_ROUND;
        if (seconds < best)
            best = seconds;
    }
    /* A best trip of 0.02 s prints 9.537. */
    printf("%.3f\n", best * 1e9 / INPUT_BYTES);
    return 0;
}
