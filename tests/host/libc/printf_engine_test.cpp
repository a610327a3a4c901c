// The printf engine (format_into over argument slots laid out as a 32-bit
// caller pushes them) against glibc's snprintf on random conversions, in the
// library's dialect (as tests/libc/printf_grid_expected.c lists it): "% d"
// puts no blank before 0; a value 0 with precision 0 prints only padding,
// also with #; with # the precision of x and X counts the 0x; a zero has no
// sign; an exact half rounds away from zero (left out here); significant
// digits past the twentieth are '0'; %g takes the precision as places after
// the point of the form it picks, by the exponent before rounding, and drops
// trailing zeros without #. Then the bounded output, %n, and the run-time
// errors the engine raises through the registered failure routine.
#include "conversion_support.h"
#include "libc/conversion/conversion.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace conversion_test;

std::string engine(const std::string &format, const slots &arguments, bool checked = false)
{
    std::vector<char> buffer(65536);
    int length = format_into(buffer.data(), buffer.size(), format.c_str(), arguments.data(), checked);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

template <typename... A>
std::string glibc(const std::string &format, A... arguments)
{
    std::vector<char> buffer(65536);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), arguments...);
    return buffer.data();
}

// Significant digits past the twentieth as '0', up to the exponent letter.
std::string zeros_past_twenty(std::string text)
{
    int significant = 0;
    for (char &c : text) {
        if (c == 'e' || c == 'E')
            break;
        if (c < '0' || c > '9' || (significant == 0 && c == '0'))
            continue;
        if (++significant > 20)
            c = '0';
    }
    return text;
}

std::string stripped(const std::string &text)
{
    size_t exponent = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponent), rest = exponent == std::string::npos ? "" : text.substr(exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + rest;
}

// One conversion: its parts, the argument, and how each side writes it.
struct conversion_spec {
    std::string flags;
    enum { no_width, number_width, star_width } width_kind = no_width;
    int width = 0;
    enum { no_precision, bare_point, number_precision, star_precision } precision_kind = no_precision;
    int precision = 0;
    char size = 0;   // 'h', 'l', 'L' or none
    char letter = 'd';
    int64_t integer = 0;
    long double real = 0;
    std::string text;

    bool has(char flag) const { return flags.find(flag) != std::string::npos; }
    bool is_integer() const { return std::string("diuoxX").find(letter) != std::string::npos; }
    bool is_real() const { return std::string("eEfgG").find(letter) != std::string::npos; }
    bool precision_given() const { return precision_kind != no_precision; }
    int precision_value() const { return precision_kind == bare_point ? 0 : precision; }

    std::string width_text() const { return width_kind == number_width ? std::to_string(width) : width_kind == star_width ? "*" : ""; }
    std::string precision_text(int value) const
    {
        switch (precision_kind) {
        case no_precision: return "";
        case bare_point: return ".";
        case number_precision: return "." + std::to_string(value);
        default: return ".*";
        }
    }
    std::string library_format() const
    {
        return "%" + flags + width_text() + precision_text(precision) + (size ? std::string(1, size) : "") + letter;
    }
};

bool is_signed_letter(char c) { return c == 'd' || c == 'i'; }

void push_argument(slots &s, const conversion_spec &c)
{
    if (c.width_kind == conversion_spec::star_width)
        s.integer(c.width);
    if (c.precision_kind == conversion_spec::star_precision)
        s.integer(c.precision);
    if (c.is_integer())
        c.size == 'L' ? s.wide(c.integer) : s.integer(static_cast<int32_t>(c.integer));
    else if (c.is_real())
        c.size == 'L' ? s.extended(c.real) : s.real(static_cast<double>(c.real));
    else if (c.letter == 'c')
        s.integer(static_cast<int32_t>(c.integer));
    else
        s.pointer(low_copy(c.text));
}

