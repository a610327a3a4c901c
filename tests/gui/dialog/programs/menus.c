/* The menus of razad windows, shown: the bar's items as the window's menu
 * has them, commands sent as the system sends them (WM_COMMAND of an item's
 * id, WM_MENUSELECT), items added and removed while the window is open,
 * enhanced menus, and the messages of menu texts. A thread timer runs each
 * case's steps while razad waits, each step repeated on every tick until
 * the condition it waits for holds. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"
#include "razad_steps.h"

/* Opens razad windows with several kinds of menu and prints what the system's own menu functions
   say of them. A case arms a null-ended script of steps with drive and then calls __razad, whose
   wait lets the steps run; a step that returns 0 is tried again, one that returns non-zero hands
   on to the next. Steps and call-backs share counters and text buffers: a step zeroes calls and
   posts a command, and the step after it waits until calls is no longer 0. A script ends by
   closing its window, through close_it or through an item whose call-back returns 0. The message
   cases near the end run no script. */
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);

long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI GetMenu(void *window);
void *WINAPI GetSubMenu(void *menu, int position);
void *WINAPI GetSystemMenu(void *window, int revert);
int WINAPI GetMenuItemCount(void *menu);
unsigned WINAPI GetMenuItemID(void *menu, int position);
unsigned WINAPI GetMenuState(void *menu, unsigned item, unsigned flags);
int WINAPI GetMenuStringA(void *menu, unsigned item, char *text, int size, unsigned flags);
void *WINAPI FindWindowA(const char *class_name, const char *caption);
/* Ends the menu of the calling thread only, so it has to be called on the thread that shows the
   popup, as a step on a thread timer is. */
int WINAPI EndMenu(void);
int WINAPI GetCursorPos(long *point);
/* Fills four longs, left, top, right and bottom; left and top are 0 for a client area, so element
   2 is the width. */
int WINAPI GetClientRect(void *window, long *rect);
long WINAPI GetDialogBaseUnits(void);

#define WM_COMMAND 0x0111
#define WM_MENUSELECT 0x011F
#define WM_CONTEXTMENU 0x007B
/* Makes the item argument an index from 0. Without it the same number would be looked up as a
   command id. */
#define MF_BYPOSITION 0x0400
#define MF_CHECKED 0x0008
#define MF_GRAYED 0x0001
#define MF_SEPARATOR 0x0800

/* The texts of a menu's items, separated by ",", a separator "|", a
 * checked item with "+" before it and a grey one with "-". */
static void put_menu(const char *title, void *menu)
{
    /* The count is -1 for a handle that is no menu; the loop then runs no times and only the title
       line comes out. */
    int i, n = GetMenuItemCount(menu);
    put_text(title);
    put_text(":");
    for (i = 0; i < n; ++i) {
        char text[100];
        unsigned state = GetMenuState(menu, (unsigned)i, MF_BYPOSITION);
        /* Open, a separator and a grey Exit under the title File come out as "File: Open,|,-Exit". */
        put_text(i ? "," : " ");
        if (state & MF_SEPARATOR) {
            put_text("|");
            continue;
        }
        if (state & MF_CHECKED)
            put_text("+");
        if (state & MF_GRAYED)
            put_text("-");
        /* Emptied first, so that an item whose text can't be fetched prints as nothing instead of
           what the stack held. */
        text[0] = 0;
        GetMenuStringA(menu, (unsigned)i, text, sizeof text, MF_BYPOSITION);
        put_text(text);
    }
    put_text("\n");
}

/* A command of the menu as the system sends it: the item's id, code 0, no window. */
static void choose(void *w, unsigned id) { PostMessageA(w, WM_COMMAND, id & 0xFFFF, 0); }

/* ---- Call-backs that note what they saw ----------------------------------------- */
static int calls;
/* The texts are copied while the call-back runs, because put_call prints them from a later step,
   when the library's values may have changed. */
static char reason_seen[64], item_seen[200];
/* What noting returns. It stays 2 here, which leaves the window open for the next step; closing
   returns 0 to end it. */
static int result_to_give = 2;
static int noting(void)
{
    ++calls;
    strcpy(reason_seen, __lumipane_string("CALL_BACK_REASON"));
    strcpy(item_seen, __lumipane_string("CURRENT_MENU_ITEM"));
    return result_to_give;
}
/* Leaves reason_seen alone, so after it runs only item_seen is fresh. The 0 it returns closes the
   window, and no step has to do so. */
