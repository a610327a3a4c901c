/* The console layer in a console of its own (BROX_TEST_CONSOLE=80x25): what
 * its calls leave in the cells, the cursor and the title, read back with the
 * console's own calls; keys are fed as input events, from a helper thread
 * while the layer waits. The verdict goes to the original standard output. */
#include <brox/console.h>
#include <brox/threads.h>
#include <stdio.h>
#include <string.h>
#include "program_catchers.h"
#include "screenshot.h"
#include "test_output.h"

/* Drives the console layer case by case and reports as plain text lines what it left behind. A
   case calls the layer, then reads the screen back through read_cells, the cursor through
   verdict_cursor or the title through title_becomes, while verdict carries the findings out past
   the console. The main thread's row readers share row_cells, so a look at a single cell has to
   follow the read of that very row. The pause cases add a second thread, answer_pauses, which
   plays the user while a layer call waits and leaves its notes in static variables. */
#define WINAPI __attribute__((stdcall))
typedef struct { short x, y; } coord;
typedef struct { short left, top, right, bottom; } small_rect;
typedef struct { unsigned short character, attribute; } char_info;
typedef struct { coord size, cursor; unsigned short attribute; small_rect window; coord maximum; } buffer_info;
typedef struct { unsigned long size; int visible; } cursor_info;
/* The fields follow the system's layout of a key event: padding brings the int to offset 4 and the
   whole record takes 20 bytes. WriteConsoleInputA steps through an array by that size, so a
   changed field would shift the second event of feed_key. */
typedef struct {
    unsigned short type, padding;
    int down;
    unsigned short repeat, vk, scan, character;
    unsigned long state;
} input_record;

void *WINAPI GetStdHandle(unsigned long which);
int WINAPI WriteFile(void *file, const void *bytes, unsigned long count, unsigned long *written, void *overlapped);
int WINAPI ReadConsoleOutputA(void *out, char_info *cells, coord size, coord at, small_rect *area);
int WINAPI WriteConsoleOutputCharacterA(void *out, const char *text, unsigned long count, coord at,
                                        unsigned long *written);
int WINAPI GetConsoleScreenBufferInfo(void *out, buffer_info *info);
int WINAPI GetConsoleCursorInfo(void *out, cursor_info *info);
int WINAPI WriteConsoleInputA(void *in, const input_record *events, unsigned long count, unsigned long *written);
unsigned long WINAPI GetConsoleTitleA(char *title, unsigned long size);
int WINAPI SetConsoleTitleA(const char *title);
void *WINAPI CreateThread(void *security, unsigned long stack, unsigned long(WINAPI *start)(void *), void *argument,
                          unsigned long flags, unsigned long *id);
void WINAPI Sleep(unsigned long milliseconds);
unsigned long WINAPI GetTickCount(void);
void *WINAPI GetConsoleWindow(void);
int WINAPI WriteConsoleA(void *out, const void *text, unsigned long count, unsigned long *written, void *reserved);
int WINAPI SetConsoleCursorPosition(void *out, coord at);
int WINAPI SetConsoleTextAttribute(void *out, unsigned short attribute);
int WINAPI SetConsoleOutputCP(unsigned int code_page);
int WINAPI ReadConsoleOutputW(void *out, char_info *cells, coord size, coord at, small_rect *area);

void *WINAPI CreateFileA(const char *name, unsigned long access, unsigned long share, void *security,
                         unsigned long disposition, unsigned long flags, void *template_file);

/* The console's screen buffer, also while standard output is left a pipe. */
static void *console_out(void)
{
    static void *handle;
    /* The handle is opened on the first call and kept, so the many row reads do not open the
       console again. Write access alone would not do, since the cells are read back through it. */
    if (!handle)
        handle = CreateFileA("CONOUT$", 0xC0000000u, 3, 0, 3, 0, 0);
    return handle;
}
/* Unlike console_out this takes the standard handle, so the cases that feed keys need standard
   input to be the console. */
