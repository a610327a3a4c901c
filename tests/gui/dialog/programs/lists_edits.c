/* The list, edit and data controls of razad formats in their windows: the
 * class, styles and size of each control as its window has them (sizes in
 * layout units from the window rectangle and the dialog base units), the
 * stops of the codes, the editor's own buffer. A thread timer looks at each
 * window once it is shown and closes it. The program's subsystem version is
 * 4.0, so the Windows-4 rules apply. */
#include <brox/gui.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

/* Looks up a library variable by name. Both callers cast the result to the variable's address and
   read through it at once, so the name has to be one the library knows. */
void *__brox_test_seam(const char *name);

typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
typedef int(WINAPI *child_procedure)(void *window, long data);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowRect(void *window, long *rect);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI GetDialogBaseUnits(void);
int WINAPI EnumChildWindows(void *parent, child_procedure procedure, long data);
unsigned WINAPI GetProcessVersion(unsigned process);

#define WM_CLOSE 0x0010
#define GWL_STYLE (-16)
#define WS_HSCROLL 0x00100000
#define WS_VSCROLL 0x00200000
#define LBS_MULTICOLUMN 0x0200
#define CBS_DROPDOWNLIST 0x0003
#define ES_AUTOHSCROLL 0x0080
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_ADDSTRING 0x0180
#define CB_ADDSTRING 0x0143
#define CB_SETCURSEL 0x014E

/* ---- The driver: waits for the razad window, notes its children, closes it -------- */
#define MOST_CHILDREN 16
struct child {
    char class_name[64];
    long style;
    int width, height; /* layout units */
    long left, top, right;
    void *window;
};
static struct child children[MOST_CHILDREN];
static int child_count;
/* While this is null, tick takes no picture; the two screenshot cases set it before their window
   opens. */
static const char *screenshot_name;
static unsigned driving_timer;
/* Horizontal and vertical dialog base units in pixels, set by watch and used by note_child to turn
   pixels into layout units. */
static int hu, vu;
/* List boxes get their items here (control initialisation fills them later):
 * a list box shows its scroll bar only while it has more items than rows. */
static int fill_lists;
static const char *twenty[21];

static void *razad_window(void)
{
    /* The seam gives the address of the pointer to the current window record, and the handle is
       read from the record's second pointer-sized slot. A null record means no window is open yet,
       and tick keeps waiting. */
    void **w = *(void ***)__brox_test_seam("current_window");
    return w ? w[1] : 0;
}

/* The layout units whose pixels are these (x: hu / 4 a unit, y: vu / 8). */
static int units(int pixels, int per, int base)
{
    int u;
    /* Counts upward, so the answer is the smallest unit count whose truncated pixel size reaches
       the measured one. With base 7 and per 4, 50 pixels give 29: 28 * 7 / 4 is 49, still short,
       and 29 * 7 / 4 is 50. */
    for (u = 0; u < 4000; ++u)
        if (u * base / per >= pixels)
            return u;
    /* Reached when even 3999 units are smaller than the pixels given. */
    return -1;
}

/* Callback of EnumChildWindows, which also visits the children of children. Each call fills the
   next entry of children; returning 1 goes on with the enumeration, 0 ends it. */
static int WINAPI note_child(void *window, long data)
{
    struct child *c;
    long r[4];
    char *p;
    int i;
    (void)data;
    /* A full table ends the enumeration, so further windows are dropped and child_count stays at
       16. */
    if (child_count == MOST_CHILDREN)
        return 0;
    c = &children[child_count++];
    GetClassNameA(window, c->class_name, sizeof c->class_name);
    /* Windows reports system classes in mixed case, such as "ListBox", while the comparisons here
       use lower case. Names that begin with "Brennox" keep their capitals, because spin searches
       for "BrennoxSpinControl" exactly. */
    for (p = c->class_name; *p; ++p)
        if (*p >= 'A' && *p <= 'Z' && strncmp(c->class_name, "Brennox", 7) != 0)
            *p = (char)(*p - 'A' + 'a');
    /* The items go in before the style is read below: adding them is what makes the list box show
       its scroll bar, and WS_VSCROLL in the style follows that. */
    if (fill_lists && strcmp(c->class_name, "listbox") == 0)
        for (i = 0; twenty[i]; ++i)
            SendMessageA(window, LB_ADDSTRING, 0, (long)twenty[i]);
    if (fill_lists && strcmp(c->class_name, "combobox") == 0) {
        for (i = 0; twenty[i]; ++i)
            SendMessageA(window, CB_ADDSTRING, 0, (long)twenty[i]);
        /* Adding strings selects nothing in a combo box, so the first item is chosen here to give
           the closed box a text. */
        SendMessageA(window, CB_SETCURSEL, 0, 0);
    }
    c->style = GetWindowLongA(window, GWL_STYLE);
    GetWindowRect(window, r);
    /* These edges stay in screen pixels, because spin compares neighbouring controls to within one
       pixel and layout units would be too coarse. */
    c->left = r[0], c->top = r[1], c->right = r[2];
    c->width = units((int)(r[2] - r[0]), 4, hu);
    c->height = units((int)(r[3] - r[1]), 8, vu);
    c->window = window;
    return 1;
}

