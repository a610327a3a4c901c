// The engine's logic over the fake platform: keyword lists, units, specifiers, the
// statement checks, input padding, saved records, routing of conditions and
// direct-access positioning over an in-memory file.
#include "fake_platform.h"
#include "fortran_io/error_handler.h"
#include "fortran_io/fortran_io.h"
#include "fortran_io/statement_bodies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fake::Ending;
using O = InitialOptions;

int unit_number = 6;

char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

// ---- Keyword lists ---------------------------------------------------------------

TEST(FortranIoEngine, KeywordLists)
{
    struct Case {
        KeywordList list;
        const char *value;
        int position;
    };
    const Case cases[] = {
        {KeywordList::Access, "D", 1},
        {KeywordList::Access, "seq", 2},
        {KeywordList::Access, "direct    ", 1},
        {KeywordList::Access, "DIRECTLY", -1},
        {KeywordList::Access, "TRANSPARENT", 3},
        {KeywordList::Access, "ABCDEFGHIJKLMNOPQRST", -1},   // 20 characters
        {KeywordList::Access, " ", -1},
        {KeywordList::Access, "", -1},
        {KeywordList::Access, "DIRECT S", -1},
        {KeywordList::Status, "RE", 7},
        {KeywordList::Status, "rep", 8},
        {KeywordList::Status, "UNKNOWN", 1},
        {KeywordList::Filetype, "MT1", 6},
        {KeywordList::Filetype, "MT10", 18},
        {KeywordList::Filetype, "versatec", 27},
        {KeywordList::CloseStatus, "delete", 2},
        {KeywordList::Advance, "N", 2},
        {KeywordList::Advance, "MAYBE", -1},
    };
    for (const Case &c : cases) {
        const KeywordListEntry &entry = keyword_list(c.list);
        int position = 0;
        IO_find_list_entry(c.value, entry.keywords, position, static_cast<int>(strlen(c.value)),
                           static_cast<int>(strlen(entry.keywords)));
        EXPECT_EQ(position, c.position) << "keyword '" << c.value << "'";
    }
    // A value outside the list raises the list's error; through IOSTAT= it is routed.
    fake::fresh_io();
    int32_t ios = 0, w = 0;
    int err = 0;
    beginIO(OPEN);
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::OutcomeErr, type_code::Integer4, as_value(&w), 0);
    setOption(io_code::Err, 0, as_value(&err), 0);
    fake::Outcome blank = GUARDED(IO_lookup_keyword(KeywordList::Access, " ", 1));
    EXPECT_TRUE(blank.ending == Ending::Resumed);
    EXPECT_EQ(ios, 80);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(GetLastIOError(), 80);
    EXPECT_EQ(keyword_list(KeywordList::Status).error, 152);
    EXPECT_EQ(keyword_list(KeywordList::Advance).error, 213);
    EXPECT_EQ(keyword_list(KeywordList::Pad).error, 212);
}

// ---- The failed-assertion line --------------------------------------------------------

// Shown only when "kill_dialogbox" is one of the options of ZEVAZEVIR, in any case.
TEST(FortranIoEngine, FailedAssertionLineUnderTheVariable)
{
    const std::string line = "*** Failed assertion (x > 0) in file main.c at line 12 ***\n";
    const struct {
        const char *value;  // nullptr: not set
        bool shown;
    } cases[] = {
        {nullptr, false},           {"", false},
        {"kill_dialogbox", true},   {"kill_dialog", false},
        {"kill_dialogbox,x", true}, {"KILL_DIALOGBOX,no_traceback", true},
        {"kill_dialogboxes", false}, {"xkill_dialogbox,x", false},
        {"no_traceback; ,kill_dialogbox", true}, {"no_traceback kill_dialogboxx", false},
    };
    for (const auto &c : cases) {
        if (c.value)
            setenv("ZEVAZEVIR", c.value, 1);
        else
            unsetenv("ZEVAZEVIR");
        fake::printed.clear();
        __handle_failed_assertion("x > 0", "main.c", 12);
        EXPECT_EQ(fake::printed, c.shown ? line : std::string()) << (c.value ? c.value : "(not set)");
    }
    unsetenv("ZEVAZEVIR");
}

// ---- Units and the unit list ---------------------------------------------------------

