// ns per call of the C maths functions and of the x87 kernels, beside
// msvcrt's functions in the same Wine process (the kernels beside the
// msvcrt function that does the same work). glibc's figures for reference
// come from maths_native (built for the host), which ./run bench runs after.
#include "bench.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Must stay a power of two: the loops pick inputs with i & (kValues - 1), which wraps only then.
// Iteration 1025 reads element 1.
constexpr int kValues = 1024;
constexpr long kIterations = 2000000;

struct inputs {
    double x[kValues], y[kValues];
};

// Must not be zero, since the shifts and exclusive ors would then give zero for ever.
uint64_t state = 0x2545F4914F6CDD1Dull;
// An xorshift step. The top 53 bits, as many as a double's significand holds, are scaled by 2**-53
// to a fraction below 1 and then stretched over a to b. A fraction of 0.5 between -20 and 20 gives
// 0.
double uniform(double a, double b)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return a + (b - a) * static_cast<double>(state >> 11) * 0x1p-53;
}

// Equal c and d, as in the defaults, mean that there is no second argument: y is filled with zeros
// and takes nothing from the generator. The values in each set therefore depend on the order in
// which main makes the sets.
inputs make_inputs(double a, double b, double c = 0, double d = 0)
{
    inputs in;
    for (int i = 0; i < kValues; ++i) {
        in.x[i] = uniform(a, b);
        in.y[i] = c == d ? 0 : uniform(c, d);
    }
    return in;
}

// Each result is stored here. The volatile store keeps the compiler from dropping a call whose
// result is otherwise unused.
volatile double sink;
constexpr unsigned short kLibraryWord = 0x0320;

// The guard comes first and outlives the timing, so the control word is changed only within its
// scope. With library false the body runs under whatever control word the guard leaves in force.
template <typename Body>
double timed(bool library, Body body)
{
    bench::fpu_guard guard;
    if (library)
        asm volatile("fldcw %0" : : "m"(kLibraryWord));
    return bench::ns_per_iteration(kIterations, body, 1);
}

// The rows to run: all, or those named on the command line.
int selected_count;
char **selected;

// Names must match exactly, including case and any #X ending. With no names given the loop finds
// nothing and the count of 0 selects every row; with names given, a row not listed is skipped.
bool wanted(const char *name)
{
    for (int i = 0; i < selected_count; ++i)
        if (std::strcmp(selected[i], name) == 0)
            return true;
    return selected_count == 0;
}

// The best of five rounds each, ours and the peer's taken in turn, so that
// a slow spell of the machine falls on both sides of the ratio.
template <typename Ours, typename Peer>
void compare(const char *name, Ours ours, Peer peer)
{
    // Skips only the timing. The callers have looked up both functions by now, even for a row that
    // is not wanted.
    if (!wanted(name))
        return;
    double a = 1e300, b = 1e300;
    for (int round = 0; round < 5; ++round) {
        a = std::min(a, timed(true, ours));
        b = std::min(b, timed(false, peer));
    }
    bench::report(name, a, "msvcrt", b);
}

using unary = double (*)(double);
using binary = double (*)(double, double);

// For functions that have the same name in both libraries. Both sides read the same inputs in the
// same order.
void unary_pair(const char *name, const inputs &in)
{
    auto ours = bench::exported<unary>(name);
    auto peer = bench::peer<unary>("msvcrt.dll", name);
    compare(name, [&](long i) { sink = ours(in.x[i & (kValues - 1)]); },
            [&](long i) { sink = peer(in.x[i & (kValues - 1)]); });
}

// Takes a second name because msvcrt can differ, as with hypot and _hypot.
void binary_pair(const char *name, const char *peer_name, const inputs &in)
{
    auto ours = bench::exported<binary>(name);
    auto peer = bench::peer<binary>("msvcrt.dll", peer_name);
    compare(name, [&](long i) { sink = ours(in.x[i & (kValues - 1)], in.y[i & (kValues - 1)]); },
            [&](long i) { sink = peer(in.x[i & (kValues - 1)], in.y[i & (kValues - 1)]); });
}

// long double forms beside msvcrt's double function.
void long_double_pair(const char *name, const char *peer_name, const inputs &in)
{
    // The double input is widened for the call and the result narrowed for the sink, so our figure
    // includes both conversions while the peer's has none.
    auto ours = bench::exported<long double (*)(long double)>(name);
    auto peer = bench::peer<unary>("msvcrt.dll", peer_name);
    compare(name, [&](long i) { sink = static_cast<double>(ours(in.x[i & (kValues - 1)])); },
            [&](long i) { sink = peer(in.x[i & (kValues - 1)]); });
}

