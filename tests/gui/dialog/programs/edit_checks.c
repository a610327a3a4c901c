/* The checks of typed text in the edit boxes of razad windows and the
 * dialogs of a parameter block's lines, driven from inside the program: a
 * thread timer types into a box (WM_CHAR posted to its window, or
 * EM_REPLACESEL for a paste) and, on the next tick, notes what the box
 * shows, what the variable holds and how many beeps the library asked for
 * (MessageBeep seen through a hook of the library's import). Call-backs are
 * built with a frame set-up, as the function check wants them. */
#include <brox/gui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "iat_hook.h"
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

/* Runs scripted checks of a window's typed input and prints what came of them; it compares little
   itself, so the printed text is the result. A case sets up static variables, hands drive() a
   null-ended list of steps, and only then opens the window with __razad or RAZAD. The steps get a
   window and work on its child controls: one puts input in, a later one reports the control's text
   beside the variable's value and mostly puts in the next input. A step returns 0 while the window
   it needs is not there yet. The statics carry state between steps, call-backs and cases. */
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);

long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI FindWindowExA(void *parent, void *after, const char *class_name, const char *text);
int WINAPI GetClassNameA(void *window, char *name, int size);
void *WINAPI SetFocus(void *window);
void *WINAPI GetFocus(void);
int WINAPI IsWindowEnabled(void *window);
int WINAPI WritePrivateProfileStringA(const char *section, const char *key, const char *value, const char *file);

#define WM_GETTEXT 0x000D
#define WM_SETTEXT 0x000C
#define WM_CHAR 0x0102
#define WM_KEYDOWN 0x0100
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define LB_GETTEXT 0x0189
#define LB_GETCURSEL 0x0188
#define LB_SETCURSEL 0x0186
#define LB_GETCOUNT 0x018B
#define LB_GETITEMRECT 0x0198
#define VK_RETURN 0x0D
/* GCC's per-function optimisation attribute: at higher levels the compiler may leave out the frame
   pointer set-up that the function check looks for, so a new call-back needs this mark too. */
#define CALL_BACK __attribute__((optimize("O0")))

#include "razad_steps.h"

/* ---- Beeps and the boxes --------------------------------------------------------- */
static int beeps;
/* Stands in for MessageBeep, so it must keep the same WINAPI signature: under stdcall the called
   function removes the argument from the stack. It makes no sound, and the non-zero result tells
   the caller that the beep succeeded. */
static int WINAPI counted_beep(unsigned type)
{
    (void)type;
    ++beeps;
    return 1;
}
/* Replaces only the import of broxlibc.dll, so beeps asked for by other modules are not counted.
   If the import is not found the case still runs, but its beep counts stay at 0 and the printed
   line tells why. */
static void hook_beeps(void)
{
    if (!brox_hook_import(GetModuleHandleA("broxlibc.dll"), "user32.dll", "MessageBeep", (void *)counted_beep))
        put_text("no import of MessageBeep\n");
}

/* The n-th child of the class (0 the first), null when none. */
static void *child(void *w, const char *class_name, int n)
{
    void *c = 0;
    /* The search goes on from the last child found. With n = 1 the first pass finds child 0 and
       goes round again, and the second finds child 1 and stops. The test of c must come first: a
       null "after" would start the search again at the first child. */
    do
        c = FindWindowExA(w, c, class_name, 0);
    while (c && n-- > 0);
    return c;
}
static void *box_of(void *w, int n) { return child(w, "Edit", n); }

static const char *text_of(void *window)
{
    /* One static buffer serves all calls, so a result holds only until the next call. Print or
       compare one text before asking for another. */
    static char text[40000];
    /* Leaves an empty string if the message writes nothing, instead of the text of the previous
       call. */
    text[0] = 0;
    SendMessageA(window, WM_GETTEXT, sizeof text, (long)text);
    return text;
}

