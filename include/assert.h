/* broxlibc: assertions. A failed assertion is reported, and the program goes
 * on: the line "*** Failed assertion (expression) in file F at line N ***"
 * is printed when kill_dialogbox is one of the options of ZEVAZEVIR (in
 * any case); otherwise nothing is shown. With NDEBUG defined,
 * assert is empty. Each inclusion defines assert afresh for the NDEBUG then
 * in force. */
#include "brox/abi.h"

BROX_BEGIN_C
void __handle_failed_assertion(const char *expression, const char *file, const int line);
BROX_END_C

#undef assert
#ifdef NDEBUG
#define assert(expression) ((void)0)
#else
#define assert(expression) ((expression) ? (void)0 : __handle_failed_assertion(#expression, __FILE__, __LINE__))
#endif
