// The console output routines: Fortran texts and numbers straight to
// descriptors 1 and 2 through the C library's line writers (__cou and
// its kin), with or without the CR LF line end. The "#" routines write a
// text's bytes as they are; the plain-named COU, COUA, ERRCOU and ERRCOUA
// write its C form, so a zero byte ends them.
#include "utility.h"
#include "printed_numbers.h"
#include "text_algorithms.h"
#include "system/base/base.h"
#include "include/brox/console.h"

#include <cstring>

namespace {

// A count by reference, cut to the text's declared length (the bytes past
// it are not the caller's text); 0 or less writes no character.
int first(const int32_t *count, int length)
{
    int n = *count;
    if (n > length)
        n = length;
    return n > 0 ? n : 0;
}

int whole(int length) { return length > 0 ? length : 0; }

void number(const char *text, int n) { _coua1(text, n); }

// The plain-named routines write the text's C form.
template <int (*put)(const char *)>
void through_c_form(const char *text, int length)
{
    c_form form(text, length);
    put(form.text());
}

// The x87 word of PRINT_R8#'s scaling: every step rounded to double, no
// exception traps (a denormal operand is scaled like any other value).
class double_precision_steps {
public:
    double_precision_steps()
    {
        asm volatile("fnstcw %0" : "=m"(saved_));
        uint16_t word = static_cast<uint16_t>((saved_ & ~0x0300u) | 0x0200u | 0x003Fu);
        asm volatile("fldcw %0" : : "m"(word));
    }
    ~double_precision_steps() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_)); }

private:
    uint16_t saved_;
};

// The value's bits read as they are, before any floating-point load.
void print_real(const void *value, bool single)
{
    char text[kPrintedNumberCapacity];
    int n;
    {
        double_precision_steps steps;
        double x;
        if (single) {
            float f;
            memcpy(&f, value, sizeof f);
            x = f;
        } else {
            memcpy(&x, value, sizeof x);
        }
        n = real_text(x, text);
    }
    number(text, n);
}

void print_hex(uint32_t bits, int digits)
{
    char text[kPrintedNumberCapacity];
    number(text, hex_text(bits, digits, text));
}

void print_decimal(int32_t value)
{
    char text[kPrintedNumberCapacity];
    number(text, decimal_text(value, text));
}

void print_bytes(const void *data, const int16_t *count, bool reversed)
{
    constexpr int kChunk = 256;
    char text[3 * kChunk];
    const auto *bytes = static_cast<const unsigned char *>(data);
    int n = *count;
    // From the highest address down, chunk by chunk, the last chunk first.
    for (int done = 0; done < n; done += kChunk) {
        int piece = n - done < kChunk ? n - done : kChunk;
        const unsigned char *from = reversed ? bytes + n - done - piece : bytes + done;
        number(text, bytes_text(from, piece, reversed, text));
    }
}

}  // namespace

extern "C" {

// ---- Texts to standard output --------------------------------------------------------
void cou(const char *text, int length) { __cou1(text, whole(length)); }
void cou1(const char *text, const int32_t *count, int length) { __cou1(text, first(count, length)); }
void coua(const char *text, int length) { _coua1(text, whole(length)); }
void coua1(const char *text, const int32_t *count, int length) { _coua1(text, first(count, length)); }

void cou_plain(const char *text, int length) { through_c_form<__cou>(text, length); }
void coua_plain(const char *text, int length) { through_c_form<__coua>(text, length); }

void sou(const char *text, int length) { cou(text, trimmed_length(text, length)); }
void sou1(const char *text, const int32_t *count, int length) { cou(text, first(count, length)); }
void soua(const char *text, int length) { coua(text, trimmed_length(text, length)); }
void print_newline() { __newline(); }

// ---- Texts to standard error ---------------------------------------------------------
void errcou(const char *text, int length) { __errcou1(text, whole(length)); }
void errcou1(const char *text, const int32_t *count, int length) { __errcou1(text, first(count, length)); }
void errcoua(const char *text, int length) { __errcoua1(text, whole(length)); }
void errcoua1(const char *text, const int32_t *count, int length) { __errcoua1(text, first(count, length)); }

void errcou_plain(const char *text, int length) { through_c_form<__errcou>(text, length); }
void errcoua_plain(const char *text, int length) { through_c_form<__errcoua>(text, length); }

void errsou(const char *text, int length) { errcou(text, trimmed_length(text, length)); }
void errsou1(const char *text, const int32_t *count, int length) { errcou(text, first(count, length)); }
void errsoua(const char *text, int length) { errcoua(text, trimmed_length(text, length)); }
void errsoua1(const char *text, const int32_t *count, int length) { errcoua(text, first(count, length)); }
void print_errnewline() { __errnewline(); }

// ---- Numbers to standard output, no line end -----------------------------------------
void print_i1(const int8_t *value) { print_decimal(*value); }
void print_i2(const int16_t *value) { print_decimal(*value); }
void print_i4(const int32_t *value) { print_decimal(*value); }
void print_hex1(const int8_t *value) { print_hex(static_cast<uint8_t>(*value), 2); }
void print_hex2(const int16_t *value) { print_hex(static_cast<uint16_t>(*value), 4); }
void print_hex4(const int32_t *value) { print_hex(static_cast<uint32_t>(*value), 8); }
void print_bytes_up(const void *data, const int16_t *count) { print_bytes(data, count, false); }
void print_bytes_down(const void *data, const int16_t *count) { print_bytes(data, count, true); }
void print_r8(const double *value) { print_real(value, false); }
void print_r4(const float *value) { print_real(value, true); }

// PRINT_STRING#: the search for the zero byte stops after 1,000,000 bytes.
void print_string(const char *text)
{
    const void *end = memchr(text, 0, 1000000);
    _coua1(text, end ? static_cast<int>(static_cast<const char *>(end) - text) : 1000000);
}

}