// glibc's call for a format of the same conversion, with its arguments in place.
template <typename V>
std::string glibc_with(const conversion_spec &c, const std::string &format, V value)
{
    bool star_w = c.width_kind == conversion_spec::star_width, star_p = c.precision_kind == conversion_spec::star_precision;
    if (star_w && star_p)
        return glibc(format, c.width, c.precision, value);
    if (star_w)
        return glibc(format, c.width, value);
    if (star_p)
        return glibc(format, c.precision, value);
    return glibc(format, value);
}

std::string without(std::string flags, char flag)
{
    std::string kept;
    for (char f : flags)
        if (f != flag)
            kept += f;
    return kept;
}

// The text the library must write for one conversion, from glibc; nothing
// when the conversion meets an exact half.
std::optional<std::string> expected(const conversion_spec &c)
{
    if (c.is_integer()) {
        std::string flags = c.flags;
        int precision = c.precision_value();
        bool zero = c.size == 'L' ? c.integer == 0 : c.size == 'h' ? (c.integer & 0xFFFF) == 0 : (c.integer & 0xFFFFFFFF) == 0;
        if (zero)
            flags = without(without(flags, ' '), '#');   // no blank before 0; 0 with precision 0: padding only
        if (!zero && c.has('#') && (c.letter == 'x' || c.letter == 'X') && c.precision_given())
            precision = std::max(precision - 2, 0);       // the precision counts the 0x
        std::string size = c.size == 'L' ? "ll" : c.size == 'h' ? "h" : "";
        std::string format = "%" + flags + c.width_text() + c.precision_text(precision) + size + c.letter;
        conversion_spec adjusted = c;
        adjusted.precision = precision;
        if (c.size == 'L')
            return glibc_with(adjusted, format, static_cast<long long>(c.integer));
        if (is_signed_letter(c.letter))
            return glibc_with(adjusted, format, static_cast<int32_t>(c.integer));
        return glibc_with(adjusted, format, static_cast<uint32_t>(c.integer));
    }
    if (c.letter == 'c' || c.letter == 's') {
        std::string format = "%" + c.flags + c.width_text() + c.precision_text(c.precision) + c.letter;
        return c.letter == 'c' ? glibc_with(c, format, static_cast<int>(c.integer)) : glibc_with(c, format, c.text.c_str());
    }

    // Reals: the value as the library reads it, minus zero as zero.
    long double x = c.size == 'L' ? c.real : static_cast<long double>(static_cast<double>(c.real));
    if (x == 0)
        x = 0;
    exact_decimal e = exact(x);
    bool upper = c.letter == 'E' || c.letter == 'G';
    int precision = c.precision_given() ? c.precision_value() : 6;
    if (c.letter == 'e' || c.letter == 'E' || c.letter == 'f') {
        int64_t kept = c.letter == 'f' ? e.exponent + precision : precision + 1;
        if (e.digits != "0" && exact_half_at(e, kept))
            return std::nullopt;
        std::string format = "%" + c.flags + c.width_text() + c.precision_text(c.precision) + "L" + c.letter;
        return zeros_past_twenty(glibc_with(c, format, x));
    }
    // %g: the form by the exponent before rounding, the precision as places.
    if (precision == 0)
        precision = 1;
    int exponent = e.digits == "0" ? 0 : std::max(-300, std::min(300, e.exponent - 1));
    bool exponent_form = exponent < -4 || exponent >= precision;
    int64_t kept = exponent_form ? precision + 1 : e.exponent + precision;
    if (e.digits != "0" && exact_half_at(e, kept))
        return std::nullopt;
    std::string sign_flags = c.has('+') ? "+" : c.has(' ') ? " " : "";
    std::string core = zeros_past_twenty(glibc("%" + sign_flags + "." + std::to_string(precision) + "L" +
                                               (exponent_form ? (upper ? 'E' : 'e') : 'f'), x));
    if (!c.has('#'))
        core = stripped(core);
    int width = c.width_kind == conversion_spec::no_width ? 0 : c.width;
    bool left = c.has('-') || width < 0;
    width = std::abs(width);
    bool zero_pad = c.has('0') && !left;
    size_t pad = static_cast<size_t>(width) > core.size() ? static_cast<size_t>(width) - core.size() : 0;
    if (left)
        return core + std::string(pad, ' ');
    if (!zero_pad)
        return std::string(pad, ' ') + core;
    size_t sign = core[0] == '-' || core[0] == '+' || core[0] == ' ' ? 1 : 0;
    return core.substr(0, sign) + std::string(pad, '0') + core.substr(sign);
}

