// The report panes and their bounded filling (pure logic).
#include "report_panes.h"

#include <cstring>

extern "C" {

// Zeroed at start-up, so every pane begins as an empty string.
report_panes_block report_panes;

}

void set_pane(char *pane, size_t capacity, const char *text)
{
    size_t length = strlen(text);
    if (length >= capacity)
        length = capacity - 1;
    memcpy(pane, text, length);
    pane[length] = 0;
}

void set_pane_lines(char *pane, size_t capacity, const char *text)
{
    size_t length = strlen(text);
    if (length >= capacity) {
        length = capacity - 1;
        // Steps back until the text ends just after a newline; a first line too long for the pane
        // leaves it empty.
        while (length > 0 && text[length - 1] != '\n')
            --length;
    }
    memcpy(pane, text, length);
    pane[length] = 0;
}