// A lookup answers the first unit of the number whatever was looked up
// before: after a newer unit of the number is linked, after the unit found
// last is unlinked or destroyed.
TEST(FortranIoEngine, LookupsAfterTheListChanges)
{
    fake::fresh_io();
    UnitList &list = *io.units;
    Unit *internal = list.getUnit(-1);
    ASSERT_TRUE(internal != nullptr);
    EXPECT_TRUE(list.getUnit(-1) == internal);
    Unit *newer = list.create(-1, false);
    EXPECT_TRUE(list.getUnit(-1) == newer);
    list.remove(newer);
    EXPECT_TRUE(list.getUnit(-1) == internal);
    list.insert(newer);
    EXPECT_TRUE(list.getUnit(-1) == newer);
    list.destroy(newer);
    EXPECT_TRUE(list.getUnit(-1) == internal);
    Unit *u6 = list.getUnit(6);
    EXPECT_TRUE(list.remove(6) == u6);
    EXPECT_TRUE(list.getUnit(6) == nullptr);
    list.insert(u6);
    EXPECT_TRUE(list.getUnit(6) == u6);
    list.destroyAll();
    EXPECT_TRUE(list.getUnit(6) == nullptr);
    EXPECT_TRUE(list.getUnit(-1) == nullptr);
}

TEST(FortranIoEngine, StartStateAndUnits)
{
    fake::fresh_io();
    __show_unit_list();
    EXPECT_TRUE(fake::printed == "Unit list: 6/0, 5/0, 2/0, 1/0, -1/0\n");

    UnitList &list = *io.units;
    Unit *u6 = list.getUnit(6), *u1 = list.getUnit(1), *internal = list.getUnit(-1);
    EXPECT_TRUE(u6 && u1 && internal);
    EXPECT_TRUE(list.getUnit(3) == nullptr);
    EXPECT_EQ(internal->kind, 0);
    EXPECT_EQ(internal->serial, 1);
    EXPECT_EQ(u1->serial, 2);
    EXPECT_EQ(u6->serial, 5);
    EXPECT_TRUE(list.getFUnit(5) == u6);
    EXPECT_EQ(u6->kind, unit_kind::Console);
    EXPECT_EQ(u1->status[IOStatus::LastRead], 1);
    EXPECT_EQ(u1->status[IOStatus::LastWrite], 0);
    EXPECT_EQ(u6->status[IOStatus::LastWrite], 1);
    for (int i = 0; i < IOStatus::Count; ++i)
        EXPECT_EQ(internal->status.flag[i], 0);
    EXPECT_TRUE(u6->fileBuffer != nullptr);
    // Console unit 6: blank null, formatted, last write, kind 1; read and write allowed.
    EXPECT_EQ(u6->iostatus(), 0x80000000u | 1u << 30 | 1u << 29 | 1u << 23 | 1u << 19);
    EXPECT_EQ(u6->iostatus1(), 1u << 4 | 1u << 3);

    // A formatted direct-access unit just opened with the default BLANK=.
    Unit *direct = Unit::create(10, false);
    EXPECT_EQ(direct->serial, 6);
    direct->kind = unit_kind::DirectDisk;
    direct->status[IOStatus::BlankNull] = direct->status[IOStatus::Formatted] = 1;
    direct->status[IOStatus::Direct] = direct->status[IOStatus::Opened] = 1;
    EXPECT_EQ(direct->iostatus(), 0x80000000u | 1u << 30 | 1u << 29 | 1u << 28 | 1u << 27 | 1u << 22);
    direct->share = 4;
    direct->status[IOStatus::PadNo] = direct->status[IOStatus::DelimApostrophe] = 1;
    EXPECT_EQ(direct->iostatus1(), 1u << 7 | 1u << 5 | 4u);
    direct->status.clear();
    direct->close();
    operator delete(direct);

    list.destroy(42);   // not connected: nothing
    EXPECT_TRUE(list.first() == u6);
    EXPECT_TRUE(list.remove(5) != nullptr);
    EXPECT_TRUE(list.getUnit(5) == nullptr);
    __show_unit_list();
    EXPECT_TRUE(fake::printed.substr(fake::printed.find('\n') + 1) == "Unit list: 6/0, 2/0, 1/0, -1/0\n");
    list.destroyAll();
    EXPECT_TRUE(list.first() == nullptr);
}

// ---- Specifiers -----------------------------------------------------------------------

