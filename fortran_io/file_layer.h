// The file layer: a unit's file on a system handle through one buffer
// (8192 bytes unless a unit asks for more), with 64-bit positions and the text records of formatted
// sequential files (CR LF written; LF ends a record read, CR and Ctrl-Z are
// dropped, tabs go to multiples of 8). Nothing here raises a run-time
// error: `err` is 0 or a system error code (6: no open file, 5: the access
// does not allow it, 39: a short write).
#pragma once

#include "unit.h"

#include <cstdint>

namespace file_error {
enum : int {
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    NoOpenFile = 6,
    NotEnoughMemory = 8,
    ShortWrite = 39,
    FileExists = 80,
    SharingViolation = 32,
    InsufficientBuffer = 122,
    AlreadyExists = 183,
    NameTooLong = 206,
};
}

// The open mode word: bits 0-2 the access, bits 4-6 the sharing.
namespace open_mode {
constexpr int Read = 0, Write = 1, ReadWrite = 2;
constexpr int ShareCompat = 0x00, DenyReadWrite = 0x10, DenyWrite = 0x20, DenyRead = 0x30, DenyNone = 0x40;
}

// File names are Fortran strings of `length` characters (a NUL ends one
// early). A name longer than the 260 characters a path may hold is refused
// with error 206, never cut to another name. With `create` the file is made
// anew (an old one is emptied, once the open has succeeded); otherwise a
// missing file is created unless the access is read-only.
void sys_fileOpen(Unit *unit, const char *name, int length, int mode, int &err, bool create);
// The same for a file that must not be there yet: an existing one gives FileExists.
void sys_fileOpenNew(Unit *unit, const char *name, int length, int mode, int &err);
void sys_fileClose(Unit *unit, int &err);
void sys_fileSeekToEOF(Unit *unit, int64_t &pos, int &err);
void sys_getFilePos(Unit *unit, int64_t &pos, int &err);
// `newPos` is the position reached: a target beyond the end stops at the end.
void sys_fileSeek(Unit *unit, int64_t pos, int64_t &newPos, int &err);
void sys_logicalFileSync(Unit *unit);
void sys_truncateFile(Unit *unit, bool toEmpty, int &err);
// Two NUL-ended paths name the same file: equal without regard to case.
bool sys_samePath(const char *a, const char *b);
// The first unit whose path is `name`, without regard to case.
Unit *sys_findUnitFromFilename(const char *name, int length);
void sys_unbufferFile(Unit *unit);
int sys_flushWriteBuffer(Unit *unit);
// Gives a buffered unit a buffer of `size` bytes when its own is smaller:
// pending output is written first, the window read so far given up. Short
// of memory, the unit keeps the buffer it has.
void sys_growBuffer(Unit *unit, int size, int &err);
void sys_fileWrite(Unit *unit, const char *data, int n, int &err);
// One text record: the characters, then CR LF.
void sys_fileWriteText(Unit *unit, const char *data, int n, int &err);
// Bytes read into the buffer; 0 at the end of the file, -1 on a system error.
int sys_fillReadBuffer(Unit *unit);
// Bytes read (fewer than `n` at the end of the file).
int sys_fileRead(Unit *unit, char *dest, int n, int &err);
// Bytes read until `n` have come, the end of the file or a fault: a system
// read that gives fewer bytes than asked is followed by another.
int sys_fileReadFully(Unit *unit, char *dest, int n, int &err);
// The next `n` bytes of the file, where the buffer holds them all: a pointer
// into the buffer, valid until the unit's next file call, the position past
// them. Null when the buffer does not hold them (nothing moves then).
const char *sys_fileReadInPlace(Unit *unit, int n);
// The size of the file as the system has it; the unit's position stays.
void sys_fileSize(Unit *unit, int64_t &size, int &err);
// One text record of at most `n` characters (the rest of a longer line is
// skipped); its length, or -1 at the end of the file.
int sys_fileReadText(Unit *unit, char *dest, int n, int &err);
void sys_deleteFile(const char *name, int &err, int length);
void sys_renameFile(const char *oldName, const char *newName, int &err, int oldLength, int newLength);
// The full path of a name into `full` (`fullSize` bytes, blank after its NUL).
void sys_resolvePathName(const char *name, char *full, int &length, int &err, int nameLength, int fullSize);
void sys_createTempFilename(char *name, int &err, int length);
int sys_fileExists(const char *name, int length);
