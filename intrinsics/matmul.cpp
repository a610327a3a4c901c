// MATMUL of the real and complex kinds: C(M,N) = A(M,K) B(K,N), column-major,
// seven by-value words (A, B, M-1, K-1, L-1, N-1, C).
//
// Each C(i,j) is the sum over k = 1 to K, in that order, of A(i,k) B(k,j) in
// 80 bits, rounded once when stored. The real forms take their kernel from
// __dotpN_lib on the first call; when it is the plain kernel, which adds in
// element order, a column of C is formed in blocks of rows, their partial
// sums kept in x87 registers (or 80-bit temporaries) during one pass over
// the column of B, which gives the kernel's sums bit for bit. Any other
// kernel (the unrolled one adds in another order) is called per element.
// C is written in storage order.
#include <cstdint>

#include "include/stdlib.h"
#include "runtime/compiler/compiler.h"
#include "runtime/core/runtime.h"

namespace {

struct real10 {
    uint8_t bytes[10];
};

// Loads and rounding stores of each kind's element.
template <class T>
inline long double load(const char *at)
{
    return *reinterpret_cast<const T *>(at);
}
template <>
inline long double load<real10>(const char *at)
{
    long double v;
    __asm__("fldt %1" : "=t"(v) : "m"(*reinterpret_cast<const real10 *>(at)));
    return v;
}
template <class T>
inline void store(char *at, long double v)
{
    *reinterpret_cast<T *>(at) = T(v);
}
template <>
inline void store<real10>(char *at, long double v)
{
    __asm__ volatile("fstpt %0" : "=m"(*reinterpret_cast<real10 *>(at)) : "t"(v) : "st");
}

struct shape {
    uint32_t m, k, n;
};

// M, K, L and N from the bound words: 417 for L other than K, whatever the
// others are; false when C has no element.
inline bool conformant(int32_t m1, int32_t k1, int32_t l1, int32_t n1, shape &s)
{
    const int32_t m = m1 + 1, k = k1 + 1, l = l1 + 1, n = n1 + 1;
    if (l != k) fortran_error<417>();
    if (m <= 0 || n <= 0) return false;
    s = {uint32_t(m), k > 0 ? uint32_t(k) : 0u, uint32_t(n)};
    return true;
}

constexpr uint32_t kRows = 4;

// The plain kernel's sums: rows i to i+3 of column j together, then the
// rows left one at a time.
template <class T>
void blocked_real(const char *a, const char *b, const shape &s, char *c)
{
    const uint32_t e = sizeof(T), row = s.m * e;
    for (uint32_t j = 0; j < s.n; ++j, b += s.k * e) {
        uint32_t i = 0;
        for (; i + kRows <= s.m; i += kRows, c += kRows * e) {
            long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            const char *x = a + i * e, *y = b;
            for (uint32_t k = 0; k < s.k; ++k, x += row, y += e) {
                const long double v = load<T>(y);
                s0 += load<T>(x) * v;
                s1 += load<T>(x + e) * v;
                s2 += load<T>(x + 2 * e) * v;
                s3 += load<T>(x + 3 * e) * v;
            }
            store<T>(c, s0);
            store<T>(c + e, s1);
            store<T>(c + 2 * e, s2);
            store<T>(c + 3 * e, s3);
        }
        for (; i < s.m; ++i, c += e) {
            long double s0 = 0;
            const char *x = a + i * e, *y = b;
            for (uint32_t k = 0; k < s.k; ++k, x += row, y += e) s0 += load<T>(x) * load<T>(y);
            store<T>(c, s0);
        }
    }
}

// Three rows i to i+2 of two columns j and j+1 of C: x = &A(i,1), y =
// &B(1,j), out = &C(i,j), later = three 80-bit temporaries for the rows of
// column j+1; row is A's row stride and C's column stride (M esize),
// column B's (K esize). The six sums stay in x87 registers for the whole
// pass, each element of A loaded once for both columns and the elements of
// B multiplied from memory; each sum takes its products in k order, as the
// plain kernel adds them. Column j's sums are rounded once by their
// stores, column j+1's kept unrounded for their stores after column j.
#define MATMUL_TILE(load, multiply, store_pop, size)                                                       \
    __asm__ volatile("fldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\tfldz\n\t"                                  \
                     "testl %%ecx, %%ecx\n\t"                                                              \
                     "jz 2f\n"                                                                             \
                     "1:\n\t" load " (%%eax)\n\t"                                                         \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(2)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(4)\n\t"                                \
                     load " " size "(%%eax)\n\t"                                                           \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(3)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(5)\n\t"                                \
                     load " 2*" size "(%%eax)\n\t"                                                         \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(4)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(6)\n\t"                                \
                     "addl %%esi, %%eax\n\t"                                                               \
                     "addl $" size ", %%edx\n\t"                                                           \
                     "decl %%ecx\n\t"                                                                      \
                     "jnz 1b\n"                                                                            \
                     "2:\n\t"                                                                              \
                     "movl %[later], %%eax\n\t"                                                            \
                     store_pop " (%%ebx)\n\t" store_pop " " size "(%%ebx)\n\t" store_pop " 2*" size "(%%ebx)\n\t" \
                     "fstpt (%%eax)\n\tfstpt 10(%%eax)\n\tfstpt 20(%%eax)"                                  \
                     : "+a"(x), "+d"(y), "+c"(count)                                                       \
                     : "S"(row), "D"(column), "b"(out), [later] "m"(later)                                 \
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)")

template <class T>
inline void tile(const char *x, const char *y, uint32_t count, uint32_t row, uint32_t column, char *out,
                 char *later)
{
    if constexpr (sizeof(T) == 4)
        MATMUL_TILE("flds", "fmuls", "fstps", "4");
    else
        MATMUL_TILE("fldl", "fmull", "fstpl", "8");
}
#undef MATMUL_TILE

// One element's sum in k order.
template <class T>
inline long double sum_of(const char *x, const char *y, uint32_t count, uint32_t row)
{
    long double sum = 0;
    for (uint32_t k = 0; k < count; ++k, x += row, y += sizeof(T)) sum += load<T>(x) * load<T>(y);
    return sum;
}

constexpr uint32_t kLocalRows = 256;

// REAL*4 and REAL*8: C in pairs of columns, three rows of a pair at a time
// (the rows left one at a time), a last odd column as blocked_real forms
// it. Column j+1's sums wait unrounded in 80-bit temporaries (on the stack
// for up to kLocalRows rows, else allocated; without storage the columns
// go one at a time), so that C is still written in storage order.
template <class T>
void tiled_real(const char *a, const char *b, const shape &s, char *c)
{
    char local[kLocalRows * 10];
    char *const later = s.m <= kLocalRows ? local : static_cast<char *>(malloc(size_t(s.m) * 10));
    if (!later) return blocked_real<T>(a, b, s, c);
    const uint32_t e = sizeof(T), row = s.m * e, column = s.k * e;
    uint32_t j = 0;
    for (; j + 2 <= s.n; j += 2, b += 2 * column, c += 2 * row) {
        uint32_t i = 0;
        for (; i + 3 <= s.m; i += 3) tile<T>(a + i * e, b, s.k, row, column, c + i * e, later + i * 10);
        for (; i < s.m; ++i) {
            store<T>(c + i * e, sum_of<T>(a + i * e, b, s.k, row));
            store<real10>(later + i * 10, sum_of<T>(a + i * e, b + column, s.k, row));
        }
        for (i = 0; i < s.m; ++i) store<T>(c + row + i * e, load<real10>(later + i * 10));
    }
    if (later != local) free(later);
    if (j < s.n) blocked_real<T>(a, b, {s.m, s.k, 1}, c);
}

// One kernel call per element: x the row of A, y the column of B, the sum
// from 0.0 stored rounded to the kind.
template <class T>
void per_element(void (*kernel)(), const char *a, const char *b, const shape &s, char *c)
{
    const uint32_t e = sizeof(T), row = s.m * e;
    for (uint32_t j = 0; j < s.n; ++j, b += s.k * e)
        for (uint32_t i = 0; i < s.m; ++i, c += e) {
            long double sum = 0;
            const char *x = a + i * e, *y = b;
            uint32_t count = s.k;
            __asm__ volatile("call *%[kernel]"
                             : "+t"(sum), "+a"(x), "+d"(y), "+c"(count)
                             : "S"(row), "D"(e), [kernel] "m"(kernel)
                             : "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
            store<T>(c, sum);
        }
}

template <class T>
struct kernel_cell {
    static inline void (*kernel)() = nullptr;
};

template <class T>
void (*choose())()
{
    if constexpr (sizeof(T) == 4)
        return reinterpret_cast<void (*)()>(__dotp4_lib());
    else if constexpr (sizeof(T) == 8)
        return reinterpret_cast<void (*)()>(__dotp8_lib());
    else
        return reinterpret_cast<void (*)()>(__dotp10_lib());
}

template <class T>
void (*plain())()
{
    if constexpr (sizeof(T) == 4)
        return dotp4_plain;
    else if constexpr (sizeof(T) == 8)
        return dotp8_plain;
    else
        return dotp10_plain;
}

template <class T>
void matmul_real(const char *a, const char *b, int32_t m1, int32_t k1, int32_t l1, int32_t n1, char *c)
{
    shape s;
    if (!conformant(m1, k1, l1, n1, s)) return;
    void (*&cell)() = kernel_cell<T>::kernel;
    if (!cell) cell = choose<T>();
    if (cell != plain<T>())
        per_element<T>(cell, a, b, s, c);
    else if constexpr (sizeof(T) == 10)
        blocked_real<T>(a, b, s, c);
    else
        tiled_real<T>(a, b, s, c);
}

// The complex forms inline: for each k the real accumulator takes
// a_re b_re - a_im b_im and the imaginary one a_re b_im + a_im b_re, each
// pair of products added before it joins; the column of B from its start
// for every row.
template <class T>
void matmul_complex(const char *a, const char *b, int32_t m1, int32_t k1, int32_t l1, int32_t n1, char *c)
{
    shape s;
    if (!conformant(m1, k1, l1, n1, s)) return;
    const uint32_t e = 2 * sizeof(T), row = s.m * e;
    for (uint32_t j = 0; j < s.n; ++j, b += s.k * e)
        for (uint32_t i = 0; i < s.m; ++i, c += e) {
            long double re = 0, im = 0;
            const char *x = a + i * e, *y = b;
            for (uint32_t k = 0; k < s.k; ++k, x += row, y += e) {
                const long double ar = load<T>(x), ai = load<T>(x + sizeof(T));
                const long double br = load<T>(y), bi = load<T>(y + sizeof(T));
                re += ar * br - ai * bi;
                im += ar * bi + ai * br;
            }
            store<T>(c, re);
            store<T>(c + sizeof(T), im);
        }
}

}  // namespace

#define MATMUL(name, form, type)                                                                       \
    extern "C" void name(const char *a, const char *b, int32_t m1, int32_t k1, int32_t l1, int32_t n1, \
                         char *c)                                                                      \
    {                                                                                                  \
        form<type>(a, b, m1, k1, l1, n1, c);                                                           \
    }
MATMUL(matmul_r4, matmul_real, float)
MATMUL(matmul_r8, matmul_real, double)
MATMUL(matmul_rx, matmul_real, real10)
MATMUL(matmul_c8, matmul_complex, float)
MATMUL(matmul_cd, matmul_complex, double)
MATMUL(matmul_cx, matmul_complex, real10)
#undef MATMUL