TEST(FortranIoEngine, Specifiers)
{
    fake::fresh_io();
    beginIO(INQR);
    IO_type &b = *io.current;
    EXPECT_TRUE(&b == io.spareBlock);
    // Every value pointer starts at one dummy cell of zero (the block's own,
    // or that of the block the spare block copied).
    for (int v = 0; v < O::ValueCount; ++v)
        EXPECT_TRUE(b.options.value[v] == b.options.value[0]);
    EXPECT_EQ(*reinterpret_cast<int32_t *>(b.options.value[0]), 0);
    for (int l = 0; l < O::LengthCount; ++l)
        EXPECT_EQ(b.options.length[l], 1);
    EXPECT_EQ(b.options.reclType, type_code::Integer4);

    // Logical outputs: the bytes above the first are cleared at once.
    unsigned char exist[4] = {9, 9, 9, 9}, named[4] = {9, 9, 9, 9}, opened[4] = {9, 9, 9, 9};
    setOption(io_code::Exist, type_code::Logical1, as_value(exist), 0);
    setOption(io_code::Named, type_code::Logical2, as_value(named), 0);
    setOption(io_code::Opened, type_code::Logical4, as_value(opened), 0);
    EXPECT_TRUE(exist[0] == 9 && exist[1] == 9);
    EXPECT_TRUE(named[0] == 9 && named[1] == 0 && named[2] == 9);
    EXPECT_TRUE(opened[0] == 9 && opened[1] == 0 && opened[2] == 0 && opened[3] == 0);

    // IOSTAT= and SIZE= read 0 at once, all eight bytes of an INTEGER*8.
    int64_t ios8 = -1, size8 = -1;
    int16_t ios2[2] = {-1, -1};
    setOption(io_code::Iostat, type_code::Integer8, as_value(&ios8), 0);
    setOption(io_code::Size, type_code::Integer8, as_value(&size8), 0);
    EXPECT_EQ(ios8, 0);
    EXPECT_EQ(size8, 0);
    setOption(io_code::Iostat, type_code::Integer2, as_value(ios2), 0);
    EXPECT_TRUE(ios2[0] == 0 && ios2[1] == -1);

    // UNIT= read by its type: a signed byte, 16 bits, 32 bits; FILE= in an
    // INQUIRE makes it an inquiry by file.
    int8_t byte = -1;
    setOption(io_code::Unit, type_code::Integer1, as_value(&byte), 0);
    EXPECT_EQ(b.unitNumber, -1);
    EXPECT_TRUE(b.unit == io.units->getUnit(-1));
    int32_t six = 6;
    setOption(io_code::Unit, type_code::Integer4, as_value(&six), 0);
    EXPECT_TRUE(b.unit == io.units->getUnit(6));
    EXPECT_EQ(b.options.given[O::GivenUnit], 1);
    char name[] = "data.txt";
    setOption(io_code::File, type_code::Character, name, 8);
    EXPECT_EQ(b.options.given[O::GivenUnit], 0);
    EXPECT_EQ(b.options.given[O::GivenName], 1);
    EXPECT_EQ(b.options.length[O::LengthFile], 8);
    EXPECT_EQ(GUARDED(doIO()).ending == Ending::Returned, true);
    EXPECT_TRUE(io.current != io.spareBlock);

    // FORMAT labels: the words follow a short jump over them (7 bytes in), else 5.
    beginIO(WSF);
    const unsigned char jump[10] = {0xEB, 5, 0, 0, 0, 0, 0, 0xD9, 0, 0};
    const unsigned char plain[10] = {0xE9, 0, 0, 0, 0, 0xD9, 0, 0, 0, 0};
    setOption(io_code::FormatLabel, 0, as_value(jump), 0);
    EXPECT_TRUE(reinterpret_cast<const unsigned char *>(io.current->formatWords) == jump + 7);
    setOption(io_code::FormatLabel, 0, as_value(plain), 0);
    EXPECT_TRUE(reinterpret_cast<const unsigned char *>(io.current->formatWords) == plain + 5);
    const uint16_t compiled[4] = {3, 0xD9, 1, 2};
    setOption(io_code::CompiledFormat, 0, as_value(compiled), 0);
    EXPECT_TRUE(io.current->formatWords == compiled + 1 && io.current->formatEnd == compiled + 4);

    // Internal files of any type work on unit -1.
    char area[12];
    setOption(io_code::InternalOther, type_code::Real8, area, 0);
    EXPECT_EQ(io.current->internalRecordLength, 8);
    EXPECT_TRUE(io.current->unit == io.units->getUnit(-1));
    int32_t records = 3;
    setOption(io_code::InternalRecords, type_code::Integer4, as_value(&records), 0);
    EXPECT_TRUE(io.current->internalEnd == area + 24);

    // The ENCODE count: 32767 is accepted, 32768 is error 150.
    int32_t count = 32767;
    setOption(io_code::EncodeCount, type_code::Integer4, as_value(&count), 0);
    EXPECT_EQ(io.current->internalRecordLength, 32767);
    count = 32768;
    fake::Outcome refused = GUARDED(setOption(io_code::EncodeCount, type_code::Integer4, as_value(&count), 0));
    EXPECT_TRUE(refused.ending == Ending::Fatal);
    EXPECT_EQ(refused.fatalNumber, 150);

    // The outcome word reads 0 when stored; ignored codes change nothing.
    int32_t word = 5;
    fake::fresh_io();
    beginIO(WSF);
    setOption(io_code::OutcomeEnd, type_code::Integer4, as_value(&word), 0);
    EXPECT_EQ(word, 0);
    setOption(29, 0, as_value(&word), 0);
    setOption(61, 0, nullptr, 0);
    setOption(0, 0, nullptr, 0);
}

