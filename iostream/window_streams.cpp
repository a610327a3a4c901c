// Window streams: lumipanebuf, a stream buffer on a text window, and
// lupan_ostream, lupan_istream and lupan_stream, the streams over one they
// create and own. The windows are the GUI core's, reached through the
// routines it registers with the C library (libc/descriptors/text_windows.h):
// output goes out with __win_coua, input comes in a line at a time with
// __win_getline.
#include "derived_streams.h"
#include "libc/descriptors/text_windows.h"
#include "include/stdio.h"

using namespace streams;

extern "C" {
void lumipanebuf_destroy(streambuf *self);
streambuf *lumipanebuf_setbuf(streambuf *self, char *p, int length);
int lumipanebuf_sync(streambuf *self);
int lumipanebuf_overflow(streambuf *self, int c);
int lumipanebuf_underflow(streambuf *self);
void lumipanebuf_status(streambuf *self);
lumipanebuf *lumipanebuf_attach(lumipanebuf *self, void *window);
lumipanebuf *lumipanebuf_open_window(lumipanebuf *self, const char *title, int x, int y, int width, int height);
lumipanebuf *lumipanebuf_close(lumipanebuf *self);
lumipanebuf *_create_lupanbuf(char **buffer, int *length, int allocate);

void lupan_ostream_destroy(lupan_ostream *self);
void lupan_istream_destroy(lupan_istream *self);
void lupan_stream_destroy(lupan_stream *self);
// status is the base class's: the slots hold its function itself.
void lupan_ostream_status(lupan_ostream *self) __asm__("_ostream_status");
void lupan_istream_status(lupan_istream *self) __asm__("_istream_status");
void lupan_stream_status(lupan_stream *self) __asm__("_iostream_status");
}

namespace {

constexpr unsigned kClassBit = 0x100;
constexpr int kStreamArea = 80;   // the array _create_lupanbuf gives a stream's buffer
// What __win_getline may write: 255 typed characters, or what was typed
// followed by the escape, "menu " and a command number of five digits; the NUL.
constexpr int kWindowLine = 267;

STREAM_TABLE streambuf_table lumipanebuf_vtable = {
    kTag, sizeof(lumipanebuf),
    {
        {streambuf_doallocate, 0},
        {lumipanebuf_destroy, 0},
        {lumipanebuf_setbuf, 0},
        {lumipanebuf_sync, 0},
        {streambuf_seekoff, 0},
        {streambuf_seekpos, 0},
        {streambuf_xsputn, 0},
        {streambuf_xsgetn, 0},
        {lumipanebuf_overflow, 0},
        {lumipanebuf_underflow, 0},
        {streambuf_pbackfail, 0},
        {lumipanebuf_status, 0},
    },
    kEnd, kEnd};

lumipanebuf *as_lumipanebuf(streambuf *b) { return reinterpret_cast<lumipanebuf *>(b); }

void store_tables(lumipanebuf *lb) { lb->streambuf_part.vptr = lb->vptr = lumipanebuf_vtable.first_slot(); }

// ---- The rest of a long line --------------------------------------------------------
// A typed line longer than the reserve area is handed out over successive
// underflows: what did not fit waits here, one record per buffer that has
// some, until it is taken or the buffer drops its unread input.
struct line_rest {
    line_rest *next;
    const lumipanebuf *owner;
    int length;
    int taken;
    char text[kWindowLine];
};

line_rest *rests;

line_rest **rest_link(const lumipanebuf *lb)
{
    line_rest **link = &rests;
    while (*link && (*link)->owner != lb)
        link = &(*link)->next;
    return link;
}

void drop_rest(const lumipanebuf *lb)
{
    line_rest **link = rest_link(lb);
    if (line_rest *r = *link) {
        *link = r->next;
        operator delete(r);
    }
}

// Unread input, including the rest of a long line, is dropped.
void drop_input(lumipanebuf *lb)
{
    streambuf *b = &lb->streambuf_part;
    b->gptr = b->egptr = b->eback;
    drop_rest(lb);
}

// The next piece of a line into the reserve area, as the get area; the
// result is its first character (0 to 255).
int hand_out(streambuf *b, const char *text, int length)
{
    memcpy(b->base, text, static_cast<size_t>(length));
    b->eback = b->gptr = b->base;
    b->egptr = b->base + length;
    return static_cast<unsigned char>(*b->gptr);
}

int hand_out_rest(lumipanebuf *lb, line_rest **link)
{
    streambuf *b = &lb->streambuf_part;
    line_rest *r = *link;
    int n = r->length - r->taken;
    if (n > blen(b))
        n = blen(b);
    int c = hand_out(b, r->text + r->taken, n);
    r->taken += n;
    if (r->taken == r->length) {
        *link = r->next;
        operator delete(r);
    }
    return c;
}

// A line and its line feed: what the reserve area holds goes out now, the
// rest is kept for the next underflows.
int hand_out_line(lumipanebuf *lb, const char *line, int length)
{
    streambuf *b = &lb->streambuf_part;
    int n = length <= blen(b) ? length : blen(b);
    if (n < length) {
        auto *r = static_cast<line_rest *>(operator new(sizeof(line_rest)));
        if (!r)
            runtime_error<326>();
        r->owner = lb;
        r->length = length - n;
        r->taken = 0;
        memcpy(r->text, line + n, static_cast<size_t>(r->length));
        r->next = rests;
        rests = r;
    }
    return hand_out(b, line, n);
}

}  // namespace

