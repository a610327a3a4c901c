// What the ostream members share: the step after every output operation
// and the block write into a buffer.
#pragma once

#include "buffer_classes.h"
#include "stream_classes.h"
#include "../libc/libc.h"

namespace streams {

// Flushes when ios::unitbuf is set (runs for ios::unitbuf or ios::stdio).
void after_output(ostream *self);

// n characters into the put area when they all fit, else through xsputn;
// returns what was accepted.
int put_block(streambuf *b, const char *s, int n);

}  // namespace streams
