/* MATMUL of every kind on random matrices, compared bit for bit with one
 * call of the chosen dot-product kernel per element (x the row of A, y the
 * column of B, the sum from 0.0 rounded to the kind when stored) and, for
 * the complex kinds, with the sums in line in the same order. Run once with
 * the processor's kernels and once with the unrolled ones forced. With the
 * argument "blocks", the shapes are those about the blocks of k, rows and
 * columns the products are formed in (their edges and remainders), and
 * random ones of up to 600 in each extent. */
#include <brox/abi.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

typedef void matmul(const void *a, const void *b, int m1, int k1, int l1, int n1, void *c);
matmul MATMULR4 BROX_NAME("MATMULR4#");
matmul MATMULR8 BROX_NAME("MATMULR8#");
matmul MATMULRX BROX_NAME("MATMULRX#");
matmul MATMULC8 BROX_NAME("MATMULC8#");
matmul MATMULCD BROX_NAME("MATMULCD#");
matmul MATMULCX BROX_NAME("MATMULCX#");
void *dotp4_lib(void) BROX_NAME("__dotp4_lib");
void *dotp8_lib(void) BROX_NAME("__dotp8_lib");
void *dotp10_lib(void) BROX_NAME("__dotp10_lib");

/* The values of the test: a fixed linear congruence. */
static unsigned state = 12345;
static unsigned next(void) { return state = state * 1103515245u + 12345u; }

/* A value of kind `size` (4, 8, 10) at `at`: a random fraction of mixed
 * signs and magnitudes, so that the roundings differ between orders. */
static void random_value(char *at, int size)
{
    long double v = (long double)(int)next() / (long double)(next() | 1);
    for (unsigned scale = next() >> 28; scale; --scale)
        v = (next() & 0x80000000u) ? v * 8 : v / 8;
    if (size == 4) { float f = (float)v; memcpy(at, &f, 4); }
    else if (size == 8) { double d = (double)v; memcpy(at, &d, 8); }
    else memcpy(at, &v, 10);
}

static void store(char *at, int size, long double v)
{
    if (size == 4) { float f = (float)v; memcpy(at, &f, 4); }
    else if (size == 8) { double d = (double)v; memcpy(at, &d, 8); }
    else memcpy(at, &v, 10);
}

static long double load(const char *at, int size)
{
    if (size == 4) { float f; memcpy(&f, at, 4); return f; }
    if (size == 8) { double d; memcpy(&d, at, 8); return d; }
    long double v = 0;
    memcpy(&v, at, 10);
    return v;
}

static long double kernel_sum(void *kernel, const char *x, const char *y, int count, int sx, int sy)
{
    long double sum = 0;
    __asm__ volatile("call *%[kernel]"
                     : "+t"(sum), "+a"(x), "+d"(y), "+c"(count)
                     : "S"(sx), "D"(sy), [kernel] "m"(kernel)
                     : "memory", "cc", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    return sum;
}

/* C of the reference for A(m,k) B(k,n) of part size `p`, complex or real. */
static void reference(const char *a, const char *b, int m, int k, int n, int p, int complex_kind, void *kernel,
                      char *c)
{
    int e = complex_kind ? 2 * p : p;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            char *out = c + (size_t)(j * m + i) * e;
            if (!complex_kind) {
                store(out, p, kernel_sum(kernel, a + i * e, b + (size_t)j * k * e, k, m * e, e));
                continue;
            }
            long double re = 0, im = 0;
            for (int q = 0; q < k; ++q) {
                const char *x = a + ((size_t)q * m + i) * e, *y = b + ((size_t)j * k + q) * e;
                long double ar = load(x, p), ai = load(x + p, p), br = load(y, p), bi = load(y + p, p);
                re += ar * br - ai * bi;
                im += ar * bi + ai * br;
            }
            store(out, p, re);
            store(out + p, p, im);
        }
}

struct kind {
    const char *name;
    matmul *routine;
    int part, complex_kind;
    void *(*kernel)(void);
};

/* Shapes about the blocks: k around multiples of 256, rows around multiples
 * of 3 and of 2 (the last four rows of a real column in twos), columns
 * around panels of 64 (fewer for tall A), extents of 1. */
