/* The allocator's reservations must lie below 2 GB, where its 29-bit links
 * reach. This program starts the library itself, after making Windows seem
 * to place the first reservation at 0x90000000. */
#include <brox/runtime.h>
#include <brox/storage.h>
#include <stdlib.h>
#include "iat_hook.h"
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

#define MEM_RESERVE 0x2000u
static const unsigned long kReservation = 104857600;
static const unsigned kHighAddress = 0x90000000u;

static int high_reservations;

static void *WINAPI high_first_reservation(void *address, unsigned long size, unsigned type, unsigned protect)
{
    if (!address && size == kReservation && (type & MEM_RESERVE) && !high_reservations++)
        return (void *)kHighAddress;
    return VirtualAlloc(address, size, type, protect);
}

void reservation_start(void)
{
    unsigned slots[8];
    brox_program_prelude();
    brox_hook_import(GetModuleHandleA("broxlibc.dll"), "kernel32.dll", "VirtualAlloc", (void *)high_first_reservation);
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    INSTALL_BROX_EXCEPTION_HANDLER();
    cinit_(0);

    char *p = malloc(1000);
    int usable = p != 0;
    for (int i = 0; usable && i < 1000; ++i)
        p[i] = (char)i;
    free(p);
    put_text(high_reservations == 1 ? "offered 0x90000000, " : "not offered a high reservation, ");
    put_text(usable && (unsigned)p < 0x80000000u ? "the heap lies below 2 GB\n" : "the heap is not usable\n");
    exit(0);
}
