// Accuracy of the complex functions of each kind over random arguments,
// against glibc's csinl, ccosl, cexpl, clogl and csqrtl rounded to the kind
// and its binary128 functions (taken as the true value), computed on the
// host by host/complex_reference.c: each part within 4 units in the last
// place of the kind from the true value, and from glibc's within 4 plus
// glibc's own distance from the true value at that part; but the parts the
// cases mark as reported only (cancellation in the logarithm's real part,
// sine and cosine of x beyond 1e3), whose worst distance is printed.
#include "complex_calls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef COMPLEX_CASES
#error "COMPLEX_CASES: the folder of the generated cases"
#endif

namespace {

struct record {
    long double x, y;
    long double glibc[2];           // real, imaginary
    long double hi[2], lo[2];       // the true parts: hi + lo
    unsigned char flags;            // 1: the real part only reported, 2: the imaginary part
};


std::vector<record> read_cases(const std::string &name)
{
    std::string path = std::string(COMPLEX_CASES) + "/" + name + ".cases";
    std::vector<record> cases;
    FILE *in = fopen(path.c_str(), "rb");
    if (!in) {
        ADD_FAILURE() << "no cases in " << path;
        return cases;
    }
    unsigned char bytes[81];
    while (fread(bytes, sizeof bytes, 1, in) == 1) {
        record r{};
        long double *values[] = {&r.x, &r.y, &r.glibc[0], &r.glibc[1], &r.hi[0], &r.lo[0], &r.hi[1], &r.lo[1]};
        for (int i = 0; i < 8; ++i)
            memcpy(values[i], bytes + 10 * i, 10);
        r.flags = bytes[80];
        cases.push_back(r);
    }
    fclose(in);
    return cases;
}

// Distance from expect + tail in units in the last place of a kind of
// `precision` bits.
double ulps(long double got, long double expect, int precision, long double tail = 0)
{
    int e;
    frexpl(expect, &e);
    return static_cast<double>(fabsl((got - expect) - tail) / ldexpl(1.0L, e - precision));
}

struct kind {
    char letter;
    int precision;
};

struct function {
    const char *cases;
    const char *names[3];   // COMPLEX*8, *16, *20
};

TEST(ComplexAccuracy, EachPartWithinFourUlp)
{
    const kind kinds[] = {{'c', 24}, {'z', 53}, {'w', 64}};
    const function functions[] = {
        {"csin", {"CSIN#", "CDSIN#", "CXSIN#"}},  {"ccos", {"CCOS#", "CDCOS#", "CXCOS#"}},
        {"cexp", {"CEXP#", "CDEXP#", "CXEXP#"}},  {"clog", {"CLOG#", "CDLOG#", "CXLOG#"}},
        {"csqrt", {"CSQRT#", "CDSQR#", "CXSQR#"}},
    };
    for (const function &f : functions)
        for (int k = 0; k < 3; ++k) {
            const kind &kd = kinds[k];
            void *routine = complex_calls::routine(f.names[k]);
            double worst_true = 0, worst_glibc = 0, glibc_itself = 0, worst_reported = 0;
            long double at_x = 0, at_y = 0;
            int reported = 0, beyond = 0;
            std::vector<record> cases = read_cases(std::string(f.cases) + "_" + kd.letter);
            for (const record &r : cases) {
                complex_calls::operand z(kd.letter, r.x, r.y);
                complex_calls::parts p = complex_calls::call_at(routine, z.bytes, nullptr);
                const long double ours[2] = {p.re, p.im};
                for (int i = 0; i < 2; ++i) {
                    double from_true = ulps(ours[i], r.hi[i], kd.precision, r.lo[i]);
                    if (r.flags & (1 << i)) {
                        ++reported;
                        worst_reported = std::max(worst_reported, from_true);
                        continue;
                    }
                    double from_glibc = ulps(ours[i], r.glibc[i], kd.precision);
                    double glibc_off = ulps(r.glibc[i], r.hi[i], kd.precision, r.lo[i]);
                    glibc_itself = std::max(glibc_itself, glibc_off);
                    worst_glibc = std::max(worst_glibc, from_glibc);
                    beyond += from_glibc > 4 + glibc_off;
                    if (from_true > worst_true) {
                        worst_true = from_true;
                        at_x = r.x;
                        at_y = r.y;
                    }
                }
            }
            std::printf("%-7s worst %.2f ulp from the true value (at %.21Lg, %.21Lg), %.2f from glibc (itself "
                        "%.2f from the true value); %d parts only reported, worst %.3g ulp\n",
                        f.names[k], worst_true, at_x, at_y, worst_glibc, glibc_itself, reported, worst_reported);
            std::fflush(stdout);
            EXPECT_EQ(cases.size(), 10000u) << f.names[k];
            EXPECT_LE(worst_true, 4.0) << f.names[k];
            EXPECT_EQ(beyond, 0) << f.names[k] << ": parts beyond 4 ulp from glibc and glibc's own distance";
        }
}

}  // namespace
