// The file dialogs' name arithmetic: the initial name's tidying and offsets,
// the pattern file dialog's directory, pattern and filter, the filter lists
// of description and pattern pairs, and the full paths of a multiple
// selection. Pure: no Windows header, so it also builds natively
// (tests/host, tests/fuzz `file_names`).
#pragma once

#include <cstddef>

extern "C" {
// Trailing blanks are dropped, then a final backslash or colon (a colon
// directly before a final backslash goes with it).
void force_validfilename(char *name);
// Offsets from 0 of the file-name part (after the last backslash or colon)
// and of its extension (after the first dot from there), 0 when absent.
void getoffsets_tofilename(const char *path, int *name_offset, int *extension_offset);
}

namespace file_names {

// The room, terminating NUL included, that split_pattern_name needs for
// each of its directory and pattern.
size_t pattern_room(const char *name);
// The pattern file dialog's derivation. The text before the last backslash
// becomes directory (empty without one) and what follows it moves to the
// start of name. The pattern, from what name then holds: from the last
// asterisk to the end; else "*" and the text from the last dot; else "*.*".
void split_pattern_name(char *name, char *directory, char *pattern);
// The bytes of a one-filter list of the pattern: "Files (" pattern ")",
// NUL, pattern, NUL, NUL.
size_t pattern_filter_size(const char *pattern);
void make_pattern_filter(const char *pattern, char *list);

// The bytes of the filter list of count pairs: for each, description " ("
// pattern ")", NUL, pattern, NUL; then a final NUL. Null texts are empty.
size_t filter_list_size(const char *const *descriptions, const char *const *patterns, int count);
void make_filter_list(const char *const *descriptions, const char *const *patterns, int count, char *list);

// directory "\" file into name of length bytes, NUL included; false (name
// untouched) when it does not fit.
bool join_selected_path(const char *directory, size_t directory_length, const char *file, char *name, int length);

}  // namespace file_names