/* Typing: each character posted to the box, after the whole text is selected
 * when asked. The keys go through the message loop, as the user's do. */
static void type_into(void *box, const char *keys, int replace_all)
{
    /* The focus and the selection take effect at once, while the characters are only queued. The
       box has therefore seen none of them when this returns, and a step must leave the reading of
       the result to a later step. */
    SetFocus(box);
    if (replace_all)
        SendMessageA(box, EM_SETSEL, 0, -1);
    /* The cast keeps a character above 127 from being sign-extended into a huge wparam. */
    for (; *keys; ++keys)
        PostMessageA(box, WM_CHAR, (unsigned char)*keys, 1);
}
static void paste_into(void *box, const char *text)
{
    /* Unlike type_into, this sends its messages, so the replacement has been handled by the box on
       return. The whole old text is selected first and is thus replaced, not added to. The 1 lets
       the edit control undo the change. */
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, EM_REPLACESEL, 1, (long)text);
}

/* Clearing the count at the end makes each report cover only the beeps since the one before. The
   argument shown usually points into text_of's buffer, so held must come from another one. */
static void put_state(const char *what, const char *shown, const char *held)
{
    put_text(what), put_text(": stored "), put_text(held);
    put_text(", shows \""), put_text(shown), put_text("\", beeps "), put_int(beeps), put_text("\n");
    beeps = 0;
}
static void put_integer_state(const char *what, void *box, int value)
{
    char held[16];
    sprintf(held, "%d", value);
    put_state(what, text_of(box), held);
}
/* %g gives six significant digits: 12.345 and 3.14 print in full, but a change beyond the sixth
   digit would not show in the report. */
static void put_float_state(const char *what, void *box, double value)
{
    char held[32];
    sprintf(held, "%g", value);
    put_state(what, text_of(box), held);
}

/* ---- %rd ------------------------------------------------------------------------- */
static int number;
/* Written by the call-back while the window handles its input, and printed by a later step. */
static int call_backs, latest_is_number;
static char reason[64];
/* Both questions to the library are asked inside the call-back, as they concern the alteration
   being reported. LATEST_VARIABLE is compared as an address held in an int, so the test is whether
   it names number itself, not whether the values are equal. */
static CALL_BACK int note_alteration(void)
{
    ++call_backs;
    strcpy(reason, __lumipane_string("CALL_BACK_REASON"));
    latest_is_number = __lumipane_info("LATEST_VARIABLE") == (int)&number;
    return 2;
}

/* The first step of a script has to wait until the window is shown. Only then does it clear the
   beeps, so that any made during the opening are left out of the first report. */
static int type_fifteen(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    type_into(box_of(w, 0), "15", 1);
    return 1;
}
static int note_fifteen_type_letters(void *w)
{
    put_integer_state("typed 15", box_of(w, 0), number);
    brox_screenshot(w, "edit_checks_integer_clamped");
    put_text("call-backs "), put_int(call_backs), put_text(", reason "), put_text(reason);
    put_text(latest_is_number ? ", LATEST_VARIABLE the variable\n" : ", LATEST_VARIABLE another\n");
    type_into(box_of(w, 0), "abc", 1);
    return 1;
}
static int note_letters_type_five(void *w)
{
    put_integer_state("typed abc", box_of(w, 0), number);
    type_into(box_of(w, 0), "5", 1);
    return 1;
}
static int note_five_empty_the_box(void *w)
{
    put_integer_state("typed 5", box_of(w, 0), number);
    /* With the whole text selected, a backspace character deletes the selection, which empties the
       box by way of a typed key. */
    type_into(box_of(w, 0), "\b", 1);
    return 1;
}
static int note_empty(void *w)
{
    put_integer_state("emptied", box_of(w, 0), number);
    return close_it(w);
}
/* Starts from 4 with the limits 1 and 10. The script types 15, above the upper limit; abc, which
   is no number; 5, which is in range; and then empties the box, which leaves no number at all. The
   variable is printed after each, so a wrong store shows at the step that caused it. */
