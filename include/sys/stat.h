/* broxlibc: file status. The three times are the library's time values (see <time.h>). */
#ifndef BROX_SYS_STAT_H
#define BROX_SYS_STAT_H

#include "../brox/abi.h"

BROX_BEGIN_C

struct stat {
    unsigned short st_dev;
    unsigned st_ino;
    unsigned short st_mode;     /* 0x8000 file or 0x4000 directory, 0444 read, 0222 write */
    unsigned short st_nlink;
    unsigned short st_uid;
    unsigned short st_gid;
    long st_size;
    double st_atime;
    double st_mtime;
    double st_ctime;
    unsigned spare[2];
};

#define S_IFDIR 0x4000
#define S_IFREG 0x8000

int stat(const char *name, struct stat *record);
int fstat(int descriptor, struct stat *record);

BROX_END_C

#endif
