// Names and arguments of the utility library without any platform: file
// suffixes, the name after a path, and the command line's arguments as
// numbers and as one line (built natively for the host tests).
#pragma once

#include <cstdint>

// SET_SUFFIX# (replace true) and SET_SUFFIX1# (false): FILE receives ".SUF"
// from SUFFIX's first three characters in their own case after its name,
// replacing an old suffix (a dot after the last colon or backslash) or, for
// SET_SUFFIX1#, only when it has none; positions past FILE's length are
// never written. Gives FLAG: 1 when an old suffix differs from the new one
// (compared upper-cased, blank-padded), else 0.
int set_suffix(char *file, int file_length, const char *suffix, int suffix_length, bool replace);

// Where the name after PATH's last backslash starts (0 when it has none).
int local_name_start(const char *path, int length);

// CMNUM#'s reading of an argument area (the end of the area counts as a
// blank): true and the signed value at the first blank; false when a
// character other than a digit comes first or the value passes INTEGER*4,
// with VALUE the digits read until then (unsigned).
bool argument_number(const char *area, int length, int32_t *value);

// The arguments FIRST to COUNT - 1 of VECTOR, each its first 128 characters,
// into LINE with one blank after the trimmed text before (blank-filled; what
// does not fit is cut).
constexpr int kArgumentArea = 128;
void join_arguments(char *line, int length, const char *const *vector, int first, int count);

// The trimmed length of an argument's first 128 characters.
int argument_length(const char *argument);
