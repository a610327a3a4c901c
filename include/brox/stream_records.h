/* broxlibc: the records of the classic stream classes as compiled code lays
 * them out, and the values of their flag words.
 *
 * Object model
 * ------------
 * - A stream buffer is its fields followed by its table pointer; a derived
 *   buffer adds its own fields and one more table pointer (to the same table).
 * - Every stream class has the virtual base ios. Each part of a stream object
 *   that derives from ios begins with an offset word, the distance in bytes
 *   from that part to the shared ios part; then the part's own data and its
 *   table pointer. The ios part lies last, its table pointer its last field.
 * - A table pointer addresses slot 0 of a virtual-table record (<brox/cxx.h>):
 *   the tag "BTFV" and the size of the complete object stand before it.
 * - Bit 0 of the special-flags word (__special_flags_address) is the
 *   construction flag: set it immediately before calling the constructor of
 *   a most-derived stream object, so that the constructor builds the ios part.
 *   A derived destructor sets it before calling a base part's destructor, so
 *   that only the most-derived destructor destroys the ios part.
 * - Every destructor fills the pending virtual-delete record
 *   (__vd_info_address) with the object, its size and operator delete;
 *   __virtual_delete then frees an object deleted through a base pointer.
 *
 * The members are declared in <brox/streams.h>. */
#ifndef BROX_STREAM_RECORDS_H
#define BROX_STREAM_RECORDS_H

#include "cxx.h"

BROX_BEGIN_C

#ifndef EOF
#define EOF (-1)
#endif

/* ---- streambuf ----------------------------------------------------------- */
#define BROX_STREAMBUF_LIVE 2 /* live_mark of a live buffer */

typedef struct streambuf {
    int live_mark;            /* 2 while alive, 0 after the destructor */
    unsigned class_bits;      /* 1 streambuf, 2 filebuf, 4 strstreambuf, 8 stdiobuf, 0x100 lumipanebuf */
    short allocated;          /* the reserve area came from operator new and is deleted with the object */
    short unbuffered;         /* no reserve area: characters move one at a time */
    char *base, *ebuf;        /* the reserve area */
    char *pbase, *pptr, *epptr; /* the put area */
    char *eback, *gptr, *egptr; /* the get area */
    const vtable_slot *vptr;
} streambuf;

/* Slot numbers of every stream buffer's table. */
enum streambuf_slot {
    STREAMBUF_DOALLOCATE, STREAMBUF_DESTRUCTOR, STREAMBUF_SETBUF, STREAMBUF_SYNC,
    STREAMBUF_SEEKOFF, STREAMBUF_SEEKPOS, STREAMBUF_XSPUTN, STREAMBUF_XSGETN,
    STREAMBUF_OVERFLOW, STREAMBUF_UNDERFLOW, STREAMBUF_PBACKFAIL, STREAMBUF_STATUS,
    STREAMBUF_SLOT_COUNT
};

/* ---- filebuf --------------------------------------------------------------- */
#define BROX_FILEBUF_TEXT 0x100   /* _mode: '\n' is CR LF in the file */
#define BROX_FILEBUF_BINARY 0x80

typedef struct filebuf {
    streambuf streambuf_part;
    int _fds;                 /* the descriptor; -1 none */
    unsigned _mode;           /* text or binary bit, plus the open-mode bits */
    short _opened;            /* opened by the filebuf, closed by its destructor */
    short unused;
    const vtable_slot *vptr;  /* the same table as the streambuf part's */
} filebuf;

/* ---- ios ------------------------------------------------------------------- */
#define BROX_IOS_LIVE 1

typedef struct ios {
    int live_mark;            /* 1 while alive, 0 after ~ios */
    unsigned class_bits;      /* the bits of every constructor that ran */
    struct ostream *tie;      /* flushed before input and output on this stream */
    streambuf *buffer;
    unsigned out_mode;        /* open-mode bits of an output opening; 0 none */
    unsigned in_mode;         /* open-mode bits of an input opening; 0 none */
    unsigned owned_buffer_size;
    unsigned state;
    unsigned flags;
    int owns_buffer;          /* ~ios deletes the buffer */
    int precision;
    char fill;
    int width;                /* of the next formatted insertion, then 0 */
    const vtable_slot *vptr;
} ios;

/* Slot numbers of every stream class's table. */
enum stream_slot { STREAM_DESTRUCTOR, STREAM_STATUS, STREAM_SLOT_COUNT };

/* ---- ostream ----------------------------------------------------------------
 * A complete ostream object. The members take the ostream part and reach
 * the ios part through the offset word, wherever a derived class put it. */
typedef struct ostream {
    int ios_offset;
    const vtable_slot *vptr;
    ios ios_part;           /* where it lies in a complete ostream */
} ostream;

/* ---- Values ---------------------------------------------------------------- */

/* class_bits of the ios part */
#define IOS_CLASS_IOS 0x1
#define IOS_CLASS_ISTREAM 0x2
#define IOS_CLASS_OSTREAM 0x4

/* state */
#define IOS_EOFBIT 0x1
#define IOS_FAILBIT 0x2
#define IOS_BADBIT 0x4

/* flags */
#define IOS_SKIPWS 0x1
#define IOS_LEFT 0x2
#define IOS_RIGHT 0x4
#define IOS_INTERNAL 0x8
#define IOS_DEC 0x10
#define IOS_OCT 0x20
#define IOS_HEX 0x40
#define IOS_SHOWBASE 0x80
#define IOS_SHOWPOINT 0x100
#define IOS_UPPERCASE 0x200
#define IOS_SHOWPOS 0x400
#define IOS_SCIENTIFIC 0x800
#define IOS_FIXED 0x1000
#define IOS_UNITBUF 0x2000
#define IOS_STDIO 0x4000

/* open modes */
#define IOS_IN 0x1
#define IOS_OUT 0x2
#define IOS_ATE 0x4
#define IOS_APP 0x8
#define IOS_TRUNC 0x10
#define IOS_NOCREATE 0x20
#define IOS_NOREPLACE 0x40
#define IOS_BINARY 0x80

/* seek_modes */
enum seek_modes { IOS_BEG = 0, IOS_CUR = 1, IOS_END = 2 };

/* The construction flag in the special-flags word. */
#define BROX_CONSTRUCTION_FLAG 0x1u

BROX_END_C

#endif
