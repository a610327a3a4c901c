// The compressed form of hypertext and GIF resources: a bit stream packed
// least significant bit first over a history of 3,968 bytes that starts as
// spaces, with literal runs and matches of 2 to 43 bytes, and the "HYPE" and
// "XGIF" containers that carry it. Pure: no Windows header.
//
// Every block these routines return is the library's malloc; the caller frees it.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The decoded bytes of a stream of `length` bytes in a new block, their count
// stored at *output_length; null (nothing stored) when the first byte is not
// 1. No byte at or past stream + length is read: missing bits read as 0.
char *__brox_decompress(const char *stream, int length, int *output_length);

// The stream of the n bytes at buffer + 3,968 in a new block, its length
// stored at *output_length; the 3,968 bytes in front are overwritten with spaces.
char *__brox_compress2(char *buffer, int n, int *output_length);

// The same for a malloc'ed block of n bytes, which the call takes over (and frees).
char *__brox_compress1(char *buffer, int n, int *output_length);

// The stream of a whole file; null when it cannot be opened.
char *__brox_compress(const char *file_name, int *output_length);

// Writes the n low bits of value at bit *bit of **byte (the bits below it are
// kept, those above cleared) and advances both.
void send_info(int value, unsigned char **byte, int *bit, int n);

// Reads an n-bit field at bit *bit of **byte and advances both.
int get_bits(unsigned char **byte, int *bit, int n);
}

namespace resource_codec {

constexpr int kWindow = 3968;      // bytes of history, spaces at the start
constexpr int kLastStart = 3966;   // the newest start the encoder tries
constexpr int kLongEnough = 20;    // a match longer than this ends the search
constexpr int kLongestMatch = 43;

// The encoder's two searches: the plain scan of every window offset, and the
// one the library uses, which visits only the starts whose first two bytes
// match, oldest first. Both choose the same match.
enum class search { plain, indexed };

// __brox_compress2 with the search given.
char *compress_window_buffer(char *buffer, int n, int *output_length, search how);

// The resource of `size` bytes at `resource` as a container of the 4-byte
// `magic`, decoded; null when it is shorter than its 8-byte header, the magic
// differs, its length word exceeds size - 8, or the stream is not one.
char *read_container(const void *resource, size_t size, const char *magic, int *output_length);

// The container of the 4-byte `magic` around the stream of n bytes of data,
// in a new block, its length stored at *output_length.
char *pack_container(const char *magic, const void *data, int n, int *output_length);

}  // namespace resource_codec
