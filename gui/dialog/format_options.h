// The option lists of format codes ("%ww[no_caption,topmost]"): the one
// reader of a list and its keyword tables. Pure: no Windows header, so it
// also builds natively (tests/host, tests/fuzz).
#pragma once

#include "window_records.h"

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

// ---- Colours --------------------------------------------------------------------------

// The colour named in brackets at *cursor ("[grey]"), the cursor moved past
// its "]": the name upper-cased and looked up from the table's last entry
// (the 20 system colours, BUTTON, the fixed colours). "Invalid colour
// specification" without the brackets, "The colour %s is not recognised" for
// an unknown name (one longer than 50 characters included).
colour_word get_user_colour(char **cursor);
// The same lookup of a name already out of its brackets (any case).
colour_word colour_of_name(const char *name);
// What the colour table asks of its platform: the system colour of an index
// 0 to 19 (GetSysColor; the host tests bring fixed values).
colour_word dialog_system_colour(int index);
// The library's button face colour (BUTTON); null until the control colours
// fill it, when BTNFACE stands in.
extern colour_word (*button_face_colour_source)();

// ---- Bracketed strings and option lists ------------------------------------------------
// Whether a "[" at cursor opens an option list of a code after which a
// bracketed string may follow (string_may_follow): only when the first "]"
// after it is followed by "[" or "@", or there is no "]" at all. Without a
// following string any "[" opens the list.
bool bracket_opens_options(const char *cursor, bool string_may_follow);
