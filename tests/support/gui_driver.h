/* A helper thread that drives a window of the library from inside the
 * program: it waits for the window, saves a screenshot, notes the caption and
 * the texts of the controls, and clicks a button. */
#ifndef BROX_TEST_GUI_DRIVER_H
#define BROX_TEST_GUI_DRIVER_H

/* Starts the thread. It waits (up to 10 s) for this program's visible
 * top-level window of the class with the caption, lets it paint, saves it
 * with brox_screenshot (when a name is given), notes what it shows and
 * clicks the button whose text is `button`. */
void gui_driver_start(const char *window_class, const char *caption, const char *screenshot, const char *button);

/* What the thread noted: "caption: ...", then one line per control, "Class:
 * text" with the text's line ends as "|". Waits for the thread to finish. */
const char *gui_driver_report(void);

/* This program's visible top-level window of the class whose caption begins
 * with caption_start, waiting up to 10 s; null when none came. */
void *gui_driver_find(const char *window_class, const char *caption_start);

#endif
