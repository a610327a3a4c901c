// Accuracy of the maths functions over random in-domain arguments, against
// glibc's long double functions and its binary128 functions (taken as the
// true value), computed on the host by host/accuracy_reference.c.
#include "brox_test.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef ACCURACY_CASES
#error "ACCURACY_CASES: the folder of the generated cases"
#endif

namespace {

struct record {
    long double x, y, glibc, hi, lo;
};

// From the bits: no floating operation on a subnormal value.
bool subnormal(const long double &v)
{
    uint16_t exponent;
    memcpy(&exponent, reinterpret_cast<const char *>(&v) + 8, 2);
    return (exponent & 0x7FFF) == 0;
}

std::vector<record> read_cases(const char *name)
{
    std::string path = std::string(ACCURACY_CASES) + "/" + name + ".cases";
    std::vector<record> cases;
    FILE *in = fopen(path.c_str(), "rb");
    if (!in) {
        ADD_FAILURE() << "no cases in " << path;
        return cases;
    }
    unsigned char bytes[50];
    while (fread(bytes, sizeof bytes, 1, in) == 1) {
        record r{};
        memcpy(&r.x, bytes, 10);
        memcpy(&r.y, bytes + 10, 10);
        memcpy(&r.glibc, bytes + 20, 10);
        memcpy(&r.hi, bytes + 30, 10);
        memcpy(&r.lo, bytes + 40, 10);
        if (subnormal(r.lo))
            r.lo = 0;   // below any unit in the last place of the results
        cases.push_back(r);
    }
    fclose(in);
    return cases;
}

// The unit in the last place at v: of a double, or of the 80-bit format.
long double ulp(long double v, bool extended)
{
    int e;
    frexpl(v, &e);
    if (extended)
        return ldexpl(1.0L, (e < -16381 ? -16381 : e) - 64);
    return ldexpl(1.0L, (e < -1021 ? -1021 : e) - 53);
}

struct accuracy {
    double worst_true = 0, worst_glibc = 0;
    double glibc_itself = 0;   // glibc's own distance from the true value
    long double at_x = 0, at_y = 0;
};

template <typename Call>
accuracy measure(const char *name, bool extended, Call call)
{
    accuracy a;
    for (const record &r : read_cases(name)) {
        // Through a volatile cell, so that nothing of the comparison (whose
        // remainders may be subnormal) runs under the library's control word.
        volatile long double result;
        {
            brox::fpu_guard guard;
            static const unsigned short normal = 0x0320;
            asm volatile("fnclex\n\tfldcw %0" : : "m"(normal));
            result = call(r);
        }
        long double ours = result;

        double from_true = static_cast<double>(fabsl((ours - r.hi) - r.lo) / ulp(r.hi, extended));
        double from_glibc = static_cast<double>(fabsl(ours - r.glibc) / ulp(r.glibc, extended));
        if (from_true > a.worst_true) {
            a.worst_true = from_true;
            a.at_x = r.x;
            a.at_y = r.y;
        }
        if (from_glibc > a.worst_glibc)
            a.worst_glibc = from_glibc;
        double glibc_itself = static_cast<double>(fabsl((r.glibc - r.hi) - r.lo) / ulp(r.hi, extended));
        if (glibc_itself > a.glibc_itself)
            a.glibc_itself = glibc_itself;
    }
    std::printf("%-8s worst %.3f ulp from the true value, %.3f ulp from glibc (itself %.3f from the true value; "
                "at %.21Lg, %.21Lg)\n",
                name, a.worst_true, a.worst_glibc, a.glibc_itself, a.at_x, a.at_y);
    std::fflush(stdout);
    return a;
}

struct function {
    const char *name;
    int args;
    double bound;              // ulp, from the true value and from glibc
    const char *export_name;   // when the cases' name is not the function's
};

// Double results within 1 ulp; 80-bit results within 2 ulp. From glibc the
// bound grows by glibc's own worst distance from the true value (its tanhl is
// more than 2 ulp off in places). The cases "near_1" are x in [1/2, 2] and
// within 2^-8 of 1, where the logarithm's table and series meet.
const function kDouble[] = {
    {"exp", 1, 1}, {"log", 1, 1}, {"log10", 1, 1}, {"sqrt", 1, 1}, {"atan", 1, 1}, {"asin", 1, 1},
    {"acos", 1, 1}, {"sinh", 1, 1}, {"cosh", 1, 1}, {"tanh", 1, 1}, {"sin", 1, 1}, {"cos", 1, 1},
    {"tan", 1, 1}, {"atan2", 2, 1}, {"pow", 2, 1}, {"log_near_1", 1, 1, "log"},
};
const function kExtended[] = {
    {"expl", 1, 2}, {"logl", 1, 2}, {"log10l", 1, 2}, {"sqrtl", 1, 2}, {"atanl", 1, 2}, {"asinl", 1, 2},
    {"acosl", 1, 2}, {"sinhl", 1, 2}, {"coshl", 1, 2}, {"tanhl", 1, 2}, {"sinl", 1, 2}, {"cosl", 1, 2},
    {"tanl", 1, 2}, {"atan2l", 2, 2}, {"powl", 2, 2}, {"logl_near_1", 1, 2, "logl"},
};

TEST(Accuracy, DoubleFunctionsWithinOneUlp)
{
    for (const function &f : kDouble) {
        accuracy a;
        bool atan2 = !strcmp(f.name, "atan2");
        if (f.args == 1) {
            auto fn = brox::exported<double (*)(double)>(f.export_name ? f.export_name : f.name);
            a = measure(f.name, false, [&](const record &r) { return fn(static_cast<double>(r.x)); });
        } else {
            auto fn = brox::exported<double (*)(double, double)>(f.name);
            a = measure(f.name, false, [&](const record &r) {
                return atan2 ? fn(static_cast<double>(r.y), static_cast<double>(r.x))
                             : fn(static_cast<double>(r.x), static_cast<double>(r.y));
            });
        }
        EXPECT_LE(a.worst_true, f.bound) << f.name;
        EXPECT_LE(a.worst_glibc, f.bound + a.glibc_itself) << f.name;
    }
}

TEST(Accuracy, LongDoubleFunctionsWithinTwoUlp)
{
    for (const function &f : kExtended) {
        accuracy a;
        if (f.args == 1) {
            auto fn = brox::exported<long double (*)(long double)>(f.export_name ? f.export_name : f.name);
            a = measure(f.name, true, [&](const record &r) { return fn(r.x); });
        } else {
            bool atan2 = !strcmp(f.name, "atan2l");
            auto fn = brox::exported<long double (*)(long double, long double)>(f.name);
            a = measure(f.name, true, [&](const record &r) { return atan2 ? fn(r.y, r.x) : fn(r.x, r.y); });
        }
        EXPECT_LE(a.worst_true, f.bound) << f.name;
        EXPECT_LE(a.worst_glibc, f.bound + a.glibc_itself) << f.name;
    }
}

}  // namespace
