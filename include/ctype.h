/* broxlibc: character classification on the library's class table.
 * Letters are the ASCII letters only; 128-255 are printable and extended. */
#ifndef BROX_CTYPE_H
#define BROX_CTYPE_H

#include "brox/abi.h"

BROX_BEGIN_C

/* Class bits of the 256-entry table behind __ctype_ptr_address(). */
#define _BROX_PRINT 0x0001
#define _BROX_SPACE 0x0002
#define _BROX_UPPER 0x0004
#define _BROX_LOWER 0x0008
#define _BROX_CNTRL 0x0010
#define _BROX_DIGIT 0x0020
#define _BROX_XDIGIT 0x0040
#define _BROX_EXTENDED 0x0080
#define _BROX_ALPHA 0x0100
#define _BROX_PUNCT 0x0200
#define _BROX_ALNUM 0x0400
#define _BROX_GRAPH 0x0800

const unsigned short **__ctype_ptr_address(void);

int isalnum(int c);
int isalpha(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int isextended(int c);
int toupper(int c);
int tolower(int c);

BROX_END_C

#endif