static void integer_limits(void)
{
    static const step script[] = {type_fifteen, note_fifteen_type_letters, note_letters_type_five,
                                  note_five_empty_the_box, note_empty, 0};
    hook_beeps();
    number = 4;
    drive(script);
    __razad("%il%^4rd", 1, 10, &number, note_alteration);
}

static int type_letters(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    type_into(box_of(w, 0), "abc", 1);
    return 1;
}
static int note_letters_type_minus(void *w)
{
    put_integer_state("typed abc", box_of(w, 0), number);
    type_into(box_of(w, 0), "-", 1);
    return 1;
}
static int note_minus_type_four(void *w)
{
    put_integer_state("typed -", box_of(w, 0), number);
    /* Typed without selecting all, so it follows the text already there: if the box still shows
       the minus, it now reads -4, which lies within -5 to 5. Replacing the text would give a plain
       4 and lose the point of the step. */
    type_into(box_of(w, 0), "4", 0);
    return 1;
}
static int note_minus_four(void *w)
{
    put_integer_state("then 4", box_of(w, 0), number);
    return close_it(w);
}
/* The lower limit is negative, which makes a lone minus a possible start of a valid number though
   it is not one yet. The old value 3 differs from all that is typed, so the report shows whether
   it was kept. */
static void integer_old_value(void)
{
    static const step script[] = {type_letters, note_letters_type_minus, note_minus_type_four, note_minus_four, 0};
    hook_beeps();
    number = 3;
    drive(script);
    __razad("%il%4rd", -5, 5, &number);
}

/* A box that checks on losing the focus: typing alone changes nothing. */
static int other;
static int type_in_first(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    type_into(box_of(w, 0), "15", 1);
    return 1;
}
static int note_then_leave(void *w)
{
    put_integer_state("typed 15", box_of(w, 0), number);
    /* Moving to the second box is what takes the focus from the first. The result is noted one
       step later, so that messages the library may post in answer are handled first. */
    SetFocus(box_of(w, 1));
    return 1;
}
static int note_after_leaving(void *w)
{
    put_integer_state("left the box", box_of(w, 0), number);
    /* GetFocus sees only windows of the calling thread's message queue, so this must run on the
       thread that owns the window, as a step does. */
    put_text(GetFocus() == box_of(w, 0) ? "the focus is back in the box\n" : "the focus stayed away\n");
    return close_it(w);
}
/* Needs two boxes: the second, with its valid 2, is there only to take the focus. The 15 typed
   into the first is above the upper limit 10, and it is reported both before and after the focus
   leaves. */
static void focus_loss(void)
{
    static const step script[] = {type_in_first, note_then_leave, note_after_leaving, 0};
    hook_beeps();
    number = 4;
    other = 2;
    drive(script);
    __razad("%co[check_on_focus_loss]%il%4rd %4rd", 1, 10, &number, &other);
}

/* ---- %rf ------------------------------------------------------------------------- */
static double real;
static int type_nine_after_the_one(void *w)
{
    void *box = box_of(w, 0);
    if (!shown(w))
        return 0;
    beeps = 0;
    put_float_state("at first", box, real);
    SetFocus(box);
    /* An empty selection from 1 to 1 puts the caret after the first character. In 12.345 a plain
       insertion of the 9 there would give 192.345, so the report shows what the box made of it. */
    SendMessageA(box, EM_SETSEL, 1, 1);
    PostMessageA(box, WM_CHAR, '9', 1);
    return 1;
}
static int note_shift(void *w)
{
    put_float_state("typed 9 after the 1", box_of(w, 0), real);
    brox_screenshot(w, "edit_checks_float_shift");
    return close_it(w);
}
static void float_shift(void)
{
    static const step script[] = {type_nine_after_the_one, note_shift, 0};
    hook_beeps();
    real = 12.345;
    drive(script);
    __razad("%6rf", &real);
}

