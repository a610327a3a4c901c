// Fortran I/O as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// ---- Statement engine: services on the statement in progress ---------------
void EnableReentrantIO(int on);
void MarkIOMemoryAsFree();
int GetLastIOError();
void GetCurrentFortranUnit(int16_t *unit);
void GetCurrentFortranIO(int16_t *unit, int32_t *rec, int32_t *recl, int16_t *flags, int32_t *column);
int GetCurrentFortranIOLF();
void __show_unit_list();
// The line of a failed assert, shown only under ZEVAZEVIR=kill_dialogbox,...
void __handle_failed_assertion(const char *expression, const char *file, const int line);
// Closes every unit (CLOSE_ALL_FORTRAN_UNITS#): a CLOSE statement for each
// unit OPEN connected, then every record freed. Nothing before the first
// I/O statement.
void CloseAllFortranUnits();
// OPEN## (the older generation's OPEN statement): the address of a 16-bit
// count of the words that follow, pairs of a specifier descriptor's address
// (the code | the value's type << 8, 16 bits) and the value's address, then
// the CHARACTER values' lengths in pair order; the caller removes them.
void older_OPEN(const int16_t *count, ...);
// The file-handle API: its Fortran 95 mode, set by the Fortran 95 start-up,
// and the flush and close of its handles at program end.
void __init_f95_io();
void __flush_fortran_io();
// The file-handle API's look-ups: the number of the open file whose recorded
// name is NAME (letters in either case), or -1; the recorded name of HANDLE,
// or address 0 and length -1.
void __find_handle_from_path(const char *name, int16_t *handle);
void __find_path_from_handle(int handle, const char **text, int32_t *length);

}

// ---- Units bound to windows and edit boxes ------------------------------------
// The GUI core registers the text-window writes and the clearing of a
// window (REWIND of a window unit), the GUI controls the edit-box append,
// at their starts; until then records for such units go nowhere.
struct unit_window_routines {
    void (*write)(void *window, const char *text, int count);   // __win_coua
    void (*no_final_update)();                                  // __win_coua_f
    void (*clear)(void *window);                                // __clear_window
};
void register_unit_window_routines(const unit_window_routines &routines);
// Appends a NUL-ended text to the end of an edit box's text.
void register_unit_edit_box_routine(void (*append)(void *edit_info, const char *text));

