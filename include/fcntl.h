/* broxlibc: flags of open and _sopen. */
#ifndef BROX_FCNTL_H
#define BROX_FCNTL_H

#define O_RDONLY 0x0001
#define O_WRONLY 0x0002
#define O_RDWR 0x0004
#define O_APPEND 0x0008
#define O_CREAT 0x0010
#define O_TRUNC 0x0020
#define O_EXCL 0x0040
#define O_BINARY 0x0080
#define O_TEXT 0x0100 /* accepted and ignored by the descriptor layer */

#endif