// A one-argument #X kernel: ST0 in, ST0 out.
void kernel_pair(const char *name, const char *peer_name, const inputs &in)
{
    // The kernel takes its argument on the x87 stack, which no C++ function type can express. The
    // type given to the lookup is a placeholder, and the address is called only from the assembly
    // below.
    void *kernel = reinterpret_cast<void *>(bench::exported<void (*)()>(name));
    auto peer = bench::peer<unary>("msvcrt.dll", peer_name);
    compare(name, [&](long i) {
        double r;
        // fldl pushes the input, the kernel replaces it with the result, and fstpl stores and pops
        // that, so the x87 stack ends as deep as it began. Naming eax, ecx and edx as clobbered
        // also keeps the kernel's address out of registers the call may overwrite.
        asm volatile("fldl %1\n\tcall *%2\n\tfstpl %0"
                     : "=m"(r)
                     : "m"(in.x[i & (kValues - 1)]), "r"(kernel)
                     : "eax", "ecx", "edx", "memory");
        sink = r;
    }, [&](long i) { sink = peer(in.x[i & (kValues - 1)]); });
}

}  // namespace

int main(int argc, char **argv)
{
    // argv[0] is the program, so the row names start one further on.
    selected_count = argc - 1;
    selected = argv + 1;
    bench::start_library();
    // Within 700 of zero exp neither overflows nor underflows a double, so the ordinary path is
    // timed rather than the error handling.
    const inputs exp_range = make_inputs(-700, 700);
    const inputs positive = make_inputs(1e-3, 1e6);
    // The domain of asin and acos; values outside it would time their error path.
    const inputs unit = make_inputs(-1, 1);
    const inputs trig = make_inputs(-100, 100);
    const inputs hyperbolic = make_inputs(-20, 20);
    const inputs pairs = make_inputs(-100, 100, -100, 100);
    // The bases are positive, so pow is defined for fractional exponents, and the results stay
    // between about 1e-30 and 1e30.
    const inputs powers = make_inputs(0.1, 10, -30, 30);

    unary_pair("exp", exp_range);
    unary_pair("log", positive);
    unary_pair("log10", positive);
    unary_pair("sqrt", positive);
    unary_pair("sin", trig);
    unary_pair("cos", trig);
    unary_pair("tan", trig);
    unary_pair("atan", trig);
    unary_pair("asin", unit);
    unary_pair("acos", unit);
    unary_pair("sinh", hyperbolic);
    unary_pair("cosh", hyperbolic);
    unary_pair("tanh", hyperbolic);
    unary_pair("floor", trig);
    unary_pair("ceil", trig);
    unary_pair("fabs", trig);
    binary_pair("pow", "pow", powers);
    binary_pair("atan2", "atan2", pairs);
    binary_pair("fmod", "fmod", pairs);
    binary_pair("hypot", "_hypot", pairs);
    {
        auto ours = bench::exported<double (*)(double, int *)>("frexp");
        auto peer = bench::peer<double (*)(double, int *)>("msvcrt.dll", "frexp");
        // Only receives the exponent; both sides write it and nothing reads it.
        int e;
        compare("frexp", [&](long i) { sink = ours(trig.x[i & (kValues - 1)], &e); },
                [&](long i) { sink = peer(trig.x[i & (kValues - 1)], &e); });
        auto ours_l = bench::exported<double (*)(double, int)>("ldexp");
        auto peer_l = bench::peer<double (*)(double, int)>("msvcrt.dll", "ldexp");
        // The exponents cycle through 0 to 63, so the largest result is about 100 * 2**63, far
        // from overflow.
        compare("ldexp", [&](long i) { sink = ours_l(trig.x[i & (kValues - 1)], static_cast<int>(i & 63)); },
                [&](long i) { sink = peer_l(trig.x[i & (kValues - 1)], static_cast<int>(i & 63)); });
        auto ours_m = bench::exported<double (*)(double, double *)>("modf");
        auto peer_m = bench::peer<double (*)(double, double *)>("msvcrt.dll", "modf");
        double ip;
        compare("modf", [&](long i) { sink = ours_m(trig.x[i & (kValues - 1)], &ip); },
                [&](long i) { sink = peer_m(trig.x[i & (kValues - 1)], &ip); });
    }
    long_double_pair("expl", "exp", exp_range);
    long_double_pair("logl", "log", positive);
    long_double_pair("sinl", "sin", trig);
    long_double_pair("tanhl", "tanh", hyperbolic);

    // Each kernel gets the same input set as the C function of its kind above, so the two rows can
    // be compared.
    kernel_pair("EXP#X", "exp", exp_range);
    kernel_pair("ALOG#X", "log", positive);
    kernel_pair("AL10#X", "log10", positive);
    kernel_pair("SIN#X", "sin", trig);
    kernel_pair("COS#X", "cos", trig);
    kernel_pair("TAN#X", "tan", trig);
    kernel_pair("ATAN#X", "atan", trig);
    kernel_pair("ASIN#X", "asin", unit);
    kernel_pair("ACOS#X", "acos", unit);
    kernel_pair("SINH#X", "sinh", hyperbolic);
    kernel_pair("COSH#X", "cosh", hyperbolic);
    kernel_pair("TANH#X", "tanh", hyperbolic);
    return 0;
}
