// What the ostream members share: the step after every output operation.
// Blocks go to the buffer as sputn puts them: into the put area when they
// fit, else through xsputn.
#pragma once

#include "buffer_classes.h"
#include "stream_classes.h"
#include "libc/libc.h"

namespace streams {

// Flushes when ios::unitbuf is set (runs for ios::unitbuf or ios::stdio).
void after_output(ostream *self);

}  // namespace streams
