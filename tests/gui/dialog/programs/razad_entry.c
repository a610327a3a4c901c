/* The razad entries as compiled code calls them: the C form, the descriptor
 * form, RAZAD# and WINDOW_PRINTF## with exactly their words, the pre-packed
 * arguments. Most cases are passive: no window opens, and a fatal GUI error
 * reaches the hook, which writes its text to hook.txt, before the program
 * ends with run-time error 359. Each fatal case is a run of its own. */
#include <brox/gui.h>
#include <stdio.h>
#include <stdlib.h>
#include "gui_driver.h"
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

// Gives the address of an internal variable or function by its name. Each use casts it, and the
// cast has to agree with the real type.
void *__brox_test_seam(const char *name);
int WINAPI GetSystemMetrics(int index);
long WINAPI GetDialogBaseUnits(void);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI CreateThread(void *attributes, unsigned stack, unsigned long(WINAPI *start)(void *), void *parameter,
                          unsigned flags, unsigned *id);

// Mode "wb" starts the file anew and writes the text byte for byte, so hook.txt holds the last
// message without changed line ends.
static void to_the_file(const char *text)
{
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}

// Holds for one window, so cases call it again before each new one. Calls joined by a trailing &
// still build the same window and need it once.
static void passive(void) { __set_passive_razad(to_the_file); }

// The call is made while the argument is worked out, so a case that ends the program inside
// __razad__ prints no "returned" line.
static void say_result(const char *what, int result)
{
    put_text(what);
    put_text(" returned ");
    put_int(result);
    put_text("\n");
}

/* The current razad window's handle (its second word), or "none". */
static void say_window(void)
{
    // The seam gives the address of the pointer, hence the first dereference. A null record and a
    // record with a null handle both count as no window.
    void **w = *(void ***)__brox_test_seam("current_window");
    put_text(w && w[1] ? "a window was made\n" : "no window\n");
}

/* ---- The scan --------------------------------------------------------------- */
static void unknown_code(void) { passive(), __razad__("*C", "text %zq more"); }
// The unknown code comes with a grave accent and a number, so the message can be checked for the
// code's full spelling.
static void unknown_code_as_written(void) { passive(), __razad__("*C", "%`3zq"); }
static void hash_after_the_width(void) { passive(), __razad__("*C", "%5#rd"); }
// The star has an integer to take, so what remains wrong is the code itself. too_few_arguments
// uses the same format without the integer.
static void star_takes_its_argument(void) { passive(), __razad__("*CI", "%*zq", 3); }

/* ---- Continuation --------------------------------------------------------------- */
static void continued_then_unused(void)
{
    passive();
    say_result("abc&", __razad__("*C", "abc&"));
    say_window();
    // The format has no codes, so 1 and 2 are left over. The surplus appears in the call that
    // continues the window, not in the one that began it.
    __razad__("*C*I*I", "def", 1, 2);
}

// Two calls end in & and the third does not, so the window is finished by the last one. Each
// result is printed to tell the stages apart.
static void continued_then_finished(void)
{
    passive();
    say_result("abc&", __razad__("*C", "abc&"));
    say_result("def&", __razad__("*C", "def&"));
    say_result("ghi", __razad__("*C", "ghi"));
    say_window();
}

static void c_window_continued_from_fortran(void)
{
    static char format[] = "def";
    passive();
    __razad__("*C", "abc&");
    // The first argument counts the arguments, here just the format, and the last is the format's
    // length: 3 for "def".
    RAZAD(1, format, 3);
}

static void fortran_window_continued_from_c(void)
{
    static char format[] = "abc&";
    passive();
    // Length 4 takes in the &, so the window stays open for the C call that follows.
    RAZAD(1, format, 4);
    __razad("def");
}

static void fortran_continued_then_unused(void)
{
    // The first format is passed with length 6, so two blanks follow the &. The second call counts
    // 2 arguments, the format and the address of value, and no code takes the value.
    static char first[] = "abc&  ", second[] = "def";
    int value = 1;
    passive();
    say_result("abc&", WINDOW_PRINTF("*C", 1, first, 6));
    WINDOW_PRINTF("*C*I", 2, second, &value, 3);
}

static void left_open_at_exit(void)
{
    passive();
    // No later call finishes this window, so it is still being built when the program ends.
    say_result("abc&", __razad("abc&"));
}

static void late_call(void) { __razad("too late"); }
static void called_at_exit(void)
{
    // Functions given to atexit run in reverse order, so this has to be registered before the
    // first GUI call for late_call to come last.
    atexit(late_call); /* runs after the GUI's own exit clean-up */
    passive();
    say_result("first", __razad(""));
    // Set once more for late_call, since the call above has used up the first setting.
    passive();
}

