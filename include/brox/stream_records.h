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

/* ---- strstreambuf -------------------------------------------------------------
 * strmode: bit 1 a dynamic array, bit 2 frozen or the caller's array, bit 4
 * the caller's array without a bound; the array is grown and released by the
 * buffer only while neither bit 2 nor bit 4 is set. */
#define BROX_STRSTREAM_DYNAMIC 1
#define BROX_STRSTREAM_FROZEN 2
#define BROX_STRSTREAM_UNBOUNDED 4

typedef struct strstreambuf {
    streambuf streambuf_part;
    short strmode;
    int alloc_size;           /* length of the current array */
    short user_functions;     /* an allocation or release function was given */
    void *(*alloc_fn)(long);  /* null: operator new */
    void (*free_fn)(void *);  /* null: operator delete */
    const vtable_slot *vptr;  /* the same table as the streambuf part's */
} strstreambuf;

/* ---- stdiobuf ------------------------------------------------------------------ */
typedef struct stdiobuf {
    streambuf streambuf_part;
    void *file;               /* the C stream: a FILE* (<stdio.h>) */
    unsigned _mode;           /* BROX_FILEBUF_TEXT or _BINARY, plus the open-mode bits */
    unsigned text_bit;        /* always BROX_FILEBUF_TEXT */
    const vtable_slot *vptr;  /* the same table as the streambuf part's */
} stdiobuf;

/* ---- lumipanebuf ---------------------------------------------------------------
 * A stream buffer on a text window: output goes to the window, input is read
 * from its keyboard a line at a time. */
#define BROX_LUMIPANEBUF_MODE 0x100

typedef struct lumipanebuf {
    streambuf streambuf_part;
    void *window;             /* the text window (HWND); 0 none */
    unsigned _mode;           /* always BROX_LUMIPANEBUF_MODE */
    short _opened;            /* the buffer made the window and destroys it */
    short unused;
    const vtable_slot *vptr;  /* the same table as the streambuf part's */
} lumipanebuf;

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

/* ---- istream ----------------------------------------------------------------
 * gcount: the characters taken by the last unformatted input. */
typedef struct istream {
    int ios_offset;
    int gcount;
    const vtable_slot *vptr;
    ios ios_part;           /* where it lies in a complete istream */
} istream;

/* The istream and ostream parts of a derived object (the ios part lies
 * after all of a derived object's own parts). */
typedef struct istream_part {
    int ios_offset;
    int gcount;
    const vtable_slot *vptr;
} istream_part;

typedef struct ostream_part {
    int ios_offset;
    const vtable_slot *vptr;
} ostream_part;

/* ---- iostream: one ios part shared by its input and output sides -------------
 * Its own table holds the two slots for the istream side, then the two for
 * the ostream side. */
typedef struct iostream_part {
    istream_part istream_side;
    ostream_part ostream_side;
    const vtable_slot *vptr;
} iostream_part;

typedef struct iostream {
    istream_part istream_side;
    ostream_part ostream_side;
    const vtable_slot *vptr;
    ios ios_part;
} iostream;

/* ---- Classes derived from istream, ostream and iostream ------------------------
 * The base part, the class's own table pointer, the ios part. */
#define BROX_INPUT_STREAM_RECORD(name) \
    typedef struct name { istream_part istream_side; const vtable_slot *vptr; ios ios_part; } name
#define BROX_OUTPUT_STREAM_RECORD(name) \
    typedef struct name { ostream_part ostream_side; const vtable_slot *vptr; ios ios_part; } name
#define BROX_INOUT_STREAM_RECORD(name) \
    typedef struct name { iostream_part iostream_side; const vtable_slot *vptr; ios ios_part; } name

BROX_INPUT_STREAM_RECORD(istream_withassign);  /* cin */
BROX_OUTPUT_STREAM_RECORD(ostream_withassign); /* cout, cerr */
BROX_INPUT_STREAM_RECORD(ifstream);
BROX_OUTPUT_STREAM_RECORD(ofstream);
BROX_INOUT_STREAM_RECORD(fstream);
BROX_INPUT_STREAM_RECORD(istrstream);
BROX_OUTPUT_STREAM_RECORD(ostrstream);
BROX_INOUT_STREAM_RECORD(strstream);
BROX_INOUT_STREAM_RECORD(stdiostream);
BROX_OUTPUT_STREAM_RECORD(lupan_ostream);
BROX_INPUT_STREAM_RECORD(lupan_istream);
BROX_INOUT_STREAM_RECORD(lupan_stream);

/* ---- Values ---------------------------------------------------------------- */

/* class_bits of the ios part */
#define IOS_CLASS_IOS 0x1
#define IOS_CLASS_ISTREAM 0x2
#define IOS_CLASS_OSTREAM 0x4
#define IOS_CLASS_ISTRSTREAM 0x8
#define IOS_CLASS_ISTREAM_WITHASSIGN 0x10
#define IOS_CLASS_IFSTREAM 0x20
#define IOS_CLASS_OFSTREAM 0x40
#define IOS_CLASS_OSTREAM_WITHASSIGN 0x80
#define IOS_CLASS_OSTRSTREAM 0x100
#define IOS_CLASS_IOSTREAM 0x200
#define IOS_CLASS_FSTREAM 0x400
#define IOS_CLASS_STRSTREAM 0x800
#define IOS_CLASS_STDIOSTREAM 0x1000
#define IOS_CLASS_LUPAN_OSTREAM 0x2000
#define IOS_CLASS_LUPAN_ISTREAM 0x4000
#define IOS_CLASS_LUPAN_STREAM 0x8000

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
