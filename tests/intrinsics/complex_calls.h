// Calls of the complex routines as compiled code makes them: operands by
// reference in the layouts of their kinds, the result's parts in ST0 and
// ST1, under the library's normal control word.
#pragma once

#include "brox_test.h"

#include <cstdint>
#include <cstring>

namespace complex_calls {

struct parts {
    long double re, im;
};

// An operand of kind letter h i j k (INTEGER*1 to *8), r d x (REAL*4 to
// *10) or c z w (COMPLEX*8 to *20), stored as that kind.
struct operand {
    alignas(8) unsigned char bytes[20] = {};

    operand(char kind, long double re, long double im = 0)
    {
        switch (kind) {
        case 'h': bytes[0] = static_cast<unsigned char>(static_cast<int>(re)); break;
        case 'i': put(static_cast<int16_t>(re)); break;
        case 'j': put(static_cast<int32_t>(re)); break;
        case 'k': put(static_cast<int64_t>(re)); break;
        case 'r': put(static_cast<float>(re)); break;
        case 'd': put(static_cast<double>(re)); break;
        case 'x': memcpy(bytes, &re, 10); break;
        case 'c': put(static_cast<float>(re)), put(static_cast<float>(im), 4); break;
        case 'z': put(static_cast<double>(re)), put(static_cast<double>(im), 8); break;
        case 'w': memcpy(bytes, &re, 10), memcpy(bytes + 10, &im, 10); break;
        default: ADD_FAILURE() << "no kind " << kind;
        }
    }

private:
    template <typename T>
    void put(T v, int at = 0) { memcpy(bytes + at, &v, sizeof v); }
};

// routine(a) or routine(a, b) under the normal word 0x0320 (exceptions
// unmasked, as the library runs): the parts it leaves.
inline parts call_at(void *routine, const void *a, const void *b)
{
    parts p;
    brox::fpu_guard guard;
    static const uint16_t normal = 0x0320;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(normal));
    if (b)
        asm volatile("pushl %3\n\tpushl %2\n\tcall *%4\n\taddl $8, %%esp"
                     : "=t"(p.re), "=u"(p.im) : "r"(a), "r"(b), "r"(routine) : "eax", "ecx", "edx", "memory");
    else
        asm volatile("pushl %2\n\tcall *%3\n\taddl $4, %%esp"
                     : "=t"(p.re), "=u"(p.im) : "r"(a), "r"(routine) : "eax", "ecx", "edx", "memory");
    return p;
}

inline void *routine(const char *name) { return reinterpret_cast<void *>(brox::exported<FARPROC>(name)); }

inline parts call(const char *name, const operand &a) { return call_at(routine(name), a.bytes, nullptr); }

inline parts call(const char *name, const operand &a, const operand &b)
{
    return call_at(routine(name), a.bytes, b.bytes);
}

// The same bits (a float or double result compares in its 80-bit form).
inline bool same_bits(long double a, long double b) { return memcmp(&a, &b, 10) == 0; }

}  // namespace complex_calls
