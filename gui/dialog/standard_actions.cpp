// Call-back arguments (standard_actions.h).
#include "standard_actions.h"

#include "callbacks.h"
#include "razad_arguments.h"
#include "window_records.h"
#include "runtime/core/runtime.h"

#include <cstring>

void *get_callback_function(char **arguments, const char *what)
{
    const char *item = static_cast<const char *>(current_window->argument_descriptor);
    char item_letters[3] = {};
    if (item)
        strncpy(item_letters, item, 2);
    const int number = current_window->argument_number + 1;
    void *argument = reinterpret_cast<void *>(user_thing(arguments));
    if (!argument)
        return nullptr;
    const bool dotnet = dotnet_mode_cell != 0;
    if (check_callback_argument(argument, item ? item_letters : nullptr, number, continuation_suffix, dotnet))
        return argument;
    dialog_fatal("Argument no %d of razad%s\n%s - not the string \"%s\"", number, continuation_suffix, what,
                 static_cast<const char *>(argument));
}
