/* Text and HTML printer jobs as a compiled program makes them: a razad
 * window's start-up call-back is a printer action (PRINTER_OPEN answers the
 * print dialog from a thread timer) whose own call-back prints through the
 * C stream or the Fortran unit the action connected. The jobs go to the
 * PostScript test printer, whose port is job.ps in the run's folder; each
 * case reports the page count of its jobs and, with BROX_PRINTER_KEEP set,
 * copies them there for text_printing_jobs.py to read with ghostscript.
 * html_display records what it is given in the file BROX_WINDOW_LOG names. */
#include <brox/gui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "../../../fortran_io/programs/entry_api.h"
#include "iat_hook.h"
#include "test_output.h"
#include "test_printer.h"
#include "win32_min.h"

typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
typedef int(WINAPI *enum_procedure)(void *window, long parameter);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI EnumThreadWindows(unsigned thread, enum_procedure procedure, long parameter);
unsigned WINAPI GetCurrentThreadId(void);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI IsWindowVisible(void *window);
unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
int WINAPI CopyFileA(const char *from, const char *to, int fail_if_exists);
int WINAPI DeleteFileA(const char *name);
void *WINAPI CreateDCA(const char *driver, const char *device, const char *output, const void *mode);
int WINAPI DeleteDC(void *dc);
int WINAPI GetDeviceCaps(void *dc, int index);
int WINAPI GetTextMetricsA(void *dc, void *metrics);

void *__brox_test_seam(const char *name);

#define CALL_BACK __attribute__((optimize("O0")))
#define PRINTER_NAME "Brox text_printing"

enum { WM_COMMAND = 0x111, WM_CLOSE = 0x10, IDOK = 1, IDCANCEL = 2, VERTRES = 10 };

/* ---- The printer and its jobs --------------------------------------------------------- */
static int install(void)
{
    char port[300];
    unsigned n = GetCurrentDirectoryA(sizeof port - 8, port);
    strcpy(port + n, "\\job.ps");
    return brox_test_printer_install(PRINTER_NAME, port);
}

/* The job just printed: its pages reported, the file kept as NAME.ps and
 * removed, so that the next job starts a new one. */
static void finish_job(const char *name)
{
    put_text(name), put_text(" pages "), put_int(brox_test_printer_pages("job.ps")), put_text("\n");
    char keep[300];
    unsigned n = GetEnvironmentVariableA("BROX_PRINTER_KEEP", keep, sizeof keep - 64);
    if (n > 0 && n < sizeof keep - 64) {
        strcpy(keep + n, "\\");
        strcat(keep, name);
        strcat(keep, ".ps");
        CopyFileA("job.ps", keep, 0);
    }
    DeleteFileA("job.ps");
}

/* Lines of the printer's own font on one page: VERTRES over its height and
 * external leading, measured on a context of the printer's own. */
static int lines_per_page(void)
{
    struct {
        long height, ascent, descent, internal_leading, external_leading;
        long rest[10];
    } metrics;
    void *dc = CreateDCA(0, PRINTER_NAME, 0, 0);
    if (!dc)
        return 1;
    GetTextMetricsA(dc, &metrics);
    int lines = GetDeviceCaps(dc, VERTRES) / (int)(metrics.height + metrics.external_leading);
    DeleteDC(dc);
    return lines;
}

/* ---- Answering the print dialog ------------------------------------------------------ */
static unsigned dialog_answer;
static int WINAPI find_dialog(void *window, long found)
{
    char name[16];
    if (GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *(void **)found = window;
        return 0;
    }
    return 1;
}
static void WINAPI answer_dialog(void *window, unsigned message, unsigned id, unsigned long time)
{
    (void)window, (void)message, (void)time;
    void *dialog = 0;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, (long)&dialog);
    if (!dialog)
        return;
    KillTimer(0, id);
    PostMessageA(dialog, WM_COMMAND, dialog_answer, 0);
}
static void answer_next_dialog(unsigned answer)
{
    dialog_answer = answer;
    SetTimer(0, 0, 50, answer_dialog);
}

