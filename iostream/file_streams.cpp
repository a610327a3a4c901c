// ifstream, ofstream and fstream: one family of streams on a filebuf they
// create and own. They differ only in the open-mode bits they add, the mode
// words they record and what a failed named open does (the table `kinds`).
#include "derived_streams.h"
#include "include/stdio.h"

using namespace streams;

namespace {

// Which of the ios part's mode words record() overwrites: none, out_mode alone, or out_mode and
// in_mode with the same value.
enum class records { nothing, output, both };

// What sets one class apart. The shared templates read it through kind_of and so need no branch on
// the class itself.
struct file_stream_kind {
    unsigned open_adds;         // to the mode X::open gives filebuf::open
    unsigned constructor_adds;  // to the mode the named constructor gives X::open
    records what;               // the mode words X::open, attach and the constructors record
    bool open_failure_is_fatal; // the named constructor: run-time error 328
    unsigned class_bit;
    const char *status_line;
};

// An ifstream opened with mode 0 still hands IOS_IN to filebuf_open, yet neither mode word is
// written.
constexpr file_stream_kind kIfstream{IOS_IN, 0, records::nothing, false, IOS_CLASS_IFSTREAM,
                                     "Stream is a input file stream : IFSTREAM.\n"};
// IOS_OUT comes from the named constructor only; ofstream_open passes its mode on as given, so
// there the caller chooses the direction bits.
constexpr file_stream_kind kOfstream{0, IOS_OUT, records::output, false, IOS_CLASS_OFSTREAM,
                                     "Stream is a output file stream : OFSTREAM.\n"};
constexpr file_stream_kind kFstream{0, 0, records::both, true, IOS_CLASS_FSTREAM,
                                    "Stream is a input/output file stream : FSTREAM.\n"};

// Declared without a body, so a class that lacks its own specialization fails to build instead of
// picking up another class's settings.
template <typename R>
constexpr const file_stream_kind &kind_of();
template <>
constexpr const file_stream_kind &kind_of<ifstream>() { return kIfstream; }
template <>
constexpr const file_stream_kind &kind_of<ofstream>() { return kOfstream; }
template <>
constexpr const file_stream_kind &kind_of<fstream>() { return kFstream; }

// Looks the buffer up at each call. The cast relies on the stream's buffer being a filebuf, as
// bind_filebuf installs.
filebuf *filebuf_of(void *stream) { return as_filebuf(ios_part(stream)->buffer); }

template <typename R>
void record(R *self, unsigned mode)
{
    ios *i = ios_part(self);
    switch (kind_of<R>().what) {
    case records::nothing: break;
    case records::output: i->out_mode = mode; break;
    case records::both: i->out_mode = i->in_mode = mode; break;
    }
}

// Steps 1 to 3: a new filebuf bound as the stream's buffer, and the 512-byte
// array handed to it (with want_array) for it to own.
template <typename R>
filebuf *bind_filebuf(R *self, ios *i, bool want_array)
{
    // With want_array false the array stays null, though _create_filebuf still sets the length;
    // the filebuf is then left unbuffered. With it true, the virtual call reaches filebuf_setbuf,
    // which marks the array as owned. That function refuses a null array, so a null result from
    // the array's allocation ends in run-time error 325.
    char *array = nullptr;
    int length = 0;
    filebuf *fb = _create_filebuf(&array, &length, want_array);
    i->owned_buffer_size = sizeof(filebuf);
    ios_init(i, fb ? &fb->streambuf_part : nullptr);
    if (want_array && !virtual_setbuf(&fb->streambuf_part, array, length))
        runtime_error<325>();
    return fb;
}

// Last step of each constructor. owns_buffer makes the destruction of the ios part delete the
// filebuf, which delivers pending output and closes a descriptor it opened itself.
template <typename R>
void finish(R *self, ios *i)
{
    i->owns_buffer = 1;
    end_derived(self, kind_of<R>().class_bit);
}

template <typename R>
void attach_descriptor(R *self, filebuf *fb, int descriptor)
{
    if (!filebuf_attach(fb, descriptor))
        runtime_error<324>();
    // Must follow the attach: a new filebuf has only the text bit, and filebuf_attach derives the
    // direction bits from the descriptor's flags.
    record(self, fb->_mode);
}

}  // namespace

// The members, once for the three classes.
namespace streams {

template <typename R>
void file_stream_open(R *self, const char *name, int mode, int sharing)
{
    ios *i = ios_part(self);
    filebuf *fb = filebuf_of(self);
    if (!fb)
        return;
    // The filebuf already has a descriptor. The open is refused with the fail bit, and the
    // descriptor and the recorded mode words stay as they were.
    if (fb->_fds != -1) {
        i->state |= IOS_FAILBIT;
        return;
    }
    if (!filebuf_open(fb, name, static_cast<int>(mode | kind_of<R>().open_adds), sharing))
        i->state |= IOS_FAILBIT;
    // Records the mode as the caller gave it, without open_adds, and does so after a failed open
    // too.
    record(self, static_cast<unsigned>(mode));
}

// D and S are the class's destructor and status function, passed in because its tables hold their
// addresses.
template <typename R, void (*D)(R *), void (*S)(R *)>
struct file_stream {
    using tables = class_tables<R, D, S>;

    // Leaves the filebuf without a descriptor (_fds is -1), the state in which a later open or
    // attach is accepted.
    static void construct(R *self)
    {
        ios *i = begin_derived<tables>(self);
        bind_filebuf(self, i, true);
        finish(self, i);
    }

