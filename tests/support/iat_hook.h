/* Replacing an imported function in a loaded module, for tests that must
 * see or stop what the library asks of Windows (message boxes, allocations). */
#ifndef BROX_TEST_IAT_HOOK_H
#define BROX_TEST_IAT_HOOK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Points `module`'s import of `dll`!`function` at `replacement`; returns the
 * previous target, or NULL when the module does not import it. */
void *brox_hook_import(void *module, const char *dll, const char *function, void *replacement);

#ifdef __cplusplus
}
#endif

#endif
