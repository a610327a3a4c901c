// The inspection driver of C++ razad program tests: a thread timer waits
// until the current razad window shows, runs the inspection once on the
// window's record and closes the window. Include after
// gui/dialog/window_records.h.
#pragma once

#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
}

// An inner routine or cell of the library, by name.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}

namespace razad_inspection {
inline void (*inspection)(fancy_window *w);
inline int inspecting;

inline void WINAPI tick(void *, unsigned, unsigned id, unsigned long)
{
    fancy_window *w = *seam<fancy_window **>("current_window");
    if (inspecting || !w || !w->window || !IsWindow(w->window) || !IsWindowVisible(w->window))
        return;
    inspecting = 1;
    KillTimer(nullptr, id);
    if (inspection)
        inspection(w);
    PostMessageA(w->window, 0x10 /* WM_CLOSE */, 0, 0);
    inspecting = 0;
}
}  // namespace razad_inspection

// The inspection of the next razad window once it shows; the window then closes.
inline void inspect_with(void (*what)(fancy_window *))
{
    razad_inspection::inspection = what;
    SetTimer(nullptr, 0, 10, razad_inspection::tick);
}
