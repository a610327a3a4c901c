// MATMULR8# of REAL*8 matrices of order 100, 300 and 500, then MATMULR4#
// and MATMULCD# of order 500, beside MATMUL of the same matrices in a
// program built with the mingw Fortran compiler (matmul_peer.f90), run
// under Wine in the same run. Each figure: calls repeated for at least 1 s
// a round, the median of five rounds, in GFLOP/s (2 n**3 operations for a
// real product, 8 n**3 for a complex one); the ratio is ours / the peer's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench.h"

namespace {

using matmul = void (*)(const void *a, const void *b, int32_t m1, int32_t k1, int32_t l1, int32_t n1, void *c);

double value(int i, int j, int which) { return std::sin(double(i + 7 * j + 1000 * which)); }

// The matrices of matmul_peer.f90: element (i, j), 1-based, column-major;
// a complex element is (value(.., re), value(.., im)).
template <class T>
std::vector<T> matrix(int n, int which, int parts)
{
    std::vector<T> m(size_t(n) * n * parts);
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i)
            for (int p = 0; p < parts; ++p)
                m[(size_t(j - 1) * n + (i - 1)) * parts + p] = T(value(i, j, which + 2 * p));
    return m;
}

template <class T>
double gflops(matmul routine, int n, int parts, double operations_per_n3)
{
    const std::vector<T> a = matrix<T>(n, 1, parts), b = matrix<T>(n, 2, parts);
    std::vector<T> c(size_t(n) * n * parts);
    const double calls = bench::median_calls_per_second([&] {
        bench::fpu_guard guard;
        routine(a.data(), b.data(), n - 1, n - 1, n - 1, n - 1, c.data());
    });
    return operations_per_n3 * double(n) * n * n * calls / 1e9;
}

void report(const char *name, double ours, double peer)
{
    if (peer > 0)
        std::printf("%-34s broxlibc %7.3f GFLOP/s   gfortran -O2 (mingw) under Wine %7.3f GFLOP/s   ratio %5.2f\n",
                    name, ours, peer, ours / peer);
    else
        std::printf("%-34s broxlibc %7.3f GFLOP/s (no gfortran peer built)\n", name, ours);
    std::fflush(stdout);
}

}  // namespace

int main()
{
    bench::start_library();
    const matmul r8 = bench::exported<matmul>("MATMULR8#"), r4 = bench::exported<matmul>("MATMULR4#");
    const matmul cd = bench::exported<matmul>("MATMULCD#");
    const double ours[5] = {gflops<double>(r8, 100, 1, 2), gflops<double>(r8, 300, 1, 2),
                            gflops<double>(r8, 500, 1, 2), gflops<float>(r4, 500, 1, 2),
                            gflops<double>(cd, 500, 2, 8)};
    const std::vector<double> peer = bench::peer_figures("matmul_gfortran.exe", "", 5);
    const char *names[5] = {"MATMULR8# 100 x 100", "MATMULR8# 300 x 300", "MATMULR8# 500 x 500",
                            "MATMULR4# 500 x 500", "MATMULCD# 500 x 500"};
    for (int i = 0; i < 5; ++i) report(names[i], ours[i], peer[i]);
    return 0;
}
