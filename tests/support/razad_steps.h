/* The step driver of razad program tests: a thread timer runs a case's
 * steps while razad waits, each step repeated on every tick until the
 * condition it waits for holds. Include after win32_min.h. */
#ifndef BROX_TEST_RAZAD_STEPS_H
#define BROX_TEST_RAZAD_STEPS_H

#ifdef __cplusplus
extern "C" {
#endif
void *__brox_test_seam(const char *name);
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
#ifdef __cplusplus
}
#endif

#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif

typedef int (*step)(void *window); /* true when its condition held and it acted */
static const step *steps;
static int step_at, stepping;
static unsigned driving_timer;

/* The current razad window's handle (the record's second word), null when none. */
static inline void *current_record(void) { return *(void **)__brox_test_seam("current_window"); }
static inline void *razad_window(void)
{
    void **w = (void **)current_record();
    return w ? w[1] : 0;
}

static inline void WINAPI tick(void *window, unsigned message, unsigned id, unsigned long time)
{
    (void)window, (void)message, (void)time;
    if (stepping)
        return;
    if (!steps || !steps[step_at]) {
        KillTimer(0, id);
        driving_timer = 0;
        return;
    }
    stepping = 1;
    if (steps[step_at](razad_window()))
        ++step_at;
    stepping = 0;
}

static inline void drive(const step *list)
{
    if (driving_timer)
        KillTimer(0, driving_timer);
    steps = list;
    step_at = 0;
    driving_timer = SetTimer(0, 0, 10, tick);
}

static inline int shown(void *w) { return w && IsWindow(w) && IsWindowVisible(w); }
static inline int close_it(void *w)
{
    if (!shown(w))
        return 0;
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}

#endif
