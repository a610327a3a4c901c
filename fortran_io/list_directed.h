// What the list-directed scanner (list_directed_input.cpp) and the input
// editors hand each other: the result of a scan, the kind of the last value
// taken, the kind of item a value is asked for.
#pragma once

#include "statement_bodies.h"
#include "statement_block.h"

// What the scanner found for the item.
namespace list_result {
enum : int16_t {
    Null = 0,         // no value: the item keeps its own
    Value = 1,        // fieldWidth characters at recordPos, to convert as a field of that width
    Converted = 5,    // a B, O or Z constant, already in convertedValue
    Characters = 7,   // a character constant: its characters (a non-character item), or its start
};
}

// The kind of the last value taken, left by the editor that took it: a
// repeat count hands it out again as the result code minus it.
namespace repeat_code {
enum : int16_t {
    Null = 0, Integer = 1, Real4 = 2, Real8 = 3, Real10 = 4, Logical = 6, Character = -7, Complex = 8,
};
}

// The item a value is asked for: a character item takes any value as
// characters; only in a real (or complex) item does a blank after an
// exponent letter stay in the value.
namespace list_item {
enum : int16_t { Other = 0, Character = 1, Real = 2 };
}

extern "C" {
// Finds the value for the next item of a list-directed READ, reading records
// as it needs them: the result in the block's `listed.result`, the value's
// text at recordPos (fieldWidth characters).
void IO_process_list_directed_input();
}

// The scanner's result for an item of `kind`.
inline int list_directed_value(IO_type &b, int kind)
{
    b.listed.itemKind = static_cast<int16_t>(kind);
    IO_process_list_directed_input();
    return b.listed.result;
}
