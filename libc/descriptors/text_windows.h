// The text windows behind window streams, and behind the standard streams of
// a program in GUI mode, as the GUI core registered them (libc.h). Until it
// registers, there are no windows: none is made, nothing is written to one
// and nothing is read from one.
#pragma once

#include "descriptors.h"

namespace text_windows {

void *default_window();
void *create_default_window();
void *set_default_window(void **cell);
void *create_window(const char *title, int x, int y, int width, int height);
void write(void *window, const char *text, int count);
int get_char(void *window);   // 0 without windows (as for a close request)
void get_line(void *window, char *buffer, int capacity);
int output_to_special_stream(FILE *stream, const char *text, int count);
void close_special_stream(FILE *stream);
void pump_messages();
void destroy_window(void *window);

}  // namespace text_windows