extern "C" {

// ---- lumipanebuf --------------------------------------------------------------------

void lumipanebuf_construct(lumipanebuf *self)
{
    streambuf_construct(&self->streambuf_part);
    self->window = nullptr;
    self->_mode = BROX_LUMIPANEBUF_MODE;
    self->_opened = 0;
    self->unused = 0;
    store_tables(self);
    self->streambuf_part.class_bits |= kClassBit;
    drop_rest(self);  // of a buffer that lay here and was never destroyed
}

void lumipanebuf_construct_window(lumipanebuf *self, void *window)
{
    lumipanebuf_construct(self);
    if (!lumipanebuf_attach(self, window))
        runtime_error<341>();
}

// The array stays the caller's.
void lumipanebuf_construct_array(lumipanebuf *self, void *window, char *p, int length)
{
    lumipanebuf_construct(self);
    if (!streambuf_setbuf(&self->streambuf_part, p, length))
        runtime_error<325>();
    if (!lumipanebuf_attach(self, window))
        runtime_error<341>();
}

// A window the buffer attached to, rather than opened, stays.
void lumipanebuf_destroy(streambuf *self)
{
    lumipanebuf *lb = as_lumipanebuf(self);
    store_tables(lb);
    if (lb->window) {
        if (out_waiting(self))
            lumipanebuf_overflow(self, EOF);
        if (lb->_opened) {
            text_windows::destroy_window(lb->window);
            lb->window = nullptr;
            lb->_opened = 0;
        }
    }
    drop_rest(lb);
    streambuf_destroy(self);
    leave_virtual_delete(self, sizeof(lumipanebuf));
}

// Any handle but 0 is taken; the buffer did not open that window.
lumipanebuf *lumipanebuf_attach(lumipanebuf *self, void *window)
{
    if (!window)
        return nullptr;
    self->window = window;
    self->_opened = 0;
    return self;
}

lumipanebuf *lumipanebuf_open_window(lumipanebuf *self, const char *title, int x, int y, int width, int height)
{
    if (self->window)
        return nullptr;
    void *window = text_windows::create_window(title, x, y, width, height);
    if (!window)
        return nullptr;
    lumipanebuf_attach(self, window);
    self->_opened = 1;
    streambuf *b = &self->streambuf_part;
    if (b->unbuffered) {
        auto *area = static_cast<char *>(operator new(kReserveSize));
        if (!virtual_setbuf(b, area, kReserveSize)) {
            operator delete(area);
            return nullptr;
        }
    }
    return self;
}

// The window goes, whether this buffer opened it or not.
lumipanebuf *lumipanebuf_close(lumipanebuf *self)
{
    if (!self->window)
        return self;
    virtual_overflow(&self->streambuf_part, EOF);
    text_windows::destroy_window(self->window);
    drop_input(self);
    self->window = nullptr;
    self->_opened = 0;
    return self;
}

// The buffer takes the array over: it is deleted with the buffer.
streambuf *lumipanebuf_setbuf(streambuf *self, char *p, int length)
{
    if (!self->unbuffered || !p || !length)
        return nullptr;
    streambuf_setb(self, p, p + length, 1);
    return self;
}

// The pending characters go to the window: their number; EOF when there
// were none (c is not stored then); 0 without a reserve area, or without a
// window, when they stay pending. The put area is emptied before the
// window is written, which may run call-backs that write to this buffer.
int lumipanebuf_overflow(streambuf *self, int c)
{
    lumipanebuf *lb = as_lumipanebuf(self);
    if (self->unbuffered)
        return 0;
    int n = out_waiting(self);
    if (n == 0)
        return EOF;
    if (!lb->window)
        return 0;
    char *pending = self->pbase;
    self->pptr = self->pbase;
    text_windows::write(lb->window, pending, n);
    put_after_overflow(self, c);
    return n;
}

// One typed line and a line feed, as much as the reserve area takes, the
// rest by the next calls; an empty line is the end of the input. The byte
// 0xFF comes back as 255. Without a window there is nothing to read.
int lumipanebuf_underflow(streambuf *self)
{
    lumipanebuf *lb = as_lumipanebuf(self);
    if (self->unbuffered || blen(self) == 0)
        return EOF;
    if (out_waiting(self))
        virtual_overflow(self, EOF);
    line_rest **link = rest_link(lb);
    if (*link)
        return hand_out_rest(lb, link);
    if (!lb->window) {
        drop_input(lb);
        return EOF;
    }
    char line[kWindowLine];
    text_windows::get_line(lb->window, line, kWindowLine);
    int length = static_cast<int>(strlen(line));
    if (length == 0) {
        drop_input(lb);
        return EOF;
    }
    line[length++] = '\n';
    return hand_out_line(lb, line, length);
}

int lumipanebuf_sync(streambuf *self)
{
    if (self->unbuffered)
        return 0;
    drop_input(as_lumipanebuf(self));
    return virtual_overflow(self, EOF) == 0 ? EOF : 0;
}

void lumipanebuf_status(streambuf *self)
{
    lumipanebuf *lb = as_lumipanebuf(self);
    printf("lumipanebuf debug information :\n");
    printf("_fds = %X\n", lb->window);
    printf("_mode = %X,   _opened = %d\n", lb->_mode, lb->_opened);
    streambuf_dbp(self);
}

// The array is not given to the buffer yet: the caller does that.
lumipanebuf *_create_lupanbuf(char **buffer, int *length, int allocate)
{
    *length = kStreamArea;
    auto *lb = static_cast<lumipanebuf *>(operator new(sizeof(lumipanebuf)));
    if (!lb)
        return nullptr;
    lumipanebuf_construct(lb);
    if (allocate)
        *buffer = static_cast<char *>(operator new(static_cast<size_t>(*length)));
    return lb;
}

}  // extern "C"