static int type_point_at_end(void *w)
{
    void *box = box_of(w, 0);
    if (!shown(w))
        return 0;
    beeps = 0;
    put_float_state("at first", box, real);
    SetFocus(box);
    /* Position 4 is just behind the four characters of 3.14, so the new point becomes a second one
       in the same number. */
    SendMessageA(box, EM_SETSEL, 4, 4);
    PostMessageA(box, WM_CHAR, '.', 1);
    return 1;
}
static int note_point_type_letter(void *w)
{
    put_float_state("typed a second .", box_of(w, 0), real);
    type_into(box_of(w, 0), "x", 1);
    return 1;
}
static int note_letter(void *w)
{
    put_float_state("typed x", box_of(w, 0), real);
    /* 2e is the start of a number such as 2e5, but has no exponent digits yet. */
    type_into(box_of(w, 0), "2e", 1);
    return 1;
}
static int note_exponent_letter(void *w)
{
    put_float_state("typed 2e", box_of(w, 0), real);
    return close_it(w);
}
static void float_points(void)
{
    static const step script[] = {type_point_at_end, note_point_type_letter, note_letter, note_exponent_letter, 0};
    hook_beeps();
    real = 3.14;
    drive(script);
    __razad("%rf", &real);
}

/* ---- %rs and %re ----------------------------------------------------------------- */
static char five[5] = "abc";
static int paste_eight(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    paste_into(box_of(w, 0), "12345678");
    return 1;
}
static int note_eight_paste_four(void *w)
{
    put_state("pasted 8 characters", text_of(box_of(w, 0)), five);
    paste_into(box_of(w, 0), "wxyz");
    return 1;
}
static int note_four_paste_five(void *w)
{
    put_state("pasted 4 characters", text_of(box_of(w, 0)), five);
    paste_into(box_of(w, 0), "vwxyz");
    return 1;
}
static int note_five(void *w)
{
    put_state("pasted 5 characters", text_of(box_of(w, 0)), five);
    return close_it(w);
}
/* The array of five holds at most four characters and the ending null. The pastes try eight, far
   too many; four, which just fit; and five, one too many. The size passed with the array must
   remain its true size, since it is the bound the library is given. */
static void string_length(void)
{
    static const step script[] = {paste_eight, note_eight_paste_four, note_four_paste_five, note_five, 0};
    hook_beeps();
    drive(script);
    __razad("%10rs", five, (int)sizeof five);
}

/* A %re box longer than 32768 characters holds a long paste whole. */
#define LONG_BOX 40000
/* Must stay above 32768 to be a long text, and below LONG_BOX so that the text and its null fit in
   the variable. */
#define LONG_TEXT 35000
static char *long_box, *long_text;
static int paste_long(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    /* A limit of 0 asks the edit control for the largest it allows. This comes before the paste,
       so that a smaller limit set earlier does not cut the text. */
    SendMessageA(box_of(w, 0), EM_LIMITTEXT, 0, 0);
    paste_into(box_of(w, 0), long_text);
    return 1;
}
static int note_long(void *w)
{
    /* Checks the variable, not the box: the length shows a cut text, and the comparison also finds
       changed characters in one of the right length. */
    put_text("pasted "), put_int(LONG_TEXT), put_text(" characters: holds "), put_int((int)strlen(long_box));
    put_text(strcmp(long_box, long_text) == 0 ? ", the same text" : ", another text");
    put_text(", beeps "), put_int(beeps), put_text("\n");
    return close_it(w);
}
static void long_multi_line(void)
{
    static const step script[] = {paste_long, note_long, 0};
    int i;
    hook_beeps();
    /* Zeroed memory makes the variable an empty, null-ended string before the window first reads
       it. */
    long_box = calloc(LONG_BOX, 1);
    long_text = malloc(LONG_TEXT + 1);
    /* A repeating alphabet instead of a single letter, so that most lost or moved pieces change
       the text. The last character, at 34999, is d, since 34999 % 26 is 3. */
    for (i = 0; i < LONG_TEXT; ++i)
        long_text[i] = (char)('a' + i % 26);
    long_text[LONG_TEXT] = 0;
    drive(script);
    __razad("%40.3re", long_box, LONG_BOX);
}

