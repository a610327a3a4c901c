/* The call-back and scroll-bar codes in razad windows that are shown: a
 * thread timer runs each case's steps while razad waits, every step repeated
 * on each tick until the condition it waits for holds. What a code stored
 * is read from the record of a continued window before it is shown; what
 * it does is seen through the messages the system sends. Stops run
 * passive: the hook writes the text to hook.txt. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/procedure_seams.h"
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
// Runs one razad format code per case and prints what its call-backs do, so that the output can be
// compared. A case hands its steps to drive before the razad call that waits, because that call
// comes back after the window has closed; the steps then send messages and read the variables that
// the call-backs changed. Call-backs take no arguments, so counters, answers and copied reasons
// sit in file-level variables shared with the steps. Cases that look into the window record end
// their format with & first, read or change the record, and finish with an empty razad call. The
// table at the end ties a name to each case for main.
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI GetWindowLongA(void *window, int index);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI MoveWindow(void *window, int x, int y, int width, int height, int repaint);
int WINAPI GetScrollRange(void *window, int bar, int *low, int *high);
int WINAPI GetScrollPos(void *window, int bar);
unsigned long WINAPI GetTickCount(void);
void *WINAPI GlobalAlloc(unsigned flags, unsigned long size);
void *WINAPI GlobalLock(void *memory);
int WINAPI GlobalUnlock(void *memory);
}

namespace {

// Win32 message numbers; kUser is WM_USER, from which the hook and text message cases count their
// own.
constexpr unsigned kClose = 0x10, kQueryEndSession = 0x11, kHScroll = 0x114, kVScroll = 0x115, kDropFiles = 0x233,
                   kUser = 0x400;
constexpr int kStyle = -16, kExtendedStyle = -20;
constexpr long kWsHScroll = 0x00100000, kWsVScroll = 0x00200000, kWsExAcceptFiles = 0x10;
// Scroll requests that travel in the low word of wParam. The high word, which would carry a thumb
// position, stays 0 here.
constexpr unsigned kLineDown = 1, kPageDown = 3, kLineUp = 0, kTop = 6, kEndScroll = 8;

template <typename T>
T seam(const char *name)
{
    // The cast is unchecked: T has to match the real type of the named item, since a wrong T still
    // compiles and then reads or calls the wrong thing.
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// The pointer is read afresh at each call, so the result is the window that is current at that
// moment. Call it after a razad format that ends in &.
fancy_window *record() { return *seam<fancy_window **>("current_window"); }

void to_the_file(const char *text)
{
    // Opening with "wb" empties the file, so it holds the latest text alone, and binary mode
    // leaves the line ends as they were passed.
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// Has to run before the razad call that is expected to stop; the stop cases put it first with a
// comma operator.
void passive() { __set_passive_razad(to_the_file); }

const char *reason() { return __lumipane_string("CALL_BACK_REASON"); }
// A call-back that acts on nothing; the call makes it keep its frame.
int noop() { return reason() ? 2 : 2; }

// ---- Start-up, close, post-close and shutdown ------------------------------------------
// The start-up call-back runs once the window shows; a close call-back that
// answers 1 keeps the window, 0 lets it close; the post-close call-back runs
// after it; of two %ew the second answers the end of the session.
int started, close_answer = 1;
int on_startup()
{
    ++started;
    put_text("start-up: "), put_text(reason()), put_text("\n");
    return 2;
}
// The answer is read from close_answer at the moment of closing, so one call-back can refuse the
// first close and allow the second.
int on_close()
{
    put_text("close: "), put_text(reason()), put_text(", answering "), put_int(close_answer), put_text("\n");
    return close_answer;
}
int on_post_close()
{
    put_text("post-close: "), put_text(reason()), put_text("\n");
    return 2;
}
// A witness: its line in the output would mean that the first %ew was still in use after the
// second one had replaced it.
int first_shutdown()
{
    put_text("the replaced shutdown call-back ran\n");
    return 1;
}
// The 0 returned here is to be compared with the number query_and_refuse prints for
// WM_QUERYENDSESSION. SendMessageA is synchronous, so this line comes out before that number.
int on_shutdown()
{
    put_text("shutdown: "), put_text(reason()), put_text("\n");
    return 0;
}
// Waits for both facts, so the later steps do not depend on whether the window shows or the
// start-up call-back runs first.
int after_startup(void *w) { return shown(w) && started; }
int query_and_refuse(void *w)
{
    put_int_line("WM_QUERYENDSESSION answered", static_cast<int>(SendMessageA(w, kQueryEndSession, 0, 0)));
    // close_answer is still 1 here, so this close is refused and the window can be tested again on
    // the next line. Setting it to 0 before this message would let the window go too early.
    SendMessageA(w, kClose, 0, 0);
    put_yes_no("open after a refused close", shown(w));
    close_answer = 0;
    return close_it(w);
}
void life()
{
    static const step script[] = {after_startup, query_and_refuse, nullptr};
    drive(script);
    // The call-backs follow the order of the codes in the format: %sc, %cc, %`cc, then the two
    // %ew.
    put_int_line("razad returned", __razad("Life%sc%cc%`cc%ew%ew", on_startup, on_close, on_post_close,
                                             first_shutdown, on_shutdown));
    put_int_line("start-up calls", started);
}

// ---- The timer ------------------------------------------------------------------------
// The calls that come within one second of the window's showing.
unsigned long timer_start, timer_times[400];
// Number of filled entries in timer_times. start_counting sets it back to 0, which drops calls
// made before the window was seen.
int timer_calls;
// Zero-filled at start, and the copy stops one byte before the end, so the text stays terminated
// even when a reason is cut.
char timer_reason[32];
int on_timer()
{
    // The limit protects the array. It cannot hide a flood: 400 stored calls are far above the
    // highest bound in use, 149.
    if (timer_calls < 400)
        timer_times[timer_calls++] = GetTickCount();
    // Copied because the reason is printed later, from second_passed, and not while this call-back
    // runs.
    strncpy(timer_reason, reason(), sizeof timer_reason - 1);
    return 2;
}
// Takes the start time once the window is shown. Times stored afterwards are not earlier than
// timer_start, so the unsigned differences in second_passed start from 0.
int start_counting(void *w)
{
    if (!shown(w))
        return 0;
    timer_start = GetTickCount();
    timer_calls = 0;
    return 1;
}
// The calls counted must lie within [low, high].
int low_calls, high_calls;
int second_passed(void *w)
{
    // Waits 100 ms beyond the second so that a call due near its end has time to arrive; the loop
    // below then leaves out those later than 1000 ms. Unsigned subtraction stays right when the
    // tick count wraps round.
    if (GetTickCount() - timer_start < 1100)
        return 0;
    int within = 0;
    for (int i = 0; i < timer_calls; ++i)
        within += timer_times[i] - timer_start <= 1000;
    put_text("reason "), put_text(timer_reason), put_text("\n");
    put_text("calls in one second from "), put_int(low_calls), put_text(" to "), put_int(high_calls);
    // The bounds and a yes or no are printed instead of the count, which may differ from run to
    // run. The count itself appears just when it is out of bounds.
    put_text(within >= low_calls && within <= high_calls ? " yes\n" : " no\n");
    if (within < low_calls || within > high_calls)
        put_int_line("calls", within);
    return close_it(w);
}
// seconds: the %dl interval.
void timer_with(double seconds, int low, int high)
{
    static const step script[] = {start_counting, second_passed, nullptr};
    // The bounds have to be in place before the window runs, since second_passed has no other way
    // to get them.
    low_calls = low, high_calls = high;
    // The final & leaves the window unfinished, so the stored interval can be read from the record
    // before the empty razad call below shows it.
    __razad("Timer%dl&", seconds, on_timer);
    put_int_line("stored interval", record()->timer_interval);
    drive(script);
    put_int_line("razad returned", __razad(""));
}
// 250 ms: 3 to 5 calls; below SetTimer's minimum of 10 ms fewer than 150, and
// no busy loop.
void timer() { timer_with(0.25, 3, 5); }
// 0.0004 s is 0.4 ms, less than one whole millisecond. With a 10 ms minimum a second has room for
// about 100 calls, so 149 leaves some slack while a loop without waiting would go past it.
void fast_timer() { timer_with(0.0004, 1, 149); }

// ---- The window's own scroll bars -------------------------------------------------------
int h_position = 0, v_position = 0, scroll_calls;
char scroll_reason[32];
// Shared by both scroll cases. Neither sets scroll_calls back, so the printed counts rely on it
// being 0 when the case starts.
int on_scroll()
{
    ++scroll_calls;
    strncpy(scroll_reason, reason(), sizeof scroll_reason - 1);
    return 2;
}
void put_bar(void *w, const char *what, int bar)
{
    // The limits start at -1 so that a failed GetScrollRange shows up as -1..-1 instead of looking
    // like an empty range.
    int low = -1, high = -1;
    GetScrollRange(w, bar, &low, &high);
    put_text(what), put_text(" range "), put_int(low), put_text(".."), put_int(high);
    put_text(", at "), put_int(GetScrollPos(w, bar)), put_text("\n");
}
// SendMessageA returns after the window has dealt with the message, so the caller can read the
// position variable straight away. The last argument is 0 because a window's own scroll bars have
// no control handle.
void send_scroll(void *w, unsigned message, unsigned request, int times)
{
    for (int i = 0; i < times; ++i)
        SendMessageA(w, message, request, 0);
}
int scroll(void *w)
{
    if (!shown(w))
        return 0;
    const long style = GetWindowLongA(w, kStyle);
    put_yes_no("WS_HSCROLL", (style & kWsHScroll) != 0);
    put_yes_no("WS_VSCROLL", (style & kWsVScroll) != 0);
    put_bar(w, "horizontal", 0);
    put_bar(w, "vertical", 1);
    // Twenty pages of 10 ask for 200 on a range of 100, so the printed position shows whether
    // scrolling stops at the end.
    send_scroll(w, kHScroll, kPageDown, 20);
    put_int_line("after 20 page downs", h_position);
    send_scroll(w, kHScroll, kLineUp, 1);
    put_int_line("a line up", h_position);
    send_scroll(w, kHScroll, kTop, 1);
    put_int_line("to the top", h_position);
    // The vertical bar's call-back runs at the end of the scroll.
    send_scroll(w, kVScroll, kLineDown, 2);
    put_int_line("vertical after two lines", v_position);
    // The format gives on_scroll to %^vs alone, so the horizontal messages above should leave this
    // count untouched.
    put_int_line("call-backs before the end", scroll_calls);
    send_scroll(w, kVScroll, kEndScroll, 1);
    put_text("after the end "), put_int(scroll_calls), put_text(" "), put_text(scroll_reason), put_text("\n");
    // From the top, three pages of 10 ask for 30. Reading the bar again shows whether the system's
    // bar follows, not just the variable.
    send_scroll(w, kHScroll, kPageDown, 3);
    put_bar(w, "horizontal", 0);
    brox_screenshot(w, "event_scroll_bars");
    return close_it(w);
}
void scroll_bars()
{
    static const step script[] = {scroll, nullptr};
    // The vertical variable starts at 3, not 0, so the first printed position shows that razad
    // took it from the variable.
    h_position = 0, v_position = 3;
    drive(script);
    put_int_line("razad returned", __razad("Scrolled%hs%^vs", 10, 100, &h_position, 5, 20, &v_position, on_scroll));
}
// With the grave accent the call-back runs at every step.
int every_step(void *w)
{
    if (!shown(w))
        return 0;
    // No end request is sent with these three lines, so the first count comes from the steps
    // alone; the second shows what the end of the scroll adds.
    send_scroll(w, kHScroll, kLineDown, 3);
    put_int_line("call-backs after three lines", scroll_calls);
    send_scroll(w, kHScroll, kEndScroll, 1);
    put_int_line("after the end", scroll_calls);
    put_int_line("position", h_position);
    return close_it(w);
}
void scroll_every_step()
{
    static const step script[] = {every_step, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%`^hs", 4, 50, &h_position, on_scroll));
}

// ---- Message hooks --------------------------------------------------------------------
constexpr unsigned kFirstHooked = kUser + 0x50, kSecondHooked = kUser + 0x51;
// Prints wParam as well as the reason: send_hooked sends 1 to this message and 2 to the other, so
// a mix-up of the two hooks would be visible.
int first_hook()
{
    put_text("first hook: "), put_text(reason()), put_text(" "), put_int(__lumipane_info("MESSAGE_WPARAM"));
    put_text("\n");
    return 2;
}
int second_hook()
{
    put_text("second hook: "), put_text(reason()), put_text(" "), put_int(__lumipane_info("MESSAGE_WPARAM"));
    put_text("\n");
    return 2;
}
int send_hooked(void *w)
{
    if (!shown(w))
        return 0;
    SendMessageA(w, kFirstHooked, 1, 0);
    SendMessageA(w, kSecondHooked, 2, 0);
    return close_it(w);
}
void message_hooks()
{
    static const step script[] = {send_hooked, nullptr};
    __razad("Hooks%mg%wm&", kFirstHooked, first_hook, kSecondHooked, second_hook);
    put_text("hooks, newest first:");
    // Follows the list from its head to the null at its end. A call-back that is not first_hook is
    // printed as second, which is enough with two hooks.
    for (auto *h = static_cast<message_hook *>(record()->message_hooks); h; h = h->next)
        put_text(" "), put_hex(h->message), put_text(h->callback == reinterpret_cast<void *>(first_hook) ? " first" : " second");
    put_text("\n");
    drive(script);
    put_int_line("razad returned", __razad(""));
}

// ---- Dropped files --------------------------------------------------------------------
void *make_drop(const char *name)
{
    // The block holds a 20-byte DROPFILES header, the name, its NUL and a second NUL that ends the
    // list. For the 13 characters of C:\data\a.dat that makes 20 + 13 + 2 = 35 bytes.
    const unsigned long size = 20 + strlen(name) + 2;
    // GHND zero-fills the block, which supplies the second NUL and leaves fWide at 0, meaning
    // single-byte names. The memory is movable, so it has to be locked before it is written.
    void *memory = GlobalAlloc(0x42 /* GHND */, size);
    auto *block = static_cast<char *>(GlobalLock(memory));
    reinterpret_cast<unsigned *>(block)[0] = 20;  // pFiles
    strcpy(block + 20, name);
    GlobalUnlock(memory);
    return memory;
}
int on_drop()
{
    put_text(reason()), put_text(" "), put_text(__lumipane_string("DROPPED_FILE")), put_text("\n");
    return 2;
}
int drop(void *w)
{
    if (!shown(w))
        return 0;
    put_yes_no("WS_EX_ACCEPTFILES", (GetWindowLongA(w, kExtendedStyle) & kWsExAcceptFiles) != 0);
    // The handle goes out in wParam, as WM_DROPFILES expects, and this step does not use it again.
    SendMessageA(w, kDropFiles, reinterpret_cast<unsigned>(make_drop("C:\\data\\a.dat")), 0);
    return close_it(w);
}
void dropped()
{
    static const step script[] = {drop, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Drop%dr", on_drop));
}

// ---- Movement and re-size ---------------------------------------------------------------
// Counted from the test's own move on: the window's making moves and sizes it too.
int moves, resizes, counting;
// While counting is 0 the test stops before moves++, so early moves leave no trace. Afterwards the
// first move finds 0, prints and makes it 1; later ones just add to the count.
int on_move()
{
    if (counting && !moves++)
        put_text("move: "), put_text(reason()), put_text("\n");
    return 2;
}
int on_resize()
{
    if (counting && !resizes++)
        put_text("re-size: "), put_text(reason()), put_text("\n");
    return 2;
}
int move_it(void *w)
{
    if (!shown(w))
        return 0;
    // Counters are cleared and counting is switched on before MoveWindow, since the move call-back
    // may run inside that call.
    moves = resizes = 0;
    counting = 1;
    int r[4];
    GetWindowRect(w, r);
    // The rectangle is left, top, right, bottom, so r[2] - r[0] is the width. Passing the old
    // width and height makes this a pure move.
    MoveWindow(w, r[0] + 20, r[1] + 10, r[2] - r[0], r[3] - r[1], 1);
    return 1;
}
// Waits for the move to be reported, then prints the re-size count before changing the size; doing
// both at once would not show which message caused which call-back.
int moved(void *w)
{
    if (!moves)
        return 0;
    put_int_line("re-sizes after a move", resizes);
    int r[4];
    GetWindowRect(w, r);
    MoveWindow(w, r[0], r[1], r[2] - r[0] + 30, r[3] - r[1] + 20, 1);
    return 1;
}
// Closes once the re-size call-back has run. Until then the 0 makes the step repeat.
int resized(void *w) { return resizes && close_it(w); }
void movement()
{
    static const step script[] = {move_it, moved, resized, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Moving%mv%`mv", on_move, on_resize));
}

// ---- Text messages of other programs ---------------------------------------------------------
char message_file[300];
int on_message()
{
    put_text(reason()), put_text(" "), put_text(__lumipane_string("message_text")), put_text("\n");
    return 2;
}
extern "C" unsigned WINAPI GetTempPathA(unsigned size, char *path);
extern "C" unsigned WINAPI GetTempFileNameA(const char *path, const char *prefix, unsigned number, char *name);
extern "C" int WINAPI DeleteFileA(const char *name);
int send_text(void *w)
{
    if (!shown(w))
        return 0;
    // The 91 is also the number in the temporary file's name, which links the message to its text.
    // The message is posted, and WM_TIMER gives way to posted messages, so it is handled before
    // the tick that runs close_it.
    PostMessageA(w, kUser + 0xF, 91, 0);
    return 1;
}
void receiver()
{
    static const step script[] = {send_text, close_it, nullptr};
    char directory[300];
    GetTempPathA(sizeof directory, directory);
    // With a number other than 0 the name is built from it, here LPN5B.tmp (91 is 5B in
    // hexadecimal), and no file is created; the fopen below does that.
    GetTempFileNameA(directory, "LPN", 91, message_file);
    // One block of 256 bytes, as a sender writes it.
    char block[256] = "hello receiver";
    FILE *f = fopen(message_file, "wb");
    // The whole block is written, including the zeros that the initializer put after the text. The
    // file is closed before the window can be sent the message.
    fwrite(block, 1, sizeof block, f);
    fclose(f);
    drive(script);
    put_int_line("razad returned", __razad("Receiver%rm", on_message));
    DeleteFileA(message_file);
}

// ---- A window that outlives its razad call ----------------------------------------------
// Its post-close call-back runs when it closes, after its result is stored.
int control_variable;
// Starts at -2, which differs from the -1 that the loop below waits on, so -2 in the output means
// that the call-back did not run.
int post_close_saw = -2;
int note_post_close()
{
    // The value is noted before anything is printed, as this is the moment the case asks about.
    post_close_saw = control_variable;
    return on_post_close();
}
int close_when_shown(void *w) { return shown(w) && close_it(w); }
void modeless_post_close()
{
    static const step script[] = {close_when_shown, nullptr};
    __razad("Modeless%`cc&", note_post_close);
    // The variable is tied to the current window, so this has to come after the & call and before
    // the empty razad call that finishes the window.
    seam<void (*)(fancy_window *, int *)>("set_control_variable")(record(), &control_variable);
    drive(script);
    put_int_line("razad returned", __razad(""));
    // A value of -1 is taken to mean that the window is still open. The steps run from a thread
    // timer, so the loop has to yield for them to be reached.
    while (control_variable == -1)
        __yield_program_control(3);
    put_int_line("variable after", control_variable);
    put_int_line("the variable as the post-close call-back saw it", post_close_saw);
}

// ---- What the codes store -------------------------------------------------------------
// %cc then %`cc is allowed; %ew replaces; the timer's trunc of the milliseconds.
void stored()
{
    passive();
    __razad("%cc%`cc%ew%ew%dl&", on_close, on_post_close, first_shutdown, on_shutdown, 1.2349, on_timer);
    // Kept for the rest of the case: the next razad call also ends in & and adds its codes to the
    // same window.
    fancy_window *w = record();
    put_yes_no("close and post-close both kept", w->close_callback == reinterpret_cast<void *>(on_close) &&
                                                     w->post_close_callback == reinterpret_cast<void *>(on_post_close));
    put_yes_no("the later %ew kept", w->shutdown_callback == reinterpret_cast<void *>(on_shutdown));
    // 1.2349 s is 1234.9 ms: truncation gives 1234, rounding would give 1235.
    put_int_line("1.2349 seconds in ms", w->timer_interval);
    __razad("%hs%vs&", 10, 100, &h_position, 7, 30, &v_position);
    // Entry 1 of the values is the page and entry 0 the range, both reached through pointers. The
    // formats above ask for 10 and 100, then 7 and 30.
    put_text("horizontal page "), put_int(*w->h_scroll_values[1].pointer), put_text(" range ");
    put_int(*w->h_scroll_values[0].pointer), put_text("; vertical page "), put_int(*w->v_scroll_values[1].pointer);
    put_text(" range "), put_int(*w->v_scroll_values[0].pointer), put_text("\n");
    put_yes_no("no call-backs without the caret", !w->h_scroll_callback && !w->v_scroll_callback);
    __razad("");
}

// ---- Stops ------------------------------------------------------------------------------------
void sc_twice() { passive(), __razad("%sc%sc", noop, noop); }
void cc_twice() { passive(), __razad("%cc%cc", noop, noop); }
void post_close_twice() { passive(), __razad("%`cc%`cc", noop, noop); }
// The reverse of the order that the stored case uses with success.
void close_after_post_close() { passive(), __razad("%`cc%cc", noop, noop); }
// The message number has to be the same in both codes, for two different ones are accepted in the
// message_hooks case.
void mg_twice() { passive(), __razad("%mg%mg", 0x401, noop, 0x401, noop); }
// Mixes the two codes on one message number, to show whether they are checked against each other.
void wm_after_mg() { passive(), __razad("%mg%wm", 0x402, noop, 0x402, noop); }
void dl_twice() { passive(), __razad("%dl%dl", 1.0, noop, 2.0, noop); }
// Comparisons with NaN come out false, so a plain test for an interval that is too small would not
// catch it.
void dl_not_a_number() { passive(), __razad("%dl", __builtin_nan(""), noop); }
void dr_twice() { passive(), __razad("%dr%dr", noop, noop); }
void mv_twice() { passive(), __razad("%mv%mv", noop, noop); }
void resize_twice() { passive(), __razad("%`mv%`mv", noop, noop); }
void rm_twice() { passive(), __razad("%rm%rm", noop, noop); }
void hs_twice() { passive(), __razad("%hs%hs", 1, 2, &h_position, 1, 2, &h_position); }
void vs_twice() { passive(), __razad("%vs%vs", 1, 2, &v_position, 1, 2, &v_position); }
// Without the caret there is no call-back argument, so the list ends with the position variable.
void hs_grave_without_caret() { passive(), __razad("%`hs", 1, 2, &h_position); }
// A window that holds a hypertext control takes no %vs.
void vs_with_hypertext()
{
    passive();
    __razad("text&");
    // Lives on the stack, and the record keeps its address, so it has to exist until the razad
    // call below is over; both are in this function.
    window_control other{};
    record()->hypertext = &other;
    __razad("%vs", 1, 2, &v_position);
}

// The functions are local to this file, so a new case can be reached just by adding a row here.
const named_case cases[] = {
    {"life", life},
    {"timer", timer},
    {"fast_timer", fast_timer},
    {"scroll_bars", scroll_bars},
    {"scroll_every_step", scroll_every_step},
    {"message_hooks", message_hooks},
    {"dropped", dropped},
    {"movement", movement},
    {"receiver", receiver},
    {"modeless_post_close", modeless_post_close},
    {"stored", stored},
    {"sc_twice", sc_twice},
    {"cc_twice", cc_twice},
    {"post_close_twice", post_close_twice},
    {"close_after_post_close", close_after_post_close},
    {"mg_twice", mg_twice},
    {"wm_after_mg", wm_after_mg},
    {"dl_twice", dl_twice},
    {"dl_not_a_number", dl_not_a_number},
    {"dr_twice", dr_twice},
    {"mv_twice", mv_twice},
    {"resize_twice", resize_twice},
    {"rm_twice", rm_twice},
    {"hs_twice", hs_twice},
    {"vs_twice", vs_twice},
    {"hs_grave_without_caret", hs_grave_without_caret},
    {"vs_with_hypertext", vs_with_hypertext},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