static void *console_in(void) { return GetStdHandle((unsigned long)-10); }

static void verdict(const char *text)
{
    unsigned long written;
    /* WriteFile leaves nothing in a C library buffer, so a verdict is out even if the program ends
       inside the next layer call, as in pause_escape. */
    WriteFile(brox_verdict_output(), text, strlen(text), &written, 0);
}

static void verdict_int(const char *label, int value)
{
    char digits[16];
    int n = 0;
    /* The subtraction is done in unsigned arithmetic because the lowest int has no positive
       counterpart: -2147483648 becomes 2147483648 without overflow. */
    unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
    /* Digits come out lowest first, so -305 is stored as 5, 0, 3 and copied backwards below. The
       test at the end of the loop lets zero still give one digit. */
    do
        digits[n++] = (char)('0' + magnitude % 10);
    while (magnitude /= 10);
    /* Sign, ten digits, '=', line feed and nul take 14 bytes at most, which leaves 66 for the
       label; nothing checks its length. */
    char text[80];
    int k = 0;
    while (*label)
        text[k++] = *label++;
    text[k++] = '=';
    if (value < 0)
        text[k++] = '-';
    while (n)
        text[k++] = digits[--n];
    text[k++] = '\n';
    text[k] = 0;
    verdict(text);
}

/* Holds the row last read on the main thread by read_row, and so by verdict_row too. Cases pick
   single characters and attributes from it right after such a read; the next one replaces them
   all. */
static char_info row_cells[80];

/* The cells of a row into `cells`, with its text (trailing blanks cut) in `text`. */
static void read_cells(int row, char_info *cells, char *text)
{
    /* The caller's text needs 81 bytes: a row filled to its last column sets end to 80 and the nul
       goes to text[80]. */
    coord size = {80, 1}, at = {0, 0};
    /* Both corners belong to the area, so 0 to 79 covers 80 cells and the same row as top and
       bottom covers one row. */
    small_rect area = {0, (short)row, 79, (short)row};
    ReadConsoleOutputA(console_out(), cells, size, at, &area);
    int end = 0;
    for (int i = 0; i < 80; ++i) {
        text[i] = (char)cells[i].character;
        /* Only a non-blank moves the end, so blanks between words stay: "a b" followed by 77
           blanks gives end 3. */
        if (text[i] != ' ')
            end = i + 1;
    }
    text[end] = 0;
}

static void read_row(int row, char *text) { read_cells(row, row_cells, text); }

/* The row's text, bytes above 127 shown as '~'. */
static void verdict_row(const char *label, int row)
{
    char text[81];
    read_row(row, text);
    for (int i = 0; text[i]; ++i)
        if ((unsigned char)text[i] > 127)
            text[i] = '~';
    verdict(label);
    verdict(": [");
    verdict(text);
    verdict("]\n");
}

static void verdict_cursor(void)
{
    buffer_info info;
    GetConsoleScreenBufferInfo(console_out(), &info);
    verdict_int("cursor column", info.cursor.x);
    verdict_int("cursor row", info.cursor.y);
}

static int cursor_visible(void)
{
    cursor_info info;
    GetConsoleCursorInfo(console_out(), &info);
    return info.visible != 0;
}

static input_record key_event(unsigned short vk, char c, int down)
{
    /* A type of 1 marks a key event, and the repeat count of 1 stands for a single stroke. The
       cast to unsigned char keeps a character above 127 from being widened with its sign. */
    input_record event = {1, 0, down, 1, vk, 0, (unsigned char)c, 0};
    return event;
}

static void feed_key(unsigned short vk, char c)
{
    /* Press and release go in with one call, as a real stroke leaves both in the queue. Readers of
       the queue therefore meet a release after each fed key. */
    input_record events[2] = {key_event(vk, c, 1), key_event(vk, c, 0)};
    unsigned long written;
    WriteConsoleInputA(console_in(), events, 2, &written);
}

