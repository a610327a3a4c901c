// Storing a statement's specifiers: setOption by IOCode, and the reset of
// the specifier part.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_block.h"

namespace {

using O = InitialOptions;

// The largest record length an ENCODE or DECODE count may set: 32767 is taken, 32768 raises the
// EncodeCount error in setOption.
constexpr int32_t kEncodeCountLimit = 32767;

// How an IOCode is stored when it has no effect of its own.
enum class Store : uint8_t {
    Ignored,
    Special,        // handled in setOption's switch
    Given,          // given flag, value pointer and length
    Output,         // value pointer and length of an INQUIRE result
    LogicalOutput,  // value pointer; the variable's bytes above the first are cleared
};

// One row of the table below. The three numbers index the given, value and length arrays of
// InitialOptions and must stay below 32, because restore walks those arrays by the bits of 32-bit
// masks.
struct SpecifierEntry {
    Store store;
    int8_t given;     // -1: none
    int8_t value;     // -1: none
    int8_t length;    // -1: none
};

// A special row carries no indexes, since its case in setOption's second switch names the slots
// itself.
constexpr SpecifierEntry special() { return {Store::Special, -1, -1, -1}; }
constexpr SpecifierEntry ignored() { return {Store::Ignored, -1, -1, -1}; }
// The casts are needed because braces refuse to narrow an int parameter to int8_t.
constexpr SpecifierEntry given(int g, int v, int l) { return {Store::Given, int8_t(g), int8_t(v), int8_t(l)}; }
constexpr SpecifierEntry output(int v, int l) { return {Store::Output, -1, int8_t(v), int8_t(l)}; }
constexpr SpecifierEntry logical(int v) { return {Store::LogicalOutput, -1, int8_t(v), -1}; }

// Indexed by IOCode (0 and everything above 60 are ignored).
constexpr SpecifierEntry kSpecifiers[io_code::Last + 1] = {
    ignored(),                                                      // 0
    given(O::GivenAccess, O::ValueAccess, O::LengthAccess),         // 1 ACCESS=
    given(O::GivenBlank, O::ValueBlank, O::LengthBlank),            // 2 BLANK=
    output(O::ValueDirect, O::LengthDirect),                        // 3 DIRECT=
    special(),                                                      // 4 END=
    special(),                                                      // 5 ERR=
    logical(O::ValueExist),                                         // 6 EXIST=
    special(),                                                      // 7 FILE=
    special(),                                                      // 8 FMT= label
    given(O::GivenForm, O::ValueForm, O::LengthForm),               // 9 FORM=
    output(O::ValueFormatted, O::LengthFormatted),                  // 10 FORMATTED=
    special(),                                                      // 11 IOSTAT=
    special(),                                                      // 12 NAME=
    logical(O::ValueNamed),                                         // 13 NAMED=
    special(),                                                      // 14 NEXTREC=
    special(),                                                      // 15 NUMBER=
    logical(O::ValueOpened),                                        // 16 OPENED=
    special(),                                                      // 17 REC=
    special(),                                                      // 18 RECL=
    output(O::ValueSequential, O::LengthSequential),                // 19 SEQUENTIAL=
    given(O::GivenStatus, O::ValueStatus, O::LengthStatus),         // 20 STATUS=
    output(O::ValueUnformatted, O::LengthUnformatted),              // 21 UNFORMATTED=
    special(),                                                      // 22 UNIT=
    given(O::GivenFiletype, O::ValueFiletype, O::LengthFiletype),   // 23 FILETYPE=
    special(),                                                      // 24 unit serial number
    given(O::GivenNewName, O::ValueNewName, O::LengthNewName),      // 25 new name at CLOSE
    special(),                                                      // 26 ANSI mode
    special(),                                                      // 27 internal file, CHARACTER
    special(),                                                      // 28 ERR= (second form)
    ignored(),                                                      // 29
    special(),                                                      // 30 ENCODE/DECODE count
    special(),                                                      // 31 FMT= CHARACTER value
    special(),                                                      // 32 FMT= non-CHARACTER array
    special(),                                                      // 33 internal file, other type
    special(),                                                      // 34 internal file record count
    special(),                                                      // 35 array extent of the format
    special(),                                                      // 36 FMT= ASSIGNed label
    special(),                                                      // 37 device driver routine
    ignored(), ignored(), ignored(),                                // 38 to 40
    special(),                                                      // 41 NML=
    output(O::ValueTransparent, O::LengthTransparent),              // 42 TRANSPARENT=
    given(O::GivenShare, O::ValueShare, O::LengthShare),            // 43 SHARE=
    given(O::GivenPosition, O::ValuePosition, O::LengthPosition),   // 44 POSITION=
    given(O::GivenAction, O::ValueAction, O::LengthAction),         // 45 ACTION=
    given(O::GivenDelim, O::ValueDelim, O::LengthDelim),            // 46 DELIM=
    given(O::GivenPad, O::ValuePad, O::LengthPad),                  // 47 PAD=
    given(O::GivenAdvance, O::ValueAdvance, O::LengthAdvance),      // 48 ADVANCE=
    special(),                                                      // 49 SIZE=
    special(),                                                      // 50 EOR=
    output(O::ValueReadwrite, O::LengthReadwrite),                  // 51 READWRITE=
    ignored(),                                                      // 52
    output(O::ValueRead, O::LengthRead),                            // 53 READ=
    output(O::ValueWrite, O::LengthWrite),                          // 54 WRITE=
    special(),                                                      // 55 integer value
    ignored(),                                                      // 56
    special(), special(), special(),                                // 57 to 59 outcome word
    special(),                                                      // 60 compiled format
};

// The bytes of a logical output above the first are cleared when it is stored.
void clear_logical_output(char *variable, int type)
{
    // The first byte is left as it was: a 32-bit variable holding 0x01020304 reads 0x00000004
    // afterwards. A one-byte variable has nothing above it, and clearing more would overwrite its
    // neighbours.
    switch (type) {
    case type_code::Integer1:
    case type_code::Logical1:
        return;
    case type_code::Integer2:
    case type_code::Logical2:
        variable[1] = 0;
        return;
    default:
        variable[1] = variable[2] = variable[3] = 0;
    }
}

// IOSTAT= and SIZE= variables read 0 as soon as they are stored: one byte,
// 16 bits, all 64 bits of an INTEGER*8, else 32 bits.
void clear_integer_variable(void *variable, int type)
{
    // Types not listed go through as Integer4. Handed on as they are, they would reach the default
    // case of store_integer_value, which writes a single byte and would leave the rest of the
    // variable uncleared.
    switch (type) {
    case type_code::Integer1:
    case type_code::Integer2:
    case type_code::Integer8:
        store_integer_value(variable, type, 0, false);
        return;
    default:
        store_integer_value(variable, type_code::Integer4, 0, false);
    }
}

// The code of a FORMAT statement follows a jump over it: its words lie 7
// bytes in when the label starts with a short jump, else 5.
const uint16_t *format_words_at(const char *label)
{
    // The cast to unsigned char matters: where plain char is signed, the byte 0xEB reads as -21
    // and would not compare equal.
    const int offset = static_cast<unsigned char>(*label) == 0xEB ? 7 : 5;
    return reinterpret_cast<const uint16_t *>(label + offset);
}

}  // namespace

