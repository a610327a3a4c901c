// The scan of a razad format: literal text runs and format codes. Pure: no
// Windows header, so it also builds natively (tests/host, tests/fuzz).
//
// A code is "%", modifiers in any order (grave accent, tilde, caret, question
// mark, 0, plus, minus, hash), an optional width n and precision .m (digits or
// "*", which takes an int argument through __user_integer), then again only
// the first four modifiers, then two letters folded to upper case. "%%" is
// text (handle_text makes it one "%").
#pragma once

#include <cstddef>
#include <cstdint>

enum format_modifier { kGrave, kTilde, kCaret, kQuery, kZero, kPlus, kMinus, kHash, kModifierCount };

struct format_code {
    int32_t code;           // first letter * 256 + second, both upper case
    int32_t n, m;           // -1 when absent
    int32_t modifiers[kModifierCount];
    const char *start;      // the "%" that began the code
};

// What the scan drives: the text run before each code (kept open for the
// codes that add to it) and the code itself. code may move *format further
// (over an option list or a bracketed text); the scan continues from there.
struct format_scan_actions {
    void (*text)(const char *run, size_t length, int keep_open, void *context);
    void (*code)(char **format, char **arguments, const format_code &code, void *context);
    void *context;
};

struct format_scan_end {
    const char *run;        // the literal text after the last code, without a final "&"
    size_t length;
    int continuation;       // the format ended with "&"
};

// Scans format to its end; the last run is left to the caller (the end checks
// come before it is handled).
format_scan_end scan_format(const char *format, char **arguments, const format_scan_actions &actions);

// The codes whose text run stays open: PD, WD, WX, WF, WS, WC.
int keeps_text_open(int32_t code);