    // An unusable descriptor is fatal here (run-time error 324), while the attach member only sets
    // the fail bit.
    static void construct_descriptor(R *self, int descriptor)
    {
        ios *i = begin_derived<tables>(self);
        attach_descriptor(self, bind_filebuf(self, i, true), descriptor);
        finish(self, i);
    }

    // The caller's array stays the caller's; without one the filebuf stays
    // unbuffered.
    static void construct_array(R *self, int descriptor, char *array, int length)
    {
        ios *i = begin_derived<tables>(self);
        filebuf *fb = bind_filebuf(self, i, false);
        // Calls streambuf_setbuf directly, since the virtual route leads to filebuf_setbuf, which
        // would take the array over and delete it with the filebuf. A null array or zero length
        // skips the call and so raises no error 325.
        if (array && length && !streambuf_setbuf(&fb->streambuf_part, array, length))
            runtime_error<325>();
        attach_descriptor(self, fb, descriptor);
        finish(self, i);
    }

    static void construct_named(R *self, const char *name, int mode, int sharing)
    {
        const file_stream_kind &k = kind_of<R>();
        ios *i = begin_derived<tables>(self);
        bind_filebuf(self, i, true);
        // For an ofstream, mode 0 becomes IOS_OUT here, and that is the value both opened with and
        // recorded. For the other two classes the mode is unchanged.
        unsigned given = static_cast<unsigned>(mode) | k.constructor_adds;
        file_stream_open(self, name, static_cast<int>(given), sharing);
        // Only an fstream stops here. An ifstream or ofstream is still completed, with the fail
        // bit left for the caller to test.
        if (k.open_failure_is_fatal && failed(i))
            runtime_error<328>();
        record(self, given);
        finish(self, i);
    }

    static void attach(R *self, int descriptor)
    {
        filebuf *fb = filebuf_of(self);
        // Refused when the number is outside the descriptor table or the filebuf already has a
        // descriptor. One that is accepted is not closed by the filebuf's destructor, because
        // _opened stays 0.
        if (!filebuf_attach(fb, descriptor))
            ios_part(self)->state |= IOS_FAILBIT;
        // A refused attach leaves _mode untouched, so the filebuf's existing mode is what gets
        // recorded.
        record(self, fb->_mode);
    }

    // Only a successful close clears the error state.
    static void close(R *self)
    {
        ios *i = ios_part(self);
        // With no descriptor, filebuf_close returns the filebuf, so closing a stream that is not
        // open also clears the state. If the system close fails, _fds is kept and the stream still
        // counts as open.
        if (filebuf_close(filebuf_of(self)))
            i->state = 0;
        else
            i->state |= IOS_FAILBIT;
    }

    // The caller's array, only while no file is open and the filebuf has none.
    static streambuf *setbuf(R *self, char *p, int length)
    {
        filebuf *fb = filebuf_of(self);
        if (fb->_fds != -1)
            return nullptr;
        // The direct call keeps ownership with the caller, who must keep the array alive while the
        // filebuf uses it.
        return streambuf_setbuf(&fb->streambuf_part, p, length);
    }

    static void status(R *self)
    {
        ios *i = ios_part(self);
        printf("%s", kind_of<R>().status_line);
        ios_status(i);
        // Dispatches through the buffer's table, so a filebuf prints its descriptor and mode as
        // well.
        virtual_status(i->buffer);
    }
};

}  // namespace streams

extern "C" {
// Declared ahead because the aliases below need these addresses as template arguments, while the
// definitions, made by the macro, in turn use those aliases.
void ifstream_destroy(ifstream *self);
void ofstream_destroy(ofstream *self);
void fstream_destroy(fstream *self);
void ifstream_status(ifstream *self);
void ofstream_status(ofstream *self);
void fstream_status(fstream *self);
}

namespace {
using ifstream_members = file_stream<ifstream, ifstream_destroy, ifstream_status>;
using ofstream_members = file_stream<ofstream, ofstream_destroy, ofstream_status>;
using fstream_members = file_stream<fstream, fstream_destroy, fstream_status>;
}  // namespace

// Gives the template members plain C names. X must be a class with an alias named X_members: for
// ifstream, ifstream_open calls file_stream_open and ifstream_close calls ifstream_members::close.
#define FILE_STREAM_MEMBERS(X)                                                                                        \
    void X##_construct(X *self) { X##_members::construct(self); }                                                   \
    void X##_construct_descriptor(X *self, int fd) { X##_members::construct_descriptor(self, fd); }                 \
    void X##_construct_array(X *self, int fd, char *p, int n) { X##_members::construct_array(self, fd, p, n); }     \
    void X##_construct_named(X *self, const char *name, int mode, int sharing)                                      \
    {                                                                                                               \
        X##_members::construct_named(self, name, mode, sharing);                                                    \
    }                                                                                                               \
    void X##_destroy(X *self) { destroy_derived<X##_members::tables>(self); }                                       \
    void X##_open(X *self, const char *name, int mode, int sharing) { file_stream_open(self, name, mode, sharing); } \
    void X##_attach(X *self, int fd) { X##_members::attach(self, fd); }                                             \
    void X##_close(X *self) { X##_members::close(self); }                                                           \
    streambuf *X##_setbuf(X *self, char *p, int n) { return X##_members::setbuf(self, p, n); }                      \
    void X##_status(X *self) { X##_members::status(self); }

extern "C" {
// Expanded inside extern "C" so that the definitions match the linkage of the destroy and status
// declarations above.
FILE_STREAM_MEMBERS(ifstream)
FILE_STREAM_MEMBERS(ofstream)
FILE_STREAM_MEMBERS(fstream)
}
