// The stream layer's view of a FILE record, shared by the stream files.
#pragma once

#include "libc.h"
#include "libc/descriptors/descriptors.h"
#include "libc/descriptors/failure_policy.h"
#include "include/stdio.h"

namespace streams {

constexpr uint32_t kMagic = 0x46494C45;  // 'FILE'

// Flag bits.
constexpr uint32_t kRead = 0x02;
constexpr uint32_t kWrite = 0x04;
constexpr uint32_t kAppend = 0x08;
constexpr uint32_t kBinary = 0x40;
constexpr uint32_t kError = 0x80;
constexpr uint32_t kEndOfFile = 0x100;
constexpr uint32_t kDeleteAtClose = 0x400;
constexpr uint32_t kLibraryRecord = 0x800;
constexpr uint32_t kOwnBuffer = 0x1000;
constexpr uint32_t kFlushEveryCall = 0x2000;
constexpr uint32_t kWindowStream = 0x1000000;  // kind 1 in the top byte

// States: the last operation.
constexpr uint32_t kFresh = 1, kReading = 2, kWriting = 4, kSeeked = 0x10, kFlushed = 0x4000;

// Buffering modes.
constexpr int kSmallFullMode = 0, kLineMode = 1, kFullMode = 2;
constexpr int kDefaultBufferSize = 512;
constexpr int kStandardBufferSize = 256;

struct push_back_node {
    push_back_node *next;
    unsigned char character;
};

inline uint32_t kind_of(const FILE *s) { return s->flags >> 24; }
inline bool is_special(const FILE *s) { return kind_of(s) != 0; }
inline bool is_text(const FILE *s) { return !(s->flags & kBinary); }

// The record range and the stream list.
extern FILE *stream_list_head;
extern FILE *lowest_record;
extern FILE *highest_record;

FILE *standard_stream(int which);
// A standard record, or a stream on descriptor 0, 1 or 2: never closed.
bool is_standard_stream(const FILE *s);

// NULL is run-time error 343; outside the record range or a bad magic 296.
void check_stream(const FILE *s);

// In a windowed program the first use of a standard stream makes the
// default text window.
void make_default_window_for(const FILE *s);

// Descriptor calls with the stream-owned bit lifted around them.
int read_descriptor(FILE *s, void *buffer, int count);
int write_descriptor(FILE *s, const void *buffer, int count);
int write_descriptor_paying_gap(FILE *s, const void *buffer, int count);
long seek_descriptor(FILE *s, long offset, int whence);

void discard_push_back(FILE *s);
void widen_record_range(FILE *s);

// Output into the buffer, flushing when it fills and, in line mode, after
// each newline; text mode writes '\n' as CR LF. False when a flush failed.
bool put_bytes(FILE *s, const char *bytes, size_t count);

}  // namespace streams
