// CHARACTER assignment as compiled code does it: through CCOPY# (the
// register helper of intrinsics/), cut or blank-filled to the destination.
#pragma once

#include "text_algorithms.h"


inline void assign_text(char *to, int to_length, const char *from, int from_length)
{
    // CCOPY#: ESI/ECX source, EDI/EDX destination; it writes AL.
    asm volatile("call _ccopy"
                 : "+S"(from), "+D"(to), "+c"(from_length), "+d"(to_length)
                 :
                 : "eax", "memory", "cc");
}

// CHARACTER comparison as compiled code does it: through CCOMP#, the shorter
// operand counted as blank-padded.
inline bool texts_equal(const char *a, int a_length, const char *b, int b_length)
{
    bool equal;
    // CCOMP#: ESI/ECX operand 1, EDI/EDX operand 2; ZF when equal.
    asm volatile("call _ccomp"
                 : "=@ccz"(equal), "+S"(a), "+D"(b), "+c"(a_length), "+d"(b_length)
                 :
                 : "eax", "memory");
    return equal;
}

// The same comparison's order: negative, 0 or positive as A is below, equal
// to or above B.
inline int compare_texts(const char *a, int a_length, const char *b, int b_length)
{
    bool equal, below;
    asm volatile("call _ccomp"
                 : "=@ccz"(equal), "=@ccb"(below), "+S"(a), "+D"(b), "+c"(a_length), "+d"(b_length)
                 :
                 : "eax", "memory");
    return equal ? 0 : below ? -1 : 1;
}
