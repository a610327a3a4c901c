/* %di windows built from the dialog templates linked into this program
 * (fixtures/dialog_resources.rc). The expected places come from a temporary
 * dialog the test makes of the same template, as a pop-up, and from the
 * dialog base units: Wine's frames are not Windows' frames. A thread timer
 * inspects each window once it shows, then closes it. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
typedef int(WINAPI *dialog_procedure)(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI FindResourceA(void *module, const char *name, const char *type);
void *WINAPI LoadResource(void *module, void *resource);
void *WINAPI LockResource(void *loaded);
unsigned long WINAPI SizeofResource(void *module, void *resource);
void *WINAPI CreateDialogIndirectParamA(void *instance, const void *dialog_template, void *owner,
                                        dialog_procedure procedure, long parameter);
int WINAPI DestroyWindow(void *window);
void *WINAPI GetDlgItem(void *dialog, int id);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI GetClientRect(void *window, int *rectangle);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI GetDialogBaseUnits(void);
}

namespace {

constexpr unsigned kInitDialog = 0x110;
constexpr unsigned kChildStyle = 0x40000000u, kPopupStyle = 0x80000000u;
constexpr int kStyle = -16;
const char *const kDialogType = reinterpret_cast<const char *>(5);

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

struct rect {
    int left, top, right, bottom;
};

int WINAPI answer_init_dialog(void *, unsigned message, unsigned, long) { return message == kInitDialog; }

// The geometry of the test's own temporary dialog of the template.
struct temporary_dialog {
    void *window;
    rect frame, client;
    explicit temporary_dialog(int id)
    {
        void *found = FindResourceA(nullptr, reinterpret_cast<const char *>(id), kDialogType);
        const unsigned long size = SizeofResource(nullptr, found);
        static unsigned char copy[4096];
        memcpy(copy, LockResource(LoadResource(nullptr, found)), size);
        unsigned style;
        const bool extended = copy[2] == 0xFF && copy[3] == 0xFF;
        memcpy(&style, copy + (extended ? 12 : 0), 4);
        style = (style & ~kChildStyle) | kPopupStyle;
        memcpy(copy + (extended ? 12 : 0), &style, 4);
        window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), copy, nullptr, answer_init_dialog, 0);
        GetWindowRect(window, &frame.left);
        GetClientRect(window, &client.left);
    }
    ~temporary_dialog() { DestroyWindow(window); }
    rect item(int id)
    {
        rect r{};
        GetWindowRect(GetDlgItem(window, id), &r.left);
        return r;
    }
    // The layout units of an item's place by the frame formula.
    int unit_x(const rect &item)
    {
        return (item.left - frame.left - 2) * 4 / static_cast<int>(GetDialogBaseUnits() & 0xFFFF);
    }
    int unit_y(const rect &item)
    {
        const int h = (frame.bottom - frame.top) - client.bottom - 3;
        return (item.top - frame.top - h) * 8 / static_cast<int>(GetDialogBaseUnits() >> 16 & 0xFFFF);
    }
};

window_control *control_of(fancy_window *w, int id)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->identifier == id)
            return c;
    return nullptr;
}

void lower(char *text)
{
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
}

int template_id;

// The template's font, taken at %di: its face at a scale of point size / 10.
void note_font(fancy_window *w)
{
    put_text("font ["), put_text(w->font.face_name), put_text("] scale x 10 ");
    put_int(static_cast<int>(w->scale * 10 + 0.5)), put_text("\n");
}
const char *screenshot_name;

// The caption, the %rd box on item 101, and the items no control took.
void note_window(fancy_window *w)
{
    temporary_dialog dialog(template_id);
    char text[64] = "";
    GetWindowTextA(w->window, text, sizeof text);
    put_text("caption ["), put_text(text), put_text("]\n");
    note_font(w);

    window_control *box = control_of(w, 101);
    const rect item = dialog.item(101);
    rect shown{};
    GetWindowRect(box->control_window, &shown.left);
    put_int_line("edit type", box->type);
    put_yes_no("edit placed by the formula", box->x == dialog.unit_x(item) && box->y == dialog.unit_y(item));
    put_int_line("edit taller than the item by", (shown.bottom - shown.top) - (item.bottom - item.top));
    put_yes_no("edit as wide as the item", shown.right - shown.left == item.right - item.left);

    for (int id = 102; id <= 104; ++id) {
        window_control *c = control_of(w, id);
        char class_name[40] = "", title[40] = "";
        GetClassNameA(c->control_window, class_name, sizeof class_name);
        GetWindowTextA(c->control_window, title, sizeof title);
        lower(class_name);
        const rect r = dialog.item(id);
        put_int(id), put_text(" type "), put_int(c->type), put_text(" "), put_text(class_name);
        put_text(" type bits "), put_int(GetWindowLongA(c->control_window, kStyle) & 0xF);
        put_text(" ["), put_text(title), put_text("]");
        put_text(c->x == dialog.unit_x(r) && c->y == dialog.unit_y(r) ? " placed\n" : " misplaced\n");
    }
    if (template_id == 200) {
        window_control *help = control_of(w, 105);
        put_int_line("105 type", help ? help->type : -1);
        put_yes_no("105 is the help line", help && help == w->help_line);
        window_control *image = control_of(w, 106);
        const rect r = dialog.item(106);
        const long units = GetDialogBaseUnits();
        put_int_line("106 type", image->type);
        put_yes_no("106 of the image's size in whole units",
                   image->width == 16 * 4 / (units & 0xFFFF) && image->height == 12 * 8 / (units >> 16 & 0xFFFF));
        put_yes_no("106 placed", image->x == dialog.unit_x(r) && image->y == dialog.unit_y(r));
    }
}

int inspect(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    if (screenshot_name)
        brox_screenshot(w->window, screenshot_name);
    note_window(w);
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}

void imported(int id, const char *screenshot)
{
    static const step script[] = {inspect, nullptr};
    static int value = 7;
    template_id = id;
    screenshot_name = screenshot;
    drive(script);
    __razad("%di%rd", id, 101, &value);
}
void extended_form() { imported(200, "dialog_resource"); }
void plain_form() { imported(201, nullptr); }

// A %bt bound to item 102 takes the item's title, place and size.
void note_button(fancy_window *w)
{
    temporary_dialog dialog(200);
    window_control *c = control_of(w, 102);
    char title[40] = "";
    GetWindowTextA(c->control_window, title, sizeof title);
    rect shown{};
    GetWindowRect(c->control_window, &shown.left);
    const rect item = dialog.item(102);
    put_int(102), put_text(" type "), put_int(c->type), put_text(" ["), put_text(title), put_text("]\n");
    put_yes_no("button placed by the formula", c->x == dialog.unit_x(item) && c->y == dialog.unit_y(item));
    put_yes_no("button of the item's size", shown.right - shown.left == item.right - item.left &&
                                                 shown.bottom - shown.top == item.bottom - item.top);
    int buttons = 0;
    for (window_control *k = w->first_control; k; k = k->next)
        buttons += k->type == 1;
    put_int_line("push buttons", buttons);
}
int inspect_button(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    note_button(w);
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}
void matched_button()
{
    static const step script[] = {inspect_button, nullptr};
    static int value = 7;
    drive(script);
    __razad("%di%bt%rd", 200, 102, 101, &value);
}

// The gangs of the template's radio groups: members by letter, newest first.
int radio[6];
void note_gangs(fancy_window *w)
{
    for (auto *g = static_cast<switch_gang *>(w->gangs); g; g = g->next) {
        put_text("gang kind "), put_int(g->kind), put_text(":");
        for (int i = 0; i < g->count; ++i) {
            const char letter[3] = {' ', static_cast<char>('A' + (g->members[i] - radio)), '\0'};
            put_text(letter);
        }
        put_text("\n");
    }
}
int inspect_gangs(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    note_gangs(w);
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}
void gangs()
{
    static const step script[] = {inspect_gangs, nullptr};
    radio[1] = 1;
    drive(script);
    __razad("%di%rb%rb%rb%rb%rb%rb", 204, 110, &radio[0], 111, &radio[1], 112, &radio[2], 114, &radio[3], 116,
            &radio[4], 117, &radio[5]);
}

// A template id the program has no template of: an ordinary window.
void no_template()
{
    static int value = 7;
    static const step script[] = {close_it, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%di%rd", 300, 101, &value));
}

void refused_code() { __razad("%di%ic[X]", 200); }
void missing_image() { __razad("%di", 202); }
void broken_template() { __razad("%di", 203); }

const named_case cases[] = {
    {"extended_form", extended_form},
    {"plain_form", plain_form},
    {"matched_button", matched_button},
    {"gangs", gangs},
    {"no_template", no_template},
    {"refused_code", refused_code},
    {"missing_image", missing_image},
    {"broken_template", broken_template},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
