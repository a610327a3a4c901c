// The typed array reductions: SUM, PRODUCT, MAXVAL, MINVAL along DIM and
// MAXLOC, MINLOC with and without DIM. Each routine is a family descriptor
// (array_result.inc) over one template: the checks and the result block in
// prepare, the loop nest (DIM innermost, running byte addresses) in fill,
// with the fold of one line as the template's parameter. The routines and
// their descriptors are listed in array_reductions.txt. Unmasked lines of
// the reals go through array_lines.S, which keeps the same steps and
// comparisons with the partial or candidate in a register.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "array_conventions.h"
#include "runtime/core/runtime.h"

namespace {

using namespace array_conventions;

// ---- Element types ------------------------------------------------------
struct real10 {
    uint8_t bytes[10];
};
struct complex8 {
    float re, im;
};
struct complex16 {
    double re, im;
};
struct complex20 {
    real10 re, im;
};
static_assert(sizeof(real10) == 10 && sizeof(complex20) == 20, "stored sizes");

template <class T>
T load(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A MASK element is true when its first byte is 1.
inline bool selected(const char *mask_at) { return !mask_at || *mask_at == 1; }

// ---- Accumulation steps -------------------------------------------------
// The wait after a store: a NOP follows it, so that the WAIT is never read
// as the prefix of the next x87 instruction (the library's disassembler
// lists it as an instruction of its own, as it runs).
#define STORE_WAIT "fwait\n\tnop"

// Each real step loads the element, combines it with the accumulator in
// memory and stores the partial back at the element's precision, with a
// wait, so that an exception is raised at the element that caused it.
template <class T>
struct integer_steps {
    using U = std::make_unsigned_t<T>;
    static void add(T &acc, const T *x) { acc = T(U(acc) + U(*x)); }
    static void multiply(T &acc, const T *x) { acc = T(uint32_t(int32_t(*x)) * uint32_t(int32_t(acc))); }
};

// The product of INTEGER*8 values on the x87 with every exception but
// precision unmasked: a product outside the 64-bit range is the
// invalid-operation exception at the integer store.
const uint16_t kWideProductWord = 0x0360;

void multiply_i8(int64_t &acc, const int64_t *x)
{
    __asm__ volatile("fldcw %2\n\t"
                     "fildll %1\n\t"
                     "fildll %0\n\t"
                     "fmulp\n\t"
                     "fistpll %0\n\t"
                     STORE_WAIT "\n\t"
                     "fldcw %3"
                     : "+m"(acc)
                     : "m"(*x), "m"(kWideProductWord), "m"(library_fp_block[0]));
}

#define REAL_STEPS(T, s)                                                                          \
    inline void add_real(T &acc, const T *x)                                                      \
    {                                                                                             \
        __asm__ volatile("fld" s " %1\n\tfadd" s " %0\n\tfstp" s " %0\n\t" STORE_WAIT : "+m"(acc) : "m"(*x)); \
    }                                                                                             \
    inline void multiply_real(T &acc, const T *x)                                                 \
    {                                                                                             \
        __asm__ volatile("fld" s " %1\n\tfmul" s " %0\n\tfstp" s " %0\n\t" STORE_WAIT : "+m"(acc) : "m"(*x)); \
    }
REAL_STEPS(float, "s")
REAL_STEPS(double, "l")
#undef REAL_STEPS

inline void add_real(real10 &acc, const real10 *x)
{
    __asm__ volatile("fldt %1\n\tfldt %0\n\tfaddp\n\tfstpt %0\n\t" STORE_WAIT : "+m"(acc) : "m"(*x));
}
inline void multiply_real(real10 &acc, const real10 *x)
{
    __asm__ volatile("fldt %1\n\tfldt %0\n\tfmulp\n\tfstpt %0\n\t" STORE_WAIT : "+m"(acc) : "m"(*x));
}

// (p + qi)(a + bi) = (ap - bq) + (aq + bp)i, both parts from the old
// accumulator at the FPU's precision, the imaginary part stored first.
#define COMPLEX_PRODUCT(C, s)                                                                     \
    inline void multiply_complex(C &acc, const C *x)                                              \
    {                                                                                             \
        __asm__ volatile("fld" s " %2\n\tfmul" s " %1\n\t"                                        \
                         "fld" s " %3\n\tfmul" s " %0\n\t"                                        \
                         "faddp\n\t"                                                              \
                         "fld" s " %2\n\tfmul" s " %0\n\t"                                        \
                         "fld" s " %3\n\tfmul" s " %1\n\t"                                        \
                         "fsubrp\n\t"                                                             \
                         "fxch\n\t"                                                               \
                         "fstp" s " %1\n\tfstp" s " %0\n\t" STORE_WAIT                                  \
                         : "+m"(acc.re), "+m"(acc.im)                                             \
                         : "m"(x->re), "m"(x->im));                                               \
    }
COMPLEX_PRODUCT(complex8, "s")
COMPLEX_PRODUCT(complex16, "l")
#undef COMPLEX_PRODUCT

extern "C" void cmpy_helper() __asm__("_cmpy_helper");

inline void multiply_complex(complex20 &acc, const complex20 *x)
{
    __asm__ volatile("fldt %3\n\tfldt %2\n\tfldt %1\n\tfldt %0\n\t"
                     "call _cmpy_helper\n\t"
                     "fstpt %0\n\tfstpt %1\n\t" STORE_WAIT
                     : "+m"(acc.re), "+m"(acc.im)
                     : "m"(x->re), "m"(x->im)
                     : "cc");
}

template <class T>
struct steps;
template <class T>
    requires std::is_integral_v<T>
struct steps<T> {
    static void add(T &acc, const T *x) { integer_steps<T>::add(acc, x); }
    static void multiply(T &acc, const T *x)
    {
        if constexpr (sizeof(T) == 8)
            multiply_i8(acc, x);
        else
            integer_steps<T>::multiply(acc, x);
    }
    static T zero() { return 0; }
    static T one() { return 1; }
};
template <class T>
    requires(std::is_same_v<T, float> || std::is_same_v<T, double>)
struct steps<T> {
    static void add(T &acc, const T *x) { add_real(acc, x); }
    static void multiply(T &acc, const T *x) { multiply_real(acc, x); }
    static T zero() { return 0; }
    static T one() { return 1; }
};
template <>
struct steps<real10> {
    static void add(real10 &acc, const real10 *x) { add_real(acc, x); }
    static void multiply(real10 &acc, const real10 *x) { multiply_real(acc, x); }
    static real10 zero() { return {}; }
    static real10 one() { return {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}}; }
};
template <class C, class P>
struct complex_steps {
    static void add(C &acc, const C *x)
    {
        steps<P>::add(acc.im, &x->im);
        steps<P>::add(acc.re, &x->re);
    }
    static void multiply(C &acc, const C *x) { multiply_complex(acc, x); }
    static C zero() { return {steps<P>::zero(), steps<P>::zero()}; }
    static C one() { return {steps<P>::one(), steps<P>::zero()}; }
};
template <>
struct steps<complex8> : complex_steps<complex8, float> {};
template <>
struct steps<complex16> : complex_steps<complex16, double> {};
template <>
struct steps<complex20> : complex_steps<complex20, real10> {};

// ---- The unmasked lines of the reals (array_lines.S) --------------------
// fold(acc, at, step, n): the n elements combined into *acc as the steps
// above do, returning how many it took (0 without SSE2);
// scan(at, step, n, candidate): the position from 1 of the last element
// better than the running candidate, 0 for none.
template <class T, bool Product>
constexpr int32_t (*line_of)(T *, const char *, uint32_t, int32_t) = nullptr;
template <class T, bool Max>
constexpr uint32_t (*scan_of)(const char *, uint32_t, uint32_t, const T *) = nullptr;

#define REAL_LINES(T, s)                                                                \
    extern "C" int32_t array_sum_line_##s(T *, const char *, uint32_t, int32_t);         \
    extern "C" int32_t array_product_line_##s(T *, const char *, uint32_t, int32_t);     \
    extern "C" uint32_t array_max_scan_##s(const char *, uint32_t, uint32_t, const T *); \
    extern "C" uint32_t array_min_scan_##s(const char *, uint32_t, uint32_t, const T *); \
    template <> constexpr auto line_of<T, false> = array_sum_line_##s;                   \
    template <> constexpr auto line_of<T, true> = array_product_line_##s;                \
    template <> constexpr auto scan_of<T, true> = array_max_scan_##s;                    \
    template <> constexpr auto scan_of<T, false> = array_min_scan_##s;
REAL_LINES(float, r4)
REAL_LINES(double, r8)
REAL_LINES(real10, rx)
#undef REAL_LINES

// ---- Comparisons --------------------------------------------------------
// better<Max>(x, c): x is greater (Max) or less than c. Reals are compared
// on the x87 with the ordered compare under the control word in force; with
// invalid operations masked an unordered pair counts as better for MINVAL
// and MINLOC of REAL*4 and REAL*8 and for MAXVAL and MAXLOC of REAL*10, and
// as not better for the others.
template <bool Max, class T>
bool better(const T *x, const T *c)
{
    if constexpr (Max)
        return *x > *c;
    else
        return *x < *c;
}

// ST0 = the operand `second`, ST1 = `first` (%1 the element, %2 the
// candidate); FCOMIP compares them and `set` takes the answer. An unordered
// pair sets CF and ZF: SETB reads it as better, SETA as not.
#define REAL_COMPARE(T, s, Max, first, second, set)                                             \
    template <>                                                                                 \
    bool better<Max, T>(const T *x, const T *c)                                                 \
    {                                                                                           \
        uint8_t r;                                                                              \
        __asm__ volatile("fld" s " %" first "\n\tfld" s " %" second "\n\t"                        \
                         "fcomip %%st(1), %%st\n\tfstp %%st(0)\n\t" set " %0"                     \
                         : "=q"(r) : "m"(*x), "m"(*c) : "cc");                                  \
        return r;                                                                               \
    }
REAL_COMPARE(float, "s", true, "2", "1", "seta")       // x > c
REAL_COMPARE(float, "s", false, "2", "1", "setb")      // x < c
REAL_COMPARE(double, "l", true, "2", "1", "seta")
REAL_COMPARE(double, "l", false, "2", "1", "setb")
REAL_COMPARE(real10, "t", true, "1", "2", "setb")      // c < x
REAL_COMPARE(real10, "t", false, "1", "2", "seta")     // c > x
#undef REAL_COMPARE

// The starting value of MAXVAL, MAXLOC (Max) and MINVAL, MINLOC: the
// extreme integer, or -HUGE and HUGE.
template <bool Max, class T>
T start_value()
{
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        const U high = U(U(1) << (8 * sizeof(T) - 1));
        return Max ? T(high) : T(U(high - 1));
    } else if constexpr (std::is_same_v<T, float>) {
        return load<float>(reinterpret_cast<const char *>(Max ? "\xFF\xFF\x7F\xFF" : "\xFF\xFF\x7F\x7F"));
    } else if constexpr (std::is_same_v<T, double>) {
        return load<double>(reinterpret_cast<const char *>(Max ? "\xFF\xFF\xFF\xFF\xFF\xFF\xEF\xFF"
                                                               : "\xFF\xFF\xFF\xFF\xFF\xFF\xEF\x7F"));
    } else {
        return {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, uint8_t(Max ? 0xFF : 0x7F)}};
    }
}

