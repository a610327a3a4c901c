/* The fatal messages of resources by name: each case makes one and is ended
 * by it. The inner routines are reached through the test seam. */
#include <brox/gui.h>
#include "test_output.h"

void *__brox_test_seam(const char *name);

typedef void *(*load_resource_fn)(const char *, int, int);

static void *load(const char *name, int type) { return ((load_resource_fn)__brox_test_seam("load_resource"))(name, type, 0); }

static void a_number_asked_as_an_image(void)
{
    __initialise_lumipane_plus();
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
    struct {
        char tag[4];
        int (*action)(void);
        const char *words[7];
    } thunk = {{'T', 'H', 'N', 'K'}, 0, {"NOPE"}};
    __initialise_lumipane_plus();
    thunk.action = (int (*)(void))__brox_test_seam("play_sound_action");
    *(void **)__brox_test_seam("current_thunk") = &thunk;
    thunk.action();
}

static void a_missing_icon(void)
{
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

static const struct named_case cases[] = {
    {"missing_icon", a_missing_icon},
    {"image_number", a_number_asked_as_an_image},
    {"open_brace", an_open_brace},
    {"missing_bitmap", a_missing_bitmap_measured},
    {"missing_sound", a_missing_sound},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
