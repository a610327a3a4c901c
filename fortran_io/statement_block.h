// The statement block: the state of one I/O statement, and the process-wide
// cells of the I/O system (the blocks, the unit list). The engine routines
// that begin, store and perform a statement work on the current block.
#pragma once

#include "io_codes.h"
#include "unit.h"

#include <cstddef>
#include <cstdint>

// The caller's context recorded when a statement's call starts: resuming
// loads `frame` into EBP, `ebx` into EBX and `stack` into ESP.
struct ResumeContext {
    uintptr_t frame;
    uintptr_t ebx;
    uintptr_t stack;
    uintptr_t spare;
};

// The specifier part of a statement, reset at every statement. Value
// pointers start at the dummy cell and lengths at 1, so that a statement
// body writes each of its outputs without a test.
struct InitialOptions {
    // "Given" flags.
    enum Given : int {
        GivenName, GivenNewName, GivenShare, GivenStatus, GivenAccess, GivenBlank, GivenForm,
        GivenFile, GivenFiletype, GivenDriver, GivenPosition, GivenAction, GivenDelim, GivenPad,
        GivenUnit, GivenAdvance, GivenCount
    };
    // Value pointers.
    enum Value : int {
        ValueStatus, ValueNewName, ValueAccess, ValueBlank, ValueFile, ValueFiletype, ValueDirect,
        ValueUnformatted, ValueFormatted, ValueName, ValueForm, ValueExist, ValueSequential,
        ValueTransparent, ValueShare, ValueOpened, ValueNamed, ValuePosition, ValueAction,
        ValueDelim, ValuePad, ValueReadwrite, ValueRead, ValueWrite, ValueAdvance, ValueNextrec,
        ValueNumber, ValueRecl, ValueSerial, ValueCount
    };
    // CHARACTER lengths.
    enum Length : int {
        LengthStatus, LengthNewName, LengthAccess, LengthBlank, LengthForm, LengthFile,
        LengthFiletype, LengthDirect, LengthFormatted, LengthUnformatted, LengthName,
        LengthSequential, LengthTransparent, LengthShare, LengthPosition, LengthAction,
        LengthDelim, LengthPad, LengthReadwrite, LengthRead, LengthWrite, LengthAdvance,
        LengthCount
    };

    int16_t reclType;
    int16_t nextrecType;
    int32_t reclValue;
    int16_t numberRequested;   // NUMBER= given: the type code of its variable
    int32_t given[GivenCount];
    char *value[ValueCount];
    void *driver;
    int32_t length[LengthCount];
    int32_t dummy;
    // What the statement stored since the last reset, so that the reset
    // restores only that; the rare scalar specifiers clear `pristine`,
    // which makes the next reset a whole one.
    uint32_t givenStored, valuesStored, lengthsStored;
    int32_t pristine;

    // The dummy cell reads 0 again; what was stored goes back to its start.
    void reset()
    {
        dummy = 0;
        if (!pristine || (givenStored | valuesStored | lengthsStored))
            restore();
    }
    void restore();
    void give(int i, int32_t flag = 1)
    {
        given[i] = flag;
        givenStored |= 1u << i;
    }
    void store(int valueIndex, char *v)
    {
        value[valueIndex] = v;
        valuesStored |= 1u << valueIndex;
    }
    void store(int valueIndex, char *v, int lengthIndex, int32_t n)
    {
        store(valueIndex, v);
        length[lengthIndex] = n;
        lengthsStored |= 1u << lengthIndex;
    }
};
static_assert(InitialOptions::GivenCount <= 32 && InitialOptions::ValueCount <= 32 &&
              InitialOptions::LengthCount <= 32, "a bit per field");

// The list-directed scanner's part of a statement (list_directed_input.cpp):
// what it found for the item, its marks from one item to the next, and the
// last value the editors took, which a repeat count hands out again.
// Cleared when a list-directed READ starts.
struct ListDirectedInput {
    int16_t result;             // list_result: what the scanner found for the item
    int16_t repeatCode;         // repeat_code: the kind of the last value taken
    int16_t separatorPending;   // one comma or slash after the last value separates it
    int16_t itemKind;           // list_item: the item the editor asks a value for
    int32_t slashSeen;          // a slash ended the input: every later item is null
    int32_t complexState;       // 0 outside a complex constant, 1 after "(", 2 after its comma
    int32_t complexRepeated;    // the complex constant being read had a repeat count
    const char *constantStart;  // where the last character value begins
    int64_t savedInteger;       // the last integer or logical value (or bytes of characters)
    unsigned char savedReal[10];   // the last real value: an item of the kind its repeat code names
    unsigned char savedPair[20];   // the last complex value: two parts of savedPartSize bytes
    int32_t savedPartSize;
};

