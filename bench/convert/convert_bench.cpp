// Number conversions: sprintf of %d, %08x, %.17g, %e and %f, strtod of a
// million strings, sscanf of integers and reals; each beside msvcrt's in the
// same process. glibc_reference.c measures the same on the host's C library.
#include "bench.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using sprintf_function = int (*)(char *, const char *, ...);
using strtod_function = double (*)(const char *, char **);
using sscanf_function = int (*)(const char *, const char *, ...);

constexpr long kValues = 4096;

// Must not be zero, since an xorshift step maps zero to zero. The table in value_at and the calls
// of int_at draw from this one sequence, so the order of the benchmarks decides which numbers they
// get.
uint64_t state = 88172645463325252ull;
uint64_t next_random()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// Values as programs print them: a spread of magnitudes around 1.
double value_at(long i)
{
    // Filled on the first call, which falls in the first round of "%.17g"; later rounds find it
    // ready, so the best of five leaves that cost out.
    static std::vector<double> values = [] {
        std::vector<double> v(kValues);
        for (double &x : v) {
            // The top 53 bits over 2^53 give an exact double in [0, 1).
            double mantissa = static_cast<double>(next_random() >> 11) / 9007199254740992.0;
            int exponent = static_cast<int>(next_random() % 25) - 12;
            double scale = 1;
            for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k)
                scale *= 10;
            // Powers of ten up to 10^12 are exact doubles, so a negative exponent costs one
            // rounding: -3 gives mantissa / 1000.
            x = exponent < 0 ? mantissa / scale : mantissa * scale;
        }
        return v;
    }();
    return values[static_cast<size_t>(i % kValues)];
}

// 24 random bits less 2^23 give -8388608 to 8388607; adding i, below 200000 here, stays well
// inside int. The draw is part of the measured time on both sides.
int int_at(long i) { return static_cast<int>(next_random() >> 40) - (1 << 23) + static_cast<int>(i); }

// The machine is shared: rounds of ours and the peer's alternate, and the
// best of each counts.
template <typename Ours, typename Theirs>
void compare(const char *name, long iterations, Ours ours, Theirs theirs)
{
    double ours_ns = 1e300, theirs_ns = 1e300;
    for (int round = 0; round < 5; ++round) {
        {
            // The inner braces end the guard before msvcrt is timed.
            bench::fpu_guard guard;
            double t = bench::ns_per_iteration(iterations, ours, 1);
            ours_ns = t < ours_ns ? t : ours_ns;
        }
        double t = bench::ns_per_iteration(iterations, theirs, 1);
        theirs_ns = t < theirs_ns ? t : theirs_ns;
    }
    bench::report(name, ours_ns, "msvcrt", theirs_ns);
}

// floating must agree with format: a variadic call cannot convert, so "%d" needs the int branch
// and "%e" the double one.
void compare_sprintf(const char *name, const char *format, sprintf_function ours, sprintf_function theirs,
                     bool floating)
{
    static char out[512];
    auto with = [&](sprintf_function f) {
        return [=](long i) {
            if (floating)
                f(out, format, value_at(i));
            else
                f(out, format, int_at(i));
        };
    };
    compare(name, 200000, with(ours), with(theirs));
}

}  // namespace

int main()
{
    bench::start_library();
    auto ours_sprintf = bench::exported<sprintf_function>("sprintf");
    auto msvcrt_sprintf = bench::peer<sprintf_function>("msvcrt.dll", "sprintf");
    compare_sprintf("sprintf %d", "%d", ours_sprintf, msvcrt_sprintf, false);
    compare_sprintf("sprintf %08x", "%08x", ours_sprintf, msvcrt_sprintf, false);
    compare_sprintf("sprintf %.17g", "%.17g", ours_sprintf, msvcrt_sprintf, true);
    compare_sprintf("sprintf %e", "%e", ours_sprintf, msvcrt_sprintf, true);
    compare_sprintf("sprintf %f", "%f", ours_sprintf, msvcrt_sprintf, true);

    // A million strings of 17 significant digits and a few short ones.
    constexpr long kStrings = 1000000;
    // A slot of 32 bytes holds the longest text, such as -1.2345678901234567e-015 with its NUL, 25
    // bytes. The vector must not grow later, because strings points into it.
    std::vector<char> text(static_cast<size_t>(kStrings) * 32);
    std::vector<const char *> strings(kStrings);
    for (long i = 0; i < kStrings; ++i) {
        char *p = &text[static_cast<size_t>(i) * 32];
        // msvcrt writes the text for both sides, so they parse identical input. Index 12 gets six
        // digits and the factor -1e-3, index 3 the factor with 17 digits, index 4 six digits
        // unscaled.
        msvcrt_sprintf(p, i % 4 ? "%.17g" : "%.6g", value_at(i) * (i % 3 ? 1.0 : -1e-3));
        strings[static_cast<size_t>(i)] = p;
    }
    auto ours_strtod = bench::exported<strtod_function>("strtod");
    auto msvcrt_strtod = bench::peer<strtod_function>("msvcrt.dll", "strtod");
    double sink = 0;
    compare("strtod (1,000,000 strings)", kStrings, [&](long i) { sink += ours_strtod(strings[i], nullptr); },
            [&](long i) { sink += msvcrt_strtod(strings[i], nullptr); });

    auto ours_sscanf = bench::exported<sscanf_function>("sscanf");
    auto msvcrt_sscanf = bench::peer<sscanf_function>("msvcrt.dll", "sscanf");
    const char *integers = "12345 -678 90210";
    int a, b, c;
    compare("sscanf %d %d %d", 200000, [&](long) { ours_sscanf(integers, "%d %d %d", &a, &b, &c); },
            [&](long) { msvcrt_sscanf(integers, "%d %d %d", &a, &b, &c); });
    double x, y;
    compare("sscanf %lf", 200000, [&](long i) { ours_sscanf(strings[i], "%lf", &x); },
            [&](long i) { msvcrt_sscanf(strings[i], "%lf", &y); });
    // Reading the sum here keeps the additions in the strtod loops from being dropped as unused.
    return sink == 12345.678 ? 1 : 0;
}
