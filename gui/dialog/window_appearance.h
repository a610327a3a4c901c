// What the window codes (window_codes.cpp) share with the rest of the
// builder: the dialog-resource build of %di, the class counter of %mi, and
// the nested message windows of the standard actions.
#pragma once

#include <cstddef>
#include <cstdint>

// The current window from its dialog resource: with a non-zero argument
// (%di) only the template's font, with 0 (razad, just before the window is
// made) the caption, styles and items. Null until start-up fills it
// (start_dialog_resources); nothing happens without a template of the id.
extern void (*UseDlgResource)(int32_t font_only);

// Fills UseDlgResource (dialog_resources.cpp; start-up).
void start_dialog_resources();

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
