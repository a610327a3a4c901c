// The dialog builder's inner routines and cells for the GUI tests, through
// __brox_test_seam: an address by name, and the routines that make and
// destroy the records.
#pragma once

#include "brox_test.h"
#include "gui/dialog/window_records.h"

template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

struct record_routines {
    fancy_window *(*new_window)() = seam<fancy_window *(*)()>("new_fancy_window");
    void (*destroy)(fancy_window *) = seam<void (*)(fancy_window *)>("destroy_fancy_window");
    window_control *(*new_control)(control_type) = seam<window_control *(*)(control_type)>("new_window_control");
    fancy_window **current = seam<fancy_window **>("current_window");
};

// Serves the thread's messages until the condition holds (at most 5 s).
template <typename F>
bool wait_for(F condition)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (condition())
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return condition();
}
