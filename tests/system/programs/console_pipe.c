/* The console layer on a pipe (ctest's standard output): exact bytes of the
 * byte stream, the redirected answers of the screen calls, line and key
 * input from redirected standard input. Labels go through write(1)
 * (test_output.h), which the layer's bytes must keep in order with. */
#include <brox/console.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

/* Runs the layer with standard output redirected and lets its bytes mix with labels written
   directly, so that the order in the stream is itself the result. Where a case wants the layer's
   text ahead of a label it flushes first, and where it leaves the flush out it tests that the
   layer needs none. The input cases read standard input through the layer until it runs out,
   printing each answer with put_value. main passes the table of cases to run_named_case. */
#define WINAPI __attribute__((stdcall))
void *WINAPI GetStdHandle(unsigned long which);
int WINAPI WriteFile(void *file, const void *bytes, unsigned long count, unsigned long *written, void *overlapped);

static void *standard_output(void) { return GetStdHandle((unsigned long)-11); }

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

static void write_flush(void)
{
    ConsoleWrite("a\nb");
    /* The bar that follows is written past the layer's buffer, so text still held there would come
       out after it. */
    FlushConsole();
    put_text("|\n");
    ConsoleWrite("abc");
    unsigned long written;
    /* Written to the same pipe behind the layer's back: "abcX" or "Xabc" tells whether the layer
       was still holding its text. */
    WriteFile(standard_output(), "X", 1, &written, 0);
    FlushConsole();
    put_text("|\n");
    /* The explicit count of 3 carries the nul and the 'b' behind it, which a nul-terminated call
       would lose. */
    CONSOLE_WRITE("a\0b", 3);
    FLUSH_CONSOLE();
    put_text("|\n");
    /* No flush follows from here on, so both texts must reach the pipe by themselves before the
       bar does. */
    ConsoleBufferMode(0);
    ConsoleWrite("unbuffered ");
    ConsoleWriteChar('!');
    put_text("|\n");
}

static void redirected_answers(void)
{
    put_value("ConsoleRedirected", ConsoleRedirected());
    put_value("CONSOLE_REDIRECTED#", CONSOLE_REDIRECTED());
    put_value("ScreenWidth", ScreenWidth());
    put_value("SetConsoleColour(4)", SetConsoleColour(4));
    put_value("then SetConsoleColour(2)", SetConsoleColour(2));
    put_value("SetConsoleBackground(1)", SetConsoleBackground(1));
    put_value("SetConsoleCursorSize(50)", SetConsoleCursorSize(50));
    /* Set to 5 beforehand so that an answer stored by the call can be told from none. */
    int x = 5, y = 5;
    console_cursor_position(&x, &y);
    put_value("GetCursorPos x", x);
    put_value("GetCursorPos y", y);
    /* These calls give no value to print; what matters is whether they leave bytes in the stream
       between the labels. */
    ClearCurrentLine();
    ClearToEOL();
    PushConsoleColour(3);
    PopConsoleColour();
    put_value("ConsolePrintfC", ConsolePrintfC("hello\n"));
    put_value("ConsolePaused", ConsolePaused());
}

static void box(void)
{
    put_value("ConsoleBoxPrint", ConsoleBoxPrint(2, 16, 16, "ab\ncde"));
    put_value("SetBoxShadow(16)", SetBoxShadow(16));
    put_value("SetBoxShadow(-1)", SetBoxShadow(-1));
    put_value("ConsoleBoxPrint style 9", ConsoleBoxPrint(9, 16, 16, "%d", 42));
}

static void handle_printf(void)
{
    /* -1 is the system's invalid handle value, so this call has nowhere to write and only its
       result can be seen. */
    put_value("__HandlePrintf(-1)", __HandlePrintf((void *)-1, "lost"));
    put_value("__HandlePrintf(stdout)", __HandlePrintf(standard_output(), "%c\n", 'a'));
}

/* printf's buffered text comes out before the layer's. */
static void printf_order(void)
{
    printf("from printf, ");
    ConsoleWrite("from the layer\n");
    printf("then printf, ");
    put_value("ConsolePrintf", ConsolePrintf("%s %d\n", "formatted", 7));
}

static void long_text(void)
{
    static char text[5001];
    /* Fills 5000 of 5001 bytes; the array is static and so starts as zeros, which leaves the last
       byte as the nul. */
    memset(text, 'L', 5000);
    put_value("ConsolePrintf of 5000", ConsolePrintf("%s<\n", text));
    put_value("ConsolePrintfC of 5000", ConsolePrintfC("%s>\n", text));
}

static void read_lines(void)
{
    for (int i = 0; i < 3; ++i) {
        char line[80];
        /* The 99 shows up in the output if a read leaves the count untouched, for example at the
           end of the input. */
        int count = 99;
        int failed = ConsoleRead(line, sizeof line, &count);
        put_value("count", count);
        put_value("failed", failed);
        if (count > 0) {
            put_text("line: ");
            /* Written by count, so the line needs no nul and a nul inside it would get through. */
            write(1, line, (unsigned)count);
            put_text("\n");
        }
    }
}

static void dos_keys(void)
{
    for (int i = 0; i < 3; ++i)
        put_value("__get_dos_key(0)", __get_dos_key(0));
    put_value("__get_dos_key(1) at the end", __get_dos_key(1));
}

static void dos_key_waiting(void)
{
    put_value("__dos_key_waiting", __dos_key_waiting());
    /* Asked twice before a key is taken, to show that asking does not use the key up. */
    put_value("__dos_key_waiting again", __dos_key_waiting());
    short key = 0;
    put_value("GET_DOS_KEY1#", GET_DOS_KEY1(&key));
    put_value("its key", key);
    put_value("__dos_key_waiting at the end", __dos_key_waiting());
}

static void no_console_keys(void)
{
    /* Keeps its 99 if the call finds no key and stores nothing. */
    short key = 99;
    put_value("GET_KEY1#", GET_KEY1(&key));
    put_value("its key", key);
    put_value("__key_waiting", __key_waiting());
    put_value("KEY_WAITING#", KEY_WAITING());
}

static void report_lines(void)
{
    char buffer[80];
    put_value("MakeErrorReportLine(0,3,1)", MakeErrorReportLine(buffer, 0, 3, 1));
    put_text(buffer);
    put_text("\n");
    put_value("MakeErrorReportLine(2,1,0)", MakeErrorReportLine(buffer, 2, 1, 0));
    put_text(buffer);
    put_text("\n");
    void *event = CreateNamedEvent(0);
    /* Both null and -1 count as failure, since system calls use either for a handle that was not
       made. */
    put_value("CreateNamedEvent made one", event != 0 && event != (void *)-1);
    const char *option = "-R;g";
    int colour = 0;
    /* The pointer goes in by address and is used again for the second call, which goes on from
       where the first left it: "-R;" first, then "g". */
    ProcessColourOption(&option, &colour);
    put_value("-R;", colour);
    ProcessColourOption(&option, &colour);
    put_value("g", colour);
    put_value("colour_from_code('w')", colour_from_code('w'));
}

static const struct named_case cases[] = {
    {"write_flush", write_flush},       {"redirected_answers", redirected_answers},
    {"box", box},                       {"handle_printf", handle_printf},
    {"printf_order", printf_order},     {"long_text", long_text},
    {"read_lines", read_lines},         {"dos_keys", dos_keys},
    {"dos_key_waiting", dos_key_waiting}, {"no_console_keys", no_console_keys},
    {"report_lines", report_lines},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