/* ---- %pb ------------------------------------------------------------------------- */
static int count = 3, block_call_backs;
static double scale = 1.5;
static char block_reason[64];
/* Kept from the first step, because later steps may be handed the nested dialog's window instead.
   Comparing w with outer tells the two apart, and list stays reachable while the dialog is open. */
static void *outer, *list;
static int list_disabled_inside;
static CALL_BACK int block_changed(void)
{
    ++block_call_backs;
    strcpy(block_reason, __lumipane_string("CALL_BACK_REASON"));
    return 2;
}

/* Reads from the list of the outer window, so list must be set first. It has its own buffer,
   separate from text_of's, but again one that the next call overwrites. */
static const char *line_text(int line)
{
    static char text[256];
    text[0] = 0;
    SendMessageA(list, LB_GETTEXT, (unsigned)line, (long)text);
    return text;
}

static int double_click_first_line(void *w)
{
    if (!shown(w))
        return 0;
    outer = w;
    list = child(w, "ListBox", 0);
    put_text("line before: "), put_text(line_text(0)), put_text("\n");
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    /* Windows delivers a double click as down, up, double-click, up, and the same order is kept
       here. The point is x 4 in the low word and y 4 in the high word, within the first line.
       Posting lets the step return before the dialog opens. */
    PostMessageA(list, WM_LBUTTONDOWN, 1, (4 << 16) | 4);
    PostMessageA(list, WM_LBUTTONUP, 0, (4 << 16) | 4);
    PostMessageA(list, WM_LBUTTONDBLCLK, 1, (4 << 16) | 4);
    PostMessageA(list, WM_LBUTTONUP, 0, (4 << 16) | 4);
    return 1;
}
static int note_dialog_set_seven(void *w)
{
    char class_name[64] = "";
    void *box;
    /* Until the dialog is up, the window given is still the outer one; returning 0 leaves this
       step to be tried again. */
    if (!shown(w) || w == outer)
        return 0;
    box = box_of(w, 0);
    GetClassNameA(w, class_name, sizeof class_name);
    put_text("nested window of class "), put_text(class_name), put_text("\n");
    put_text("static \""), put_text(text_of(child(w, "Static", 0))), put_text("\"\n");
    put_text("edit \""), put_text(text_of(box)), put_text("\"\n");
    /* Has to be read now, while the dialog is open; the next step prints it when the dialog has
       gone. */
    list_disabled_inside = !IsWindowEnabled(list);
    brox_screenshot(w, "edit_checks_parameter_dialog");
    SetFocus(box);
    SendMessageA(box, WM_SETTEXT, 0, (long)"7");
    /* The Return is posted, so it passes through the message loop after the new text has been set. */
    PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
    return 1;
}
static int note_line(void *w)
{
    /* Waits for the dialog to end: only when the outer window is handed in again are the variable,
       the line and the list's state final. */
    if (w != outer)
        return 0;
    put_text("the list was disabled meanwhile: "), put_text(list_disabled_inside ? "yes" : "no");
    put_text(", enabled after: "), put_text(IsWindowEnabled(list) ? "yes" : "no"), put_text("\n");
    put_text("count "), put_int(count), put_text(", line after: "), put_text(line_text(0));
    put_text(", selected line "), put_int((int)SendMessageA(list, LB_GETCURSEL, 0, 0)), put_text("\n");
    put_text("block call-backs "), put_int(block_call_backs), put_text(", reason "), put_text(block_reason);
    put_text("\n");
    return close_it(w);
}
static void parameter_block(void)
{
    static const step script[] = {double_click_first_line, note_dialog_set_seven, note_line, 0};
    drive(script);
    __razad("%^20.4pb%dp[count]%fp[scale]", block_changed, &count, &scale);
}

