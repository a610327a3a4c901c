// The road of every writer of a standard handle to the text the C library's
// line writers hold: one routine, registered by the C library at its start.
#include "runtime.h"

namespace {

void (*held_output_flush)() = nullptr;

}  // namespace

extern "C" {

void register_held_output_flush(void (*flush)()) { held_output_flush = flush; }

void flush_held_output()
{
    if (held_output_flush)
        held_output_flush();
}

}
