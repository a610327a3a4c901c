/* The program's values in the controls of razad windows: what the boxes show
 * at the first fill and after a call-back that returns 1, a list box kept in
 * step with its items (its messages counted through a subclass), the
 * settings file written when a window closes and read at the next window's
 * first fill, and the help line that the mouse hook sets. A thread timer
 * runs each case's steps while razad waits, each step repeated on every
 * tick until its condition holds; call-backs run through an accelerator's
 * message (WM_USER+5), as the library's own key handling sends it. */
#include <brox/gui.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"
#include "razad_steps.h"


/* Window handles and code addresses travel through long here, as in the casts to long further
   down, so the program relies on pointers being no wider than a long. */
typedef int(WINAPI *child_procedure)(void *window, long data);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetWindowTextLengthA(void *window);
int WINAPI SetWindowTextA(void *window, const char *text);
int WINAPI GetWindowRect(void *window, long *rect);
int WINAPI EnumChildWindows(void *parent, child_procedure procedure, long data);
long WINAPI SetWindowLongA(void *window, int index, long value);
long WINAPI CallWindowProcA(void *procedure, void *window, unsigned message, unsigned wparam, long lparam);
unsigned WINAPI GetPrivateProfileStringA(const char *section, const char *key, const char *fallback, char *value,
                                         unsigned size, const char *file);

#define WM_USER 0x0400
#define WM_MOUSEMOVE 0x0200
#define GWL_WNDPROC (-4)
#define BM_GETCHECK 0x00F0
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_GETTEXT 0x0189
#define LB_GETCURSEL 0x0188
#define LB_GETCOUNT 0x018B
#define LB_GETSEL 0x0187
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define SW_HIDE 0
#define WS_POPUP 0x80000000
#define WS_VISIBLE 0x10000000
void *WINAPI CreateWindowExA(unsigned extended, const char *class_name, const char *name, unsigned style, int x, int y,
                             int width, int height, void *parent, void *menu, void *instance, void *data);
int WINAPI ShowWindow(void *window, int how);
unsigned WINAPI GetTickCount(void);

/* A call-back run through the accelerator message; ran counts its runs. */
static int ran;
/* The message is posted, not sent: press returns before the call-back has run, so its effect can
   only be looked at in a later step. */
static void press(void *w, int (*callback)(void)) { PostMessageA(w, WM_USER + 5, 0, (long)callback); }
/* A step passes the value ran had before its press and returns 0 until the count has grown, which
   makes the timer try it again on the next tick. */
static int after_call_back(int before) { return ran > before; }

/* ---- The children of a window ------------------------------------------------------ */
#define MOST_CHILDREN 32
/* Shared by the search and text routines; each sets child_count to 0 before it enumerates, or the
   children of an earlier window would still be in the list. */
static void *children[MOST_CHILDREN];
static int child_count;

static int WINAPI note_child(void *window, long data)
{
    (void)data;
    /* Children after the 32nd are left out, but the enumeration goes on. */
    if (child_count < MOST_CHILDREN)
        children[child_count++] = window;
    return 1;
}

/* The class name is folded to lower case before the comparison, so "Edit" matches "edit"; the name
   passed in must itself be in lower case. */
