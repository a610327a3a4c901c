/* A program linked without main: the library's stand-in says so and ends it. */
#include <brox/runtime.h>
