// System utilities, console and sound as the rest of the library sees it
// (the utility routines the lower layers call are in system/base/base.h).
#pragma once

#include "system/utility/utility.h"
#include "system/console/console_layer.h"
#include "system/textwin/textwin.h"

// Start-up: the text-mode windows' defaults, the console layer and its keys.
void start_system();