static void wrap(void)
{
    char text[101];
    /* 100 letters are 20 more than a row holds, so the two wrap modes must treat the tail
       differently. */
    memset(text, 'a', 100);
    text[100] = 0;
    CursorWrapMode(0);
    ConsoleWrite(text);
    FlushConsole();
    verdict_row("wrap off row 0", 0);
    /* row_cells still holds row 0 from the verdict_row above. Its last column tells whether the
       80th letter stayed or was overwritten by the tail. */
    verdict_int("its 80th character", (unsigned char)row_cells[79].character);
    verdict_cursor();
    memset(text, 'b', 100);
    CursorWrapMode(1);
    ConsoleWrite(text);
    FlushConsole();
    /* If the text starts at column 0 of row 1, 80 letters fill that row and 20 go to row 2, with
       the cursor behind them. */
    verdict_row("wrap on row 1", 1);
    verdict_row("row 2", 2);
    verdict_cursor();
}

static void tabs(void)
{
    /* With stops every 8 columns, 3 leads to 8 and 70 to 72, while 75 leads to 80, one past the
       last column, which is the edge case here. */
    static const int columns[] = {3, 70, 75};
    for (int i = 0; i < 3; ++i) {
        SetConsoleCursorPos(columns[i], 5);
        ConsoleWrite("\t");
        FlushConsole();
        verdict_int("tab from column", columns[i]);
        verdict_cursor();
    }
}

static void buffer_mode(void)
{
    /* No flush follows on purpose: the row is read after each step to show at which call the
       buffered text reaches the screen. */
    ConsoleWrite("abc");
    verdict_row("after ConsoleWrite", 0);
    verdict_int("SetConsoleColour(7)", SetConsoleColour(7));
    verdict_row("then", 0);
    verdict_int("SetConsoleColour(4)", SetConsoleColour(4));
    verdict_row("then", 0);
    /* The verdict_row just above read row 0, so this is the colour the first letter really got,
       although the colour has been changed since it was written. */
    verdict_int("attribute of a", row_cells[0].attribute);
    ConsoleWrite("de\n");
    /* The text goes to a throwaway array; the call is made to refresh row_cells. "abc" fills
       columns 0 to 2, so the 'd' looked at next is in column 3. */
    read_row(0, (char[81]){0});
    verdict_int("attribute of d", row_cells[3].attribute);
    verdict_int("ConsoleRedirected", ConsoleRedirected());
    verdict_int("ScreenWidth", ScreenWidth());
    verdict_int("ScreenHeight", ScreenHeight());
}

/* The helper: waits for the pause line, notes it, answers with its key.
 * Before answering it marks the top right cell: a pause line shown while
 * the mark is still there is the one answered (the next one comes after
 * scrolls, which take the mark away, however soon after the key). */
static volatile int pauses_seen, pause_attribute, pause_cursor_visible;
/* Set by pause_lines before the helper is started, and only read by the helper after that. */
static volatile char pause_key;
/* Keeps the text of the first pause line only; later pauses are just counted. */
static char pause_row[81];
static char_info helper_cells[80];   /* the helper's own: it reads while the program does */

