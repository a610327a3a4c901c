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
// per element. The complex forms of 8 and 16 bytes are blocked in the same
// way, their two sums per element in the order of the inline loop. C is
// written in storage order.
#include <cstdint>

#include "include/stdlib.h"
#include "include/string.h"
#include "runtime/compiler/compiler.h"
#include "runtime/core/runtime.h"

// The tiles (matmul_tiles.S): the sums of `rows` rows and `cols` columns of
// C over one block of k, from and back to their 80-bit cells.
using real_tile = void(const char *p, const char *y, uint32_t count, uint32_t column, char *cell, uint32_t cells);
using complex_tile = void(const char *p, const char *y, uint32_t count, char *cell);
extern "C" real_tile matmul_tile_r4_3x2, matmul_tile_r4_3x1, matmul_tile_r4_2x2, matmul_tile_r4_2x1,
    matmul_tile_r4_1x2, matmul_tile_r4_1x1, matmul_tile_r8_3x2, matmul_tile_r8_3x1, matmul_tile_r8_2x2,
    matmul_tile_r8_2x1, matmul_tile_r8_1x2, matmul_tile_r8_1x1;
extern "C" complex_tile matmul_tile_c8_2, matmul_tile_c8_1, matmul_tile_cd_2, matmul_tile_cd_1;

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

constexpr uint32_t kCell = 16;

inline long double load_cell(const char *cell)
{
    return load<real10>(cell);
}

// What the blocked forms need of a kind: its element size, the tile shapes
// (rows of A together, columns of B together), the tiles and the rounding
// store of an element from its cells.
template <class T>
struct real_kind {
    static constexpr uint32_t element = sizeof(T), sums = 1, most_rows = 3, most_columns = 2;
    // Rows in threes, the last four or two in twos, so that only a matrix
    // of one row runs one-row tiles, whose one or two sums each wait for
    // their previous addition.
    static uint32_t rows(uint32_t left) { return left == 4 || left == 2 ? 2 : left < 3 ? left : 3; }
    static void tile(uint32_t rows, uint32_t cols, const char *p, const char *y, uint32_t count, uint32_t column,
                     char *cell, uint32_t cells)
    {
        static real_tile *const tiles[2][3][2] = {
            {{matmul_tile_r4_1x1, matmul_tile_r4_1x2}, {matmul_tile_r4_2x1, matmul_tile_r4_2x2},
             {matmul_tile_r4_3x1, matmul_tile_r4_3x2}},
            {{matmul_tile_r8_1x1, matmul_tile_r8_1x2}, {matmul_tile_r8_2x1, matmul_tile_r8_2x2},
             {matmul_tile_r8_3x1, matmul_tile_r8_3x2}}};
        tiles[sizeof(T) == 8][rows - 1][cols - 1](p, y, count, column, cell, cells);
    }
    static void put(char *c, const char *cell) { store<T>(c, load_cell(cell)); }
};

template <class T>
struct complex_kind {
    static constexpr uint32_t element = 2 * sizeof(T), sums = 2, most_rows = 2, most_columns = 1;
    static uint32_t rows(uint32_t left) { return left < 2 ? left : 2; }
    static void tile(uint32_t rows, uint32_t, const char *p, const char *y, uint32_t count, uint32_t, char *cell,
                     uint32_t)
    {
        static complex_tile *const tiles[2][2] = {{matmul_tile_c8_1, matmul_tile_c8_2},
                                                  {matmul_tile_cd_1, matmul_tile_cd_2}};
        tiles[sizeof(T) == 8][rows - 1](p, y, count, cell);
    }
    static void put(char *c, const char *cell)
    {
        store<T>(c, load_cell(cell));
        store<T>(c + sizeof(T), load_cell(cell + kCell));
    }
};

