// The texts of one exception report: filled by the report routines, shown by
// the diagnostic window, kept until the process ends. Every pane is filled
// within its capacity (terminator included); a text of lines is cut after
// its last whole line that fits.
#pragma once

#include <cstddef>
#include <cstdint>

struct report_panes_block {
    char title[128];
    char short_message[256];
    char traceback[512];
    char registers[512];
    char floating_point[512];
    char debug_registers[256];
    char listing[10240];
    uintptr_t exception_address;
};

extern "C" report_panes_block report_panes;

// Copies text into a pane, cut to fit.
void set_pane(char *pane, size_t capacity, const char *text);
// Copies a text of lines into a pane, cut after its last line that fits whole.
void set_pane_lines(char *pane, size_t capacity, const char *text);

template <size_t N>
void set_pane(char (&pane)[N], const char *text)
{
    set_pane(pane, N, text);
}

template <size_t N>
void set_pane_lines(char (&pane)[N], const char *text)
{
    set_pane_lines(pane, N, text);
}
