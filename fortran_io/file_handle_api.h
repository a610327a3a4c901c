// The handle-based file API: 16-bit handles of open files, each with a
// 4096-byte buffer (always used for text lines, for bytes when the handle
// is buffered), in a table of 256 buckets. Pure logic over the system file
// handles of io_platform.h; no lock (one thread at a time).
#pragma once

#include <cstdint>

constexpr int kHandleBufferSize = 4096;
constexpr int kHandleBuckets = 256;

namespace handle_flag {
enum : uint8_t {
    Dirty = 1,      // the buffer holds bytes not yet written
    Buffered = 2,
    Shared = 4,     // others may write the file: positions from the system, buffers to disk
    Device = 8,     // not a disk file: not repositionable, never buffered
    KeepTabs = 16,  // text reads keep tabs
};
}

struct _FORTRAN_HANDLE_RECORD {
    _FORTRAN_HANDLE_RECORD *next;   // in the bucket, or in the free list
    char *path;                     // full path (strdup), or null
    int16_t handle;
    void *osHandle;                 // invalid_os_handle() once closed
    int32_t mode;                   // bit 0 read, bit 1 write, bit 2 read and write
    char *buffer;                   // kHandleBufferSize bytes, kept with the record
    int64_t logicalPos;             // the program's position
    int64_t physicalPos;            // the system's file pointer
    int64_t bufferPos;              // file position of the buffer's first byte
    int64_t fileEnd;
    int32_t readIndex;              // next byte of the buffer to read
    int32_t writeIndex;             // bytes written into the buffer since it was emptied
    int32_t bufferCount;            // valid bytes in the buffer
    uint8_t flags;
};

// The system handle of a record whose file is closed.
inline void *invalid_os_handle() { return reinterpret_cast<void *>(~uintptr_t{0}); }

extern "C" {

// ---- For the library and compiled code ------------------------------------------
// `error` receives 0 or a system error code (5, 6, 112 as the API defines them).
int __fortran_open(const char *name, int mode, int16_t *error);
int __fortran_share_open(const char *name, int dosMode, int16_t *error);
int __fortran_closef(int handle, int remove);
int __allocate_fortran_handle(void *osHandle, int mode);
void *__translate_fortran_handle(int handle);
int __free_fortran_handle(int handle);
int __flush_fortran_handle(const int16_t *handle);
void __unbuffer_handle(int handle);
int __is_repositionable(int handle);
void __read_file_pointer(const int16_t *handle, int32_t *position, int16_t *error);
void __read_file_pointer_long(const int16_t *handle, int64_t *position, int16_t *error);
void __set_file_pointer(const int16_t *handle, uint32_t position, int32_t *reached, int16_t *error);
void __set_file_pointer_long(const int16_t *handle, int64_t position, int64_t *reached, int16_t *error);
void __set_file_pointer_max(int handle, uint32_t position, int32_t *reached, int16_t *error);
void __set_file_pointer_max_long(int handle, int64_t position, int64_t *reached, int16_t *error);
void __position_to_eof(int handle, int32_t *position, int16_t *error);
void __position_to_eof_long(int handle, int64_t *position, int16_t *error);
void __truncate_file(int handle, int toZero, int16_t *error);
int __fortran_write_file(int handle, const void *data, int32_t count);
int __fortran_read_file(int handle, void *data, int32_t count, int32_t *got);
int __fortran_read_line(int handle, char *line, int32_t length, int32_t *got);

// ---- Fortran-callable: arguments by reference, CHARACTER lengths last --------
int OPENR__(const char *name, int16_t *handle, int16_t *error, int length);
int OPENW__(const char *name, int16_t *handle, int16_t *error, int length);
int OPENRW__(const char *name, int16_t *handle, int16_t *error, int length);
int OPENF__(const char *name, const int16_t *mode, int16_t *handle, int16_t *error, int length);
int CLOSEF__(const int16_t *handle, int16_t *error);
int CLOSEFD__(const int16_t *handle, int16_t *error);
void READF__(void *buffer, const int16_t *handle, const int32_t *count, int32_t *got, int16_t *error);
void READFA__(char *line, const int16_t *handle, int32_t *got, int16_t *error, int length);
void READFA1__(char *line, const int32_t *lineLength, const int16_t *handle, int32_t *got, int16_t *error);
void READ_TABS1__(const int16_t *handle);
void WRITEF__(const void *buffer, const int16_t *handle, const int32_t *count, int16_t *error);
void WRITEFA__(const char *line, const int16_t *handle, int16_t *error, int length);
void WRITEFA1__(const char *line, const int32_t *lineLength, const int16_t *handle, int16_t *error);
void RFPOS__(const int16_t *handle, int32_t *position, int16_t *error);
void RFPOSLONG__(const int16_t *handle, int64_t *position, int16_t *error);
void FPOS__(const int16_t *handle, const int32_t *wanted, int32_t *reached, int16_t *error);
void FPOSLONG__(const int16_t *handle, const int64_t *wanted, int64_t *reached, int16_t *error);
void MOVE_TO_EOF__(const int16_t *handle, int32_t *position, int16_t *error);
void MOVE_TO_EOFLONG__(const int16_t *handle, int64_t *position, int16_t *error);
void EMPTY__(const int16_t *handle, int16_t *error);
void FILE_TRUNCATE__(const int16_t *handle, int16_t *error);
int TRANSLATE_FORTRAN_HANDLE__(const int16_t *handle);
int16_t FLUSH_FORTRAN_HANDLE__(const int16_t *handle);

}

// The table back to a fresh program's (host tests): every record forgotten.
void reset_fortran_handles();
