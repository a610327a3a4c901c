// The lowest part of the C library, as the stream layer and the rest of the
// library see it: errno, the descriptor table and descriptor I/O, the console
// line reader, and the text windows the GUI core registers. The exported
// calls are in <io.h>.
#pragma once

#include "include/io.h"

#include <cstdint>

struct FILE;

extern "C" {

// ---- errno: the cell behind __errno_address -----------------------------------
// The library's own codes run from -1000 ("No error.") to -1008; positive
// values are Windows error codes.
void set_errno(int value);
int get_errno();
// Texts: strerror (<string.h>), and the system's text of a Windows code in
// one shared 256-byte buffer.
char *nt_error_message(int code);

// ---- Descriptors -------------------------------------------------------------
void reset_descriptor_table();
void set_up_console_descriptors();
void set_up_descriptor_flags();
void mark_descriptor_stream_owned(int descriptor);
// The flags byte of a descriptor number from 0 to 1023: 0x02 read, 0x04 write,
// 0x08 append, 0x20 owned by a FILE, 0x40 binary.
uint8_t &descriptor_flags(int descriptor);
constexpr int kDescriptorCount = 1024;
constexpr uint8_t kDescriptorRead = 0x02, kDescriptorWrite = 0x04, kDescriptorAppend = 0x08,
                  kDescriptorStreamOwned = 0x20, kDescriptorBinary = 0x40;
void reset_console_key_reader();

}

// ---- Text windows: what the GUI core gives the C library ----------------------
// The windows of window streams and of the standard streams in GUI mode, and
// the message pump a waiting system() call turns. The GUI core registers them
// at its start (text_windows.h has the calls).
struct text_window_routines {
    void *(*default_window)();                      // 0 until it is made
    void *(*create_default_window)();
    void *(*set_default_window)(void **cell);       // returns the previous one
    void *(*create_window)(const char *title, int x, int y, int width, int height);
    void (*write)(void *window, const char *text, int count);
    int (*get_char)(void *window);
    void (*get_line)(void *window, char *buffer, int capacity);  // NUL-terminated, within capacity
    int (*output_to_special_stream)(FILE *stream, const char *text, int count);
    void (*close_special_stream)(FILE *stream);
    void (*pump_messages)();                        // one pass of the message loop
    void (*destroy_window)(void *window);           // a window stream's own window
};
void register_text_window_routines(const text_window_routines &routines);

// Start-up: the three standard handles as descriptors 0-2 ("STDIN",
// "STDOUT", "STDERR"), their flags, the console reader empty, errno 0.
void start_descriptors();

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
