// The statement entry API through its exports, as compiled code calls it:
// conditions routed back to the running call through IOSTAT= and the
// outcome word, the calls that follow them, and the lock and registers
// around a routed return.
#include "brox_test.h"
#include "entry_calls.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

char format_a[] = "(A)", format_3a[] = "(3A)";
int unit6 = 6, bad_unit = -3;

// WRITE (internal, '(A)') text ... : the last specifier is the internal file.
void begin_internal_write(char *record, int length, const int32_t *ios = nullptr, int32_t *outcome = nullptr,
                          char *format = format_a)
{
    if (ios)
        specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, ios, 0);
    if (outcome)
        specifier_c("_IniWrSeqFrmC", code(IO_OUTCOME_ERR, T_I4) | kReturnOnError, outcome, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format, static_cast<int>(strlen(format)));
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record, length);
}

std::string internal_write(std::initializer_list<const char *> items, int length = 8)
{
    std::string record(static_cast<size_t>(length), '#');
    begin_internal_write(record.data(), length);
    for (const char *text : items)
        item_ch("_WrSeqFrmCH", text, 1, static_cast<int>(strlen(text)));
    end("_EndWrSeqFrm");
    return record;
}

// READ (internal, '(A)', IOSTAT=, END= or ERR=) from an internal file of no
// records: the statement meets the end of file at once.
void read_empty_internal_file(void *iostat, int iostatType, int outcomeCode, int32_t *outcome)
{
    static char record[4];
    static int32_t none = 0;
    specifier_c("_IniRdSeqFrmC", code(IO_IOSTAT, iostatType) | kReturnOnError, iostat, 0);
    specifier_c("_IniRdSeqFrmC", code(outcomeCode, T_I4) | kReturnOnError, outcome, 0);
    specifier_c("_IniRdSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR), record, 4);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL_RECORDS, T_I4) | kLast, &none, 0);
}

// An 8-byte cell of 0x5A that an IOSTAT= of `type` writes into.
struct StatusCell {
    unsigned char bytes[8];
    StatusCell() { memset(bytes, 0x5A, sizeof bytes); }
    int64_t value(int type) const
    {
        switch (type) {
        case T_I1: return static_cast<int8_t>(bytes[0]);
        case T_I2: { int16_t v; memcpy(&v, bytes, 2); return v; }
        case T_I4: { int32_t v; memcpy(&v, bytes, 4); return v; }
        default: { int64_t v; memcpy(&v, bytes, 8); return v; }
        }
    }
    int untouched_from(int type) const
    {
        int width = type == T_I1 ? 1 : type == T_I2 ? 2 : type == T_I4 ? 4 : 8;
        for (int i = width; i < 8; ++i)
            if (bytes[i] != 0x5A)
                return i;
        return 8;
    }
};

TEST(EntryApi, OneSpecifierBeginsAndPerformsTheStatement)
{
    specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &unit6);
    int32_t ios = 5, w = 5;
    specifier("_Rewind", 0x2000020B, &ios);
    specifier("_Rewind", 0x2000023B, &w);
    specifier("_Rewind", 0x80000216, &bad_unit);
    EXPECT_EQ(ios, 60);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(brox::call<int>("GET_LAST_IO_ERROR#"), 60);
    EXPECT_EQ(brox::call<int>("GetLastIOError"), 60);
}

// An error and an end of file into IOSTAT= of each integer kind.
TEST(EntryApi, IostatOfEveryIntegerKind)
{
    for (int type : {T_I1, T_I2, T_I4, T_I8}) {
        StatusCell error;
        int32_t w = 0;
        specifier("_Rewind", code(IO_IOSTAT, type) | kReturnOnError, error.bytes);
        specifier("_Rewind", code(IO_OUTCOME_ERR, T_I4) | kReturnOnError, &w);
        specifier("_Rewind", code(IO_ADVANCE, T_CHAR), "NO");
        specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &unit6);
        EXPECT_EQ(error.value(type), type == T_I1 ? 127 : 214) << "type " << type;
        EXPECT_EQ(error.untouched_from(type), 8) << "type " << type;
        EXPECT_EQ(w, 3);

        StatusCell end_of_file;
        read_empty_internal_file(end_of_file.bytes, type, IO_OUTCOME_END, &w);
        EXPECT_EQ(end_of_file.value(type), -1) << "type " << type;
        EXPECT_EQ(end_of_file.untouched_from(type), 8);
        EXPECT_EQ(w, 1);
        end("_EndRdSeqFrm");
    }
}

