// The timing analyser: per-routine exclusive and inclusive time-stamp
// ticks over a stack of the active timed routines, the calibration, the
// options, and the .tmr and .tmo reports. Pure logic: the counter, the
// clock, the files and the messages come through `timing_platform`, which
// the library fills with the processor and the C library and the host
// tests with fakes.
#pragma once

#include <cstdint>

struct ta_info {
    double exclusive;        // ticks with the routine on top of the stack
    double inclusive;        // ticks with it anywhere on the stack
    double page_faults;
    int32_t calls_to;
    int32_t calls_from;
    int32_t inclusive_calls_to;
    int32_t inclusive_calls_from;
    const char *name;        // the instrumented code's texts, not copied
    const char *file;
};

struct timing_platform {
    double (*timer)();                       // the time-stamp counter in ticks
    double (*clock)();                       // the C library's clock, seconds
    int (*page_turns)();                     // the page-fault counter
    void (*print)(const char *text);         // to standard output
    void *(*create)(const char *name);       // a text file for writing; null when refused
    void (*write)(void *file, const char *text);
    void (*close)(void *file);
    const char *(*options)();                // TIMINGOPTS, or null
    const char *(*program_path)();
    void (*date_text)(char text[25]);        // the local date and time as asctime gives it, no line end
    bool (*at_exit)(void (*routine)());      // false when it cannot be registered
    void (*on_signal)(int number, void (*handler)(int));
    void (*exit)(int code);                  // does not return
};

namespace timing {

constexpr int kStackDepth = 1024;
constexpr int kTableGrowth = 2000;
constexpr int kOptionsArea = 80;
constexpr int kPageLines = 56;
inline constexpr char kVersion[] = "1.0.3";

// The platform the analyser uses from now on; its state starts afresh
// (for the tests: every record and option is dropped).
void use_platform(const timing_platform *platform);

// TIMER_ENTRY__ and TIMER_EXIT__.
void enter(const char *name, const char *file, ta_info **slot);
void leave();

// ta_end (program end) and ta_abterm (the signals 100, 200 and 201).
void end();
void abnormal_end(int signal);

// The report's pieces, for the tests.
const char *comma_edit(int32_t n);
void scale_average(double *average, char *unit);

// The records in the table's order, and how many.
ta_info *const *routines(int *count);

}  // namespace timing
