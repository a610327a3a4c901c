// Command ids, lookups from handles to records and the grey-state rule.
// Pure: no Windows header.
#include "command_ids.h"

// Hands out command ids from a bitmap pool, finds the records behind window handles and settles
// grey states. The pool is searched from its lowest bit, so an id given back by free_id is soon
// reused. The lookups walk window_list, so a window must be listed to be found.
int32_t get_id()
{
    for (int word = 0; word < kCommandIds / 32; ++word) {
        if (command_id_pool[word] == 0xFFFFFFFFu)
            continue;
        for (int bit = 0; bit < 32; ++bit)
            if (!(command_id_pool[word] & (1u << bit))) {
                command_id_pool[word] |= 1u << bit;
                return kFirstCommandId + word * 32 + bit;
            }
    }
    dialog_fatal("Maximum number of controls/menu items exceeded ");
}

void free_id(int32_t id)
{
    // Id 4035 gives i = 35: word 1, bit 3. Ids outside the pool are ignored.
    const int32_t i = id - kFirstCommandId;
    if (i >= 0 && i < kCommandIds)
        command_id_pool[i / 32] &= ~(1u << (i % 32));
}

fancy_window *fancy_window_from_handle(void *window_handle)
{
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->window == window_handle)
            return w;
    return nullptr;
}

window_control *control_from_window(void *window_handle)
{
    // Null would otherwise match a control whose window is not created.
    if (!window_handle)
        return nullptr;
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->state_flags & window_flag::kBuilt)
            for (window_control *c = w->first_control; c; c = c->next)
                if (c->control_window == window_handle)
                    return c;
    return nullptr;
}


int grey_state(int32_t *grey_variable, int (*grey_check)(fancy_window *), fancy_window *window)
{
    if (grey_check) {
        const int grey = grey_check(window) != 0;
        // The variable is the inverse: a check answering 5 gives grey 1 and stores 0.
        if (grey_variable)
            *grey_variable = grey ? 0 : 1;
        return grey;
    }
    if (grey_variable)
        return *grey_variable == 0;
    return -1;
}
