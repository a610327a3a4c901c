/* The debugger's side of the GUI core (the message hook, the stubs entered
 * as the suite's debugger enters them, the watched window), and the fatal
 * errors and program-end clean-up of cursors and bitmaps made from bytes. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"
#include "program_catchers.h"

/* Runs cases chosen by name against the library's debugger support and its makers of cursors and
   bitmaps, and prints what each one sees. The stub cases stop at an int3 that a debugger must
   answer through the registers, then check the answer against Win32 or the debugger's log. The
   window cases share one visible window helper and drain the message queue before they look at the
   result. */
#define WINAPI __attribute__((stdcall))
/* Handed straight to RegisterClassA, so the order and size of the fields must stay those of the
   32-bit WNDCLASSA. */
typedef struct {
    unsigned style;
    void *procedure;
    int class_extra, window_extra;
    void *instance, *icon, *cursor, *background;
    const char *menu, *name;
} window_class;
typedef struct {
    void *window;
    unsigned message, wparam;
    long lparam;
    unsigned time;
    long x, y;
} message_record;
typedef struct {
    int is_icon;
    unsigned hot_x, hot_y;
    void *mask, *colour;
} icon_info;

void *WINAPI GetModuleHandleA(const char *name);
unsigned short WINAPI RegisterClassA(const window_class *c);
void *WINAPI CreateWindowExA(unsigned extended, const char *name, const char *caption, unsigned style, int x, int y,
                             int width, int height, void *parent, void *menu, void *instance, void *parameter);
long WINAPI DefWindowProcA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI PeekMessageA(message_record *m, void *window, unsigned first, unsigned last, unsigned remove);
long WINAPI DispatchMessageA(const message_record *m);
void *WINAPI SetFocus(void *window);
void *WINAPI GetFocus(void);
int WINAPI SetCursorPos(int x, int y);
int WINAPI UpdateWindow(void *window);
void WINAPI SetLastError(unsigned code);
unsigned WINAPI GetCurrentThreadId(void);
int WINAPI GetIconInfo(void *icon, icon_info *info);
int WINAPI GetObjectA(void *object, int size, void *buffer);
int WINAPI DeleteObject(void *object);
void __winexit(void);

/* ---- The stand-in debugger's stubs ------------------------------------------------
 * A breakpoint with EDI tagged asks the stand-in to enter the stub of that
 * exported name with EAX = value; it comes back here with the stub's value. */
static unsigned enter_stub(const char *name, unsigned value)
{
    unsigned result;
    /* EDI marks the breakpoint as a request, ESI points to the name, EDX holds the value, and the
       answer comes back in EAX. The memory clobber makes the compiler store pending writes first
       and reload afterwards, as the debugger may read or change the program's memory. */
    __asm__ volatile("int3" : "=a"(result) : "D"(0x42555453), "S"(name), "d"(value) : "memory");
    return result;
}

/* The stand-in's log lines that begin with prefix, the log being the file
 * it writes beside the program. */
static void print_log_lines(const char *prefix)
{
    char line[512];
    FILE *log = fopen("debugger.log", "r");
    if (!log) {
        put_text("no debugger log\n");
        return;
    }
    /* The log is read while the program still runs, so only lines already written out are found. */
    while (fgets(line, sizeof line, log))
        if (strncmp(line, prefix, strlen(prefix)) == 0)
            put_text(line);
    fclose(log);
}

