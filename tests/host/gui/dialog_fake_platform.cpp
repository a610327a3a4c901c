// The fake platform of the dialog builder's pure files (dialog_fake_platform.h).
#include "dialog_fake_platform.h"
#include "gui/dialog/edit_check_rules.h"
#include "gui/dialog/format_options.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Stands in for the real dialog platform so that the builder's code runs without a GUI. Fatal
// errors leave as exceptions, posted messages collect in a vector that tests clear themselves, and
// conversions go to the C library. The window helpers set up and tear down the globals the builder
// works on, so each opened window needs a matching close.
std::vector<posted_message> posted_messages;

void dialog_fatal(const char *format, ...)
{
    char text[3072];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    throw dialog_fatal_error(text);
}

int dialog_format(char *buffer, size_t size, const char *format, va_list arguments)
{
    int n = vsnprintf(buffer, size, format, arguments);
    if (n < 0)
        return 0;
    // vsnprintf reports the full length even when it cuts the text: 10 characters into a buffer of
    // 8 return 7 here, the number really stored.
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

void dialog_post_message(void *window, uint32_t message) { posted_messages.push_back({window, message}); }

colour_word dialog_system_colour(int index) { return fake_system_colour(index); }

long convert_long(const char *text, char **end) { return strtol(text, end, 10); }
double convert_double(const char *text, char **end) { return strtod(text, end); }
int conversion_error() { return errno; }
void clear_conversion_error() { errno = 0; }

fancy_window *open_test_window()
{
    current_window = new_fancy_window();
    current_window->argument_descriptor = nullptr;
    current_window->argument_number = 0;
    continuation_suffix[0] = '\0';
    hidden_length_cursor = nullptr;
    return current_window;
}

void close_test_windows()
{
    // The loop ends only because destroying a window takes it off window_list.
    while (window_list)
        destroy_fancy_window(window_list);
    current_window = nullptr;
}

void release_dialog_records()
{
    for (window_control *c = current_window ? current_window->first_control : nullptr; c;) {
        window_control *next = c->next;
        operator delete(c);
        c = next;
    }
    for (box *b = current_box; b;) {
        box *outer = b->enclosing;
        operator delete(b->frame);
        operator delete(b);
        b = outer;
    }
    // Comes after the controls are freed, since they are reached through current_window.
    close_test_windows();
    current_box = nullptr;
    pivot_pending = 0;
}