struct IO_type {
    ResumeContext resumeContext;   // not copied by useTempIO, not cleared by IO_initialise
    int32_t unitNumber;            // everything from here on is the statement's
    Unit *unit;
    IO_type *previous;
    int32_t busy;
    int32_t beginPending;
    int32_t unformattedTransfer[2];
    void *namelistGroup;
    int32_t action;
    int32_t groupCounters[20];
    const char *formatText;
    int32_t formatTextLength;
    int32_t recordLength;
    Unit *statementUnit;
    void *errLabel;
    void *endLabel;
    void *eorLabel;
    // The descriptor handed out by the format interpreter.
    int32_t fieldWidth;
    int16_t decimals, minDigits, exponentDigits, scaleFactor, signMode, editCode;
    int32_t repeatLeft;            // of the descriptor; of a list-directed value, the items still to get it
    int32_t itemPending;
    int32_t descriptorSeen;
    // The record buffer positions.
    char *recordPos;
    char *recordStart;
    char *recordLast;
    char *highWater;
    char *outputPtr;
    char *filledTo;
    int32_t editScratch;
    int32_t itemSize;
    const uint16_t *formatWords;   // the value 1: a run-time format text not compiled yet
    const uint16_t *formatEnd;
    ListDirectedInput listed;
    int16_t iostatType;
    void *iostat;
    int32_t *outcome;
    int16_t sizeType;
    void *size;
    int32_t sizeCount;
    int32_t editScratch2;
    int32_t intValue;
    int64_t convertedValue;        // input editing leaves an integer here before it is stored
    int16_t dollarSeen;
    int32_t rec;
    int32_t pendingMove;
    int32_t formatTextFlag;
    char *internalStart;
    char *internalEnd;
    int32_t internalRecordLength;
    int32_t internalRecordsLeft;
    int32_t unformattedRecord[5];
    char *dataStart;               // buffer + 5: room for an unformatted record header
    int32_t savedLength;
    int32_t businessEditing;
    int32_t compactNumbers;        // a complex item's parts: real fields as wide as their numbers
    int32_t listDirectedMark;
    int32_t entryScratch;
    int32_t bufferSize;
    char *buffer;                  // bufferSize + 10 bytes
    int32_t entryScratch2;
    int32_t dynamicBuffers;
    int32_t closeDestroysUnit;
    int32_t nonAdvancing;
    int32_t spaceFilled;
    int32_t blankNull;
    int32_t internalFile;
    int32_t endOfFileSeen;
    // The statement's own modes and marks (reset by beginIO).
    int32_t ansiMode;       // IOCode 26: OPEN refuses the extensions
    int32_t returnOnError;  // an entry code of this statement asked for return on error
    int32_t abandoned;      // a condition sent control to a label; later items do nothing
    int32_t entryApi;       // begun by the statement entry API
    int32_t performed;      // doIO has been reached
    int32_t shortWrite;     // kShortWriteBegun, kShortItemWritten, kShortWriteEnded, else 0
    int32_t commonSpecifiersOnly;   // no specifier but a format text and an internal file stored
    InitialOptions options;

    // The IOSTAT= variable gets `value` at its width; forgets nothing.
    void storeStatus(int value);
};

// A short internal WRITE (IO_start_short_internal_write) has begun: its
// first item may go straight into the record; that item has gone so, and
// nothing else: the end call may take its short steps.
constexpr int32_t kShortWriteBegun = 1;
constexpr int32_t kShortItemWritten = 2;
// ... and ended so, after no specifier but those two: of the fields
// IO_reset_statement sets, the statement changed only those
// IO_reset_after_short_write sets back.
constexpr int32_t kShortWriteEnded = 3;

constexpr int kDefaultBufferSize = 32767;
constexpr int kRuntimeFormatWords = 10000;

// The process-wide cells of the I/O system.
struct IOSystem {
    IO_type *current;
    IO_type *spareBlock;     // OPEN, CLOSE, INQUIRE, BACKSPACE, REWIND and ENDFILE run here
    IO_type *savedBlock;     // the block current before the spare block was switched in
    UnitList *units;
    Unit *probeUnit;         // OPEN's test for an existing file
    int32_t nesting;
    int32_t lastIOError;
    uint16_t *formatWordBuffer;      // where the run-time format compiler writes
    int32_t formatWordBufferWords;
    int32_t reentrantIO;
    int32_t transferUnderWay;   // the older statement entries
    int32_t spareBlockWanted;
    int32_t initialisedFlag;
    int32_t ioGuiMode;
    int32_t unitSerial;
};
extern IOSystem io;

// Reads an integer specifier value by its type code: a signed byte, a
// signed 16-bit value, or a 32-bit value.
int32_t read_integer_value(const void *value, int type);
// Stores `value` into an integer variable at the width of its type code
// (INTEGER*1, *2, *4, *8); other types get one byte, capped at 127 when
// `capped`.
void store_integer_value(void *variable, int type, int64_t value, bool capped);

// Storage exhausted: writes `line` on the console and ends the program.
[[noreturn]] void IO_out_of_memory(const char *line);