static unsigned long WINAPI answer_pauses(void *unused)
{
    for (;;) {
        char text[81];
        /* Taken anew for each pause, so the helper gives up after 20 seconds without a new pause
           line, however long the whole case runs. */
        unsigned long start = GetTickCount();
        for (;;) {
            char top[81];
            /* The corner has to be read before the bottom row. In the other order an answered
               pause line could be caught just before it goes and the corner just after the scroll
               took the mark away, and one pause would count twice. */
            read_cells(0, helper_cells, top);
            /* Kept in a variable because the next read puts row 24 into the same array. */
            int marked = helper_cells[79].character == '#';
            read_cells(24, helper_cells, text);
            if (strstr(text, "PAUSED") && !marked)
                break;
            /* The unsigned difference stays right when the tick count wraps: a start of 0xFFFFFFF0
               and a current value of 0x10 give 32. */
            if (GetTickCount() - start > 20000)
                return 0;
            Sleep(10);
        }
        /* Everything about the pause is noted before the key is fed, since the answer lets the
           program go on and the line may vanish. */
        if (!pauses_seen) {
            memcpy(pause_row, text, sizeof text);
            /* The loop above was left right after reading row 24, so helper_cells holds the pause
               line itself. */
            pause_attribute = helper_cells[12].attribute;
            pause_cursor_visible = cursor_visible();
            brox_screenshot(GetConsoleWindow(), "console_pause");
        }
        /* Counted before the key is fed: once the waiting call returns, pause_lines reads the
           count at once and must find this pause in it. */
        ++pauses_seen;
        /* The mark, too, must be in place before the key. Written later, it could land after the
           program's next scrolls and make the helper pass over a new pause line. */
        coord corner = {79, 0};
        unsigned long written;
        WriteConsoleOutputCharacterA(console_out(), "#", 1, corner, &written);
        /* Escape has the same number as virtual key and as character, so 27 serves for both; the
           other key used here is 'x' on the X key. */
        feed_key(pause_key == 27 ? 27 : 'X', pause_key);
    }
}

static void pause_lines(int background, char key)
{
    /* Stored before CreateThread, since the helper may need it as soon as it runs. */
    pause_key = key;
    /* A background of -1 is this function's own sign for leaving the layer's colours as they are. */
    if (background >= 0)
        SetConsoleBackground(background);
    CreateThread(0, 0, answer_pauses, 0, 0, 0);
    ConsolePauseMode(1);
    /* From the bottom row each line end scrolls the screen, which the helper relies on to lose its
       mark. */
    SetConsoleCursorPos(0, 24);
    /* The count is checked after the 22nd line and reported after the 23rd, which pins the first
       pause to one exact line. */
    for (int i = 1; i <= 23; ++i) {
        ConsoleWrite("line\n");
        if (i == 22 && pauses_seen)
            verdict("paused too early\n");
    }
    verdict_int("pauses after 23 lines", pauses_seen);
    verdict("pause row: [");
    verdict(pause_row);
    verdict("]\n");
    verdict_int("its attribute", pause_attribute);
    verdict_int("cursor visible while paused", pause_cursor_visible);
    /* Asked now, after the pause, to compare with the value the helper noted during it. */
    verdict_int("cursor visible after", cursor_visible());
    verdict_row("row 24 after", 24);
    /* 19 lines and then one more show on which line the second pause falls: the count should
       differ between the two verdicts. */
    for (int i = 0; i < 19; ++i)
        ConsoleWrite("more\n");
    verdict_int("pauses after 19 more", pauses_seen);
    ConsoleWrite("more\n");
    verdict_int("pauses after 20 more", pauses_seen);
}

static void pause_key_x(void) { pause_lines(-1, 'x'); }
static void pause_on_red(void) { pause_lines(4, 'x'); }
static void pause_escape(void)
{
    pause_lines(-1, 27);
    /* Gets into the verdict only if pause_lines returns, that is if Escape lets the waiting
       ConsoleWrite go on. */
    verdict("not reached\n");
}

static void centred(void)
{
    verdict_int("ConsolePrintfC", ConsolePrintfC("hello\n"));
    verdict_row("row 0", 0);
    verdict_cursor();
    ClearPrintfCLine(1);
    /* Each text ends in a carriage return and no line feed, so the three percentages are meant to
       replace each other on one row. */
    for (int p = 10; p <= 30; p += 10)
        ConsolePrintfC("%d%%\r", p);
    verdict_row("row 1", 1);
    verdict_cursor();
}

