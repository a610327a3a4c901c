/* The file-name dialogs, file search and the pattern file dialog in shown
 * dialogs: an answer timer finds this process's "#32770" dialog, notes its
 * title, its OK button, the folder it shows and its filters (cmb1), types
 * into its name box (cmb13 in the explorer form, else edt1) and presses a
 * button. Paths are printed from the case's own folder on ("."). The
 * call-backs keep their frames, as the call-back check wants them. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"
#include "razad_steps.h"

/* Drives modal file dialogs from a timer, because the calls that open them do not return until
   they are closed. A case makes its folders and files with set_up, hands a list of answers to
   ANSWER and then makes its calls; answer_tick, run by the dialog's own message loop, uses up one
   entry per tick that finds a dialog. The entries therefore have to stand in the order in which
   dialogs appear. Results are printed after each call, with buffers often filled with a marker
   first so that stray writes can be seen. The two button cases also use drive to press the button
   that opens the dialog. */
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI FindWindowExA(void *parent, void *after, const char *class_name, const char *text);
void *WINAPI GetDlgItem(void *dialog, int id);
int WINAPI GetWindowTextA(void *window, char *text, int size);
unsigned WINAPI GetWindowThreadProcessId(void *window, unsigned *process);
unsigned WINAPI GetCurrentProcessId(void);
int WINAPI UpdateWindow(void *window);
int WINAPI CreateDirectoryA(const char *name, void *security);
unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned disposition,
                         unsigned flags, void *model);
int WINAPI CloseHandle(void *handle);

/* Message numbers and control ids as the Windows headers define them; the CMB and EDT ids are
   fixed by the system's file dialog templates. */
enum {
    WM_SETTEXT = 0x0C, WM_COMMAND = 0x111, BM_CLICK = 0xF5, CB_GETCOUNT = 0x146, CB_GETLBTEXT = 0x148,
    CDM_GETFOLDERPATH = 0x400 + 102, IDOK = 1, IDCANCEL = 2, CMB1 = 0x470, CMB13 = 0x47C, EDT1 = 0x480,
    GENERIC_WRITE = 0x40000000, CREATE_ALWAYS = 2
};

/* ---- Paths from the case's folder -------------------------------------------------- */
static char home[300];
/* Stays 0 until set_up has run, and put_path then prints paths in full. */
static unsigned home_length;

