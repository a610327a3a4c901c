// The checking support of compiled Fortran code: the interface checks of
// CHECK# and CHECK90# over the type bytes the compiler puts after the calls,
// the array-argument checks, the DO-loop checks and the trace lines. The
// register entries are in checking_support.S.
#include "fortran_frame.h"
#include "runtime/core/runtime.h"
#include "system/system.h"
#include "system/utility/utility.h"
#include "include/string.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr int32_t kInconsistentCall = 6;
constexpr int16_t kZeroIncrement = 7;
constexpr int16_t kArrayTooSmall = 19;
constexpr int16_t kNeverExecuted = 157;
constexpr unsigned char kNop = 0x90, kJump = 0xE9;
constexpr uint32_t kUnknownArgument = 0x7FFFFFF0;

const unsigned char *caller_information;   // the caller's type bytes, null when it had none
int32_t suppress_type_checks;
uint32_t copy_words, block_words;          // the argument block of a caller without information

// The compiler's information block at `at`: 0x90 0xE9, a 32-bit count, the bytes.
bool information_at(const unsigned char *at, uint32_t &count, const unsigned char *&bytes)
{
    if (!memory_readable(at, 6) || at[0] != kNop || at[1] != kJump)
        return false;
    memcpy(&count, at + 2, 4);
    bytes = at + 6;
    return memory_readable(bytes, count);
}

// The routine's information after its call of CHECK# or CHECK90#: the jump
// over it, W, a word not used here, the type bytes.
struct routine_information {
    uint16_t words;
    uint32_t count;
    const unsigned char *bytes;
};
routine_information routine_info(uint32_t return_address)
{
    auto *r = reinterpret_cast<const unsigned char *>(return_address);
    int32_t d;
    memcpy(&d, r + 1, 4);
    routine_information info;
    memcpy(&info.words, r + 5, 2);
    info.count = d > 6 ? static_cast<uint32_t>(d - 6) : 0;
    info.bytes = r + 11;
    return info;
}

[[noreturn]] void inconsistent(uint32_t caller_count, uint32_t routine_count, const unsigned char *caller,
                               const unsigned char *routine)
{
    fail_checked(kInconsistentCall, caller_count, routine_count, reinterpret_cast<uint32_t>(caller),
                 reinterpret_cast<uint32_t>(routine));
    c_fail(&kInconsistentCall);
}

bool types_agree(unsigned char a, unsigned char b)
{
    a &= 0xF;
    b &= 0xF;
    return a == b || (a == 0xE && b == 0) || (a == 0 && b == 0xE);
}

void put_trimmed(const char *text, int length) { coua(text, trimmed_length(text, length)); }

void array_too_small(const int16_t *argument)
{
    fail_checked(kArrayTooSmall, static_cast<uint16_t>(*argument), 0, 0, 0);
    static constexpr int32_t number = kArrayTooSmall;
    c_fail(&number);
}

// The trip count (end - start + step) / step: the integer forms count
// exactly (in 64 bits, so that a span beyond the type's range is not taken
// for a negative one), the REAL forms in their own type.
template <typename T>
void check_do_loop(const T *start, const T *end, const T *step)
{
    if (*step == 0) {
        fail_standard(&kZeroIncrement);
        return;
    }
    bool never;
    if constexpr (std::is_integral_v<T>) {
        const int64_t span = int64_t(*end) - int64_t(*start) + int64_t(*step);
        never = span / int64_t(*step) <= 0;
    } else {
        const T trips = (*end - *start + *step) / *step;
        never = !(trips > 0);
    }
    if (never)
        fail_standard(&kNeverExecuted);
}

}  // namespace

