// OPEN, CLOSE and INQUIRE over the fake platform: OPEN's decisions as
// tables of keyword combinations, then the statements on the in-memory file
// system with its sharing, read-only files and injected system errors.
#include "fake_platform.h"
#include "file_statement_calls.h"
#include "fortran_io/file_layer.h"
#include "fortran_io/fortran_io.h"
#include "fortran_io/open_checks.h"
#include "fortran_io/statement_bodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using fake::Ending;

// ---- OPEN's decisions ------------------------------------------------------------------

namespace st = open_status;
namespace ac = open_access;
namespace fo = open_form;
namespace po = open_position;
namespace act = open_action;

// What one OPEN statement asks for, in the terms of the tests. The defaults stand for a plain OPEN
// with FILE=, outside ANSI mode, on a unit that is not connected and has no driver routine, so a
// table entry sets just what departs from that.
struct Request {
    OpenKeywords k{};
    int recl = 0;
    bool file = true, ansi = false, connected = false, driver = false;

    OpenRequest make() const
    {
        // Value-initialised, so a member of OpenRequest that is not assigned below is zero rather
        // than indeterminate. Without the braces the decisions could depend on whatever was on the
        // stack.
        OpenRequest r{};
        r.keywords = k;
        r.recl = recl;
        r.bufferSize = kDefaultBufferSize;
        r.fileGiven = file;
        r.driverGiven = driver;
        r.ansi = ansi;
        r.unitConnected = connected;
        return r;
    }
};

// Keywords by name: status, form, access, blank, filetype, share, position, action, delim, pad.
OpenKeywords kw(int status = 0, int form = 0, int access = 0, int blank = 0, int filetype = 0, int share = 0,
                int position = 0, int action = 0, int delim = 0, int pad = 0)
{
    // The values go into OpenKeywords by position, so this order has to follow the order of its
    // members. Zero stands for a keyword that was not given. In a table entry the place of the
    // value matters: kw(0, 0, 0, 0, 3) is a FILETYPE= of 3, while kw(0, 0, 0, 0, 0, 3) is a SHARE=
    // of 3.
    return {status, form, access, blank, filetype, share, position, action, delim, pad};
}

// The first error of each combination, wherever the decisions find it.
int first_error(const Request &r)
{
    // The same request goes to both stages: plan_open first, then plan_new_connection on its plan.
    // The second stage is entered only with a plan free of errors that is not for the console;
    // otherwise the first stage's error is the answer, which is 0 for a console plan without a
    // fault.
    const OpenRequest request = r.make();
    const OpenPlan plan = plan_open(request);
    if (plan.error || plan.console)
        return plan.error;
    return plan_new_connection(plan, request).error;
}

