// The option lists of format codes ("%ww[no_caption,topmost]"): the one
// reader of a list and its keyword tables. Pure: no Windows header, so it
// also builds natively (tests/host, tests/fuzz).
#pragma once

// A keyword table: lower-case keywords, null-ended; a keyword that takes a
// value ends in "="; "*" matches any name.
using option_keyword_table = const char *const *;

// The value of the last "=" option read, trailing blanks cut.
constexpr int kOptionValueSize = 200;
extern char option_value[kOptionValueSize];

// The next option of the list at *cursor: steps over the "[" or "," before
// it, returns its 1-based number in table, or 0 at the list's end (the
// cursor then past its "]"). A name not in the table stops with
// "<name> <message>".
int get_format_option(char **cursor, option_keyword_table table, const char *message);