// ---- Checks of doIO ----------------------------------------------------------------------

TEST(FortranIoEngine, StatementChecks)
{
    struct Case {
        int action;
        int unit;
        bool advance;
        int error;   // 0: performed
    };
    const Case cases[] = {
        {INQR, -5, false, 0},     // INQUIRE accepts a negative unit
        {RWIN, -3, false, 60},
        {RWIN, 6, true, 214},     // ADVANCE= outside formatted sequential statements
        {RDF, 6, true, 214},
        {WDU, 6, true, 214},
        {RNML, 6, true, 214},
        {WSF, 6, true, 0},        // accepted (ADVANCE='NO')
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        beginIO(c.action);
        int32_t unit = c.unit;
        char no[] = "NO";
        char format[] = "(A)";
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        setOption(io_code::FormatText, type_code::Character, format, 3);
        if (c.advance)
            setOption(io_code::Advance, type_code::Character, no, 2);
        fake::Outcome o = GUARDED(doIO());
        if (c.error == 0) {
            EXPECT_TRUE(o.ending == Ending::Returned);
        } else {
            EXPECT_TRUE(o.ending == Ending::Fatal);
            EXPECT_EQ(o.fatalNumber, c.error);
        }
    }

    // Without a unit and an internal file the statement works on unit -1; a
    // formatted transfer there fails with error 90.
    fake::fresh_io();
    beginIO(WSF);
    fake::Outcome o = GUARDED(doIO());
    EXPECT_EQ(io.current->unitNumber, -1);
    EXPECT_TRUE(io.current->unit == io.units->getUnit(-1));
    EXPECT_EQ(o.fatalNumber, 90);

    // A transfer during a transfer: error 410, reported at once even with
    // IOSTAT= and ERR= stored in the outer block.
    fake::fresh_io();
    int32_t ios = 0;
    int err = 0;
    beginIO(WSF);
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::Err, 0, as_value(&err), 0);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    doIO();
    o = GUARDED(beginIO(WSF));
    EXPECT_TRUE(o.ending == Ending::Fatal);
    EXPECT_EQ(o.fatalNumber, 410);
    EXPECT_EQ(ios, 0);

    // With re-entrant I/O it gets a nested block, unless it names the outer unit.
    EnableReentrantIO(1);
    IO_type *outer = io.current;
    beginIO(WSF);
    EXPECT_TRUE(io.current != outer && io.current->previous == outer);
    EXPECT_EQ(io.nesting, 1);
    EXPECT_TRUE(io.current->options.value[O::ValueAdvance] == reinterpret_cast<char *>(&io.current->options.dummy));
    EXPECT_EQ(io.current->options.length[O::LengthAdvance], 1);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    o = GUARDED(doIO());
    EXPECT_EQ(o.fatalNumber, 433);
    EnableReentrantIO(0);
}

// WRITE (6, format) begun.
void begin_console_write(const char *format = "(A)")
{
    fake::fresh_io();
    beginIO(WSF);
    setOption(io_code::FormatText, type_code::Character, const_cast<char *>(format),
              static_cast<int>(strlen(format)));
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    doIO();
}

// ---- The spare block ----------------------------------------------------------------------

TEST(FortranIoEngine, SpareBlockKeepsTheTransfer)
{
    begin_console_write("(2A)");
    IO_type *transfer = io.current;
    char text[] = "abc";
    int three = 1;
    CH__WSF(text, &three, 3);
    char *position = transfer->recordPos, *high = transfer->highWater;

    int32_t exist = 7, two = 2;
    beginIO(INQR);
    EXPECT_TRUE(io.current == io.spareBlock && io.savedBlock == transfer);
    setOption(io_code::Unit, type_code::Integer4, as_value(&two), 0);
    setOption(io_code::Exist, type_code::Logical4, as_value(&exist), 0);
    doIO();
    EXPECT_TRUE(io.current == transfer);
    EXPECT_TRUE(transfer->recordPos == position && transfer->highWater == high);
    EXPECT_EQ(exist, 1);
    CH__WSF(text, &three, 3);
    WSF2__();
    EXPECT_TRUE(fake::console == "abcabc\r\n");
    EXPECT_EQ(io.current->busy, 0);
}

