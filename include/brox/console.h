/* broxlibc: line output straight to descriptors 1 and 2, and console keys.
 * Each output routine returns the result of its last write. */
#ifndef BROX_CONSOLE_H
#define BROX_CONSOLE_H

#include "abi.h"

BROX_BEGIN_C

int __newline(void);
int __errnewline(void);
int __cou(const char *text);
int __cou1(const char *text, int count);
int __errcou(const char *text);
int __errcou1(const char *text, int count);
int __coua(const char *text);
int _coua1(const char *text, int count);
int __errcoua(const char *text);
int __errcoua1(const char *text, int count);

/* A character key gives the character (signed 8-bit, Return 13); any other
 * key its virtual-key code | 0x100, + 0x200 Alt, 0x400 Ctrl, 0x800 Shift.
 * 0: no key (only without waiting). */
int get_key(int wait);
void GET_KEY(short *code) BROX_NAME("GET_KEY#");
void GET_KEY1(short *code) BROX_NAME("GET_KEY1#");

BROX_END_C

#endif
