// The Fortran-callable utility library: arguments by reference, CHARACTER
// lengths (by value) after the explicit arguments, a CHARACTER function's
// result area and its length before them.
#pragma once

#include <cstdint>

extern "C" {

// In-place editing of CHARACTER variables.
void trim_text(char *text, int length);                                   // TRIM#
void trim_right(char *text, int length);                                  // TRIMR#
void upcase_text(char *text, int length);                                 // UPCASE#
void lcase_text(char *text, int length);                                  // LCASE#
void char_fill(char *text, const char *fill, int length, int fill_length);  // CHAR_FILL#
void append_string(char *text, const char *tail, int length, int tail_length);  // APPEND_STRING#
void compress_text(char *text, int16_t *new_length, int length);          // COMPRESS#

// Inquiry and conversion.
int32_t first_nonblank(const char *text, int length);                     // NONBLK
int32_t declared_length(const char *text, int length);                    // JLEN#
void cnum_text(char *result, int result_length, const int32_t *value);    // CNUM#
void centre_text(char *result, int result_length, const char *text, const int16_t *width,
                 int length);                                             // CENTRE#
int32_t rgb_value(const int32_t *red, const int32_t *green, const int32_t *blue);  // RGB#

// Number words and wildcards (LOGICAL*2 result).
void sayint_text(char *result, int result_length, const int32_t *value);  // SAYINT#
int16_t wildcheck(const char *pattern, const char *text, int pattern_length, int text_length);  // WILDCHECK#

// Index sorts (INDEX, A, N) and the binary search of a sorted CHARACTER array.
void isort(int32_t *index, const int32_t *keys, const int32_t *n);           // ISORT#
void rsort(int32_t *index, const float *keys, const int32_t *n);             // RSORT#
void dsort(int32_t *index, const double *keys, const int32_t *n);            // DSORT#
void chsort(int32_t *index, const char *keys, const int32_t *n, int length);  // CHSORT#
void chsort_plain(int32_t *index, const char *keys, const int32_t *n, int32_t *ifail, int length);  // CHSORT
void chseek(const char *key, const char *array, const int32_t *n, int32_t *position, int key_length,
            int element_length);                                             // CHSEEK#

// From the C form back to CHARACTER; FSTRCPY is C-callable (values).
void get_cstring(char *text, const char *c_text, const int32_t *length);  // GET_CSTRING#
void returned_cstring(char *text, const int32_t *length);                 // RETURNED_CSTRING#, C text in EAX
void fstrcpy(char *destination, int size, const char *text, int length);  // FSTRCPY

// Console output: texts to standard output (COUNT by reference; a count
// above the declared length counts as that length).
void cou(const char *text, int length);                                  // COU#
void cou1(const char *text, const int32_t *count, int length);           // COU1#
void coua(const char *text, int length);                                 // COUA#
void coua1(const char *text, const int32_t *count, int length);          // COUA1#
void cou_plain(const char *text, int length);                            // COU: its C form
void coua_plain(const char *text, int length);                           // COUA: its C form
void sou(const char *text, int length);                                  // SOU#
void sou1(const char *text, const int32_t *count, int length);           // SOU1#
void soua(const char *text, int length);                                 // SOUA#
void print_newline();                                                    // NEWLINE#
// ... and to standard error.
void errcou(const char *text, int length);                               // ERRCOU#
void errcou1(const char *text, const int32_t *count, int length);        // ERRCOU1#
void errcoua(const char *text, int length);                              // ERRCOUA#
void errcoua1(const char *text, const int32_t *count, int length);       // ERRCOUA1#
void errcou_plain(const char *text, int length);                         // ERRCOU
void errcoua_plain(const char *text, int length);                        // ERRCOUA
void errsou(const char *text, int length);                               // ERRSOU#
void errsou1(const char *text, const int32_t *count, int length);        // ERRSOU1#
void errsoua(const char *text, int length);                              // ERRSOUA#
void errsoua1(const char *text, const int32_t *count, int length);       // ERRSOUA1#
void print_errnewline();                                                 // ERRNEWLINE#
// Numbers to standard output without a line end.
void print_i1(const int8_t *value);                                      // PRINT_I1#
void print_i2(const int16_t *value);                                     // PRINT_I2#
void print_i4(const int32_t *value);                                     // PRINT_I4#
void print_hex1(const int8_t *value);                                    // PRINT_HEX1#
void print_hex2(const int16_t *value);                                   // PRINT_HEX2#
void print_hex4(const int32_t *value);                                   // PRINT_HEX4#
void print_bytes_up(const void *data, const int16_t *count);             // PRINT_BYTES#
void print_bytes_down(const void *data, const int16_t *count);           // PRINT_BYTES#R
void print_string(const char *text);                                     // PRINT_STRING#
void print_r8(const double *value);                                      // PRINT_R8#
void print_r4(const float *value);                                       // PRINT_R4#

}

// ---- System utilities ---------------------------------------------------------

extern "C" {

// The program's arguments as the Fortran start-up stores them (argc and
// argv, the count including the program name), the cursor of CMNAM# and the
// start-up's third word. Without that start-up the command line routines
// take the C start-up's vector, the cursor at 1.
struct argument_cells {
    int32_t count;
    char **vector;
    int32_t cmnam_cursor;
    uint32_t third_word;
    bool recorded;   // by the Fortran start-up, with or without an argument block
};
extern argument_cells fortran_argument_cells;

// Command line and environment. A routine with a label return gives in EAX
// the number of the label return taken, 0 for the normal return.
void CMNAM(char *result, int length);                       // CMNAM#
void CMPROGNM(char *result, int length);                    // CMPROGNM#
void CMNAMR();                                              // CMNAMR#
int16_t CMNARGS();                                          // CMNARGS#
int32_t IARGC();
int32_t cmnum(int32_t *n);                                  // CMNUM#
void GETARG(const int32_t *k, char *text, int length);      // GETARG (quotes kept)
void GETARG_UNQUOTED(const int32_t *k, char *text, int length);   // GETARG#
int32_t LENARG(const int32_t *k);                           // LENARG#
void COMMAND_LINE(char *line, int length);                  // COMMAND_LINE#
void COMMAND_LINE2(char *line, int length);                 // COMMAND_LINE2#
int32_t LEN_CMLINE();                                       // LEN_CMLINE#
void GETCL(char *line, int16_t *n, int length);             // GETCL#
void GETCL1(char *line, int16_t *n, int length);            // GETCL1#
void GETENV(char *result, int result_length, const char *name, int name_length);   // GETENV#
void DOSPARAM(const char *name, char *value, int name_length, int value_length);   // DOSPARAM#
void PUTENV(const char *name, const char *value, int16_t *status, int name_length, int value_length);  // PUTENV#

// Storage, processes and miscellany.
void GET_MSTORAGE(int32_t *address, const int32_t *size);   // GET_MSTORAGE#: -1 when refused
int32_t ALLOCSTR(const char *s, int length);                // ALLOCSTR#: -1 when refused
void CISSUE(const char *command, int16_t *status, int length);
char *get_errtext(int number, char *buffer);


// Files: 0 when exactly one directory entry matches NAME, else 1.
int __wildcard_exists(const char *name);
// The Fortran frame's UNIXERR# and EXIT#, registered at its start, for
// FULL_PATH_NAME# and DIRENT#.
void register_fortran_ends(void (*unix_error)(const int16_t *code, const char *text, int length),
                           void (*exit)(const int16_t *code));

}