static int watched_messages;
static long WINAPI watched_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == 0x0401 /* WM_USER+1 */) {
        ++watched_messages;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

static void *shown_window(void)
{
    window_class c = {0};
    c.procedure = (void *)watched_procedure;
    c.instance = GetModuleHandleA(0);
    c.name = "modal support test";
    RegisterClassA(&c);
    /* Covers x 100 to 219 and y 100 to 179 on the screen. The result is null if creation fails,
       which is why the callers test the handle. */
    void *window = CreateWindowExA(0, c.name, "watched", 0x90000000 /* WS_POPUP | WS_VISIBLE */, 100, 100, 120, 80,
                                   0, 0, c.instance, 0);
    UpdateWindow(window);
    return window;
}

static void pump(void)
{
    message_record m;
    /* Returns as soon as the queue is empty, where GetMessageA would wait. */
    while (PeekMessageA(&m, 0, 0, 0, 1 /* PM_REMOVE */))
        DispatchMessageA(&m);
}

static void message_hook(void)
{
    unsigned record[4] = {1, 2, 3, 4}, empty[4] = {0, 5, 6, 7};
    put_int_line("result", (int)__debug_message_hook(0, 0, (long)record));
    put_int_line("result of an empty record", (int)__debug_message_hook(0, 0, (long)empty));
    put_int_line("result without a record", (int)__debug_message_hook(0, 0, 0));
}

/* The debugger lines this program sent that begin with "DRUVE32". */
static void print_captured_lines(void)
{
    const char *at = brox_captured_debug_output();
    while (*at) {
        const char *end = strchr(at, '\n');
        /* The length takes in the line feed; a last line without one runs to the terminating zero,
           so the loop still ends. */
        size_t length = end ? (size_t)(end - at + 1) : strlen(at);
        if (strncmp(at, "DRUVE32", 7) == 0)
            write(1, at, (unsigned)length);
        at += length;
    }
}

static void message_hook_captured(void)
{
    message_hook();
    print_captured_lines();
}

static void message_hook_debugged(void)
{
    message_hook();
    print_log_lines("output: DRUVE32");
}

static void stub_last_error(void)
{
    SetLastError(1234);
    /* The stub is entered while the argument is evaluated, before any printing could replace the
       1234. */
    put_int_line("last error", (int)enter_stub("__debugger_stub_get_last_error", 0));
    print_log_lines("stub ");
}

static void stub_fs_info(void)
{
    unsigned self, thread;
    __asm__("movl %%fs:0x18, %0" : "=r"(self));
    /* The value is an offset from FS: 0x18 holds the thread block's own address and 0x24 the
       thread id. */
    put_yes_no("the block's own address", enter_stub("__debugger_stub_get_fs_info", 0x18) == self);
    thread = enter_stub("__debugger_stub_get_fs_info", 0x24);
    put_yes_no("the thread id", thread == GetCurrentThreadId());
}

static void stub_focus(void)
{
    void *window = shown_window();
    SetFocus(window);
    pump();
    /* Without the test of window, a failed creation and a stub answering 0 would compare equal and
       pass. */
    put_yes_no("focus", window && GetFocus() == window && enter_stub("__debugger_stub_get_focus", 0) == (unsigned)window);
}

static void stub_cursor(void)
{
    void *window = shown_window();
    pump();
    /* The middle of the window: 100 + 120 / 2 and 100 + 80 / 2. */
    SetCursorPos(160, 140);
    pump();
    put_yes_no("the window under the pointer", window && enter_stub("__debugger_stub_get_cursor", 0) == (unsigned)window);
}

static void stub_hook_window(void)
{
    void *window = shown_window();
    char expected[96];
    pump();
    put_yes_no("watched", window && enter_stub("__debugger_stub_hook_window", (unsigned)window) == (unsigned)window);
    /* The same window is hooked twice before one message is posted, so the count of hooked lines
       also shows whether the second request doubles the logging. */
    put_yes_no("watched again", enter_stub("__debugger_stub_hook_window", (unsigned)window) == (unsigned)window);
    PostMessageA(window, 0x0401, 0x11, 0x22);
    pump();
    put_int_line("WM_USER+1 reached the window", watched_messages);
    /* The whole line is compared, line feed included. The handle and both parameters are in
       hexadecimal without a prefix, so 0x11 and 0x22 appear as 11 and 22. */
    sprintf(expected, "output: DRUVE32 Hooked-message %s %x 11 22\n", __translate_wm_message(0x0401), (unsigned)window);
    char line[512];
    int found = 0;
    FILE *log = fopen("debugger.log", "r");
    while (log && fgets(line, sizeof line, log))
        found += strcmp(line, expected) == 0;
    if (log)
        fclose(log);
    put_int_line("hooked lines", found);
}

static void stub_not_exported(void) { put_hex(enter_stub("__debugger_stub_nothing", 5)); put_text("\n"); }

/* ---- Cursors and bitmaps from bytes ------------------------------------------------ */

static unsigned char cursor_image[70 + 256];
/* Fills in a one-image .cur file: 6 bytes of header, 16 of directory entry, 40 of bitmap header
   and 8 of colour table make 70, and two 32 by 32 one-bit masks of 128 bytes each make the 256.
   Only the directory entry takes the width given; the bitmap header keeps 32. */
static void make_cursor_image(int width)
{
    cursor_image[2] = 2;
    cursor_image[4] = 1;
    cursor_image[6] = (unsigned char)width;
    cursor_image[7] = 32;
    cursor_image[10] = 5;
    cursor_image[12] = 7;
    cursor_image[18] = 22;
    cursor_image[22] = 40;
    cursor_image[26] = 32;
    /* Twice the height of the cursor, because the two masks are stacked in one bitmap. */
    cursor_image[30] = 64;
    cursor_image[34] = 1;
    cursor_image[36] = 1;
}

static void cursor_of_width_16(void)
{
    make_cursor_image(16);
    __create_cursor(cursor_image);
    put_text("not stopped\n");
}

static void bitmap_not_bm(void)
{
    __create_bitmap("XX");
    put_text("not stopped\n");
}

static void destroyed_at_program_end(void)
{
    /* A 1 by 1 bitmap of 24 bits: the pixels start at 14 + 40 = 54, and the row's 3 bytes are
       padded to 4, giving the file size 58. */
    static unsigned char bmp[54 + 4] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                        1, 0, 0, 0, 1, 0, 24, 0};
    icon_info info;
    unsigned char object[32];
    void *cursor, *bitmap;
    make_cursor_image(32);
    cursor = __create_cursor(cursor_image);
    bitmap = __create_bitmap(bmp);
    put_yes_no("cursor made", cursor && GetIconInfo(cursor, &info));
    if (cursor) {
        /* GetIconInfo makes a new mask bitmap for the caller, who has to delete it. */
        DeleteObject(info.mask);
        put_int_line("hot spot x", (int)info.hot_x);
        put_int_line("hot spot y", (int)info.hot_y);
    }
    put_yes_no("bitmap made", bitmap && GetObjectA(bitmap, sizeof object, object));
    /* Called directly so that the program is still running to look at the handles afterwards. A
       null handle would also count as gone, so the two lines below mean something only together
       with the "made" lines above. */
    __winexit();
    put_yes_no("cursor gone", !GetIconInfo(cursor, &info));
    put_yes_no("bitmap gone", !GetObjectA(bitmap, sizeof object, object));
}

static const struct named_case cases[] = {
    {"message_hook", message_hook_captured},
    {"message_hook_debugged", message_hook_debugged},
    {"stub_last_error", stub_last_error},
    {"stub_fs_info", stub_fs_info},
    {"stub_focus", stub_focus},
    {"stub_cursor", stub_cursor},
    {"stub_hook_window", stub_hook_window},
    {"stub_not_exported", stub_not_exported},
    {"cursor_of_width_16", cursor_of_width_16},
    {"bitmap_not_bm", bitmap_not_bm},
    {"destroyed_at_program_end", destroyed_at_program_end},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