static int is_class(void *window, const char *name)
{
    char class_name[64], *p;
    GetClassNameA(window, class_name, sizeof class_name);
    for (p = class_name; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
    return strcmp(class_name, name) == 0;
}

/* The n-th child (from 0) of that class, or null. */
static void *child_of_class(void *w, const char *name, int n)
{
    int i;
    child_count = 0;
    EnumChildWindows(w, note_child, 0);
    /* The test's order matters: n goes down only for a child of the right class. With n = 1 and
       two list boxes, the first finds 1 and leaves 0, and the second finds 0 and is returned. */
    for (i = 0; i < child_count; ++i)
        if (is_class(children[i], name) && n-- == 0)
            return children[i];
    return 0;
}

/* The texts of the edit and static children in order, joined by " | ". */
static char texts[2048];
/* Leaves its result in texts, which outlives the window, so a case can print it after __razad has
   returned. Each control contributes at most 511 characters. */
static void note_texts(void *w)
{
    int i;
    texts[0] = '\0';
    child_count = 0;
    EnumChildWindows(w, note_child, 0);
    for (i = 0; i < child_count; ++i) {
        char text[512];
        if (!is_class(children[i], "edit") && !is_class(children[i], "static"))
            continue;
        GetWindowTextA(children[i], text, sizeof text);
        /* The separator depends on what has been gathered, not on the child's index: an empty
           first control followed by "42" gives "42", while "42" followed by an empty one gives "42
           | ". */
        if (texts[0])
            strcat(texts, " | ");
        strcat(texts, text);
    }
}
static void put_texts(const char *label)
{
    put_text(label), put_text(": "), put_text(texts), put_text("\n");
}

/* The texts have to be read before the close, while the controls still exist. */
static int note_texts_and_close(void *w)
{
    if (!shown(w))
        return 0;
    note_texts(w);
    return close_it(w);
}
/* The 0 at the end closes the list of steps, as in the other scripts. */
static const step note_and_close[] = {note_texts_and_close, 0};

/* ---- Values at the first fill -------------------------------------------------------- */
static void values(void)
{
    int v = 42, fifteen = 15;
    double a = 1234.5, b = 0.001, c = 0.0;
    drive(note_and_close);
    __razad("%rd", &v);
    put_texts("%rd of 42");
    drive(note_and_close);
    /* 15 lies outside the limits 1 to 10, and one variable feeds both boxes. Its value is printed
       at the end to show whether the window changed it. */
    __razad("%il%rd%`rd", 1, 10, &fifteen, &fifteen);
    put_texts("%il 1, 10, then %rd and %`rd of 15");
    drive(note_and_close);
    __razad("%10rf%10rf%10rf", &a, &b, &c);
    put_texts("%10rf of 1234.5, 0.001 and 0");
    put_int_line("the variable of 15 after", fifteen);
}

/* ---- Values at a refresh --------------------------------------------------------------- */
static int number = 3;
static double real = 1.5;
static char text[21] = "before";
static char *refresh_items[] = {"one", "two", 0};
/* The value is 2 with only two items, so it counts from 1, whereas LB_GETCURSEL counts from 0:
   with "two" selected it reads back 1. */
static int refresh_selection = 2;

/* Changes only the variables and touches no control, so new values in the boxes can come only from
   the refresh that follows the return value 1. */
static int change_and_refresh(void)
{
    ++ran;
    number = 7, real = 2.25, strcpy(text, "after"), refresh_selection = 1;
    return 1;
}
/* Sets values that differ from those on show, so that a box which took them up after the return
   value 2 would be noticed in the printed line. */
static int change_and_keep(void)
{
    ++ran;
    number = 8, real = 9.5, strcpy(text, "unseen"), refresh_selection = 2;
    return 2;
}
/* The value of ran just before the latest press. In the refresh case it is 0 for the first
   call-back and 1 for the second, and the waiting steps go on at 1 and 2. */
static int seen_before;
static void *list_of_refresh;
static int note_selection(void)
{
    return (int)SendMessageA(list_of_refresh, LB_GETCURSEL, 0, 0);
}
/* Keeps the list box's handle for the later steps and takes the screenshot before the press, so
   that the picture shows the starting values. */
static int first_fill(void *w)
{
    if (!shown(w))
        return 0;
    note_texts(w);
    list_of_refresh = child_of_class(w, "listbox", 0);
    put_texts("first fill"), put_int_line("  LB_GETCURSEL", note_selection());
    brox_screenshot(w, "control_values");
    seen_before = ran;
    press(w, change_and_refresh);
    return 1;
}
static int refreshed(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    note_texts(w);
    put_texts("after a call-back returning 1"), put_int_line("  LB_GETCURSEL", note_selection());
    seen_before = ran;
    press(w, change_and_keep);
    return 1;
}
static int kept(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    note_texts(w);
    put_texts("after a call-back returning 2"), put_int_line("  LB_GETCURSEL", note_selection());
    return close_it(w);
}
static void refresh(void)
{
    static const step script[] = {first_fill, refreshed, kept, 0};
    drive(script);
    /* The arguments follow the order of the format: items and selection for %lb, then the
       variables for %rd and %rf, then the text with its size. */
    __razad("%lb%nl%rd%nl%rf%nl%20rs", refresh_items, &refresh_selection, &number, &real, text, (int)sizeof text);
}

/* ---- A list box kept in step with its items --------------------------------------------- */
static char *list_items[4] = {"a", "b", "c", 0};
static int list_selection;
static void *list_window, *list_procedure;
/* Counts since the last put_list, which prints them and sets them back to 0. */
static int deletes, inserts, adds, resets;

/* Counts the changes the list box made (a deletion past its end changes nothing). */
static long WINAPI counting_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    /* The box's own procedure runs first because its result decides whether the message is
       counted. */
    long result = CallWindowProcA(list_procedure, window, message, wparam, lparam);
    if (result != -1 /* LB_ERR */) {
        deletes += message == LB_DELETESTRING;
        inserts += message == LB_INSERTSTRING;
        adds += message == LB_ADDSTRING;
        resets += message == LB_RESETCONTENT;
    }
    return result;
}

