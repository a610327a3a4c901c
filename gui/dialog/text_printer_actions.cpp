// The standard actions that print text or HTML: a document on the printer
// chosen in the print dialog (PRINTER_OPEN, HTML_PRINTER_OPEN) or on the
// kept or default printer (PRINTER_OPEN1, HTML_PRINTER_OPEN1), a printer job
// for it, and the program's Fortran unit or C stream connected to the job
// while its call-back runs. The job ends when the unit or stream closes.
#include "text_printer_actions.h"
#include "callbacks.h"
#include "dialog.h"
#include "info_table.h"
#include "window_records.h"
#include "fortran_io/fortran_io.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "include/stdio.h"

#include <cstring>

namespace {

constexpr int kCStreamJob = 1000;
constexpr int kHtmlStream = 2;
constexpr int kTextStream = 3;

int32_t abort_flag;
HDC opened_last;

BOOL CALLBACK abort_procedure(HDC, int) { return abort_flag == 0; }

// The document named by PRINTER_DOCUMENT and its first page.
bool start_document(HDC dc)
{
    abort_flag = 0;
    opened_last = dc;
    SetAbortProc(dc, abort_procedure);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = __lumipane_string("PRINTER_DOCUMENT");
    if (StartDocA(dc, &info) <= 0)
        return false;
    if (StartPage(dc) <= 0) {
        AbortDoc(dc);
        return false;
    }
    return true;
}

}  // namespace

int open_text_printer(standard_action_id action, thunk_block *thunk)
{
    void *context = nullptr;
    if (action == kActionPrinterOpen || action == kActionHtmlPrinterOpen) {
        if (!__call_printdlg(&context, 1))
            return 1;
    } else {
        context = __open_printer_dc(1);
    }
    HDC dc = static_cast<HDC>(context);
    if (!dc)
        return 1;
    if (!start_document(dc)) {
        opened_last = nullptr;
        DeleteDC(dc);
        return 1;
    }
    const bool html = thunk->word(7) == 3;
    const char *language = reinterpret_cast<const char *>(thunk->word(4));
    if (language && language[0] == 'F') {
        const int32_t unit = static_cast<int32_t>(thunk->word(2));
        open_printer_job(dc, unit);
        if (html)
            OpenToHTMLPrinter(&unit);
        else
            OpenToPrinter(&unit);
    } else {
        open_printer_job(dc, kCStreamJob);
        FILE *stream = __open_special_stream(kCStreamJob, html ? kHtmlStream : kTextStream);
        if (auto *variable = reinterpret_cast<FILE **>(thunk->word(2)))
            *variable = stream;
    }
    char reason[sizeof callback_reason_text];
    memcpy(reason, callback_reason_text, sizeof reason);
    return call_function(reinterpret_cast<void *>(thunk->word(8)), reason, 0, 0);
}

void abort_text_printing()
{
    abort_flag = 1;
    // Only a document whose job is still open.
    for (printer_job *job = printer_jobs; job; job = job->next)
        if (job->dc == opened_last) {
            AbortDoc(opened_last);
            return;
        }
}
