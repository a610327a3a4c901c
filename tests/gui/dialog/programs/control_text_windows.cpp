/* A windowed program whose razad record gets a %gw text window (type 17)
 * white-box, through __brox_test_seam, in a plain parent window: without a
 * unit or stream variable the text window becomes the default text window,
 * so that printf lands in it. What the program finds it writes to its
 * standard output handle itself. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "test_output.h"
extern "C" {
#include "text_window_kit.h"
}

#define WINAPI __attribute__((stdcall))
extern "C" {
void *WINAPI CreateWindowExA(unsigned extended, const char *class_name, const char *text, unsigned style, int x,
                             int y, int width, int height, void *parent, void *menu, void *instance, void *data);
int WINAPI DestroyWindow(void *window);
void *WINAPI GetParent(void *window);
int WINAPI GetClassNameA(void *window, char *name, int size);
void *__brox_test_seam(const char *name);
}

namespace {

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}

int printf_into_the_text_window()
{
    auto new_window = seam<fancy_window *(*)()>("new_fancy_window");
    auto new_control = seam<window_control *(*)(control_type)>("new_window_control");
    auto create_controls = seam<bool (*)(fancy_window *)>("create_controls");
    auto current = seam<fancy_window **>("current_window");
    void *parent = CreateWindowExA(0, "static", "", 0x80000000u | 0x10000000u, 20, 20, 400, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    fancy_window *w = new_window();
    *current = w;
    window_control *c = new_control(17);
    c->x = 10, c->y = 10, c->width = 300, c->height = 60;
    int32_t handle = 0;
    c->variable = &handle;
    w->window = parent;
    create_controls(w);
    *current = nullptr;

    void *text_window = c->control_window;
    char name[64] = "";
    GetClassNameA(text_window, name, sizeof name);
    kit_report("class ");
    kit_report(name);
    kit_report("\n");
    kit_report(GetParent(text_window) == parent ? "child of the razad window: yes\n" : "child: no\n");
    kit_report(handle == (int32_t)(intptr_t)text_window ? "variable: the handle\n" : "variable: other\n");
    kit_report(get_default_window() == text_window ? "default window: yes\n" : "default window: no\n");
    printf("printed %d\n", 42);
    fflush(stdout);
    char text[256] = "";
    __get_lumipane_text(text_window, text, 1);
    kit_report(strstr(text, "printed 42") ? "printf landed: yes\n" : "printf landed: no\n");
    DestroyWindow(parent);
    kit_close_text_windows();
    return 0;
}

const named_case cases[] = {
    {"printf", nullptr, printf_into_the_text_window},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
