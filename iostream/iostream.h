// The stream classes as the rest of the library sees it.
#pragma once

#include <brox/stream_records.h>

extern "C" {

// The standard stream objects; start-up builds them on descriptors 1, 0 and 2.
extern ostream_withassign cout_object, cerr_object;
extern istream_withassign cin_object;

}

// Start-up: the standard stream objects built, stdio not yet synchronised,
// the stream.h buffer empty.
void start_stream_classes();
