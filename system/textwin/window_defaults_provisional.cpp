// Provisional: the text-mode windows' defaults, which start-up sets first;
// the text-mode window package replaces this file.
#include "textwin.h"

extern "C" void set_window_defaults() {}