/* ---- The readers -------------------------------------------------------------- */
static void double_for_an_integer(void) { passive(), __razad__("*C*F", "%*zq", 1.0); }
static void too_few_arguments(void) { passive(), __razad__("*C", "%*zq"); }

// The same mismatch as double_for_an_integer, but the double goes by address, as Fortran passes
// it, and the descriptor F tells its type.
static void fortran_double_for_an_integer(void)
{
    static char format[] = "%*zq";
    double value = 1.0;
    passive();
    WINDOW_PRINTF("*C*F", 2, format, &value, 4);
}

/* The count and the format's hidden length: a value at its address. */
static void fortran_integer_through_its_address(void)
{
    // Length 7 is the four characters of the code and three blanks. The 4 in value reaches the
    // star through its address.
    static char format[] = "%*zq   ";
    int value = 4;
    passive();
    WINDOW_PRINTF("*C*I", 2, format, &value, 7);
}

/* ---- Pre-packed arguments ---------------------------------------------------------- */
static void packed_and_a_descriptor(void)
{
    // Two values are packed beforehand and a third comes with a descriptor, so one call has
    // arguments from both sources.
    passive();
    __add_razad_float(1.5);
    __add_razad_float(2.5);
    __razad__("*C*I", "x", 5);
}

static void packed_integer_taken(void)
{
    passive();
    // The call below passes nothing but a format, so the star can get its integer only from here.
    __add_razad_integer(12);
    __razad("%*zq");
}

static void packed_double_checked(void)
{
    passive();
    // A double is packed where the star needs an integer, so the type has to be known for packed
    // values as well.
    __add_razad_float(2.5);
    __razad("%*zq");
}

static void packed_but_unused(void)
{
    passive();
    *(int *)get_aux_arg_pointer(4, "I") = 9;
    // Nothing in the format takes the integer written through the pointer above, so it is left
    // over.
    __razad("no codes");
}

/* ---- The Fortran form ------------------------------------------------------------ */
static void fortran_trailing_blanks(void)
{
    // Both arrays are exactly filled, four characters and six blanks or three and seven, so there
    // is no ending zero. The length 10 is what marks the end.
    static char format[10] = "abc&      ";
    static char last[10] = "end       ";
    passive();
    say_result("RAZAD# abc&", RAZAD(1, format, 10));
    say_result("RAZAD# end", RAZAD(1, last, 10));
}

/* ---- Settings ----------------------------------------------------------------- */
static void grid_size_after_a_call(void)
{
    passive();
    say_result("razad", __razad("x"));
    // Comes after a window has been finished. wider_than_a_small_grid makes the same setting
    // before its window.
    __set_max_dialog_size(100, 100);
}

static void passive_returns_nothing_made(void)
{
    passive();
    say_result("passive", __razad__("*C", "Hello"));
    say_window();
}

/* The selection box's pending variable: the window becomes a modeless child
 * bound to it, -1 while it is open. */
static void bound_to_a_pending_variable(void)
{
    // Starts at 5, which differs from the -1 of an open window, so the printed value shows whether
    // the variable has been bound.
    int variable = 5;
    passive();
    *(int **)__brox_test_seam("pending_child_variable") = &variable;
    say_result("first&", __razad("first&"));
    put_int_line("variable", variable);
    // Asked between the two calls, while the window is still being built, to see whether the
    // pending address has been taken yet.
    put_yes_no("still pending", *(int **)__brox_test_seam("pending_child_variable") != 0);
    say_result("second", __razad("second"));
    put_int_line("variable", variable);
}

