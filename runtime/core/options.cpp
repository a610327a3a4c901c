// Run-time options: the traceback settings, the option bytes and the
// environment variable ZEVAZEVIR that sets them.
#include "runtime.h"
#include "include/stdlib.h"
#include "include/string.h"

extern "C" {

traceback_settings_block traceback_settings;
int32_t underflow_permit_cell = 1;
int32_t negative_sqrt_recovery_cell;
void (*user_failure_handler)(int);

}

namespace {

// The action decides which field of a keyword apply() uses: the bit for the first four, the
// routine for call.
enum class action { set_option, clear_option, set_option2, permit_underflows, call };

struct keyword {
    const char *name;
    action what;
    // For permit_underflows this is the value to store, 0 or 1, and not a bit to set.
    uint8_t bit;
    void (*routine)();
};

// Matched whole, in this order; the first match applies.
const keyword kKeywords[] = {
    {"kill_dialogbox", action::set_option, kConsoleReport, nullptr},
    {"no_traceback", action::set_option2, kNoTraceback, nullptr},
    {"old_dialogbox", action::set_option, kOldDialog, nullptr},
    {"trap_underflows", action::permit_underflows, 0, nullptr},
    {"permit_underflows", action::permit_underflows, 1, nullptr},
    {"full_traceback", action::clear_option, kFoldRecursion, nullptr},
    {"no_control_break", action::set_option, kNoControlBreak, nullptr},
    {"mask_underflow", action::call, 0, __mask_underflow},
    {"unmask_underflow", action::call, 0, __unmask_underflow},
    {"mask_overflow", action::call, 0, __mask_overflow},
    {"unmask_overflow", action::call, 0, __unmask_overflow},
    {"mask_zero_divide", action::call, 0, __mask_zero_divide},
    {"unmask_zero_divide", action::call, 0, __unmask_zero_divide},
    {"mask_invalid_op", action::call, 0, __mask_invalid_op},
    {"unmask_invalid_op", action::call, 0, __unmask_invalid_op},
    {"mask_underflows", action::call, 0, __mask_underflow},
    {"unmask_underflows", action::call, 0, __unmask_underflow},
    {"mask_overflows", action::call, 0, __mask_overflow},
    {"unmask_overflows", action::call, 0, __unmask_overflow},
    {"mask_zero_divides", action::call, 0, __mask_zero_divide},
    {"unmask_zero_divides", action::call, 0, __unmask_zero_divide},
    {"mask_invalid_ops", action::call, 0, __mask_invalid_op},
    {"unmask_invalid_ops", action::call, 0, __unmask_invalid_op},
    {"mask_all", action::call, 0, __mask_all_fp_ex},
    {"unmask_all", action::call, 0, __unmask_all_fp_ex},
    {"hardfail", action::set_option, kHardFail, nullptr},
};

void apply(const keyword &k)
{
    switch (k.what) {
    case action::set_option: traceback_settings.option_byte |= k.bit; break;
    case action::clear_option: traceback_settings.option_byte &= static_cast<uint8_t>(~k.bit); break;
    case action::set_option2: traceback_settings.option_byte2 |= k.bit; break;
    // Assigned, not ORed, so the last such keyword wins: "permit_underflows trap_underflows"
    // leaves 0.
    case action::permit_underflows: underflow_permit_cell = k.bit; break;
    case action::call: k.routine(); break;
    }
}

void apply_token(const char *token)
{
    // The comparison is exact, so names in the table must be lower case to match the lowered
    // buffer.
    for (const keyword &k : kKeywords) {
        if (strcmp(token, k.name) == 0) {
            apply(k);
            return;
        }
    }
}

bool is_separator(char c) { return c == ' ' || c == ';' || c == ','; }

}  // namespace

// Tokens separated by any run of blanks, semicolons and commas; case is
// ignored; unknown tokens are ignored. A value longer than the working buffer
// is cut at its end.
void parse_runtime_options()
{
    // Cleared before the variable is looked up, so control break is enabled again even when it is
    // not set. Other options keep their earlier values. Call this after start_runtime_core, which
    // sets underflow_permit_cell back to 1 and rewrites the control words, undoing what the
    // keywords did.
    traceback_settings.option_byte &= static_cast<uint8_t>(~kNoControlBreak);
    const char *value = getenv("ZEVAZEVIR");
    if (!value)
        return;
    // Room for 555 characters and the NUL. The work is done on a copy because the parser lowers
    // the case and writes NULs into the text.
    char buffer[556];
    strncpy(buffer, value, sizeof buffer - 1);
    // strncpy adds no NUL when the value fills the buffer.
    buffer[sizeof buffer - 1] = 0;
    strlwr(buffer);
    for (char *p = buffer; *p;) {
        while (*p && is_separator(*p))
            ++p;
        if (!*p)
            break;
        char *token = p;
        while (*p && !is_separator(*p))
            ++p;
        // The separator becomes the token's NUL and is stepped over; at the end of the text p
        // stays on the final NUL, which ends the outer loop. "mask_all; HARDFAIL" thus gives
        // "mask_all" and then "hardfail".
        if (*p)
            *p++ = 0;
        // Tokens take effect from left to right, so a later one can undo an earlier:
        // "mask_overflow unmask_all" ends with overflow trapping. Masking keywords reach only the
        // module blocks registered by now.
        apply_token(token);
    }
}

extern "C" {

// The whole block is replaced, including both option bytes, so traceback options taken from the
// environment are lost unless the caller starts from get_setup_traceback_info. A null pointer
// changes nothing.
void setup_traceback(const unsigned settings[4])
{
    if (!settings)
        return;
    memcpy(&traceback_settings, settings, sizeof traceback_settings);
}

// Returns 1 when the settings were copied and 0 for a null pointer.
int get_setup_traceback_info(unsigned settings[4])
{
    if (!settings)
        return 0;
    memcpy(settings, &traceback_settings, sizeof traceback_settings);
    return 1;
}

// The new handler replaces the old one, which is not returned; start_runtime_core sets it back to
// null.
void __set_user_failure_handler(void (*handler)(int)) { user_failure_handler = handler; }

}