// Copies `bytes` of each of count rows of A's transpose, from x = &A(i,k)
// (row stride `row`), one after the other into p, as bit patterns.
template <uint32_t bytes>
void pack_words(const char *x, uint32_t row, uint32_t count, char *p)
{
    for (uint32_t k = 0; k < count; ++k, x += row, p += bytes) __builtin_memcpy(p, x, bytes);
}
inline void pack(const char *x, uint32_t row, uint32_t count, uint32_t bytes, char *p)
{
    switch (bytes) {
    case 4: return pack_words<4>(x, row, count, p);
    case 8: return pack_words<8>(x, row, count, p);
    case 12: return pack_words<12>(x, row, count, p);
    case 16: return pack_words<16>(x, row, count, p);
    case 24: return pack_words<24>(x, row, count, p);
    case 32: return pack_words<32>(x, row, count, p);
    default: for (uint32_t k = 0; k < count; ++k, x += row, p += bytes) memcpy(p, x, bytes);
    }
}

constexpr uint32_t kDepth = 256;           // k per block: the packed rows stay in the first-level cache
constexpr uint32_t kPanel = 64;            // columns of C per panel at most
constexpr uint32_t kCellBytes = 1u << 20;  // the 80-bit sums of a panel: about this much at most

// C in panels of columns whose 80-bit sums wait in cells until the panel's
// last block of k, so that C is still written in storage order. For each
// block of k and each few rows of A, the rows' elements are packed once and
// the tiles run over them for the panel's columns. False, with nothing
// written, when there is no storage for the cells.
template <class Kind>
bool packed(const char *a, const char *b, const shape &s, char *c)
{
    const uint32_t e = Kind::element, row = s.m * e, column = s.k * e, size = Kind::sums * kCell;
    uint32_t panel = kCellBytes / size / s.m;
    panel = panel < 2 ? 2 : panel > kPanel ? kPanel : panel & ~1u;
    if (panel > s.n) panel = s.n;
    const uint64_t cells = uint64_t(s.m) * panel * size;
    char *const work =
        cells <= 0x40000000 ? static_cast<char *>(malloc(size_t(cells) + Kind::most_rows * kDepth * e)) : nullptr;
    if (!work) return false;
    char *const rows = work + cells;
    const uint32_t stride = s.m * size;
    for (uint32_t j = 0; j < s.n; j += panel, b += panel * column) {
        const uint32_t width = s.n - j < panel ? s.n - j : panel;
        memset(work, 0, size_t(width) * stride);  // +0.0 in every cell
        for (uint32_t k = 0; k < s.k; k += kDepth) {
            const uint32_t depth = s.k - k < kDepth ? s.k - k : kDepth;
            const char *const y = b + k * e, *const x = a + size_t(k) * row;
            for (uint32_t i = 0, r; i < s.m; i += r) {
                r = Kind::rows(s.m - i);
                pack(x + i * e, row, depth, r * e, rows);
                char *const cell = work + i * size;
                for (uint32_t q = 0; q < width; q += Kind::most_columns) {
                    const uint32_t cols = width - q < Kind::most_columns ? width - q : Kind::most_columns;
                    Kind::tile(r, cols, rows, y + q * column, depth, column, cell + q * stride, stride);
                }
            }
        }
        for (uint32_t q = 0; q < width; ++q)
            for (uint32_t i = 0; i < s.m; ++i, c += e) Kind::put(c, work + q * stride + i * size);
    }
    free(work);
    return true;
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
    else if (!packed<real_kind<T>>(a, b, s, c))
        blocked_real<T>(a, b, s, c);
}

// The complex forms inline: for each k the real accumulator takes
// a_re b_re - a_im b_im and the imaginary one a_re b_im + a_im b_re, each
// pair of products added before it joins. COMPLEX*8 and COMPLEX*16 are
// formed in blocks as the real forms are, unless the product is small
// (fewer than kSmall products, where the cells would cost more than they
// save); those, COMPLEX*20, and either without storage for the cells one
// element at a time, the column of B from its start for every row.
constexpr uint64_t kSmall = 4096;

template <class T>
void matmul_complex(const char *a, const char *b, int32_t m1, int32_t k1, int32_t l1, int32_t n1, char *c)
{
    shape s;
    if (!conformant(m1, k1, l1, n1, s)) return;
    if constexpr (sizeof(T) != 10)
        if (uint64_t(s.m) * s.k * s.n >= kSmall && packed<complex_kind<T>>(a, b, s, c)) return;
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