/* Prints the changes since the previous call and then the items as the box itself holds them. The
   messages sent here pass through the counting procedure too, but are none of the four it counts. */
static void put_list(const char *label)
{
    int i, count = (int)SendMessageA(list_window, LB_GETCOUNT, 0, 0);
    put_text(label), put_text(": deleted "), put_int(deletes), put_text(", inserted "), put_int(inserts);
    put_text(", added "), put_int(adds), put_text(", reset "), put_int(resets), put_text("; items");
    for (i = 0; i < count; ++i) {
        char item[64];
        SendMessageA(list_window, LB_GETTEXT, (unsigned)i, (long)item);
        put_text(" "), put_text(item);
    }
    put_text("\n");
    deletes = inserts = adds = resets = 0;
}

static int remove_b(void)
{
    ++ran;
    /* The list is shortened by moving its end: a, b, c, 0 becomes a, c, 0. */
    list_items[1] = "c", list_items[2] = 0;
    return 1;
}
static int a_b_c(void)
{
    ++ran;
    list_items[1] = "b", list_items[2] = "c", list_items[3] = 0;
    return 1;
}
/* The number of items stays the same and only the middle one differs, which tests a replacement
   apart from a removal or an insertion. */
static int x_for_b(void)
{
    ++ran;
    list_items[1] = "x";
    return 1;
}
/* Asks for a refresh without changing an item, so the counts show what the library sends when
   there is nothing to update. */
static int same_again(void)
{
    ++ran;
    return 1;
}
static int subclass_list(void *w)
{
    if (!shown(w))
        return 0;
    list_window = child_of_class(w, "listbox", 0);
    /* The old procedure is kept because counting_procedure passes every message on to it. The
       first fill came before this line, so the first report shows four zeros. */
    list_procedure = (void *)SetWindowLongA(list_window, GWL_WNDPROC, (long)counting_procedure);
    put_list("first fill (before the count)");
    seen_before = ran;
    press(w, remove_b);
    return 1;
}
static int b_removed(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    put_list("b removed");
    seen_before = ran;
    press(w, a_b_c);
    return 1;
}
static int b_back(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    put_list("b back");
    seen_before = ran;
    press(w, x_for_b);
    return 1;
}
static int b_replaced(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    put_list("x in place of b");
    seen_before = ran;
    press(w, same_again);
    return 1;
}
static int unchanged(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    put_list("unchanged");
    /* The box gets its own procedure back before the window closes, so its last messages no longer
       pass through the counter. */
    SetWindowLongA(list_window, GWL_WNDPROC, (long)list_procedure);
    return close_it(w);
}
/* The items go from a b c to a c, back to a b c, then to a x c, and stay so for the last refresh.
   Each step reports the previous change before it asks for the next. */
static void lists(void)
{
    static const step script[] = {subclass_list, b_removed, b_back, b_replaced, unchanged, 0};
    drive(script);
    __razad("%lb", list_items, &list_selection);
}

static char long_item[601];
/* The item has 600 characters and its terminator. The case expects __razad not to return; if a
   window does open, the script closes it and the last line is printed, which gives the failure
   away. */
static void long_item_case(void)
{
    static char *items[3] = {"short", long_item, 0};
    int selection = 0;
    memset(long_item, 'l', 600);
    drive(note_and_close);
    __razad("%4.10lb", items, &selection);
    put_text("not reached\n");
}