// END=: the item calls after the condition leave their items alone, the end
// call does nothing, and the next statement runs normally.
TEST(EntryApi, CallsAfterARoutedConditionDoNothing)
{
    int32_t ios = 0, w = 0;
    char item[4] = {'=', '=', '=', '='};
    read_empty_internal_file(&ios, T_I4, IO_OUTCOME_END, &w);
    item_ch("_RdSeqFrmCH", item, 1, 4);
    int count = 1;
    int32_t number = 77;
    io_call<Item>("_RdSeqFrmI4", &number, &count);
    end("_EndRdSeqFrm");
    EXPECT_EQ(ios, -1);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(std::string(item, 4), "====");
    EXPECT_EQ(number, 77);
    EXPECT_EQ(internal_write({"next"}), "next    ");
}

// An end of file without END= becomes error 57, routed to the ERR= that
// IOSTAT= registered; IOSTAT= keeps -1.
TEST(EntryApi, EndOfFileWithoutEndLabelTakesTheErrorRoute)
{
    int32_t ios = 0, w = 0;
    read_empty_internal_file(&ios, T_I4, IO_OUTCOME_ERR, &w);
    end("_EndRdSeqFrm");
    EXPECT_EQ(ios, -1);
    EXPECT_EQ(w, 3);
}

// A condition in an end call and one in an item call return from that call.
TEST(EntryApi, ConditionsInItemAndEndCallsReturn)
{
    int32_t ios = 0, w = 0, none = 0;
    char record[4];
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_OUTCOME_ERR, T_I4) | kReturnOnError, &w, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR), record, 4);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL_RECORDS, T_I4) | kLast, &none, 0);
    item_ch("_WrSeqFrmCH", "ab", 1, 2);
    end("_EndWrSeqFrm");
    EXPECT_EQ(ios, 89);   // no record left in the internal file
    EXPECT_EQ(w, 3);

    ios = w = 0;
    char small[4];
    begin_internal_write(small, 4, &ios, &w);
    item_ch("_WrSeqFrmCH", "abcdefgh", 1, 8);
    EXPECT_EQ(ios, 67);
    EXPECT_EQ(w, 3);
    end("_EndWrSeqFrm");
    EXPECT_EQ(internal_write({"ok"}), "ok      ");
}

// A condition routed while a specifier is stored leaves the statement going:
// the later specifiers are stored and the last one performs it.
TEST(EntryApi, SpecifiersAfterARoutedConditionStillPerform)
{
    int32_t ios = 0, count = 40000;
    specifier("_Rewind", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_Rewind", code(IO_ENCODE, T_I4), &count);
    EXPECT_EQ(ios, 150);
    specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &bad_unit);
    EXPECT_EQ(ios, 60);
    EXPECT_EQ(internal_write({"after"}), "after   ");
}

TEST(EntryApi, WholeArraysAndNamelistEnds)
{
    char record[8];
    memset(record, '#', sizeof record);
    begin_internal_write(record, 8, nullptr, nullptr, format_3a);
    item_ch("_WrSeqFrmCH", "abcdef", 2, 3);
    io_call<End>("_EndWrNml");   // does nothing, at any time
    io_call<End>("_EndRdNml");
    item_ch("_WrSeqFrmCH", "g", 1, 1);
    end("_EndWrSeqFrm");
    EXPECT_EQ(std::string(record, 8), "abcdefg ");
}

// A namelist statement is over when its last specifier returns.
TEST(EntryApi, NamelistStatementEndsItself)
{
    static const int group[2] = {0, 0};
    specifier("_IniWrNml", code(IO_NAMELIST, 0), group);
    specifier("_IniWrNml", code(IO_UNIT, T_I4) | kLast, &unit6);
    EXPECT_EQ(internal_write({"free"}), "free    ");
}

