// The stream classes as the rest of the library sees it.
#pragma once

#include <brox/stream_records.h>

extern "C" {

// The standard stream objects; start-up builds them on descriptors 1, 0 and 2.
extern ostream_withassign cout_object, cerr_object;
extern istream_withassign cin_object;

void reset_sync_with_stdio_state();
void build_standard_stream_objects();
void reset_stream_h_buffer();

}
