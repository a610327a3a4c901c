/* The C89 header tests: each program includes the header it tests first,
 * then this, and checks at compile time what that header alone defines,
 * before any other header can define it. */
#ifndef C89_COMPILE_CHECK_H
#define C89_COMPILE_CHECK_H

#define CHECK_AT_COMPILE(name, condition) typedef char name[(condition) ? 1 : -1]

/* A table of these names every function of a header: the program links
 * only when the DLL exports them all. */
typedef void (*any_function)(void);

#endif
