/* broxlibc: descriptor-level input and output. */
#ifndef BROX_IO_H
#define BROX_IO_H

#include "brox/abi.h"

BROX_BEGIN_C

int write(int descriptor, const void *buffer, unsigned count);

BROX_END_C

#endif
