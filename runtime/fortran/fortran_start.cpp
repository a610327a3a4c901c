// The Fortran run-time start: KRX77INIT_ from the library's start-up, and
// the program entries F77INIT#, __KRX95INIT_, __KRX95INIT1_, __KRX95INIT2_
// (one body): the debugger's addresses, the argument cells, the resets of
// the Fortran-callable routines' state and the units of KRX77PRECON. The
// Fortran 2003 command-line intrinsics.
#include "fortran.h"
#include "fortran_frame.h"
#include "preconnection.h"
#include "fortran_io/fortran_io.h"
#include "graphics/graphics.h"
#include "gui/dialog/dialog.h"
#include "intrinsics/intrinsics.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"
#include "system/system.h"
#include "system/utility/utility.h"
#include "include/brox/threads.h"
#include "libc/descriptors/descriptors.h"

#include <windows.h>

namespace {

// Starts the Fortran side along two routes that meet in shared_steps. The library's start-up comes
// through KRX77INIT_, which resets shared cells and registers the closing of units; a program
// entry first runs program_steps to initialise I/O, announce the common blocks and record the
// argument words. The entry value given to shared_steps decides whether KRX77PRECON is applied.
// The first_call_done flag limits its last part to one run, whichever route came first.
constexpr int kLibraryInterface = 2;
constexpr int kPlatformWithoutDebugOutput = 3;
// An omitted optional argument arrives as this address, not as null, so a null pointer counts as
// present.
constexpr uint32_t kAbsent = 0xF0F0F0F0;
constexpr int kPreconnection = 256;
constexpr int kOpenWord = 12;

// The OPEN statement's specifier codes and value types.
constexpr unsigned kUnitSpecifier = 22, kFileSpecifier = 7, kStatusSpecifier = 20, kFormSpecifier = 9;
constexpr unsigned kInteger4 = 2, kCharacter = 9;

bool first_call_done;

// With library the KRX77PRECON units are skipped; without_arguments opens them but does not turn
// on stack-fault detection.
enum class entry { library, program, without_arguments };

[[noreturn]] void fail(int32_t number)
{
    // fail_standard reads a 16-bit number, so the value is narrowed first; the parser's 412 and
    // 413 fit.
    const int16_t n = static_cast<int16_t>(number);
    fail_standard(&n);
    // Only the debugger's test mode returns: the program cannot start.
    c_fail(&number);
}

// A unit name of the unit-name table: a 16-bit length, then the characters.
void set_unit_name(int slot, const char *name)
{
    // The characters get no terminating NUL: "stdin" takes 7 bytes, two of them for the length 5.
    const int16_t length = static_cast<int16_t>(strlen(name));
    const int32_t size = 2 + length;
    int32_t address;
    GET_MSTORAGE(&address, &size);
    lib_common.unit_companions[slot] = 0;
    if (address == -1) {
        // No storage: the name is left out rather than written through -1.
        lib_common.unit_names[slot] = 0;
        return;
    }
    auto *bytes = reinterpret_cast<char *>(static_cast<uintptr_t>(address));
    memcpy(bytes, &length, 2);
    memcpy(bytes + 2, name, static_cast<size_t>(length));
    lib_common.unit_names[slot] = static_cast<uint32_t>(address);
}

// One OPEN statement of the older generation: UNIT= (INTEGER*4), FILE=,
// STATUS= and FORM= (CHARACTER of 256, 12 and 12).
void open_preconnected(int32_t unit, char *name, char *status, char *form)
{
    static const int16_t words = 8;
    // The low byte holds the specifier and the high byte the value type: UNIT= gives 22 + 2 * 256
    // = 534, FILE= gives 7 + 9 * 256 = 2311. The four descriptor and value pairs make up the 8 in
    // words.
    static const uint16_t unit_descriptor = kUnitSpecifier | kInteger4 << 8,
                          file_descriptor = kFileSpecifier | kCharacter << 8,
                          status_descriptor = kStatusSpecifier | kCharacter << 8,
                          form_descriptor = kFormSpecifier | kCharacter << 8;
    // The trailing lengths belong to name, status and form in that order; the integer unit has
    // none.
    older_OPEN(&words, &unit_descriptor, &unit, &file_descriptor, name, &status_descriptor, status, &form_descriptor,
               form, kPreconnection, kOpenWord, kOpenWord);
}

// KRX77PRECON: each item opens its unit as one OPEN statement would.
void preconnect_units()
{
    char value[kPreconnection];
    GETENV(value, kPreconnection, "KRX77PRECON", 11);
    if (preconnection::blank_from(value, 0, kPreconnection))
        return;
    int at = 0;
    // parse_item moves the position on: RF5'in.dat'WU6'out' opens unit 5, then continues at index
    // 11 with unit 6. Trailing blanks end the loop, but a blank before a further item gives error
    // 413. Items ahead of a bad one have already been opened by then.
    do {
        preconnection::item item;
        if (int error = preconnection::parse_item(value, kPreconnection, at, item))
            fail(error);
        char status[kOpenWord], form[kOpenWord], name[kPreconnection];
        put_field(status, kOpenWord, item.read_only ? "READONLY" : "UNKNOWN", item.read_only ? 8 : 7);
        put_field(form, kOpenWord, item.formatted ? "FORMATTED" : "UNFORMATTED", item.formatted ? 9 : 11);
        put_field(name, kPreconnection, value + item.name_first, item.name_length);
        open_preconnected(item.unit, name, status, form);
    } while (!preconnection::blank_from(value, at, kPreconnection));
}

void program_steps(const uint32_t *arguments)
{
    __init_f95_io();
    SendAddresses(&libcom_common, &lib_common, iof77_common, &lib_common.fortran_debugger_flag);
    fortran_argument_cells.recorded = true;
    // Null still leaves the cells marked as recorded, but count, vector and third word keep their
    // values.
    if (!arguments)
        return;
    fortran_argument_cells.count = static_cast<int32_t>(arguments[0]);
    fortran_argument_cells.cmnam_cursor = 1;
    // With a count of zero or less the second word is not used and the earlier vector stays.
    if (fortran_argument_cells.count > 0)
        fortran_argument_cells.vector = reinterpret_cast<char **>(arguments[1]);
    fortran_argument_cells.third_word = arguments[2];
}

void shared_steps(entry how)
{
    reset_hershey_text_state();
    free_polygon_handle_slots();
    set_unit_name(0, "stdin");
    set_unit_name(1, "stdout");
    set_unit_name(2, "stderr");
    lib_common.error_state = 0;
    reset_random_state();
    if (how != entry::library)
        preconnect_units();
    // The resets above run on every entry, the steps below only on the first.
    if (first_call_done)
        return;
    first_call_done = true;
    libcom_common.first = -1;
    lib_common.dump_core_flag = 0;
    char value[kPreconnection];
    GETENV(value, kPreconnection, "RUNNING_BRENNOX_TESTS", 21);
    // Any non-blank value counts, even 0.
    if (!preconnection::blank_from(value, 0, kPreconnection) && how != entry::without_arguments)
        detect_stack_faults();
}

void reset_for_program()
{
    reset_temp_path_counter();
    libcom_common.debug_text = 0;
}

void program_entry(const uint32_t *arguments)
{
    // I/O is initialised here before shared_steps can open preconnected units.
    program_steps(arguments);
    shared_steps(entry::program);
}

void put_optional_length(int32_t *cell, int32_t value)
{
    if (reinterpret_cast<uintptr_t>(cell) != kAbsent)
        *cell = value;
}

bool present(const void *argument) { return reinterpret_cast<uintptr_t>(argument) != kAbsent; }

}  // namespace

