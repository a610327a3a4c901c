/* broxlibc: integer types of given widths. */
#ifndef BROX_STDINT_H
#define BROX_STDINT_H

/* Builds the fixed widths on 32-bit x86, where int and pointers are 32 bits and long long is 64. */
typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef short int16_t;
typedef unsigned short uint16_t;
typedef int int32_t;
typedef unsigned int uint32_t;
typedef long long int64_t;
typedef unsigned long long uint64_t;
typedef int intptr_t;
typedef unsigned int uintptr_t;

#endif