// ---- The streams ------------------------------------------------------------------------
// The three classes differ only in their class bit and the format and mode
// words their constructors set (the table `kinds`).
namespace {

struct window_stream_kind {
    unsigned class_bit;
    bool plain_unitbuf;  // the () constructor sets unitbuf too (the others always do)
    unsigned out_mode;   // recorded by the constructors other than ()
    unsigned in_mode;    // recorded by every constructor
};

constexpr window_stream_kind kOstream{IOS_CLASS_LUPAN_OSTREAM, true, IOS_OUT, 0};
constexpr window_stream_kind kIstream{IOS_CLASS_LUPAN_ISTREAM, true, 0, IOS_IN};
constexpr window_stream_kind kStream{IOS_CLASS_LUPAN_STREAM, false, 0, 0};

template <typename R>
constexpr const window_stream_kind &kind_of();
template <>
constexpr const window_stream_kind &kind_of<lupan_ostream>() { return kOstream; }
template <>
constexpr const window_stream_kind &kind_of<lupan_istream>() { return kIstream; }
template <>
constexpr const window_stream_kind &kind_of<lupan_stream>() { return kStream; }

lumipanebuf *buffer_of_stream(void *stream) { return as_lumipanebuf(ios_part(stream)->buffer); }

// A new lumipanebuf bound as the stream's buffer and owned by it; with
// want_array its 80-character array is handed to it for it to own.
lumipanebuf *bind_buffer(ios *i, bool want_array)
{
    char *array = nullptr;
    int length = 0;
    lumipanebuf *lb = _create_lupanbuf(&array, &length, want_array);
    i->owned_buffer_size = sizeof(lumipanebuf);
    ios_init(i, lb ? &lb->streambuf_part : nullptr);
    i->owns_buffer = 1;
    if (want_array && !virtual_setbuf(&lb->streambuf_part, array, length))
        runtime_error<325>();
    return lb;
}

template <typename R>
void finish(R *self, ios *i, bool plain)
{
    const window_stream_kind &k = kind_of<R>();
    if (!plain || k.plain_unitbuf)
        i->flags |= IOS_UNITBUF;
    if (!plain && k.out_mode)
        i->out_mode = k.out_mode;
    if (k.in_mode)
        i->in_mode = k.in_mode;
    end_derived(self, k.class_bit);
}

}  // namespace

