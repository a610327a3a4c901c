// Provisional stream layer: the FILE record and the three standard records
// that start-up builds. The stream layer replaces this file.
#include "libc.h"
#include "../runtime/runtime.h"

#include <new>

namespace {

// Builds the records for standard input, output and error on descriptors 0, 1 and 2, chains them
// in that order and publishes them through exported_data. The switch to window streams later finds
// the records through those same cells, so it has an effect only once they are filled.
constexpr uint32_t kFileMagic = 0x46494C45;  // 'FILE'
constexpr uint32_t kWindowStream = 0x1000000;

struct FILE_record {
    uint32_t magic;
    uint32_t flags;
    uint32_t state;
    FILE_record *next;
    void *push_back;
    int32_t mode;
    char *base;
    char *ptr;
    int32_t size;
    int32_t valid;
    int32_t used;
    int32_t position;
    char name[512];
    intptr_t descriptor;
};

FILE_record *stream_list_head;
FILE_record *lowest_record;
FILE_record *highest_record;
FILE_record *reuse_record;

FILE_record *new_standard_record(uint32_t flags, int descriptor)
{
    auto *record = static_cast<FILE_record *>(operator new(sizeof(FILE_record)));
    // Fields not set below stay zero: no pushed-back characters, an empty name, and valid and used
    // both 0, so the buffer counts as empty.
    memset(record, 0, sizeof *record);
    record->magic = kFileMagic;
    record->flags = flags;
    record->descriptor = descriptor;
    record->mode = 1;
    record->base = record->ptr = static_cast<char *>(malloc(256));
    record->size = 256;
    mark_descriptor_stream_owned(descriptor);
    return record;
}

FILE_record *standard_record(int which)
{
    // The array is built on each call, so it shows the cells as they are now. The index must be 0
    // to 2.
    void *cells[] = {exported_data.stdin_record, exported_data.stdout_record, exported_data.stderr_record};
    return static_cast<FILE_record *>(cells[which]);
}

}  // namespace

extern "C" {

void set_up_standard_streams()
{
    FILE_record *in = new_standard_record(0x2802, 0);
    FILE_record *out = new_standard_record(0x2804, 1);
    FILE_record *err = new_standard_record(0x2804, 2);
    in->next = out;
    out->next = err;
    err->next = nullptr;
    exported_data.stdin_record = in;
    exported_data.stdout_record = out;
    exported_data.stderr_record = err;
    FILE_record *records[] = {in, out, err};
    // The records are separate allocations in no promised address order, so the lowest and highest
    // addresses are found by comparison.
    lowest_record = highest_record = in;
    for (FILE_record *r : records) {
        if (r < lowest_record) lowest_record = r;
        if (r > highest_record) highest_record = r;
    }
    stream_list_head = in;
    reuse_record = nullptr;
}

void mark_standard_streams_as_window_streams()
{
    for (int i = 0; i < 3; ++i) {
        if (FILE_record *record = standard_record(i)) {
            // The flag is added to those already set: 0x2802 becomes 0x1002802. A null cell is
            // skipped.
            record->flags |= kWindowStream;
            record->descriptor = 0;
        }
    }
}

// Nothing is buffered by the provisional layer.
void __closeall() {}

}
