// System utilities, console and sound as the rest of the library sees it
// (the utility routines the lower layers call are in system/base/base.h).
#pragma once

#include <cstdint>

extern "C" {

// Console layer: set up once near the end of start-up; flushed at detach.
void __InitialiseConsole();
void FreeConsoleInstance();

// Text-mode window package defaults, set once by start-up.
void set_window_defaults();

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

// GET_KEY1#: the next key code, or 0 when no key is waiting; does not wait.
void GET_KEY1(short *code);

}

// Start-up: the text-mode windows' defaults and the console layer.
void start_system();
