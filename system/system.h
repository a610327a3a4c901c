// System utilities, console and sound as the rest of the library sees it
// (the utility routines the lower layers call are in system/base/base.h).
#pragma once

#include "system/console/console_layer.h"
#include "system/textwin/textwin.h"

#include <cstdint>

extern "C" {

// The program's arguments as the Fortran start-up stores them (argc and
// argv, the count including the program name), the cursor of CMNAM# and the
// start-up's third word.
struct argument_cells {
    int32_t count;
    char **vector;
    int32_t cmnam_cursor;
    uint32_t third_word;
};
extern argument_cells fortran_argument_cells;

// Fortran-callable utility routines (arguments by reference, CHARACTER
// lengths after the explicit arguments).
void COU(const char *text, int length);            // COU#: the text and a line end
void COUA(const char *text, int length);           // COUA#: the text alone
void NEWLINE();                                    // NEWLINE#
void PRINT_I4(const int32_t *value);               // PRINT_I4_: decimal, no line end
void GETCL(char *line, int16_t *count, int length);   // GETCL#: a line of standard input
void GETENV(char *result, int result_length, const char *name, int name_length);   // GETENV#
int32_t IARGC();
void GETARG(const int16_t *number, char *text, int length);   // GETARG#
int32_t LENARG(const int16_t *number);                        // LENARG#
void COMMAND_LINE2(char *text, int length);                   // COMMAND_LINE2#
int32_t LEN_CMLINE();                                         // LEN_CMLINE#
void CISSUE(const char *command, int16_t *status, int length);
void GET_MSTORAGE(int32_t *address, const int32_t *size);     // GET_MSTORAGE#: -1 when refused
char *get_errtext(int number, char *buffer);

}

// Start-up: the text-mode windows' defaults, the console layer and its keys.
void start_system();