TEST(EntryApi, UnformattedStatementOnAFormattedUnit)
{
    int32_t ios = 0, w = 0;
    specifier("_IniWrSeqUnf", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_IniWrSeqUnf", code(IO_OUTCOME_ERR, T_I4) | kReturnOnError, &w);
    specifier("_IniWrSeqUnf", code(IO_UNIT, T_I4) | kLast, &unit6);
    int count = 1, value = 1;
    io_call<Item>("_WrSeqUnfI4", &value, &count);
    end("_EndWrSeqUnf");
    EXPECT_EQ(ios, 90);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(internal_write({"fine"}), "fine    ");
}

// Every statement kind reaches its body: the error (or none) shows which
// checks ran.
TEST(EntryApi, EveryStatementKindReachesItsBody)
{
    struct Case {
        const char *specifier;
        const char *end;   // null: no end call
        int unit;
        int error;
    };
    const Case cases[] = {
        {"_BackSpace", nullptr, 6, 0},          {"_EndFile", nullptr, 6, 90},     // nothing to end on the console
        {"_Rewind", nullptr, 42, 94},           {"_Inquire", nullptr, 99, 0},
        {"_IniWrNml", "_EndWrNml", 6, 0},       {"_IniRdNml", "_EndRdNml", 42, 94},
        {"_IniWrSeqUnf", "_EndWrSeqUnf", 6, 90}, {"_IniRdSeqUnf", "_EndRdSeqUnf", 6, 90},
        {"_IniWrDirUnf", "_EndWrDirUnf", 6, 90}, {"_IniRdDirUnf", "_EndRdDirUnf", 6, 90},
        {"_IniWrDirFrm", "_EndWrDirFrm", 6, 90}, {"_IniRdDirFrm", "_EndRdDirFrm", 6, 90},
        {"_IniWrSeqFrm", "_EndWrSeqFrm", 42, 94}, {"_IniWrSeqFrm", "_EndWrSeqFrm", -1, 90},
    };
    for (const Case &c : cases) {
        int32_t ios = -7, rec = 1;
        int unit = c.unit;
        specifier(c.specifier, code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
        if (strstr(c.specifier, "Dir"))
            specifier(c.specifier, code(17, T_I4), &rec);   // REC=
        if (c.unit == -1)
            specifier(c.specifier, code(IO_FORMAT_TEXT, T_CHAR) | kLast, format_a);   // no unit: unit -1
        else
            specifier(c.specifier, code(IO_UNIT, T_I4) | kLast, &unit);
        if (c.end)
            end(c.end);
        EXPECT_EQ(ios, c.error) << c.specifier << " unit " << c.unit;
    }
    // INQUIRE (UNIT=99, EXIST=e, OPENED=o), and of unit -5.
    for (int unit : {99, -5}) {
        int32_t exist = 7, opened = 7;
        specifier("_Inquire", code(6, T_I4), &exist);
        specifier("_Inquire", code(16, T_I4), &opened);
        specifier("_Inquire", code(IO_UNIT, T_I4) | kLast, &unit);
        EXPECT_EQ(exist, unit > 0 ? 1 : 0);
        EXPECT_EQ(opened, 0);
    }
    EXPECT_EQ(internal_write({"still"}), "still   ");
}

// OPEN's keyword specifiers: an abbreviation selects the first keyword it
// begins; a blank value is no keyword, but a blank STATUS= is UNKNOWN. Each
// case starts on an unconnected unit (no FILE=: a scratch file); an
// accepted keyword may still meet a later check (DIRECT without RECL=,
// READONLY without FILE=, a FILETYPE= name without a unit kind).
TEST(EntryApi, KeywordSpecifiersOfOpenAndClose)
{
    struct Case {
        const char *call;
        int iocode;
        const char *value;
        int error;
    };
    const Case cases[] = {
        {"_OpenC", IO_ACCESS, "D", 106},        {"_OpenC", IO_ACCESS, "seq", 0},
        {"_OpenC", IO_ACCESS, "DIRECTLY", 80},  {"_OpenC", IO_ACCESS, " ", 80},
        {"_OpenC", IO_ACCESS, "ABCDEFGHIJKLMNOPQRST", 80},
        {"_OpenC", IO_STATUS, "RE", 103},       {"_OpenC", IO_STATUS, "", 0},
        {"_OpenC", IO_FORM, "p", 0},            {"_OpenC", IO_BLANK, "X", 153},
        {"_OpenC", IO_FILETYPE, "MT17", 98},    {"_OpenC", IO_FILETYPE, "MT8", 98},
        {"_OpenC", IO_SHARE, "DENY", 0},        {"_OpenC", IO_SHARE, "ALL", 207},
        {"_OpenC", IO_POSITION, "END", 210},    {"_OpenC", IO_ACTION, "RW", 209},
        {"_OpenC", IO_DELIM, "Q", 0},           {"_OpenC", IO_DELIM, "DOUBLE", 211},
        {"_OpenC", IO_PAD, "MAYBE", 212},       {"_CloseC", IO_STATUS, "ERASE", 152},
        {"_CloseC", IO_STATUS, "keep", 0},
    };
    int unit = 40;
    for (const Case &c : cases) {
        int32_t ios = -7;
        specifier_c(c.call, code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
        specifier_c(c.call, code(c.iocode, T_CHAR), c.value, static_cast<int>(strlen(c.value)));
        specifier_c(c.call, code(IO_UNIT, T_I4) | kLast, &unit, 0);
        EXPECT_EQ(ios, c.error) << c.call << " " << c.iocode << " '" << c.value << "'";
        specifier_c("_CloseC", code(IO_UNIT, T_I4) | kLast, &unit, 0);
    }
}

// Outside a statement the current statement is "none"; inside, the unit,
// its flags and the column.
TEST(EntryApi, CurrentStatementInquiries)
{
    using Inquiry = void (*)(int16_t *, int32_t *, int32_t *, int16_t *, int32_t *);
    int16_t unit = 9, flags = 9;
    int32_t rec = 9, recl = 9, column = 9;
    io_call<Inquiry>("GET_CURRENT_FORTRAN_IO#", &unit, &rec, &recl, &flags, &column);
    EXPECT_EQ(unit, -1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(brox::call<int>("CURRENT_FORTRAN_IO_LF#"), 1);

    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    specifier_c("_IniWrSeqFrmC", code(IO_ADVANCE, T_CHAR), "NO", 2);
    specifier_c("_IniWrSeqFrmC", code(IO_UNIT, T_I4) | kLast, &unit6, 0);
    item_ch("_WrSeqFrmCH", "", 0, 0);
    io_call<Inquiry>("GetCurrentFortranIO", &unit, &rec, &recl, &flags, &column);
    EXPECT_EQ(unit, 6);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(brox::call<int>("CURRENT_FORTRAN_IO_LF#"), 0);
    EXPECT_EQ(brox::call<int>("GET_CURRENT_FORTRAN_IO_LF#"), 0);
    int16_t current = 0;
    io_call<void (*)(int16_t *)>("GET_CURRENT_FORTRAN_UNIT#", &current);
    EXPECT_EQ(current, 6);
    end("_EndWrSeqFrm");   // writes nothing: the record is empty and does not end the line
}

// ENABLE_REENTRANT_IO# switches re-entrant I/O on, whatever argument a Fortran call passes.
TEST(EntryApi, ReentrantIoAndTheSameUnit)
{
    int anything = 0;
    io_call<void (*)(int *)>("ENABLE_REENTRANT_IO#", &anything);
    char outer[8], inner[8];
    memset(outer, '#', 8);
    begin_internal_write(outer, 8, nullptr, nullptr, format_3a);
    item_ch("_WrSeqFrmCH", "out", 1, 3);
    begin_internal_write(inner, 8);   // nested: both are internal files
    item_ch("_WrSeqFrmCH", "in", 1, 2);
    end("_EndWrSeqFrm");
    item_ch("_WrSeqFrmCH", "er", 1, 2);
    end("_EndWrSeqFrm");
    EXPECT_EQ(std::string(outer, 8), "outer   ");
    EXPECT_EQ(std::string(inner, 8), "in      ");

    // A nested statement on the outer statement's unit: error 433, routed.
    int32_t ios = 0;
    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    specifier_c("_IniWrSeqFrmC", code(IO_ADVANCE, T_CHAR), "NO", 2);
    specifier_c("_IniWrSeqFrmC", code(IO_UNIT, T_I4) | kLast, &unit6, 0);
    specifier("_IniWrSeqFrm", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_IniWrSeqFrm", code(IO_UNIT, T_I4) | kLast, &unit6);
    end("_EndWrSeqFrm");   // releases the abandoned nested statement
    EXPECT_EQ(ios, 433);
    end("_EndWrSeqFrm");   // the outer one
    brox::call<void>("EnableReentrantIO", 0);
    EXPECT_EQ(internal_write({"alone"}), "alone   ");
}

// A routed return keeps EBX, ESI, EDI, EBP and the stack, and leaves the x87
// stack empty.
TEST(EntryApi, RoutedReturnKeepsTheCallersRegisters)
{
    int32_t ios = 0;
    specifier("_Rewind", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    static Specifier rewind;
    static int *unit;
    rewind = brox::exported<Specifier>("_Rewind");
    unit = &bad_unit;
    uint32_t ebx, esi, edi, ebp_before, ebp_after, esp_before, esp_after;
    uint16_t tags;
    unsigned char environment[28];
    brox::fpu_guard guard;
    asm volatile(
        "pushl %%ebx\n\t"
        "pushl %%esi\n\t"
        "pushl %%edi\n\t"
        "movl %%ebp, %[ebp_before]\n\t"
        "movl %%esp, %[esp_before]\n\t"
        "movl $0x11111111, %%ebx\n\t"
        "movl $0x22222222, %%esi\n\t"
        "movl $0x33333333, %%edi\n\t"
        "pushl %[unit]\n\t"
        "pushl $0x80000216\n\t"
        "call *%[rewind]\n\t"
        "addl $8, %%esp\n\t"
        "movl %%esp, %[esp_after]\n\t"
        "movl %%ebp, %[ebp_after]\n\t"
        "movl %%ebx, %[ebx]\n\t"
        "movl %%esi, %[esi]\n\t"
        "movl %%edi, %[edi]\n\t"
        "popl %%edi\n\t"
        "popl %%esi\n\t"
        "popl %%ebx"
        : [ebx] "=m"(ebx), [esi] "=m"(esi), [edi] "=m"(edi), [ebp_before] "=m"(ebp_before),
          [ebp_after] "=m"(ebp_after), [esp_before] "=m"(esp_before), [esp_after] "=m"(esp_after)
        : [unit] "m"(unit), [rewind] "m"(rewind)
        : "eax", "ecx", "edx", "memory", "cc");
    asm volatile("fnstenv %0" : "=m"(environment));
    memcpy(&tags, environment + 8, 2);
    EXPECT_EQ(ios, 60);
    EXPECT_EQ(ebx, 0x11111111u);
    EXPECT_EQ(esi, 0x22222222u);
    EXPECT_EQ(edi, 0x33333333u);
    EXPECT_EQ(ebp_after, ebp_before);
    EXPECT_EQ(esp_after, esp_before);
    EXPECT_EQ(tags, 0xFFFF);
}

// The I/O lock is held for each call only: after a routed return another
// thread can perform a statement.
DWORD WINAPI rewind_unit6(void *)
{
    specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &unit6);
    return 0;
}

TEST(EntryApi, LockIsReleasedByEveryReturn)
{
    int32_t ios = 0;
    specifier("_Rewind", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &bad_unit);
    ASSERT_EQ(ios, 60);
    internal_write({"x"});
    HANDLE thread = CreateThread(nullptr, 0, rewind_unit6, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    CloseHandle(thread);
}

// Internal records and fields of every length from 1 to past 16, as a
// loop of statements writes them: the record holds the field and blanks,
// the bytes around the internal file stay as they were, and the next
// statement of another length is not left any of the last one's bytes.
TEST(EntryApi, ShortRecordsAndFieldsOfEveryLength)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    constexpr int kLongest = 20;
    char area[kLongest + 8];
    for (int length = 1; length <= kLongest; ++length) {
        for (int n = 1; n <= length; ++n) {
            // WRITE (record, '(A)') letters(1:n)
            memset(area, '#', sizeof area);
            begin_internal_write(area + 4, length);
            item_ch("_WrSeqFrmCH", letters.c_str(), 1, n);
            end("_EndWrSeqFrm");
            const std::string expected = "####" + letters.substr(0, n) + std::string(length - n, ' ') + "####";
            EXPECT_EQ(std::string(area, length + 8), expected) << "(A) of " << n << " in " << length;

            // WRITE (record, '(Aw)') letters(1:10), w = n: the item's leftmost
            // characters in a narrower field, blanks first in a wider one.
            char format[16];
            std::snprintf(format, sizeof format, "(A%d)", n);
            memset(area, '#', sizeof area);
            begin_internal_write(area + 4, length, nullptr, nullptr, format);
            item_ch("_WrSeqFrmCH", letters.c_str(), 1, 10);
            end("_EndWrSeqFrm");
            const std::string field = n >= 10 ? std::string(n - 10, ' ') + letters.substr(0, 10) : letters.substr(0, n);
            EXPECT_EQ(std::string(area, length + 8), "####" + field + std::string(length - n, ' ') + "####")
                << format << " in " << length;

            // WRITE (record, '(Iw)') v, w = n: digits right-aligned behind
            // blanks, or asterisks when they do not fit.
            std::snprintf(format, sizeof format, "(I%d)", n);
            for (int32_t value : {0, 7, -7, 123456, -1234567890}) {
                int one = 1;
                memset(area, '#', sizeof area);
                begin_internal_write(area + 4, length, nullptr, nullptr, format);
                io_call<Item>("_WrSeqFrmI4", &value, &one);
                end("_EndWrSeqFrm");
                const std::string digits = std::to_string(value);
                const std::string number = static_cast<int>(digits.size()) <= n
                                               ? std::string(n - digits.size(), ' ') + digits
                                               : std::string(n, '*');
                EXPECT_EQ(std::string(area, length + 8), "####" + number + std::string(length - n, ' ') + "####")
                    << format << " of " << value << " in " << length;
            }
        }
    }
}

// The statements of a loop whose format text (a variable) changes in place
// between them, in any of its characters: each takes the format it has.
TEST(EntryApi, FormatTextChangedInPlaceBetweenStatements)
{
    struct Step {
        int at;      // the character changed, -1: none
        char to;
        const char *record;
    };
    char format[] = "(A10)";
    const Step steps[] = {
        {-1, 0, "abcdefghij  "}, {3, '1', "abcdefghijk "}, {2, '0', "a           "}, {3, '9', "abcdefghi   "},
        {3, '2', "ab          "},  {2, '1', "abcdefghijkl"}, {3, '0', "abcdefghij  "},
    };
    for (const Step &step : steps) {
        if (step.at >= 0)
            format[step.at] = step.to;
        char record[13] = {};
        begin_internal_write(record, 12, nullptr, nullptr, format);
        item_ch("_WrSeqFrmCH", "abcdefghijklmn", 1, 12);
        end("_EndWrSeqFrm");
        EXPECT_STREQ(record, step.record) << format;
    }
}


// WRITE (record, format, IOSTAT=ios, ERR=) items with a record of `records`
// x `length` bytes of '#': the records and IOSTAT= after the end call.
std::string routed_internal_write(const char *format, int records, int length,
                                  std::initializer_list<std::pair<const char *, int>> items, int32_t &ios)
{
    std::string area(static_cast<size_t>(records * length), '#');
    int32_t w = 0;
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_OUTCOME_ERR, T_I4) | kReturnOnError, &w, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format, static_cast<int>(strlen(format)));
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR), area.data(), length);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL_RECORDS, T_I4) | kLast, &records, 0);
    for (const auto &[text, count] : items)
        item_ch("_WrSeqFrmCH", text, count, static_cast<int>(strlen(text)) / count);
    end("_EndWrSeqFrm");
    EXPECT_EQ(w, ios ? 3 : 0) << format;
    return area;
}