static void put_path(const char *path)
{
    /* With home at C:\t, the path C:\t\two\b.txt is printed as .\two\b.txt, so the output does not
       depend on where the case was started. The comparison is case-sensitive. */
    if (home_length && strncmp(path, home, home_length) == 0)
        put_text("."), put_text(path + home_length);
    else
        put_text(path);
}
static void put_path_line(const char *label, const char *path)
{
    put_text(label), put_text(" "), put_path(path), put_text("\n");
}
static void make_file(const char *name)
{
    /* CREATE_ALWAYS empties a file left by an earlier run. A failed open gives -1, not null, which
       is why the handle is compared with -1 before it is closed. */
    void *file = CreateFileA(name, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    if (file != (void *)-1)
        CloseHandle(file);
}
/* Either list may be null; otherwise it has to end with a null entry. CreateDirectoryA makes one
   level at a time, so a parent has to be listed before its child, as with a and a\b. A folder that
   already exists makes the call fail, which is ignored. */
static void set_up(const char *const *directories, const char *const *files)
{
    /* Read before the first dialog opens, as file dialogs can change the current directory;
       put_current_directory later compares with this value. */
    home_length = GetCurrentDirectoryA(sizeof home, home);
    for (; directories && *directories; ++directories)
        CreateDirectoryA(*directories, 0);
    for (; files && *files; ++files)
        make_file(*files);
}
static void put_current_directory(void)
{
    char here[300];
    GetCurrentDirectoryA(sizeof here, here);
    put_yes_no("current directory kept", strcmp(here, home) == 0);
}

/* ---- The answer timer ----------------------------------------------------------------- */
struct answer {
    const char *typed;  /* into the name box, or null */
    /* The control id sent with WM_COMMAND, IDOK or IDCANCEL. */
    unsigned button;
    int report;         /* print what the dialog shows */
    const char *shot;   /* screenshot name, or null */
};
/* The list is not copied, so it has to outlast the dialogs that it answers; the cases declare
   theirs static. */
static const struct answer *answers;
/* answer_at is the next entry to use and so also the number of entries used up, which short_buffer
   prints. */
static int answer_at, answer_count;

/* The class #32770 is shared by dialogs and message boxes of other programs too, hence the check
   on the process. Hidden dialogs are passed over, so one that is still being built is left for a
   later tick. */
static void *our_dialog(void)
{
    for (void *w = FindWindowExA(0, 0, "#32770", 0); w; w = FindWindowExA(0, w, "#32770", 0)) {
        unsigned process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(w))
            return w;
    }
    return 0;
}
static void report_dialog(void *d, void *box)
{
    char text[300];
    GetWindowTextA(d, text, sizeof text);
    put_text("dialog \""), put_text(text), put_text("\" button \"");
    GetWindowTextA(GetDlgItem(d, IDOK), text, sizeof text);
    put_text(text), put_text("\"\n");
    GetWindowTextA(box, text, sizeof text);
    put_text("  name box \""), put_path(text), put_text("\"\n");
    /* Cleared because the buffer still holds the name box's text, which would be printed as the
       folder if the message wrote nothing. */
    text[0] = 0;
    SendMessageA(d, CDM_GETFOLDERPATH, sizeof text, (long)text);
    put_path_line("  folder", text);
    void *filters = GetDlgItem(d, CMB1);
    /* A dialog without a filter box gives a null handle; the count is then 0 and no filter is
       printed. */
    int n = (int)SendMessageA(filters, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        SendMessageA(filters, CB_GETLBTEXT, (unsigned)i, (long)text);
        put_text("  filter "), put_text(text), put_text("\n");
    }
}
static void WINAPI answer_tick(void *window, unsigned message, unsigned id, unsigned long time)
{
    (void)window, (void)message, (void)id, (void)time;
    void *d = our_dialog();
    /* The timer goes on running between dialogs, and such ticks end here without using an answer. */
    if (!d)
        return;
    void *box = GetDlgItem(d, CMB13);
    if (!box)
        box = GetDlgItem(d, EDT1);
    /* No name box means a message box, which is answered with OK; a file dialog beyond the end of
       the list is cancelled. Either way a line is printed and the case goes on instead of waiting
       for good. */
    if (!box || answer_at >= answer_count) {
        put_text(box ? "unexpected dialog\n" : "unexpected message box\n");
        PostMessageA(d, WM_COMMAND, box ? IDCANCEL : IDOK, 0);
        return;
    }
    /* An entry belongs to a tick, not to a dialog. In the first case "two" with OK moves into that
       folder while the dialog stays open, and the next tick types "b.txt" into the same dialog. */
    const struct answer *a = &answers[answer_at++];
    if (a->report)
        report_dialog(d, box);
    if (a->shot) {
        /* Paints what is still pending, so the screenshot does not catch a half-drawn dialog.
           Report and screenshot both come before the typing and show the dialog as it opened. */
        UpdateWindow(d);
        brox_screenshot(d, a->shot);
    }
    if (a->typed)
        SendMessageA(box, WM_SETTEXT, 0, (long)a->typed);
    /* Posted, not sent: OK may bring up a message box with its own loop, and a sent command would
       hold this tick inside it. */
    PostMessageA(d, WM_COMMAND, a->button, 0);
}
/* Has to be called before the call that opens the dialog. The timer is created once and kept; a
   further call just swaps the list and starts it from the beginning. */
static void answer_with(const struct answer *list, int count)
{
    static unsigned timer;
    answers = list;
    answer_at = 0;
    answer_count = count;
    if (!timer)
        timer = SetTimer(0, 0, 20, answer_tick);
}
/* Takes the name of an array: with a pointer, sizeof would give a wrong count. */
#define ANSWER(list) answer_with(list, (int)(sizeof list / sizeof list[0]))