/* Optional hook that tick runs after the children are noted and before the close is posted, for
   checks that need the live window. A case sets it before opening its window and clears it
   afterwards. */
static void (*inspect)(void);

/* Runs from the message loop of the open window, since the timer belongs to the thread and not to
   a window. Until the razad window exists and is visible it returns early and leaves the timer
   running, so it looks again at the next tick. */
static void WINAPI tick(void *window, unsigned message, unsigned id, unsigned long time)
{
    void *w = razad_window();
    (void)window, (void)message, (void)time;
    if (!w || !IsWindow(w) || !IsWindowVisible(w))
        return;
    /* The timer stops before the work starts, so that a step below that pumps messages cannot
       enter tick a second time for the same window. */
    KillTimer(0, id);
    driving_timer = 0;
    child_count = 0;
    EnumChildWindows(w, note_child, 0);
    if (inspect)
        inspect();
    if (screenshot_name)
        brox_screenshot(w, screenshot_name);
    /* Posted, not sent, so tick returns before the window handles the close. The entries in
       children outlast the window, but the handles in them do not. */
    PostMessageA(w, WM_CLOSE, 0, 0);
}

/* Call this right before each __razad whose window is to be noted and closed: tick kills its timer
   after one window, so every window needs a new one. */
static void watch(void)
{
    long base = GetDialogBaseUnits();
    /* The low word is the horizontal unit and the high word the vertical one: 0x00100008 gives hu
       8 and vu 16. */
    hu = (int)(base & 0xFFFF), vu = (int)((base >> 16) & 0xFFFF);
    /* Cleared here as well as in tick, so that a call which returns without showing a window
       leaves a count of 0, not the previous window's. */
    child_count = 0;
    driving_timer = SetTimer(0, 0, 10, tick);
}

/* Returns the index of the first match at or after from, or -1. Passing the last match plus one
   finds the next control of the same class. */
static int find_class(const char *name, int from)
{
    int i;
    for (i = from; i < child_count; ++i)
        if (strcmp(children[i].class_name, name) == 0)
            return i;
    return -1;
}

/* ---- Sizes and styles --------------------------------------------------------------- */
static int selection = 1, number = 7;
static double real_number = 2.5;
/* Each array is one byte longer than the length passed with it, which leaves room for the
   terminator. */
static char text20[21] = "text", text30[31] = "";

static void fill_items(void)
{
    /* Static because twenty keeps pointers into these texts after the function returns. */
    static char texts[20][8];
    int i;
    for (i = 0; i < 20; ++i) {
        strcpy(texts[i], "item00");
        /* Overwrites the two zeros of "item00" with the tens and units digits, so i = 13 gives
           "item13". */
        texts[i][4] = (char)('0' + i / 10), texts[i][5] = (char)('0' + i % 10);
        twenty[i] = texts[i];
    }
    /* The null entry is what ends the loops over twenty in note_child. */
    twenty[20] = 0;
}

static void put_child(const char *label, int index, int with_height)
{
    put_text(label);
    put_text(": ");
    /* A negative index, as find_class returns for no match, is reported as missing instead of
       being used on the array. */
    if (index < 0) {
        put_text("missing\n");
        return;
    }
    put_text(children[index].class_name);
    put_text(" ");
    put_int(children[index].width);
    if (with_height) {
        put_text(" x ");
        put_int(children[index].height);
    }
    put_text(" units");
    if (children[index].style & WS_VSCROLL)
        put_text(", WS_VSCROLL");
    if (children[index].style & WS_HSCROLL)
        put_text(", WS_HSCROLL");
    put_text("\n");
}

static void open_list_box(void) { __razad("%4.10lb", twenty, &selection); }
static void open_list_box_exchanged(void) { __razad("%4.10ls", twenty, &selection); }
static void open_rs(void) { __razad("%rs", text20, 20); }
static void open_10rs(void) { __razad("%10rs", text20, 20); }
static void open_wide_rd(void) { __razad("%5rd[wide]", &number); }

