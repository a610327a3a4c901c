// Compiler support as the rest of the library sees it: the dot-product
// kernels chosen for this processor.
#pragma once

extern "C" {

// The dot-product kernels have a register interface (EAX x, EDX y, ECX count,
// ESI and EDI the byte strides, the running sum in ST0); these return the
// kernel's address in EAX, for callers that reach it with their own call.
void *__dotp4_lib();
void *__dotp8_lib();
void *__dotp10_lib();

// The plain kernels, which add the products in element order: a caller that
// finds one of them chosen may form the same sums with a loop of its own.
void dotp4_plain();
void dotp8_plain();
void dotp10_plain();

}
