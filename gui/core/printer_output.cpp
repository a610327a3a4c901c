// Text and HTML printer jobs: the list of open jobs, text drawn line by line
// onto the pages, HTML collected until its job closes, and the output and
// closing of the C library's special streams (text windows, HTML jobs, text
// jobs).
#include "gui_core.h"
#include "libc/conversion/conversion.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"

#include <cstdarg>

extern "C" {

printer_job *printer_jobs;
int (*html_display_hook)(HDC dc, HWND window, void *control, const char *text, int length, int y);
HDC hypertext_printer_dc;

}

namespace {

constexpr size_t kHtmlStep = 2500;
constexpr int kNoHtmlJob = -1;

// The one HTML collection of the program.
struct html_collection {
    char *text;        // from the first HTML output on; NUL-ended
    size_t capacity;
    size_t total;
    bool active;
    int job;
};
html_collection html = {nullptr, 0, 0, false, kNoHtmlJob};

// Set once program exit has begun closing the jobs: an unknown job is then
// no error.
bool jobs_ending;

printer_job *find_job(int number)
{
    for (printer_job *job = printer_jobs; job; job = job->next)
        if (job->number == number)
            return job;
    return nullptr;
}

// The job of the number; an unknown one stops with the message, except once
// exit has begun (null then).
printer_job *known_job(int number, const char *message)
{
    printer_job *job = find_job(number);
    if (!job && !jobs_ending)
        __lumipane_error("%s", message);
    return job;
}

void unlink_job(printer_job *job)
{
    for (printer_job **link = &printer_jobs; *link; link = &(*link)->next)
        if (*link == job) {
            *link = job->next;
            return;
        }
}

// Page and document ended, the context deleted, the record freed.
void end_job(printer_job *job)
{
    unlink_job(job);
    EndPage(job->dc);
    EndDoc(job->dc);
    DeleteDC(job->dc);
    free(job);
}

void new_page(printer_job *job)
{
    EndPage(job->dc);
    StartPage(job->dc);
    SetTextAlign(job->dc, TA_UPDATECP);
    job->y = 0;
    MoveToEx(job->dc, 0, 0, nullptr);
}

void draw_run(printer_job *job, const char *run, int length)
{
    if (length > 0)
        TextOutA(job->dc, 0, 0, run, length);
}

void confirm_allocation(const void *block)
{
    if (!block)
        runtime_error<199>();
}

}  // namespace

extern "C" {

printer_job *open_printer_job(HDC dc, int number)
{
    auto *job = static_cast<printer_job *>(malloc(sizeof(printer_job)));
    confirm_allocation(job);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    job->dc = dc;
    job->line_height = metrics.tmHeight + metrics.tmExternalLeading;
    job->page_height = GetDeviceCaps(dc, VERTRES);
    job->page_width = GetDeviceCaps(dc, HORZRES);
    job->y = 0;
    job->number = number;
    job->next = printer_jobs;
    printer_jobs = job;
    return job;
}

int print_job_string(int number, const char *text, int count)
{
    printer_job *job = known_job(number, "Illegal call to print_string");
    if (!job)
        return 1;
    SetTextAlign(job->dc, TA_UPDATECP);
    MoveToEx(job->dc, 0, job->y, nullptr);
    // Each run of ordinary characters is one TextOutA at the current
    // position; only its first character can find the page full.
    const char *run = text;
    int run_length = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\f' || c == '\r') {
            draw_run(job, run, run_length);
            run_length = 0;
            if (c == '\n') {
                job->y += job->line_height;
                MoveToEx(job->dc, 0, job->y, nullptr);
            } else if (c == '\f') {
                new_page(job);
            }
            continue;
        }
        if (run_length == 0) {
            run = text + i;
            if (job->page_height < job->y + job->line_height)
                new_page(job);
        }
        ++run_length;
    }
    draw_run(job, run, run_length);
    __temporary_yield();
    return 1;
}