namespace streams {

template <typename R, void (*D)(R *), void (*S)(R *)>
struct window_stream {
    using tables = class_tables<R, D, S>;

    static void construct(R *self)
    {
        ios *i = begin_derived<tables>(self);
        bind_buffer(i, true);
        finish(self, i, true);
    }

    static void construct_window(R *self, void *window)
    {
        ios *i = begin_derived<tables>(self);
        if (!lumipanebuf_attach(bind_buffer(i, true), window))
            runtime_error<341>();
        finish(self, i, false);
    }

    // The caller's array stays the caller's.
    static void construct_array(R *self, void *window, char *p, int length)
    {
        ios *i = begin_derived<tables>(self);
        lumipanebuf *lb = bind_buffer(i, false);
        if (!streambuf_setbuf(&lb->streambuf_part, p, length))
            runtime_error<325>();
        if (!lumipanebuf_attach(lb, window))
            runtime_error<341>();
        finish(self, i, false);
    }

    static void construct_titled(R *self, const char *title, int x, int y, int width, int height)
    {
        ios *i = begin_derived<tables>(self);
        bind_buffer(i, true);
        open_window(self, title, x, y, width, height);
        finish(self, i, false);
    }

    static void open_window(R *self, const char *title, int x, int y, int width, int height)
    {
        lumipanebuf *lb = buffer_of_stream(self);
        if (!lb || lb->window || !lumipanebuf_open_window(lb, title, x, y, width, height))
            ios_part(self)->state |= IOS_FAILBIT;
    }

    static void attach(R *self, void *window)
    {
        lumipanebuf *lb = buffer_of_stream(self);
        if (!lb || !lumipanebuf_attach(lb, window))
            ios_part(self)->state |= IOS_FAILBIT;
    }

    static void close(R *self)
    {
        if (lumipanebuf *lb = buffer_of_stream(self))
            lumipanebuf_close(lb);
    }

    // The caller's array, only while the buffer has no window (and no area).
    static streambuf *setbuf(R *self, char *p, int length)
    {
        lumipanebuf *lb = buffer_of_stream(self);
        if (!lb || lb->window)
            return nullptr;
        return streambuf_setbuf(&lb->streambuf_part, p, length);
    }
};

}  // namespace streams

namespace {
using lupan_ostream_members = window_stream<lupan_ostream, lupan_ostream_destroy, lupan_ostream_status>;
using lupan_istream_members = window_stream<lupan_istream, lupan_istream_destroy, lupan_istream_status>;
using lupan_stream_members = window_stream<lupan_stream, lupan_stream_destroy, lupan_stream_status>;
}  // namespace

#define WINDOW_STREAM_MEMBERS(X)                                                                                  \
    void X##_construct(X *self) { X##_members::construct(self); }                                               \
    void X##_construct_window(X *self, void *window) { X##_members::construct_window(self, window); }           \
    void X##_construct_array(X *self, void *window, char *p, int n)                                             \
    {                                                                                                           \
        X##_members::construct_array(self, window, p, n);                                                       \
    }                                                                                                           \
    void X##_construct_titled(X *self, const char *title, int x, int y, int width, int height)                  \
    {                                                                                                           \
        X##_members::construct_titled(self, title, x, y, width, height);                                        \
    }                                                                                                           \
    void X##_destroy(X *self) { destroy_derived<X##_members::tables>(self); }                                   \
    void X##_open_window(X *self, const char *title, int x, int y, int width, int height)                       \
    {                                                                                                           \
        X##_members::open_window(self, title, x, y, width, height);                                             \
    }                                                                                                           \
    void X##_attach(X *self, void *window) { X##_members::attach(self, window); }                               \
    void X##_close(X *self) { X##_members::close(self); }                                                       \
    streambuf *X##_setbuf(X *self, char *p, int n) { return X##_members::setbuf(self, p, n); }

extern "C" {
WINDOW_STREAM_MEMBERS(lupan_ostream)
WINDOW_STREAM_MEMBERS(lupan_istream)
WINDOW_STREAM_MEMBERS(lupan_stream)
}