// A position stored at the result width R[1]: the low bytes of 1, 2, 4 or
// 8; any other width stores nothing.
void store_position(char *out, uint32_t width, uint64_t value)
{
    switch (width) {
    case 1: *reinterpret_cast<uint8_t *>(out) = uint8_t(value); break;
    case 2: *reinterpret_cast<uint16_t *>(out) = uint16_t(value); break;
    case 4: *reinterpret_cast<uint32_t *>(out) = uint32_t(value); break;
    case 8: std::memcpy(out, &value, 8); break;
    default: break;
    }
}

// ---- The folds of one line along DIM ------------------------------------
template <class T, bool Product>
struct accumulate_fold {
    static uint32_t result_size(const reduction_arguments &) { return sizeof(T); }
    static void line(const char *at, uint32_t step, int32_t n, const char *mask_at, uint32_t mask_step, char *out)
    {
        T acc = Product ? steps<T>::one() : steps<T>::zero();
        int32_t i = 0;
        if constexpr (line_of<T, Product> != nullptr)
            if (!mask_at && n > 0) {
                i = line_of<T, Product>(&acc, at, step, n);
                at += step * uint32_t(i);
            }
        for (; i < n; ++i, at += step, mask_at += mask_step)
            if (selected(mask_at)) {
                if constexpr (Product)
                    steps<T>::multiply(acc, reinterpret_cast<const T *>(at));
                else
                    steps<T>::add(acc, reinterpret_cast<const T *>(at));
            }
        std::memcpy(out, &acc, sizeof(T));
    }
};

