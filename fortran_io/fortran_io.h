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
// The current record: "Contents of I/O buffer [", the record up to the
// position, 0xF9, the filled part, 0xDB, the rest of its room, "]".
void __show_io_buffer_contents();
// GET_IOBUFFER_ADDRESS#: the record buffer's first data byte and its size.
void GET_IOBUFFER_ADDRESS__(char **address, int32_t *size);
// The line of a failed assert, shown only when kill_dialogbox is one of the
// options of ZEVAZEVIR.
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

// ---- Units bound to windows, edit boxes and print jobs ---------------------------
extern "C" {
// Binds the INTEGER*2 unit number to the text window, or the INTEGER*4 unit
// number to the edit box, in place of the unit it had.
void OpenToWindow(const int16_t *unit, const int32_t *window);
void OpenToEditBox(const int32_t *unit, void *editInfo);
// OPEN of the unit on the text or HTML print job of its number.
void OpenToPrinter(const int32_t *unit);
void OpenToHTMLPrinter(const int32_t *unit);
// Their device driver routines.
void OpenToPrinter_driver(char *buffer, int32_t *bufferSize, int32_t *length, int32_t *action, int16_t *status);
void OpenToHTMLPrinter_driver(char *buffer, int32_t *bufferSize, int32_t *length, int32_t *action, int16_t *status);
// The connected unit's text input keeps its tabs.
void ReadTabs(const int32_t *unit);
}
// The print jobs of the GUI library by unit number, registered at its start;
// until then printer records go nowhere.
struct unit_printer_routines {
    void (*print)(int unit, const char *text, int length);       // __fortran_print_string
    void (*close)(int unit);                                      // __pr_close
    void (*printHtml)(int unit, const char *text, int length);   // __fortran_print_html_string
    void (*closeHtml)(int unit);                                  // __html_pr_close
};
void register_unit_printer_routines(const unit_printer_routines &routines);

// ---- The words of ITx editing ---------------------------------------------------
// The start-up registers SAYINT# (the value in upper-case words into a
// CHARACTER result of the given length, blank-filled); ITx asks for
// kIntegerWordsCapacity characters, enough for every INTEGER*4. Until then
// ITx fields are asterisks.
constexpr int kIntegerWordsCapacity = 132;
void register_integer_words_routine(void (*sayint)(char *result, int result_length, const int32_t *value));