// Puts the options back to their defaults between statements. With pristine set, just the slots
// recorded in the three stored masks are undone; otherwise everything is rewritten. An unset value
// points at the dummy cell with length 1 and is not null.
void InitialOptions::restore()
{
    char *const cell = reinterpret_cast<char *>(&dummy);
    if (!pristine) {
        // The fields from here to driver have no mask bit, so the short path below leaves them
        // alone. Code that changes one of them must also set pristine to 0, as setOption does for
        // RECL=, NEXTREC=, NUMBER= and the driver routine, or the old setting would survive into
        // the next statement.
        reclType = type_code::Integer4;
        nextrecType = type_code::Integer4;
        reclValue = 0;
        numberRequested = 0;
        driver = nullptr;
        for (int32_t &g : given)
            g = 0;
        for (char *&v : value)
            v = cell;
        for (int32_t &l : length)
            l = 1;
    } else {
        // Each round handles the lowest set bit and then removes it: a mask of binary 10100 resets
        // slots 2 and 4 and ends. The loop test also keeps __builtin_ctz from being called with 0,
        // for which its result is undefined.
        for (uint32_t bits = givenStored; bits; bits &= bits - 1)
            given[__builtin_ctz(bits)] = 0;
        for (uint32_t bits = valuesStored; bits; bits &= bits - 1)
            value[__builtin_ctz(bits)] = cell;
        for (uint32_t bits = lengthsStored; bits; bits &= bits - 1)
            length[__builtin_ctz(bits)] = 1;
    }
    // The masks may be emptied only after the loops above have used them. From here on they record
    // what the next statement stores.
    givenStored = valuesStored = lengthsStored = 0;
    pristine = 1;
}

