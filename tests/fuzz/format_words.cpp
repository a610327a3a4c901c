// Compiled format words as compiled code hands them over (IOCode 60: the
// word count, then the words), of any content, driving formatted WRITE and
// READ statements on an internal file or the console with CHARACTER items.
// Every statement returns or ends with a numbered run-time error, and
// nothing is read outside the words, the items or the records.
#include "fortran_format.h"
#include "fortran_io/format_words.h"

namespace {

// The most steps the interpreter could take through `words`: each item
// times the repeat counts of the groups around it, a slash its records.
// Words may ask for billions of records as a program's format may; the
// target leaves those out.
double steps_asked(const uint16_t *words, size_t count)
{
    double factor[64] = {1}, steps = 0;
    int depth = 0;
    for (size_t i = 0; i < count;) {
        const int n = format_item_words(words[i]) < 1 ? 1 : format_item_words(words[i]);
        const double value = i + 1 < count && n > 1 && words[i + 1] > 1 ? words[i + 1] : 1;
        switch (format_item_code(words[i])) {
        case format_code::LevelStart:
            if (depth < 63)
                ++depth, factor[depth] = factor[depth - 1] * value;
            break;
        case format_code::GroupEnd:
            if (depth > 0)
                --depth;
            break;
        case format_code::Slash:
            steps += factor[depth] * value;
            break;
        }
        steps += factor[depth];
        i += static_cast<size_t>(n);
    }
    return steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // Byte 0: the statement's kind; byte 1: its items' lengths (three bits
    // each, up to four items); then the record text's length and text, and
    // the format words.
    fortran_fuzz::statement s;
    s.read = data[0] & 1;
    s.non_advancing = data[0] & 2;
    s.internal = !(data[0] & 4);
    s.record_length = 1 + (data[0] >> 3) * 4;
    for (int i = 0; i < (data[1] & 3) + 1; ++i)
        s.item_lengths.push_back((data[1] >> (2 + 2 * i)) & 3 ? ((data[1] >> (2 + 2 * i)) & 3) * 5 - 4 : 0);
    size_t text = data[2] < size - 3 ? data[2] : size - 3;
    s.record_text.assign(reinterpret_cast<const char *>(data + 3), text);
    const uint8_t *words = data + 3 + text;
    size_t count = (size - 3 - text) / 2;
    if (count > 4096)
        count = 4096;
    // The array is exactly the words given: ASan sees any read past it.
    auto *format = static_cast<uint16_t *>(std::malloc((count + 1) * 2));
    format[0] = static_cast<uint16_t>(count);
    std::memcpy(format + 1, words, count * 2);
    if (steps_asked(format + 1, count) > 1e6) {
        std::free(format);
        return -1;
    }
    s.format_words = reinterpret_cast<char *>(format);
    fortran_fuzz::require_sound(fortran_fuzz::run(s));
    std::free(format);
    return 0;
}
