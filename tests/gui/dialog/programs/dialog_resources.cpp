/* %di windows built from the dialog templates linked into this program
 * (fixtures/dialog_resources.rc). The expected places come from a temporary
 * dialog the test makes of the same template, as a pop-up, and from the
 * dialog base units: Wine's frames are not Windows' frames. A thread timer
 * inspects each window once it shows, then closes it. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "gui/dialog/box_windows.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
// The callback type has to keep WINAPI, because the system calls the procedure with that
// convention.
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
unsigned long WINAPI GetSysColor(int index);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI GetObjectA(void *object, int size, void *buffer);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
unsigned long WINAPI GetPixel(void *dc, int x, int y);
int WINAPI UpdateWindow(void *window);
}

namespace {

constexpr unsigned kInitDialog = 0x110;
constexpr unsigned kChildStyle = 0x40000000u, kPopupStyle = 0x80000000u;
constexpr int kStyle = -16;
// Resource types can be small numbers passed in place of a name pointer, and 5 is RT_DIALOG.
const char *const kDialogType = reinterpret_cast<const char *>(5);

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// The pointer is read through the seam's address at each call, so a step sees the window of the
// moment, or null when there is none.
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

// The four ints lie as in Win32's RECT. The calls here are declared to take an int pointer, so
// they get the address of left and fill the other three after it.
struct rect {
    int left, top, right, bottom;
};

// Returning nonzero for WM_INITDIALOG lets the system set the focus; zero for the rest leaves
// those messages to the default handling.
int WINAPI answer_init_dialog(void *, unsigned message, unsigned, long) { return message == kInitDialog; }

// The geometry of the test's own temporary dialog of the template.
struct temporary_dialog {
    // The window lives as long as this object. The frame is in screen coordinates, while the
    // client rectangle starts at 0, 0, so client.bottom is the client height.
    void *window;
    rect frame, client;
    explicit temporary_dialog(int id)
    {
        // The template's number is passed in place of a name, as the resource calls allow.
        void *found = FindResourceA(nullptr, reinterpret_cast<const char *>(id), kDialogType);
        const unsigned long size = SizeofResource(nullptr, found);
        // The template is copied because its style must change and resource memory is not meant to
        // be written. The copy needs the whole template to fit in 4096 bytes.
        static unsigned char copy[4096];
        memcpy(copy, LockResource(LoadResource(nullptr, found)), size);
        unsigned style;
        // An extended template has 0xFFFF in its second word. Its style then follows a version,
        // that signature, a help id and the extended style: 2 + 2 + 4 + 4 = 12 bytes in. A plain
        // template begins with the style.
        const bool extended = copy[2] == 0xFF && copy[3] == 0xFF;
        memcpy(&style, copy + (extended ? 12 : 0), 4);
        // A child window needs a parent, and this dialog is created with none, so the child bit
        // gives way to the pop-up bit.
        style = (style & ~kChildStyle) | kPopupStyle;
        memcpy(copy + (extended ? 12 : 0), &style, 4);
        window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), copy, nullptr, answer_init_dialog, 0);
        GetWindowRect(window, &frame.left);
        GetClientRect(window, &client.left);
    }
    // The dialog goes at the end of the scope that made it. Rectangles from item() are plain
    // copies and stay usable.
    ~temporary_dialog() { DestroyWindow(window); }
    // The result is in screen coordinates, like frame, so that the two can be subtracted.
    rect item(int id)
    {
        rect r{};
        GetWindowRect(GetDlgItem(window, id), &r.left);
        return r;
    }
    // The layout units of an item's place by the frame formula.
    int unit_x(const rect &item)
    {
        // The low word of the base units is the character width, worth 4 units. With a width of 8,
        // an item 42 pixels right of the frame's edge gives (42 - 2) * 4 / 8 = 20.
        return (item.left - frame.left - 2) * 4 / static_cast<int>(GetDialogBaseUnits() & 0xFFFF);
    }
    int unit_y(const rect &item)
    {
        // What the frame adds above and below the client area, less 3 pixels, is taken as the
        // offset at the top: a frame 300 high around a client area of 272 gives 25.
        const int h = (frame.bottom - frame.top) - client.bottom - 3;
        // The high word is the character height, worth 8 units. With an offset of 25 and a height
        // of 16, an item 61 pixels below the frame's top gives (61 - 25) * 8 / 16 = 18. The shift
        // binds tighter than the mask.
        return (item.top - frame.top - h) * 8 / static_cast<int>(GetDialogBaseUnits() >> 16 & 0xFFFF);
    }
};

window_control *control_of(fancy_window *w, int id)
{
    // Null means that no control has the id. Apart from the help line's check, callers use the
    // result without a test, so the id must exist in the window.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->identifier == id)
            return c;
    return nullptr;
}

void lower(char *text)
{
    // Windows ignores case in class names, so folding the ASCII letters keeps the printed name
    // independent of how the class was registered.
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
}

// Steps receive just a window, so imported() leaves the template's id here for note_window. It
// must be set before the window opens.
int template_id;

// The template's font, taken at %di: its face at a scale of point size / 10.
void note_font(fancy_window *w)
{
    put_text("font ["), put_text(w->font.face_name), put_text("] scale x 10 ");
    // Half is added before the cut to int, so a scale of 0.8 prints 8 even if the product comes
    // out slightly below it.
    put_int(static_cast<int>(w->scale * 10 + 0.5)), put_text("\n");
}
// Null means that the case takes no screenshot.
const char *screenshot_name;

// A font as WM_GETFONT gives it (LOGFONTA's layout).
struct font_description {
    // GetObjectA writes straight into this record, so the five 4-byte longs, eight single bytes
    // and 32 characters, 60 bytes together, must keep their order.
    long height, width, escapement, orientation, weight;
    unsigned char italic, underline, strike_out, char_set, out_precision, clip_precision, quality, pitch;
    char face[32];
};

// How many of the control's client pixels are red, yellow, or neither.
struct colour_count {
    int red, yellow;
};
colour_count count_colours(void *window)
{
    // Painting that is still pending is done now; without it the pixels read below could be from
    // before the control drew itself.
    UpdateWindow(window);
    rect r{};
    GetClientRect(window, &r.left);
    void *dc = GetDC(window);
    colour_count n{};
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            // A pixel value has red in its lowest byte, then green, then blue, so red is 0x0000FF
            // and yellow, red with green, is 0x00FFFF. Only exact matches count, which leaves out
            // smoothed edges of letters.
            const unsigned long p = GetPixel(dc, x, y);
            n.red += p == 0x0000FF;
            n.yellow += p == 0x00FFFF;
        }
    ReleaseDC(window, dc);
    return n;
}

// Item 107's font string "Arial,12,(255,0,0),(255,255,0),b,u": a bold
// underlined Arial at 1.2 times the base height, red on yellow; item 108
// after it keeps the window's font and colours.
void note_font_string(fancy_window *w)
{
    window_control *styled = control_of(w, 107), *next = control_of(w, 108);
    put_int_line("107 type", styled->type);
    font_description f{};
    // WM_GETFONT returns a handle to the font the control really uses, so the check does not rely
    // on the library's own record of it.
    GetObjectA(reinterpret_cast<void *>(SendMessageA(styled->control_window, 0x31 /* WM_GETFONT */, 0, 0)),
               sizeof f, &f);
    put_text("107 font ["), put_text(f.face), put_text("] weight "), put_int(f.weight);
    put_text(" underline "), put_int(f.underline), put_text(" italic "), put_int(f.italic), put_text("\n");
    // The cast cuts toward zero: a base height of 16 gives 19.2 and so 19, and one of -13 gives
    // -15.6 and so -15.
    put_yes_no("107 height is trunc(base x 1.2)", f.height == static_cast<long>(w->base_font_height * 1.2));
    const colour_count styled_colours = count_colours(styled->control_window);
    // The background covers more pixels than the strokes of the text, so more yellow than red also
    // shows that the two colours are not swapped.
    put_yes_no("107 red text on yellow", styled_colours.red > 0 && styled_colours.yellow > styled_colours.red);
    const colour_count next_colours = count_colours(next->control_window);
    put_yes_no("108 neither red nor yellow", next_colours.red == 0 && next_colours.yellow == 0);
    put_yes_no("108 in the window's font", next->font == w->current_font);
    put_yes_no("108 in the window's text colour", next->text_colour == w->text_colour);
    // The item's bold (700) and underline must stay with the item and not pass into the window's
    // own font.
    put_yes_no("window font kept", w->font.weight != 700 && !w->font.underline);
}