// MAXVAL, MINVAL: the first selected element replaces the starting value
// whatever it is; later ones only when strictly better, so the first of
// equal extremes stays.
template <class T, bool Max>
struct extreme_fold {
    static uint32_t result_size(const reduction_arguments &) { return sizeof(T); }
    static void line(const char *at, uint32_t step, int32_t n, const char *mask_at, uint32_t mask_step, char *out)
    {
        T acc = start_value<Max, T>();
        if constexpr (scan_of<T, Max> != nullptr)
            if (!mask_at && n > 0) {
                // The first element is compared with the starting value and
                // taken; the others replace it when better.
                scan_of<T, Max>(at, step, 1, &acc);
                const uint32_t p =
                    scan_of<T, Max>(at + step, step, uint32_t(n - 1), reinterpret_cast<const T *>(at));
                std::memcpy(out, at + step * p, sizeof(T));
                return;
            }
        bool any = false;
        for (int32_t i = 0; i < n; ++i, at += step, mask_at += mask_step)
            if (selected(mask_at)) {
                const T *x = reinterpret_cast<const T *>(at);
                if (better<Max>(x, &acc) || !any) std::memcpy(&acc, x, sizeof(T));
                any = true;
            }
        std::memcpy(out, &acc, sizeof(T));
    }
};

