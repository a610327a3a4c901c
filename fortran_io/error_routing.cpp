// The error handler: where an I/O error or condition goes. IOSTAT= and the
// outcome word are stored first; a label then resumes the program, and
// without one the program ends with the numbered report.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"

namespace {

constexpr size_t kSystemTextSize = 320;

void append(char *text, size_t &used, const char *part)
{
    while (*part && used + 1 < kSystemTextSize)
        text[used++] = *part++;
    text[used] = 0;
}

}  // namespace

void ErrorHandler::raise(int n, const char *routine, bool system)
{
    if (n >= 0) {
        if (block_.iostat) {
            io.lastIOError = n;
            block_.storeStatus((system ? kSystemErrorBase : 0) + n);
        }
        if (block_.outcome)
            *block_.outcome = outcome::Err;
        if (block_.errLabel)
            jumpToLabel(block_.errLabel);
    } else {
        n = -n;
    }
    io_lock_release_if_held();
    displayError(n, routine, system);
}

void ErrorHandler::storeConditionStatus(int value)
{
    if (!block_.iostat)
        return;
    block_.storeStatus(value);
    block_.iostat = nullptr;
}

void ErrorHandler::endOfFile()
{
    if (block_.unit && block_.unit->kind != unit_kind::Console)
        block_.unit->status[IOStatus::AtEndOfFile] = 1;
    IO_discard_buffer();
    storeConditionStatus(kIostatEndOfFile);
    if (block_.endLabel) {
        if (block_.outcome)
            *block_.outcome = outcome::End;
        jumpToLabel(block_.endLabel);
    }
    raise(io_error::PastEndOfFile, nullptr, false);
}

void ErrorHandler::endOfRecord()
{
    IO_discard_buffer();
    block_.savedLength = 0;
    storeConditionStatus(kIostatEndOfRecord);
    if (block_.eorLabel) {
        setSize();
        if (block_.outcome)
            *block_.outcome = outcome::Eor;
        jumpToLabel(block_.eorLabel);
    }
    raise(io_error::RecordTooShort, nullptr, false);
}

void ErrorHandler::setSize()
{
    if (!block_.size)
        return;
    store_integer_value(block_.size, block_.sizeType, block_.sizeCount, false);
    block_.size = nullptr;
}

// The statement is over: its block is idle and abandoned. A statement of the
// spare block that was being performed gives the block of the interrupted
// statement back; an older-generation nested block is released at once (its
// caller makes no further calls), while a nested statement of the entry API
// stays current until its end call, so that its remaining calls do nothing.
void ErrorHandler::jumpToLabel(void *label)
{
    const ResumeContext context = block_.resumeContext;
    block_.busy = 0;
    io.transferUnderWay = 0;
    block_.abandoned = 1;
    if (&block_ == io.spareBlock && io.savedBlock && (block_.performed || !block_.entryApi))
        restoreSavedIO();
    else if (block_.previous && !block_.entryApi)
        deleteIO();
    io_resume_caller(&context, label);
}

extern "C" {

void errorHandler(int n, const char *routine, int system) { ErrorHandler(*io.current).raise(n, routine, system != 0); }

void IO_error(int n) { errorHandler(n, nullptr, 0); }

void IO_system_error(int code, const char *routine) { errorHandler(code, routine, 1); }

void IO_jump_to_label(void *label) { ErrorHandler(*io.current).jumpToLabel(label); }

int GetLastIOError() { return io.lastIOError; }

void displayError(int n, const char *routine, int system)
{
    if (!system)
        io_fatal_error(n);
    char text[kSystemTextSize];
    size_t used = 0;
    text[0] = 0;
    append(text, used, "Win32 error detected in ");
    append(text, used, routine ? routine : "");
    append(text, used, " : ");
    append(text, used, getNTErrorMessage(n));
    io_fatal_text(text);
}

void IO_end_of_file() { ErrorHandler(*io.current).endOfFile(); }

void IO_end_of_record() { ErrorHandler(*io.current).endOfRecord(); }

void IO_set_size() { ErrorHandler(*io.current).setSize(); }

void IO_end() { io.transferUnderWay = 0; }

}  // extern "C"
