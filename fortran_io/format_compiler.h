// The run-time format compiler: a format text into the compiled words the
// format interpreter walks (format_words.h), the words the compiler of
// FORMAT statements writes. Pure logic: it raises nothing itself and
// answers the run-time error number of a fault.
#pragma once

#include <cstdint>

namespace format_compiler {

// No item takes more than three words per character of its text; the
// format's own level start and end take five more.
constexpr int max_words(int text_length) { return 3 * text_length + 8; }

struct Result {
    int words;   // the words written, the end-of-format word included
    int error;   // 0, or the run-time error number of the fault
};

// Compiles `length` characters of `text` (a NUL among them ends the text)
// into `words`, which holds max_words(length) words. `ansi` switches on the
// standard-conformance checks.
Result compile(const char *text, int length, bool ansi, uint16_t *words);

}  // namespace format_compiler
