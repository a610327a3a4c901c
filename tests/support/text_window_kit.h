/* Drives the library's text windows from inside a program test: what a
 * user would type or choose is posted one message per tick of a thread
 * timer, so it arrives while the library waits; the windows' texts and
 * placement are written out; and the test closes every text window itself,
 * so that the program's end does not wait for a user. */
#ifndef BROX_TEST_TEXT_WINDOW_KIT_H
#define BROX_TEST_TEXT_WINDOW_KIT_H

/* Queued after what is queued already, one a tick (30 ms); window 0 stands
 * for the default text window. The first tick gives the window the focus. */
void kit_type(void *window, const char *keys); /* WM_CHAR each: '\r' Return, '\b' backspace */
void kit_command(void *window, int command);   /* WM_COMMAND */
void kit_close(void *window);                  /* WM_CLOSE */
/* Runs when the queue before it is done, inside the library's wait. */
void kit_call(void (*function)(void));

/* Appends to the file: "[caption]", then the window's lines as
 * __get_lumipane_text gives them, each ended by a line feed. */
void kit_save_window(const char *file, void *window);
/* Appends the text and a line feed to the file. */
void kit_note(const char *file, const char *text);
/* Writes the text to the process's standard output handle itself (a
 * windowed program's descriptor 1 writes to the default text window). */
void kit_report(const char *text);
void kit_report_int(const char *label, int value); /* "label value\n" */

/* 1 when the window is a text window ("BrennoxClass") captioned "Output"
 * whose window rectangle is at (W/10, H/10), W - (2W)/10 wide and
 * H - (2H)/10 high, on a screen of W by H. */
int kit_has_default_placement(void *window);

/* The size of this thread's caret; 0 by 0 when it has none. */
void kit_caret_size(int *width, int *height);

/* Posts WM_CLOSE to every top-level text window of this thread. */
void kit_close_text_windows(void);

#endif