static void box(void)
{
    SetConsoleCursorPos(0, 2);
    verdict_int("ConsoleBoxPrint", ConsoleBoxPrint(2, 16, 16, "ab\ncde"));
    char hex[8];
    for (int row = 2; row <= 6; ++row) {
        char text[81];
        read_row(row, text);
        verdict_int("row", row);
        verdict("  from column 36:");
        /* Cells are given as hexadecimal codes because verdict_row would show each frame character
           above 127 as the same '~'. The nul is stored where format_unsigned's returned pointer
           says the digits end. */
        for (int i = 36; i < 44; ++i) {
            *format_unsigned(hex, (unsigned char)row_cells[i].character, 16, 2, 0) = 0;
            verdict(" ");
            verdict(hex);
        }
        verdict("\n");
        /* Still the row read at the top of this pass, so the codes and both attributes belong
           together. */
        verdict_int("  attribute at 43", row_cells[43].attribute);
        verdict_int("  attribute at 37", row_cells[37].attribute);
    }
    brox_screenshot(GetConsoleWindow(), "console_box");
    verdict_int("SetBoxShadow(16)", SetBoxShadow(16));
    verdict_int("SetBoxShadow(-1)", SetBoxShadow(-1));
    SetConsoleCursorPos(0, 10);
    ConsoleBoxPrint(2, 16, 16, "ab\ncde");
    /* Counts cells of code 219 over rows 10 to 15, one row more than was listed for the first box.
       Cut trailing blanks do not matter to the count. */
    int blocks = 0;
    for (int row = 10; row <= 15; ++row) {
        char text[81];
        read_row(row, text);
        for (int i = 0; text[i]; ++i)
            blocks += (unsigned char)text[i] == 219;
    }
    verdict_int("full blocks without a shadow", blocks);
}

/* Standard output left a pipe: __ConsolePrintf still reaches the console. */
static void device_printf(void)
{
    verdict_int("ConsoleRedirected", ConsoleRedirected());
    verdict_int("__ConsolePrintf", __ConsolePrintf("zz"));
    verdict_row("row 0", 0);
}

static void keys(void)
{
    /* Both strokes are queued before the first read, four events in all. GET_KEY1# can therefore
       reach 'b' only by passing over the release of 'a'. */
    feed_key('A', 'a');
    feed_key('B', 'b');
    short key = 0;
    verdict_int("GET_KEY#", GET_KEY(&key));
    verdict_int("its key", key);
    verdict_int("GET_KEY1# after it", GET_KEY1(&key));
    /* A release without its press shows whether the layer takes a key going up for a key. */
    input_record release = key_event('C', 'c', 0);
    unsigned long written;
    WriteConsoleInputA(console_in(), &release, 1, &written);
    verdict_int("KEY_WAITING# with a release", KEY_WAITING());
    verdict_int("GET_KEY1# of a release", GET_KEY1(&key));
    /* F1 carries the character 0, so it can be told only by its virtual key. KEY_WAITING# must
       leave it in the queue for the read that follows. */
    feed_key(0x70, 0);
    verdict_int("KEY_WAITING# with F1", KEY_WAITING());
    GET_KEY_OR_YIELD(&key);
    verdict_int("GET_KEY_OR_YIELD#", key);
    feed_key('Q', 'q');
    verdict_int("getch", getch());
}

/* Output of the C library between the layer's: the layer goes on after it. */
static void other_output(void)
{
    SetConsoleCursorPos(0, 3);
    ConsoleWrite("ab");
    /* Without this flush the layer could still hold "ab" when the C library writes, and the row
       would say nothing about where the layer goes on. */
    FlushConsole();
    printf("cd");
    /* Likewise pushes "cd" out before the layer writes again, so that the row can read "abcdef". */
    fflush(stdout);
    ConsoleWrite("ef\n");
    verdict_row("row 3", 3);
    verdict_cursor();
    /* Starting on row 4, 20 lines bring the cursor to row 24 and the other 10 scroll. Number 29
       should end on row 23, with "ghij" below it. */
    for (int i = 0; i < 30; ++i)
        ConsolePrintf("%6d %s\n", i, "lines that scroll");
    printf("gh");
    fflush(stdout);
    ConsoleWrite("ij");
    FlushConsole();
    verdict_row("row 23", 23);
    verdict_row("row 24", 24);
    verdict_cursor();
}

