/* An old Fortran 77 run-time DLL, as far as registration needs one. */
#include "test_output.h"

void KRX77INIT_(void) { put_text("KRX77INIT_ called\n"); }

int __attribute__((stdcall)) krx77_entry(void *module, unsigned reason, void *reserved) { return 1; }