/* ---- get_file_name: where each dialog starts -------------------------------------- */
static void remembered(void)
{
    static const char *const dirs[] = {"one", "two", "three", 0};
    static const char *const files[] = {"one\\a.txt", "two\\b.txt", 0};
    set_up(dirs, files);
    static const struct answer script[] = {
        {"two", IDOK, 1, 0},  {"b.txt", IDOK, 0, 0}, /* the first, from the current directory */
        {0, IDCANCEL, 1, 0},                         /* the second, where the first was accepted */
        {0, IDCANCEL, 1, 0},                         /* moved by __set_open_dialog_path */
        {0, IDCANCEL, 1, 0},                         /* and back */
        {"a.txt", IDOK, 1, 0},                       /* an initial directory */
    };
    ANSWER(script);
    char name[260] = "";
    put_int_line("first", get_file_name(0, "Open one", name, sizeof name, 0, 0, 1, 0));
    put_path_line("  name", name);
    /* The first dialog was moved into the folder two, so this shows whether that changed the
       program's own directory. */
    put_current_directory();
    /* A name with a path starts the dialog there: the later ones start empty. */
    name[0] = 0;
    put_int_line("second", get_file_name(0, "Open two", name, sizeof name, 0, 0, 1, 0));
    put_int_line("  FILTER_ITEM_SELECTED", __lumipane_info("FILTER_ITEM_SELECTED"));
    char three[300];
    strcpy(three, home), strcat(three, "\\three");
    /* Set once, before the third call. The fourth has no new path, so the folder it reports shows
       whether this one lasts beyond a single dialog. */
    __set_open_dialog_path(three);
    put_int_line("third", get_file_name(0, "Open three", name, sizeof name, 0, 0, 1, 0));
    put_int_line("fourth", get_file_name(0, "Open four", name, sizeof name, 0, 0, 1, 0));
    char one[300];
    strcpy(one, home), strcat(one, "\\one");
    /* The initial directory is an argument here, so the folder reported can be compared with it
       rather than with the place the earlier dialogs left. */
    put_int_line("fifth", get_file_name(0, "Open five", name, sizeof name, 0, one, 0, 0));
    put_path_line("  name", name);
    put_current_directory();
}

/* A buffer of no bytes shows no dialog; a chosen path longer than the
 * buffer is refused by the dialog, and the caller's name stays as it was. */
static void short_buffer(void)
{
    /* Nothing to create; the call is still needed to record the case's folder. */
    set_up(0, 0);
    /* One entry for two calls, as the first should not open a dialog. Once it is used up,
       answer_tick clears away whatever the refused name leaves on the screen. */
    static const struct answer script[] = {{"abcdefghij.txt", IDOK, 0, 0}};
    ANSWER(script);
    char name[16];
    memset(name, 'Z', sizeof name);
    strcpy(name, "orig");
    put_int_line("no room", get_file_name(0, "Save", name, 0, 0, 0, 0, 1));
    /* The size given is 8 although the array has 16 bytes, so writing past the given size would
       land in the marked part. The typed name alone has 14 characters. */
    put_int_line("path longer than the buffer", get_file_name(0, "Save", name, 8, 0, 0, 0, 1));
    int kept = strcmp(name, "orig") == 0;
    /* "orig" and its NUL take bytes 0 to 4, so the Z marks are checked from 5 on. */
    for (unsigned i = 5; i < sizeof name; ++i)
        kept &= name[i] == 'Z';
    put_yes_no("  name kept", kept);
    put_int_line("  dialogs shown", answer_at);
}

