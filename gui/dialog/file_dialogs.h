// The library's file-name dialogs and file search (file_dialogs.cpp).
#pragma once

#include <windows.h>

extern "C" {
// Offers the single, filtered and multiple file dialogs, a start directory forced for one dialog,
// and a search of a directory tree. For a multiple selection, call with next 0 to show the dialog,
// then with next nonzero until 0 comes back.
int get_file_name(HWND owner, const char *title, char *name, int length, const char *filter,
                  const char *initial_directory, int must_exist, int save);
// Returns name when a file was accepted, null otherwise.
char *__get_filtered_file(const char *title, char *name, const char *directory, const char **descriptions,
                          const char **patterns, int must_exist);
void f77_get_filtered_file(const char *title, char *name, const char *directory, const char *descriptions,
                           const char *patterns, const int *count, const int *must_exist, int title_length,
                           int name_length, int directory_length, int description_length, int pattern_length);
int get_multiple_file_names(HWND owner, const char *title, char *name, int length, const char *filter,
                            const char *initial_directory, int next);
void __set_open_dialog_path(const char *directory);
// Returns 1 when the call-back stopped the search by returning 1.
int find_file_at(char *directory, const char *file_name, int (*call_back)(void));
}

// Fills the FILE_OPENR and FILE_OPENW actions' seam.
void start_file_dialogs();
