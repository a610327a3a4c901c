// The run-time format compiler alone: any text, in or out of ANSI mode,
// compiles into words the interpreter can walk (format_structure.h) or
// answers one of the compiler's error numbers; nothing is read outside the
// text or written outside the words it is promised.
#include "fortran_io/format_compiler.h"
#include "fuzz_support.h"
#include "tests/host/fortran_io/format_structure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool ansi = data[0] & 1;
    const int length = static_cast<int>(size - 1);
    auto *text = static_cast<char *>(malloc(size));   // exact size: ASan sees a read past it
    memcpy(text, data + 1, size - 1);
    const int room = format_compiler::max_words(length);
    auto *words = static_cast<uint16_t *>(malloc(sizeof(uint16_t) * room));
    const format_compiler::Result r = format_compiler::compile(text, length, ansi, words);
    static const int errors[] = {53, 54, 55, 59, 72, 73, 74, 75, 76, 77, 79, 127, 141, 143, 415};
    if (r.error) {
        fuzz::require(std::find(std::begin(errors), std::end(errors), r.error) != std::end(errors),
                      "an error number of the compiler's own");
    } else {
        fuzz::require(r.words > 0 && r.words <= room, "the words within their room");
        fuzz::require(format_structure_fault(words, r.words).empty(), "words the interpreter can walk");
    }
    free(words);
    free(text);
    return 0;
}
