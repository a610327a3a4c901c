// MATMUL of the real and complex kinds: C(M,N) = A(M,K) B(K,N), column-major,
// seven by-value words (A, B, M-1, K-1, L-1, N-1, C).
//
// Each C(i,j) is the sum over k = 1 to K, in that order, of A(i,k) B(k,j) in
// 80 bits, rounded once when stored. The real forms take their kernel from
// __dotpN_lib on the first call; when it is the plain kernel, which adds in
// element order, blocks of C are formed together, their partial sums kept
// in x87 registers or in 80-bit cells between blocks of k (a store and a
// load of 80 bits change nothing), which gives the kernel's sums bit for
// bit. Any other kernel (the unrolled one adds in another order) is called
// per element. C is written in storage order.
#include <cstdint>

#include "include/stdlib.h"
#include "include/string.h"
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

// The sums of three rows i to i+2 of two columns j and j+1 of C over one
// block of k: p = the rows' packed elements (A(i,k), A(i+1,k), A(i+2,k) for
// each k in turn), y = &B(k,j), column = B's column stride, cell = the
// 80-bit sums of rows i to i+2 of column j (16 bytes apart), cells = the
// stride from column j's cells to column j+1's. The six sums come from
// their cells and stay in x87 registers for the pass, each element of A
// loaded once for both columns and the elements of B multiplied from
// memory; each sum takes its products in k order, as the plain kernel
// adds them, and goes back to its cell unrounded.
#define MATMUL_TILE(load, multiply, size)                                                                  \
    __asm__ volatile("fldt 32(%%ebx,%%esi)\n\tfldt 16(%%ebx,%%esi)\n\tfldt (%%ebx,%%esi)\n\t"               \
                     "fldt 32(%%ebx)\n\tfldt 16(%%ebx)\n\tfldt (%%ebx)\n"                                   \
                     "1:\n\t" load " (%%eax)\n\t"                                                         \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(2)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(4)\n\t"                                \
                     load " " size "(%%eax)\n\t"                                                           \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(3)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(5)\n\t"                                \
                     load " 2*" size "(%%eax)\n\t"                                                         \
                     "fld %%st(0)\n\t" multiply " (%%edx)\n\tfaddp %%st, %%st(4)\n\t"                    \
                     multiply " (%%edx,%%edi)\n\tfaddp %%st, %%st(6)\n\t"                                \
                     "addl $3*" size ", %%eax\n\t"                                                         \
                     "addl $" size ", %%edx\n\t"                                                           \
                     "decl %%ecx\n\t"                                                                      \
                     "jnz 1b\n\t"                                                                          \
                     "fstpt (%%ebx)\n\tfstpt 16(%%ebx)\n\tfstpt 32(%%ebx)\n\t"                              \
                     "fstpt (%%ebx,%%esi)\n\tfstpt 16(%%ebx,%%esi)\n\tfstpt 32(%%ebx,%%esi)"                \
                     : "+a"(p), "+d"(y), "+c"(count)                                                       \
                     : "S"(cells), "D"(column), "b"(cell)                                                  \
                     : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)")

// count is at least 1.
template <class T>
inline void tile(const char *p, const char *y, uint32_t count, uint32_t column, char *cell, uint32_t cells)
{
    if constexpr (sizeof(T) == 4)
        MATMUL_TILE("flds", "fmuls", "4");
    else
        MATMUL_TILE("fldl", "fmull", "8");
}
#undef MATMUL_TILE

constexpr uint32_t kCell = 16;

inline long double load_cell(const char *cell)
{
    return load<real10>(cell);
}
inline void store_cell(char *cell, long double v)
{
    store<real10>(cell, v);
}

// The sums of `rows` rows of one column over one block of k, as the tile
// forms them:
// row r's elements at p + (k step + r) esize, the column's at y.
template <class T>
void edge(const char *p, uint32_t rows, uint32_t step, const char *y, uint32_t count, char *cell)
{
    const uint32_t e = sizeof(T);
    for (uint32_t r = 0; r < rows; ++r) {
        long double sum = load_cell(cell + r * kCell);
        for (uint32_t k = 0; k < count; ++k) sum += load<T>(p + (k * step + r) * e) * load<T>(y + k * e);
        store_cell(cell + r * kCell, sum);
    }
}

// Copies `rows` rows from x = &A(i,k) (row stride `row`) for count k into
// p, the rows' elements for each k together, as bit patterns.
template <class T, uint32_t rows>
void pack(const char *x, uint32_t row, uint32_t count, char *p)
{
    for (uint32_t k = 0; k < count; ++k, x += row, p += rows * sizeof(T)) memcpy(p, x, rows * sizeof(T));
}

constexpr uint32_t kDepth = 256;       // k per block: three packed rows stay in the first-level cache
constexpr uint32_t kPanel = 64;        // columns of C per panel at most
constexpr uint32_t kCellBytes = 1u << 20;  // the 80-bit sums of a panel: about this much at most

// REAL*4 and REAL*8: C in panels of columns whose 80-bit sums wait in
// cells until the panel's last block of k, so that C is still written in
// storage order. For each block of k and each three rows of A, the rows'
// elements are packed once and the tiles run over them for every pair of
// the panel's columns (a last odd column, and the one or two rows left
// under the last three, one sum at a time). Without storage for the cells
// C is formed as blocked_real forms it.
template <class T>
void packed_real(const char *a, const char *b, const shape &s, char *c)
{
    const uint32_t e = sizeof(T), row = s.m * e, column = s.k * e;
    uint32_t panel = kCellBytes / kCell / s.m;
    panel = panel < 2 ? 2 : panel > kPanel ? kPanel : panel & ~1u;
    if (panel > s.n) panel = s.n;
    const uint64_t cells = uint64_t(s.m) * panel * kCell;
    char *const work = cells <= 0x40000000 ? static_cast<char *>(malloc(size_t(cells) + 3 * kDepth * e)) : nullptr;
    if (!work) return blocked_real<T>(a, b, s, c);
    char *const packed = work + cells;
    const uint32_t stride = s.m * kCell;
    for (uint32_t j = 0; j < s.n; j += panel, b += panel * column) {
        const uint32_t width = s.n - j < panel ? s.n - j : panel;
        memset(work, 0, size_t(width) * stride);   // +0.0 in every cell
        for (uint32_t k = 0; k < s.k; k += kDepth) {
            const uint32_t depth = s.k - k < kDepth ? s.k - k : kDepth;
            const char *const y = b + k * e, *const x = a + size_t(k) * row;
            uint32_t i = 0;
            for (; i + 3 <= s.m; i += 3) {
                pack<T, 3>(x + i * e, row, depth, packed);
                char *const cell = work + i * kCell;
                uint32_t q = 0;
                for (; q + 2 <= width; q += 2)
                    tile<T>(packed, y + q * column, depth, column, cell + q * stride, stride);
                if (q < width) edge<T>(packed, 3, 3, y + q * column, depth, cell + q * stride);
            }
            for (; i < s.m; ++i) {
                pack<T, 1>(x + i * e, row, depth, packed);
                for (uint32_t q = 0; q < width; ++q)
                    edge<T>(packed, 1, 1, y + q * column, depth, work + i * kCell + q * stride);
            }
        }
        for (uint32_t q = 0; q < width; ++q, c += row)
            for (uint32_t i = 0; i < s.m; ++i) store<T>(c + i * e, load_cell(work + q * stride + i * kCell));
    }
    free(work);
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
        packed_real<T>(a, b, s, c);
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