// A file statement from a function of the I/O list may not reconnect or move
// the transfer's unit (the transfer holds it): error 433. INQUIRE of it and
// statements on other units go ahead.
TEST(FortranIoEngine, SpareBlockStatementOnTheTransfersUnit)
{
    for (int action : {CLOS, OPEN, RWIN, BACK, ENDF}) {
        begin_console_write();
        IO_type *transfer = io.current;
        beginIO(action);
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
        EXPECT_EQ(GUARDED(doIO()).fatalNumber, 433) << "action " << action;
        EXPECT_TRUE(transfer->unit != nullptr);
    }

    begin_console_write();
    IO_type *transfer = io.current;
    int32_t exist = 0;
    beginIO(INQR);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    setOption(io_code::Exist, type_code::Logical4, as_value(&exist), 0);
    EXPECT_TRUE(GUARDED(doIO()).ending == Ending::Returned);
    EXPECT_TRUE(io.current == transfer);
    int32_t two = 2;
    beginIO(RWIN);
    setOption(io_code::Unit, type_code::Integer4, as_value(&two), 0);
    EXPECT_TRUE(GUARDED(doIO()).ending == Ending::Returned);
    char text[] = "ok";
    int one = 1;
    CH__WSF(text, &one, 2);
    WSF2__();
    EXPECT_TRUE(fake::console == "ok\r\n");

    // Once the transfer has ended its unit is free again.
    beginIO(RWIN);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    EXPECT_TRUE(GUARDED(doIO()).ending == Ending::Returned);
}

// ---- Input padding and the saved partial record ---------------------------------------------

// A READ of unit 5 whose record buffer holds `line`, `room` characters long.
void input_record(const char *line, int room)
{
    fake::fresh_io();
    beginIO(RSF);
    int32_t five = 5;
    setOption(io_code::Unit, type_code::Integer4, as_value(&five), 0);
    IO_type &b = *io.current;
    b.statementUnit = b.unit;
    b.recordStart = b.recordPos = b.highWater = b.dataStart;
    memcpy(b.dataStart, line, strlen(line));
    b.filledTo = b.dataStart + strlen(line) - 1;
    b.recordLast = b.dataStart + room - 1;
    b.savedLength = static_cast<int32_t>(strlen(line));
}

TEST(FortranIoEngine, InputPadding)
{
    input_record("", 100);
    IO_type *b = io.current;
    IO_spacefill_buffer(10);
    EXPECT_EQ(b->filledTo - b->dataStart + 1, 64);
    EXPECT_EQ(b->spaceFilled, 1);
    EXPECT_TRUE(b->dataStart[0] == ' ' && b->dataStart[63] == ' ');

    input_record("", 30);
    b = io.current;
    IO_spacefill_buffer(10);
    EXPECT_EQ(b->filledTo - b->dataStart + 1, 30);

    // Beyond the record: by the unit and the statement.
    struct Case {
        bool direct, internal;
        int recl;
        int error;
    };
    const Case cases[] = {{true, false, 10, 68}, {false, true, 0, 67}, {false, false, 10, 67},
                          {false, false, kDefaultBufferSize, 69}};
    for (const Case &c : cases) {
        input_record("abc", 10);
        b = io.current;
        b->unit->status[IOStatus::Direct] = c.direct;
        b->internalFile = c.internal;
        b->unit->recl = c.recl;
        b->recordPos = b->dataStart + 5;
        fake::Outcome o = GUARDED(IO_spacefill_buffer(10));
        EXPECT_EQ(o.fatalNumber, c.error);
    }

    // PAD='NO': end of record in a non-advancing READ, else error 215.
    input_record("abc", 100);
    b = io.current;
    b->unit->status[IOStatus::PadNo] = 1;
    EXPECT_EQ(GUARDED(IO_spacefill_buffer(5)).fatalNumber, 215);
    input_record("abc", 100);
    b = io.current;
    b->unit->status[IOStatus::PadNo] = 1;
    b->nonAdvancing = 1;
    int32_t ios = 0, size = 0;
    int eor = 0;
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::Size, type_code::Integer4, as_value(&size), 0);
    setOption(io_code::Eor, 0, as_value(&eor), 0);
    b->sizeCount = 3;
    fake::Outcome o = GUARDED(IO_spacefill_buffer(5));
    EXPECT_TRUE(o.ending == Ending::Resumed && o.label == &eor);
    EXPECT_EQ(ios, -2);
    EXPECT_EQ(size, 3);
}

