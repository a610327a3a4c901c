// Binding and unbinding one key of a razad window's accelerator list.
#include "accelerator_bindings.h"

#include <new>

// Keeps a window's key bindings in a singly linked list: binding a key again overwrites its first
// entry in place, and unbinding walks the links themselves, so removing the head needs no special
// case.
accelerator_entry *bind_accelerator(fancy_window *window, uint32_t key, uint32_t message, void *callback)
{
    accelerator_entry *entry = window->accelerators;
    while (entry && entry->key != key)
        entry = entry->next;
    if (!entry) {
        entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
        confirm(entry);
        entry->next = window->accelerators;
        window->accelerators = entry;
    }
    entry->key = key;
    entry->message = message;
    // A reused entry may hold a property sheet's page number here, which must not outlive the
    // rebinding.
    entry->command = 0;
    entry->callback = callback;
    return entry;
}

bool unbind_accelerator(fancy_window *window, uint32_t key)
{
    for (accelerator_entry **link = &window->accelerators; *link; link = &(*link)->next)
        if ((*link)->key == key) {
            accelerator_entry *gone = *link;
            *link = gone->next;
            operator delete(gone);
            return true;
        }
    return false;
}
