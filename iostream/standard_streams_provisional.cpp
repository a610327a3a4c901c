// Provisional storage for cout, cin and cerr: the standard streams replace it
// with the real objects and their _oinit/_iinit set-up.
#include "iostream.h"

extern "C" {

alignas(8) unsigned char cout_object[256];
alignas(8) unsigned char cin_object[256];
alignas(8) unsigned char cerr_object[256];

void reset_sync_with_stdio_state() {}
void build_standard_stream_objects() {}

}
