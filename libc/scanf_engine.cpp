// The scanf engine: matches a format against an input source (a string, or
// a stream through the two operations its entry point hands over) and stores
// the converted fields. Fields are collected in bounded buffers and converted
// by the library's strtol, strtoul and strtod families.
#include "libc.h"
#include "libc/conversion/format_engine.h"
#include "runtime/core/runtime.h"

namespace {

using format_engine::argument_list;
using format_engine::is_digit;

constexpr int kEndOfInput = -1;
// Applies when the format gives no width, except for %c, which takes 1. A %s on a longer word
// takes 80 characters and leaves the rest for the next conversion.
constexpr int kDefaultWidth = 80;
constexpr int kFieldCapacity = 4096;  // the field buffer, terminator included
constexpr int kScansetCapacity = 100; // the members _getdels hands back, terminator included
constexpr uint32_t kScanfMask = 0x40;

// The process-wide input state of the scan in progress.
struct scan_input_state {
    // Selects the fields in use: take and give_back with stream when true, position when false.
    // The caller of run sets this up; run itself resets only the pending character and the count.
    bool from_stream;
    const char *position;
    void *stream;
    int (*take)(void *stream);
    void (*give_back)(int c, void *stream);
    // One character of look-ahead, which next_character hands out before it asks the source again.
    // A character from the source was counted when it was taken, so moving it in and out of here
    // leaves count alone.
    int pending;
    bool has_pending;
    int count;
};
scan_input_state scan;

using character_classes::is_space;

// A character taken from the source, counted. A string ends at its NUL and at
// a byte 0xFF (-1 as a signed byte); the position stays there.
int take_from_source()
{
    int c;
    if (scan.from_stream) {
        c = scan.take(scan.stream);
        if (c == kEndOfInput)
            return c;
    } else {
        // Bytes from 0x80 up come out negative here, so later comparisons must mask the value or
        // cast it to unsigned char.
        c = static_cast<signed char>(*scan.position);
        if (c == 0 || c == kEndOfInput)
            return c;
        ++scan.position;
    }
    ++scan.count;
    return c;
}

void give_back(int c)
{
    if (scan.from_stream) {
        // The end of input is handed back to the stream too, but it was not counted when taken, so
        // count stays.
        scan.give_back(c, scan.stream);
        if (c != kEndOfInput)
            --scan.count;
    } else if (c != 0 && c != kEndOfInput) {
        // NUL and 0xFF did not move the position when they were read. Stepping back for them would
        // hand out the previous character again.
        --scan.position;
        --scan.count;
    }
}

void make_pending(int c)
{
    scan.pending = c;
    scan.has_pending = true;
}

int next_character()
{
    if (scan.has_pending) {
        scan.has_pending = false;
        return scan.pending;
    }
    return take_from_source();
}

// The character returned is already consumed. A caller that does not use it must make it pending
// or give it back, or it is lost.
int skip_white_space()
{
    int c;
    do
        c = next_character();
    while (is_space(c));
    return c;
}

// A set of byte values, for scansets and the white-space set of %s.
struct character_set {
    uint32_t bits[8] = {};
    // The upper three bits of the byte choose the word, the lower five the bit: 'A' (65) is bit 1
    // of word 2. A negative character works as well: -23 is byte 233, word 7, and both give bit 9.
    void add(int c) { bits[(c & 0xFF) >> 5] |= 1u << (c & 31); }
    bool contains(int c) const { return (bits[(c & 0xFF) >> 5] >> (c & 31)) & 1; }
};

character_set white_space_set()
{
    character_set set;
    for (int c = 0; c < 256; ++c)
        if (is_space(c))
            set.add(c);
    return set;
}

// Reads the members of a scanset (after "[" and "^"): a "]" first is a
// member. Returns the position after the closing "]", or null.
const char *read_scanset(const char *f, character_set &set, char *members, int capacity)
{
    int n = 0;
    for (const char *p = f; *p; ++p) {
        if (*p == ']' && p != f) {
            if (members)
                members[n] = 0;
            return p + 1;
        }
        // A hyphen has no special meaning: "a-z]" adds the three members 'a', '-' and 'z'.
        set.add(*p);
        // Members beyond the capacity are missing from the copy only; the set still gets them.
        if (members && n < capacity - 1)
            members[n++] = *p;
    }
    if (members)
        members[n] = 0;
    return nullptr;
}

// Up to width characters that pass the set test, after white space; the
// character that stops the field stays pending. Returns how many were read.
int read_string(bool suppress, char *destination, const character_set &set, bool stop_on_member, int width)
{
    // This also applies to scansets, so leading white space never reaches the set test, even when
    // the set contains a blank.
    make_pending(skip_white_space());
    int stored = 0;
    while (stored < width) {
        int c = next_character();
        // The set holds the stopping characters for %s and %[^...] and the permitted ones for
        // %[...]; stop_on_member tells which. With %[^,] the input "ab,c" yields "ab" and the
        // comma stays pending.
        if (c == 0 || c == kEndOfInput || set.contains(c) == stop_on_member) {
            make_pending(c);
            break;
        }
        if (!suppress)
            destination[stored] = static_cast<char>(c);
        ++stored;
    }
    // The destination needs room for width characters and this terminator.
    if (!suppress)
        destination[stored] = 0;
    return stored;
}

bool fits_base(int c, int base)
{
    // This lower bound serves all bases; the octal case below tests only the upper one.
    if (c < '0')
        return false;
    switch (base) {
    case 10: return is_digit(c);
    case 16: return character_classes::is_hex_digit(c);
    case 8: return c <= '7';
    default: return true;  // base 0: everything from '0' upwards
    }
}

// The characters of a number field; the one that ends it goes back to the
// source and is returned (0 when the width ended it).
int read_number_field(char *destination, int base, int width)
{
    int n = 0;
    int c = next_character();
    // The sign uses up one character of the width.
    if (width > 0 && (c == '+' || c == '-')) {
        destination[n++] = static_cast<char>(c);
        --width;
        c = next_character();
    }
    // A 0x prefix is dropped from the field but charged to the width: "0x1F" leaves "1F". If no x
    // follows, the zero is kept as a digit and the character read after it becomes the current
    // one.
    if (base == 16 && width >= 2 && c == '0') {
        int x = next_character();
        if (x == 'x' || x == 'X') {
            width -= 2;
            c = next_character();
        } else {
            destination[n++] = '0';
            --width;
            c = x;
        }
    }
    for (;;) {
        if (width <= 0 || !fits_base(c, base)) {
            destination[n] = 0;
            give_back(c);
            return c;
        }
        destination[n++] = static_cast<char>(c);
        // Returning before the next read leaves the following character in the source, so nothing
        // has to go back.
        if (--width == 0) {
            destination[n] = 0;
            return 0;
        }
        c = next_character();
    }
}

// sign, digits, point and digits, exponent; then a size suffix letter.
int read_floating_field(char *destination, int width)
{
    int n = 0;
    int c = next_character();
    // Stores the current character and reads the next, so c is always one character ahead of the
    // field, even once the width is used up.
    auto keep = [&] {
        destination[n++] = static_cast<char>(c);
        --width;
        c = next_character();
    };
    auto digits = [&] {
        while (width > 0 && is_digit(c))
            keep();
    };
    if (width > 0 && (c == '+' || c == '-'))
        keep();
    digits();
    if (width > 0 && c == '.') {
        keep();
        digits();
    }
    // The exponent letter is kept before it is known whether digits follow. From "1.5east" the
    // field becomes "1.5e", only the 'a' goes back, and strtod converts 1.5.
    if (width > 0 && (c == 'e' || c == 'E')) {
        keep();
        if (width > 0 && (c == '+' || c == '-'))
            keep();
        digits();
    }
    // The suffix is taken without regard to the width: with width 3, "1.5f" gives a field of four
    // characters. This is why the caller keeps one more place free besides the terminator.
    if (c == 'l' || c == 'L' || c == 'f' || c == 'F')
        destination[n++] = static_cast<char>(c);
    else
        give_back(c);
    destination[n] = 0;
    return n;
}

void store_integer(const char *text, bool is_short, void *destination, int base, bool is_unsigned, bool validate)
{
    if (validate)
        format_engine::validate_pointer(destination, is_short ? 2 : 4, 1);
    uint32_t value = is_unsigned ? strtoul(text, nullptr, base) : static_cast<uint32_t>(strtol(text, nullptr, base));
    // Only the low 16 bits are kept: 70000 is stored as 4464.
    if (is_short)
        *static_cast<uint16_t *>(destination) = static_cast<uint16_t>(value);
    else
        *static_cast<uint32_t *>(destination) = value;
}

// double to float with the floating-point exceptions masked: an out-of-range
// value becomes an infinity or a zero instead of a trap.
void store_float(double value, void *destination)
{
    uint16_t saved, masked;
    asm volatile("fnstcw %0" : "=m"(saved));
    // Sets the six x87 exception mask bits and leaves precision and rounding control as they were.
    masked = static_cast<uint16_t>(saved | 0x3F);
    float narrowed;
    asm volatile("fldcw %0" : : "m"(masked));
    asm volatile("fldl %1\n\tfstps %0" : "=m"(narrowed) : "m"(value));
    // The flags must be cleared before the old control word returns. An overflow flag left by
    // narrowing 1e300 would otherwise trap at a later x87 instruction once its exception is
    // unmasked.
    asm volatile("fnclex\n\tfldcw %0" : : "m"(saved));
    __builtin_memcpy(destination, &narrowed, 4);
}

// Each return from run passes through here, so a character read ahead goes back to the source and
// the next read of a stream finds it.
int finish(int result)
{
    if (scan.has_pending) {
        scan.has_pending = false;
        give_back(scan.pending);
    }
    return result;
}

// Walks the format once. White space skips input, a literal must match, and a conversion collects
// its field, converts it and stores it through the next pointer argument. The result is the number
// of fields assigned, or -1 when the input ends before a literal or a field.
int run(const char *format, argument_list &arguments)
{
    scan.has_pending = false;
    scan.pending = 0;
    scan.count = 0;
    int assigned = 0;
    char field[kFieldCapacity];
    const char *f = format;
    while (*f) {
        char literal = *f;
        if (is_space(literal)) {
            int c = skip_white_space();
            if (c != kEndOfInput)
                make_pending(c);
            ++f;
            continue;
        }
        // White space is skipped before each literal character, so the format "ab" also matches
        // the input "a b".
        if (literal != '%' || f[1] == '%') {
            int c = skip_white_space();
            if (c == kEndOfInput)
                return finish(-1);
            if (static_cast<unsigned char>(c) != static_cast<unsigned char>(literal)) {
                // The pending slot is empty here, since skip_white_space has just used it up, so
                // the character can go straight to the source.
                give_back(c);
                return finish(assigned);
            }
            f += literal == '%' ? 2 : 1;
            continue;
        }

        ++f;
        bool suppress = *f == '*';
        if (suppress)
            ++f;
        bool width_given = is_digit(*f);
        int width = width_given ? _getnum(&f) : -1;
        char size = 0;
        if (*f == 'h' || *f == 'l' || *f == 'L')
            size = *f++;
        char letter = *f;
        if (!letter)
            break;
        ++f;
        if (!width_given)
            width = letter == 'c' ? 1 : kDefaultWidth;
        // The field, a size suffix and the terminator fit the field buffer.
        int field_width = width < kFieldCapacity - 2 ? width : kFieldCapacity - 2;

        // %c must be able to read a blank, and %n must count before any following white space is
        // taken.
        if (letter != 'c' && letter != 'n') {
            int c = skip_white_space();
            // The end of a string arrives as NUL, not as -1, and goes on to fail as an empty
            // field. "5" read with "%d %d" therefore gives 1, while a stream ending there gives
            // -1.
            if (c == kEndOfInput)
                return finish(-1);
            make_pending(c);
        }
        void *target = nullptr;
        if (!suppress) {
            // The pointer is taken and the field counted before anything is read; failing
            // conversions subtract taken_back again. With "12 x" and "%d %d" the count rises to 2
            // and the result is 1.
            target = arguments.take_pointer();
            if (letter != 'n')
                ++assigned;
        }
        bool validate = arguments.validating() && !suppress;
        int taken_back = suppress || letter == 'n' ? 0 : 1;

        switch (letter) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            // Base 0 for %i leaves the choice of base to strtol, which goes by the prefix in the
            // field.
            int base = letter == 'd' || letter == 'u' ? 10 : letter == 'i' ? 0 : letter == 'o' ? 8 : 16;
            bool is_unsigned = letter != 'd' && letter != 'i';
            read_number_field(field, base, field_width);
            if (!field[0])
                return finish(assigned - taken_back);
            if (suppress)
                break;
            // Only 'L' selects 64 bits; 'l' stores 32 bits like no size at all.
            if (size == 'L') {
                if (validate)
                    format_engine::validate_pointer(target, 8, 1);
                uint64_t value = is_unsigned ? strtoul64(field, nullptr, base)
                                             : static_cast<uint64_t>(strtol64(field, nullptr, base));
                __builtin_memcpy(target, &value, 8);
            } else {
                store_integer(field, size == 'h', target, base, is_unsigned, validate);
            }
            break;
        }
        case 'e':
        case 'f':
        case 'g': {
            if (!read_floating_field(field, field_width))
                return finish(assigned - taken_back);
            if (suppress)
                break;
            double value = strtod(field, nullptr);
            // The value was converted as a double in each case; 10 is the size of an x87 extended
            // number without padding, so bytes after it in the target stay untouched.
            int bytes = size == 'l' ? 8 : size == 'L' ? 10 : 4;
            if (validate)
                format_engine::validate_pointer(target, static_cast<unsigned>(bytes), 1);
            if (size == 'l') {
                __builtin_memcpy(target, &value, 8);
            } else if (size == 'L') {
                long double extended = value;  // exact widening
                __builtin_memcpy(target, &extended, 10);
            } else {
                store_float(value, target);
            }
            break;
        }
        case 's':
        case '[': {
            character_set set;
            bool stop_on_member = true;
            if (letter == 's') {
                set = white_space_set();
            } else {
                bool excluded = *f == '^';
                if (excluded)
                    ++f;
                f = read_scanset(f, set, nullptr, 0);
                if (!f)
                    return finish(assigned - taken_back);
                stop_on_member = excluded;
            }
            int stored = read_string(suppress, field, set, stop_on_member, field_width);
            // An empty field fails only for %s. A scanset that matches nothing stores an empty
            // string and counts as assigned.
            if (letter == 's' && stored == 0)
                return finish(assigned - taken_back);
            if (suppress)
                break;
            // Collecting in the field buffer first makes the exact length known, so just the bytes
            // that will be written are checked.
            if (validate)
                format_engine::validate_pointer(target, static_cast<unsigned>(stored + 1), 1);
            __builtin_memcpy(target, field, static_cast<size_t>(stored) + 1);
            break;
        }
        case 'c': {
            // %c writes directly to the target, without the field buffer or a terminator, so the
            // whole width is checked before the first character is read.
            if (validate)
                format_engine::validate_pointer(target, static_cast<unsigned>(width), 1);
            for (int i = 0; i < width; ++i) {
                int c = next_character();
                // Input that ends after the first character leaves the target partly filled, and
                // the field still counts.
                if (c == 0 || c == kEndOfInput)
                    return finish(i == 0 ? assigned - taken_back : assigned);
                if (!suppress)
                    static_cast<char *>(target)[i] = static_cast<char>(c);
            }
            break;
        }
        case 'n': {
            if (suppress)
                break;
            // With "ab cd" and "%s%n" three characters have been taken, but the blank is still
            // pending, so 2 is stored.
            int count = scan.count - (scan.has_pending ? 1 : 0);
            if (validate)
                format_engine::validate_pointer(target, size == 'h' ? 2 : 4, 1);
            if (size == 'h')
                *static_cast<int16_t *>(target) = static_cast<int16_t>(count);
            else
                *static_cast<int32_t *>(target) = count;
            break;
        }
        default: break;  // nothing read; counted and charged all the same
        }
    }
    return finish(assigned);
}

