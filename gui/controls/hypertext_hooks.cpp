// Hooks through which the hypertext renderer reaches the hypertext store.
#include "gui_controls.h"

extern "C" {

void *hypertext_store_hooks[3];

// The store's three routines join these cells when the hypertext store is built.
void hypertext_hooks_initialiser()
{
    for (auto &hook : hypertext_store_hooks)
        hook = nullptr;
}

}