// The scan of MAXLOC and MINLOC: an element replaces the candidate only
// when better; when none beat the starting value the first selected element
// is the candidate; with none selected there is none (position 0).
template <class T, bool Max>
struct location_scan {
    T candidate = start_value<Max, T>();
    uint32_t position = 0, first = 0;
    void visit(const char *at, uint32_t here)
    {
        const T *x = reinterpret_cast<const T *>(at);
        if (better<Max>(x, &candidate)) {
            std::memcpy(&candidate, x, sizeof(T));
            position = here;
        }
        if (first == 0) first = here;
    }
    uint32_t found() const { return position ? position : first; }
};

template <class T, bool Max>
struct location_fold {
    static uint32_t result_size(const reduction_arguments &a) { return a.result[1]; }
    uint32_t width;
    void operator()(const char *at, uint32_t step, int32_t n, const char *mask_at, uint32_t mask_step,
                    char *out) const
    {
        if constexpr (scan_of<T, Max> != nullptr)
            if (!mask_at) {
                const T start = start_value<Max, T>();
                const uint32_t p = n > 0 ? scan_of<T, Max>(at, step, uint32_t(n), &start) : 0;
                store_position(out, width, p ? p : 1);
                return;
            }
        location_scan<T, Max> scan;
        for (int32_t i = 1; i <= n; ++i, at += step, mask_at += mask_step)
            if (selected(mask_at)) scan.visit(at, uint32_t(i));
        const uint32_t p = scan.found();
        store_position(out, width, p ? p : 1);
    }
};

template <class Fold>
uint32_t prepare_fold(const array_family *, void *const *words)
{
    const reduction_arguments &a = arguments_of(words);
    return prepare_along_dim(a, Fold::result_size(a));
}

template <class T, class Fold>
void fill_fold(const array_family *, void *const *words, char *stack)
{
    const reduction_arguments &a = arguments_of(words);
    fill_along_dim(a, stack, sizeof(T), sizeof(T), Fold::line);
}

template <class T, bool Max>
void fill_location_along_dim(const array_family *, void *const *words, char *stack)
{
    const reduction_arguments &a = arguments_of(words);
    const uint32_t width = a.result[1];
    fill_along_dim(a, stack, sizeof(T), width, location_fold<T, Max>{width});
}

