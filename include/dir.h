/* broxlibc: directories, drives, file searches and file positions on OS handles. */
#ifndef BROX_DIR_H
#define BROX_DIR_H

#include "brox/abi.h"

BROX_BEGIN_C

/* Filled by findfirst and findnext. */
typedef struct find_record {
    char reserved[21];
    unsigned char attribute;   /* 0x01 read-only, 0x02 hidden, 0x04 system, 0x10 directory, 0x20 archive */
    unsigned time;             /* DOS time word of the last write */
    unsigned date;             /* DOS date word */
    long size;
    char name[13];             /* the first 12 characters of the file name */
    char full_path[260];       /* upper case */
} find_record;

/* Filled by dirent. */
typedef struct dir_entry {
    char name[512];            /* the full path */
    unsigned short attribute;
    unsigned short date;
    unsigned short time;
    long size;
} dir_entry;

int findfirst(const char *pattern, find_record *record, int mask);
int findnext(find_record *record);
int dirent(const char *pattern, int mask, dir_entry *record);
char *searchpath(const char *name);
void files(const char *pattern, short *count, const short *maximum, char *names, short *attributes, short *dates,
           short *times, int *sizes, int name_length);

int chdir(const char *name);
int _chdir(const char *name);
int mkdir(const char *name);
int _chdrive(int drive);
char *getcwd(char *buffer, int size);
int getdrive(void);
int getdisk(void);

long fpos(void *handle, long position);
long rfpos(void *handle);
int _fpos(int *a, int *b, int *c, int *d);
void _rfpos(int *a, int *b, int *c);

BROX_END_C

#endif
