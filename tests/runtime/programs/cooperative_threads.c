/* SPAWN#, YIELD# and GET_KEY_OR_YIELD#: the spawned routines and the caller
 * take turns holding the thread lock.
 *
 *   cooperative_threads alternate     two routines each log and yield 100 times
 *   cooperative_threads quiet         YIELD#(0) hands over at most every 30 ms
 *   cooperative_threads held          SPAWN# returns holding the lock
 *   cooperative_threads before_spawn  YIELD# with no spawned thread returns
 *   cooperative_threads key           GET_KEY_OR_YIELD# yields until a key comes
 *   cooperative_threads thread_error  a run-time error inside a routine
 *   cooperative_threads no_thread     a thread that cannot be created */
#include <brox/gui.h>
#include <brox/runtime.h>
#include <brox/threads.h>
#include <string.h>
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
unsigned WINAPI GetTickCount(void);
void WINAPI Sleep(unsigned milliseconds);
int WINAPI FreeConsole(void);
int WINAPI AllocConsole(void);
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned disposition,
                         unsigned flags, void *template_file);
int WINAPI SetStdHandle(unsigned which, void *handle);
typedef struct {
    unsigned short event_type;
    unsigned short padding;
    int key_down;
    unsigned short repeat_count, virtual_key, scan_code;
    char character;
    char high_byte;
    unsigned control_state;
} key_input_record;
int WINAPI WriteConsoleInputA(void *input, const key_input_record *records, unsigned count, unsigned *written);
#define STD_INPUT_HANDLE ((unsigned)-10)

static const short kForce = 1, kNoForce = 0;
static const int kDefaultStack = 0;

static char turns[256];
static volatile int turn_count;
static volatile int finished;

static void take_turns(char letter)
{
    for (int i = 0; i < 100; ++i) {
        turns[turn_count++] = letter;
        YIELD(&kForce);
    }
    ++finished;
}

static void routine_a(void) { take_turns('A'); }
static void routine_b(void) { take_turns('B'); }

static void spawn(void (*routine)(void))
{
    short thread;
    SPAWN(routine, 0, &kDefaultStack, &thread);
}

static void alternate(void)
{
    /* The message loop's first pass registers the window class, which takes
     * a while: made here, it cannot fall into one routine's hand-over and hold
     * that routine back while the other runs all its turns. */
    __yield_program_control(1);
    spawn(routine_a);
    spawn(routine_b);
    while (finished < 2)
        YIELD(&kForce);
    /* Let the two threads get past their last hand-over and end: under load,
     * the host's teardown of a process whose threads are still ending has
     * been seen to crash the process itself. */
    Sleep(200);
    int a = 0, b = 0, changes = 0;
    for (int i = 0; i < turn_count; ++i) {
        a += turns[i] == 'A';
        b += turns[i] == 'B';
        changes += i > 0 && turns[i] != turns[i - 1];
    }
    put_text("A ran ");
    put_int(a);
    put_text(", B ran ");
    put_int(b);
    /* Who takes the lock next is the scheduler's choice; on a loaded machine
     * a routine may win it back a few times in a row, but turns must change
     * hands again and again. */
    put_text(changes >= 20 ? ", taking turns\n" : ", not taking turns\n");
    if (changes < 20) {
        put_text("changes ");
        put_int(changes);
        put_text("\n");
    }
}

static volatile int spins;
static volatile int spinner_started;

static void spinner(void)
{
    spinner_started = 1;
    for (;;) {
        ++spins;
        YIELD(&kForce);
    }
}

static void quiet(void)
{
    spawn(spinner);
    YIELD(&kForce);
    unsigned start = GetTickCount();
    int before = spins;
    for (int i = 0; i < 1000; ++i)
        YIELD(&kNoForce);
    int unchanged = spins == before && GetTickCount() - start < 30;
    put_text(unchanged ? "force 0 within 30 ms: no hand-over\n" : "force 0 within 30 ms: handed over\n");
    int handed_over = 0;
    for (int attempt = 0; attempt < 50 && !handed_over; ++attempt) {
        before = spins;
        Sleep(35);
        YIELD(&kNoForce);
        handed_over = spins != before;
    }
    put_text(handed_over ? "force 0 after 30 ms: handed over\n" : "force 0 after 30 ms: no hand-over\n");
}

static void held(void)
{
    spawn(spinner);
    int before = spins;
    Sleep(50);
    put_text(spins == before ? "the spawned routine waits while the caller runs\n" : "both ran at once\n");
    for (int attempt = 0; attempt < 50 && spins == before; ++attempt)
        YIELD(&kForce);
    put_text(spinner_started ? "it runs when the caller yields\n" : "it never ran\n");
}

static void *console_input;
static volatile int yields_before_key;

/* Yields five times, then puts a key press for 'k' into the console's input. */
static void typist(void)
{
    for (int i = 0; i < 5; ++i) {
        ++yields_before_key;
        YIELD(&kForce);
    }
    key_input_record press = {1, 0, 1, 1, 'K', 0x25, 'k', 0, 0};
    unsigned written;
    WriteConsoleInputA(console_input, &press, 1, &written);
    for (;;)
        YIELD(&kForce);
}

/* A console of its own (on the test display), whose input the typist fills. */
static void key(void)
{
    FreeConsole();
    AllocConsole();
    console_input = CreateFileA("CONIN$", 0xC0000000u, 3, 0, 3, 0, 0);
    SetStdHandle(STD_INPUT_HANDLE, console_input);
    spawn(typist);
    short code = 0;
    GET_KEY_OR_YIELD(&code);
    put_text("key ");
    put_int(code);
    put_text(yields_before_key == 5 ? " after the typist yielded 5 times\n" : " too early\n");
}

static void failing_routine(void)
{
    static const int division_by_zero = 22;
    C_FAIL(&division_by_zero);
}

static void before_spawn(void)
{
    YIELD(&kForce);
    YIELD(&kNoForce);
    put_text("returned\n");
}

static void thread_error(void)
{
    spawn(failing_routine);
    for (;;)
        YIELD(&kForce);
}

static void no_thread(void)
{
    static const int huge_stack = 0x7FFF0000;
    short thread;
    SPAWN(routine_a, 0, &huge_stack, &thread);
    put_text("spawned\n");
}

static const struct named_case cases[] = {
    {"alternate", alternate},
    {"quiet", quiet},
    {"held", held},
    {"before_spawn", before_spawn},
    {"key", key},
    {"thread_error", thread_error},
    {"no_thread", no_thread},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
