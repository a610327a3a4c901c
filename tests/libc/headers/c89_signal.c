/* <signal.h>: sig_atomic_t, the three handler values, the six signals,
 * signal and raise: a handler runs once with its signal's number, and its
 * signal is back at the default when it runs. */
#include <signal.h>

#if SIGABRT == SIGFPE || SIGILL == SIGINT || SIGSEGV == SIGTERM || SIGINT == SIGTERM
#error "the signals are distinct"
#endif

static volatile sig_atomic_t last_signal;
static void (*back_in_handler)(int);

static void note(int sig)
{
    last_signal = sig;
    back_in_handler = signal(sig, SIG_DFL);
}

static const int standard_signals[] = {SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM};

#include "c89_check.h"

int main(void)
{
    int i;
    CHECK(SIGINT == 100 && SIGFPE == 101 && SIGSEGV == 106 && SIGILL == 107);
    CHECK(SIGABRT == 200 && SIGTERM == 201);
    for (i = 0; i < 6; ++i) {
        int sig = standard_signals[i];
        last_signal = 0;
        back_in_handler = 0;
        CHECK(signal(sig, note) == SIG_DFL);
        CHECK(raise(sig) == 0);
        CHECK(last_signal == sig);
        CHECK(back_in_handler == SIG_DFL);
        /* Ignored and raised (signals.cases has SIGINT's own ignore). */
        if (sig == SIGINT)
            continue;
        CHECK(signal(sig, SIG_IGN) == SIG_DFL);
        CHECK(raise(sig) == 0);
        CHECK(signal(sig, SIG_DFL) == SIG_IGN);
    }
    CHECK(signal(150, note) == SIG_ERR);
    CHECK(raise(150) != 0);
    return report("signal.h");
}