/* ---- The filtered dialog --------------------------------------------------------------- */
static void filtered(void)
{
    set_up(0, 0);
    /* The first two entries answer the C calls, the last two the Fortran calls; in both pairs an
       accepted name is followed by a cancel. */
    static const struct answer script[] = {
        {"new.txt", IDOK, 1, 0},
        {0, IDCANCEL, 0, 0},
        {"data.dat", IDOK, 1, 0},
        {0, IDCANCEL, 0, 0},
    };
    ANSWER(script);
    /* Descriptions and patterns run in parallel and end with a null, so the C form needs no count. */
    const char *descriptions[] = {"Text files", 0};
    const char *patterns[] = {"*.txt", 0};
    char name[261] = "first.txt";
    char *chosen = __get_filtered_file("Save text", name, home, descriptions, patterns, 0);
    put_yes_no("the name's buffer", chosen == name);
    put_path_line("  name", name);
    chosen = __get_filtered_file("Save text", name, home, descriptions, patterns, 0);
    /* The name held the path chosen before, so an empty one shows that the cancelled call cleared
       it. */
    put_yes_no("cancelled: null and an empty name", chosen == 0 && name[0] == 0);

    /* The Fortran form: blank-padded texts, count pairs of the arrays. */
    char title[12] = "Pick data   ", fname[40], directory[20];
    char fdescriptions[2][14] = {{'T', 'e', 'x', 't', ' ', 'f', 'i', 'l', 'e', 's', ' ', ' ', ' ', ' '},
                                 {'D', 'a', 't', 'a', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
    /* The elements are 6 characters wide, padded with blanks and without a NUL, so the callee
       depends on the lengths it is given. */
    char fpatterns[2][6] = {{'*', '.', 't', 'x', 't', ' '}, {'*', '.', 'd', 'a', 't', ' '}};
    const int count = 2, must_exist = 0;
    memset(fname, ' ', sizeof fname);
    memset(directory, ' ', sizeof directory);
    memcpy(directory, ".", 1);
    /* The lengths come after the other arguments, in the order of the texts. For the two arrays it
       is the width of one element, 14 and 6, not the size of the whole array. */
    GET_FILTERED_FILE(title, fname, directory, &fdescriptions[0][0], &fpatterns[0][0], &count, &must_exist,
                      sizeof title, sizeof fname, sizeof directory, 14, 6);
    /* The last byte is looked at before the next line overwrites it with a NUL to make the name a
       C string. */
    int padded = fname[sizeof fname - 1] == ' ';
    fname[sizeof fname - 1] = 0;
    for (int i = (int)sizeof fname - 2; i >= 0 && fname[i] == ' '; --i)
        fname[i] = 0;
    put_path_line("Fortran name", fname);
    put_yes_no("  blank-padded", padded);
    /* Filled with x first, so blanks found afterwards must have been written by the cancelled
       call. */
    memset(fname, 'x', sizeof fname);
    GET_FILTERED_FILE(title, fname, directory, &fdescriptions[0][0], &fpatterns[0][0], &count, &must_exist,
                      sizeof title, sizeof fname, sizeof directory, 14, 6);
    int blank = 1;
    for (unsigned i = 0; i < sizeof fname; ++i)
        blank &= fname[i] == ' ';
    put_yes_no("cancelled: all blanks", blank);
}

/* ---- The multiple selection ------------------------------------------------------------ */
static void multiple(void)
{
    static const char *const dirs[] = {"m", 0};
    static const char *const files[] = {"m\\a1.txt", "m\\a2.txt", "m\\a3.txt", 0};
    set_up(dirs, files);
    /* One entry serves the whole case: the later calls are meant to fetch the remaining names
       without a dialog, and an extra one would print an "unexpected" line. */
    static const struct answer script[] = {{"\"a1.txt\" \"a2.txt\" \"a3.txt\"", IDOK, 1, 0}};
    ANSWER(script);
    char m[300];
    strcpy(m, home), strcat(m, "\\m");
    char name[300];
    memset(name, 'Z', sizeof name);
    name[0] = 0;
    put_int_line("first", get_multiple_file_names(0, "Pick three", name, sizeof name, 0, m, 0));
    put_path_line("  name", name);
    put_int_line("second", get_multiple_file_names(0, 0, name, sizeof name, 0, 0, 1));
    put_path_line("  name", name);
    /* One byte short of the third path and its NUL. */
    const int third_length = (int)strlen(m) + (int)strlen("\\a3.txt");
    memset(name, 'Z', sizeof name);
    /* third_length counts the characters of the path without its NUL, so this size is too small by
       exactly one byte. */
    put_int_line("one byte short", get_multiple_file_names(0, 0, name, third_length, 0, 0, 1));
    int untouched = 1;
    for (unsigned i = 0; i < sizeof name; ++i)
        untouched &= name[i] == 'Z';
    put_yes_no("  buffer untouched", untouched);
    /* Asks again with one byte more. The name it prints shows whether the failed call left the
       third file waiting or used it up. */
    put_int_line("third", get_multiple_file_names(0, 0, name, third_length + 1, 0, 0, 1));
    /* The path fills bytes 0 to third_length - 1 and the NUL is at third_length, so this is the
       first byte beyond the size given. */
    put_yes_no("  past the length untouched", name[third_length + 1] == 'Z');
    put_path_line("  name", name);
    /* Three files were picked and three have been asked for, so this shows what the function
       returns when none is left. */
    put_int_line("fourth", get_multiple_file_names(0, 0, name, sizeof name, 0, 0, 1));
    put_current_directory();
}

/* ---- find_file_at ------------------------------------------------------------------------ */
static char events[16][80];
static int event_count, stop_at_found;

__attribute__((optimize("O0"))) static int record_event(void)
{
    const char *reason = __lumipane_string("FIND_FILE_CALLBACK_REASON");
    /* The reason decides which text to ask for: the file found, or else the directory being
       searched. */
    const char *value = __lumipane_string(strcmp(reason, "FILE_FOUND") == 0 ? "FILE_FOUND" : "CHECKING_DIRECTORY");
    /* Reports beyond 16 are dropped to stay within the array, and the exact count tested in
       find_files would still be wrong. */
    if (event_count < 16) {
        strcpy(events[event_count], reason[0] == 'F' ? "found " : "checking ");
        strcat(events[event_count], value);
        ++event_count;
    }
    /* A 1 asks the search to stop. It is given for a found file alone, so reports of directories
       do not end the second search. */
    return stop_at_found && reason[0] == 'F' ? 1 : 0;
}
/* Gives the position of a report, which find_files uses to test the order, or -1 if there was
   none. */
static int event_index(const char *text)
{
    for (int i = 0; i < event_count; ++i)
        if (strcmp(events[i], text) == 0)
            return i;
    return -1;
}
static void find_files(void)
{
    static const char *const dirs[] = {"a", "a\\b", 0};
    static const char *const files[] = {"a\\x.dat", "a\\b\\x.dat", "a\\b\\y.dat", 0};
    set_up(dirs, files);
    /* A literal with a final backslash: the search works on a copy. */
    put_int_line("result", find_file_at("a\\", "X.DAT", record_event));
    static const char *const expected[] = {"checking a", "checking a\\b", "found a\\b\\x.dat", "found a\\x.dat"};
    /* Exactly four reports with four different expected texts found among them leaves no room for
       a duplicate or for y.dat. Their order is tested separately. */
    int all = event_count == 4;
    for (int i = 0; i < 4; ++i)
        all &= event_index(expected[i]) >= 0;
    put_yes_no("a, a\\b and both files reported, nothing else", all);
    put_yes_no("each directory before its contents",
               event_index("checking a") == 0 && event_index("checking a\\b") < event_index("found a\\b\\x.dat"));
    put_text("reason after the search \""), put_text(__lumipane_string("FIND_FILE_CALLBACK_REASON")),
        put_text("\"\n");
    /* The recorded events are cleared before the second search, or its counts would include the
       first one's reports. */
    event_count = 0;
    stop_at_found = 1;
    put_int_line("stopping result", find_file_at("a", "x.dat", record_event));
    int found = 0;
    for (int i = 0; i < event_count; ++i)
        found += events[i][0] == 'f';
    put_int_line("  files reported", found);
    put_text("  the last report "), put_text(events[event_count - 1][0] == 'f' ? "a file" : "a directory"), put_text("\n");
}

/* ---- FILE_OPENR ----------------------------------------------------------------------------- */
static char chosen_file[80];
/* Prints the variable from inside the call-back, which shows that the name was there before it
   ran. The script has no closing step, so the 0 returned here is what ends the window. */
__attribute__((optimize("O0"))) static int file_chosen(void)
{
    put_text("call-back "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text(" ");
    put_path(chosen_file), put_text("\n");
    return 0;
}
static int press_open(void *w)
{
    if (!shown(w))
        return 0;
    /* Posted so that this step can return: a sent click would stay inside the file dialog until it
       was closed. FindWindowExA takes the first button, and the window has just one. */
    PostMessageA(FindWindowExA(w, 0, "Button", 0), BM_CLICK, 0, 0);
    return 1;
}
static void file_openr(void)
{
    static const char *const files[] = {"data.txt", 0};
    set_up(0, files);
    /* Static because its address is used in the initializer of a static list, which has to be
       constant; the text itself is filled in before the dialog can read it. */
    static char typed[300];
    strcpy(typed, home), strcat(typed, "\\data.txt");
    static const struct answer script[] = {{typed, IDOK, 1, 0}};
    ANSWER(script);
    static const step open_steps[] = {press_open, 0};
    drive(open_steps);
    put_int_line("razad returned",
                 __razad("%^bt[Open]", "FILE_OPENR[Choose data]", chosen_file, (int)sizeof chosen_file, file_chosen));
}

/* FILE_OPENW in a Fortran call: the save dialog under the default title
 * shows the variable without its blanks, and the chosen name comes back
 * blank-padded to the variable's length. */
static char fortran_buffer[60];
__attribute__((optimize("O0"))) static int fortran_file_chosen(void)
{
    char trimmed[61];
    /* A Fortran text has no NUL. The copy has one byte more than the variable, so the terminator
       fits even if nothing is trimmed. */
    memcpy(trimmed, fortran_buffer, sizeof fortran_buffer);
    put_yes_no("blank-padded", trimmed[sizeof fortran_buffer - 1] == ' ');
    int n = (int)sizeof fortran_buffer;
    while (n > 0 && trimmed[n - 1] == ' ')
        --n;
    trimmed[n] = 0;
    put_text("call-back "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text(" ");
    put_path(trimmed), put_text("\n");
    return 0;
}
static void file_openw_fortran(void)
{
    set_up(0, 0);
    static const struct answer script[] = {{"out.dat", IDOK, 1, 0}};
    ANSWER(script);
    /* Two blanks follow the action's name, as in a padded Fortran text, and the length passed
       below, 12, counts them but not the NUL. */
    static char format[] = "%^bt[Save]", action[] = "FILE_OPENW  ";
    memset(fortran_buffer, ' ', sizeof fortran_buffer);
    memcpy(fortran_buffer, "first.dat", 9);
    static const step open_steps[] = {press_open, 0};
    drive(open_steps);
    /* The 4 counts the arguments proper: format, action, variable and call-back. The three lengths
       after them belong to the texts in the same order; the call-back has none. */
    put_int_line("razad returned", RAZAD(4, format, action, fortran_buffer, fortran_file_chosen, (int)strlen(format),
                                         (int)sizeof action - 1, (int)sizeof fortran_buffer));
}

/* ---- get_filename ------------------------------------------------------------------------------ */
static void put_pattern_call(const char *proposed, int must_exist)
{
    char name[260];
    int length = sizeof name;
    /* The proposal is copied afresh for each call, so what an earlier call left in the name cannot
       reach the next dialog. */
    strcpy(name, proposed);
    int r = get_filename(0, "Pattern", must_exist, name, &length);
    put_text("returned "), put_int(r), put_text(" name "), put_path(name), put_text("\n");
}
static void pattern(void)
{
    static const char *const dirs[] = {"C:\\PICS", 0};
    static const char *const files[] = {"C:\\PICS\\ONE.PCX", 0};
    set_up(dirs, files);
    /* Six entries for six calls. The first two calls are identical, one cancelled and one
       accepted; the last four are cancelled after a report, which shows how a proposed name is
       divided between folder, filters and name box. */
    static const struct answer script[] = {
        {0, IDCANCEL, 1, "pattern_dialog"},
        {"ONE.PCX", IDOK, 0, 0},
        {0, IDCANCEL, 1, 0}, {0, IDCANCEL, 1, 0}, {0, IDCANCEL, 1, 0}, {0, IDCANCEL, 1, 0},
    };
    ANSWER(script);
    put_pattern_call("C:\\PICS\\*.PCX", 1);
    put_pattern_call("C:\\PICS\\*.PCX", 1);
    put_pattern_call("REPORT.TXT", 0);
    put_pattern_call("NOTES", 1);
    put_pattern_call("A*B.DAT", 1);
    put_pattern_call("\\*.BMP", 1);
}

/* The chosen path fits the name's size exactly, or the dialog refuses it. */
static void pattern_length(void)
{
    static const char *const dirs[] = {"C:\\PICS", 0};
    static const char *const files[] = {"C:\\PICS\\ONE.PCX", 0};
    set_up(dirs, files);
    static const struct answer script[] = {{"ONE.PCX", IDOK, 0, 0}, {"ONE.PCX", IDOK, 0, 0}};
    ANSWER(script);
    char name[40];
    memset(name, 'Z', sizeof name);
    strcpy(name, "C:\\PICS\\*.PCX");
    /* C:\PICS\ONE.PCX has 15 characters, so the size is 16 with its NUL, while the array has 40
       bytes to show a write beyond it. */
    int length = (int)strlen("C:\\PICS\\ONE.PCX") + 1;
    put_int_line("exact room", get_filename(0, 0, 1, name, &length));
    put_text("  name "), put_text(name), put_text("\n");
    put_yes_no("  past its size untouched", name[length] == 'Z');
}

int main(int argc, char **argv)
{
    static const struct named_case cases[] = {
        {"remembered", remembered},     {"short_buffer", short_buffer}, {"filtered", filtered},
        {"multiple", multiple},         {"find_files", find_files},     {"file_openr", file_openr},
        {"file_openw_fortran", file_openw_fortran},
        {"pattern", pattern},           {"pattern_length", pattern_length},
    };
    /* The count comes from the array itself, so a new row in the table needs no other change. */
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
