// Business pictures from outside: the check pass over any text, then, for a
// sound picture, the output pass over a value made of the input's first ten
// bytes as an 80-bit number. A fault names a character of the picture; a
// filled picture is as long as the picture, of the characters a field may
// hold, all asterisks or all question marks when the value does not fit or
// is not a number.
#include "fuzz_support.h"
#include "fortran_io/business_picture.h"
#include "fortran_io/real_items.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 10 || size > 600)
        return 0;
    unsigned char bits[10];
    memcpy(bits, data, 10);
    // Exactly as long as the picture: ASan sees a read past it.
    std::vector<char> text(data + 10, data + size);
    const int w = static_cast<int>(text.size());
    business_picture::Picture p;
    const business_picture::Fault f = business_picture::check(text.data(), w, p);
    if (f.error) {
        fuzz::require(f.error >= 135 && f.error <= 166 && f.at >= 0 && f.at < w, "a fault inside the picture");
        return 0;
    }
    fuzz::require(p.body >= 0 && p.body <= w && p.before + p.after <= w, "counts within the picture");
    const real_items::real_value v = real_items::load(bits, 10);
    const decimal_conversion::decimal_expansion x(v.invalid ? decimal_conversion::binary_value{false, 0, 0} : v.value);
    std::vector<char> out(static_cast<size_t>(w) + 1, '\x01');
    business_picture::fill(text.data(), w, p, x, v.invalid, out.data());
    fuzz::require(out[static_cast<size_t>(w)] == '\x01', "nothing written past the picture");
    for (int i = 0; i < w; ++i)
        fuzz::require(out[static_cast<size_t>(i)] != 0 && strchr(" 0123456789.,*$+-?CR", out[static_cast<size_t>(i)]),
                      "field characters only");
    return 0;
}