/* ---- The printing call-backs ----------------------------------------------------------- */
static FILE *stream;
static int unit = 7;
static int callback_ran;
static void (*body)(void);

/* The start-up call-back of the window: the action's call-back; 0 closes the window. */
CALL_BACK static int print_body(void)
{
    callback_ran = 1;
    body();
    return 0;
}

/* A C razad call of the action and a Fortran one (RAZAD#, unit 7). */
static int print_from_c(const char *action, void (*what)(void))
{
    body = what;
    return __razad("%sc", action, &stream, print_body);
}
static int print_from_fortran(char *action, void (*what)(void))
{
    static char format[] = "%sc";
    body = what;
    return RAZAD(4, format, action, &unit, print_body, 3, (int)strlen(action));
}

static void write_record(const char *text)
{
    static int one = 1;
    static char format_a[] = "(A)";
    IniWrSeqFrmC(ENTRY_CODE(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    IniWrSeqFrmC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0);
    WrSeqFrmCH((char *)text, &one, (int)strlen(text));
    EndWrSeqFrm();
}
static void close_unit(void) { CloseC(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit, 0); }

/* ---- Text jobs ------------------------------------------------------------------------- */
static void long_text_body(void)
{
    static char text[3001];
    memcpy(text, "BEGIN", 5);
    memset(text + 5, 'x', 2992);
    memcpy(text + 2997, "END", 3);
    __pr_printf(1000, "%s\n", text);
    __pr_printf(1000, "after %d characters\n", (int)strlen(text));
}
/* PRINTER_OPEN, the dialog confirmed: a 3,000-character line, not wrapped. */
static void long_printf(void)
{
    if (!install())
        return;
    answer_next_dialog(IDOK);
    put_int_line("razad returned", print_from_c("PRINTER_OPEN", long_text_body));
    put_int_line("fclose", fclose(stream));
    finish_job("long_printf");
}

/* 300 lines through the stream, __pr_printf and print_string in turn. */
static void three_hundred_body(void)
{
    for (int i = 1; i <= 300; ++i) {
        char line[32];
        sprintf(line, "line %d\n", i);
        if (i % 3 == 0)
            fputs(line, stream);
        else if (i % 3 == 1)
            __pr_printf(1000, "line %d\n", i);
        else
            print_string(1000, line, (int)strlen(line));
    }
}
static void three_hundred_lines(void)
{
    if (!install())
        return;
    int per_page = lines_per_page();
    print_from_c("PRINTER_OPEN1", three_hundred_body);
    fclose(stream);
    int pages = brox_test_printer_pages("job.ps");
    put_yes_no("pages = ceil(300 / lines per page)", pages == (300 + per_page - 1) / per_page);
    put_yes_no("more than one page", pages > 1);
    finish_job("three_hundred_lines");
}

/* A form feed first gives an empty first page; the text after it starts at
 * the top of the next. */
static void form_feed_body(void) { fputs("\fon the second page\n", stream); }
static void form_feed_first(void)
{
    if (!install())
        return;
    print_from_c("PRINTER_OPEN1", form_feed_body);
    fclose(stream);
    finish_job("form_feed_first");
}

/* The same lines with CR LF and with LF alone. */
static void crlf_body(void) { fputs("first line\r\nsecond line\r\n\r\nfourth line\r\n", stream); }
static void lf_body(void) { fputs("first line\nsecond line\n\nfourth line\n", stream); }
static void crlf_as_lf(void)
{
    if (!install())
        return;
    print_from_c("PRINTER_OPEN1", crlf_body);
    fclose(stream);
    finish_job("crlf");
    print_from_c("PRINTER_OPEN1", lf_body);
    fclose(stream);
    finish_job("lf");
}

/* A page filled to its last line: an empty line after it starts no page,
 * a character does. */
static int fill_lines;
static const char *after_fill;
static void fill_body(void)
{
    for (int i = 1; i <= fill_lines; ++i)
        __pr_printf(1000, "row %d\n", i);
    fputs(after_fill, stream);
}
static void page_break_before_text(void)
{
    if (!install())
        return;
    fill_lines = lines_per_page();
    after_fill = "\n";
    print_from_c("PRINTER_OPEN1", fill_body);
    fclose(stream);
    finish_job("full_page_and_empty_line");
    after_fill = "\nz";
    print_from_c("PRINTER_OPEN1", fill_body);
    fclose(stream);
    finish_job("full_page_and_a_character");
}

/* PRINTER_OPEN1 for a Fortran unit: records written to it are lines; the
 * unit's CLOSE ends the job. */
static void fortran_body(void)
{
    write_record("FIRST RECORD");
    write_record("SECOND RECORD");
}
static void fortran_unit(void)
{
    static char action[] = "PRINTER_OPEN1";
    if (!install())
        return;
    put_int_line("razad returned", print_from_fortran(action, fortran_body));
    put_int_line("pages before CLOSE", brox_test_printer_pages("job.ps"));
    close_unit();
    finish_job("fortran_unit");
}

/* The same unit: a REWIND prints nothing (its driver does nothing with it),
 * and CLOSE_ALL_FORTRAN_UNITS# ends the job the unit still has open. */
static void rewound_body(void)
{
    write_record("HI");
    Rewind(ENTRY_CODE(IO_UNIT, T_I4) | LAST_SPECIFIER, &unit);
}
static void fortran_unit_close_all(void)
{
    static char action[] = "PRINTER_OPEN1";
    if (!install())
        return;
    put_int_line("razad returned", print_from_fortran(action, rewound_body));
    put_int_line("pages before the closing", brox_test_printer_pages("job.ps"));
    CLOSE_ALL_FORTRAN_UNITS();
    finish_job("fortran_unit_close_all");
}

/* The dialog cancelled: no document, no call-back; the window stays (the
 * action's 1 refreshes it) until it is closed. */
static void WINAPI close_razad_window(void *window, unsigned message, unsigned id, unsigned long time)
{
    (void)window, (void)message, (void)time;
    void **w = *(void ***)__brox_test_seam("current_window");
    if (w && w[1] && IsWindowVisible(w[1])) {
        KillTimer(0, id);
        PostMessageA(w[1], WM_CLOSE, 0, 0);
    }
}
static void cancelled(void)
{
    if (!install())
        return;
    answer_next_dialog(IDCANCEL);
    SetTimer(0, 0, 300, close_razad_window);
    stream = 0;
    print_from_c("PRINTER_OPEN", long_text_body);
    put_yes_no("call-back ran", callback_ran);
    put_yes_no("stream set", stream != 0);
    put_int_line("job pages", brox_test_printer_pages("job.ps"));
}

/* PRINT_ABORT while a text job prints: its document is aborted (AbortDoc as
 * the library asks for it; Wine's PostScript driver does not abort one);
 * the job still closes. With no job open nothing is aborted. */
typedef int(WINAPI *abort_doc_fn)(void *dc);
static abort_doc_fn real_abort_doc;
static int aborted;
static int WINAPI record_abort_doc(void *dc)
{
    ++aborted;
    return real_abort_doc(dc);
}
static void abort_body(void)
{
    fputs("before the abort\n", stream);
    put_int_line("PRINT_ABORT razad returned", __razad("%sc", "PRINT_ABORT"));
    put_int_line("documents aborted", aborted);
    fputs("after the abort\n", stream);
}
static void print_abort(void)
{
    if (!install())
        return;
    real_abort_doc = (abort_doc_fn)brox_hook_import(GetModuleHandleA("broxlibc.dll"), "gdi32.dll", "AbortDoc",
                                                    (void *)record_abort_doc);
    if (!real_abort_doc)
        return;
    print_from_c("PRINTER_OPEN1", abort_body);
    put_int_line("fclose", fclose(stream));
    __razad("%sc", "PRINT_ABORT");
    put_int_line("documents aborted with no job open", aborted - 1);
}

static void nothing(void) {}

/* ---- HTML jobs ------------------------------------------------------------------------- */
static int log_size(void)
{
    FILE *log = fopen("html.log", "rb");
    if (!log)
        return -1;
    fseek(log, 0, 2);
    int size = (int)ftell(log);
    fclose(log);
    return size;
}
static void html_pieces_body(void)
{
    static const char *const pieces[] = {"<H1>Title</H1>", "<P>One ", "two ", "three", "</P>",
                                         "<UL><LI>first", "<LI>second</UL>", "<P>", "end", "</P>\n"};
    for (int i = 0; i < 10; ++i)
        fputs(pieces[i], stream);
}
static void html_pieces(void)
{
    if (!install())
        return;
    put_int_line("razad returned", print_from_c("HTML_PRINTER_OPEN1", html_pieces_body));
    put_int_line("recorded before the close", log_size() > 0);
    fclose(stream);
    finish_job("html_pieces");
}

/* HTML_PRINTER_OPEN, the dialog confirmed, for a Fortran unit: each record
 * ends with a line feed; a NUL inside a piece ends what it adds. */
static void html_fortran_body(void)
{
    write_record("<B>BOLD</B>");
    write_record("PLAIN");
    __print_html_string(7, "cut\0lost", 8);
    __fortran_print_html_string(7, "!", 1);
}
static void html_fortran(void)
{
    static char action[] = "HTML_PRINTER_OPEN";
    if (!install())
        return;
    answer_next_dialog(IDOK);
    put_int_line("razad returned", print_from_fortran(action, html_fortran_body));
    close_unit();
    finish_job("html_fortran");
    /* A second HTML job collects anew. */
    put_int_line("razad returned", print_from_c("HTML_PRINTER_OPEN1", html_pieces_body));
    fclose(stream);
    finish_job("html_second_job");
}

/* An HTML job given no text: nothing to lay out, a blank page. */
static void html_empty_job(void)
{
    if (!install())
        return;
    print_from_c("HTML_PRINTER_OPEN1", nothing);
    fclose(stream);
    put_int_line("recorded", log_size() > 0);
    finish_job("html_empty_job");
}

/* ---- Errors and program end ---------------------------------------------------------- */
static void second_close(void)
{
    if (!install())
        return;
    print_from_c("PRINTER_OPEN1", nothing);
    __pr_close(1000);
    put_text("first close done\n");
    __pr_close(1000);
    put_text("not reached\n");
}
static void unknown_job(void)
{
    if (!install())
        return;
    print_from_c("PRINTER_OPEN1", nothing);
    print_string(999, "x", 1);
    put_text("not reached\n");
}
static void html_second_close(void)
{
    if (!install())
        return;
    print_from_c("HTML_PRINTER_OPEN1", html_pieces_body);
    __html_pr_close(1000);
    put_text("first close done\n");
    __html_pr_close(1000);
    put_text("not reached\n");
}
static void html_unknown_job(void)
{
    __print_html_string(5, "<P>", 3);
    put_text("not reached\n");
}
/* Jobs left open at the end: program exit ends them, and the stream and
 * the unit closed after that find no job and say nothing. */
static void left_open_body(void) { fputs("left open\n", stream); }
static void left_open(void)
{
    static char action[] = "PRINTER_OPEN1";
    if (!install())
        return;
    print_from_c("PRINTER_OPEN1", left_open_body);
    print_from_fortran(action, fortran_body);
    put_text("ending\n");
    exit(0);
}

static const struct named_case cases[] = {
    {"long_printf", long_printf},
    {"three_hundred_lines", three_hundred_lines},
    {"form_feed_first", form_feed_first},
    {"crlf_as_lf", crlf_as_lf},
    {"page_break_before_text", page_break_before_text},
    {"fortran_unit", fortran_unit},
    {"fortran_unit_close_all", fortran_unit_close_all},
    {"cancelled", cancelled},
    {"print_abort", print_abort},
    {"html_pieces", html_pieces},
    {"html_fortran", html_fortran},
    {"html_empty_job", html_empty_job},
    {"second_close", second_close},
    {"unknown_job", unknown_job},
    {"html_second_close", html_second_close},
    {"html_unknown_job", html_unknown_job},
    {"left_open", left_open},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
