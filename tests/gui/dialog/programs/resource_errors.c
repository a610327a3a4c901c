/* The fatal messages of resources by name: each case makes one and is ended
 * by it. The inner routines are reached through the test seam. */
#include <brox/gui.h>
#include "test_output.h"

/* Gives an address by name: the entry of a routine, to be cast before it is called, or the place
   of a variable, to be stored through. The compiler cannot check these casts, so each must match
   the library's own declaration. */
void *__brox_test_seam(const char *name);
void *__stdcall CreateWindowExA(unsigned long, const char *, const char *, unsigned long, int, int, int, int, void *,
                                void *, void *, void *);
void __stdcall Sleep(unsigned long);

typedef void *(*load_resource_fn)(const char *, int, int);

static void *load(const char *name, int type) { return ((load_resource_fn)__brox_test_seam("load_resource"))(name, type, 0); }

static void a_number_asked_as_an_image(void)
{
    __initialise_lumipane_plus();
    /* A number in braces comes back as the pointer value itself, here 123. The second call asks
       for another type, with blanks inside the braces, and is the one meant to end the case. */
    if (load("{123}", 0) == (void *)123)
        put_text("a number asked as a bitmap is the number\n");
    load("{ 123 }", 3);
}

static void an_open_brace(void)
{
    __initialise_lumipane_plus();
    load("{abc", 0);
}

/* The message as formatted, before the report trims its line. */
static void show_message(const char *text)
{
    /* The brackets make blanks and line ends at the edges of the message visible. */
    put_text("[");
    put_text(text);
    put_text("]\n");
}

static void a_missing_bitmap_measured(void)
{
    int width = -1, height = -1;
    __initialise_lumipane_plus();
    *(void (**)(const char *))__brox_test_seam("passive_error_hook") = show_message;
    ((void (*)(void *, const char *, int *, int *))__brox_test_seam("size_bitmap"))(0, "NOPE", &width, &height);
}

/* The SOUND action run as call_function runs it: its thunk made current. */
static void a_missing_sound(void)
{
    /* The library reads this record by position: four tag bytes without a terminator, the action,
       then its words. Only the first word is set and the other six are null. */
    struct {
        char tag[4];
        int (*action)(void);
        const char *words[7];
    } thunk = {{'T', 'H', 'N', 'K'}, 0, {"NOPE"}};
    __initialise_lumipane_plus();
    thunk.action = (int (*)(void))__brox_test_seam("play_sound_action");
    *(void **)__brox_test_seam("current_thunk") = &thunk;
    /* The action takes no parameters, so it can find the name only through the current thunk
       stored just before. */
    thunk.action();
}

static void a_missing_icon(void)
{
    /* A writable array, whose cursor is passed by address so that the reading position can move
       on. */
    char format[] = "[NOPE]";
    char *cursor = format, *arguments = 0;
    int by_handle = 0;
    void *window;
    __initialise_lumipane_plus();
    window = ((void *(*)(void))__brox_test_seam("new_fancy_window"))();
    *(void **)__brox_test_seam("current_window") = window;
    ((void *(*)(char **, char **, int *, void *))__brox_test_seam("get_icon"))(
        &cursor, &arguments, &by_handle, ((void *(*)(int))__brox_test_seam("new_window_control"))(16));
}

static void *prepare_gif(const char *name)
{
    return ((void *(*)(const char *))__brox_test_seam("prepare_gif_resource"))(name);
}

static void a_gif_length_past_the_resource(void)
{
    __initialise_lumipane_plus();
    /* A sound resource goes first, which shows that the routine works before LONGLEN makes it
       fail. */
    if (prepare_gif("anim"))
        put_text("anim unpacked\n");
    prepare_gif("LONGLEN");
}

static void a_gif_of_1000_frames(void)
{
    __initialise_lumipane_plus();
    prepare_gif("many");
}

/* Asked while a window is open: NULL now, the message when the window
 * handles the posted error. */
static void a_missing_gif(void)
{
    /* The record stays an incomplete type here, so its second word, the window handle, is set
       through a cast to void pointers. */
    typedef struct window_record window_record;
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    window_record *w;
    int i;
    __initialise_lumipane_plus();
    w = new_window();
    *(window_record **)__brox_test_seam("current_window") = w;
    ((void (*)(window_record *))__brox_test_seam("set_built"))(w);
    ((void **)w)[1] = CreateWindowExA(0, "BrennoxDialog", "GIF", 0x80000000 /* WS_POPUP */, 0, 0, 10, 10, 0, 0,
                                      ((void *(*)(void))__brox_test_seam("windows_instance"))(), 0);
    if (!prepare_gif("GONE"))
        put_text("no GIF resource GONE\n");
    /* Messages are handled for 200 rounds of at least 5 ms, about a second. The line after the
       loop is printed only if the posted error did not end the program by then. */
    for (i = 0; i < 200; ++i) {
        __yield_program_control(1);
        Sleep(5);
    }
    put_text("not reported\n");
}

static const struct named_case cases[] = {
    {"gif_length", a_gif_length_past_the_resource},
    {"gif_frames", a_gif_of_1000_frames},
    {"gif_missing", a_missing_gif},
    {"missing_icon", a_missing_icon},
    {"image_number", a_number_asked_as_an_image},
    {"open_brace", an_open_brace},
    {"missing_bitmap", a_missing_bitmap_measured},
    {"missing_sound", a_missing_sound},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
