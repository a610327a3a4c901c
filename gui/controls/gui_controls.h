// GUI controls as the rest of the library sees it.
#pragma once

extern "C" {

// Static initialiser: the three hooks from the hypertext renderer to the store.
void hypertext_hooks_initialiser();

}
