/* broxlibc: descriptor-level input and output.
 *
 * Descriptors 0, 1 and 2 are standard input, output and error; 3, 4 and 5
 * are their console aliases (see _get_console_handle). Failures give -1 with
 * errno set to the Windows error code. In a windowed program descriptors 1
 * and 2 write to the default text window and 0 reads lines typed into it. */
#ifndef BROX_IO_H
#define BROX_IO_H

#include "brox/abi.h"

BROX_BEGIN_C

/* A third argument (a permission mode) is accepted and ignored. */
int open(const char *name, int flags, ...);
int _open(const char *name, int flags, ...);
int creat(const char *name, int flags);
int _sopen(const char *name, int flags, int sharing);
int _screat(const char *name, int flags, int sharing);
/* OS open style and sharing value; the Windows error code goes to *error. */
int __wopensh(const char *name, int style, int sharing, int *error);
int close(int descriptor);
int _close(int descriptor);

int read(int descriptor, void *buffer, unsigned count);
int _read(int descriptor, void *buffer, unsigned count);
int __read(int descriptor, void *buffer, unsigned count);
int write(int descriptor, const void *buffer, unsigned count);
int _write(int descriptor, const void *buffer, unsigned count);
int __write(int descriptor, const void *buffer, unsigned count);
long lseek(int descriptor, long offset, int whence);
long _lseek(int descriptor, long offset, int whence);

/* The descriptor table. */
int __get_brennoxfilehandle(void *handle, const char *name);
void __delete_brennoxfilehandle(int descriptor);
void *__get_Systemfilehandle(int descriptor);
/* 0, 1, 2: the console descriptor number of standard input, output, error. */
int _get_console_handle(int which);

/* The console line reader behind descriptor 0. */
int __key_in_buffer(void);
int __read_from_console(int ignored, void *buffer, unsigned ignored_count);
int _defkeyread(char buffer[256]);
void c_coua_at(const char *text, int count);

BROX_END_C

#endif