/* ---- The settings file ----------------------------------------------------------------- */
static void put_setting(const char *key)
{
    char value[1024];
    /* The ".\" makes Windows look in the current directory; a bare file name would be sought in
       the Windows directory. The fallback is empty, so a missing key and an empty value both give
       length 0 and print "(none)". */
    unsigned length = GetPrivateProfileStringA("USER", key, "", value, sizeof value, ".\\APP.INI");
    put_text("  "), put_text(key), put_text(" in .\\APP.INI: ");
    if (length == 0)
        put_text("(none)\n");
    else if (length > 40)
        put_int(length), put_text(" characters\n");
    else
        put_text(value), put_text("\n");
}

static int box_length;
static int check_state;
/* Leaves the box's length and the button's state in static variables for printing after the window
   has closed; -1 stands for a control that was not found. */
static int note_box_and_close(void *w)
{
    void *box;
    if (!shown(w))
        return 0;
    note_texts(w);
    box = child_of_class(w, "edit", 0);
    box_length = box ? GetWindowTextLengthA(box) : -1;
    box = child_of_class(w, "button", 0);
    check_state = box ? (int)SendMessageA(box, BM_GETCHECK, 0, 0) : -1;
    return close_it(w);
}
static const step note_box[] = {note_box_and_close, 0};

static void settings(void)
{
    int save = 1, v = 42, other = 5, choice = 1;
    static char long_text[301];

    drive(note_box);
    __razad("%ss[.\\app]Width%rd", &save, &v);
    put_text("Width 42 closed with the save switch 1\n"), put_setting("Width");
    /* With the variable at 0, a 42 in the second window can only have come from the settings file. */
    v = 0;
    drive(note_box);
    __razad("%ss[.\\app]Width%rd", &save, &v);
    put_texts("the next window with 0");

    save = 0;
    drive(note_box);
    /* Uses a key of its own, so the Width stored above cannot be mistaken for something written
       with the switch at 0. */
    __razad("%ss[.\\app]Other%rd", &save, &other);
    put_text("Other 5 closed with the save switch 0\n"), put_setting("Other");

    save = 1;
    memset(long_text, 'y', 300);
    drive(note_box);
    __razad("%ss[.\\app]Long text:%20rs", &save, long_text, (int)sizeof long_text);
    /* The key asked for is the caption "Long text:" without its blank and colon. */
    put_text("a %rs of 300 characters\n"), put_setting("Longtext");
    /* Cleared so that the length read from the next box, 300 if all came back, measures the file's
       text and not what was left in the variable. */
    memset(long_text, 0, sizeof long_text);
    drive(note_box);
    __razad("%ss[.\\app]Long text:%20rs", &save, long_text, (int)sizeof long_text);
    put_int_line("  restored in the next window, characters", box_length);

    drive(note_box);
    __razad("%ss[.\\app]%rb[Choice]", &save, &choice);
    put_text("%rb[Choice] of 1\n"), put_setting("Choice");
    choice = 0;
    drive(note_box);
    __razad("%ss[.\\app]%rb[Choice]", &save, &choice);
    put_int_line("  the next window with 0: checked", check_state);
}

/* ---- The help line ----------------------------------------------------------------- */
typedef long(WINAPI *hook_procedure)(int code, unsigned wparam, long lparam);
struct mouse_data {
    long x, y;
    void *window;
    unsigned hit_test;
    unsigned long extra;
};
/* Calls the library's mouse handler directly with a made-up move. The real cursor stays where it
   is, and the window and hit test are 0, so the point in screen coordinates is all the handler is
   told. */