/* Rows from `first` to `last` and the cursor. */
static void verdict_rows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        /* The row number always gets two digits, so row 5 is labelled "row 05"; this holds up to
           row 99. */
        char label[12] = "row ";
        label[4] = (char)('0' + row / 10);
        label[5] = (char)('0' + row % 10);
        label[6] = 0;
        verdict_row(label, row);
    }
    verdict_cursor();
}

static void verdict_attribute(const char *label, int row, int column)
{
    char text[81];
    /* Only the cells are wanted here; the text is read because read_row fills both. */
    read_row(row, text);
    verdict_int(label, row_cells[column].attribute);
}

static void program_write(const char *text)
{
    unsigned long written;
    /* Goes straight to the screen buffer, past both the layer and the C library, so the layer is
       not told that the cursor moved. */
    WriteConsoleA(console_out(), text, strlen(text), &written, 0);
}

static void program_cursor(int column, int row)
{
    coord at = {(short)column, (short)row};
    SetConsoleCursorPosition(console_out(), at);
}

/* Lines that end on the bottom row, in the middle, exactly at the width
 * with wrap on and off, without a line end and after a carriage return. */
static void line_ends(void)
{
    /* The longest content is 100 letters, "\nnext\n" and the nul, 107 bytes. */
    char text[120];
    verdict("-- a line on the bottom row\n");
    /* The line end on row 24 scrolls the screen, so the text is looked for one row higher, on row
       23. */
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("%6d %s\n", 1, "bottom");
    verdict_rows(23, 24);
    verdict_attribute("its attribute", 23, 0);
    verdict("-- in the middle, then text without a line end\n");
    SetConsoleCursorPos(0, 10);
    ConsolePrintf("middle\n");
    ConsolePrintf("no end");
    verdict_rows(10, 11);
    verdict("-- 80 characters in the middle\n");
    memset(text, 'w', 80);
    text[80] = 0;
    SetConsoleCursorPos(0, 12);
    ConsolePrintf("%s", text);
    verdict_rows(12, 13);
    verdict("-- 80 characters and a line end on the bottom row\n");
    /* Exactly a full row, where wrapping and the line end may each cause a scroll; four rows are
       listed so that a doubled one shows. */
    memset(text, 'v', 80);
    text[80] = '\n';
    text[81] = 0;
    SetConsoleCursorPos(0, 24);
    ConsoleWrite(text);
    verdict_rows(21, 24);
    verdict("-- 79 characters and a line end on the bottom row\n");
    /* One letter short of the width: the row is not full when the line end comes, which separates
       this from the case above. */
    memset(text, 'u', 79);
    text[79] = '\n';
    text[80] = 0;
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("%s", text);
    verdict_rows(22, 24);
    verdict("-- wrap off\n");
    memset(text, 'c', 100);
    strcpy(text + 100, "\nnext\n");
    CursorWrapMode(0);
    SetConsoleCursorPos(0, 15);
    ConsolePrintf("%s", text);
    verdict_rows(15, 16);
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("%s", text);
    verdict_rows(23, 24);
    /* Wrapping is turned on again because the cases below are written for it. */
    CursorWrapMode(1);
    verdict("-- carriage returns\n");
    SetConsoleCursorPos(0, 17);
    /* After the return "XY" covers the first two letters only, so the row should read "XYcdef".
       The next text gives "Xbc" and leaves the cursor at column 1. */
    ConsolePrintf("abcdef\rXY\n");
    ConsolePrintf("abc\rX");
    verdict_rows(17, 18);
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("abcdef\rXY\n");
    verdict_rows(23, 24);
    verdict("-- from the middle of a row\n");
    SetConsoleCursorPos(5, 20);
    ConsolePrintf("xy\nz");
    verdict_rows(20, 21);
    /* Ten digits from column 70 end in column 79, so the row fills up although the text is short. */
    SetConsoleCursorPos(70, 24);
    ConsoleWrite("0123456789\n");
    verdict_rows(22, 24);
    verdict("-- signs and slashes\n");
    SetConsoleCursorPos(0, 5);
    ConsolePrintf("50%% a/b 1+1 'q'\n");
    verdict_rows(5, 6);
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("50%% a/b 1+1 'q'\n");
    ConsolePrintf("%s\n", "1+1");
    verdict_rows(22, 24);
    verdict("-- lines handed over at once\n");
    SetConsoleCursorPos(0, 24);
    /* Three line ends in one call scroll three times: l1 should reach row 21, l2 row 22 and l3 row
       23, with row 24 blank. */
    ConsoleWrite("l1\nl2\nl3\n");
    verdict_rows(21, 24);
    brox_screenshot(GetConsoleWindow(), "console_line_ends");
}

