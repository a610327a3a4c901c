// The list of expanding regions as their parts share it: regions, fill
// windows, the commit granularity and the first-touch commit.
#pragma once

#include <brox/virtual_storage.h>

#include <cstdint>

extern "C" {
extern expanding_region *expanding_region_list;   // newest first
extern fill_window *fill_window_list;             // newest first
extern uint32_t commit_granularity;               // bytes per first-touch commit
}

constexpr uint32_t kPageSize = 4096;

// The first region with base <= address < limit (signed), or 0.
expanding_region *find_region(uintptr_t address);

// A new record at the head of the list; nothing committed.
expanding_region *enter_region(const char *name, char *base, uint32_t size, int16_t version);

// Zero-fills (fill 0) or fills with 0x80 (fill 0x80) and registers the
// range unless storage at its start was already initialised; fill -1
// registers only. True when the range was registered.
bool wipe_range(expanding_region *region, char *start, int length, int fill);

// "VIRTUAL_COM_ADDRESS" lines for an attached debugger.
void send_region_address_line(const char *name, const char *base, const char *limit);