/* ---- A shown window ----------------------------------------------------------- */
static void *shown;
// Runs on a thread of its own because the main thread stays inside __razad until the window
// closes. If no window is found it prints nothing and posts nothing.
static unsigned long WINAPI close_when_shown(void *unused)
{
    (void)unused;
    shown = gui_driver_find("BrennoxDialog", "");
    if (shown) {
        int r[4];
        long units = GetDialogBaseUnits();
        // The low word is the base unit across, the high word the one down. A dialog unit is a
        // quarter of the first and an eighth of the second. With 8 by 16, the 20 units of margin
        // are 20 * 8 / 4 = 40 pixels across and 20 * 16 / 8 = 40 down, before borders and caption.
        int hu = (int)(units & 0xFFFF), vu = (int)((units >> 16) & 0xFFFF);
        /* The empty layout has its margins only, 10 units on every side. */
        int width = 20 * hu / 4 + 2 * GetSystemMetrics(5 /* SM_CXBORDER */);
        int height = 20 * vu / 8 + GetSystemMetrics(4 /* SM_CYCAPTION */) + 2 * GetSystemMetrics(6 /* SM_CYBORDER */);
        GetWindowRect(shown, r);
        /* No narrower than the system lets a captioned window be. */
        if (width < GetSystemMetrics(34 /* SM_CXMINTRACK */))
            width = GetSystemMetrics(34);
        // The plain yes or no comes first. The two widths are printed in addition when they
        // differ, to show by how much.
        put_yes_no("width from the dialog units", r[2] - r[0] == width);
        if (r[2] - r[0] != width)
            put_int(r[2] - r[0]), put_text(" "), put_int(width), put_text("\n");
        put_yes_no("height from the dialog units", r[3] - r[1] == height);
        // Taken before the close is posted, while the window is still there to capture.
        brox_screenshot(shown, "razad_entry_empty");
        PostMessageA(shown, 0x0010 /* WM_CLOSE */, 0, 0);
    }
    return 0;
}

static void a_window_shown_until_closed(void)
{
    // The thread must be started first: the next call returns only after the thread has had the
    // window closed.
    CreateThread(0, 0, close_when_shown, 0, 0, 0);
    say_result("razad", __razad(""));
    say_window();
}

/* ---- The layout's codes through the entry -------------------------------------- */
/* A C descriptor names an int or a double passed by value I and F. */
static void caret_on_a_string(void) { passive(), __razad__("*C*C", "%^ws", "x"); }

static void continued_then_unused_by_a_number(void)
{
    passive();
    __razad__("*C", "abc&");
    // %wd takes the 1, and the 2 is left over. Unlike continued_then_unused, the second format has
    // a code that uses one of the numbers.
    __razad__("*CII", "%wd", 1, 2);
}

static void wd_given_a_double(void) { passive(), __razad__("*C*F", "%wd", 1.0); }
static void wf_given_an_integer(void) { passive(), __razad__("*CI", "%wf", 3); }
// The type is right here and the value is not a number, so this case turns on the value where its
// neighbours turn on the type.
static void wf_given_nan(void) { passive(), __razad__("*CF", "%wf", __builtin_nan("")); }
static void wd_too_few_arguments(void) { passive(), __razad__("*C", "%wd"); }

static void fortran_wf_given_an_integer(void)
{
    static char format[] = "%wf";
    int value = 3;
    passive();
    WINDOW_PRINTF("*C*I", 2, format, &value, 3);
}

// Three stops are announced and given as 10, 5 and 20, so the second lies before the first.
static void tab_stops_out_of_order(void) { passive(), __razad__("*CIII", "%3tl", 10, 5, 20); }
static void tab_stops_without_a_count(void) { passive(), __razad__("*C", "%tl"); }
static void two_centres_on_a_line(void) { passive(), __razad__("*C", "%cn%cn"); }
// One coordinate is -1 and the other 0 here, and the reverse in the next case, so each direction
// is tested by itself.
static void position_off_the_left(void) { passive(), __razad__("*CII", "%ap", -1, 0); }
static void position_off_the_top(void) { passive(), __razad__("*CII", "%ap", 0, -1); }
static void two_pivots(void) { passive(), __razad__("*C", "%pv%pv"); }

static void wider_than_a_small_grid(void)
{
    passive();
    // Must precede the call below, as the limit has to be in force when that window is laid out.
    __set_max_dialog_size(100, 100);
    __razad__("*C*C", "%30xw%ws", "x");
}

/* Each code whose action reads the grave accent takes it without a refusal,
 * and one that does not (%pv) refuses it. A call is passive only once. */
static void grave_accent_where_it_is_used(void)
{
    static const char text[] = "x";
    // None of these formats ends in &, so each call finishes its window, and passive has to be set
    // again before the next.
    passive(), say_result("%`ap", __razad__("*CFF", "%`ap", 1.5, 2.5));
    passive(), say_result("%`cn", __razad__("*C", "%`cn"));
    passive(), say_result("%`nd", __razad__("*C", "%`nd"));
    passive(), say_result("%`nr", __razad__("*C", "%`nr"));
    passive(), say_result("%`rp", __razad__("*CFF", "%`rp", 0.5, 0.5));
    passive(), say_result("%`2tl", __razad__("*CFF", "%`2tl", 2.5, 7.5));
    passive(), say_result("%`ws", __razad__("*C*C", "%`ws", text));
    passive(), say_result("%`wx", __razad__("*CI", "%`wx", 255));
    passive(), say_result("%`xd", __razad__("*CF", "%`xd", 1.5));
    passive(), say_result("%`xw", __razad__("*CF", "%`xw", 2.5));
    // Stands last and without say_result because the refusal ends the program, and any line after
    // it would not run.
    passive(), __razad__("*C", "%`pv");
}

