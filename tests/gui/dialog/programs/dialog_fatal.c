/* The fatal GUI errors of the named information table, the records and the
 * controls' services: each case makes one and is ended by it. The inner
 * routines are reached through the test seam. */
#include <brox/gui.h>
#include <string.h>
#include "test_output.h"

void *__brox_test_seam(const char *name);

typedef struct window_record window_record;

static void float_of_an_integer_name(void) { __lumipane_float("SCREEN_WIDTH"); }

static void integer_of_a_float_name(void)
{
    __set_lumipane_float("MY_VALUE", 2.5);
    __lumipane_info("my_value");
}

static void string_of_an_unknown_name(void) { __lumipane_string("nothing_here"); }

static void a_name_of_100_characters(void)
{
    static char name[101];
    memset(name, 'n', 100);
    __set_lumipane_info("NNNN", 1);
    __lumipane_info(name);
}

static void setting_a_computed_name(void) { __set_lumipane_string("GRAPHICS_HDC", "x"); }

static void no_opengl_buffer(void) { __lumipane_info("OPENGL_DEVICE_CONTEXT"); }

/* A pivot on static text while the old re-size mechanism is on. */
static void a_pivot_on_a_control_that_cannot_resize(void)
{
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    void *(*new_control)(int) = (void *(*)(int))__brox_test_seam("new_window_control");
    __initialise_lumipane_plus();
    *(int *)__brox_test_seam("old_resize_mechanism") = 1;
    *(window_record **)__brox_test_seam("current_window") = new_window();
    *(int *)__brox_test_seam("pivot_pending") = 1;
    new_control(5); /* a list box can carry it */
    put_text("a list box took the pivot\n");
    *(int *)__brox_test_seam("pivot_pending") = 1;
    new_control(0);
}

static void an_ampersand_before_a_blank(void)
{
    int (*seek)(const char *, window_record *, int, int) =
        (int (*)(const char *, window_record *, int, int))__brox_test_seam("seek_accelerators");
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    __initialise_lumipane_plus();
    seek("A& b", new_window(), 0, 0);
}

/* Start-up registered "BrennoxDialog": a second registration is fatal. */
static void a_class_registered_twice(void)
{
    struct {
        unsigned style;
        void *procedure;
        int class_extra, window_extra;
        void *instance, *icon, *cursor, *background;
        const char *menu, *name;
    } window_class = {0};
    void *(*register_class)(void *, const char *) =
        (void *(*)(void *, const char *))__brox_test_seam("register_class");
    __initialise_lumipane_plus();
    window_class.procedure = __brox_test_seam("obtain_item"); /* any code address */
    window_class.instance = ((void *(*)(void))__brox_test_seam("windows_instance"))();
    register_class(&window_class, "BrennoxDialog");
}

void *__attribute__((stdcall)) CreateWindowExA(unsigned extended, const char *name, const char *caption,
                                                unsigned style, int x, int y, int width, int height, void *parent,
                                                void *menu, void *instance, void *parameter);
void __attribute__((stdcall)) Sleep(unsigned milliseconds);

/* Two errors found while messages are handled: the first is kept and its
 * window reports it when it handles the posted message; the second is
 * dropped. */
static void deferred_errors_reported_by_the_window(void)
{
    window_record *(*new_window)(void) = (window_record * (*)(void)) __brox_test_seam("new_fancy_window");
    void (*defer)(const char *, ...) = (void (*)(const char *, ...))__brox_test_seam("defered_lumipane_error");
    void *instance;
    window_record *w;
    int i;
    __initialise_lumipane_plus();
    instance = ((void *(*)(void))__brox_test_seam("windows_instance"))();
    w = new_window();
    *(window_record **)__brox_test_seam("current_window") = w;
    ((void (*)(window_record *))__brox_test_seam("set_built"))(w); /* as razad makes it */
    ((void **)w)[1] = CreateWindowExA(0, "BrennoxDialog", "Deferred", 0x80000000 /* WS_POPUP */, 0, 0, 10, 10, 0, 0,
                                      instance, 0);
    if (!((void **)w)[1])
        put_text("no window\n");
    defer("first deferred error %d", 1);
    defer("second deferred error %d", 2);
    put_text("both deferred\n");
    for (i = 0; i < 200; ++i) {
        __yield_program_control(1);
        Sleep(5);
    }
    put_text("not reported\n");
}

static const struct named_case cases[] = {
    {"deferred", deferred_errors_reported_by_the_window},
    {"float_of_integer", float_of_an_integer_name},
    {"integer_of_float", integer_of_a_float_name},
    {"unknown_string", string_of_an_unknown_name},
    {"long_name", a_name_of_100_characters},
    {"set_computed", setting_a_computed_name},
    {"opengl", no_opengl_buffer},
    {"pivot", a_pivot_on_a_control_that_cannot_resize},
    {"ampersand", an_ampersand_before_a_blank},
    {"class_twice", a_class_registered_twice},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
