// The standard streams cout, cin and cerr: built at start-up on filebufs
// with 80-byte arrays over descriptors 1, 0 and 2, and switched once to
// stdiobufs over stdout, stdin and stderr by ios::sync_with_stdio.
#include "derived_streams.h"
#include "iostream.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"

using namespace streams;

extern "C" {
constinit ostream_withassign cout_object = {};
constinit ostream_withassign cerr_object = {};
constinit istream_withassign cin_object = {};
}

namespace {

constexpr int kStandardArray = 80;

// Set once, by the first sync_with_stdio; cleared by start-up.
constinit int32_t synchronised_with_stdio = 0;

// A filebuf with an 80-byte array (which stays the filebuf's caller's: the
// standard streams are never destroyed) attached to a descriptor.
filebuf *standard_filebuf(int descriptor)
{
    auto *array = static_cast<char *>(operator new(kStandardArray));
    auto *fb = static_cast<filebuf *>(operator new(sizeof(filebuf)));
    filebuf_construct(fb);
    streambuf_setbuf(&fb->streambuf_part, array, kStandardArray);
    filebuf_attach(fb, descriptor);
    return fb;
}

// The temporary is built on the buffer, copied byte for byte into the
// target and destroyed; it does not own the buffer, which survives.
template <typename R>
void settle(R *target, R *temporary)
{
    memcpy(target, temporary, sizeof(R));
    if constexpr (input_shape<R>)
        istream_withassign_destroy(reinterpret_cast<istream_withassign *>(temporary));
    else
        ostream_withassign_destroy(reinterpret_cast<ostream_withassign *>(temporary));
}

// One stream onto a stdiobuf with an 80-byte array; its old buffer goes.
template <typename R, typename Assign>
void onto_stdio(R *stream, void *file, Assign assign)
{
    auto *b = static_cast<stdiobuf *>(operator new(sizeof(stdiobuf)));
    stdiobuf_construct(b, file);
    auto *array = static_cast<char *>(operator new(kStandardArray));
    ios *i = ios_part(stream);
    if (check_mode::on()) {
        check_mode::remove_data_block(i->buffer);
        check_mode::add_sai_entry(b, sizeof(stdiobuf), 1);
    }
    if (i->buffer) {
        virtual_destroy(i->buffer);
        __virtual_delete();
    }
    if (!virtual_setbuf(&b->streambuf_part, array, kStandardArray))
        runtime_error<337>();
    assign(stream, &b->streambuf_part);
}

}  // namespace

extern "C" {

void _oinit(ostream_withassign *target, int descriptor)
{
    if (descriptor != 1 && descriptor != 2)
        runtime_error<335>();
    filebuf *fb = standard_filebuf(descriptor);
    ostream_withassign temporary;
    set_construction_flag();
    ostream_withassign_construct_buffer(&temporary, &fb->streambuf_part);
    temporary.ios_part.flags |= IOS_UNITBUF;
    settle(target, &temporary);
}

void _iinit(istream_withassign *target, int descriptor)
{
    if (descriptor != 0)
        runtime_error<336>();
    filebuf *fb = standard_filebuf(descriptor);
    istream_withassign temporary;
    set_construction_flag();
    istream_withassign_construct_buffer(&temporary, &fb->streambuf_part);
    temporary.ios_part.tie = reinterpret_cast<ostream *>(&cout_object);
    settle(target, &temporary);
}

void reset_sync_with_stdio_state() { synchronised_with_stdio = 0; }

void build_standard_stream_objects()
{
    _oinit(&cout_object, 1);
    _iinit(&cin_object, 0);
    _oinit(&cerr_object, 2);
    // The temporaries' destructors filled the pending virtual-delete record:
    // nothing is pending.
    exported_data.vd_info = {};
}

// Once per process; the streams keep their flags, tie and state.
void ios_sync_with_stdio()
{
    if (synchronised_with_stdio)
        return;
    onto_stdio(&cout_object, stdout, ostream_withassign_assign_buffer);
    synchronised_with_stdio = 1;
    onto_stdio(&cerr_object, stderr, ostream_withassign_assign_buffer);
    onto_stdio(&cin_object, stdin, istream_withassign_assign_buffer);
}

}  // extern "C"

void list_standard_stream_objects(void (*add)(void *address, uint32_t length, int kind))
{
    const uint32_t buffer_size = synchronised_with_stdio ? sizeof(stdiobuf) : sizeof(filebuf);
    auto enter = [&](void *stream, uint32_t size) {
        add(stream, size, 1);
        if (streambuf *b = ios_part(stream)->buffer)
            add(b, buffer_size, 1);
    };
    enter(&cout_object, sizeof cout_object);
    enter(&cerr_object, sizeof cerr_object);
    add(&cin_object, sizeof cin_object, 1);
    if (streambuf *b = ios_part(&cin_object)->buffer) {
        add(b, buffer_size, 1);
        if (b->base && b->ebuf > b->base)
            add(b->base, static_cast<uint32_t>(b->ebuf - b->base), 1);
    }
}

void start_stream_classes()
{
    reset_stream_h_buffer();
    reset_sync_with_stdio_state();
    build_standard_stream_objects();
    register_standard_stream_objects(&cout_object, &cin_object, &cerr_object);
}