// Statements on either side of the short way of WRITE (record, '(A)') text:
// a second item, an array item, an empty item, other descriptors and
// shapes, fields wider and narrower than the item, and the errors of a
// field past the record, a record past the internal file and a mismatched
// descriptor, each routed to IOSTAT= with the records as they are left.
TEST(EntryApi, ShortInternalWritesAndTheirNeighbours)
{
    struct Case {
        const char *format;
        int records, length;
        std::initializer_list<std::pair<const char *, int>> items;
        const char *area;
        int ios;
    };
    const Case cases[] = {
        {"(A)", 1, 6, {{"abc", 1}}, "abc   ", 0},
        {"(A)", 1, 3, {{"abc", 1}}, "abc", 0},
        {"(A)", 2, 4, {{"ab", 1}, {"cd", 1}}, "ab  cd  ", 0},
        {"(A)", 2, 4, {{"abcd", 2}}, "ab  cd  ", 0},
        {"(A)", 1, 4, {{"ab", 1}, {"cd", 1}}, "ab  ", 89},
        {"(A)", 1, 4, {{"", 1}}, "    ", 0},
        {"(A2)", 1, 4, {{"abcdef", 1}}, "ab  ", 0},
        {"(A6)", 1, 8, {{"abc", 1}}, "   abc  ", 0},
        {"(A6)", 1, 4, {{"abc", 1}}, "####", 67},
        {"(A)", 1, 4, {{"abcdef", 1}}, "####", 67},
        {"(A)", 2, 4, {{"abcdef", 1}}, "########", 67},
        {"(I4)", 1, 4, {{"ab", 1}}, "####", 51},
        {"(A,A)", 1, 6, {{"ab", 1}, {"cd", 1}}, "abcd  ", 0},
        {"(2A)", 1, 6, {{"ab", 1}, {"cd", 1}}, "abcd  ", 0},
        {"(1X,A)", 1, 6, {{"ab", 1}}, " ab   ", 0},
        {"('<',A)", 1, 6, {{"ab", 1}}, "<ab   ", 0},
        {"(A,'>')", 1, 6, {{"ab", 1}}, "ab>   ", 0},
        {"(A/)", 2, 3, {{"ab", 1}}, "ab    ", 0},
    };
    for (const Case &c : cases) {
        int32_t ios = -99;
        EXPECT_EQ(routed_internal_write(c.format, c.records, c.length, c.items, ios), c.area) << c.format;
        EXPECT_EQ(ios, c.ios) << c.format;
        if (c.ios)
            EXPECT_EQ(brox::call<int>("GetLastIOError"), c.ios) << c.format;
    }
    // The item inside the internal file it is written to: error 86.
    char record[8];
    memset(record, '#', sizeof record);
    int32_t ios = 0, w = 0;
    begin_internal_write(record, 6, &ios, &w);
    item_ch("_WrSeqFrmCH", record + 2, 1, 2);
    end("_EndWrSeqFrm");
    EXPECT_EQ(ios, 86);
    EXPECT_EQ(std::string(record, 8), "########");
    EXPECT_EQ(internal_write({"after"}), "after   ");
}

