/* broxlibc: assertions. A failed assertion is reported, and the program goes
 * on: the line "*** Failed assertion (expression) in file F at line N ***"
 * is printed when ZEVAZEVIR begins with kill_dialogbox (in any case) and
 * holds more than that; otherwise nothing is shown. With NDEBUG defined,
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
