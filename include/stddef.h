/* broxlibc: common definitions. */
#ifndef BROX_STDDEF_H
#define BROX_STDDEF_H

/* Takes size_t and ptrdiff_t from the compiler's predefined macros, so size_t matches sizeof. */
typedef __SIZE_TYPE__ size_t;
typedef __PTRDIFF_TYPE__ ptrdiff_t;
#ifndef __cplusplus
/* In C++ wchar_t is a keyword. */
typedef unsigned short wchar_t;
#endif

#ifdef __cplusplus
#define NULL nullptr
#else
#define NULL ((void *)0)
#endif

#define offsetof(type, member) __builtin_offsetof(type, member)

#endif
