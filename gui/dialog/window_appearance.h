// What the window codes (window_codes.cpp) share with the rest of the
// builder: the dialog-resource build of %di, the class counter of %mi, and
// the nested message windows of the standard actions.
#pragma once

#include <cstddef>
#include <cstdint>

// Builds the current window from its dialog resource (%di; the argument is
// 1). Null until the dialog-resource build is there: %di then only records
// the identifier and the dialog colour.
extern void (*UseDlgResource)(int32_t build);

// Appended to every %mi class name, then increased: each %mi window has a
// class of its own.
extern int32_t icon_class_counter;

// The class name of a %mi window: "BrennoxDialog_", the icon part, the
// counter in decimal, the icon part cut so that the whole name keeps within
// 255 characters. size is the buffer's, 256 at least.
void icon_class_name(char *buffer, size_t size, const char *icon_part, int32_t counter);

// A nested razad window of format with one string argument (the standard
// actions' message windows): its result.
int message_window_razad(const char *format, const char *text);

// Registers message_window_razad with the standard actions (start-up).
void start_window_codes();
