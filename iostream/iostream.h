// The stream classes as the rest of the library sees it.
#pragma once

extern "C" {

// The standard stream objects; start-up builds them on descriptors 1, 0 and 2.
extern unsigned char cout_object[], cin_object[], cerr_object[];

void reset_sync_with_stdio_state();
void build_standard_stream_objects();
void reset_stream_h_buffer();

}