// Reads a caller's integer, sign-extended to 32 bits. Any type other than the one-byte and
// two-byte integers is read as its first four bytes.
int32_t read_integer_value(const void *value, int type)
{
    switch (type) {
    case type_code::Integer1:
        return *static_cast<const int8_t *>(value);
    case type_code::Integer2: {
        int16_t half;
        // A byte copy, because the caller's variable need not be aligned for its type.
        __builtin_memcpy(&half, value, sizeof half);
        return half;
    }
    default: {
        int32_t word;
        __builtin_memcpy(&word, value, sizeof word);
        return word;
    }
    }
}

// Writes a value at the width of the variable's type. The `capped` flag acts in the one-byte case
// alone: 410 is stored there as 127 when capped, but as -102 when not. Wider variables keep the
// low bits, so 70000 in 16 bits becomes 4464.
void store_integer_value(void *variable, int type, int64_t value, bool capped)
{
    switch (type) {
    case type_code::Integer2: {
        int16_t v = static_cast<int16_t>(value);
        __builtin_memcpy(variable, &v, sizeof v);
        return;
    }
    case type_code::Integer4: {
        int32_t v = static_cast<int32_t>(value);
        __builtin_memcpy(variable, &v, sizeof v);
        return;
    }
    case type_code::Integer8:
        __builtin_memcpy(variable, &value, sizeof value);
        return;
    default:
        *static_cast<int8_t *>(variable) = static_cast<int8_t>(capped && value > 127 ? 127 : value);
    }
}

// The type was recorded with the variable when IOSTAT= was stored, and iostat must point at a
// variable of that type. Capping keeps a large positive status positive in a one-byte variable.
void IO_type::storeStatus(int value) { store_integer_value(iostat, iostatType, value, true); }