/* Every kind of line: a float with help text, a C text, an enumerated
 * choice (a double click in the dialog's list ends it) and a user line
 * (its call-back, no dialog). */
static char label[12] = "abc";
static int colour = 1, user_calls;
static char user_reason[64];
static char *colours[] = {"red", "green", "blue", 0};
static CALL_BACK int more(void)
{
    ++user_calls;
    strcpy(user_reason, __lumipane_string("CALL_BACK_REASON"));
    return 2;
}
/* Position in the walk through the lines: line_at is the line being tried, and phase is 0 to open
   it, 1 to act in its dialog, 2 to report when it is done. Neither is set back to its start at the
   beginning of the case. */
static int line_at, phase;
/* The order must match the line codes in parameter_kinds' format, because the values are used as
   line numbers in the list. LINES comes last and so is their count, 4. */
enum { FLOAT_LINE, TEXT_LINE, CHOICE_LINE, USER_LINE, LINES };

/* Works out the click point from the item's rectangle, which is left, top, right, bottom in the
   list's own coordinates. An item with left 0 and top 32 is clicked at x 4, y 34, packed as (34 <<
   16) | 4. The zeroed rectangle gives the point 4, 2 if the list does not fill it in. */
static void double_click(void *list_box, int line)
{
    long rect[4] = {0, 0, 0, 0};
    long at;
    SendMessageA(list_box, LB_SETCURSEL, (unsigned)line, 0);
    SendMessageA(list_box, LB_GETITEMRECT, (unsigned)line, (long)rect);
    at = ((rect[1] + 2) << 16) | (rect[0] + 4);
    PostMessageA(list_box, WM_LBUTTONDOWN, 1, at);
    PostMessageA(list_box, WM_LBUTTONUP, 0, at);
    PostMessageA(list_box, WM_LBUTTONDBLCLK, 1, at);
    PostMessageA(list_box, WM_LBUTTONUP, 0, at);
}
static void note_statics(void *w)
{
    int i;
    void *s;
    for (i = 0; (s = child(w, "Static", i)) != 0; ++i)
        put_text(" \""), put_text(text_of(s)), put_text("\"");
    put_text("\n");
}
/* One step serves all the lines: it returns 0 after each piece of work so as to be called again,
   and gives another result only after the last line. For each line it goes from phase 0 through 1
   to 2 and back to 0, except that the user line skips phase 1. */
static int kinds_of_lines(void *w)
{
    if (!shown(w))
        return 0;
    if (phase == 0) { /* open the line */
        outer = w;
        list = child(w, "ListBox", 0);
        /* Counts the block's call-backs for this line alone. block_reason is not cleared, so it
           shows the latest reason noted, perhaps from an earlier line. */
        block_call_backs = 0;
        double_click(list, line_at);
        /* A user line opens no dialog, so waiting for one in phase 1 would never end. */
        phase = line_at == USER_LINE ? 2 : 1;
        return 0;
    }
    if (phase == 1) { /* act in its dialog */
        void *box;
        if (w == outer)
            return 0;
        put_text("dialog:"), note_statics(w);
        box = box_of(w, 0);
        if (line_at == CHOICE_LINE) {
            void *choices = child(w, "ListBox", 0);
            put_text("choices "), put_int((int)SendMessageA(choices, LB_GETCOUNT, 0, 0)), put_text("\n");
            /* Picks the third of the three choices. The double click itself ends the dialog, so no
               Return is posted here, and box is not used on this path. */
            double_click(choices, 2);
        } else {
            SetFocus(box);
            SendMessageA(box, WM_SETTEXT, 0, (long)(line_at == FLOAT_LINE ? "2.5" : "hello"));
            PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
        }
        phase = 2;
        return 0;
    }
    if (w != outer)
        return 0;
    put_text("line "), put_int(line_at), put_text(": "), put_text(line_text(line_at));
    put_text(", block call-backs "), put_int(block_call_backs), put_text(" "), put_text(block_reason), put_text("\n");
    phase = 0;
    if (++line_at < LINES)
        return 0;
    {
        char value[32];
        sprintf(value, "%g", scale);
        put_text("scale "), put_text(value);
    }
    put_text(", label "), put_text(label), put_text(", colour "), put_int(colour);
    put_text(", user call-backs "), put_int(user_calls), put_text(" "), put_text(user_reason), put_text("\n");
    return close_it(w);
}
static void parameter_kinds(void)
{
    static const step script[] = {kinds_of_lines, 0};
    drive(script);
    __razad("%^30.6pb%?fp[scale][How large]%tp[label]%ep[colour]%up[more]", block_changed, &scale, label,
            (int)sizeof label, colours, &colour, more);
}

