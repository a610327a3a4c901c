// The system services as the rest of the library sees them: the C-callable
// file utilities.
#pragma once

#include "include/stdio.h"

#include <cstdint>

extern "C" {

// DOS dates and times of files (local time) and as texts "DD-MM-YYYY" and
// "HH:MM:SS"; 1 on success, 0 when the file is not found.
int get_file_date_time(const char *file, uint32_t *date, uint32_t *time);
int set_file_date_time(const char *file, uint16_t date, uint16_t time);
int get_file_date_time_text(const char *file, char *date_text, char *time_text);
int dos_date_time_to_text(uint32_t date, uint32_t time, char *date_text, char *time_text);
int set_file_date_time_text(const char *file, const char *date_text, const char *time_text);
void get_time(int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute, int32_t *second);
void get_now_file_date_time(uint32_t *date, uint32_t *time);
// -1 when the file cannot be opened.
int64_t get_file_size(const char *file);
void *__read_file(const char *file);
int log_event(const char *text, const char *file);
void file_checksum(const char *file, uint32_t pair[2]);
int disk_is_remote(char letter);
void __dquote_string(char *text, char *out);
void __dunquote_string(char *text, char *out);
FILE *open_file_path(const char *file, const char *mode);
void __read_url(const char *url, const char *file, int32_t binary, int32_t *error);

}