static const int block_shapes[][3] = {
    {3, 256, 2},  {3, 257, 2},  {4, 255, 3},  {5, 513, 65},   {6, 512, 64},   {64, 300, 63},
    {65, 257, 129}, {2, 600, 600}, {600, 2, 600}, {600, 600, 3}, {1, 600, 1}, {7, 1, 130},
    {3001, 3, 45}, {1100, 17, 70}, {8, 768, 9},  {1, 1, 600}, {4, 513, 5},  {10, 257, 67},
    {1, 2049, 2}, {2, 2049, 3},
};

/* Random shapes of up to 600 in each extent and about 2**22 products. */
static void random_shapes(int (*shapes)[3], int count)
{
    for (int s = 0; s < count; ++s) {
        int m, k, n;
        do {
            m = 1 + (int)(next() >> 8) % 600;
            k = 1 + (int)(next() >> 8) % 600;
            n = 1 + (int)(next() >> 8) % 600;
        } while ((double)m * k * n > 4194304.0);
        shapes[s][0] = m, shapes[s][1] = k, shapes[s][2] = n;
    }
}

int main(int argc, char **argv)
{
    static const struct kind kinds[] = {
        {"MATMULR4", MATMULR4, 4, 0, dotp4_lib}, {"MATMULR8", MATMULR8, 8, 0, dotp8_lib},
        {"MATMULRX", MATMULRX, 10, 0, dotp10_lib}, {"MATMULC8", MATMULC8, 4, 1, 0},
        {"MATMULCD", MATMULCD, 8, 1, 0}, {"MATMULCX", MATMULCX, 10, 1, 0},
    };
    /* M, K, N: each up to 600, blocks and their remainders, columns of C
     * of up to 256 rows and of more. */
    static const int kernel_shapes[][3] = {{1, 1, 1}, {2, 3, 2}, {4, 7, 3}, {5, 600, 2}, {600, 3, 5}, {7, 9, 600},
                                    {13, 64, 11}, {3, 1, 9}, {9, 2, 1}, {31, 37, 6}, {256, 4, 2}, {301, 5, 4}};
    enum { kRandom = 12, kBlocks = sizeof block_shapes / sizeof block_shapes[0] };
    static int shapes_of_blocks[kBlocks + kRandom][3];
    const int (*shapes)[3] = kernel_shapes;
    unsigned count = sizeof kernel_shapes / sizeof kernel_shapes[0];
    if (argc > 1 && strcmp(argv[1], "blocks") == 0) {
        memcpy(shapes_of_blocks, block_shapes, sizeof block_shapes);
        random_shapes(shapes_of_blocks + kBlocks, kRandom);
        shapes = (const int (*)[3])shapes_of_blocks;
        count = kBlocks + kRandom;
    }
    int failures = 0, products = 0;
    for (unsigned t = 0; t < sizeof kinds / sizeof kinds[0]; ++t) {
        const struct kind *kd = &kinds[t];
        const int e = kd->complex_kind ? 2 * kd->part : kd->part;
        void *kernel = kd->kernel ? kd->kernel() : 0;
        for (unsigned s = 0; s < count; ++s) {
            const int m = shapes[s][0], k = shapes[s][1], n = shapes[s][2];
            char *a = malloc((size_t)m * k * e), *b = malloc((size_t)k * n * e);
            char *c = malloc((size_t)m * n * e), *r = malloc((size_t)m * n * e);
            for (int i = 0; i < m * k * e / kd->part; ++i) random_value(a + i * kd->part, kd->part);
            for (int i = 0; i < k * n * e / kd->part; ++i) random_value(b + i * kd->part, kd->part);
            memset(c, 0xCC, (size_t)m * n * e);
            memset(r, 0xCC, (size_t)m * n * e);
            kd->routine(a, b, m - 1, k - 1, k - 1, n - 1, c);
            reference(a, b, m, k, n, kd->part, kd->complex_kind, kernel, r);
            ++products;
            if (memcmp(c, r, (size_t)m * n * e) != 0) {
                ++failures;
                put_text(kd->name);
                put_text(" differs at ");
                put_int(m); put_text("x"); put_int(k); put_text("x"); put_int(n);
                put_text("\n");
            }
            free(a); free(b); free(c); free(r);
        }
    }
    put_int_line("products", products);
    put_int_line("differing", failures);
    return failures != 0;
}
