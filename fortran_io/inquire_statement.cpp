// INQUIRE by unit or by file: every property worked out from the unit and
// the file system, and every output written (those the program did not ask
// for land in the dummy cell).
#include "error_handler.h"
#include "file_statements.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

#include <initializer_list>

namespace {

// IO_inquire first finds the unit, from its number or from a resolved file name, and collects the
// answers in an Inquiry whose defaults stand for an unconnected unit. If a unit is found, describe
// replaces those defaults from its status flags, kind and path. The answers are kept as Text codes
// and turned into words only in the final loop. A unit served by a driver routine leaves this path
// early, with the driver asked instead.
const char kInquireRoutine[] = "IO_inquire";

// The keyword texts of the character outputs.
enum Text : int {
    // The order is fixed twice over: each value indexes kTexts, and Compat to DenyNone follow the
    // unit's share codes 0 to 4, so share 2 gives DENYWR.
    Unknown, No, Yes, Formatted, Unformatted, Direct, Sequential, Transparent, Null, Zero, Undefined, Compat,
    DenyRW, DenyWR, DenyRD, DenyNone, Rewind, Append, AsIs, Read, Write, ReadWrite, None, Apostrophe, Quote,
};
constexpr const char *kTexts[] = {
    "UNKNOWN", "NO", "YES", "FORMATTED", "UNFORMATTED", "DIRECT", "SEQUENTIAL", "TRANSPARENT", "NULL",
    "ZERO", "UNDEFINED", "COMPAT", "DENYRW", "DENYWR", "DENYRD", "DENYNONE", "REWIND", "APPEND", "ASIS",
    "READ", "WRITE", "READWRITE", "NONE", "APOSTROPHE", "QUOTE",
};

// FORMATTED= and UNFORMATTED= by unit kind.
struct FormAnswers {
    Text formatted, unformatted;
};
// Indexed directly by unit.kind, so a row must stay at its kind's number; describe checks the
// index against kKinds.
constexpr FormAnswers kFormsByKind[] = {
    {Unknown, Unknown},   // 0 driver routine
    {Yes, No},            // 1 console
    {Yes, No},            // 2 window, edit box
    {Yes, No},            // 3
    {Yes, No},            // 4
    {Yes, Yes},           // 5
    {Yes, No},            // 6
    {Yes, Yes},           // 7 sequential disk
    {Yes, Yes},           // 8 direct or fixed-length disk
    {Unknown, Unknown},   // 9 printer form
    {Yes, Yes},           // 10
};
constexpr int kKinds = sizeof kFormsByKind / sizeof kFormsByKind[0];

// The answers of the character outputs, in their order of writing.
enum Answer : int {
    // The same order as the outputs table in IO_inquire, which pairs each answer with its variable
    // by position.
    AnswerSequential, AnswerTransparent, AnswerDirect, AnswerFormatted, AnswerUnformatted, AnswerAccess,
    AnswerBlank, AnswerForm, AnswerShare, AnswerPosition, AnswerAction, AnswerDelim, AnswerPad, AnswerReadwrite,
    AnswerRead, AnswerWrite, AnswerCount
};

struct Inquiry {
    Text text[AnswerCount];
    bool named = false;
    int32_t serial = 0;
    char name[kPathSize];

    Inquiry()
    {
        for (Text &t : text)
            t = Unknown;
        // These answers are UNDEFINED without a connection, while the rest stay UNKNOWN, apart
        // from PAD, which is YES.
        for (Answer a : {AnswerAccess, AnswerForm, AnswerBlank, AnswerPosition, AnswerAction, AnswerDelim})
            text[a] = Undefined;
        text[AnswerPad] = Yes;
        setName("UNDEFINED", 9);
    }