bool only_blanks(const char *s)
{
    while (*s == ' ')
        ++s;
    return *s == 0;
}

}  // namespace

int scan_outcome(int assigned)
{
    // Only a result of 0 can raise the error; -1 passes through unchanged.
    if (assigned == 0 && (exception_mode_word & kScanfMask))
        runtime_error<373>();
    return assigned;
}

// The take operation must return -1 at the end of input, and put_back must accept that value. The
// result comes straight from run, without the check in scan_outcome.
int scan_stream(void *stream, int (*take)(void *), void (*put_back)(int, void *), const char *format,
                const char *arguments)
{
    scan.from_stream = true;
    scan.stream = stream;
    scan.take = take;
    scan.give_back = put_back;
    argument_list list = argument_list::from_budget_cell(arguments);
    return run(format, list);
}

extern "C" {

// Reads from whatever source the scan state describes, so the caller must have set that up first.
int _scanf(const char *format, char *arguments)
{
    argument_list list = argument_list::from_budget_cell(arguments);
    return run(format, list);
}

int sscanf(const char *s, const char *format, ...)
{
    // An empty or all-blank string returns here, before scan_outcome, so it raises no runtime
    // error. Tabs and line ends do not count as blanks in this test.
    if (only_blanks(s))
        return -1;
    scan.from_stream = false;
    scan.position = s;
    va_list arguments;
    va_start(arguments, format);
    int assigned = _scanf(format, reinterpret_cast<char *>(arguments));
    va_end(arguments);
    return scan_outcome(assigned);
}

int _next() { return next_character(); }

int _peek_next()
{
    // Repeated peeks return the same character and count it once.
    if (!scan.has_pending)
        make_pending(take_from_source());
    return scan.pending;
}

int _skipwhite() { return skip_white_space(); }

char *_getdels(char *destination, char *format)
{
    // The set is filled but not used; the caller gets the member string, which _getstr can turn
    // into a set again.
    character_set set;
    return const_cast<char *>(read_scanset(format, set, destination, kScansetCapacity));
}

int _getstr(int suppress, char *destination, char *members, int stop_on_member, int width)
{
    character_set set;
    for (const char *p = members; *p; ++p)
        set.add(*p);
    // Zero means that at least one character was read, -1 that none was.
    return read_string(suppress, destination, set, stop_on_member, width) > 0 ? 0 : -1;
}

// Returns the character that ended the field, or 0 when the width did; the third argument is
// ignored.
int _getn(char *destination, int base, int, int width) { return read_number_field(destination, base, width); }

void _set(char *text, int is_short, int suppress, void *destination, int base, int is_unsigned, int validate)
{
    if (!suppress)
        store_integer(text, is_short, destination, base, is_unsigned, validate);
}

}