static int closing(void)
{
    ++calls;
    strcpy(item_seen, __lumipane_string("CURRENT_MENU_ITEM"));
    return 0;
}
static int other_calls;
static int other(void)
{
    other_calls += __lumipane_info("CALL_BACK_WINDOW") != 0 ? 1 : 1;
    return 2;
}
/* Reads CURRENT_MENU_ITEM once more outside the call-back, so the line shows the value during the
   call beside the value after it. */
static void put_call(void)
{
    put_text("call-back ran with "), put_text(reason_seen), put_text(" and \""), put_text(item_seen);
    put_text("\"; afterwards \""), put_text(__lumipane_string("CURRENT_MENU_ITEM")), put_text("\"\n");
}

/* Fits as a last step behind any step that zeroed calls and then chose an item whose call-back is
   noting. */
static int after_call_then_close(void *w)
{
    if (!calls)
        return 0;
    put_call();
    return close_it(w);
}

/* The window's bar and its first sub-menu. */
static void *put_bar_and_file(void *w)
{
    void *bar = GetMenu(w);
    put_menu("bar", bar);
    put_menu("File", GetSubMenu(bar, 0));
    return bar;
}

/* ---- A menu bar ------------------------------------------------------------------ */
static unsigned open_id, exit_id;
/* Runs once the window shows, and leaves the two ids in open_id and exit_id for after_open and for
   the check of the recording in menu_bar. */
static int look_at_bar(void *w)
{
    void *bar;
    if (!shown(w))
        return 0;
    bar = put_bar_and_file(w);
    put_menu("Help", GetSubMenu(bar, 1));
    open_id = GetMenuItemID(GetSubMenu(bar, 0), 0);
    /* The separator takes position 1, so Exit is at 2. */
    exit_id = GetMenuItemID(GetSubMenu(bar, 0), 2);
    put_yes_no("ids from the pool", open_id >= 4000 && open_id < 24000 && exit_id != open_id);
    brox_screenshot(w, "menus_bar");
    /* Zeroed before the command is posted. The command is handled only after this step has
       returned to the loop, so after_open can't mistake an older call for this one. */
    calls = 0;
    choose(w, open_id);
    return 1;
}
static int after_open(void *w)
{
    if (!calls)
        return 0;
    put_call();
    calls = 0;
    /* The call-back of Exit returns 0, which ends the window; the script needs no closing step
       after this one. */
    choose(w, exit_id);
    return 1;
}
static void menu_bar(void)
{
    static const step script[] = {look_at_bar, after_open, 0};
    int returned;
    /* A file left by an earlier run would otherwise be read below as if this run had recorded it. */
    remove("record.txt");
    __start_lumipane_recorder("record.txt");
    drive(script);
    /* Call-backs are given in the order of the items that can be chosen: Open, Exit, About. The
       separator takes none. */
    returned = __razad("Menus%mn[&File[&Open,|,E&xit],&Help[&About]]", noting, closing, other);
    /* Stopped before the file is opened for reading below. */
    __stop_lumipane_recorder();
    put_int_line("razad returned", returned);
    put_text("Exit's call-back saw \""), put_text(item_seen), put_text("\"\n");
    /* No step chooses About, so a count above 0 would mean that a command reached the wrong item's
       call-back. */
    put_int_line("About ran", other_calls);
    {
        FILE *f = fopen("record.txt", "r");
        char line[200];
        int menu_lines = 0, in_order = 0;
        /* A file that could not be opened counts as one without lines, so the case still prints
           its two results. */
        while (f && fgets(line, sizeof line, f)) {
            unsigned number, id;
            /* Both numbers must be read for a line to count; recorded lines of other events fail
               at the literal text and are passed over. */
            if (sscanf(line, "<MENUSELECT,MAIN/%u,%u>", &number, &id) == 2) {
                /* Adds 1 for the first line if it has Open's id and 1 for the second if it has
                   Exit's, so only the right order reaches 2. A third line raises menu_lines but
                   never this sum. */
                in_order += (menu_lines == 0 && id == open_id) || (menu_lines == 1 && id == exit_id);
                ++menu_lines;
            }
        }
        if (f)
            fclose(f);
        put_int_line("recorded menu selections", menu_lines);
        put_yes_no("recorded with their ids in order", in_order == 2);
    }
}