static void move_mouse(long x, long y)
{
    struct mouse_data m = {x, y, 0, 0, 0};
    ((hook_procedure)__brox_test_seam("mouse_handler"))(0, WM_MOUSEMOVE, (long)&m);
}
static void put_help_line(const char *label, void *line)
{
    char shown_text[128];
    GetWindowTextA(line, shown_text, sizeof shown_text);
    put_text(label), put_text(": \""), put_text(shown_text), put_text("\"\n");
}
static int hover(void *w)
{
    void *box, *line;
    long r[4];
    if (!shown(w))
        return 0;
    box = child_of_class(w, "edit", 0);
    line = child_of_class(w, "static", 0);
    /* r receives left, top, right and bottom in screen coordinates; half the sum of opposite edges
       is the box's centre, so edges at 100 and 200 give 150. */
    GetWindowRect(box, r);
    move_mouse((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    put_help_line("over the box", line);
    /* A marker text: if the handler sets the line again for an unmoved mouse, "kept" disappears. */
    SetWindowTextA(line, "kept");
    move_mouse((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
    put_help_line("the same point again", line);
    move_mouse((r[0] + r[2]) / 2 + 1, (r[1] + r[3]) / 2);
    put_help_line("a point further", line);
    *(int *)__brox_test_seam("menu_help_showing") = 1;
    move_mouse(r[2] + 400, r[3] + 400);
    put_help_line("off every control while a menu is browsed", line);
    *(int *)__brox_test_seam("menu_help_showing") = 0;
    /* One pixel away from the previous point, so that the handler sees a real move and cannot pass
       it over as the same point again. */
    move_mouse(r[2] + 401, r[3] + 400);
    put_help_line("off every control", line);
    return close_it(w);
}
static void help_line(void)
{
    static const step script[] = {hover, 0};
    int v = 3;
    drive(script);
    __razad("%?rd[The width]", &v);
}


/* ---- A long text changed after its 200th character --------------------------------------- */
static char long_box[301];
static int change_late_character(void)
{
    ++ran;
    /* Index 250 is the 251st of 300 characters; everything before it stays equal, so a comparison
       of only the first 200 would miss the change. */
    long_box[250] = 'b';
    return 1;
}
static void put_character_250(void *w, const char *label)
{
    char shown_text[400];
    GetWindowTextA(child_of_class(w, "edit", 0), shown_text, sizeof shown_text);
    put_text(label), put_text(": character 251 is "), put_text(shown_text[250] == 'b' ? "b\n" : "a\n");
}
static int long_first_fill(void *w)
{
    if (!shown(w))
        return 0;
    put_character_250(w, "first fill");
    seen_before = ran;
    press(w, change_late_character);
    return 1;
}
static int long_refreshed(void *w)
{
    if (!after_call_back(seen_before))
        return 0;
    put_character_250(w, "after a call-back returning 1");
    return close_it(w);
}
static void late_change(void)
{
    static const step script[] = {long_first_fill, long_refreshed, 0};
    memset(long_box, 'a', 300);
    drive(script);
    __razad("%20rs", long_box, (int)sizeof long_box);
}

/* ---- The other list kinds ------------------------------------------------------------------ */
static char *kind_items[] = {"a", "b", "c", 0};
/* multi_selections has one flag for each item; 1, 0, 1 marks a and c. */
static int drop_selection = 2, multi_selections[3] = {1, 0, 1}, pb_b = 1, pb_A = 2;
static double pb_a = 2.5;
static char editable_text[21] = "typed";
static void put_list_lines(void *list)
{
    int i, count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (i = 0; i < count; ++i) {
        char line[128];
        SendMessageA(list, LB_GETTEXT, (unsigned)i, (long)line);
        put_text(i ? " | " : ""), put_text(line);
    }
    put_text("\n");
}
static int note_kinds(void *w)
{
    void *drop, *multi, *editable, *block;
    int i;
    if (!shown(w))
        return 0;
    /* The numbers depend on the order of the controls in the format: %`lb before %el among the
       combo boxes, %ms before %pb among the list boxes. Changing that order means changing these
       numbers. */
    drop = child_of_class(w, "combobox", 0);
    editable = child_of_class(w, "combobox", 1);
    multi = child_of_class(w, "listbox", 0);
    block = child_of_class(w, "listbox", 1);
    put_text("%`lb: items "), put_int((int)SendMessageA(drop, CB_GETCOUNT, 0, 0));
    put_text(", CB_GETCURSEL "), put_int((int)SendMessageA(drop, CB_GETCURSEL, 0, 0)), put_text("\n");
    put_text("%ms: "), put_list_lines(multi);
    put_text("  selected");
    for (i = 0; i < 3; ++i)
        put_text(" "), put_int((int)SendMessageA(multi, LB_GETSEL, (unsigned)i, 0));
    put_text("\n");
    {
        char text_shown[32];
        GetWindowTextA(editable, text_shown, sizeof text_shown);
        put_text("%el: items "), put_int((int)SendMessageA(editable, CB_GETCOUNT, 0, 0));
        put_text(", text "), put_text(text_shown), put_text("\n");
    }
    put_text("%pb[sorted]: "), put_list_lines(block);
    put_int_line("  LB_GETCURSEL", (int)SendMessageA(block, LB_GETCURSEL, 0, 0));
    return close_it(w);
}
static void other_lists(void)
{
    static const step script[] = {note_kinds, 0};
    drive(script);
    /* The names in the block are given as b, A, a, which is not sorted order, so the printed lines
       show whether sorting took place and how it treats case. */
    __razad("%`lb%nl%ms%nl%el%nl%30.4pb[sorted]%dp[b]%2dp[A]%fp[a]", kind_items, &drop_selection, kind_items,
            multi_selections, kind_items, editable_text, (int)sizeof editable_text, &pb_b, &pb_A, &pb_a);
}

/* ---- The bubble's messages ----------------------------------------------------------------- */
typedef void (*set_switch_fn)(void *record, int *variable);
static void *fake_bubble, *bubble_procedure;
static int shows, hides, hides_before;
static unsigned delay_start;
/* Static, so that the address handed to set_bubble_switch stays valid after the step has returned. */
static int bubble_switch = 1;
/* Counts the two messages as they arrive and passes everything on. The window below is a plain
   static control, so nothing here shows or hides it in response. */
static long WINAPI bubble_counter(void *window, unsigned message, unsigned wparam, long lparam)
{
    shows += message == WM_USER + 3;
    hides += message == WM_USER + 2;
    return CallWindowProcA(bubble_procedure, window, message, wparam, lparam);
}
static void *the_fake_bubble(void) { return fake_bubble; }
static long box_x, box_y;
static int bubble_over_box(void *w)
{
    long r[4];
    if (!shown(w))
        return 0;
    ((set_switch_fn)__brox_test_seam("set_bubble_switch"))(*(void **)__brox_test_seam("current_window"),
                                                             &bubble_switch);
    GetWindowRect(child_of_class(w, "edit", 0), r);
    box_x = (r[0] + r[2]) / 2, box_y = (r[1] + r[3]) / 2;
    move_mouse(box_x, box_y);
    return 1;
}
static int shown_at_once(void *w)
{
    (void)w;
    if (shows < 1)
        return 0;
    put_int_line("no delay: shown", shows);
    /* Taken before the mouse moves away, so that only hide messages caused by that move let the
       next step go on. */
    hides_before = hides;
    move_mouse(box_x + 500, box_y + 500);
    return 1;
}
static int hidden_at_once(void *w)
{
    (void)w;
    if (hides <= hides_before)
        return 0;
    put_text("off every control: hidden\n");
    ShowWindow(fake_bubble, SW_HIDE);
    *(int *)__brox_test_seam("bubble_hide_requested") = 0;
    *(int *)__brox_test_seam("bubble_delay_cell") = 300;
    delay_start = GetTickCount();
    move_mouse(box_x, box_y);
    /* One show message was counted in the first round, so 0 here means that no second one has
       arrived yet. */
    put_int_line("300 ms delay: shown at once", shows - 1);
    return 1;
}
static int shown_after_the_delay(void *w)
{
    if (shows < 2)
        return 0;
    /* The 20 ms below the 300 allow for the coarse steps of GetTickCount. The unsigned difference
       stays right even if the counter wraps in between. */
    put_yes_no("shown after the delay", GetTickCount() - delay_start >= 280);
    return close_it(w);
}
/* The window, its counting procedure and the hook are all in place before the script starts, so no
   message to the bubble goes uncounted. */
static void bubble(void)
{
    static const step script[] = {bubble_over_box, shown_at_once, hidden_at_once, shown_after_the_delay, 0};
    int v = 3;
    void **hooks = __brox_test_seam("callback_hooks");
    fake_bubble = CreateWindowExA(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, 0, 0, 0, 0);
    bubble_procedure = (void *)SetWindowLongA(fake_bubble, GWL_WNDPROC, (long)bubble_counter);
    hooks[6] = (void *)the_fake_bubble;
    drive(script);
    __razad("%?rd[The width]", &v);
}

static const struct named_case cases[] = {
    {"values", values},
    {"refresh", refresh},
    {"lists", lists},
    {"long_item", long_item_case},
    {"settings", settings},
    {"help_line", help_line},
    {"late_change", late_change},
    {"other_lists", other_lists},
    {"bubble", bubble},
};

/* The number of cases comes from the table's size, so a new case needs only a row there. */
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
