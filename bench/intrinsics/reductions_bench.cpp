// SUMR8# along DIM 1 of a rank-1 array, MAXVALR8# along DIM 1 and
// MAXLOCR8# without DIM, over 10**7 REAL*8 values with a supplied result,
// beside SUM, MAXVAL and MAXLOC of the same array in a program built with
// the mingw Fortran compiler (reductions_peer.f90), run under Wine in the
// same run. Each figure: calls repeated for at least 1 s a round, the median
// of five rounds, in nanoseconds per element.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench.h"

namespace {

constexpr int32_t kElements = 10000000;
constexpr uint32_t kAbsent = 0xF0F0F0F0u;

using reduction = void (*)(const int32_t *rank, const void *base, const int32_t *extents, const void *mask,
                           const int32_t *mask_extents, const int32_t *mask_size, const int32_t *dim,
                           uint32_t *result, uint32_t marker);

double median_ns_per_element(reduction routine, std::vector<double> &a, uint32_t width)
{
    static const int32_t rank = 1, one = 1, size = 1;
    const int32_t extent = kElements;
    double out[2] = {};
    volatile double sink = 0;
    const double calls = bench::median_calls_per_second([&] {
        uint32_t block[3] = {uint32_t(reinterpret_cast<uintptr_t>(out)), width, 1};
        routine(&rank, a.data(), &extent, reinterpret_cast<const void *>(uintptr_t(kAbsent)), &extent, &size, &one,
                block, kAbsent);
        sink = sink + out[0];
    });
    return 1e9 / (calls * kElements);
}

}  // namespace

int main()
{
    bench::start_library();
    std::vector<double> a(kElements);
    for (int32_t i = 0; i < kElements; ++i) a[i] = std::sin(double(i + 1));
    const double sum = median_ns_per_element(bench::exported<reduction>("SUMR8#"), a, 0);
    const double maxval = median_ns_per_element(bench::exported<reduction>("MAXVALR8#"), a, 0);
    const double maxloc = median_ns_per_element(bench::exported<reduction>("MAXLOCR8#"), a, 4);
    const std::vector<double> peer = bench::peer_figures("reductions_gfortran.exe", "", 3);
    const char *peer_name = "gfortran -O2 (mingw) under Wine";
    bench::report_beside_peer("SUMR8# along DIM 1, ns per element", sum, peer_name, peer[0]);
    bench::report_beside_peer("MAXVALR8# along DIM 1, ns per element", maxval, peer_name, peer[1]);
    bench::report_beside_peer("MAXLOCR8# without DIM, ns per element", maxloc, peer_name, peer[2]);
    return 0;
}