/* ---- A second %mn, and one that continues the last sub-menu ---------------------- */
static int look_and_close(void *w)
{
    if (!shown(w))
        return 0;
    put_bar_and_file(w);
    return close_it(w);
}
static void continued(void)
{
    static const step script[] = {look_and_close, 0};
    drive(script);
    /* \024 is one character, octal 24 or decimal 20, between the label and its accelerator text.
       The four call-backs belong to a, b, c and Edit's item, counted across all three %mn. */
    __razad("%mn[File[a,b]]%mn[[c]]%mn[Edit[100%% x\024Ctrl+X]]", other, other, other, other);
    drive(script);
    /* Here the [[c]] follows Help, not File. Only the bar and File are printed, so the output
       tells whether c strayed into File. */
    __razad("%mn[File[a]]%mn[Help[b]]%mn[[c]]", other, other, other);
}

/* ---- Items added and removed while the window is open --------------------------- */
static unsigned y_id;
/* Works on the live File menu: a is at position 0 and the three additions follow at 1 to 3.
   Printing after each removal shows which item went. */
static int add_and_remove(void *w)
{
    void *file;
    if (!shown(w))
        return 0;
    file = GetSubMenu(GetMenu(w), 0);
    __add_menu_item(file, "x", 0, 0, other);
    __add_menu_item(file, "", 0, 0, 0);
    __add_menu_item(file, "y", 0, 0, other);
    put_menu("added", file);
    /* Taken while y is still in the menu; once it is removed, no position leads to its id any
       more. */
    y_id = GetMenuItemID(file, 3);
    __remove_menu_item(file);
    put_menu("removed once", file);
    __remove_menu_item(file);
    put_menu("removed twice", file);
    other_calls = 0;
    /* Sends the command of an item that is gone. other_calls was zeroed just before, so whatever
       note_removed_command reads comes from this post. */
    choose(w, y_id);
    return 1;
}
/* Adds to the bar itself, not to a sub-menu. Being a step of its own, it also gives the posted
   command of y time to be handled before the count is read. */
static int try_new_bar_item(void *w)
{
    __add_menu_item(GetMenu(w), "Late", 0, 0, other);
    put_menu("bar", GetMenu(w));
    return 1;
}
/* Can't wait for a call, since the point is whether one happens at all; it reads the count as it
   stands and closes. */
static int note_removed_command(void *w)
{
    put_int_line("call-backs run by the removed item's id", other_calls);
    return close_it(w);
}
static void added_and_removed(void)
{
    static const step script[] = {add_and_remove, try_new_bar_item, note_removed_command, 0};
    drive(script);
    __razad("%mn[File[a]]", other);
}

/* ---- Enhanced menus -------------------------------------------------------------- */
typedef const char *(*help_text_fn)(void *window, int id);
/* The ids used in these steps fit a count over the definition in order, sub-menus and separators
   included: File 1, Open 2, the separator 3, Exit 4. */
static int look_at_enhanced(void *w)
{
    void *bar, *file;
    help_text_fn help = (help_text_fn)__brox_test_seam("menu_help_text");
    const char *h;
    if (!shown(w))
        return 0;
    bar = GetMenu(w);
    file = GetSubMenu(bar, 0);
    put_menu("bar", bar);
    put_menu("File", file);
    put_text("ids:");
    put_text(" "), put_int((int)GetMenuItemID(file, 0));
    put_text(" "), put_int((int)GetMenuItemID(file, 2));
    put_text("\n");
    /* The help look-up takes the library's window record, not the window handle that the system
       calls take. */
    h = help(current_record(), 4);
    put_text("help of 4: "), put_text(h ? h : "(none)"), put_text("\n");
    h = help(current_record(), 2);
    put_text("help of 2: "), put_text(h ? h : "(none)"), put_text("\n");
    brox_screenshot(w, "menus_enhanced");
    calls = 0;
    /* Sent, not posted, so the selection is fully handled before the command posted on the next
       line. The low word holds the id 4, and lParam the menu it is in. */
    SendMessageA(w, WM_MENUSELECT, 4, (long)file);
    choose(w, 4);
    return 1;
}
static int after_exit(void *w)
{
    if (!calls)
        return 0;
    put_call();
    __replace_enhanced_menu(0, "[Tools[-gr Zap, -rc Mode]]");
    put_menu("replaced bar", GetMenu(w));
    put_menu("Tools", GetSubMenu(GetMenu(w), 0));
    calls = 0;
    /* Counted the same way in the new definition, Tools is 1, Zap 2 and Mode 3, so this chooses
       Mode. */
    choose(w, 3);
    return 1;
}
/* Looks at what becomes of a definition with no items, both its text and the id of whatever stands
   at position 0. */
