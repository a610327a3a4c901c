// The Fortran I/O engine built natively: a fake platform under it. Conditions
// that resume a caller or end the program come back to the test by longjmp.
#pragma once

#include "fortran_io/io_platform.h"
#include "fortran_io/statement_block.h"

#include <csetjmp>
#include <map>
#include <string>
#include <vector>

namespace fake {

// How a guarded call ended.
enum class Ending { Returned, Resumed, Fatal };

struct Outcome {
    Ending ending;
    void *label;         // Resumed: the label
    int fatalNumber;     // Fatal: the run-time error (0 for a text report)
    std::string fatalText;
};

extern std::jmp_buf *landing;
extern Outcome last;
extern std::string console;        // what sys_consoleWrite* wrote
extern std::string consoleInput;   // what sys_consoleRead reads
extern std::string printed;        // io_print_text
extern int lockDepth;
extern int exitCode;
extern bool checking;              // io_checking_on: checking mode is on

// The file system: files by name, and the names that are directories.
extern std::map<std::string, std::string> files;
extern std::map<std::string, bool> directories;
// Where the system pointer of the handle of `unit` is.
int64_t position_of(const Unit *unit);
// A write that would pass this many bytes of a file writes only up to it
// (a full disk); negative: no limit.
extern int64_t diskLimit;
// System calls made: reads, writes and seeks of file handles.
extern int systemReads, systemWrites, systemSeeks;
// A read of a file handle gives at most this many bytes (a short read);
// 0: no limit.
extern int readLimit;
// Reads of file handles fail with this system error code; 0: they do not.
extern int readError;
// Files that refuse writing and deleting (system error 5), as a read-only
// file does.
extern std::map<std::string, bool> readOnlyFiles;
// Injected system errors: an open of the name fails with the code (before
// the sharing is looked at); a temporary name cannot be made.
extern std::map<std::string, int> openErrors;
extern int temporaryNameError;
// The next N temporary names are taken by "another program" just after
// os_temp_path chose them, before the open (a file holding "other").
extern int temporaryNamesTaken;
// The handles open on a file.
int open_handles(const std::string &name);

// What went to text windows and edit boxes.
extern std::string windowText;
extern int windowNoUpdates;        // io_window_no_final_update calls
extern std::string editBoxText;
extern void *lastWindow, *lastEditBox;
// The windows io_window_clear emptied, in turn.
extern std::vector<void *> clearedWindows;

// A fresh I/O system: every test starts from I/O start.
void fresh_io();

}  // namespace fake

// Runs `body`; reports whether it returned, resumed a caller or ended the program.
#define GUARDED(body)                                                  \
    ([&]() -> fake::Outcome {                                          \
        std::jmp_buf here;                                             \
        fake::landing = &here;                                         \
        if (setjmp(here) == 0) {                                       \
            body;                                                      \
            fake::landing = nullptr;                                   \
            return fake::Outcome{fake::Ending::Returned, nullptr, 0, {}}; \
        }                                                              \
        fake::landing = nullptr;                                       \
        return fake::last;                                             \
    }())
