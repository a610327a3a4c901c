// The text-mode windows on the console as the rest of the library sees them.
#pragma once

extern "C" {

// The package's defaults, set once by start-up before the console layer.
void set_window_defaults();

}
