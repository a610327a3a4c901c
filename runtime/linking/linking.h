// Load-on-first-call resolution as the rest of the library sees it.
#pragma once

extern "C" {

// Binds one function of a load-on-first-call table; its thunk calls it. The
// stubs through which the library calls the optional DLLs are declared in
// dynamic_link.h, which brings the Windows headers with it.
void __snapDynt(const char *function, const char *dll, void **slot);

}
