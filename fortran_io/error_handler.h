// Routing of I/O errors and conditions: to IOSTAT=, the caller's outcome
// word and the ERR=, END= or EOR= label of the statement, or to the fatal
// report.
#pragma once

#include "statement_block.h"

// Outcome word values.
namespace outcome {
enum : int32_t { None = 0, End = 1, Eor = 2, Err = 3 };
}

// IOSTAT= values of the two conditions.
constexpr int kIostatEndOfFile = -1;
constexpr int kIostatEndOfRecord = -2;
constexpr int kSystemErrorBase = 10000;

// Decides where a condition of one statement goes.
class ErrorHandler {
public:
    explicit ErrorHandler(IO_type &block) : block_(block) {}

    // Error `n` (a Windows code when `system`); a negative number is reported
    // as fatal at once.
    [[noreturn]] void raise(int n, const char *routine, bool system);
    [[noreturn]] void endOfFile();
    [[noreturn]] void endOfRecord();
    // SIZE= gets the count once per statement.
    void setSize();
    // Abandons the statement and resumes the program at `label`.
    [[noreturn]] void jumpToLabel(void *label);

private:
    // Stores a condition's IOSTAT= value and forgets the variable.
    void storeConditionStatus(int value);

    IO_type &block_;
};

extern "C" {
[[noreturn]] void errorHandler(int n, const char *routine, int system);
[[noreturn]] void IO_error(int n);
[[noreturn]] void IO_system_error(int code, const char *routine);
[[noreturn]] void IO_jump_to_label(void *label);
[[noreturn]] void displayError(int n, const char *routine, int system);
int GetLastIOError();

// Record positioning and the conditions.
void IO_direct_access_position();
[[noreturn]] void IO_end_of_file();
[[noreturn]] void IO_end_of_record();
void IO_set_size();
void IO_end();
}