// A statement nested between the calls of a short WRITE, with its own
// format, leaves the outer statement's record and format as they were.
TEST(EntryApi, NestedStatementsBetweenTheCallsOfAShortWrite)
{
    brox::call<void>("EnableReentrantIO", 1);
    char outer[8], first[4], second[4];
    begin_internal_write(outer, 8);
    {
        // WRITE (first, '(I4)') 42, nested before the outer item
        char format_i4[] = "(I4)";
        int32_t value = 42;
        int one = 1;
        begin_internal_write(first, 4, nullptr, nullptr, format_i4);
        io_call<Item>("_WrSeqFrmI4", &value, &one);
        end("_EndWrSeqFrm");
    }
    item_ch("_WrSeqFrmCH", "outer", 1, 5);
    {
        // WRITE (second, '(A3)') 'xyzw', nested between the item and the end
        char format_a3[] = "(A3)";
        begin_internal_write(second, 4, nullptr, nullptr, format_a3);
        item_ch("_WrSeqFrmCH", "xyzw", 1, 4);
        end("_EndWrSeqFrm");
    }
    end("_EndWrSeqFrm");
    brox::call<void>("EnableReentrantIO", 0);
    EXPECT_EQ(std::string(outer, 8), "outer   ");
    EXPECT_EQ(std::string(first, 4), "  42");
    EXPECT_EQ(std::string(second, 4), "xyz ");
    EXPECT_EQ(internal_write({"alone"}), "alone   ");
}