/* The frame allowance of size and place: a dialog frame with the modal frame
 * or a border, a thick re-size frame, a thin-edge one (no thick frame). */
struct frame_case {
    const char *what;
    int dialog_frame, kind;
    int metric_x, metric_y; /* the frame's metrics, twice each */
    // How check_the_frame reads these: the bits of style must all be set, those of no_style must
    // all be clear, and ex_style is compared with bit 0x1 alone.
    unsigned long style, no_style, ex_style;
};
// The thin edge asks for no style bit, so its check rests on the thick frame's bit being absent
// and the modal frame's bit being clear.
static const struct frame_case frames[] = {
    {"modal frame", 1, 0, 5 /* SM_CXBORDER */, 6, 0x00C00000 /* WS_CAPTION */, 0, 0x1 /* WS_EX_DLGMODALFRAME */},
    {"border", 1, 1, 5, 6, 0x00800000 /* WS_BORDER */, 0, 0},
    {"thick frame", 0, 0, 32 /* SM_CXFRAME */, 33, 0x00040000 /* WS_THICKFRAME */, 0, 0},
    {"thin edge", 0, 2, 45 /* SM_CXEDGE */, 46, 0, 0x00040000, 0},
};
// Passes the case to the thread. It is set before the thread starts and left alone until that
// thread has ended, so it needs no lock.
static const struct frame_case *frame_now;
long WINAPI GetWindowLongA(void *window, int index);

// Does the sums of close_when_shown with the metrics of the current case, and then closes the
// window so that the loop in frame_styles can go on.
static unsigned long WINAPI check_the_frame(void *unused)
{
    void *w = gui_driver_find("BrennoxDialog", "");
    (void)unused;
    if (w) {
        int r[4];
        long units = GetDialogBaseUnits();
        int hu = (int)(units & 0xFFFF), vu = (int)((units >> 16) & 0xFFFF);
        int width = 20 * hu / 4 + 2 * GetSystemMetrics(frame_now->metric_x);
        int height = 20 * vu / 8 + GetSystemMetrics(4 /* SM_CYCAPTION */) + 2 * GetSystemMetrics(frame_now->metric_y);
        unsigned long style = (unsigned long)GetWindowLongA(w, -16 /* GWL_STYLE */);
        unsigned long ex_style = (unsigned long)GetWindowLongA(w, -20 /* GWL_EXSTYLE */);
        // Windows keeps a captioned window at least this wide, and the empty layout may come out
        // narrower, so the expected width is raised to match.
        if (width < GetSystemMetrics(34 /* SM_CXMINTRACK */))
            width = GetSystemMetrics(34);
        GetWindowRect(w, r);
        put_text(frame_now->what);
        put_yes_no(" sized", r[2] - r[0] == width && r[3] - r[1] == height);
        put_text(frame_now->what);
        // The extended bit is compared for equality, so the other frames fail if they carry the
        // modal frame's bit, just as the modal one fails without it.
        put_yes_no(" styled", (style & frame_now->style) == frame_now->style && !(style & frame_now->no_style) &&
                                  (ex_style & 0x1) == frame_now->ex_style);
        PostMessageA(w, 0x0010 /* WM_CLOSE */, 0, 0);
    }
    return 0;
}

static void frame_styles(void)
{
    void (*set_frame)(void *, int, int) = (void (*)(void *, int, int))__brox_test_seam("set_frame");
    unsigned i;
    for (i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
        void *thread;
        frame_now = &frames[i];
        // A format of just & begins a window and leaves it open, so set_frame has a record to work
        // on before the window is created.
        __razad("&");
        set_frame(*(void **)__brox_test_seam("current_window"), frame_now->dialog_frame, frame_now->kind);
        // Started after the frame is set and before the call that shows the window, which holds
        // this thread until the close.
        thread = CreateThread(0, 0, check_the_frame, 0, 0, 0);
        __razad("");
        // Without this wait the next round could change frame_now under the old thread, or that
        // thread could find the next window, which has the same class and an empty title.
        WaitForSingleObject(thread, 0xFFFFFFFF);
    }
}

