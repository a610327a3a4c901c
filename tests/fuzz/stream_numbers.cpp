// The stream classes' number scanners (iostream/number_scanning.h) over any
// text, from a source that holds it as a get area does: the area of exactly
// 80 characters ends in its terminator; a number taken is the text taken,
// counted; a refused one gives back every character it took, each the one
// taken last; a result is a base (8, 10, 16) or a count, 0 for no number.
// An integer's text is read whole by strtoull in its base (but for a bare
// "0x", which the conversion then refuses).
#include "fuzz_support.h"
#include "iostream/number_scanning.h"
#include "libc/conversion/character_classes.h"

#include <cstring>

namespace {

struct memory_source {
    const unsigned char *text;
    size_t length;
    size_t position = 0;
    int taken = 0;

    int peek() const { return position < length ? text[position] : number_scanning::kEnd; }
    int next()
    {
        fuzz::require(position < length, "a character taken past the end");
        ++position;
        return peek();
    }
    void release() {}
    void give_back(char c)
    {
        fuzz::require(position > 0 && text[position - 1] == static_cast<unsigned char>(c),
                      "a character given back that was not the one taken last");
        --position;
    }
    int &count() { return taken; }
    static uint16_t class_of(int c) { return c == number_scanning::kEnd ? 0 : ctype_table.entries[c]; }
};

// What both scanners leave: the area's text, its length, the source's position.
void check_area(const memory_source &source, const char *area, int result)
{
    size_t stored = strnlen(area, number_scanning::kNumberArea);
    fuzz::require(stored < static_cast<size_t>(number_scanning::kNumberArea), "the area has no terminator");
    if (result == 0) {
        fuzz::require(stored == 0, "no number, but text in the area");
        fuzz::require(source.taken == 0 || source.position > 0, "a count without characters taken");
        return;
    }
    fuzz::require(stored == source.position && source.taken == static_cast<int>(stored),
                  "the area is not the text taken");
    fuzz::require(std::memcmp(area, source.text, stored) == 0, "the area differs from the text taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *text = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    std::memcpy(text, data, size);
    char *area = static_cast<char *>(std::malloc(number_scanning::kNumberArea));

    memory_source integer{text, size};
    int base = number_scanning::scan_integer(integer, area);
    fuzz::require(base == 0 || base == 8 || base == 10 || base == 16, "a base the scanner does not give");
    check_area(integer, area, base);
    if (base != 0) {
        size_t length = std::strlen(area);
        bool bare_prefix = length >= 2 && (area[length - 1] == 'x' || area[length - 1] == 'X');
        char *end = nullptr;
        std::strtoull(area, &end, base);
        fuzz::require(bare_prefix || *end == 0, "an integer's text the conversion does not read whole");
    }

    memory_source floating{text, size};
    int count = number_scanning::scan_floating(floating, area);
    fuzz::require(count >= 0, "a negative count");
    check_area(floating, area, count);

    std::free(area);
    std::free(text);
    return 0;
}