static int look_at_dot(void *w)
{
    if (!shown(w))
        return 0;
    put_menu("empty definition", GetMenu(w));
    put_int_line("its id", (int)GetMenuItemID(GetMenu(w), 0));
    return close_it(w);
}
static void enhanced(void)
{
    static const step script[] = {look_at_enhanced, after_exit, after_call_then_close, 0};
    static const step dot[] = {look_at_dot, 0};
    drive(script);
    /* One call-back serves the whole enhanced menu, so CURRENT_MENU_ITEM, noted by noting, is what
       tells the items apart. */
    __razad("Enhanced%`mn", "[File[-ch Open,-se,-he[bye] Exit]]", noting);
    drive(dot);
    __razad("%`mn", "[]", noting);
}

/* ---- Help texts of plain items and the system menu's additions ------------------- */
static int look_at_help(void *w)
{
    help_text_fn help = (help_text_fn)__brox_test_seam("menu_help_text");
    void *file, *system;
    const char *h;
    int n;
    if (!shown(w))
        return 0;
    file = GetSubMenu(GetMenu(w), 0);
    h = help(current_record(), (int)GetMenuItemID(file, 0));
    put_text("help of Open: "), put_text(h ? h : "(none)"), put_text("\n");
    h = help(current_record(), (int)GetMenuItemID(file, 1));
    put_text("help of Save: "), put_text(h ? h : "(none)"), put_text("\n");
    /* A revert argument of 0 gives the window's own copy of the system menu. Any other value would
       reset it and throw away the item that %sm added. */
    system = GetSystemMenu(w, 0);
    n = GetMenuItemCount(system);
    {
        char text[100] = "";
        GetMenuStringA(system, (unsigned)(n - 1), text, sizeof text, MF_BYPOSITION);
        put_text("system menu ends with "), put_text(text), put_text("\n");
    }
    return close_it(w);
}
static void help_texts(void)
{
    static const step script[] = {look_at_help, 0};
    drive(script);
    /* The bracketed help texts follow the menu in item order. The call-backs are for Open, Save
       and the system menu's Extra. */
    __razad("%?mn[File[Open,Save]][Opens a file][Saves it]%sm[Extra]", other, other, other);
}

/* ---- Popup menus ---------------------------------------------------------------- */
/* A context menu from the keyboard (lParam -1) shows the popup at the cursor;
 * its items' commands then run their call-backs. */
