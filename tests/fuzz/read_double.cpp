// Text to double over any text (up to the input's first NUL, in a buffer of
// its exact size): the reading ends inside the text, an overflow or
// underflow carries the sign alone and ends at the start, and wherever
// glibc's result is finite and normal the reading is glibc's
// (read_double_oracle.h).
#include "fuzz_support.h"
#include "read_double_oracle.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const void *nul = std::memchr(data, 0, size);
    size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
    char *text = static_cast<char *>(std::malloc(length + 1));
    std::memcpy(text, data, length);
    text[length] = 0;
    conversion::double_reading reading = conversion::read_double(text);
    fuzz::require(reading.outcome == conversion::double_reading::value ||
                      reading.outcome == conversion::double_reading::overflow ||
                      reading.outcome == conversion::double_reading::underflow,
                  "an outcome the reader does not give");
    fuzz::require(reading.end >= text && reading.end <= text + length, "an end outside the text");
    if (reading.outcome != conversion::double_reading::value) {
        fuzz::require(reading.end == text, "a range error that does not end at the start");
        fuzz::require((reading.bits & ~(1ull << 63)) == 0, "a range error with more than the sign");
    }
    read_double_oracle::judgement verdict = read_double_oracle::judge(text, reading);
    if (!verdict.agrees) {
        char *end = nullptr;
        double value = std::strtod(text, &end);
        std::fprintf(stderr, "read_double: outcome %d bits %016llx end %td; glibc %a end %td\n", reading.outcome,
                     static_cast<unsigned long long>(reading.bits), reading.end - text, value, end - text);
    }
    fuzz::require(verdict.agrees, "the reading differs from glibc's");
    std::free(text);
    return 0;
}