// The format is taken at the first item: a text changed between the
// specifier calls and the item is the one the statement follows.
TEST(EntryApi, FormatTextChangedBeforeTheFirstItem)
{
    struct Step {
        char digit;
        const char *record;
        int ios;
    };
    const Step steps[] = {{'5', "abcde   ", 0}, {'2', "ab      ", 0}, {'9', "########", 67}, {'8', "abcdefgh", 0}};
    char format[] = "(A3)";
    for (const Step &step : steps) {
        char record[9] = "########";
        int32_t ios = -1, w = 0;
        begin_internal_write(record, 8, &ios, &w, format);
        format[2] = step.digit;
        item_ch("_WrSeqFrmCH", "abcdefghij", 1, 10);
        end("_EndWrSeqFrm");
        EXPECT_STREQ(record, step.record) << format;
        EXPECT_EQ(ios, step.ios) << format;
        format[2] = '3';
    }
    char record[9] = "########";
    int32_t ios = -1, w = 0;
    begin_internal_write(record, 8, &ios, &w, format);
    format[1] = 'I';
    item_ch("_WrSeqFrmCH", "abcdefghij", 1, 10);
    end("_EndWrSeqFrm");
    format[1] = 'A';
    EXPECT_EQ(ios, 51);
    EXPECT_STREQ(record, "########");
}

