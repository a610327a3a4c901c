// The stream classes as the rest of the library sees it.
#pragma once

#include <brox/stream_records.h>

#include <cstdint>

extern "C" {

// The standard stream objects; start-up builds them on descriptors 1, 0 and 2.
extern ostream_withassign cout_object, cerr_object;
extern istream_withassign cin_object;

}

// The standard stream objects, their stream buffers and cin's character
// array, each with its length and kind 1 (read-write), for checking mode's table.
void list_standard_stream_objects(void (*add)(void *address, uint32_t length, int kind));

// Start-up: the standard stream objects built, stdio not yet synchronised,
// the stream.h buffer empty.
void start_stream_classes();
