// The engine built natively: a fake platform under it. Conditions that
// resume a caller or end the program come back to the test by longjmp.
#pragma once

#include "io_platform.h"
#include "statement_block.h"

#include <csetjmp>
#include <string>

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

// The in-memory file of every unit.
extern std::string file;
extern int64_t filePosition;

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