    // The name buffer: `n` characters (a NUL ends them early), then blanks.
    void setName(const char *from, int n)
    {
        // The result is always kPathSize characters with no terminating NUL, so it has to be
        // passed on with its length.
        int i = 0;
        for (; i < n && i < kPathSize && from[i]; ++i)
            name[i] = from[i];
        for (; i < kPathSize; ++i)
            name[i] = ' ';
    }
};

// A CHARACTER output: the text, blank-padded or cut to the variable.
void put_text(char *variable, int length, const char *text, int textLength)
{
    // "YES" becomes "YE" in a variable of 2 characters and gets two trailing blanks in one of 5. A
    // length of 0 writes nothing.
    for (int i = 0; i < length; ++i)
        variable[i] = i < textLength ? text[i] : ' ';
}

// Sets one byte only, whatever the size of the LOGICAL variable.
void put_logical(char *variable, bool value) { *variable = value ? 1 : 0; }

// RECL= and NEXTREC= by their type: false when the variable is too narrow.
bool put_record_value(char *variable, int type, int64_t value)
{
    switch (type) {
    case type_code::Integer1:
        // The first value that does not fit a signed byte: 127 is stored, while 128 makes the
        // caller raise RecordValueOverflow.
        if (value >= 128)
            return false;
        break;
    case type_code::Integer2:
        if (value >= 32768)
            return false;
        break;
    case type_code::Integer4:
    case type_code::Integer8:
        break;
    default:
        return true;   // not an integer: not written
    }
    store_integer_value(variable, type, value, false);
    return true;
}

// POSITION= of a unit whose file was positioned: where it stands.
Text file_position(Unit &unit)
{
    int err = 0;
    int64_t here = 0, end = 0, back = 0;
    // Finding the end means moving the file, so the position is noted first and restored
    // afterwards. Each step runs only if the one before succeeded.
    sys_getFilePos(&unit, here, err);
    if (!err)
        sys_fileSeekToEOF(&unit, end, err);
    if (!err)
        sys_fileSeek(&unit, here, back, err);
    if (err)
        IO_system_error(err, kInquireRoutine);
    // In an empty file both positions are 0, and the first test makes the answer REWIND.
    return here == 0 ? Rewind : here == end ? Append : AsIs;
}

// The properties of a connected unit.
void describe(Inquiry &q, Unit &unit)
{
    const IOStatus &s = unit.status;
    const bool disk = unit_kind::is_disk(unit.kind);
    Text *t = q.text;
    // A scratch file counts as unnamed even when the unit holds a path for it.
    q.named = !s[IOStatus::Scratch] && unit.path[0];
    t[AnswerBlank] = s[IOStatus::BlankNull] ? Null : Zero;
    if (s[IOStatus::Direct])
        t[AnswerAccess] = Direct;
    else
        t[AnswerAccess] = s[IOStatus::Transparent] ? Transparent : Sequential;
    // A share code outside 0 to 4 would pick an unrelated word from kTexts, so it is answered as
    // UNKNOWN.
    const bool shareKnown = unit.share >= 0 && unit.share <= DenyNone - Compat;
    t[AnswerShare] = shareKnown ? static_cast<Text>(Compat + unit.share) : Unknown;
    t[AnswerForm] = s[IOStatus::Formatted] ? Formatted : Unformatted;
    const bool reads = s[IOStatus::ReadAllowed] != 0, writes = s[IOStatus::WriteAllowed] != 0;
    t[AnswerRead] = reads ? Yes : No;
    t[AnswerWrite] = writes ? Yes : No;
    t[AnswerReadwrite] = reads && writes ? Yes : No;
    // With neither permission the answer keeps its default, UNDEFINED.
    t[AnswerAction] = reads && writes ? ReadWrite : writes ? Write : reads ? Read : t[AnswerAction];
    if (!unit.path[0]) {
        t[AnswerPosition] = AsIs;
    } else {
        constexpr Text kStates[] = {AsIs, Rewind, Append};
        // States 0, 1 and 2 are answered from the table; with any other value the file itself is
        // asked, which costs seeks.
        t[AnswerPosition] = unit.positionState >= 0 && unit.positionState <= 2 ? kStates[unit.positionState]
                                                                               : file_position(unit);
    }
    t[AnswerDelim] = s[IOStatus::DelimApostrophe] ? Apostrophe : s[IOStatus::DelimQuote] ? Quote : None;
    t[AnswerPad] = s[IOStatus::PadNo] ? No : Yes;
    if (unit.kind >= 0 && unit.kind < kKinds) {
        t[AnswerFormatted] = kFormsByKind[unit.kind].formatted;
        t[AnswerUnformatted] = kFormsByKind[unit.kind].unformatted;
    }
    if (disk) {
        t[AnswerTransparent] = Yes;
        if (s[IOStatus::Direct]) {
            t[AnswerDirect] = Yes;
            // On a direct disk unit, sequential access is reported as possible only if the unit is
            // formatted.
            t[AnswerSequential] = s[IOStatus::Formatted] ? Yes : No;
        } else {
            t[AnswerSequential] = Yes;
            t[AnswerDirect] = Unknown;
        }
    } else {
        if (s[IOStatus::Transparent])
            t[AnswerTransparent] = Yes;
        else
            t[AnswerSequential] = Yes;
        t[AnswerDirect] = No;
        // Replaces the access worked out from the flags above: a unit that is not on disk always
        // answers SEQUENTIAL, even when its Transparent flag is set.
        t[AnswerAccess] = Sequential;
    }
}

}  // namespace