void __pr_printf(int number, const char *format, ...)
{
    // Formatted at the text's length: the buffer grows until the text fits.
    size_t capacity = 1024;
    char *text = nullptr;
    int length;
    for (;;) {
        text = static_cast<char *>(malloc(capacity));
        confirm_allocation(text);
        va_list arguments;
        va_start(arguments, format);
        length = format_bounded(text, capacity, format, arguments);
        va_end(arguments);
        if (static_cast<size_t>(length) + 1 < capacity)
            break;
        free(text);
        capacity *= 2;
    }
    print_job_string(number, text, length);
    free(text);
}

void __fortran_print_string(int number, const char *text, int length)
{
    print_job_string(number, text, length);
    print_job_string(number, "\n", 1);
}

void __pr_close(int number)
{
    printer_job *job = known_job(number, "Illegal call to close_printer");
    if (!job)
        return;
    end_job(job);
}

int __print_html_string(int number, const char *text, int count)
{
    if (!html.text) {
        html.text = static_cast<char *>(calloc(kHtmlStep, 1));
        confirm_allocation(html.text);
        html.capacity = kHtmlStep;
        html.total = 0;
    }
    if (!known_job(number, "No printer attached to that unit number"))
        return 1;
    html.job = number;
    html.active = true;
    // What is appended stops at a NUL among the count characters.
    size_t appended = 0;
    while (count > 0 && appended < static_cast<size_t>(count) && text[appended])
        ++appended;
    const size_t total = html.total + appended;
    if (total + 1 > html.capacity) {
        size_t capacity = html.capacity;
        while (total + 1 > capacity)
            capacity += kHtmlStep;
        char *grown = static_cast<char *>(realloc(html.text, capacity));
        confirm_allocation(grown);
        html.text = grown;
        html.capacity = capacity;
    }
    memcpy(html.text + html.total, text, appended);
    html.total = total;
    html.text[total] = 0;
    __temporary_yield();
    return 1;
}

void __fortran_print_html_string(int number, const char *text, int length)
{
    __print_html_string(number, text, length);
    __print_html_string(number, "\n", 1);
}

void __html_pr_close(int number)
{
    printer_job *job = known_job(number, "Illegal html printer closing");
    if (!job)
        return;
    hypertext_printer_dc = job->dc;
    MoveToEx(job->dc, 5, job->y, nullptr);
    // The renderer scans all but the last character (the line end of the
    // last record): a job given no text has nothing to lay out.
    if (html_display_hook && html.total > 0)
        html_display_hook(job->dc, nullptr, nullptr, html.text, static_cast<int>(html.total), job->y);
    hypertext_printer_dc = nullptr;
    end_job(job);
    if (html.text)
        html.text[0] = 0;
    html.job = kNoHtmlJob;
    html.active = false;
    html.total = 0;
}

void close_printer_jobs_at_exit()
{
    jobs_ending = true;
    if (html.active && find_job(html.job))
        __html_pr_close(html.job);
    while (printer_jobs)
        end_job(printer_jobs);
}

int __output_to_special_stream(FILE *stream, const char *text, int count)
{
    const unsigned kind = stream->flags >> 24;
    const int target = stream->descriptor;
    switch (kind) {
    case 1:
        __win_coua(reinterpret_cast<HWND>(static_cast<intptr_t>(target)), text, count);
        return count;
    case 2:
        __print_html_string(target, text, count);
        return count;
    case 3:
        print_job_string(target, text, count);
        return count;
    default:
        return 0;
    }
}

void __close_special_stream(FILE *stream)
{
    const unsigned kind = stream->flags >> 24;
    const int target = stream->descriptor;
    switch (kind) {
    case 1:
        __destroy_window(reinterpret_cast<HWND>(static_cast<intptr_t>(target)));
        break;
    case 2:
        __html_pr_close(target);
        break;
    case 3:
        __pr_close(target);
        break;
    default:
        break;
    }
}

}