// The caption, the %rd box on item 101, and the items no control took.
void note_window(fancy_window *w)
{
    // The reference dialog exists just while this function runs, and its rectangles give the
    // expected places below.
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
    // Places are compared in layout units, as the record keeps them, while the sizes further down
    // are compared in pixels on the screen.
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
        // For buttons the low four style bits hold the kind, such as push button or check box,
        // which the class name alone does not tell.
        put_text(" type bits "), put_int(GetWindowLongA(c->control_window, kStyle) & 0xF);
        put_text(" ["), put_text(title), put_text("]");
        put_text(c->x == dialog.unit_x(r) && c->y == dialog.unit_y(r) ? " placed\n" : " misplaced\n");
    }
    // Items 105 to 108 are looked at in template 200 alone; plain_form's template 201 stops after
    // 104.
    if (template_id == 200) {
        window_control *help = control_of(w, 105);
        // A missing control prints -1 here instead of being dereferenced.
        put_int_line("105 type", help ? help->type : -1);
        put_yes_no("105 is the help line", help && help == w->help_line);
        window_control *image = control_of(w, 106);
        const rect r = dialog.item(106);
        const long units = GetDialogBaseUnits();
        put_int_line("106 type", image->type);
        // The image is 16 by 12 pixels. With base units of 8 and 16 that makes 16 * 4 / 8 = 8
        // units across and 12 * 8 / 16 = 6 down, with fractions dropped.
        put_yes_no("106 of the image's size in whole units",
                   image->width == 16 * 4 / (units & 0xFFFF) && image->height == 12 * 8 / (units >> 16 & 0xFFFF));
        put_yes_no("106 placed", image->x == dialog.unit_x(r) && image->y == dialog.unit_y(r));
        note_font_string(w);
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
    // WM_CLOSE is posted and not sent, so the window closes from the message loop after this step
    // has returned.
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}

