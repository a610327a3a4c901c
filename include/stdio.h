/* broxlibc: C streams.
 *
 * The FILE record is the library's own; compiled code may read its fields.
 * A stream is an ordinary stream on a library descriptor (<io.h>) or a
 * special stream writing to a text window or printer job (the kind in the
 * top byte of the flags). Failures are soft (NULL, EOF, -1 with errno and the
 * stream's indicators) unless set_exception_mode has made them fatal. */
#ifndef BROX_STDIO_H
#define BROX_STDIO_H

#include <stdarg.h>
#include <stddef.h>
#include "brox/abi.h"

BROX_BEGIN_C

typedef struct FILE {
    unsigned magic;        /* 0x46494C45 'FILE' while open, 0 after fclose */
    unsigned flags;        /* bits below; top byte the special-stream kind */
    unsigned state;        /* last operation: 1 fresh, 2 read, 4 write, 0x10 seek, 0x4000 flush */
    struct FILE *next;     /* the stream list */
    void *push_back;       /* ungetc nodes, newest first */
    int mode;              /* buffering: 0, _IOLBF or _IOFBF */
    char *base;            /* the buffer */
    char *ptr;             /* base + used */
    int size;              /* buffer size */
    int valid;             /* input: bytes read into the buffer */
    int used;              /* input: bytes consumed; output: bytes waiting */
    int position;          /* logical file position (ftell) */
    char name[512];        /* as given to fopen; empty for fdopen */
    int descriptor;        /* library descriptor, or the window or job handle */
} FILE;

/* flags: 0x02 read, 0x04 write, 0x08 append, 0x40 binary, 0x80 error
 * indicator, 0x100 end-of-file indicator, 0x400 delete at fclose, 0x800
 * record of the library, 0x1000 buffer owned by the stream, 0x2000 flush
 * after every call; top byte: 0 ordinary, 1 text window, 2 HTML printer
 * job, 3 text printer job. */

/* Buffering modes: 0 buffers 512 bytes whatever size is asked. */
#define _IONBF 0
#define _IOLBF 1
#define _IOFBF 2
#define BUFSIZ 512

#define EOF (-1)
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2

/* The descriptor table's 1,024 numbers less the three console aliases. */
#define FOPEN_MAX 1021
/* The longest path the system's file calls take, with its NUL. */
#define FILENAME_MAX 260
/* tmpnam's names are "F$" and five digits, then ".TMP", in the current folder. */
#define L_tmpnam 12
#define TMP_MAX 100000

typedef long fpos_t;

void **__stdin_address(void);
void **__stdout_address(void);
void **__stderr_address(void);
#define stdin ((FILE *)*__stdin_address())
#define stdout ((FILE *)*__stdout_address())
#define stderr ((FILE *)*__stderr_address())

FILE *fopen(const char *name, const char *mode);
FILE *_fsopen(const char *name, const char *mode, int sharing);
FILE *freopen(const char *name, const char *mode, FILE *stream);
FILE *_fsreopen(const char *name, const char *mode, FILE *stream, int sharing);
FILE *fdopen(int descriptor, const char *mode);
/* A text window stream: x below 0 takes y as the handle of an existing window. */
FILE *wopen(const char *title, const char *mode, int x, int y, int width, int height);
FILE *__open_special_stream(int handle, int kind);
int fclose(FILE *stream);
int fcloseall(void);
void __closeall(void);
int setvbuf(FILE *stream, char *buffer, int mode, size_t size);
void setbuf(FILE *stream, char *buffer);
int fileno(FILE *stream);
FILE *_get_file_structure(int descriptor);

/* Files by name: 0, or -1 with errno set to the Windows error code. */
int remove(const char *name);
int rename(const char *old_name, const char *new_name);
/* A name no file has yet, in the caller's buffer of L_tmpnam bytes or (NULL)
 * in a static one that the next call overwrites. */
char *tmpnam(char *buffer);
/* A binary update stream on a new file, deleted by fclose and at program end;
 * no stream is run-time error 343. */
FILE *tmpfile(void);

int fgetc(FILE *stream);
int getc(FILE *stream);
int getchar(void);
int ungetc(int character, FILE *stream);
char *fgets(char *buffer, int count, FILE *stream);
char *gets(char *buffer);
size_t fread(void *destination, size_t size, size_t count, FILE *stream);
int _fill_buffer(FILE *stream);
int fputc(int character, FILE *stream);
int putc(int character, FILE *stream);
int putchar(int character);
int fputs(const char *text, FILE *stream);
int puts(const char *text);
size_t fwrite(const void *source, size_t size, size_t count, FILE *stream);
void perror(const char *prefix);

int fflush(FILE *stream);
int flushall(void);
int fseek(FILE *stream, long offset, int whence);
long ftell(FILE *stream);
int fgetpos(FILE *stream, fpos_t *position);
int fsetpos(FILE *stream, const fpos_t *position);
void rewind(FILE *stream);
int ferror(FILE *stream);
int feof(FILE *stream);
void clearerr(FILE *stream);

/* Formatted output: one call's text goes to the stream in one piece, at most
 * 4095 characters (the library's dialect is described in <brox/format.h>).
 * Formatted input: fields of at most 80 characters unless a width is given. */
int printf(const char *format, ...);
int vprintf(const char *format, va_list arguments);
int fprintf(FILE *stream, const char *format, ...);
int vfprintf(FILE *stream, const char *format, va_list arguments);
int sprintf(char *s, const char *format, ...);
int vsprintf(char *s, const char *format, va_list arguments);
int scanf(const char *format, ...);
int fscanf(FILE *stream, const char *format, ...);
int sscanf(const char *s, const char *format, ...);

BROX_END_C

#endif
