// FILE records: the stream list and record range, the stream check, the
// three standard streams, and descriptor calls made on a stream's behalf.
#include "streams.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/text_windows.h"

#include <new>

namespace streams {

FILE *stream_list_head;
// The bounds that check_stream tests against. They enclose the known records, but other memory may
// lie between them, hence the extra test of magic.
FILE *lowest_record;
FILE *highest_record;

FILE *standard_stream(int which)
{
    // The cells are read afresh on each call, so a replaced standard record is seen at once. which
    // must be 0, 1 or 2; it is not checked.
    void *cells[] = {exported_data.stdin_record, exported_data.stdout_record, exported_data.stderr_record};
    return static_cast<FILE *>(cells[which]);
}

// The standard records are recognised by address as well: in a windowed
// program their descriptor field holds the text window's handle.
bool is_standard_stream(const FILE *s)
{
    // The number counts only for ordinary streams. A special one may hold a window handle or 0
    // here, and is matched by address below.
    if (!is_special(s) && s->descriptor >= 0 && s->descriptor <= 2)
        return true;
    for (int i = 0; i < 3; ++i)
        if (s == standard_stream(i))
            return true;
    return false;
}

void check_stream(const FILE *s)
{
    if (!s)
        runtime_error<343>();
    // The range is tested before magic, so a pointer outside it is never followed.
    if (s < lowest_record || s > highest_record || s->magic != kMagic)
        runtime_error<296>();
}

void make_default_window_for(const FILE *s)
{
    if (gui_mode_cell == 0 || text_windows::default_window())
        return;
    for (int i = 0; i < 3; ++i)
        if (s == standard_stream(i))
            descriptors::default_text_window();
}

namespace {

// Lifts the stream-owned bit for one call and puts back what was there.
class owned_bit_lifted {
public:
    // Keeps its own copy of the number, so the destructor restores the same entry. Numbers outside
    // the table, such as a window handle, are left alone in both places.
    explicit owned_bit_lifted(const FILE *s) : number_(s->descriptor)
    {
        if (number_ >= 0 && number_ < descriptors::kCount) {
            saved_ = descriptors::flags[number_] & descriptors::kStreamOwned;
            descriptors::flags[number_] &= ~descriptors::kStreamOwned;
        }
    }
    ~owned_bit_lifted()
    {
        // Or-ing the saved bit back, rather than storing the whole old byte, keeps changes the
        // call made to the other flags.
        if (number_ >= 0 && number_ < descriptors::kCount)
            descriptors::flags[number_] |= saved_;
    }

private:
    int number_;
    uint8_t saved_ = 0;
};

}  // namespace

int read_descriptor(FILE *s, void *buffer, int count)
{
    owned_bit_lifted lifted(s);
    // The result is computed before lifted is destroyed, so the bit is back in place only after
    // the call has finished.
    return __read(s->descriptor, buffer, static_cast<unsigned>(count));
}

int write_descriptor(FILE *s, const void *buffer, int count)
{
    owned_bit_lifted lifted(s);
    return __write(s->descriptor, buffer, static_cast<unsigned>(count));
}

// Differs from write_descriptor in calling write instead of __write. The binary path of fwrite
// comes here, while buffer flushes use the other.
int write_descriptor_paying_gap(FILE *s, const void *buffer, int count)
{
    owned_bit_lifted lifted(s);
    return write(s->descriptor, buffer, static_cast<unsigned>(count));
}

long seek_descriptor(FILE *s, long offset, int whence)
{
    owned_bit_lifted lifted(s);
    return lseek(s->descriptor, offset, whence);
}

void discard_push_back(FILE *s)
{
    auto *node = static_cast<push_back_node *>(s->push_back);
    while (node) {
        // The link must be read before its node is freed.
        push_back_node *next = node->next;
        operator delete(node);
        node = next;
    }
    // With the list head cleared, a second call finds nothing to free.
    s->push_back = nullptr;
}

// The range only grows here. Null bounds mean no record yet, so the first record becomes both.
void widen_record_range(FILE *s)
{
    if (!lowest_record || s < lowest_record)
        lowest_record = s;
    if (!highest_record || s > highest_record)
        highest_record = s;
}

}  // namespace streams

using namespace streams;

namespace {

FILE *new_standard_record(uint32_t flags, int descriptor)
{
    auto *record = static_cast<FILE *>(operator new(sizeof(FILE)));
    // Zeroing gives an empty buffer, position 0, no pushed-back characters and no next stream;
    // only the fields that differ are set below.
    memset(record, 0, sizeof *record);
    record->magic = kMagic;
    record->flags = flags;
    record->state = kFresh;
    record->descriptor = descriptor;
    record->mode = kLineMode;
    record->base = record->ptr = static_cast<char *>(malloc(kStandardBufferSize));
    record->size = kStandardBufferSize;
    mark_descriptor_stream_owned(descriptor);
    return record;
}

}  // namespace

extern "C" {

void set_up_standard_streams()
{
    // 0x2802 is kFlushEveryCall (0x2000), kLibraryRecord (0x800) and kRead (0x02); 0x2804 has
    // kWrite instead. Without kBinary all three are text streams, and the zero top byte makes them
    // ordinary ones.
    FILE *in = new_standard_record(0x2802, 0);
    FILE *out = new_standard_record(0x2804, 1);
    FILE *err = new_standard_record(0x2804, 2);
    in->next = out;
    out->next = err;
    err->next = nullptr;
    exported_data.stdin_record = in;
    exported_data.stdout_record = out;
    exported_data.stderr_record = err;
    // Old bounds are dropped first, so the range starts again from these three records.
    lowest_record = highest_record = nullptr;
    FILE *records[] = {in, out, err};
    for (FILE *r : records)
        widen_record_range(r);
    // The list now holds just these three, in the order input, output, error, which is also the
    // order in which fflush(nullptr) visits them.
    stream_list_head = in;
    reset_stream_reuse();
}

void mark_standard_streams_as_window_streams()
{
    for (int i = 0; i < 3; ++i) {
        if (FILE *record = standard_stream(i)) {
            // The bit puts 1 in the top byte, so is_special becomes true and fputc and fputs send
            // their output to the text window instead of the buffer.
            record->flags |= kWindowStream;
            record->descriptor = 0;
        }
    }
}

// Changes only the descriptor field. The records count as special through the flag set by
// mark_standard_streams_as_window_streams, not through the handle.
void set_standard_stream_window(void *window)
{
    for (int i = 0; i < 3; ++i)
        if (FILE *record = standard_stream(i))
            record->descriptor = static_cast<int>(reinterpret_cast<intptr_t>(window));
}

}