// Stores one specifier in the current statement block; older_iostart calls it for each pair of its
// list, in list order. Most specifiers keep the caller's address, while REC=, RECL= and UNIT= are
// read at once. Some cases build on fields an earlier call has set, so the order of calls matters.
extern "C" void setOption(int code, int type, char *value, int length)
{
    // This keeps the table index below in range; a code outside it is passed over without an
    // error.
    if (code <= 0 || code > io_code::Last)
        return;
    IO_type &b = *io.current;
    InitialOptions &o = b.options;
    const SpecifierEntry &entry = kSpecifiers[code];
    switch (entry.store) {
    case Store::Ignored:
        return;
    case Store::Given:
        o.give(entry.given);
        o.store(entry.value, value, entry.length, length);
        return;
    case Store::Output:
        o.store(entry.value, value, entry.length, length);
        return;
    case Store::LogicalOutput:
        o.store(entry.value, value);
        clear_logical_output(value, type);
        return;
    case Store::Special:
        break;
    }

    switch (code) {
    // For the label specifiers the argument is itself the address to keep, not that of a variable
    // holding it.
    case io_code::End:
        b.endLabel = value;
        break;
    case io_code::Err:
    case io_code::Err2:
        b.errLabel = value;
        break;
    case io_code::Eor:
        b.eorLabel = value;
        break;
    case io_code::File:
        o.give(O::GivenFile);
        o.give(O::GivenName);
        o.store(O::ValueFile, value, O::LengthFile, length);
        // This relies on the action being in the block before the specifiers are stored, as
        // older_iostart arranges. A UNIT= stored after FILE= would set the flag again.
        if (b.action == INQR)
            o.give(O::GivenUnit, 0);  // the inquiry is by file
        break;
    case io_code::Name:
        o.give(O::GivenName);
        o.store(O::ValueName, value, O::LengthName, length);
        break;
    case io_code::FormatLabel:
        b.formatWords = format_words_at(value);
        break;
    // Here the argument is the variable that holds the label's address, so one more load is needed
    // than for FormatLabel.
    case io_code::FormatAssigned: {
        const char *label;
        memcpy(&label, value, sizeof label);
        b.formatWords = format_words_at(label);
        break;
    }
    // A 16-bit word count comes first, then the words. With a count of 6 the words start 2 bytes
    // in and formatEnd lies 14 bytes in, just past the last word.
    case io_code::CompiledFormat: {
        uint16_t count;
        memcpy(&count, value, sizeof count);
        b.formatWords = reinterpret_cast<const uint16_t *>(value + 2);
        b.formatEnd = b.formatWords + count;
        break;
    }
    case io_code::Iostat:
        b.iostat = value;
        b.iostatType = static_cast<int16_t>(type);
        clear_integer_variable(value, type);
        break;
    case io_code::Size:
        b.size = value;
        b.sizeType = static_cast<int16_t>(type);
        clear_integer_variable(value, type);
        break;
    case io_code::Nextrec:
        o.store(O::ValueNextrec, value);
        o.nextrecType = static_cast<int16_t>(type);
        o.pristine = 0;
        break;
    case io_code::Number:
        o.store(O::ValueNumber, value);
        // A type of 0 is replaced by Integer2, since 0 is the value restore leaves for a statement
        // without NUMBER=.
        o.numberRequested = static_cast<int16_t>(type ? type : type_code::Integer2);
        o.pristine = 0;
        clear_logical_output(value, type);
        break;
    case io_code::UnitSerial:
        o.store(O::ValueSerial, value);
        clear_logical_output(value, type);
        break;
    case io_code::Rec:
        b.rec = read_integer_value(value, type);
        break;
    case io_code::Recl:
        o.reclType = static_cast<int16_t>(type);
        o.store(O::ValueRecl, value);
        o.reclValue = read_integer_value(value, type);
        o.pristine = 0;
        break;
    case io_code::Unit:
        // This flag also keeps a statement off the short internal WRITE: IO_start_short_write
        // answers false when it is set.
        o.give(O::GivenUnit);
        b.unitNumber = read_integer_value(value, type);
        b.unit = io.units->getUnit(b.unitNumber);
        break;
    case io_code::AnsiMode:
        b.ansiMode = 1;
        break;
    case io_code::InternalCharacter:
        take_internal_file_unit(b);
        b.internalStart = value;
        b.internalRecordLength = length;
        // The end covers one record for now; a record count stored later moves it.
        b.internalEnd = value + length;
        break;
    case io_code::InternalOther:
        take_internal_file_unit(b);
        b.internalStart = value;
        b.internalRecordLength = type_size_of(type);
        b.internalEnd = value + b.internalRecordLength;
        break;
    // Needs the start and record length from one of the two cases above. Three records of 80 bytes
    // put the end 240 bytes past the start. The product is taken in 64 bits, as 70000 records of
    // 40000 bytes would overflow 32. RSF3__ and WSF3__ count internalRecordsLeft down.
    case io_code::InternalRecords: {
        int32_t count;
        memcpy(&count, value, sizeof count);
        b.internalRecordsLeft = count;
        b.internalEnd = b.internalStart + static_cast<int64_t>(count) * b.internalRecordLength;
        break;
    }
    // The count replaces the record length stored with the internal file, so that file must be
    // stored first. The limit is tested before either field changes.
    case io_code::EncodeCount: {
        const int32_t count = read_integer_value(value, type);
        if (count > kEncodeCountLimit)
            IO_error(io_error::EncodeCount);
        b.internalRecordLength = count;
        b.internalEnd = b.internalStart + count;
        break;
    }
    case io_code::FormatText:
        store_format_text(b, value, length);
        break;
    case io_code::FormatArray:
        b.formatTextFlag = 1;
        b.formatText = value;
        b.descriptorSeen = 0;
        // The size of one element for now; FormatExtent multiplies it by the number of elements.
        b.formatTextLength = type_size_of(type);
        break;
    case io_code::FormatExtent: {
        const int32_t extent = read_integer_value(value, type_code::Integer2);
        // An element size of 4 and an extent of 20 give 80 characters. With no length stored yet,
        // the extent itself is the length.
        b.formatTextLength = b.formatTextLength ? b.formatTextLength * extent : extent;
        break;
    }
    case io_code::Driver:
        o.give(O::GivenDriver);
        o.driver = value;
        // The driver field is outside the masks, so restore must take its full path next time.
        o.pristine = 0;
        break;
    case io_code::Namelist:
        b.namelistGroup = value;
        break;
    case io_code::IntValue:
        b.intValue = read_integer_value(value, type_code::Integer4);
        break;
    // The three codes share one 32-bit word of the caller. It is set to None straight away, so
    // that it does not still show an earlier statement's outcome.
    case io_code::OutcomeEnd:
    case io_code::OutcomeEor:
    case io_code::OutcomeErr:
        b.outcome = reinterpret_cast<int32_t *>(value);
        *b.outcome = outcome::None;
        break;
    // A code marked special in the table but without a case here is dropped silently, so a new
    // specifier of that sort needs both.
    default:
        break;
    }
}
