/* broxlibc: the windowing and dialog library. */
#ifndef BROX_GUI_H
#define BROX_GUI_H

#include "abi.h"

BROX_BEGIN_C

/* The C razad entry: a descriptor of the arguments' types (its first group,
 * "*C", describes the format), the format, the arguments. A format ending in
 * '&' continues the same window in the next call and returns -1; otherwise
 * the window is shown and the call returns its result when it closes: the
 * number of the button that closed it, or the negated result of a call-back. */
int __razad__(const char *descriptor, const char *format, ...);

/* The procedure of a module found by name (already loaded, else loaded now;
 * retried with "32" appended), stored in *result and returned; null when
 * there is none. */
void *get_proc_address(const char *procedure, const char *module, void **result);

BROX_END_C

#endif
