// The utility routines the lower layers call: clocks and dates, temporary
// names, directory listings, and a CHARACTER value as a C string.
#pragma once

#include <cstdint>

extern "C" {

// The local date and time from the system clock (month 1-12).
struct local_date_time {
    int year, month, day, hour, minute, second, milliseconds;
};
void read_local_date_time(local_date_time *now);
// The zone bias in minutes (UTC = local + bias); false when the system cannot say.
bool time_zone_bias(int *minutes);
// Local time minus UTC in minutes as it is now, daylight saving included;
// false when the system cannot say.
bool time_zone_offset_now(int *minutes);

// TIME# (TIME_): the local time of day "HH:MM:SS" as a CHARACTER function,
// assigned to the result (cut or blank-filled).
char *TIME(char *result, int length);

// The library clock: wall-clock seconds since its first reading.
void reset_library_clock();
void c_dclock_at(double *elapsed);
// CLOCK#: the library clock as REAL*4.
void CLOCK(float *elapsed);
uint32_t milliseconds_after_midnight();

// Seconds from 1 January 1900 to a local date and time (month 1-12).
void SECONDS_SINCE_1900(double *seconds, const int16_t *second, const int16_t *minute, const int16_t *hour,
                        const int16_t *day, const int16_t *month, const int16_t *year);

// A free name "F$nnnnn.TMP" in the current directory; status 0, or 2 when none is free.
// A name for which also_taken answers true counts as taken too.
void temp_file_at(char *name, int16_t *status, bool (*also_taken)(const char *name) = nullptr);
// TEMP_PATH#: the full name of a new temporary file, blank-padded into the
// CHARACTER name of `length` characters; status 0 on success.
void TEMP_PATH(char *name, int16_t *status, int length);
// TEMP_FILE#: the same name without a directory.
void TEMP_FILE(char *name, int16_t *status, int length);
// TEMP_DIR_NAME#: the temporary directory chosen (blank when none is usable).
void TEMP_DIR_NAME(char *dir, int length);
// IS_WRITABLE_DIRECTORY#: a file can be made in DIR (LOGICAL).
int32_t IS_WRITABLE_DIRECTORY(const char *dir, int length);
// The full path name of NAME (125 characters); status 0, 3 for an empty
// name or one with wildcards, else the system's error code.
void directory_name_at(const char *name, char *buffer, int16_t *status);
// Its counter of temporary names back to 1 (the Fortran start-up).
void reset_temp_path_counter();

// Directory listing of the utility library: the C-callable search routines and FILES#.
int __get_first_filename(const char *pattern, char *full_name, int16_t *attributes, int16_t *date,
                         int16_t *time, int32_t *size);
int __get_next_filename(char *full_name, int handle, int16_t *attributes, int16_t *date, int16_t *time,
                        int32_t *size);
int __close_get_next(int handle);
void FILES(const char *pattern, int16_t *count, const int16_t *maximum, char *names, int16_t *attributes,
           int16_t *dates, int16_t *times, int32_t *sizes, int pattern_length, int name_length);

// MAKE_CSTRING#: a CHARACTER value without its trailing blanks into buffer.
void make_cstring(const char *value, char *buffer, const int *length);

}

// A count of the library's console traffic outside the console layer: reads
// and writes of the C library's descriptors and of the Fortran units, the
// processes it starts. The console layer asks the console where its cursor
// is when the count has moved since it last looked.
unsigned console_activity();
void note_console_activity();

// The C form of a CHARACTER value (MAKE_CSTRING#'s) in storage sized to the
// text, for handing it to the C library or Windows: a short text on the
// stack, a longer one in a block of its own; nothing is cut. When no block
// could be had, text() is the empty C string and complete() false.
class c_form {
public:
    c_form(const char *value, int length);
    ~c_form();
    c_form(const c_form &) = delete;
    c_form &operator=(const c_form &) = delete;

    const char *text() const { return text_; }
    // Its length up to the zero byte MAKE_CSTRING# put (a zero byte inside
    // the value ends it earlier for C).
    int length() const { return length_; }
    bool complete() const { return complete_; }

private:
    static constexpr int kOnStack = 260;
    char on_stack_[kOnStack];
    char *text_;
    int length_;
    bool complete_;
};

// Start-up: the library clock from a new reading.
void start_system_base();