// ---- MAXLOC and MINLOC without DIM -------------------------------------
// The result block first (390, 391, 392, then 404 for R[2] other than the
// rank), then the rank (174) and MASK's extents (389).
uint32_t prepare_location(const array_family *, void *const *words)
{
    const reduction_arguments &a = arguments_of(words);
    const int32_t rank = *a.rank;
    uint32_t *const r = a.result;
    const bool stack = r[0] == 0;
    if (stack) {
        r[2] = uint32_t(rank);
    } else {
        check_supplied_base(r[0]);
        if (int32_t(r[2]) != rank) fortran_error<404>();
    }
    if (rank < 1 || rank > kMaxRank) fortran_error<174>();
    if (mask_present(a))
        for (int k = 0; k < rank; ++k)
            if (a.mask_extents[k] != a.extents[k]) fortran_error<389>();
    return stack ? stack_room(uint64_t(r[1]) * uint32_t(rank)) : 0;
}

template <class T, bool Max>
void fill_location(const array_family *, void *const *words, char *stack)
{
    const reduction_arguments &a = arguments_of(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    char *const out = reinterpret_cast<char *>(a.result[0]);
    const uint32_t width = a.result[1];
    const int32_t rank = *a.rank;
    uint64_t total = 1;
    for (int k = 0; k < rank; ++k) total = saturating_product(total, a.extents[k]);
    location_scan<T, Max> scan;
    const char *at = a.base;
    if (mask_present(a)) {
        const char *mask_at = a.mask;
        const uint32_t mask_size = uint32_t(*a.mask_size);
        for (uint32_t i = 1; i <= total; ++i, at += sizeof(T), mask_at += mask_size)
            if (*mask_at == 1) scan.visit(at, i);
    } else if constexpr (scan_of<T, Max> != nullptr) {
        const T start = start_value<Max, T>();
        const uint32_t p = scan_of<T, Max>(at, sizeof(T), uint32_t(total), &start);
        scan.position = p ? p : (total ? 1 : 0);
    } else {
        for (uint32_t i = 1; i <= total; ++i, at += sizeof(T)) scan.visit(at, i);
    }
    uint32_t offset = scan.found();
    if (offset == 0) {
        for (int k = 0; k < rank; ++k) store_position(out + k * width, width, 0);
        return;
    }
    offset -= 1;
    uint32_t stride = 1;
    for (int k = 0; k < rank - 1; ++k) stride *= uint32_t(a.extents[k]);
    for (int k = rank - 1; k >= 0; --k) {
        store_position(out + k * width, width, offset / stride + 1);
        offset %= stride;
        if (k > 0) stride /= uint32_t(a.extents[k - 1]);
    }
}

// ---- The descriptors ----------------------------------------------------
using i1 = int8_t;
using i2 = int16_t;
using i4 = int32_t;
using i8 = int64_t;
using r4 = float;
using r8 = double;
using rx = real10;
using c8 = complex8;
using cd = complex16;
using cx = complex20;

// n = 10: the eight arguments, the marker and the word above it.
constexpr uint32_t kReductionWords = 10;

// A fold along DIM: its checks and its fill.
template <class T, class Fold>
constexpr array_family along_dim = {kReductionWords, prepare_fold<Fold>, fill_fold<T, Fold>};

template <class T>
constexpr array_family sum_family = along_dim<T, accumulate_fold<T, false>>;
template <class T>
constexpr array_family product_family = along_dim<T, accumulate_fold<T, true>>;
template <class T>
constexpr array_family maxval_family = along_dim<T, extreme_fold<T, true>>;
template <class T>
constexpr array_family minval_family = along_dim<T, extreme_fold<T, false>>;
template <class T>
constexpr array_family maxlocd_family = {kReductionWords, prepare_fold<location_fold<T, true>>,
                                         fill_location_along_dim<T, true>};
template <class T>
constexpr array_family minlocd_family = {kReductionWords, prepare_fold<location_fold<T, false>>,
                                         fill_location_along_dim<T, false>};
template <class T>
constexpr array_family maxloc_family = {kReductionWords, prepare_location, fill_location<T, true>};
template <class T>
constexpr array_family minloc_family = {kReductionWords, prepare_location, fill_location<T, false>};

}  // namespace

#define ARRAY_REDUCTION(symbol, fold, type) \
    extern "C" const array_family symbol##_family = fold##_family<type>;
#include "array_reduction_list.inc"
#undef ARRAY_REDUCTION