TEST(FortranIoEngine, SavedPartialRecord)
{
    input_record("abcdef", 100);
    IO_type *b = io.current;
    Unit *unit = b->unit;
    b->recordPos = b->dataStart + 2;
    b->highWater = b->dataStart + 2;
    b->savedLength = 4;
    IO_save_buffer();
    EXPECT_TRUE(unit->savedRecord && unit->savedRecord->capacity == 6);
    memset(b->dataStart, 'x', 6);
    b->recordPos = b->filledTo = b->highWater = b->dataStart;
    IO_restore_buffer();
    EXPECT_TRUE(memcmp(b->dataStart, "abcdef", 6) == 0);
    EXPECT_TRUE(b->recordPos == b->dataStart + 2);
    EXPECT_TRUE(b->filledTo == b->dataStart + 5);
    EXPECT_EQ(b->savedLength, 4);
    EXPECT_EQ(unit->savedRecord->position, 0);   // empty again
    IO_restore_buffer();                         // nothing to restore
    EXPECT_EQ(b->savedLength, 4);

    // A longer record regrows the buffer with room to spare; nothing left
    // in the record discards it.
    b->filledTo = b->dataStart + 19;
    IO_save_buffer();
    EXPECT_EQ(unit->savedRecord->capacity, 20 + 128);
    b->savedLength = 0;
    IO_save_buffer();
    EXPECT_EQ(unit->savedRecord->position, 0);
}

// Positioning statements write a kept output record out first; a kept
// input record is dropped.
TEST(FortranIoEngine, WriteFlush)
{
    begin_console_write();
    IO_type *b = io.current;
    char text[] = "abc";
    int one = 1;
    CH__WSF(text, &one, 3);
    b->savedLength = 3;
    IO_save_buffer();
    b->recordPos = b->highWater = b->recordStart + 40;
    IO_write_flush();
    EXPECT_TRUE(fake::console == "abc\r\n");
    EXPECT_EQ(b->unit->savedRecord->position, 0);

    b->recordPos = b->highWater = b->recordStart + 3;
    IO_save_buffer();
    b->unit->status[IOStatus::LastFormattedRead] = 1;
    IO_write_flush();
    EXPECT_TRUE(fake::console == "abc\r\n");
    EXPECT_EQ(b->unit->savedRecord->position, 0);
}

// Closing a unit that OPEN connected runs a CLOSE statement on it while it
// is still in the list, in the spare block.
TEST(FortranIoEngine, ClosingAnOpenedUnit)
{
    fake::fresh_io();
    io.units->getUnit(2)->status[IOStatus::Opened] = 1;
    io.units->destroy(2);
    EXPECT_TRUE(io.units->getUnit(2) == nullptr);
    EXPECT_EQ(io.spareBlock->action, CLOS);
    EXPECT_EQ(io.spareBlock->unitNumber, 2);
    EXPECT_TRUE(io.spareBlock->unit != nullptr);   // found while it was being closed
    EXPECT_TRUE(io.current != io.spareBlock && io.savedBlock == nullptr);
    EXPECT_EQ(io.current->busy, 0);

    io.units->getUnit(5)->status[IOStatus::Opened] = 1;
    io.units->destroyAll();
    EXPECT_TRUE(io.units->first() == nullptr);
    EXPECT_EQ(io.spareBlock->unitNumber, 5);
}

// ---- Routing of errors and conditions --------------------------------------------------------

struct RoutedStatement {
    unsigned char cell[8];
    int32_t outcome = 77;
    int err = 0, end = 0, eor = 0;
};

void begin_routed(RoutedStatement &s, int iostatType, bool err, bool end, bool eor)
{
    fake::fresh_io();
    beginIO(RSF);
    memset(s.cell, 0x5A, sizeof s.cell);
    if (iostatType >= 0)
        setOption(io_code::Iostat, iostatType, as_value(s.cell), 0);
    setOption(io_code::OutcomeErr, type_code::Integer4, as_value(&s.outcome), 0);
    if (err)
        setOption(io_code::Err, 0, as_value(&s.err), 0);
    if (end)
        setOption(io_code::End, 0, as_value(&s.end), 0);
    if (eor)
        setOption(io_code::Eor, 0, as_value(&s.eor), 0);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
}

int64_t cell_value(const RoutedStatement &s, int type)
{
    switch (type) {
    case type_code::Integer1: return static_cast<int8_t>(s.cell[0]);
    case type_code::Integer2: { int16_t v; memcpy(&v, s.cell, 2); return v; }
    case type_code::Integer4: { int32_t v; memcpy(&v, s.cell, 4); return v; }
    default: { int64_t v; memcpy(&v, s.cell, 8); return v; }
    }
}