extern "C" {

uint32_t check90_no_caller_information;

// CHECK#'s work: `return_slot` holds the return address R into the routine,
// `frame` is the routine's frame. 0 when the caller's information was
// checked; otherwise the words of the argument block to build.
uint32_t check_routine(const uint32_t *return_slot, const uint32_t *frame)
{
    caller_information = nullptr;
    routine_information routine = routine_info(*return_slot);
    uint32_t count;
    const unsigned char *caller;
    if (information_at(reinterpret_cast<const unsigned char *>(frame[1]), count, caller)) {
        caller_information = caller;
        lib_common.argument_list_base = reinterpret_cast<uint32_t>(caller);
        if (count != routine.count)
            inconsistent(count, routine.count, caller, routine.bytes);
        if (suppress_type_checks)
            return 0;
        for (uint32_t i = 0; i < count; ++i)
            if (!types_agree(caller[i], routine.bytes[i]))
                inconsistent(count, count, caller + i, routine.bytes + i);
        return 0;
    }
    copy_words = routine.words + (routine.count > 0 && routine.bytes[0] == 9 ? 2 : 0);
    block_words = copy_words + routine.count;
    return block_words;
}

// The argument block of a caller without information: its words, then one
// word of 0x7FFFFFF0 per type byte.
void fill_argument_block(uint32_t *block, const uint32_t *from)
{
    for (uint32_t i = 0; i < copy_words; ++i)
        block[i] = from[i];
    for (uint32_t i = copy_words; i < block_words; ++i)
        block[i] = kUnknownArgument;
}

// CHECK90#'s work: 1 when the caller's information was checked, 0 when it
// had none.
uint32_t check90_routine(const uint32_t *return_slot, const uint32_t *frame)
{
    caller_information = nullptr;
    routine_information routine = routine_info(*return_slot);
    uint32_t count;
    const unsigned char *caller;
    if (!information_at(reinterpret_cast<const unsigned char *>(frame[1]), count, caller)) {
        check90_no_caller_information = 1;
        return 0;
    }
    check90_no_caller_information = 0;
    caller_information = caller;
    lib_common.argument_list_base = reinterpret_cast<uint32_t>(caller);
    if (count != routine.count)
        inconsistent(count, routine.count, caller, routine.bytes);
    for (uint32_t i = 0; i < count; ++i)
        if ((caller[i] & 0xEF) != (routine.bytes[i] & 0xEF))
            inconsistent(count, count, caller + i, routine.bytes + i);
    uint32_t caller_second, routine_second;
    const unsigned char *caller_bytes, *routine_bytes;
    if (information_at(caller + count, caller_second, caller_bytes)) {
        if (!information_at(routine.bytes + routine.count, routine_second, routine_bytes) ||
            caller_second != routine_second)
            inconsistent(count, count, caller, routine.bytes);
        for (uint32_t i = 0; i + 1 < caller_second; ++i)
            if (caller_bytes[i] != routine_bytes[i])
                inconsistent(count, count, caller, routine.bytes);
    }
    return 1;
}

void SUPPRESS_ARGUMENT_TYPE_CHECKS() { suppress_type_checks = 1; }

void ARR1(uint32_t b, const int32_t *i, const uint32_t *last, const int16_t *size, const int16_t *argument)
{
    if (b + static_cast<uint32_t>(*i) * static_cast<uint32_t>(*size) > *last)
        array_too_small(argument);
}

void ARR2(uint32_t b, const int32_t *n, const uint32_t *last, const int16_t *size, const int32_t *lower,
          int32_t *out1, int32_t *out2, const int16_t *argument)
{
    const int32_t extent = static_cast<int32_t>(*last - b);
    const int32_t column = *n * *size;
    if (extent < column || column <= 0)
        array_too_small(argument);
    const int32_t final = extent / column + *lower - 1;
    *out2 = final;
    *out1 = final * *n;
}

void ARR3(uint32_t b, const void *, const uint32_t *last, const int16_t *size, const void *, int32_t *out1,
          int32_t *out2, const int16_t *argument)
{
    const int32_t count = *size > 0 ? static_cast<int32_t>(*last - b) / *size : 0;
    if (count <= 0)
        array_too_small(argument);
    *out1 = count;
    *out2 = count;
}

int32_t DOCKH(const int8_t *start, const int8_t *end, const int8_t *step)
{
    check_do_loop(start, end, step);
    return 0;
}
int32_t DOCKI(const int16_t *start, const int16_t *end, const int16_t *step)
{
    check_do_loop(start, end, step);
    return 0;
}
int32_t DOCKJ(const int32_t *start, const int32_t *end, const int32_t *step)
{
    check_do_loop(start, end, step);
    return 0;
}
float DOCKR(const float *start, const float *end, const float *step)
{
    check_do_loop(start, end, step);
    return 0.0f;
}
double DOCKD(const double *start, const double *end, const double *step)
{
    check_do_loop(start, end, step);
    return 0.0;
}

void RUN_TRACE(const int32_t *line, const char *routine, const char *file, int routine_length, int file_length)
{
    coua("*** TRACE - ", 12);
    put_trimmed(routine, routine_length);
    coua(", line ", 7);
    print_i4(line);
    coua(", file ", 7);
    cou(file, trimmed_length(file, file_length));
}

void DEBUG_SOURCE(const int32_t *line)
{
    coua("*** TRACE - ", 12);
    print_i4(line);
    print_newline();
}

void ROUTINE_TRACE(const char *routine, int length)
{
    coua("*** TRACE - ", 12);
    cou(routine, trimmed_length(routine, length));
}

}  // extern "C"