long double random_real(host::random_source &random, bool extended)
{
    switch (random.below(6)) {
    case 0: return 0;
    case 1: return -0.0L;
    case 2: return static_cast<long double>(static_cast<int>(random.below(200001)) - 100000) / (1 << random.below(10));
    case 3: return std::pow(10.0L, static_cast<int>(random.below(60)) - 30) * (random.chance(50) ? -1 : 1);
    default:
        if (extended) {
            auto field = static_cast<uint16_t>(16383 - 100 + random.below(200));
            return long_double_of(random.next() | 1ull << 63, static_cast<uint16_t>((random.chance(50) ? 0x8000 : 0) | field));
        }
        return double_of((random.next() & 0x800FFFFFFFFFFFFFull) | static_cast<uint64_t>(1023 - 80 + random.below(160)) << 52);
    }
}

conversion_spec random_spec(host::random_source &random)
{
    static const char kLetters[] = "diuoxXeEfgGcs";
    conversion_spec c;
    c.letter = kLetters[random.below(sizeof kLetters - 1)];
    for (char flag : std::string("-+ #0"))
        if (random.chance(20))
            c.flags += flag;
    if (c.letter == 'c' || c.letter == 's')
        c.flags = without(c.flags, '0');   // glibc pads them with blanks, the library with zeros
    switch (random.below(3)) {
    case 0: break;
    case 1: c.width_kind = conversion_spec::number_width; c.width = static_cast<int>(random.below(25)); break;
    default: c.width_kind = conversion_spec::star_width; c.width = static_cast<int>(random.below(41)) - 20; break;
    }
    if (c.letter != 'c') {
        switch (random.below(4)) {
        case 0: break;
        case 1: c.precision_kind = conversion_spec::bare_point; break;
        case 2: c.precision_kind = conversion_spec::number_precision; c.precision = static_cast<int>(random.below(26)); break;
        default: c.precision_kind = conversion_spec::star_precision; c.precision = static_cast<int>(random.below(26)); break;
        }
    }
    if (c.is_integer()) {
        static const char kSizes[] = {0, 'h', 'l', 'L'};
        c.size = kSizes[random.below(4)];
        uint64_t bits = random.next() >> random.below(64);
        c.integer = random.chance(10) ? 0 : random.chance(50) ? static_cast<int64_t>(bits) : -static_cast<int64_t>(bits);
    } else if (c.is_real()) {
        c.size = random.chance(30) ? 'L' : 0;
        c.real = random_real(random, c.size == 'L');
    } else if (c.letter == 'c') {
        c.integer = 1 + random.below(255);
    } else {
        c.text = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, random.below(27));
    }
    return c;
}

TEST(PrintfEngine, RandomConversionsAgainstSnprintf)
{
    host::random_source random(5772156);
    int failures = 0, halves = 0;
    for (int i = 0; i < 20000 && failures < 20; ++i) {
        // One to three conversions between literal text.
        std::string format = "<", want = "<";
        slots arguments;
        bool compared = true;
        int count = 1 + static_cast<int>(random.below(3));
        for (int k = 0; k < count; ++k) {
            conversion_spec c = random_spec(random);
            std::optional<std::string> text = expected(c);
            if (!text) {
                compared = false;
                break;
            }
            format += c.library_format() + (k + 1 < count ? "|" : "");
            want += *text + (k + 1 < count ? "|" : "");
            push_argument(arguments, c);
        }
        if (!compared) {
            ++halves;
            continue;
        }
        format += ">";
        want += ">";
        std::string got = engine(format, arguments);
        if (got != want && ++failures <= 20)
            ADD_FAILURE() << "[" << format << "]: [" << got << "], expected [" << want << "]";
    }
    EXPECT_LT(halves, 2000);
}