// What the current-statement inquiries see between the item and the end
// call, and after it, is the same on the short way ('(A)') as on the walk
// of the format ('(T1,A)', the same record).
TEST(EntryApi, ShortWriteAsTheInquiriesSeeIt)
{
    using Inquiry = void (*)(int16_t *, int32_t *, int32_t *, int16_t *, int32_t *);
    struct Seen {
        int16_t unit = 9, flags = 9, current = 9;
        int32_t rec = 9, recl = 9, column = 9, lineFeed = 9;
        bool operator==(const Seen &o) const
        {
            return unit == o.unit && flags == o.flags && current == o.current && rec == o.rec && recl == o.recl &&
                   column == o.column && lineFeed == o.lineFeed;
        }
    };
    auto look = [](Seen &s) {
        io_call<Inquiry>("GetCurrentFortranIO", &s.unit, &s.rec, &s.recl, &s.flags, &s.column);
        io_call<void (*)(int16_t *)>("GET_CURRENT_FORTRAN_UNIT#", &s.current);
        s.lineFeed = brox::call<int>("CURRENT_FORTRAN_IO_LF#");
    };
    Seen during[2], after[2];
    std::string records[2];
    char formats[2][8] = {"(A)", "(T1,A)"};
    for (int i = 0; i < 2; ++i) {
        char record[8];
        begin_internal_write(record, 8, nullptr, nullptr, formats[i]);
        item_ch("_WrSeqFrmCH", "abc", 1, 3);
        look(during[i]);
        end("_EndWrSeqFrm");
        look(after[i]);
        records[i].assign(record, 8);
    }
    EXPECT_EQ(records[0], "abc     ");
    EXPECT_EQ(records[1], records[0]);
    EXPECT_TRUE(during[0] == during[1]) << during[0].column << " " << during[1].column;
    EXPECT_EQ(during[0].column, 3);
    EXPECT_TRUE(after[0] == after[1]);
    EXPECT_EQ(after[0].unit, -1);
}