/* ---- A Fortran window: blank-padded texts ------------------------------------------ */
static char fortran_text[6];
/* The text has no ending null, so it is written by its size. The brackets make the padding blanks
   visible. */
static void put_fortran_text(const char *what, void *box)
{
    put_text(what), put_text(": holds ["), write(1, fortran_text, sizeof fortran_text);
    put_text("], shows \""), put_text(text_of(box)), put_text("\", beeps "), put_int(beeps), put_text("\n");
    beeps = 0;
}
static int fortran_paste_four(void *w)
{
    if (!shown(w))
        return 0;
    beeps = 0;
    paste_into(box_of(w, 0), "wxyz");
    return 1;
}
static int fortran_note_four_paste_seven(void *w)
{
    put_fortran_text("pasted 4 characters", box_of(w, 0));
    paste_into(box_of(w, 0), "1234567");
    return 1;
}
static int fortran_note_seven_paste_six(void *w)
{
    put_fortran_text("pasted 7 characters", box_of(w, 0));
    paste_into(box_of(w, 0), "123456");
    return 1;
}
static int fortran_note_six(void *w)
{
    put_fortran_text("pasted 6 characters", box_of(w, 0));
    return close_it(w);
}
/* The variable has six characters and no room for a null. Pasting four leaves two to be padded,
   seven is one too many, and six fills it exactly. */
static void fortran_string(void)
{
    static char format[] = "%10rs";
    static const step script[] = {fortran_paste_four, fortran_note_four_paste_seven, fortran_note_seven_paste_six,
                                  fortran_note_six, 0};
    hook_beeps();
    /* Copies six characters and leaves out the literal's null, as the variable is to be
       blank-padded only. */
    memcpy(fortran_text, "abc   ", sizeof fortran_text);
    drive(script);
    /* The lengths of the two texts follow them in the same order: 5 for the format and 6 for the
       variable. */
    RAZAD(2, format, fortran_text, (int)strlen(format), (int)sizeof fortran_text);
}

/* A textual line of a Fortran window is edited in a C copy of its own size. */
static char fortran_name[8];
static int fortran_line_phase;
static int fortran_textual_line(void *w)
{
    if (!shown(w))
        return 0;
    if (fortran_line_phase == 0) {
        outer = w;
        list = child(w, "ListBox", 0);
        put_text("line before: "), put_text(line_text(0)), put_text("\n");
        double_click(list, 0);
        fortran_line_phase = 1;
        return 0;
    }
    if (fortran_line_phase == 1) {
        void *box;
        if (w == outer)
            return 0;
        box = box_of(w, 0);
        put_text("edit \""), put_text(text_of(box)), put_text("\"\n");
        SetFocus(box);
        /* Exactly eight characters, the full size of fortran_name: nothing is left for a blank or
           a null, which is the tightest case for the C copy. */
        SendMessageA(box, WM_SETTEXT, 0, (long)"filled!!");
        PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
        fortran_line_phase = 2;
        return 0;
    }
    if (w != outer)
        return 0;
    put_text("holds ["), write(1, fortran_name, sizeof fortran_name), put_text("], line after: ");
    put_text(line_text(0)), put_text("\n");
    return close_it(w);
}
static void fortran_parameter(void)
{
    static char format[] = "%20.4pb%tp[name]";
    static const step script[] = {fortran_textual_line, 0};
    memcpy(fortran_name, "abc     ", sizeof fortran_name);
    drive(script);
    RAZAD(2, format, fortran_name, (int)strlen(format), (int)sizeof fortran_name);
}