TEST(PrintfEngine, TextsInTheirFields)
{
    struct text_case {
        const char *format;
        const char *text;   // null: a null pointer
        const char *expected;
    };
    const text_case cases[] = {
        {"[%s]", "abc", "[abc]"},
        {"[%.2s]", "abc", "[ab]"},
        {"[%-6s]", "abc", "[abc   ]"},
        {"[%6.1s]", "abc", "[     a]"},
        {"[%s]", nullptr, "[(null)]"},
        {"[%8s]", nullptr, "[  (null)]"},
    };
    for (const text_case &c : cases) {
        slots arguments;
        arguments.pointer(c.text ? low_copy(c.text) : nullptr);
        EXPECT_EQ(engine(c.format, arguments), c.expected) << c.format;
    }
    // With a precision the text is read no further than that: no NUL needed
    // before the page that cannot be read.
    auto *pages = static_cast<char *>(low_block(8192));
    ASSERT_EQ(mprotect(pages + 4096, 4096, PROT_NONE), 0);
    char *unended = pages + 4096 - 3;
    std::memcpy(unended, "xyz", 3);
    slots arguments;
    arguments.pointer(unended);
    EXPECT_EQ(engine("%.3s", arguments), "xyz");
}

// The bounded output keeps the text's beginning and its terminator; the
// length returned is the length stored. Nothing is written past the capacity.
TEST(PrintfEngine, BoundedOutput)
{
    host::random_source random(1414213);
    for (int i = 0; i < 300; ++i) {
        conversion_spec c = random_spec(random);
        slots arguments;
        push_argument(arguments, c);
        std::string format = "head " + c.library_format() + " tail";
        std::string full = engine(format, arguments);
        for (size_t capacity : {size_t(0), size_t(1), size_t(2), full.size(), full.size() + 1, full.size() + 2,
                                static_cast<size_t>(random.below(static_cast<uint32_t>(full.size()) + 1))}) {
            std::vector<char> buffer(capacity + 8, '#');
            int length = format_into(buffer.data(), capacity, format.c_str(), arguments.data(), false);
            size_t stored = capacity ? std::min(full.size(), capacity - 1) : 0;
            ASSERT_EQ(static_cast<size_t>(length), stored) << format << " capacity " << capacity;
            EXPECT_EQ(std::string(buffer.data(), stored), full.substr(0, stored));
            if (capacity) {
                EXPECT_EQ(buffer[stored], 0);
            }
            for (size_t k = capacity; k < buffer.size(); ++k)
                ASSERT_EQ(buffer[k], '#') << format << " capacity " << capacity << " byte " << k;
        }
    }
}

// %n stores the count of characters produced so far, those dropped past the
// capacity too, in an int or (h) a short.
TEST(PrintfEngine, CountStored)
{
    auto *targets = static_cast<int32_t *>(low_block(16));
    targets[0] = targets[1] = -1;
    slots arguments;
    arguments.integer(12345).pointer(&targets[0]).pointer(&targets[1]);
    char buffer[4];
    int length = format_into(buffer, sizeof buffer, "ab%dcd%nef%hn", arguments.data(), false);
    EXPECT_EQ(length, 3);
    EXPECT_STREQ(buffer, "ab1");
    EXPECT_EQ(targets[0], 9);
    EXPECT_EQ(targets[1] & 0xFFFF, 11);
    EXPECT_EQ(static_cast<uint32_t>(targets[1]) >> 16, 0xFFFFu);   // a short: the upper half untouched
}

