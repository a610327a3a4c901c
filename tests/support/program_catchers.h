/* What a program test catches of the library's dealings with the user and
 * the debugger: message boxes (never shown; recorded) and debugger-output
 * lines (recorded, then passed on). */
#ifndef BROX_TEST_PROGRAM_CATCHERS_H
#define BROX_TEST_PROGRAM_CATCHERS_H

/* Every debugger-output line sent since the prelude, each followed by '\n'
 * when it did not end with one. */
const char *brox_captured_debug_output(void);

/* Number of message boxes the library asked for. */
int brox_message_box_count(void);

/* Where the verdict text goes: standard output as the program was started
 * with, also when BROX_TEST_CONSOLE gave it a console of its own. */
void *brox_verdict_output(void);

/* Installed by the start-up prelude; a program with its own entry calls it first. */
void brox_program_prelude(void);

#endif