void start_fortran_frame()
{
    // fail_standard reads 16 bits through the 32-bit number's address, which on this little-endian
    // platform is the low half.
    fortran_fail_routine = reinterpret_cast<void (*)(const int32_t *)>(fail_standard);
    register_integer_words_routine(sayint_text);   // the words of ITx editing
    register_fortran_ends(UNIXERR, fortran_exit);
    register_hershey_error_routine(DOSERR);
}

extern "C" {

void SendAddresses(const void *a, const void *b, const void *c, const void *d)
{
    if (__get_os_info(nullptr) == kPlatformWithoutDebugOutput)
        return;
    char line[80];
    // The line takes 54 characters with 8-digit addresses, well within the 80.
    format_bounded_args(line, sizeof line, "ADDRESSES 0x%08x 0x%08x 0x%08x 0x%08x\n", reinterpret_cast<uintptr_t>(a),
                        reinterpret_cast<uintptr_t>(b), reinterpret_cast<uintptr_t>(c), reinterpret_cast<uintptr_t>(d));
    OutputDebugStringA(line);
}

void KRX77INIT_()
{
    reset_for_program();
    set_errno(0);
    lib_common.fortran_debugger_flag = 0;
    fortran_argument_cells.third_word = 0;
    // Exit handlers run in reverse order of registration, so units are closed before handlers
    // registered earlier run.
    atexit(CLOSETIDY_KRXUNIT);
    shared_steps(entry::library);
}

void F77INIT(const uint32_t *arguments) { program_entry(arguments); }

void KRX95INIT1(const uint32_t *arguments, const int32_t *version)
{
    // Only a program newer than the library is refused: version 3 stops here, 2 or lower starts.
    if (*version > kLibraryInterface) {
        static char format[] =
            "%CA[KRX95]%4SI!This program is accessing%nlan obsolete version of BROXLIBC.DLL.%nl"
            "This may be because you may have multiple%nlcopies of this library on your path.%nl%nl%cn%`bt[OK]";
        static char descriptor[] = "*C";
        provisional_window_printf(descriptor, 1, format, 2, static_cast<int>(sizeof format - 1));
        // The blank text trims to length 0, so no STOP line is written and the exit code is 0.
        fortran_stop(" ", 1);
    }
    program_entry(arguments);
}

void KRX95INIT2()
{
    reset_for_program();
    program_steps(nullptr);
    shared_steps(entry::without_arguments);
}

void GET_KRX95_LIBRARY_VERSION(int32_t *version) { *version = kLibraryInterface; }

int32_t COMMAND_ARGUMENT_COUNT() { return IARGC(); }

void GET_COMMAND(char *command, int32_t *length, int32_t *status, int command_length)
{
    if (present(command))
        COMMAND_LINE2(command, command_length);
    // The length comes from the command line itself, not from command_length, and is stored even
    // when command is absent.
    put_optional_length(length, LEN_CMLINE());
    put_optional_length(status, 0);
}

void GET_COMMAND_ARGUMENT(const int32_t *number, char *value, int32_t *length, int32_t *status, int value_length)
{
    // Number 0 is accepted. With two arguments, 3 is bad: value stays untouched, length becomes 0
    // and status 1.
    const bool bad = *number < 0 || *number > IARGC();
    const int32_t n = bad ? -1 : *number;
    if (!bad && present(value))
        GETARG_UNQUOTED(&n, value, value_length);
    put_optional_length(length, bad ? 0 : LENARG(&n));
    put_optional_length(status, bad ? 1 : 0);
}

int __length_of_buffer(const char *) { return 125; }

}  // extern "C"