static int popup_handle;
static int open_popup(void *w)
{
    if (!shown(w))
        return 0;
    /* Posted, so that this step returns before the popup takes over the thread with its own
       message loop; the timer keeps ticking in that loop and runs see_popup. */
    PostMessageA(w, WM_CONTEXTMENU, (unsigned)w, -1);
    return 1;
}
static int see_popup(void *w)
{
    /* #32768 is the system's window class for menus. The search covers the whole desktop, so
       another program's open menu could be found too. */
    void *shown_menu = FindWindowA("#32768", 0);
    long at[2];
    (void)w;
    if (!shown_menu || !IsWindowVisible(shown_menu))
        return 0;
    GetCursorPos(at);
    put_yes_no("popup shown with POPUP_X and POPUP_Y at the cursor",
               __lumipane_info("POPUP_X") == at[0] && __lumipane_info("POPUP_Y") == at[1]);
    brox_screenshot(shown_menu, "menus_popup");
    /* Ends the popup's loop without a choice, so control gets back to the razad window's wait. */
    EndMenu();
    return 1;
}
static int choose_paste(void *w)
{
    void *shown_menu = FindWindowA("#32768", 0);
    /* The reverse of the test in see_popup: it holds the script back until the popup has gone from
       the screen. */
    if (shown_menu && IsWindowVisible(shown_menu))
        return 0;
    put_menu("popup", (void *)popup_handle);
    calls = 0;
    /* Position 1 is Paste, whose call-back is noting; Cut at position 0 has other, which would
       leave calls at 0 and the script waiting. */
    choose(w, GetMenuItemID((void *)popup_handle, 1));
    return 1;
}
static int choose_beta(void *w)
{
    if (!calls)
        return 0;
    put_call();
    __replace_enhanced_popup_menu(0, "[Alpha,Beta]");
    calls = 0;
    /* In the replaced popup Alpha is 2001 and Beta 2002, by the same count that makes Deep 2003 in
       the first definition after One and Two. */
    choose(w, 2002);
    return 1;
}
static int choose_deep(void *w)
{
    help_text_fn help = (help_text_fn)__brox_test_seam("menu_help_text");
    const char *h;
    if (!shown(w))
        return 0;
    h = help(current_record(), 2003);
    put_text("help of 2003: "), put_text(h ? h : "(none)"), put_text("\n");
    calls = 0;
    choose(w, 2003);
    return 1;
}
static void popups(void)
{
    static const step plain[] = {open_popup, see_popup, choose_paste, after_call_then_close, 0};
    static const step enhanced_popup[] = {choose_deep, choose_beta, after_call_then_close, 0};
    drive(plain);
    /* The address that receives the popup's handle comes before the call-backs. The steps use that
       handle later through popup_handle. */
    __razad("Popup%pm[*Cut\024Ctrl+X,Paste]", &popup_handle, other, noting);
    drive(enhanced_popup);
    __razad("Popup%`pm", "[One,Two[-he[two's] Deep]]", noting);
}

/* ---- The item records ------------------------------------------------------------ */
/* menu_info as window_records.h lays it out. */
struct menu_record {
    /* Records are linked from the newest to the oldest. The fields that are not read here still
       have to stay, because they keep label, position, grey_check and flags at their right
       offsets. */
    struct menu_record *next;
    void *submenu;
    char *help;
    void *owner;
    int id;
    char *label, *accelerator_text;
    void *menu;
    void *bitmaps[4];
    void *callback;
    int position;
    int *grey_variable, *check_variable;
    int last_grey_state, resource_item_id;
    void *grey_check;
    unsigned char flags;
};
typedef struct menu_record *(*seek_menu_fn)(void *menu);
typedef void *(*dummy_menu_fn)(void);
static int empty_popup;
/* Follows next twice without a test for null, so it relies on the Edit menu having exactly the
   three items that records defines. */
static int look_at_records(void *w)
{
    seek_menu_fn seek = (seek_menu_fn)__brox_test_seam("seek_menu");
    struct menu_record *r;
    void *dummy;
    if (!shown(w))
        return 0;
    /* Newest first: Own, Paste, Cut. */
    r = seek(GetSubMenu(GetMenu(w), 0));
    put_text("newest "), put_text(r->label), put_yes_no(" without a grey check", r->grey_check == 0);
    r = r->next;
    put_text(r->label), put_yes_no(" has the clipboard's grey check",
                                   r->grey_check == __brox_test_seam("clipboard_grey_check"));
    r = r->next;
    put_text(r->label), put_yes_no(" has the selection's grey check",
                                   r->grey_check == __brox_test_seam("selection_grey_check"));
    r = seek((void *)empty_popup);
    put_int_line("an empty popup's placeholder: flags", r->flags);
    put_int_line("position", r->position);
    __add_menu_item((void *)empty_popup, "First", 0, 0, other);
    /* Looked up afresh, since the head of the list may be another record after the addition. */
    r = seek((void *)empty_popup);
    put_text(r->label), put_int_line(" at position", r->position);
    put_menu("popup", (void *)empty_popup);
    dummy = ((dummy_menu_fn)__brox_test_seam("dummy_menu"))();
    put_menu("dummy", dummy);
    put_int_line("its id", (int)GetMenuItemID(dummy, 0));
    return close_it(w);
}
static void records(void)
{
    static const step script[] = {look_at_records, 0};
    drive(script);
    /* CUT and PASTE are names given as strings where Own has a function; the grey checks compared
       in look_at_records follow from them. */
    __razad("%mn[Edit[Cut,Paste,Own]]%pm[*]", "CUT", "PASTE", other, &empty_popup);
}