TEST(FortranIoEngine, Routing)
{
    // The IOSTAT= value at the width of its kind.
    struct Case {
        int type;
        int error;
        bool system;
        int64_t stored;
    };
    const Case cases[] = {
        {type_code::Integer1, 152, false, 127}, {type_code::Integer2, 5, true, 10005},
        {type_code::Integer4, 5, true, 10005},  {type_code::Integer8, 214, false, 214},
        {type_code::Integer8, 5, true, 10005},
    };
    for (const Case &c : cases) {
        RoutedStatement s;
        begin_routed(s, c.type, true, false, false);
        fake::Outcome o = GUARDED(errorHandler(c.error, "IO_open", c.system));
        EXPECT_TRUE(o.ending == Ending::Resumed && o.label == &s.err);
        EXPECT_EQ(cell_value(s, c.type), c.stored);
        EXPECT_EQ(s.outcome, 3);
        EXPECT_EQ(GetLastIOError(), c.error);
        EXPECT_EQ(io.current->busy, 0);
        EXPECT_EQ(io.current->abandoned, 1);
        if (c.type == type_code::Integer2) {
            EXPECT_TRUE(s.cell[2] == 0x5A);
        }
    }

    // IOSTAT= alone: set, then the report.
    RoutedStatement s;
    begin_routed(s, type_code::Integer4, false, false, false);
    fake::Outcome o = GUARDED(IO_error(94));
    EXPECT_TRUE(o.ending == Ending::Fatal && o.fatalNumber == 94);
    EXPECT_EQ(cell_value(s, type_code::Integer4), 94);
    // A system error without ERR=: the text report.
    begin_routed(s, -1, false, false, false);
    o = GUARDED(IO_system_error(5, "IO_open"));
    EXPECT_TRUE(o.ending == Ending::Fatal && o.fatalText == "Win32 error detected in IO_open : Access is denied.");
    // A negative number is fatal whatever the statement gave.
    begin_routed(s, type_code::Integer4, true, false, false);
    o = GUARDED(errorHandler(-410, nullptr, 0));
    EXPECT_TRUE(o.ending == Ending::Fatal && o.fatalNumber == 410);
    EXPECT_EQ(cell_value(s, type_code::Integer4), 0);

    // End of file: END= first; with ERR= alone IOSTAT= keeps -1 (not 57).
    begin_routed(s, type_code::Integer4, true, true, false);
    o = GUARDED(IO_end_of_file());
    EXPECT_TRUE(o.ending == Ending::Resumed && o.label == &s.end);
    EXPECT_EQ(cell_value(s, type_code::Integer4), -1);
    EXPECT_EQ(s.outcome, 1);
    begin_routed(s, type_code::Integer4, true, false, false);
    o = GUARDED(IO_end_of_file());
    EXPECT_TRUE(o.ending == Ending::Resumed && o.label == &s.err);
    EXPECT_EQ(cell_value(s, type_code::Integer4), -1);
    EXPECT_EQ(s.outcome, 3);
    EXPECT_EQ(io.units->getUnit(6)->status[IOStatus::AtEndOfFile], 0);   // console units read again
    begin_routed(s, type_code::Integer4, false, false, false);
    io.current->unit = io.units->getUnit(-1);
    o = GUARDED(IO_end_of_file());
    EXPECT_TRUE(o.ending == Ending::Fatal && o.fatalNumber == 57);
    EXPECT_EQ(io.units->getUnit(-1)->status[IOStatus::AtEndOfFile], 1);

    // End of record: EOR= stores SIZE= once; without a label error 215.
    int32_t size = 9;
    begin_routed(s, type_code::Integer2, false, false, true);
    setOption(io_code::Size, type_code::Integer4, as_value(&size), 0);
    io.current->sizeCount = 4;
    o = GUARDED(IO_end_of_record());
    EXPECT_TRUE(o.ending == Ending::Resumed && o.label == &s.eor);
    EXPECT_EQ(cell_value(s, type_code::Integer2), -2);
    EXPECT_EQ(s.outcome, 2);
    EXPECT_EQ(size, 4);
    EXPECT_TRUE(io.current->size == nullptr);
    begin_routed(s, type_code::Integer2, false, false, false);
    EXPECT_EQ(GUARDED(IO_end_of_record()).fatalNumber, 215);

    // A condition of a spare-block statement being performed gives the
    // interrupted transfer's block back.
    fake::fresh_io();
    beginIO(WSF);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit_number), 0);
    doIO();
    IO_type *transfer = io.current;
    beginIO(RWIN);
    setOption(io_code::Err, 0, as_value(&s.err), 0);
    int32_t bad = -3;
    setOption(io_code::Unit, type_code::Integer4, as_value(&bad), 0);
    o = GUARDED(doIO());
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_TRUE(io.current == transfer && io.savedBlock == nullptr);
    EXPECT_EQ(transfer->busy, 1);
}

