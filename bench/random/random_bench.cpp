// RANDOM_NUMBER of a 10,000,000-element REAL*8 array: the library's
// generator (RANDOMR8#ARRAY) and the MT19937 form (MT_RANDOMR8#ARRAY),
// in ns per element, beside gfortran's RANDOM_NUMBER in the same Wine
// process when the benchmark was built with a Windows Fortran compiler.
#include "bench.h"

#include <cstdint>
#include <vector>

#if BROX_GFORTRAN_PEER
extern "C" void gfortran_fill(double *a, int n);
#endif

namespace {

constexpr int kElements = 10000000;
// The x87 control word loaded before the library's fills, in place of the one this program runs
// with.
constexpr unsigned short kLibraryWord = 0x0320;

using array_form = void (*)(double *, const int32_t *);

// The mean of the array just filled. Uniform values from 0 to 1 should give about 0.5, so a fill
// that did nothing or went wrong shows up in the printed means.
double check_sum(const std::vector<double> &a)
{
    double sum = 0;
    for (double v : a)
        sum += v;
    return sum / static_cast<double>(a.size());
}

// One iteration is one fill of the whole array, and the best of three is divided by the element
// count: a 50 ms fill gives 5 ns per element.
template <typename Fill>
double ns_per_element(std::vector<double> &a, bool library, Fill fill)
{
    bench::fpu_guard guard;
    // The guard has already saved the program's own word, so its destructor undoes this load on
    // return.
    if (library)
        asm volatile("fldcw %0" : : "m"(kLibraryWord));
    return bench::ns_per_iteration(1, [&](long) { fill(); }, 3) / kElements;
}

}  // namespace

int main()
{
    bench::start_library();
    std::vector<double> a(kElements);
    // The array forms take the element count by address, so it needs a variable that outlives the
    // calls.
    const int32_t n = kElements;
    auto lcg = bench::exported<array_form>("RANDOMR8#ARRAY");
    auto mt = bench::exported<array_form>("MT_RANDOMR8#ARRAY");

    double ours_lcg = ns_per_element(a, true, [&] { lcg(a.data(), &n); });
    // Taken before the next generator overwrites the same array.
    double mean_lcg = check_sum(a);
    double ours_mt = ns_per_element(a, true, [&] { mt(a.data(), &n); });
    double mean_mt = check_sum(a);
#if BROX_GFORTRAN_PEER
    // The peer runs under this program's own control word, hence false.
    double peer = ns_per_element(a, false, [&] { gfortran_fill(a.data(), kElements); });
    double mean_peer = check_sum(a);
    bench::report("RANDOM_NUMBER REAL*8 x 10^7, generator", ours_lcg, "gfortran", peer);
    bench::report("RANDOM_NUMBER REAL*8 x 10^7, MT_ (MT19937)", ours_mt, "gfortran", peer);
    std::printf("means: generator %.6f, MT_ %.6f, gfortran %.6f\n", mean_lcg, mean_mt, mean_peer);
#else
    std::printf("RANDOM_NUMBER REAL*8 x 10^7, generator   broxlibc %6.2f ns per element\n", ours_lcg);
    std::printf("RANDOM_NUMBER REAL*8 x 10^7, MT_ (MT19937) broxlibc %6.2f ns per element\n", ours_mt);
    std::printf("means: generator %.6f, MT_ %.6f (gfortran's figure natively follows)\n", mean_lcg, mean_mt);
#endif
    return 0;
}
