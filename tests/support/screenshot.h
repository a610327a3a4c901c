/* Screenshots of windows a GUI test opens, for a person to look at: the
 * window with its frame as it has painted itself, written as a 24-bit BMP
 * to <BROX_SCREENSHOT_DIR>/<name>.bmp. */
#ifndef BROX_TEST_SCREENSHOT_H
#define BROX_TEST_SCREENSHOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the file was written; 0 when the window or the folder is missing. */
int brox_screenshot(void *window, const char *name);

#ifdef __cplusplus
}
#endif

#endif