// The statements after a short WRITE begin as after any other: a list-
// directed WRITE, a READ, a WRITE to a unit (in a spare block, REWIND) and
// a short WRITE with IOSTAT=, each finding no format, unit or record left
// over from the one before.
TEST(EntryApi, StatementsAfterAShortWriteBeginAfresh)
{
    EXPECT_EQ(internal_write({"abc"}), "abc     ");
    char record[8];
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record, 8);
    item_ch("_WrSeqFrmCH", "xy", 1, 2);
    end("_EndWrSeqFrm");
    EXPECT_EQ(std::string(record, 8), " xy     ");

    EXPECT_EQ(internal_write({"lmnop"}), "lmnop   ");
    char text[] = "pqrs", item[4] = {'#', '#', '#', '#'};
    specifier_c("_IniRdSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format_a, 3);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, text, 4);
    item_ch("_RdSeqFrmCH", item, 1, 4);
    end("_EndRdSeqFrm");
    EXPECT_EQ(std::string(item, 4), "pqrs");

    EXPECT_EQ(internal_write({"rs"}), "rs      ");
    int32_t ios = 7;
    specifier("_Rewind", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_Rewind", code(IO_UNIT, T_I4) | kLast, &unit6);
    EXPECT_EQ(ios, 0);

    ios = 7;
    EXPECT_EQ(routed_internal_write("(A)", 1, 4, {{"tu", 1}}, ios), "tu  ");
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(internal_write({"vw"}, 3), "vw ");
    int16_t current = 9;
    io_call<void (*)(int16_t *)>("GET_CURRENT_FORTRAN_UNIT#", &current);
    EXPECT_EQ(current, -1);
}

}  // namespace