/* The program's own console calls between the layer's: output goes on
 * from where they left the console's cursor, in the layer's colours. */
static void program_between(void)
{
    verdict("-- the program writes between two calls\n");
    SetConsoleCursorPos(0, 3);
    /* No flush comes before the program's own write, so "abXYcd" appears only if the layer has
       already put "ab" on the screen. */
    ConsolePrintf("ab");
    program_write("XY");
    ConsolePrintf("cd\n");
    verdict_rows(3, 4);
    verdict("-- the program moves the cursor\n");
    program_cursor(10, 6);
    ConsoleWrite("here\n");
    verdict_rows(6, 7);
    program_cursor(30, 8);
    ConsolePrintf("there");
    verdict_rows(8, 8);
    verdict("-- on the bottom row\n");
    /* Five line ends follow on the bottom row: "one" first lands on row 23 and the other four lift
       it to row 19, hence the range listed. "four" and "five" share a row, as no line end lies
       between them. */
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("one\n");
    program_cursor(40, 24);
    ConsolePrintf("two\n");
    program_write("PQ\n");
    ConsolePrintf("three\n");
    ConsolePrintf("four");
    program_cursor(60, 24);
    ConsolePrintf("five\n");
    verdict_rows(19, 24);
    verdict("-- the program's colour is not the layer's\n");
    /* Changes the console's attribute behind the layer's back. Both a middle row and the scrolling
       bottom row are checked, as is the blank row the scroll brings in. */
    SetConsoleTextAttribute(console_out(), 0x1E);
    SetConsoleCursorPos(0, 9);
    ConsolePrintf("grey\n");
    verdict_attribute("attribute of grey", 9, 0);
    SetConsoleCursorPos(0, 24);
    ConsolePrintf("grey too\n");
    verdict_rows(23, 24);
    verdict_attribute("attribute of grey too", 23, 0);
    verdict_attribute("attribute of the blank row", 24, 0);
    SetConsoleTextAttribute(console_out(), 0x07);
    verdict("-- the layer's colour is not the console's\n");
    SetConsoleColour(4);
    ConsolePrintf("red\n");
    ConsolePrintf("red");
    verdict_rows(22, 24);
    verdict_attribute("attribute of red", 23, 0);
    verdict_attribute("attribute of the last red", 24, 0);
    SetConsoleColour(7);
    verdict("-- the program changes the output code page\n");
    SetConsoleCursorPos(0, 12);
    SetConsoleOutputCP(437);
    /* The '=' also ends the hexadecimal escape; a letter from a to f there would be read as part
       of the number. */
    ConsoleWrite("\x9B=\n");
    SetConsoleOutputCP(850);
    ConsoleWrite("\x9B=\n");
    char_info wide[2];
    /* One column by two rows, so the first characters of both lines arrive next to each other in
       wide. */
    coord size = {1, 2}, at = {0, 0};
    small_rect area = {0, 12, 0, 13};
    /* The wide call gives Unicode values, which do not depend on the page now set. Byte 0x9B is
       162 in page 437 and 248 in 850, if each line was converted by the page in force when it was
       written. */
    ReadConsoleOutputW(console_out(), wide, size, at, &area);
    verdict_int("character of 0x9B in 437", wide[0].character);
    verdict_int("character of 0x9B in 850", wide[1].character);
    SetConsoleOutputCP(437);
}