static void sizes(void)
{
    static const struct {
        const char *label;
        void (*open)(void);
        int with_height;
    } rows[] = {
        {"%4.10lb with 20 items", open_list_box, 1},
        {"%4.10ls with 20 items", open_list_box_exchanged, 1},
        {"%rs with a 20-character buffer", open_rs, 0},
        {"%10rs", open_10rs, 0},
        {"%5rd[wide]", open_wide_rd, 0},
    };
    unsigned i;
    fill_items();
    fill_lists = 1;
    /* Zero asks about the calling process, and the major version sits in the high word, so
       subsystem version 4.0 prints 4. */
    put_int_line("process version", (int)(GetProcessVersion(0) >> 16));
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        watch();
        rows[i].open();
        /* By now the window is closed, and the row is printed from what tick noted. The first
           child stands for the control under test; with no children the row reads "missing". */
        put_child(rows[i].label, child_count ? 0 : -1, rows[i].with_height);
        if (rows[i].open == open_10rs)
            put_yes_no("  ES_AUTOHSCROLL", child_count && (children[0].style & ES_AUTOHSCROLL) != 0);
    }
}

static void styles(void)
{
    fill_items();
    watch();
    __razad("%`lb", twenty, &selection);
    put_text("%`lb: ");
    put_text(children[0].class_name);
    /* The combo box type is a value in the low two bits, not a set of flags: CBS_SIMPLE is 1 and
       CBS_DROPDOWN 2, so a test for nonzero would accept those too. */
    put_yes_no(", CBS_DROPDOWNLIST", (children[0].style & 3) == CBS_DROPDOWNLIST);
    watch();
    __razad("%`rd", &number);
    put_text("%`rd: ");
    put_text(children[0].class_name);
    put_text("\n");
    watch();
    __razad("%ls[multicolumn]", twenty, &selection);
    put_yes_no("%ls[multicolumn]: LBS_MULTICOLUMN", (children[0].style & LBS_MULTICOLUMN) != 0);
}

static void note_extent(void)
{
    put_yes_no("%ls[hscrollbar]: WS_HSCROLL", (children[0].style & WS_HSCROLL) != 0);
    /* Asks the list box itself, so this has to run through inspect while the window is still open. */
    put_int_line("  LB_GETHORIZONTALEXTENT", (int)SendMessageA(children[0].window, LB_GETHORIZONTALEXTENT, 0, 0));
}

static void horizontal_extent(void)
{
    fill_items();
    inspect = note_extent;
    watch();
    __razad("%ls[hscrollbar]", twenty, &selection);
    inspect = 0;
}

static void spin(void)
{
    int box, spin_at, second;
    watch();
    __razad("%dd%rd%rd", 1, &number, &number);
    box = find_class("edit", 0);
    spin_at = find_class("BrennoxSpinControl", 0);
    second = find_class("edit", box + 1);
    put_child("box", box, 1);
    put_child("spin", spin_at, 1);
    /* Both sizes are in layout units, and the product is truncated: a box 12 units high asks for a
       spin control 8 wide, from 8.4. */
    if (box >= 0 && spin_at >= 0)
        put_yes_no("spin width trunc(0.7 x box height)", children[spin_at].width == (int)(children[box].height * 0.7));
    /* The two comparisons together allow a gap or an overlap of at most one pixel between the
       box's right edge and the spin control's left; the tops must match exactly. */
    if (box >= 0 && spin_at >= 0)
        put_yes_no("right beside the box, on its top",
                   children[spin_at].left - children[box].right <= 1 &&
                       children[box].right - children[spin_at].left <= 1 && children[spin_at].top == children[box].top);
    put_yes_no("second box", second >= 0);
    /* A second search starting after the first match has to fail, which shows that the other edit
       box brought no spin control of its own. */
    put_yes_no("one spin control", spin_at >= 0 && find_class("BrennoxSpinControl", spin_at + 1) < 0);
}

/* ---- The editor's own buffer, through the list of editors ---------------------------------- */
struct editor_block {
    char *buffer;
    int buffer_size;
    /* Not read here; it takes up the space that puts flags at the right offset in struct editor. */
    int rest[22];
};
/* Laid over the library's own list node, so the order and size of the members must agree with the
   library's, or note_editor reads the wrong memory. */