/* ---- A narrow window is widened to its menu bar's estimate ----------------------- */
#define LONG_LABEL "A_menu_label_of_forty_characters_exactly"
static const char kLongLabel[] = LONG_LABEL;
static int measure_width(void *w)
{
    long client[4];
    /* The low word is the average character width in pixels, which equals 4 horizontal layout
       units. */
    const long units = GetDialogBaseUnits() & 0xFFFF;
    if (!shown(w))
        return 0;
    GetClientRect(w, client);
    /* 4 layout units a character and 4 more characters of room, less the few
       pixels by which the frame allowance falls short of the real frame. */
    put_yes_no("as wide as its longest bar label", client[2] >= (long)(sizeof kLongLabel - 1 + 3) * units);
    return close_it(w);
}
static int measure_plain(void *w)
{
    long client[4];
    if (!shown(w))
        return 0;
    GetClientRect(w, client);
    /* With a base unit of 8 pixels the bound is 40 * 8 = 320, while measure_width asks for at
       least 43 * 8 = 344, so no width passes both. */
    put_yes_no("without a menu narrower", client[2] < (long)(sizeof kLongLabel - 1) * (GetDialogBaseUnits() & 0xFFFF));
    return close_it(w);
}
/* The second window has the same text but no menu, so the difference in width can only come from
   the bar. */
static void wide_bar(void)
{
    static const step script[] = {measure_width, 0};
    static const step plain[] = {measure_plain, 0};
    drive(script);
    __razad("%mn[" LONG_LABEL "[x]]x", other);
    drive(plain);
    __razad("x");
}

/* ---- A window of menus and values, for a person to look at ----------------------- */
static int save_values_window(void *w)
{
    if (!shown(w))
        return 0;
    brox_screenshot(w, "menus_and_values");
    put_menu("bar", GetMenu(w));
    return close_it(w);
}
static void values_window(void)
{
    static const step script[] = {save_values_window, 0};
    static const char *items[] = {"alpha", "beta", "gamma", 0};
    static int selection = 2, number = 42, grey = 0;
    static double real_number = 1234.5;
    drive(script);
    /* The arguments follow the format from left to right: two for the menu items, the list and its
       selection, the integer, the real number and the button's grey flag. */
    __razad("%mn[&File[E&xit],&Edit[&Paste]]%4.10lb%nl%rd %10rf%nl%~bt[Grey]", closing, "PASTE", items, &selection,
            &number, &real_number, &grey);
}

/* ---- Messages -------------------------------------------------------------------- */
static void separator_at_top(void) { __razad("%mn[|]"); }
/* This case and the next mix the two kinds of menu bar in both orders, as each order meets the
   clash at a different %mn. */
static void menu_then_enhanced(void) { __razad("%mn[File[a]]%`mn", other, "[b]", other); }
static void enhanced_then_menu(void) { __razad("%`mn%mn[File[a]]", "[b]", other, other); }
static void bad_enhanced(void) { __razad("%`mn", "[a,,b]", other); }
/* Called with no razad window open, so there is no menu to replace. */
static void replace_without(void) { __replace_enhanced_menu(0, "[a]"); }
static void popup_then_enhanced(void) { __razad("%pm[a]%`pm", other, "[b]", other); }
static void enhanced_then_popup(void) { __razad("%`pm%pm[a]", "[b]", other, other); }
/* A made-up handle that no menu of this program was given. */
static void unknown_menu(void) { __remove_menu_item((void *)0x1234); }

/* The first member is the name that run_named_case looks for, the second the function it runs; a
   new case needs its line here to be reachable. */
static const struct named_case cases[] = {
    {"wide_bar", wide_bar},
    {"menu_bar", menu_bar},
    {"continued", continued},
    {"added_and_removed", added_and_removed},
    {"enhanced", enhanced},
    {"help_texts", help_texts},
    {"popups", popups},
    {"separator_at_top", separator_at_top},
    {"menu_then_enhanced", menu_then_enhanced},
    {"enhanced_then_menu", enhanced_then_menu},
    {"bad_enhanced", bad_enhanced},
    {"replace_without", replace_without},
    {"records", records},
    {"values_window", values_window},
    {"popup_then_enhanced", popup_then_enhanced},
    {"enhanced_then_popup", enhanced_then_popup},
    {"unknown_menu", unknown_menu},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