// Each entry gives one combination and the number it must produce, with 0 for combinations that
// are accepted. As the first fault is the one reported, an entry also fixes the order of the
// checks where a combination has two faults.
TEST(FortranIoOpenDecisions, FaultsOfKeywordCombinations)
{
    struct Case {
        const char *what;
        Request request;
        int error;
    };
    // Builds a request with FILE= given. RECL= comes last because few entries need it, so an entry
    // that passes it has to spell out the ANSI flag as well.
    auto file = [](OpenKeywords k, bool ansi = false, int recl = 0) {
        Request r;
        r.k = k;
        r.ansi = ansi;
        r.recl = recl;
        return r;
    };
    // Builds a request without FILE=. Whether the unit is already connected matters here:
    // STATUS='OLD' gives 103 on a new unit and 0 on a connected one.
    auto nofile = [](OpenKeywords k, bool connected = false) {
        Request r;
        r.k = k;
        r.file = false;
        r.connected = connected;
        return r;
    };
    // Direct access entries about another fault pass RECL=10, since a missing or negative length
    // is itself error 106. FORM='PRINTER' with direct access therefore shows 81 for the form. The
    // FILETYPE='TTY' direct entry leaves RECL= out and still expects 80, so the file type has to
    // be checked before the length.
    const Case cases[] = {
        {"ACCESS='APPEND' in ANSI mode", file(kw(0, 0, ac::Append), true), 126},
        {"ACCESS='APPEND' with STATUS='NEW'", file(kw(st::New, 0, ac::Append)), 80},
        {"ACCESS='APPEND' with STATUS='APPEND'", file(kw(st::Append, 0, ac::Append)), 80},
        {"ACCESS='APPEND' with STATUS='OLD'", file(kw(st::Old, 0, ac::Append)), 0},
        {"FORM='PRINTER' in ANSI mode", file(kw(0, fo::Printer), true), 189},
        {"FORM='PRINTER' with ACCESS='DIRECT'", file(kw(0, fo::Printer, ac::Direct), false, 10), 81},
        {"FORM='PRINTER' with STATUS='READONLY'", file(kw(st::ReadOnly, fo::Printer)), 81},
        {"FORM='PRINTER' with ACTION='READ'", file(kw(0, fo::Printer, 0, 0, 0, 0, 0, act::Read)), 81},
        {"FILETYPE='TTY' unformatted", file(kw(0, fo::Unformatted, 0, 0, 1)), 80},
        {"FILETYPE='TTY' direct", file(kw(0, 0, ac::Direct, 0, 1)), 80},
        {"FILETYPE='TTY' with STATUS='OLD'", file(kw(st::Old, 0, 0, 0, 1)), 152},
        {"FILETYPE='TTY' with STATUS='UNKNOWN'", file(kw(st::Unknown, 0, 0, 0, 1)), 0},
        {"FILETYPE='MT10' has no kind", file(kw(0, 0, 0, 0, 18)), 98},
        {"FILETYPE='VERSATEC' has no kind", file(kw(0, 0, 0, 0, 27)), 98},
        {"a device FILETYPE= with FILE=", file(kw(0, 0, 0, 0, 3)), 81},
        {"BLANK= unformatted", file(kw(0, fo::Unformatted, 0, open_blank::Null)), 153},
        {"ANSI: STATUS='REPLACE'", file(kw(st::Replace), true), 126},
        {"ANSI: ACTION=", file(kw(st::Old, 0, 0, 0, 0, 0, 0, act::Read), true), 126},
        {"ANSI: STATUS='OLD' alone", file(kw(st::Old), true), 0},
        {"ANSI: RECL= sequential", file(kw(st::Old), true, 80), 82},
        {"STATUS='MODIFY' without FILE=", nofile(kw(st::Modify)), 103},
        {"POSITION='APPEND' without FILE=", nofile(kw(0, 0, 0, 0, 0, 0, po::Append)), 103},
        {"POSITION='APPEND' direct", file(kw(0, 0, ac::Direct, 0, 0, 0, po::Append), false, 10), 81},
        {"STATUS='OLD' without FILE=, a new unit", nofile(kw(st::Old)), 103},
        {"STATUS='REPLACE' without FILE=, a new unit", nofile(kw(st::Replace)), 103},
        {"STATUS='OLD' without FILE=, a connected unit", nofile(kw(st::Old), true), 0},
        {"DIRECT without RECL=", file(kw(0, 0, ac::Direct)), 106},
        {"DIRECT with a negative RECL=", file(kw(0, 0, ac::Direct), false, -4), 106},
        {"PAD= unformatted", file(kw(0, fo::Unformatted, 0, 0, 0, 0, 0, 0, 0, open_pad::No)), 81},
        {"STATUS='READONLY' with ACTION='WRITE'", file(kw(st::ReadOnly, 0, 0, 0, 0, 0, 0, act::Write)), 81},
        {"STATUS='READONLY' with ACTION='READ'", file(kw(st::ReadOnly, 0, 0, 0, 0, 0, 0, act::Read)), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(first_error(c.request), c.error) << c.what;
}

// Follows accepted combinations through both stages and compares the connection they lead to: the
// unit kind, the open mode, and what may be done on the unit. No file is touched, as the two
// planning functions are called directly.
TEST(FortranIoOpenDecisions, ConnectionsOfKeywordCombinations)
{
    struct Case {
        const char *what;
        OpenKeywords k;
        int recl;
        bool file;
        int32_t kind;
        int mode;
        // create means the file is made anew, probe that its existence is looked at first, and
        // retry that an open refused for writing may be tried again for reading. Nine values are
        // given in this order after the kind and mode are counted in with the text and keywords,
        // so a flag left out would shift the later ones.
        bool create, probe, reads, writes, append, retry;
    };
    // A mode in the table is one of these access values combined with a sharing value. Among the
    // entries, 0x10 comes from SHARE='DENYRW', 0x20 denies other writers, and 0x40 shares
    // everything. ACTION='WRITE' without SHARE= expects 0x40, while the default OPEN expects 0x20.
    const int rw = open_mode::ReadWrite, r = open_mode::Read, w = open_mode::Write;
    const Case cases[] = {
        {"defaults: MODIFY, probed, read-write denying writers", kw(), 0, true, 7, 0x20 | rw, false, true, true,
         true, false, true},
        {"no FILE=: a temporary file", kw(), 0, false, 7, 0x20 | rw, false, false, true, true, false, false},
        {"STATUS='NEW': made anew", kw(st::New), 0, true, 7, 0x20 | rw, true, true, true, true, false, true},
        {"STATUS='REPLACE': made anew, no probe", kw(st::Replace), 0, true, 7, 0x20 | rw, true, false, true, true,
         false, true},
        {"STATUS='READONLY'", kw(st::ReadOnly), 0, true, 7, 0x20 | r, false, true, true, false, false, false},
        {"ACTION='READ', SHARE='DENYNONE'", kw(0, 0, 0, 0, 0, 5, 0, act::Read), 0, true, 7, 0x40 | r, false, true,
         true, false, false, false},
        {"ACTION='WRITE': kept, sharing everything", kw(0, 0, 0, 0, 0, 0, 0, act::Write), 0, true, 7, 0x40 | w,
         false, true, false, true, false, false},
        {"ACTION='WRITE', SHARE='DENYRW'", kw(0, 0, 0, 0, 0, 2, 0, act::Write), 0, true, 7, 0x10 | w, false, true,
         false, true, false, false},
        {"ACTION='WRITE', POSITION='APPEND': opened to read, writes only", kw(0, 0, 0, 0, 0, 0, po::Append, act::Write),
         0, true, 7, 0x20 | rw, false, false, false, true, true, false},
        {"ACTION='READWRITE': no retry for reading", kw(0, 0, 0, 0, 0, 0, 0, act::ReadWrite), 0, true, 7, 0x20 | rw,
         false, true, true, true, false, false},
        {"ACCESS='APPEND'", kw(0, 0, ac::Append), 0, true, 7, 0x20 | rw, false, false, true, true, true, true},
        {"ACCESS='DIRECT'", kw(0, 0, ac::Direct), 10, true, 8, 0x20 | rw, false, true, true, true, false, true},
        {"sequential RECL=: fixed length", kw(), 80, true, 8, 0x20 | rw, false, true, true, true, false, true},
        {"FORM='PRINTER'", kw(0, fo::Printer), 0, true, 9, 0x20 | rw, false, true, true, true, false, true},
        {"FILETYPE='FSU'", kw(0, 0, 0, 0, 15), 0, true, 8, 0x20 | rw, false, true, true, true, false, true},
        {"FILETYPE='SCR'", kw(0, 0, 0, 0, 16), 0, true, 9, 0x20 | rw, false, true, true, true, false, true},
        {"FILETYPE='PTR' without FILE=: a window kind, no file", kw(0, 0, 0, 0, 2), 0, false, 2, 0x20 | rw, false,
         false, true, true, false, true},
        {"FILETYPE='MT4' transparent", kw(0, 0, ac::Transparent, 0, 9), 0, false, 10, 0x20 | rw, false, false, true,
         true, false, true},
    };
    for (const Case &c : cases) {
        Request req;
        req.k = c.k;
        req.recl = c.recl;
        req.file = c.file;
        const OpenRequest request = req.make();
        const OpenPlan plan = plan_open(request);
        // A failed ASSERT leaves the whole test, because the second stage is given this plan and
        // its results would mean nothing after an error. The EXPECT lines below let the other
        // comparisons of the same entry go on.
        ASSERT_EQ(plan.error, 0) << c.what;
        const NewConnection n = plan_new_connection(plan, request);
        ASSERT_EQ(n.error, 0) << c.what;
        EXPECT_EQ(n.kind, c.kind) << c.what;
        EXPECT_EQ(plan.probe, c.probe) << c.what;
        // The flags are compared as zero or nonzero, so the table can hold plain booleans for
        // them. Opened is compared with 1 itself.
        EXPECT_EQ(n.flags[IOStatus::ReadAllowed] != 0, c.reads) << c.what;
        EXPECT_EQ(n.flags[IOStatus::WriteAllowed] != 0, c.writes) << c.what;
        EXPECT_EQ(n.flags[IOStatus::Append] != 0, c.append) << c.what;
        EXPECT_EQ(n.flags[IOStatus::Opened], 1) << c.what;
        // The mode, creation and retry matter only to a connection that opens a file. For one that
        // does not, the values in the table merely fill their places and are not compared.
        if (n.temporary || n.opensFile) {
            EXPECT_EQ(n.mode, c.mode) << c.what;
            EXPECT_EQ(n.create, c.create) << c.what;
            EXPECT_EQ(n.retryReadOnly, c.retry) << c.what;
        }
        // A temporary file is expected exactly when there is no FILE= and the kind is a disk kind.
        // A window or device kind without FILE= has to stay without one.
        EXPECT_EQ(n.temporary, !c.file && unit_kind::is_disk(c.kind)) << c.what;
    }

    // The connection's own flags.
    Request scratch;
    // Leaving FILE= out makes the connection a scratch one although STATUS='SCRATCH' was not
    // written. The plan keeps the two apart: scratchGiven is false here and true once the status
    // is given, while the Scratch flag of the connection is set already in the first case.
    scratch.file = false;
    OpenPlan plan = plan_open(scratch.make());
    EXPECT_FALSE(plan.scratchGiven);
    EXPECT_EQ(plan_new_connection(plan, scratch.make()).flags[IOStatus::Scratch], 1);
    scratch.k = kw(st::Scratch);
    EXPECT_TRUE(plan_open(scratch.make()).scratchGiven);
    Request readonly;
    // SHARE= is given here as keyword value 3 and comes out of the plan as 2, with 0x20 in the
    // mode. The numbers of the keyword and of the plan are thus different sets: keyword value 2 in
    // the table above leads to 0x10.
    readonly.k = kw(st::ReadOnly, 0, 0, open_blank::Zero, 0, 3, 0, 0, open_delim::Quote, open_pad::No);
    plan = plan_open(readonly.make());
    NewConnection n = plan_new_connection(plan, readonly.make());
    EXPECT_EQ(n.flags[IOStatus::ReadOnly], 1);
    EXPECT_EQ(n.flags[IOStatus::LastRead], 1);
    EXPECT_EQ(n.flags[IOStatus::BlankNull], 0);
    EXPECT_EQ(n.flags[IOStatus::DelimQuote], 1);
    EXPECT_EQ(n.flags[IOStatus::PadNo], 1);
    EXPECT_EQ(plan.share, 2);
    EXPECT_EQ(n.mode, 0x20 | open_mode::Read);
    Request driver;
    driver.driver = true;
    driver.file = false;
    plan = plan_open(driver.make());
    n = plan_new_connection(plan, driver.make());
    EXPECT_EQ(n.kind, unit_kind::Driver);
    EXPECT_TRUE(n.flags[IOStatus::ReadAllowed] && n.flags[IOStatus::WriteAllowed]);
}

// ---- The statements on the in-memory file system ----------------------------------------

using namespace file_statement_calls;

// CLOSE with IOSTAT= and ERR=, giving the IOSTAT= value. The specifiers are set before UNIT=, and
// doIO comes last because it acts on what the setOption calls have stored.
int close_unit(int unit, const Specifiers &specifiers = {})
{
    return statement(CLOS, [&] {
        character_specifiers(specifiers);
        unit_specifier(unit);
        doIO();
    });
}

// An array rather than a literal, as setOption takes a pointer to non-const characters. Its length
// is passed as 3, so the terminating null is not part of the format.
char format_a[] = "(A)";

// WRITE or READ (unit, '(A)' [, REC=rec]) item: the IOSTAT= value.
int transfer(bool write, int unit, std::string &item, int rec)
{
    // A nonzero rec chooses the direct access statement and zero the sequential one, so record
    // number 0 cannot be asked for through this helper. The action must agree with the REC=
    // option, which is set below under the same condition.
    const int action = write ? (rec ? WDF : WSF) : (rec ? RDF : RSF);
    return statement(action, [&] {
        setOption(io_code::FormatText, type_code::Character, format_a, 3);
        if (rec)
            setOption(io_code::Rec, type_code::Integer4, as_value(&rec), 0);
        unit_specifier(unit);
        doIO();
        // The item count is passed by address, so it needs a variable. When doIO or the item call
        // takes the ERR= branch, control goes straight back to GUARDED by longjmp and the calls
        // after it are not made; the status is then read from ios.
        int one = 1;
        (write ? CH__WSF : CH__RSF)(item.data(), &one, static_cast<int>(item.size()));
        // Ends the statement in both directions and for both access methods; the item call before
        // it is the part that differs between READ and WRITE.
        WSF2__();
    });
}

// The text is taken by value because transfer works on a non-const string for both directions. The
// caller may therefore pass a literal.
int write_record(int unit, std::string text, int rec = 0) { return transfer(true, unit, text, rec); }

// `length` characters read: the text, or "ios=N".
std::string read_record(int unit, int length, int rec = 0)
{
    // Filled with a character that the tests do not expect in a record, so places the READ leaves
    // alone show up in a comparison. A short record padded with blanks looks different: reading 6
    // characters of "first" gives "first " with one blank.
    std::string item(static_cast<size_t>(length), '=');
    const int status = transfer(false, unit, item, rec);
    return status ? "ios=" + std::to_string(status) : item;
}

// What an INQUIRE gives: every output, the character ones 12 wide.
struct Inquired {
    // Collects the outputs of one INQUIRE as ordinary C++ values. The character outputs have their
    // trailing blanks cut, so an empty string means that the variable held nothing but blanks.
    int ios = 0;
    bool exist = false, opened = false, named = false;
    int number = 0, serial = 0;
    int64_t recl = 0, nextrec = 0;
    std::string name, access, blank, direct, form, formatted, unformatted, sequential, transparent, share, position,
        action, delim, pad, readwrite, read, write;

    // The character outputs named (blank-separated), one blank between them.
    std::string texts(const std::string &names) const
    {
        // Maps a specifier's name to the member holding its value, so that a test can compare many
        // outputs as one line of text. A name missing from this table adds nothing to the result,
        // so a new output needs an entry here too.
        static const std::pair<const char *, std::string Inquired::*> kFields[] = {
            {"ACCESS", &Inquired::access},         {"BLANK", &Inquired::blank},
            {"DIRECT", &Inquired::direct},         {"FORM", &Inquired::form},
            {"FORMATTED", &Inquired::formatted},   {"UNFORMATTED", &Inquired::unformatted},
            {"SEQUENTIAL", &Inquired::sequential}, {"TRANSPARENT", &Inquired::transparent},
            {"SHARE", &Inquired::share},           {"POSITION", &Inquired::position},
            {"ACTION", &Inquired::action},         {"DELIM", &Inquired::delim},
            {"PAD", &Inquired::pad},               {"READWRITE", &Inquired::readwrite},
            {"READ", &Inquired::read},             {"WRITE", &Inquired::write},
            {"NAME", &Inquired::name},
        };
        std::string out;
        // Takes the names one by one. For "SEQUENTIAL FORM BLANK" the pieces start at 0, 11 and
        // 16; the last has no blank after it, so end becomes 21, the size, and the next start of
        // 22 ends the loop.
        for (size_t at = 0; at < names.size();) {
            size_t end = names.find(' ', at);
            if (end == std::string::npos)
                end = names.size();
            const std::string which = names.substr(at, end - at);
            for (const auto &[n, field] : kFields)
                if (which == n)
                    out += (out.empty() ? "" : " ") + this->*field;
            at = end + 1;
        }
        return out;
    }
};

std::string trimmed(const char *text, int n)
{
    // The text is a Fortran CHARACTER value with no terminating null, so its length has to be
    // given. For text of blanks alone find_last_not_of gives npos, and adding 1 wraps to 0, which
    // yields an empty string.
    std::string s(text, static_cast<size_t>(n));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Inquires by file when a name is given, and the unit number is then ignored. reclType sets the
// integer type that RECL= and NEXTREC= are stored as, which lets a test ask for a type too small
// for the value.
Inquired inquire(int unit, const char *file = nullptr, int reclType = type_code::Integer4)
{
    Inquired q;
    constexpr int w = 12;
    char texts[16][w], name[80];
    // Started at 7, which is neither logical value, so an output that is not written counts as
    // false below, where the value must be exactly 1. For number an untouched variable shows
    // itself as 7.
    int32_t exist = 7, opened = 7, named = 7, number = 7, serial = 0;
    // Eight bytes hold any of the integer types asked for. Starting from zero keeps the bytes that
    // a narrower type does not write from adding to the value.
    int64_t recl = 0, nextrec = 0;
    // Fortran variables have no terminating null, so blanks stand for their empty state. An output
    // the statement leaves alone then comes back from trimmed as an empty string, which the driver
    // test relies on.
    memset(texts, ' ', sizeof texts);
    memset(name, ' ', sizeof name);
    // The order must be that of the fields array further down: texts[i] is handed over under
    // textCodes[i] and copied to fields[i]. A change in just one of the two lists would put values
    // under the wrong names.
    const int textCodes[16] = {io_code::Access, io_code::Blank, io_code::Direct, io_code::Form,
                               io_code::Formatted, io_code::Unformatted, io_code::Sequential, io_code::Transparent,
                               io_code::Share, io_code::Position, io_code::Action, io_code::Delim, io_code::Pad,
                               io_code::Readwrite, io_code::Read, io_code::Write};
    q.ios = statement(INQR, [&] {
        for (int i = 0; i < 16; ++i)
            setOption(textCodes[i], type_code::Character, texts[i], w);
        setOption(io_code::Exist, type_code::Logical4, as_value(&exist), 0);
        setOption(io_code::Opened, type_code::Logical4, as_value(&opened), 0);
        setOption(io_code::Named, type_code::Logical4, as_value(&named), 0);
        setOption(io_code::Number, type_code::Integer4, as_value(&number), 0);
        setOption(io_code::UnitSerial, type_code::Integer4, as_value(&serial), 0);
        setOption(io_code::Recl, reclType, as_value(&recl), 0);
        setOption(io_code::Nextrec, reclType, as_value(&nextrec), 0);
        if (file)
            setOption(io_code::File, type_code::Character, as_value(file), static_cast<int>(strlen(file)));
        else
            unit_specifier(unit);
        setOption(io_code::Name, type_code::Character, name, sizeof name);
        doIO();
    });
    q.exist = exist == 1;
    q.opened = opened == 1;
    q.named = named == 1;
    q.number = number;
    q.serial = serial;
    q.recl = recl;
    q.nextrec = nextrec;
    q.name = trimmed(name, sizeof name);
    std::string *fields[16] = {&q.access, &q.blank, &q.direct, &q.form, &q.formatted, &q.unformatted,
                               &q.sequential, &q.transparent, &q.share, &q.position, &q.action, &q.delim,
                               &q.pad, &q.readwrite, &q.read, &q.write};
    for (int i = 0; i < 16; ++i)
        *fields[i] = trimmed(texts[i], w);
    return q;
}

Specifiers file(const std::string &name, Specifiers more = {})
{
    // FILE= goes in front of the other specifiers. The test of system errors depends on that
    // place, as it prints specifiers[0] to name a failing case.
    more.insert(more.begin(), {io_code::File, name});
    return more;
}

// Looks at what is left behind as well as at the error: a refused OPEN must leave no connected
// unit, make no file and change no contents. Unit 10 can then be used again by the next OPEN.
TEST(FortranIoOpen, StatusAndExistence)
{
    fake::fresh_io();
    fake::files["old.txt"] = "old\r\n";
    EXPECT_EQ(open_unit(10, file("old.txt", {{io_code::Status, "NEW"}})), 107);
    EXPECT_TRUE(io.units->getUnit(10) == nullptr);
    EXPECT_EQ(fake::files["old.txt"], "old\r\n");
    EXPECT_EQ(open_unit(10, file("none.txt", {{io_code::Status, "OLD"}})), 128);
    EXPECT_EQ(fake::files.count("none.txt"), 0u);
    EXPECT_EQ(open_unit(10, file("none.txt", {{io_code::Status, "READONLY"}})), 128);
    // UNKNOWN (or blank) on a missing file makes it.
    EXPECT_EQ(open_unit(10, file("made.txt", {{io_code::Status, " "}})), 0);
    EXPECT_EQ(fake::files.count("made.txt"), 1u);
    EXPECT_EQ(close_unit(10), 0);
    EXPECT_EQ(fake::open_handles("made.txt"), 0);
    EXPECT_EQ(fake::files.count("made.txt"), 1u);
    // NEW on a missing file makes it; the probe left no handle behind.
    EXPECT_EQ(open_unit(10, file("new.txt", {{io_code::Status, "NEW"}})), 0);
    // Exactly one handle, that of the connection. A handle left from looking whether the file
    // exists would make it two.
    EXPECT_EQ(fake::open_handles("new.txt"), 1);
    close_unit(10);
}

TEST(FortranIoOpen, SystemErrors)
{
    fake::fresh_io();
    fake::directories["folder"] = true;
    fake::openErrors["gone\\x.txt"] = 3;
    fake::files["held.txt"] = "held";
    fake::files["replaced.txt"] = std::string(100, 'r');
    void *other = nullptr;
    // A sharing value of 0 lets nobody else open the file, so OPEN meets a sharing conflict,
    // reported as 134. The second call overwrites the pointer, but neither handle is closed, so
    // both files stay held through the loop.
    ASSERT_EQ(os_file_open("held.txt", os_file::kGenericRead, 0, os_file::OpenExisting, &other), 0);
    ASSERT_EQ(os_file_open("replaced.txt", os_file::kGenericRead, 0, os_file::OpenExisting, &other), 0);
    struct Case {
        Specifiers specifiers;
        int ios;
    };
    // Some system errors have a Fortran number of their own, such as 3, which becomes 146. Others
    // are reported as 10000 plus the system's code: opening a directory is refused with 5 and
    // gives 10005, as does the injected failure to make a temporary name.
    const Case cases[] = {
        {file("gone\\x.txt"), 146},
        {file("held.txt"), 134},
        {file("held.txt", {{io_code::Status, "OLD"}}), 134},
        {file("replaced.txt", {{io_code::Status, "REPLACE"}}), 134},
        {file("folder"), 10005},
        {file("folder", {{io_code::Status, "OLD"}}), 10005},
        {file("   "), 144},
        {file(std::string(300, 'q')), 10206},
        {file("f.txt", {{io_code::Position, "X"}}), 210},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(open_unit(11, c.specifiers), c.ios) << c.specifiers[0].second.substr(0, 20);
        EXPECT_TRUE(io.units->getUnit(11) == nullptr);
    }
    EXPECT_EQ(fake::files["replaced.txt"], std::string(100, 'r'));   // REPLACE failed: the file as it was
    EXPECT_EQ(fake::files.count(std::string(260, 'q')), 0u);
    // The number of the last refused OPEN in the table, the one with the bad POSITION=, can still
    // be asked for after the statement. Adding a case at the end of the table changes this value.
    EXPECT_EQ(GetLastIOError(), 210);
    fake::temporaryNameError = 5;
    EXPECT_EQ(open_unit(11), 10005);
    EXPECT_TRUE(io.units->getUnit(11) == nullptr);
}

// Follows existing contents through OPEN, transfers and CLOSE under several STATUS= and ACTION=
// values. Unit 12 is closed before each new part, so that buffered output has reached the file
// before it is compared.
TEST(FortranIoOpen, MendedOpensKeepData)
{
    fake::fresh_io();
    // REPLACE empties an existing file and connects it.
    fake::files["r.txt"] = std::string(100, 'x');
    EXPECT_EQ(open_unit(12, file("r.txt", {{io_code::Status, "REPLACE"}})), 0);
    // The file is empty straight after OPEN, before anything is written. With ACTION='WRITE'
    // below, an OPEN and CLOSE without a WRITE leave the contents alone.
    EXPECT_EQ(fake::files["r.txt"], "");
    write_record(12, "new");
    close_unit(12);
    EXPECT_EQ(fake::files["r.txt"], "new\r\n");
    // ACTION='WRITE' keeps the file until the first WRITE cuts it; a READ is refused.
    fake::files["w.txt"] = "one\r\ntwo\r\n";
    EXPECT_EQ(open_unit(12, file("w.txt", {{io_code::Status, "OLD"}, {io_code::Action, "WRITE"}})), 0);
    close_unit(12);
    EXPECT_EQ(fake::files["w.txt"], "one\r\ntwo\r\n");
    open_unit(12, file("w.txt", {{io_code::Action, "WRITE"}}));
    // The refused READ gives 208 but leaves the connection usable, and it does not count as the
    // first transfer: the WRITE after it still cuts the file, leaving "three" alone.
    EXPECT_EQ(read_record(12, 3), "ios=208");
    write_record(12, "three");
    close_unit(12);
    EXPECT_EQ(fake::files["w.txt"], "three\r\n");
    // ACTION='WRITE' with POSITION='APPEND': appends, and may not read.
    open_unit(12, file("w.txt", {{io_code::Action, "WRITE"}, {io_code::Position, "APPEND"}}));
    EXPECT_EQ(read_record(12, 3), "ios=208");
    write_record(12, "four");
    Inquired q = inquire(12);
    // By the connection table such a unit has its file opened for reading too. INQUIRE must
    // nevertheless report what the program may do, so ACTION is WRITE and READ is NO.
    EXPECT_EQ(q.action, "WRITE");
    EXPECT_EQ(q.read, "NO");
    EXPECT_EQ(q.position, "APPEND");
    close_unit(12);
    EXPECT_EQ(fake::files["w.txt"], "three\r\nfour\r\n");
    // Direct access for writing only: the other records stay.
    fake::files["d.txt"] = "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\r\n";
    EXPECT_EQ(open_unit(12, file("d.txt", {{io_code::Action, "WRITE"}, {io_code::Access, "DIRECT"},
                                           {io_code::Form, "FORMATTED"}}), 4), 0);
    // The file has 30 bytes, and a formatted record of RECL=4 takes 6 with its CR LF, which makes
    // 5 records. Record 2 thus starts at byte 6, and writing it must leave bytes 0 to 5 and those
    // from 12 on as they were.
    EXPECT_EQ(io.units->getUnit(12)->recordCount, 5);
    EXPECT_EQ(write_record(12, "BBBB", 2), 0);
    close_unit(12);
    EXPECT_EQ(fake::files["d.txt"], "aaaa\r\nBBBB\r\ncccc\r\ndddd\r\neeee\r\n");
    // A read-only file without ACTION=: reading only.
    fake::files["ro.txt"] = "ro\r\n";
    fake::readOnlyFiles["ro.txt"] = true;
    EXPECT_EQ(open_unit(12, file("ro.txt")), 0);
    EXPECT_EQ(write_record(12, "no"), 139);
    EXPECT_EQ(read_record(12, 2), "ro");
    close_unit(12);
    // The program asked for both directions, so there is no retry for reading only and the
    // system's refusal, code 5, comes out as 10005. Without ACTION= the same file could be opened
    // above.
    EXPECT_EQ(open_unit(12, file("ro.txt", {{io_code::Action, "READWRITE"}})), 10005);
}

// Checks when an existing file fits the record length of a direct access OPEN, then reads past the
// last record and uses a record larger than the usual buffer.
TEST(FortranIoOpen, DirectAccessFiles)
{
    struct Case {
        const char *what;
        std::string contents;
        const char *form;
        int recl;
        int ios;
        int records;
    };
    // Size alone does not decide for formatted files. The four entries of RECL=4 are each 30
    // bytes, which is 5 times 6, yet the one whose first line ends after 2 characters and the one
    // without a line end are refused. Unformatted records have no line end: 12 bytes make 3
    // records of 4, and 13 leave one over.
    const Case cases[] = {
        {"61 bytes of RECL=10", std::string(61, 'a'), "FORMATTED", 10, 108, 0},
        {"five formatted records", "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\r\n", "FORMATTED", 4, 0, 5},
        {"records ended by LF alone", "aaaa\nbbbb\ncccc\ndddd\neeee\nfffff", "FORMATTED", 4, 0, 5},
        {"a first record of the wrong length", "aa\r\naaaaaa\r\ncccc\r\ndddd\r\neeee\r\n", "FORMATTED", 4, 108, 0},
        {"no line end at all", std::string(30, 'z'), "FORMATTED", 4, 108, 0},
        {"unformatted: whole records", std::string(12, 'u'), "UNFORMATTED", 4, 0, 3},
        {"unformatted: a part record", std::string(13, 'u'), "UNFORMATTED", 4, 108, 0},
        {"empty", "", "FORMATTED", 10, 0, 0},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::files["direct.dat"] = c.contents;
        EXPECT_EQ(open_unit(13, file("direct.dat", {{io_code::Access, "DIRECT"}, {io_code::Form, c.form}}), c.recl),
                  c.ios)
            << c.what;
        // A refused file must not stay open: the layout can be examined only once the file is
        // open, so the error path has a handle to close. The comparison of the contents below
        // makes sure that the examination writes nothing.
        EXPECT_EQ(fake::open_handles("direct.dat"), c.ios ? 0 : 1) << c.what;
        if (c.ios == 0)
            EXPECT_EQ(io.units->getUnit(13)->recordCount, c.records) << c.what;
        else
            EXPECT_TRUE(io.units->getUnit(13) == nullptr) << c.what;
        EXPECT_EQ(fake::files["direct.dat"], c.contents) << c.what;
    }
    fake::fresh_io();
    fake::files["five.dat"] = "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\r\n";
    open_unit(13, file("five.dat", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}), 4);
    EXPECT_EQ(read_record(13, 4, 5), "eeee");
    // The file has 5 records, so number 5 is the last that can be read. A READ of number 6 is an
    // error and does not deliver blanks.
    EXPECT_EQ(read_record(13, 4, 6), "ios=95");
    // A RECL= beyond the record buffer grows the buffer of the transfers.
    open_unit(14, file("big.dat", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}), 40000);
    // The buffer belongs to the I/O state, not to the unit, so its size is looked at through
    // io.current.
    EXPECT_EQ(io.current->bufferSize, 40000);
    EXPECT_EQ(write_record(14, std::string(40000, 'b'), 1), 0);
    Inquired q = inquire(14, nullptr, type_code::Integer2);
    // 40000 is more than the 32767 an INTEGER*2 can hold, and INQUIRE reports this instead of
    // storing a cut value. The same question with INTEGER*8 works, and NEXTREC= is 2 after the
    // WRITE of record 1.
    EXPECT_EQ(q.ios, 149);
    q = inquire(14, nullptr, type_code::Integer8);
    EXPECT_EQ(q.recl, 40000);
    EXPECT_EQ(q.nextrec, 2);
}

// A temporary name another program takes between its choice and the open
// passes to the next name; that program's file stays as it is.
TEST(FortranIoOpen, ScratchFileTakesTheNextNameWhenItsNameWasTaken)
{
    fake::fresh_io();
    // The first two names are lost to files holding "other", so the unit ends up on the third.
    // CLOSE must delete that one alone.
    fake::temporaryNamesTaken = 2;
    EXPECT_EQ(open_unit(15), 0);
    EXPECT_EQ(std::string(io.units->getUnit(15)->path), "C:\\work\\F$000003.tmp");
    write_record(15, "mine");
    EXPECT_EQ(fake::files["F$000001.tmp"], "other");
    EXPECT_EQ(fake::files["F$000002.tmp"], "other");
    EXPECT_EQ(close_unit(15), 0);
    EXPECT_EQ(fake::files.count("F$000003.tmp"), 0u);
    EXPECT_EQ(fake::files["F$000001.tmp"], "other");
}

// A scratch file is deleted by CLOSE unless it is given a new name. The temporary names are
// numbered on through the test, so the second unnamed OPEN gets F$000002.tmp although the first
// file is gone.
TEST(FortranIoOpen, TemporaryAndScratchFiles)
{
    fake::fresh_io();
    EXPECT_EQ(open_unit(15), 0);
    const std::string temporary = io.units->getUnit(15)->path;
    EXPECT_EQ(temporary, "C:\\work\\F$000001.tmp");
    EXPECT_EQ(fake::files.count("F$000001.tmp"), 1u);
    write_record(15, "scratch");
    // Asking to keep a scratch file is refused before anything is closed. The unit therefore stays
    // connected, and the plain CLOSE that follows can still delete the file.
    EXPECT_EQ(close_unit(15, {{io_code::Status, "KEEP"}}), 92);
    EXPECT_TRUE(io.units->getUnit(15) != nullptr);   // still connected
    EXPECT_EQ(close_unit(15), 0);
    EXPECT_EQ(fake::files.count("F$000001.tmp"), 0u);
    // Kept under a new name.
    open_unit(15);
    write_record(15, "kept");
    EXPECT_EQ(close_unit(15, {{io_code::NewName, "kept.txt"}}), 0);
    EXPECT_EQ(fake::files["kept.txt"], "kept\r\n");
    EXPECT_EQ(fake::files.count("F$000002.tmp"), 0u);
    // STATUS='SCRATCH' with FILE=: that file, deleted at CLOSE.
    open_unit(15, file("named.tmp", {{io_code::Status, "SCRATCH"}}));
    close_unit(15);
    EXPECT_EQ(fake::files.count("named.tmp"), 0u);
}

// One long sequence on unit 16, in which each step starts from the state the last one left. The
// records read in between show whether an OPEN moved the position, so steps cannot be put in
// another order or dropped without changing the values expected later.
TEST(FortranIoOpen, Reconnection)
{
    fake::fresh_io();
    fake::files["r1.txt"] = "first\r\nsecond\r\nthird\r\n";
    open_unit(16, file("r1.txt"));
    EXPECT_EQ(read_record(16, 6), "first ");
    // Kept through the whole test: a reconnection has to reuse this Unit rather than make another,
    // so the pointer and the serial number must stay valid as the file, the kind and the flags
    // change.
    Unit *unit = io.units->getUnit(16);
    const int serial = unit->serial;
    // Only BLANK=, PAD= and DELIM= change: the position and the counts stay.
    EXPECT_EQ(open_unit(16, file("r1.txt", {{io_code::Blank, "ZERO"}, {io_code::Pad, "NO"}})), 0);
    EXPECT_EQ(unit->status[IOStatus::BlankNull], 0);
    EXPECT_EQ(unit->status[IOStatus::PadNo], 1);
    EXPECT_EQ(unit->record, 1);
    EXPECT_EQ(open_unit(16, {{io_code::Delim, "QUOTE"}}), 0);   // no FILE=: the same file
    // One record had been read before the two OPENs, so getting the second one shows that neither
    // rewound the file. The third, read after the two refusals below, shows the same for an OPEN
    // that fails.
    EXPECT_EQ(read_record(16, 6), "second");
    EXPECT_EQ(inquire(16).delim, "QUOTE");
    // Another FORM= is refused, the unit as it was.
    EXPECT_EQ(open_unit(16, file("r1.txt", {{io_code::Form, "UNFORMATTED"}})), 84);
    EXPECT_EQ(open_unit(16, file("r1.txt", {{io_code::Position, "APPEND"}})), 84);
    EXPECT_EQ(read_record(16, 6), "third ");
    // A failed reconnection to another file leaves the unit as it was.
    EXPECT_EQ(open_unit(16, file("none.txt", {{io_code::Status, "OLD"}})), 128);
    EXPECT_EQ(open_unit(16, file("r2.txt", {{io_code::Access, "DIRECT"}})), 106);
    // Both failures are found before the old connection is given up: the missing file with 128 and
    // the missing RECL= with 106. The unit still has its handle, so the WRITE below goes to the
    // old file.
    EXPECT_TRUE(io.units->getUnit(16) == unit && unit->handle != nullptr);
    // Another file: the old connection is closed, the record and its serial stay.
    write_record(16, "fourth");
    EXPECT_EQ(open_unit(16, file("r2.txt")), 0);
    // The fourth record was still to be written when the new OPEN came. Closing the old connection
    // must bring it to the old file before the unit's buffer serves the new one.
    EXPECT_EQ(fake::files["r1.txt"], "first\r\nsecond\r\nthird\r\nfourth\r\n");
    EXPECT_EQ(fake::open_handles("r1.txt"), 0);
    EXPECT_TRUE(io.units->getUnit(16) == unit);
    EXPECT_EQ(unit->serial, serial);
    EXPECT_EQ(std::string(unit->path), "C:\\work\\r2.txt");
    EXPECT_EQ(unit->record, 0);
    // STATUS='SCRATCH': connected afresh to a temporary file.
    EXPECT_EQ(open_unit(16, {{io_code::Status, "SCRATCH"}}), 0);
    EXPECT_EQ(fake::open_handles("r2.txt"), 0);
    EXPECT_EQ(unit->status[IOStatus::Scratch], 1);
    // A scratch unit cannot be reopened as it is.
    EXPECT_EQ(open_unit(16), 84);
    EXPECT_EQ(open_unit(16, {{io_code::Status, "OLD"}}), 84);
    // The console of FILETYPE='TTY' replaces the file, which is closed first.
    open_unit(16, file("r3.txt"));
    write_record(16, "flushed");
    EXPECT_EQ(open_unit(16, {{io_code::Filetype, "TTY"}}), 0);
    EXPECT_EQ(fake::files["r3.txt"], "flushed\r\n");
    EXPECT_EQ(unit->kind, unit_kind::Console);
    EXPECT_FALSE(inquire(16).named);
    write_record(16, "to the console");
    EXPECT_EQ(fake::console, "to the console\r\n");
    // An old connection that cannot be closed: the unit is disconnected.
    open_unit(16, file("r4.txt"));
    write_record(16, "lost");
    // With no room on the disk, the buffered "lost" cannot be written when the old connection is
    // closed. The short write is system error 39, reported as 10039. Here the old connection is
    // already given up, so the unit goes and the new file must not stay open either.
    fake::diskLimit = 0;
    EXPECT_EQ(open_unit(16, file("r5.txt")), 10039);
    EXPECT_TRUE(io.units->getUnit(16) == nullptr);
    EXPECT_EQ(fake::open_handles("r5.txt"), 0);
}

// A device driver routine that records its calls.
struct DriverCall {
    int action, size, length, status;
};
// Global because the driver is a plain function without a context argument. Tests set driverStatus
// to choose its answer and read the calls back from this list, so both have to be reset before
// use.
std::vector<DriverCall> driverCalls;
int16_t driverStatus;

void test_driver(char *, int16_t *size, int16_t *length, int16_t *action, int16_t *status, int)
{
    // The status is recorded before it is overwritten, so an entry holds what the caller passed in
    // and not the driver's answer. The arguments come by reference and are copied, as the caller's
    // variables may change later.
    driverCalls.push_back({*action, *size, *length, *status});
    *status = driverStatus;
}

// A nonzero status from the routine makes the statement fail with 155. The effect on the unit
// depends on the statement: after a failed OPEN there is no unit, and after a failed CLOSE the
// unit is disconnected too.
TEST(FortranIoOpen, DriverUnits)
{
    fake::fresh_io();
    driverCalls.clear();
    driverStatus = 1;
    void *driver = reinterpret_cast<void *>(&test_driver);
    EXPECT_EQ(open_unit(17, {}, 0, driver), 155);
    EXPECT_TRUE(io.units->getUnit(17) == nullptr);
    driverStatus = 0;
    EXPECT_EQ(open_unit(17, {}, 0, driver), 0);
    // One call for the refused OPEN and one for the accepted one. The second arrives with a status
    // of 0, so the 1 answered before has not been carried over.
    ASSERT_EQ(driverCalls.size(), 2u);
    EXPECT_TRUE(driverCalls[1].action == OPEN && driverCalls[1].size == 1 && driverCalls[1].status == 0);
    EXPECT_EQ(io.units->getUnit(17)->kind, unit_kind::Driver);
    write_record(17, "rec");
    EXPECT_EQ(driverCalls.back().action, WSF);
    EXPECT_EQ(driverCalls.back().length, 3);
    // INQUIRE on a driver unit is passed on to the routine. This one fills in nothing, so the
    // character outputs keep the blanks they started with.
    Inquired q = inquire(17);
    EXPECT_EQ(driverCalls.back().action, INQR);
    EXPECT_TRUE(q.exist && !q.opened);
    EXPECT_EQ(q.access, "");   // not written: the variable as it was
    driverStatus = 1;
    EXPECT_EQ(inquire(17).ios, 155);
    EXPECT_EQ(close_unit(17), 155);
    EXPECT_EQ(driverCalls.back().action, CLOS);
    EXPECT_TRUE(io.units->getUnit(17) == nullptr);   // disconnected all the same
    driverStatus = 0;
    // A driver routine replaces a connected unit's connection, and a new
    // connection replaces the driver's, which is told.
    Unit *console = io.units->getUnit(6);
    EXPECT_EQ(open_unit(6, {}, 0, driver), 0);
    // Unit 6 starts out as the console, and the same Unit object is reused in both directions.
    // Going back to the console has to clear the driver pointer as well, which is checked at the
    // end.
    EXPECT_TRUE(io.units->getUnit(6) == console && console->kind == unit_kind::Driver);
    EXPECT_EQ(open_unit(6, {{io_code::Filetype, "TTY"}}), 0);
    EXPECT_EQ(driverCalls.back().action, CLOS);
    EXPECT_EQ(console->kind, unit_kind::Console);
    EXPECT_TRUE(console->driver == nullptr);
}

// Goes through the ways a CLOSE can end. In the failures on a connected file the error is
// reported, but the unit is disconnected all the same, so the next OPEN of unit 20 starts afresh.
TEST(FortranIoClose, KeepDeleteRename)
{
    fake::fresh_io();
    EXPECT_EQ(close_unit(20), 0);   // not connected
    // The value of STATUS= is checked even though the unit is not connected; with a valid value
    // the same CLOSE would do nothing and give 0.
    EXPECT_EQ(close_unit(20, {{io_code::Status, "ERASE"}}), 152);
    // A READONLY unit refuses DELETE, after closing the file and disconnecting.
    fake::files["keep.txt"] = "k\r\n";
    open_unit(20, file("keep.txt", {{io_code::Status, "READONLY"}}));
    EXPECT_EQ(close_unit(20, {{io_code::Status, "DELETE"}}), 173);
    EXPECT_EQ(fake::files["keep.txt"], "k\r\n");
    EXPECT_TRUE(io.units->getUnit(20) == nullptr);
    EXPECT_EQ(fake::open_handles("keep.txt"), 0);
    // DENYRW shares the file with nobody, so this OPEN works only if the refused DELETE has really
    // let go of its handle.
    EXPECT_EQ(open_unit(21, file("keep.txt", {{io_code::Share, "DENYRW"}})), 0);
    close_unit(21);
    // A new name that exists: 125, the file keeps its name, the unit goes.
    fake::files["taken.txt"] = "taken";
    open_unit(20, file("keep.txt"));
    EXPECT_EQ(close_unit(20, {{io_code::NewName, "taken.txt"}}), 125);
    EXPECT_EQ(fake::files["keep.txt"], "k\r\n");
    EXPECT_EQ(fake::files["taken.txt"], "taken");
    EXPECT_TRUE(io.units->getUnit(20) == nullptr);
    open_unit(20, file("keep.txt"));
    EXPECT_EQ(close_unit(20, {{io_code::NewName, "moved.txt"}}), 0);
    EXPECT_EQ(fake::files.count("keep.txt"), 0u);
    EXPECT_EQ(fake::files["moved.txt"], "k\r\n");
    // DELETE of a file already gone; DELETE refused by the system.
    open_unit(20, file("moved.txt"));
    // Taken out of the file system while the unit is connected. CLOSE wanted the file gone and it
    // is, so a file that cannot be found is no error here.
    fake::files.erase("moved.txt");
    EXPECT_EQ(close_unit(20, {{io_code::Status, "DELETE"}}), 0);
    fake::files["locked.txt"] = "";
    open_unit(20, file("locked.txt"));
    // Set after the OPEN: had the file been read-only before, the OPEN would have connected it for
    // reading only, and the case would no longer be about a deletion the system refuses.
    fake::readOnlyFiles["locked.txt"] = true;
    EXPECT_EQ(close_unit(20, {{io_code::Status, "DELETE"}}), 173);
    EXPECT_TRUE(io.units->getUnit(20) == nullptr);
    // Output the close cannot write: reported once the unit is disconnected.
    open_unit(20, file("full.txt"));
    write_record(20, "ABCDEFGH");
    // The pending record is 10 bytes, 8 characters and CR LF, of which 2 fit. The write error does
    // not stop the rest of the CLOSE: the unit is disconnected and the file deleted, and 10039 is
    // given as the result.
    fake::diskLimit = 2;
    EXPECT_EQ(close_unit(20, {{io_code::Status, "DELETE"}}), 10039);
    EXPECT_TRUE(io.units->getUnit(20) == nullptr);
    EXPECT_EQ(fake::files.count("full.txt"), 0u);
    // Put back to no limit, or the writes in the rest of this test would fail as well.
    fake::diskLimit = -1;
    // A device kind opened on a file (FILETYPE='MPC', transparent): the file is closed.
    fake::files["device.txt"] = "";
    EXPECT_EQ(open_unit(20, file("device.txt", {{io_code::Filetype, "MPC"}, {io_code::Access, "TRANSPARENT"},
                                                {io_code::Status, "OLD"}})),
              0);
    EXPECT_EQ(fake::open_handles("device.txt"), 1);
    EXPECT_EQ(close_unit(20), 0);
    EXPECT_EQ(fake::open_handles("device.txt"), 0);
    // The console: only disconnected.
    EXPECT_EQ(close_unit(6), 0);
    EXPECT_EQ(write_record(6, "x"), 94);
}

TEST(FortranIoClose, PrinterLineFeed)
{
    fake::fresh_io();
    open_unit(22, file("printed.txt", {{io_code::Form, "PRINTER"}}));
    // The first character of each record controls the paper and is not printed: blank for the next
    // line, 0 for a skipped line, + for printing over the last line, and - for two skipped lines.
    for (const char *record : {" A", "0B", "+C", "-D"})
        write_record(22, record);
    close_unit(22);
    // No line end comes before A. Between A and B stand two CR LF pairs, between B and C a lone CR
    // that stays on the line, and between C and D the CR and line feeds of the triple advance. The
    // last CR LF is added by CLOSE, as the advance is otherwise written ahead of a record.
    EXPECT_EQ(fake::files["printed.txt"], "A\r\n\r\nB\rC\r\r\n\n\nD\r\n");
}

TEST(FortranIoClose, EveryUnitAtTheEnd)
{
    // Sets the I/O state to zero, as it is before start-up, when there is no unit list. Closing
    // must see this and return without starting the system, which the flag below confirms.
    memset(&io, 0, sizeof io);
    CloseAllFortranUnits();   // before the I/O system starts: nothing
    EXPECT_EQ(io.initialisedFlag, 0);
    fake::fresh_io();
    open_unit(23, file("buffered.txt"));
    write_record(23, "one");
    write_record(23, "two");
    EXPECT_EQ(fake::files["buffered.txt"], "");   // still in the buffer
    // A scratch unit among the others: closing at the end of the program has to delete its
    // temporary file, write out the buffered file and finish the printer file's last line.
    open_unit(24);
    open_unit(25, file("printer.txt", {{io_code::Form, "PRINTER"}}));
    write_record(25, " P");
    CloseAllFortranUnits();
    EXPECT_TRUE(io.units->first() == nullptr);
    EXPECT_EQ(fake::files["buffered.txt"], "one\r\ntwo\r\n");
    EXPECT_EQ(fake::files["printer.txt"], "P\r\n");
    EXPECT_EQ(fake::files.count("F$000001.tmp"), 0u);
    EXPECT_EQ(fake::open_handles("buffered.txt"), 0);
    // The unit list still exists but has no members, unlike the first call of this test, where the
    // system had not started.
    CloseAllFortranUnits();   // an empty list
    EXPECT_TRUE(io.units->first() == nullptr);
}

TEST(FortranIoInquire, ByUnitAndByFile)
{
    fake::fresh_io();
    // The names are in the order of the expected texts below, and values are told apart by
    // position alone. A name added here needs a word at the same place in the three comparisons
    // that use this list.
    const std::string all = "ACCESS FORM BLANK SEQUENTIAL DIRECT TRANSPARENT FORMATTED UNFORMATTED SHARE POSITION "
                            "ACTION READ WRITE READWRITE DELIM PAD";
    // A valid unit number exists even when nothing is connected to it. The outputs then say
    // UNDEFINED or UNKNOWN, except PAD, which is YES.
    Inquired q = inquire(99);
    EXPECT_TRUE(q.exist && !q.opened && !q.named);
    EXPECT_EQ(q.number, 99);
    EXPECT_EQ(q.texts(all + " NAME"), "UNDEFINED UNDEFINED UNDEFINED UNKNOWN UNKNOWN UNKNOWN UNKNOWN UNKNOWN UNKNOWN "
                                      "UNDEFINED UNDEFINED UNKNOWN UNKNOWN UNKNOWN UNDEFINED YES UNDEFINED");
    for (int unit : {-5, -1}) {   // unit -1 of internal files is no unit to inquire about
        q = inquire(unit);
        EXPECT_TRUE(!q.exist && !q.opened) << unit;
    }
    q = inquire(6);
    EXPECT_TRUE(q.exist && q.opened && !q.named);
    EXPECT_EQ(q.texts(all + " NAME"), "SEQUENTIAL FORMATTED NULL YES NO UNKNOWN YES NO COMPAT ASIS READWRITE YES YES "
                                      "YES NONE YES UNDEFINED");
    EXPECT_EQ(q.serial, io.units->getUnit(6)->serial);

    // By file: the name as given, the unit found without regard to case.
    fake::files["Data.txt"] = "1\r\n2\r\n";
    open_unit(30, file("Data.txt", {{io_code::Position, "APPEND"}, {io_code::Share, "DENYRD"}}));
    q = inquire(0, "Data.txt");
    EXPECT_TRUE(q.exist && q.opened && q.named);
    EXPECT_EQ(q.number, 30);
    EXPECT_EQ(q.texts(all + " NAME"), "SEQUENTIAL FORMATTED NULL YES UNKNOWN YES YES YES DENYRD APPEND READWRITE YES "
                                      "YES YES NONE YES C:\\work\\Data.txt");
    EXPECT_EQ(inquire(0, "DATA.TXT").number, 30);
    EXPECT_EQ(inquire(30).name, "C:\\work\\Data.txt");
    // After a REWIND and READs the position is taken from the file.
    statement(RWIN, [&] {
        unit_specifier(30);
        doIO();
    });
    // The file has two records. REWIND puts the position at the start; after one READ it is in the
    // middle, which is ASIS, and after the second it is at the end, which counts as APPEND.
    EXPECT_EQ(inquire(30).position, "REWIND");
    read_record(30, 1);
    EXPECT_EQ(inquire(30).position, "ASIS");
    read_record(30, 1);
    EXPECT_EQ(inquire(30).position, "APPEND");
    fake::files["free.txt"] = "";
    // Leading blanks in the name are passed over. The file exists but no unit has it, so NUMBER is
    // -1 and the properties of a connection are undefined.
    q = inquire(0, "  free.txt");
    EXPECT_TRUE(q.exist && q.named && !q.opened);
    EXPECT_EQ(q.number, -1);
    EXPECT_EQ(q.access, "UNDEFINED");
    q = inquire(0, "absent.txt");
    EXPECT_TRUE(!q.exist && !q.named && !q.opened);
    // The full path is given even for a file that does not exist, while NAMED stays false. The two
    // outputs have to be read separately.
    EXPECT_EQ(q.name, "C:\\work\\absent.txt");

    // Direct access; RECL= and NEXTREC= by their type.
    open_unit(31, file("d.dat", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}, {io_code::Pad, "NO"},
                                 {io_code::Delim, "APOSTROPHE"}}), 10);
    write_record(31, "third", 3);
    q = inquire(31, nullptr, type_code::Integer1);
    // An INTEGER*1 output fills one byte, so just that byte is compared. NEXTREC is 4 because
    // record 3 was the last one written, although records 1 and 2 were not.
    EXPECT_EQ(q.recl & 0xFF, 10);
    EXPECT_EQ(q.nextrec & 0xFF, 4);
    EXPECT_EQ(q.texts("ACCESS DIRECT SEQUENTIAL PAD DELIM"), "DIRECT YES YES NO APOSTROPHE");
    open_unit(32, file("u.dat", {{io_code::Access, "DIRECT"}}), 200);
    // An INTEGER*1 reaches 127, so a record length of 200 gives 149. RECL=10 fitted above, and the
    // default INTEGER*4 takes the 200 below.
    EXPECT_EQ(inquire(32, nullptr, type_code::Integer1).ios, 149);
    q = inquire(32);
    EXPECT_EQ(q.recl, 200);
    EXPECT_EQ(q.texts("SEQUENTIAL FORM BLANK"), "NO UNFORMATTED NULL");

    // A scratch unit is not named; printer form; a text cut to a short variable.
    open_unit(33);
    q = inquire(33);
    EXPECT_FALSE(q.named);
    EXPECT_EQ(q.position, "ASIS");
    open_unit(34, file("p.txt", {{io_code::Form, "PRINTER"}}));
    EXPECT_EQ(inquire(34).texts("FORMATTED UNFORMATTED"), "UNKNOWN UNKNOWN");
    // Has no room for a terminating null, so the length goes along both in setOption and in the
    // comparison. FORMATTED is cut to its first 3 characters without an error.
    char shortForm[3];
    statement(INQR, [&] {
        setOption(io_code::Form, type_code::Character, shortForm, 3);
        unit_specifier(34);
        doIO();
    });
    EXPECT_EQ(std::string(shortForm, 3), "FOR");
}

}  // namespace