// Invalid floating values: run-time error 297 (double) or 298 (extended)
// through the failure routine, or fill characters with the library flag.
TEST(PrintfEngine, InvalidFloats)
{
    throw_engine_failures();
    struct invalid_case {
        const char *format;
        bool extended;
        uint64_t bits;          // a double's bits, or an extended mantissa
        uint16_t exponent;      // an extended value's sign and exponent
        int error;
        const char *filled;
    };
    const invalid_case cases[] = {
        {"%f", false, 0x7FF8000000000000ull, 0, 297, "??????"},       // NaN
        {"%e", false, 0xFFF0000000000000ull, 0, 297, "??????"},       // minus infinity
        {"%8g", false, 0x0000000000000001ull, 0, 297, "????????"},    // a denormal
        {"%Le", true, 0xC000000000000000ull, 0x7FFF, 298, "******"},  // an extended NaN
        {"%Lf", true, 0x0000000000000001ull, 0x0000, 298, "??????"},  // an extended denormal
        {"%3Lg", true, 0x0000000000000000ull, 0x4000, 298, "***"},    // exponent without mantissa
    };
    for (const invalid_case &c : cases) {
        slots arguments;
        if (c.extended)
            arguments.extended(long_double_of(c.bits, c.exponent));
        else
            arguments.real(double_of(c.bits));
        int number = 0;
        try {
            engine(c.format, arguments);
        } catch (const engine_failure &failure) {
            number = failure.number;
        }
        EXPECT_EQ(number, c.error) << c.format;
        conversion::print_invalid_floats_as_fill(true);
        EXPECT_EQ(engine(c.format, arguments), c.filled) << c.format;
        conversion::print_invalid_floats_as_fill(false);
    }
}

// The argument budget: every slot taken is charged; a charge past the
// budget is run-time error 291. A check-mode wrapper's budget is used once
// and switches validation on.
std::vector<std::string> validations;
void note_pointer(const void *, unsigned length, int kind)
{
    validations.push_back("pointer " + std::to_string(length) + " " + std::to_string(kind));
}
const char *note_string(const char *text)
{
    validations.push_back(std::string("string ") + text);
    return text;
}

TEST(PrintfEngine, ArgumentBudget)
{
    throw_engine_failures();
    conversion::register_validators({note_pointer, note_string});
    auto failure_of = [](const std::string &format, const slots &arguments, bool checked) {
        try {
            engine(format, arguments, checked);
        } catch (const engine_failure &failure) {
            return failure.number;
        }
        return 0;
    };
    slots three;
    three.integer(1).integer(2).integer(3);
    format_argument_budget = 8;
    EXPECT_EQ(failure_of("%d%d%d", three, true), 291);
    EXPECT_EQ(format_argument_budget, -1);   // taken by the call
    format_argument_budget = 12;
    EXPECT_EQ(engine("%d%d%d", three, true), "123");
    format_argument_budget = 8;
    EXPECT_EQ(engine("%d%d%d", three, false), "123");   // not a checked call: the budget cell stays
    EXPECT_EQ(format_argument_budget, 8);
    format_argument_budget = -1;

    // The default budget, 100,000 bytes.
    std::string many;
    slots ints;
    for (int i = 0; i < 25001; ++i) {
        many += "%d";
        ints.integer(0);
    }
    EXPECT_EQ(failure_of(many.substr(0, 2 * 25000), ints, false), 0);
    EXPECT_EQ(failure_of(many, ints, false), 291);

    // Validation comes with a wrapper's budget alone.
    validations.clear();
    auto *count = static_cast<int32_t *>(low_block(4));
    slots text_and_count;
    text_and_count.pointer(low_copy("word")).pointer(count);
    engine("%s%n", text_and_count, false);
    EXPECT_TRUE(validations.empty());
    format_argument_budget = 100;
    engine("%s%n", text_and_count, true);
    EXPECT_EQ(validations, (std::vector<std::string>{"string word", "pointer 4 1"}));
    conversion::register_validators({});
}

}  // namespace