static void switched_off(void)
{
    verdict_int("ConsoleRedirected", ConsoleRedirected());
    verdict_int("ScreenWidth", ScreenWidth());
}

/* The title: waits up to `limit` ms for it to end in `suffix` (or, with
 * suffix null, to be `whole`). */
static int title_becomes(const char *whole, const char *suffix, unsigned long limit)
{
    unsigned long start = GetTickCount();
    for (;;) {
        char title[300];
        unsigned long n = GetConsoleTitleA(title, sizeof title);
        title[n < sizeof title ? n : sizeof title - 1] = 0;
        size_t length = strlen(title);
        /* The length is compared first, so that a title shorter than the suffix does not put the
           pointer before the array. */
        if (suffix ? length >= strlen(suffix) && !strcmp(title + length - strlen(suffix), suffix) : !strcmp(title, whole))
            return 1;
        /* The title is looked at before the clock, so a limit of 0 still gets one look, and
           another after 50 ms if the tick count has not moved. */
        if (GetTickCount() - start > limit)
            return 0;
        Sleep(50);
    }
}

static void title_progress(void)
{
    SetConsoleTitleA("Work");
    DisplayProgress(10);
    verdict_int("10 gives (10%)", title_becomes(0, "Work (10%)", 0));
    /* One digit fewer than before, which would show a leftover of the longer suffix. */
    DisplayProgress(9);
    verdict_int("9 gives (9%)", title_becomes(0, "Work (9%)", 0));
    DisplayProgress(150);
    verdict_int("150 gives (100%)", title_becomes(0, "Work (100%)", 0));
    DisplayProgress(-1);
    verdict_int("-1 gives the old title", title_becomes("Work", 0, 0));

    MakeProgressThread(100);
    UpdateProgressValue(9);
    /* The progress thread sets the title in its own time, so this waits up to 3 seconds instead of
       looking once. */
    verdict_int("the thread shows (10%)", title_becomes(0, "Work (10%)", 3000));
    UpdateProgressValue(-1);
    verdict_int("complete restores the title", title_becomes("Work", 0, 2000));
    CloseProgressThread();

    MakeProgressThread(100);
    UpdateProgressValue(60);
    /* The title is "Work" already, so a look straight away would prove nothing; the sleep gives
       the thread time to change it. */
    Sleep(700);
    verdict_int("a first sample of 60 shows nothing", title_becomes("Work", 0, 0));
    CloseProgressThread();
}

static void long_title(void)
{
    char title[251];
    memset(title, 'T', 250);
    title[250] = 0;
    SetConsoleTitleA(title);
    /* " (50%)" would bring the title to 256 characters, which the 300 bytes in title_becomes can
       hold. Only the ending is compared, leaving open what happens to the front. */
    DisplayProgress(50);
    verdict_int("a 250-character title ends in (50%)", title_becomes(0, " (50%)", 0));
}

/* The three pause names run the same pause_lines with another background or key. main takes the
   count from the array's size, so a new case needs only its entry here. */
static const struct named_case cases[] = {
    {"wrap", wrap},         {"tabs", tabs},
    {"buffer_mode", buffer_mode}, {"pause", pause_key_x},
    {"pause_on_red", pause_on_red}, {"pause_escape", pause_escape},
    {"centred", centred},   {"box", box},
    {"device_printf", device_printf}, {"keys", keys},
    {"switched_off", switched_off}, {"title_progress", title_progress},
    {"other_output", other_output},
    {"long_title", long_title},
    {"line_ends", line_ends},
    {"program_between", program_between},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
