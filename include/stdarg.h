/* broxlibc: variable argument lists. */
#ifndef BROX_STDARG_H
#define BROX_STDARG_H

/* Maps the standard names onto compiler builtins, so argument walking follows the compiler's own
   calling convention. */
typedef __builtin_va_list va_list;
#define va_start(list, last) __builtin_va_start(list, last)
#define va_arg(list, type) __builtin_va_arg(list, type)
#define va_end(list) __builtin_va_end(list)
#define va_copy(to, from) __builtin_va_copy(to, from)

#endif
