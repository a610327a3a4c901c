/* Puts the allocator into a state that tests can predict: blocks of new
 * lengths are allocated until their addresses show a refill of the node
 * pool; those are kept, and the 49 nodes the refill left are taken and given
 * back. Afterwards the pool holds 49 free nodes (50 when the block that saw
 * the refill shared an existing length chain) and, when start-up left no
 * holes, the free list is the heap's tail alone, right after the block
 * returned. Returns that last block (its length in *length), or 0. */
#ifndef BROX_TEST_STORAGE_PRIME_H
#define BROX_TEST_STORAGE_PRIME_H

#include <stdlib.h>

static unsigned request_area(unsigned n) { return n < 5 ? 8 : (n + 7) & ~3u; }

static char *prime_node_pool(unsigned *length)
{
    char *previous = 0;
    unsigned previous_length = 0;
    for (int i = 0; i < 200; ++i) {
        unsigned n = 1000 + 4 * i;
        char *p = malloc(n);
        if (previous && p != previous + request_area(previous_length)) {
            char *taken[49];
            for (int k = 0; k < 49; ++k)
                taken[k] = malloc(3000 + 4 * k);
            for (int k = 48; k >= 0; --k)
                free(taken[k]);
            *length = n;
            return p;
        }
        previous = p;
        previous_length = n;
    }
    return 0;
}

#endif
