// The exception table and the user trap table of the library's handler.
#pragma once

#include <cstdint>

struct _CONTEXT;
struct _EXCEPTION_RECORD;

struct exception_table_row {
    uint32_t code;
    const char *text;
    int32_t trap;  // user trap number, -1 for none
    int (*handler)(_CONTEXT *, _EXCEPTION_RECORD *, int row);  // null: the generic report
};

constexpr int kExceptionRows = 20;
constexpr int kUserTraps = 17;

extern "C" {

extern exception_table_row exception_table[kExceptionRows];
extern int (*user_trap_table[kUserTraps])();

// Static initialiser: completes the rows after the first.
void exception_table_initialiser();

}

// The first row with this code, or -1.
int find_exception_row(uint32_t code);
