// The framing of unformatted sequential records: L data bytes between two
// copies of their length, one byte when L is below 240, else 0xFF and L in
// 32 bits (little-endian) before, L and 0xFF after. The last byte before a
// record boundary therefore tells how far back the record began.
#pragma once

#include <cstdint>

namespace record_framing {

constexpr uint32_t kShortestLong = 240;        // the first length framed as a long record
constexpr uint64_t kLongestRecord = 0xFFFFFFFFu;
constexpr unsigned char kLongMark = 0xFF;

// What a record's first byte makes of it: a short record of that length,
// the mark of a long one, or nothing a record starts with (240 to 254).
enum class Header { Short, Long, Corrupt };
inline Header header_kind(unsigned char first)
{
    return first < kShortestLong ? Header::Short : first == kLongMark ? Header::Long : Header::Corrupt;
}

inline uint32_t read_length(const char *p)
{
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

inline void write_length(char *p, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(length >> (8 * i));
}

// The 5 bytes before a long record's data, and the 5 after.
inline void write_long_header(char *p, uint32_t length)
{
    p[0] = static_cast<char>(kLongMark);
    write_length(p + 1, length);
}
inline void write_long_trailer(char *p, uint32_t length)
{
    write_length(p, length);
    p[4] = static_cast<char>(kLongMark);
}
inline bool long_trailer_matches(const char *p, uint32_t length)
{
    return read_length(p) == length && static_cast<unsigned char>(p[4]) == kLongMark;
}

// Stepping back over the record that ends at a boundary: from the byte
// before it, the bytes of a short record (L + 2), or 0 when that byte is
// the mark of a long one (whose length is in the 4 bytes before it), or -1
// when no record ends so.
inline int64_t short_record_size(unsigned char last)
{
    return last < kShortestLong ? int64_t(last) + 2 : last == kLongMark ? 0 : -1;
}
inline int64_t long_record_size(uint32_t length) { return int64_t(length) + 10; }

}  // namespace record_framing