/* ---- Call-back results -------------------------------------------------------------- */
static int shown_other, result_to_give, result_calls;
/* Changes a variable other than the one typed into. Whether the second box then shows 99 tells if
   the window was refreshed on the result given. */
static CALL_BACK int set_other(void)
{
    ++result_calls;
    shown_other = 99;
    return result_to_give;
}
static int type_leading_zero(void *w)
{
    if (!shown(w))
        return 0;
    type_into(box_of(w, 0), "07", 1);
    return 1;
}
static int note_refresh_then_close(void *w)
{
    put_integer_state("typed 07, the call-back gave 1", box_of(w, 0), number);
    put_text("the other box shows \""), put_text(text_of(box_of(w, 1))), put_text("\"\n");
    /* Set before the 8 is typed, so that the call-back it causes gives 0 instead of 1. */
    result_to_give = 0;
    type_into(box_of(w, 0), "8", 1);
    return 1;
}
/* The script has no closing step, unlike the others here: the call-back's 0 has to end the window,
   or __razad does not return and the last lines are not printed. The number goes from 4 to 7 and
   then to 8, within 0 to 100, so the limits play no part. */
static void callback_results(void)
{
    static const step script[] = {type_leading_zero, note_refresh_then_close, 0};
    int returned;
    hook_beeps();
    number = 4;
    shown_other = 1;
    result_to_give = 1;
    drive(script);
    returned = __razad("%il%^4rd %4rd", 0, 100, &number, set_other, &shown_other);
    put_text("typed 8, the call-back gave 0: razad returned "), put_int(returned);
    put_text(", call-backs "), put_int(result_calls), put_text(", stored "), put_int(number), put_text("\n");
}

/* A value read from the settings file is reported though it did not change
 * and the box has no focus. */
static int settings_calls;
static CALL_BACK int settings_call_back(void)
{
    ++settings_calls;
    return 2;
}
static int note_settings(void *w)
{
    /* Waits for the call-back as well as for the window. If no call-back came, this would go on
       returning 0 and the window would stay open. */
    if (!shown(w) || !settings_calls)
        return 0;
    put_integer_state("read from the settings file", box_of(w, 0), number);
    put_text("call-backs "), put_int(settings_calls), put_text("\n");
    return close_it(w);
}
static void settings_report(void)
{
    static const step script[] = {note_settings, 0};
    int save = 0;
    number = 6;
    WritePrivateProfileStringA("USER", "Count", "6", ".\\EDITS.INI");
    drive(script);
    __razad("%ss[.\\edits]Count%^4rd", &save, &number, settings_call_back);
}

/* The cases share statics such as number, beeps, outer and list, and some counters and phases are
   set only by their initialisers. A case run twice in one process would start from what the first
   run left: line_at, for one, would already be 4. */
static const struct named_case cases[] = {
    {"integer_limits", integer_limits},     {"integer_old_value", integer_old_value},
    {"focus_loss", focus_loss},             {"float_shift", float_shift},
    {"float_points", float_points},         {"string_length", string_length},
    {"long_multi_line", long_multi_line},   {"parameter_block", parameter_block},
    {"parameter_kinds", parameter_kinds},   {"fortran_string", fortran_string},
    {"fortran_parameter", fortran_parameter}, {"callback_results", callback_results},
    {"settings_report", settings_report},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
