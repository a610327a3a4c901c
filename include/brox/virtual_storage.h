/* broxlibc: virtual storage, expanding regions and virtual common blocks.
 * Reserved address ranges whose pages are committed when first touched. */
#ifndef BROX_VIRTUAL_STORAGE_H
#define BROX_VIRTUAL_STORAGE_H

#include "abi.h"

BROX_BEGIN_C

/* Bytes inside [low, high) are filled with 0x80 (undefined) when committed. */
typedef struct fill_window {
    struct fill_window *next;   /* every window, newest first */
    char *low;
    char *high;
    unsigned spare[2];
} fill_window;

/* Storage already given its initial contents; ascending by first address. */
typedef struct wiped_range {
    struct wiped_range *next;
    char *first;
    char *last;                 /* inclusive */
} wiped_range;

typedef struct expanding_region {
    struct expanding_region *next;  /* newest first */
    const char *name;               /* or NULL */
    char *base;
    char *limit;                    /* first address past the range */
    unsigned committed;             /* grows by the commit granularity per first touch */
    fill_window *window;            /* or NULL */
    wiped_range *wiped;
    short version;                  /* the executable's interface version */
    short spare;
} expanding_region;

char *setup_expanding_region(const char *name, int size);
char *setup_virtual_region(const char *name, int size, char *base);
/* mode 0x4000 decommits, 0x8000 releases; 0 for an unknown region or mode. */
int remove_virtual_region(char *base, int mode);
void __set_commit_pages(int pages);

void wipe_region(expanding_region *region, char *start, int length, int clear);
void register_wiped_region(expanding_region *region, char *start, int length);
void clear_region(expanding_region *region, char *start, int length);

/* A structured-exception handler: commits a region's pages on their first
 * touch. 0 continue execution, 1 continue the search. */
int __brox_vc_handler(void *exception_record, void *frame, void *context, void *dispatcher);

/* ---- Virtual storage: blocks carved out of 50 MB regions ---------------------- */

typedef struct vstorage_region {
    struct vstorage_region *next;
    unsigned size;
    char *address;
} vstorage_region;

typedef struct vregion_block {
    struct vregion_block *next;     /* newest first */
    unsigned size;
    char *base;
    vstorage_region *used;          /* newest first */
    vstorage_region *free;          /* ascending; the last is the tail */
} vregion_block;

void *__vmalloc(unsigned size);
void __vfree(void *block);
void *__shrink_vmalloc(void *block, unsigned size);
char *__extract_storage_size(vregion_block *region, vstorage_region *block, unsigned size);
void putback_free_chain(vregion_block *region, vstorage_region *block);
void *__global_alloc(unsigned size);
int __global_free(void *block);

/* ---- Virtual common blocks at fixed addresses ------------------------------ */

#define BROX_COMMON_INFO_TAG 0x4F464E49u /* "INFO" */

typedef struct virtual_common_descriptor {
    char *address;
    unsigned size;                  /* set to 0 once the block is set up */
    unsigned granularity;           /* commit granularity in bytes, 0 keeps it */
    unsigned tag;                   /* BROX_COMMON_INFO_TAG when the rest follows */
    unsigned short word;
    unsigned short fill_flag;       /* non-zero: an undefined-fill window */
    char *window_start;
    unsigned window_length;
} virtual_common_descriptor;

char *setup_common_block_region(const char *module_name, char *address, int size, int granularity);
void __get_virtual_common_block(void *module, virtual_common_descriptor *descriptor);
int __get_virtual_common_info(const char *name, char **base, unsigned *size, unsigned *granularity,
                              unsigned *committed);
int GET_VIRTUAL_COMMON_INFO(const char *name, char **base, unsigned *size, unsigned *granularity,
                            unsigned *committed, int name_length) BROX_NAME("GET_VIRTUAL_COMMON_INFO#");

BROX_END_C

#endif