struct editor {
    struct editor *next;
    struct editor_block *information;
    struct editor_block block;
    unsigned flags;
};
#define LIBRARY_OWNED (1u << 24)

static void note_editor(void)
{
    /* Reads the head of the editor list while the window is open, and looks at that first editor
       alone. */
    struct editor *e = *(struct editor **)__brox_test_seam("editor_list");
    put_yes_no("an editor", e != 0);
    if (!e)
        return;
    put_int_line("buffer size", e->information->buffer_size);
    put_yes_no("library-owned", (e->flags & LIBRARY_OWNED) != 0);
    put_yes_no("buffer empty", e->information->buffer && e->information->buffer[0] == 0);
    put_text("class "), put_text(children[0].class_name), put_text("\n");
}

static void own_buffer(void)
{
    inspect = note_editor;
    watch();
    /* A null buffer with size 0 leaves the editor without storage from the caller; note_editor
       prints the size and ownership that result. */
    __razad("%20.4eb", (char *)0, 0);
    inspect = 0;
}

/* ---- The screenshot -------------------------------------------------------------------------- */
static void screenshot(void)
{
    fill_items();
    fill_lists = 1;
    screenshot_name = "lists_edits";
    watch();
    /* Arguments follow the codes in order: a list and selection for each %lb, then &number,
       &real_number, text30 with its length 30, the 1 for %dd and the last &number. */
    __razad("%4.10lb%`10lb%nl%rd %rf %rs%nl%dd%rd", twenty, &selection, twenty, &selection, &number, &real_number,
            text30, 30, 1, &number);
    put_int_line("controls", child_count);
}

/* Buttons beside them: a plain and a default button and a two-line drawn one. */
static void buttons_screenshot(void)
{
    fill_items();
    fill_lists = 1;
    screenshot_name = "buttons_lists_edits";
    watch();
    /* The three buttons take no arguments here, so the list starts with twenty for the first %lb. */
    __razad("%bt[Plain]%`bt[Default]%bt[two\nlines]%nl%4.10lb%`10lb%nl%rd %rf %rs%nl%dd%rd", twenty, &selection,
            twenty, &selection, &number, &real_number, text30, 30, 1, &number);
    put_int_line("controls", child_count);
}

/* ---- Stops ------------------------------------------------------------------------------------- */
static int stop_bogus_list(void) { return __razad("%ls[bogus]", twenty, &selection); }
static int stop_multi(void) { return __razad("%ms[anything]", twenty, &selection); }
static int stop_limits(void) { return __razad("%il", 5, 1); }
static int stop_nan(void)
{
    union {
        unsigned long long bits;
        double value;
    } quiet_nan;
    /* Exponent bits all ones and the top fraction bit set: a quiet NaN in IEEE 754 double format,
       written as bits so that no arithmetic is needed to make it. */
    quiet_nan.bits = 0x7FF8000000000000ull;
    real_number = quiet_nan.value;
    return __razad("%rf", &real_number);
}
static int stop_length(void) { return __razad("%rs", text20, 0); }
static int stop_text_array(void) { return __razad("%tx", text30, text30, 1, 1); }
static int stop_ty(void) { return __razad("%rd%ty", &number, 5); }
static int stop_ty_after_button(void) { return __razad("%bt[OK]%ty", 5); }
static int stop_dp(void) { return __razad("%dp[x]", &number); }
static int user_parameter(void) { return 2; }
static int stop_up(void) { return __razad("%5.3pb%?up[x]", user_parameter); }

/* Cases that print their findings fill the second member; the stop cases set status instead, whose
   function returns the result of __razad. The stop cases start no timer. */
static const struct named_case cases[] = {
    {"sizes", sizes},
    {"styles", styles},
    {"horizontal_extent", horizontal_extent},
    {"spin", spin},
    {"own_buffer", own_buffer},
    {"screenshot", screenshot},
    {"buttons_screenshot", buttons_screenshot},
    {"stop_bogus_list", .status = stop_bogus_list},
    {"stop_multi", .status = stop_multi},
    {"stop_limits", .status = stop_limits},
    {"stop_nan", .status = stop_nan},
    {"stop_length", .status = stop_length},
    {"stop_text_array", .status = stop_text_array},
    {"stop_ty", .status = stop_ty},
    {"stop_ty_after_button", .status = stop_ty_after_button},
    {"stop_dp", .status = stop_dp},
    {"stop_up", .status = stop_up},
};

int main(int argc, char **argv)
{
    /* Done before any case runs, because stop_bogus_list and stop_multi pass twenty without
       filling it themselves. */
    fill_items();
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
