// The texts of the progress display: the percentage suffix of the console
// title and the phrase of error counts. Pure: no Windows header.
#pragma once

extern "C" {

// Each counter that is not 0 (negative ones are not set) as "N word" or
// "N words", joined by ", ": "2 errors, 1 warning". Returns its length.
int MakeErrorReportLine(char *buffer, int errors, int warnings, int comments);
// "N word" (with "s" unless N is 1); returns the end of what it wrote.
char *add_int_and_string(char *buffer, int n, const char *word);

}

namespace console {

constexpr int kTitleCapacity = 256;
// The longest phrase MakeErrorReportLine writes, its terminator included.
constexpr int kReportPhraseCapacity = 3 * (11 + 10 + 2) + 1;

// A title of `length` characters in a buffer of kTitleCapacity bytes, made
// ready for a suffix: cut so that " (100%)" still fits, " (" put after it.
// Returns where the percentage goes.
int prepare_progress_title(char *title, int length);
// The percentage at `place` (0-99 in one or two digits, 100 and above
// "100", then "%)"); a negative value cuts the title back before " (".
void set_progress_suffix(char *title, int place, int percent);

}  // namespace console
