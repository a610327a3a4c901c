/* Fortran units bound to a text window of the GUI core: records written to
 * unit 6 after OPEN_TO_WINDOW# land in the window (its lines are saved in
 * window.log, the window in the screenshot fortran_window_unit); REWIND
 * empties it; binding a number open on a disk file first writes the file's
 * buffered records and closes it. */
#include <brox/gui.h>
#include <string.h>
#include "entry_api.h"
#include "text_window_kit.h"

int brox_screenshot(void *window, const char *name);
void OPEN_TO_WINDOW(short *unit, int *window) BROX_NAME("OPEN_TO_WINDOW#");

static int one = 1;
static char format_a[] = "(A)";

static void write_line(int unit, const char *text)
{
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
}

int main(void)
{
    void *window = __create_window("Fortran unit", 40, 40, 320, 200);
    int handle = (int)(long)window;
    short unit6 = 6, unit8 = 8;
    OPEN_TO_WINDOW(&unit6, &handle);
    write_line(6, "HI");
    write_line(6, "THERE");
    kit_save_window("window.log", window);
    brox_screenshot(window, "fortran_window_unit");
    int rewound = 6;
    Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &rewound);
    kit_note("window.log", "after REWIND:");
    kit_save_window("window.log", window);

    /* OPEN (8, FILE='disk.txt'); WRITE (8, '(A)') 'ON DISK'; then unit 8 to the window. */
    int unit = 8;
    OpenC(ENTRY_CODE(IO_FILE, T_CHAR), "disk.txt", 8);
    OpenC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    write_line(8, "ON DISK");
    OPEN_TO_WINDOW(&unit8, &handle);
    write_line(8, "FROM UNIT 8");
    kit_note("window.log", "unit 8:");
    kit_save_window("window.log", window);
    kit_close_text_windows();
    return 0;
}