void imported(int id, const char *screenshot)
{
    static const step script[] = {inspect, nullptr};
    static int value = 7;
    // The id and the screenshot's name must be in place before __razad, since inspect runs while
    // that call waits.
    template_id = id;
    screenshot_name = screenshot;
    drive(script);
    // The call binds item 101 alone, to %rd. The other controls that note_window expects come from
    // the template.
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
    // Width and height must both equal the item's, unlike the edit box in note_window, whose extra
    // height is printed as a number.
    put_yes_no("button of the item's size", shown.right - shown.left == item.right - item.left &&
                                                 shown.bottom - shown.top == item.bottom - item.top);
    int buttons = 0;
    // Counting the push buttons shows whether the item bound to %bt was also made a second time
    // from the template.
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
    // %bt takes just the item id, 102, and %rd takes 101 with its variable.
    __razad("%di%bt%rd", 200, 102, 101, &value);
}

// The gangs of the template's radio groups: members by letter, newest first.
int radio[6];
void note_gangs(fancy_window *w)
{
    for (auto *g = static_cast<switch_gang *>(w->gangs); g; g = g->next) {
        put_text("gang kind "), put_int(g->kind), put_text(":");
        for (int i = 0; i < g->count; ++i) {
            // The letter comes from the variable's index: a member that points to radio[2] prints
            // as C. This holds while the members point into radio.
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
    // The second button starts out selected and the other variables are left at 0.
    radio[1] = 1;
    drive(script);
    // The call passes six buttons in a row with no sign of where a group ends, so the division
    // into gangs has to come from the template.
    __razad("%di%rb%rb%rb%rb%rb%rb", 204, 110, &radio[0], 111, &radio[1], 112, &radio[2], 114, &radio[3], 116,
            &radio[4], 117, &radio[5]);
}

// ---- Pages, a spin box and drawn buttons (template 206, 207 with bottom tabs)

int pages[2];
int spin_value = 3;
int pages_template;

// A numbered resource name is the byte 0xFF, the id's low byte, its high byte and a zero: 300 is
// FF 2C 01 00. For 131 the bytes are FF 83 00; the zero high byte already ends the string, so
// name[3] is not read.
bool ordinal_name(const char *name, int id)
{
    return name && static_cast<unsigned char>(name[0]) == 0xFF && static_cast<unsigned char>(name[1]) == (id & 0xFF) &&
           name[2] == static_cast<char>(id >> 8) && (id >> 8 == 0 || name[3] == 0);
}

// The tab control's pages follow the item by the tab formula: (tab pixel
// width - 4) / 2 wide, half their window's height high, just above the
// tab's middle, or with bottom tabs at its top left.
void note_tab_pages(fancy_window *w, temporary_dialog &dialog)
{
    window_control *tab = control_of(w, 133);
    const rect r = dialog.item(133);
    const int tab_width = r.right - r.left, tab_height = r.bottom - r.top;
    put_int_line("133 type", tab->type);
    put_yes_no("133 placed by the formula", tab->x == dialog.unit_x(r) && tab->y == dialog.unit_y(r));
    const bool bottom = pages_template == 207;
    int n = 0;
    // The tab control's type_record heads a linked list of pages. Each page leads to its
    // placeholder control, and that one to the page's own window.
    for (auto *page = static_cast<sheet_page *>(tab->type_record); page; page = page->next, ++n) {
        window_control *holder = page->placeholder;
        const fancy_window *pw = holder->child_window;
        // Both edges belong to the page, hence the 1: from y 2 to bottom 21 it is 20 high.
        const int page_height = pw->bottom - pw->y + 1;
        // A tab 204 pixels wide gives (204 - 4) / 2 = 100, and a page 20 high gives 10.
        const int height = page_height / 2, width = (tab_width - 4) / 2;
        // With tabs at the top, a tab 60 pixels high and a placeholder height of 10, y is tab->y +
        // 30 - 10 - 1, that is 19 below the tab's own. With bottom tabs it is just 1 below.
        const int x = tab->x + 1, y = bottom ? tab->y + 1 : tab->y + tab_height / 2 - height - 1;
        put_text("page "), put_int(n + 1);
        put_text(holder->width == width && holder->height == height ? " sized" : " missized");
        put_text(holder->x == x && holder->y == y ? " placed\n" : " misplaced\n");
    }
}

void note_pages(fancy_window *w)
{
    temporary_dialog dialog(pages_template);
    // Template 207 is checked for its tab pages alone, so the function returns before it looks for
    // box 130 and the buttons.
    if (pages_template == 207) {
        note_tab_pages(w, dialog);
        return;
    }
    // The spin control of box 130: 1 unit below its top, 4 pixels less high,
    // 0.8 times that wide, taken off the box's right.
    window_control *box = control_of(w, 130), *spin = static_cast<window_control *>(box->associated);
    const rect item = dialog.item(130);
    rect shown_box{}, shown_spin{};
    GetWindowRect(box->control_window, &shown_box.left);
    GetWindowRect(spin->control_window, &shown_spin.left);
    // The box is 3 pixels higher than its item and the spin control 4 lower than the box: an item
    // of 20 gives 19, and the width is then trunc(19 * 0.8) = 15.
    const int spin_height = item.bottom - item.top + 3 - 4;
    put_int_line("130 type", box->type);
    put_int_line("spin type", spin->type);
    put_yes_no("spin 1 unit below the box's top", spin->y == box->y + 1);
    put_yes_no("spin 4 pixels less high than the box", shown_spin.bottom - shown_spin.top == spin_height);
    put_yes_no("spin 0.8 times as wide", shown_spin.right - shown_spin.left == static_cast<int>(spin_height * 0.8));
    put_yes_no("spin right of the box", shown_spin.left == shown_box.right);
    // The box gives up the width that the spin control takes, so the two side by side still fill
    // the item exactly.
    put_yes_no("box and spin as wide as the item",
               (shown_box.right - shown_box.left) + (shown_spin.right - shown_spin.left) == item.right - item.left);

    // Push buttons with an icon of their id: drawn buttons naming it.
    for (int id = 131; id <= 132; ++id) {
        window_control *c = control_of(w, id);
        const rect r = dialog.item(id);
        rect shown{};
        GetWindowRect(c->control_window, &shown.left);
        // The cast relies on the control being a button, whose type_record has this layout.
        const auto *record = static_cast<const button_record *>(c->type_record);
        put_int(id), put_text(" type "), put_int(c->type), put_text(" ["), put_text(c->text), put_text("]");
        put_text(ordinal_name(record->icon_name, id) ? " icon by id" : " no icon");
        put_text(shown.right - shown.left == r.right - r.left && shown.bottom - shown.top == r.bottom - r.top
                     ? " item's size\n"
                     : " other size\n");
    }
    note_tab_pages(w, dialog);
}

int inspect_pages(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    if (pages_template == 206)
        brox_screenshot(w->window, "dialog_resource_pages");
    note_pages(w);
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}

void pages_and_spin(int id)
{
    // The steps read this to choose the template and the checks, so it is set before the window
    // opens.
    pages_template = id;
    static const char *const captions[2] = {"%ca[First]%sh%ws", "%ca[Second]%sh%ws%nl%ws"};
    // The page windows are formed first, and pages[i] receives what %ca and %sh leave there for
    // %2ps to use. The first format has a single %ws, so its call passes one argument more than it
    // reads.
    for (int i = 0; i < 2; ++i)
        __razad(captions[i], &pages[i], "A page", "of the sheet");
    static const step script[] = {inspect_pages, nullptr};
    drive(script);
    if (id == 206)
        __razad("%di%dd%rd%bt%2ps", id, 1, 130, &spin_value, 132, 133, &pages[0], &pages[1]);
    else
        __razad("%di%2ps", id, 133, &pages[0], &pages[1]);
}
void pages_spin_buttons() { pages_and_spin(206); }
void bottom_tabs() { pages_and_spin(207); }

// ---- Takeovers (template 208) ----------------------------------------------------------

struct surface_head {  // the start of GRAPHICS_CONTROL_BLOCK
    // Only the leading members are declared, and the record is read through a cast pointer, so
    // their order and types must match the start of the real block.
    void *next;
    int type;
    void *hdc;
    int width, height;
};

void note_takeovers(fancy_window *w)
{
    temporary_dialog dialog(208);
    constexpr unsigned kVerticalFlag = control_flag::kVertical, kReversedOption = 1u << 5;  // option_flag::kReversed
    constexpr unsigned kNoBorderOption = control_option::kNoBorder, kNotSmoothOption = control_option::kNotSmooth;
    window_control *bar = control_of(w, 140);
    const rect r = dialog.item(140);
    put_int_line("140 type", bar->type);
    // Two separate fields are involved: the vertical bit is in flags and the reversed bit in
    // option_flags. Filling from the bottom up needs both.
    put_yes_no("140 fills from the bottom up",
               (bar->flags & kVerticalFlag) && (bar->option_flags & kReversedOption));
    put_yes_no("140 smooth", !(bar->options & kNotSmoothOption));
    put_yes_no("140 with a border", !(bar->options & kNoBorderOption));
    put_yes_no("140 placed by the formula", bar->x == dialog.unit_x(r) && bar->y == dialog.unit_y(r));

    window_control *progress = control_of(w, 141);
    put_int_line("141 type", progress->type);
    // 0x00800000 is WS_BORDER. This border is read from the control's real window style, whereas
    // the one of 140 is read from the library's option bits.
    put_yes_no("141 with a border", (GetWindowLongA(progress->control_window, kStyle) & 0x00800000) != 0);
    put_yes_no("141 in the 3-D face colour", progress->background == GetSysColor(15 /* COLOR_BTNFACE */));

    window_control *frame = control_of(w, 142);
    put_int_line("142 type", frame->type);
    put_yes_no("142 in the application-workspace colour", frame->background == GetSysColor(12 /* COLOR_APPWORKSPACE */));

    window_control *region = control_of(w, 143);
    const rect g = dialog.item(143);
    // For this control type_record points to the drawing surface, whose width and height are in
    // pixels like the item's rectangle.
    const auto *surface = static_cast<const surface_head *>(region->type_record);
    put_int_line("143 type", region->type);
    put_yes_no("143 surface of the item's size",
               surface->width == g.right - g.left && surface->height == g.bottom - g.top);
    put_yes_no("143 placed by the formula", region->x == dialog.unit_x(g) && region->y == dialog.unit_y(g));
}
int inspect_takeovers(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    note_takeovers(w);
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}
void takeovers()
{
    static double fraction = 0.5;
    static const step script[] = {inspect_takeovers, nullptr};
    drive(script);
    // The arguments follow the codes: each %br takes an id, a fraction and a colour, while %fr and
    // %gr take an id alone. Both bars read the same fraction, and alt_style applies to the first
    // of them.
    __razad("%di%br[alt_style]%br%fr%gr", 208, 140, &fraction, 0xFF, 141, &fraction, 0xFF, 142, 143);
}

// A %pl text of the template: the plot's bitmap and the plotting library's
// device block take the item's pixel size.
bool plot_log_has_size(int width, int height)
{
    char line[200], expected[64];
    // For a plot of 120 by 80 pixels the line looked for begins "DDDATA 7 {dc, 120, 80} 0".
    sprintf(expected, "DDDATA 7 {dc, %d, %d} 0", width, height);
    FILE *log = fopen("plot.log", "r");
    bool found = false;
    // If the log could not be opened the loop does not run and the answer is no. Just the start of
    // a line is compared, so more text may follow the expected part.
    while (log && fgets(line, sizeof line, log))
        found = found || strncmp(line, expected, strlen(expected)) == 0;
    if (log)
        fclose(log);
    return found;
}
int inspect_plot(void *)
{
    fancy_window *w = current();
    if (!w || !shown(w->window))
        return false;
    temporary_dialog dialog(213);
    window_control *plot = control_of(w, 144);
    const rect p = dialog.item(144);
    const int width = p.right - p.left, height = p.bottom - p.top;
    put_int_line("144 type", plot->type);
    put_yes_no("144 of the item's size", plot->pixel_width == width && plot->pixel_height == height);
    put_yes_no("144 has its bitmap", plot->drawing_context != nullptr);
    put_yes_no("144 placed by the formula", plot->x == dialog.unit_x(p) && plot->y == dialog.unit_y(p));
    // The log is read once the window shows, after the plot has been set up.
    put_yes_no("the plot set up at the item's size", plot_log_has_size(width, height));
    PostMessageA(w->window, 0x10, 0, 0);
    return true;
}
void plot_takeover()
{
    static double x[] = {-1, 0, 1}, y[] = {2, 3, 5};
    static const step script[] = {inspect_plot, nullptr};
    drive(script);
    // The 3 is the number of points, so it must match the length of x and y.
    __razad("%di%pl[x_array]", 213, 144, 3, x, y);
}

// A template id the program has no template of: an ordinary window.
void no_template()
{
    static int value = 7;
    // There is nothing of a template to inspect, so the window is simply closed, and the line
    // printed below shows that __razad came back.
    static const step script[] = {close_it, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%di%rd", 300, 101, &value));
}

// extended_form opens the same template 200 without %ic, so what this case adds is the format
// code. No script is driven here or in the cases below.
void refused_code() { __razad("%di%ic[X]", 200); }
void refused_marker()
{
    // %gp takes the addresses of two ints, which need no values beforehand.
    static int x, y;
    __razad("%di%gp", 200, &x, &y);
}
void missing_image() { __razad("%di", 202); }
void broken_template() { __razad("%di", 203); }
void missing_face() { __razad("%di", 209); }
void long_face() { __razad("%di", 211); }
void multi_select_calendar()
{
    static int day;
    // Template 212 is opened with %mc bound to item 150, so the calendar is one that the call
    // names and not one left to the template.
    __razad("%di%mc", 212, 150, &day);
}

const named_case cases[] = {
    {"extended_form", extended_form},
    {"plain_form", plain_form},
    {"matched_button", matched_button},
    {"gangs", gangs},
    {"no_template", no_template},
    {"refused_code", refused_code},
    {"refused_marker", refused_marker},
    {"missing_image", missing_image},
    {"broken_template", broken_template},
    {"missing_face", missing_face},
    {"pages_spin_buttons", pages_spin_buttons},
    {"bottom_tabs", bottom_tabs},
    {"takeovers", takeovers},
    {"plot_takeover", plot_takeover},
    {"long_face", long_face},
    {"multi_select_calendar", multi_select_calendar},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