extern "C" void IO_inquire(int unitGiven, int numberRequested, char *number, char *access, char *blank, char *exist,
                           char *file, char *direct, char *form, char *formatted, char *unformatted, char *name,
                           char *sequential, int nameGiven, char *named, char *opened, int reclType, char *recl,
                           int nextrecType, char *nextrec, char *serial, char *transparent, char *share,
                           char *position, char *action, char *delim, char *pad, char *readwrite, char *read,
                           char *write, int accessLength, int blankLength, int fileLength, int directLength,
                           int formLength, int formattedLength, int unformattedLength, int nameLength,
                           int sequentialLength, int transparentLength, int shareLength, int positionLength,
                           int actionLength, int delimLength, int padLength, int readwriteLength, int readLength,
                           int writeLength)
{
    IO_type &b = *io.current;
    Inquiry q;
    // Cleared before anything can fail or return early, so both have a value on each path,
    // including the driver's.
    put_logical(exist, false);
    put_logical(opened, false);
    Unit *unit = nullptr;

    if (!unitGiven) {
        // By file: the name as given, resolved to its full path.
        b.unitNumber = -1;
        // When no unit matches the file, NUMBER= returns the -1 set here and no connection is
        // described.
        b.unit = nullptr;
        int n = fileLength;
        const char *text = file;
        while (n > 0 && *text == ' ') {
            ++text;
            --n;
        }
        // Stored before the path is resolved, so a name that cannot be resolved is still returned
        // as given, less its leading blanks.
        q.setName(text, n);
        char full[kPathSize];
        int length = 0, err = 0;
        sys_resolvePathName(text, full, length, err, n, kPathSize);
        if (!err) {
            q.setName(full, length);
            const bool exists = sys_fileExists(full, length) != 0;
            put_logical(exist, exists);
            // For a file that is not connected, being named means that it exists; describe
            // overrides this if a unit is found.
            q.named = exists;
            Unit *found = sys_findUnitFromFilename(full, length);
            // Only a disk unit with a non-negative number counts as the file's connection;
            // otherwise the file is reported as not opened.
            if (found && unit_kind::is_disk(found->kind) && found->number >= 0) {
                unit = b.unit = found;
                b.unitNumber = found->number;
            }
        }
    } else if (b.unitNumber >= 0) {
        // A non-negative unit number exists whether or not it is connected; a negative one leaves
        // EXIST= false.
        put_logical(exist, true);
        unit = b.unit;
        // The driver is left to answer: apart from the two logicals cleared above, this function
        // writes no output for it. The saved statement must still be restored before returning.
        if (unit && unit->kind == unit_kind::Driver) {
            if (tell_driver(*unit, INQR) != 0)
                IO_error(io_error::DriverError);
            restoreSavedIO();
            return;
        }
        if (unit) {
            q.serial = unit->serial;
            // A unit that is not on disk keeps the name UNDEFINED.
            if (unit_kind::is_disk(unit->kind) && nameGiven)
                q.setName(unit->path, kPathSize);
        }
    }

    if (unit) {
        put_logical(opened, true);
        describe(q, *unit);
        // RECL= and NEXTREC= are left untouched for any other unit.
        if (unit->status[IOStatus::Direct]) {
            // The next record is one after the unit's current one, so 7 gives 8. The sum is made
            // in 64 bits and cannot overflow before its range check.
            if (!put_record_value(recl, reclType, unit->recl) ||
                !put_record_value(nextrec, nextrecType, static_cast<int64_t>(unit->record) + 1))
                IO_error(io_error::RecordValueOverflow);
        }
    }

    if (nameGiven)
        put_text(name, nameLength, q.name, kPathSize);
    // numberRequested serves as the variable's type code too; zero or less means INTEGER*2.
    store_integer_value(number, numberRequested > 0 ? numberRequested : type_code::Integer2, b.unitNumber, false);
    put_logical(named, q.named);
    store_integer_value(serial, type_code::Integer2, q.serial, false);
    struct Output {
        char *variable;
        int length;
    };
    // Must follow the order of Answer, since the loop below uses one index for both; a swapped
    // pair would put a valid word into the wrong variable.
    const Output outputs[AnswerCount] = {
        {sequential, sequentialLength}, {transparent, transparentLength}, {direct, directLength},
        {formatted, formattedLength},   {unformatted, unformattedLength}, {access, accessLength},
        {blank, blankLength},           {form, formLength},               {share, shareLength},
        {position, positionLength},     {action, actionLength},           {delim, delimLength},
        {pad, padLength},               {readwrite, readwriteLength},     {read, readLength},
        {write, writeLength},
    };
    for (int a = 0; a < AnswerCount; ++a) {
        const char *text = kTexts[q.text[a]];
        put_text(outputs[a].variable, outputs[a].length, text, static_cast<int>(strlen(text)));
    }
    // Comes last, as the unit number and unit are read from the current statement until here.
    restoreSavedIO();
}
