// The descriptor table shared by the descriptor layer and the stream layer.
#pragma once

#include "libc.h"

namespace descriptors {

constexpr int kCount = kDescriptorCount;

// Descriptor flag bits.
constexpr uint8_t kRead = kDescriptorRead;
constexpr uint8_t kWrite = kDescriptorWrite;
constexpr uint8_t kAppend = kDescriptorAppend;
constexpr uint8_t kSeekEndPending = 0x10;
constexpr uint8_t kStreamOwned = kDescriptorStreamOwned;
constexpr uint8_t kBinary = kDescriptorBinary;

struct file_handle_entry {
    void *handle;  // -1 once released, 0 never used
    char *name;    // from malloc, owned by the slot
};

extern file_handle_entry table[kCount];
extern uint8_t flags[kCount];
extern int32_t gap[kCount];  // zero bytes owed by a seek past where the OS stopped
extern int32_t next_number;

bool is_console_alias(int number);

// The number an operation acts on: 0-2 for themselves and their console
// aliases; -1 for a refused number (the caller returns -1). An unknown number
// is run-time error 344.
int resolve(int number);

// Low-level use of a stream-owned descriptor other than 0-2: run-time error 315.
void check_not_stream_owned(int resolved);

// Reads a byte at every 4096-byte step and at the last byte, so that an
// unreadable buffer faults in the caller before any handle is touched.
void probe_buffer(const void *buffer, int count);

// One OS read; an OS failure gives -1 with errno, the end of a pipe 0.
int read_os_handle(void *handle, void *buffer, int count);

// The console line reader behind descriptor 0: delivers `count` bytes,
// reading lines as needed; fewer at end of input.
int read_console_line_reader(char *buffer, int count);
// The next undelivered byte of the line reader, or -1 when it is empty.
int take_buffered_console_byte();

// Deletes a file by name (a stream opened to be deleted at its close).
bool remove_file(const char *name);

// The default text window of a windowed program, created on first use.
void *default_text_window();

}  // namespace descriptors