extern "C" {
void beginIO(int action);
// The statement's fields as a new statement has them: unit, labels,
// format, IOSTAT=, SIZE=, outcome word, internal file and the modes.
void IO_reset_statement(IO_type &b);
void setOption(int code, int type, char *value, int length);
void doIO();
void newIO();
void deleteIO();
// A transfer is over: no transfer of the specifier-list entries is under
// way, the block is idle and a nested block is released.
void IO_end_transfer();
void useTempIO();
void restoreSavedIO();
void IO_initialise();
void static_IO_initialise();

void IO_allocate_buffer(IO_type *block, int size, int replace);
void IO_allocate_dynamic_buffers(IO_type *block);
void IO_allocate_rtf_buffer(int words, int replace);
void IO_save_buffer();
void IO_restore_buffer();
void IO_discard_buffer();
void IO_write_flush();
void IO_spacefill_buffer(int n);
// A record position past what the unit's records can hold: the error of a
// record too long for the unit (68 direct access, 67 an internal file or a
// RECL= below the buffer, else 69).
[[noreturn]] void IO_record_too_long();
// The compiled words [first, end) of a statement's format, checked once
// when the statement takes them: the format begins with its level start,
// every item lies inside the words, each group end leads back to the level
// start of its own group and the end of format to the format's start or
// its rightmost outer group. A malformed format is error 74 (83 when it
// does not begin as a format).
void IO_check_compiled_format(const uint16_t *first, const uint16_t *end);

// Exported services.
void EnableReentrantIO(int on);
void MarkIOMemoryAsFree();
void GetCurrentFortranUnit(int16_t *unit);
void GetCurrentFortranIO(int16_t *unit, int32_t *rec, int32_t *recl, int16_t *flags, int32_t *column);
int GetCurrentFortranIOLF();
}

// A CHARACTER specifier value against a list of blank-separated keywords:
// the position (from 1) of the first keyword the value begins, or -1.
void IO_find_list_entry(const char *value, const char *list, int &position, int valueLength, int listLength);

// The keyword lists of the character specifiers, each with the error that
// a value outside it raises.
enum class KeywordList : int {
    Status, Form, Access, Blank, Filetype, Share, Position, Action, Delim, Pad, CloseStatus, Advance,
};
struct KeywordListEntry {
    const char *keywords;
    int error;
};
const KeywordListEntry &keyword_list(KeywordList list);
// The keyword position of a given specifier value; raises the list's error
// when the value is not in it.
int IO_lookup_keyword(KeywordList list, const char *value, int valueLength);

// What a formatted statement's transfer starts from: no end of file seen, no
// descriptor taken yet, an item awaited, no sign, scale or compact mode.
inline void begin_transfer_state(IO_type &b)
{
    b.endOfFileSeen = 0;
    b.descriptorSeen = 0;
    b.itemPending = 1;
    b.signMode = 0;
    b.scaleFactor = 0;
    b.compactNumbers = 0;
}

// The unit of an internal file (number -1), most often the one found last.
inline void take_internal_file_unit(IO_type &b)
{
    b.internalFile = 1;
    b.unitNumber = -1;
    Unit *unit = io.units->lastFound;
    b.unit = unit && unit->number == -1 ? unit : io.units->getUnit(-1);
}

// FMT= as a text: a character array's elements make one text.
inline void store_format_text(IO_type &b, char *value, int length)
{
    b.formatTextFlag = 1;
    b.formatText = value;
    b.descriptorSeen = 0;
    b.formatTextLength = b.formatTextLength ? b.formatTextLength * length : length;
}

// IO_reset_statement after a statement that ended as kShortWriteEnded: the
// other fields it sets hold their reset values still.
inline void IO_reset_after_short_write(IO_type &b)
{
    b.internalRecordsLeft = 1;
    b.unitNumber = 0;
    b.unit = nullptr;
    b.statementUnit = nullptr;
    b.formatWords = b.formatEnd = nullptr;
    b.formatTextLength = 0;
    b.internalFile = 0;
    b.entryApi = 0;
    b.performed = 0;
    b.shortWrite = 0;
}

// IO_reset_statement's body, in line for the entry calls: the fields a short
// internal WRITE changes, and the others.
inline void IO_reset_statement_in_line(IO_type &b)
{
    IO_reset_after_short_write(b);
    b.dataStart = b.buffer + 5;
    b.rec = 0;
    b.errLabel = b.endLabel = b.eorLabel = nullptr;
    b.intValue = 0;
    b.namelistGroup = nullptr;
    b.iostat = nullptr;
    b.size = nullptr;
    b.sizeCount = 0;
    b.formatTextFlag = 0;
    b.listDirectedMark = 0;
    b.nonAdvancing = 0;
    b.spaceFilled = 0;
    b.outcome = nullptr;
    b.ansiMode = 0;
    b.returnOnError = 0;
    b.abandoned = 0;
    b.commonSpecifiersOnly = 1;
}
