/* broxlibc: how compiled code calls the library.
 *
 * Calling conventions of the exported interface
 * ---------------------------------------------
 * - C functions are cdecl. Calls compiled by the suite push the absent-argument
 *   marker 0xF0F0F0F0 after the last argument; the library never reads it.
 * - An export whose name ends in @n is stdcall with n bytes of arguments.
 * - Fortran-callable routines take every argument by reference; the lengths of
 *   CHARACTER arguments follow the explicit arguments, by value, in order.
 * - Member functions of the library's classes (ios, streambuf, ostream, ...)
 *   are cdecl with `this` as the FIRST STACK ARGUMENT, followed by the declared
 *   arguments. `this` is never passed in ECX. Their exported names carry the
 *   signature in the suite's notation, e.g. "ios::init(<ptr>struct streambuf)",
 *   with a blank written as the byte 0xC4 and '=' as 0xCD.
 * - Routines named #X take their argument and return their result on the x87
 *   register stack; register interfaces are described beside each routine.
 *
 * Exported names that are not C identifiers ("C_FAIL#",
 * "REGISTER_BROX_EXCEPTION_HANDLER@8") are bound with BROX_NAME, which gives a
 * declaration its exact linker name in the import library.
 */
#ifndef BROX_ABI_H
#define BROX_ABI_H

#define BROX_NAME(exported) __asm__("\"_" exported "\"")
#define BROX_STDCALL __attribute__((stdcall))
#define BROX_NORETURN __attribute__((noreturn))

/* Pushed for an absent OPTIONAL argument and after the last argument of a call. */
#define BROX_ABSENT_ARGUMENT 0xF0F0F0F0u

#ifdef __cplusplus
#define BROX_BEGIN_C extern "C" {
#define BROX_END_C }
#else
#define BROX_BEGIN_C
#define BROX_END_C
#endif

#endif
