// What the C library's number readers and scanf engine need of the layers
// around them, for the native fuzz build: errno as a plain cell, the
// exception mode word, and the fatal path ending the input as a numbered
// error (fuzz::raise_error).
#pragma once

#include <cstdint>

namespace fuzz {

// The last value set_errno stored.
inline int errno_value;

}  // namespace fuzz
