/* broxlibc: line output straight to descriptors 1 and 2, and console keys.
 * Each output routine returns the result of its last write. */
#ifndef BROX_CONSOLE_H
#define BROX_CONSOLE_H

#include "abi.h"

BROX_BEGIN_C

int __newline(void);
int __errnewline(void);
int __cou(const char *text);
int __cou1(const char *text, int count);
int __errcou(const char *text);
int __errcou1(const char *text, int count);
int __coua(const char *text);
int _coua1(const char *text, int count);
int __errcoua(const char *text);
int __errcoua1(const char *text, int count);

/* A character key gives the character (signed 8-bit, Return 13); any other
 * key its virtual-key code | 0x100, + 0x200 Alt, 0x400 Ctrl, 0x800 Shift.
 * 0: no key (only without waiting). */
int get_key(int wait);
/* The key is also the result. */
int GET_KEY(short *code) BROX_NAME("GET_KEY#");
int GET_KEY1(short *code) BROX_NAME("GET_KEY1#");   /* 0 at once when no key waits */
int GET_DOS_KEY(short *code) BROX_NAME("GET_DOS_KEY#");
int GET_DOS_KEY1(short *code) BROX_NAME("GET_DOS_KEY1#");
int KEY_WAITING(void) BROX_NAME("KEY_WAITING#");
int DOS_KEY_WAITING(void) BROX_NAME("DOS_KEY_WAITING#");
int __get_key(int wait);
int __key_waiting(void);
/* From redirected standard input: one character, 0 at its end. */
int __get_dos_key(int wait);
int __dos_key_waiting(void);
/* The key code of one console input event (an INPUT_RECORD); 0 for none. */
int __translate_key_event(const void *event);

/* The console layer: text composed into the console's cells (tabs, wrap,
 * scrolling, a pause line after each screenful when asked), or a byte stream
 * with CR LF line ends when output is not a console. Colours 0-15. */
void ConsoleWrite(const char *text);
void CONSOLE_WRITE(const char *text, int length) BROX_NAME("CONSOLE_WRITE#");
void ConsoleWriteChar(int c);
void FlushConsole(void);
void FLUSH_CONSOLE(void) BROX_NAME("FLUSH_CONSOLE#");
void ConsoleBufferMode(int on);
void CursorWrapMode(int on);
void ConsolePauseMode(int mode);
void ClearPauseLine(void);
void ClearCurrentLine(void);
void ClearToCursorPos(void);
void ClearToEOL(void);
int SetConsoleColour(int colour);
int SET_CONSOLE_COLOUR(const int *colour) BROX_NAME("SET_CONSOLE_COLOUR#");
int SetConsoleBackground(int background);
void SetTextAttribute(int colour);
void PushConsoleColour(int colour);
void PopConsoleColour(void);
void SetConsoleCursorPos(int column, int row);
void console_cursor_position(int *column, int *row) BROX_NAME("GetCursorPos");
void CursorControl(int on);
void HIDE_CURSOR(void) BROX_NAME("HIDE_CURSOR#");
void RESTORE_CURSOR(void) BROX_NAME("RESTORE_CURSOR#");
int SetConsoleCursorSize(int size);
void RedirectConsoleOutput(void *handle);
void RedirectConsoleInput(void *handle);
int ConsoleRedirected(void);
int CONSOLE_REDIRECTED(void) BROX_NAME("CONSOLE_REDIRECTED#");
int ConsolePaused(void);
int ScreenWidth(void);
int ScreenHeight(void);
void GetWinVer(int *platform, int *major, int *minor);
unsigned GetPhysicalMemorySize(void);
int GET_PROGRAM_NAME(char *name, int length) BROX_NAME("GET_PROGRAM_NAME#");

int ConsolePrintf(const char *format, ...);
/* Centred on the cursor row; the length without the trailing line ends. */
int ConsolePrintfC(const char *format, ...);
void ClearPrintfCLine(int flag);
/* Styles 0-5: blank, single, double, light, medium, full; the inner width. */
int ConsoleBoxPrint(int style, int background, int foreground, const char *format, ...);
int SetBoxShadow(int colour);
char SetBoxChar(char c);
int __HandlePrintf(void *handle, const char *format, ...);
int __ConsolePrintf(const char *format, ...);
void ProcessColourOption(const char **cursor, int *colour);
int colour_from_code(int c);
void centre_line(const char *source, char *destination, int start, int width);

/* One line of at most size characters; *count -1 at the end of input. */
int ConsoleRead(char *buffer, int size, int *count);

/* Progress: a percentage after the console title. */
void DisplayProgress(int percent);
void *MakeProgressThread(int total);
void UpdateProgressValue(int value);
void CloseProgressThread(void);
int MakeErrorReportLine(char *buffer, int errors, int warnings, int comments);
char *add_int_and_string(char *buffer, int n, const char *word);
void *CreateNamedEvent(const char *name);

/* Progress: a small topmost dialog, shown for work not half done after 0.5 s. */
void StartProgressDialog(int total, const char *title, const char *text);
void UpdateProgressDialog(int value);
void SetErrorCounters(int errors, int warnings, int comments);
void CloseProgressDialog(void);

BROX_END_C

#endif