// ---- Direct-access positioning ----------------------------------------------------------------

// A direct statement on unit 20, unbuffered, whose file holds `recordCount`
// records of 'r'.
void direct_statement(int action, int recl, int rec, int recordCount)
{
    fake::fresh_io();
    const int size = recl + (action == WDF || action == RDF ? 2 : 0);
    fake::files["direct.dat"].assign(static_cast<size_t>(recordCount) * size, 'r');
    beginIO(action);
    IO_type &b = *io.current;
    Unit *unit = Unit::create(20, false);
    int err = 0;
    sys_fileOpen(unit, "direct.dat", 10, open_mode::ReadWrite, err, false);
    EXPECT_EQ(err, 0);
    unit->recl = recl;
    unit->recordCount = recordCount;
    b.unit = b.statementUnit = unit;
    b.rec = rec;
    b.recordStart = b.dataStart;
    b.recordLast = b.dataStart - 1;
}

TEST(FortranIoEngine, DirectAccessPositioning)
{
    direct_statement(WDF, 10, 5, 0);
    IO_direct_access_position();
    std::string filler = "          \r\n";
    EXPECT_TRUE(fake::files["direct.dat"] == filler + filler + filler + filler + filler);
    EXPECT_EQ(fake::position_of(io.current->statementUnit), 48);
    EXPECT_EQ(io.current->statementUnit->record, 5);
    EXPECT_EQ(io.current->statementUnit->recordCount, 5);
    EXPECT_TRUE(io.current->dataStart[0] == 0);   // the filler is cleared from the buffer

    direct_statement(WDU, 4, 3, 0);
    IO_direct_access_position();
    EXPECT_TRUE(fake::files["direct.dat"] == std::string(12, '\x80'));
    EXPECT_EQ(fake::position_of(io.current->statementUnit), 8);
    EXPECT_TRUE(io.current->recordLast == io.current->dataStart + 3);

    // The record right after the last one: no filler.
    direct_statement(WDU, 4, 3, 2);
    IO_direct_access_position();
    EXPECT_TRUE(fake::files["direct.dat"] == std::string(8, 'r'));
    EXPECT_EQ(fake::position_of(io.current->statementUnit), 8);
    EXPECT_EQ(io.current->statementUnit->recordCount, 3);

    // Within the file: positioned, the count kept.
    direct_statement(RDF, 10, 2, 4);
    IO_direct_access_position();
    EXPECT_EQ(fake::position_of(io.current->statementUnit), 12);
    EXPECT_EQ(io.current->statementUnit->recordCount, 4);

    // A READ beyond the last record: error 95.
    direct_statement(RDU, 4, 4, 3);
    EXPECT_EQ(GUARDED(IO_direct_access_position()).fatalNumber, 95);
}

// ---- The services on the statement in progress ------------------------------------------------

TEST(FortranIoEngine, Services)
{
    memset(&io, 0, sizeof io);
    int16_t unit = 5, flags = 5;
    int32_t rec = 5, recl = 5, column = 5;
    GetCurrentFortranIO(&unit, &rec, &recl, &flags, &column);   // before the I/O system starts
    EXPECT_TRUE(unit == -1 && rec == 0 && recl == 0 && flags == 0 && column == 0);
    GetCurrentFortranUnit(&unit);
    EXPECT_EQ(unit, -1);
    EXPECT_EQ(GetCurrentFortranIOLF(), 1);

    begin_console_write();
    char text[] = "abcd";
    int one = 1;
    CH__WSF(text, &one, 4);
    GetCurrentFortranIO(&unit, &rec, &recl, &flags, &column);
    EXPECT_TRUE(unit == 6 && flags == 1 && column == 4);
    WSF2__();
    GetCurrentFortranIO(&unit, &rec, &recl, &flags, &column);   // after the statement: none
    EXPECT_TRUE(unit == -1 && flags == 0);
    GetCurrentFortranUnit(&unit);
    EXPECT_EQ(unit, 6);
    io.current->nonAdvancing = 1;
    EXPECT_EQ(GetCurrentFortranIOLF(), 0);
    MarkIOMemoryAsFree();
    EXPECT_EQ(io.current->dynamicBuffers, 0);
}

}  // namespace
