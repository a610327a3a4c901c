// The .NET hosting hooks as the rest of the library sees them.
#pragma once

extern "C" {

// Set by the managed side after start-up, null until then (the error hook
// is the fatal path's, runtime/core/runtime.h).
extern void (*dotnet_open_to_window_hook)(void *, void *);     // binds a unit's output to a window
// The text with each byte widened to a 16-bit character, in one shared
// buffer that the next call reuses; null when it cannot be allocated.
wchar_t *unicode(const char *text);

}