// The call-back exports: harmless without a window; a browser event queues
// its call for the current window with its reason and its own URL copy.
static int browser_callback(void) { return 2; }
static void callback_exports(void)
{
    // Names the first three members of a queue entry so the test can read them. Their order and
    // sizes must agree with the runtime's own entry.
    struct queued {
        void *next;
        const char *reason;
        const char *url;
    } **pending = (struct queued **)__brox_test_seam("pending_calls");
    int (*permits)(void *) = (int (*)(void *))__brox_test_seam("permits_another_callback");
    void **current = (void **)__brox_test_seam("current_window");
    // An array and not a pointer to a literal, because the text is changed further down.
    char url[] = "http://x/";
    // These run before the case has begun any window, and 0x1234 is not the handle of one made
    // here.
    __test();
    __permit_another_callback();
    __permit_callback_in_window((void *)0x1234);
    __flag_browser_action(url, browser_callback, 9);
    put_yes_no("kind 9 queued", *pending != 0);
    // Begins a window without showing it, so the next two events have a current window to be
    // queued for.
    __razad("&");
    __flag_browser_action(url, browser_callback, 3);
    __flag_browser_action(url, browser_callback, 2);
    // Changes the caller's text after queueing. The line printed next still begins with "h" if the
    // entry has its own copy.
    url[0] = 'X';
    // Prints the head of the queue and then the entry after it, so the output also shows the order
    // in which the events are kept.
    put_text((*pending)->reason), put_text(" "), put_text((*pending)->url), put_text("\n");
    put_text(((struct queued *)(*pending)->next)->reason);
    put_text(((struct queued *)(*pending)->next)->url ? " url\n" : " no url\n");
    // Asked on both sides of the permit call, so the two lines show whether that call changes the
    // answer.
    put_yes_no("permitted", permits(*current));
    __permit_another_callback();
    put_yes_no("permitted", permits(*current));
    // The window was begun with & and is never finished, so it is cleared away here and not left
    // open at exit.
    cleanup_razad();
}
static void zptflag(void)
{
    __razad("&");
    // Read while the window begun above is still open, before the clean-up.
    put_int_line("zptflag", *(int *)__brox_test_seam("zptflag_set"));
    cleanup_razad();
}

// The names are what a run asks for and need not equal the function's: shown_until_closed starts
// a_window_shown_until_closed.
static const struct named_case cases[] = {
    {"unknown_code", unknown_code},
    {"unknown_code_as_written", unknown_code_as_written},
    {"hash_after_the_width", hash_after_the_width},
    {"star_takes_its_argument", star_takes_its_argument},
    {"continued_then_unused", continued_then_unused},
    {"continued_then_finished", continued_then_finished},
    {"c_window_continued_from_fortran", c_window_continued_from_fortran},
    {"fortran_window_continued_from_c", fortran_window_continued_from_c},
    {"fortran_continued_then_unused", fortran_continued_then_unused},
    {"left_open_at_exit", left_open_at_exit},
    {"called_at_exit", called_at_exit},
    {"double_for_an_integer", double_for_an_integer},
    {"too_few_arguments", too_few_arguments},
    {"fortran_double_for_an_integer", fortran_double_for_an_integer},
    {"fortran_integer_through_its_address", fortran_integer_through_its_address},
    {"packed_and_a_descriptor", packed_and_a_descriptor},
    {"packed_integer_taken", packed_integer_taken},
    {"packed_double_checked", packed_double_checked},
    {"packed_but_unused", packed_but_unused},
    {"fortran_trailing_blanks", fortran_trailing_blanks},
    {"grid_size_after_a_call", grid_size_after_a_call},
    {"passive_returns_nothing_made", passive_returns_nothing_made},
    {"bound_to_a_pending_variable", bound_to_a_pending_variable},
    {"shown_until_closed", a_window_shown_until_closed},
    {"caret_on_a_string", caret_on_a_string},
    {"continued_then_unused_by_a_number", continued_then_unused_by_a_number},
    {"wd_given_a_double", wd_given_a_double},
    {"wf_given_an_integer", wf_given_an_integer},
    {"wf_given_nan", wf_given_nan},
    {"wd_too_few_arguments", wd_too_few_arguments},
    {"fortran_wf_given_an_integer", fortran_wf_given_an_integer},
    {"tab_stops_out_of_order", tab_stops_out_of_order},
    {"tab_stops_without_a_count", tab_stops_without_a_count},
    {"two_centres_on_a_line", two_centres_on_a_line},
    {"position_off_the_left", position_off_the_left},
    {"position_off_the_top", position_off_the_top},
    {"two_pivots", two_pivots},
    {"wider_than_a_small_grid", wider_than_a_small_grid},
    {"grave_accent_where_it_is_used", grave_accent_where_it_is_used},
    {"frame_styles", frame_styles},
    {"callback_exports", callback_exports},
    {"zptflag", zptflag},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
