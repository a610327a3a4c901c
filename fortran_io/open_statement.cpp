// OPEN: connects a unit to a disk file, a temporary file, the console or a
// device driver routine, or changes the BLANK=, PAD= and DELIM= of a unit
// already connected to the file it names. The decisions come from
// open_checks.cpp; here the files are looked at and the connection made. A
// new connection is built on a record of its own and takes the unit's
// place only once it is complete, so that a failed OPEN leaves no new unit
// and a connected unit as it was.
#include "error_handler.h"
#include "file_statements.h"
#include "fortran_io.h"
#include "io_errors.h"
#include "io_platform.h"
#include "open_checks.h"
#include "statement_bodies.h"

#include <initializer_list>

namespace {

const char kOpenRoutine[] = "IO_open";

// The FILE= value, leading blanks left out (the file layer cuts trailing ones).
struct FileName {
    const char *text;
    int length;
};

FileName file_name(const char *value, int length, bool given)
{
    if (!given)
        return {nullptr, 0};
    while (length > 0 && *value == ' ') {
        ++value;
        --length;
    }
    return {value, length};
}

bool is_blank(const FileName &name)
{
    for (int i = 0; i < name.length && name.text[i]; ++i)
        if (name.text[i] != ' ')
            return false;
    return true;
}

// A keyword specifier of the statement and where its position goes.
struct KeywordSpecifier {
    KeywordList list;
    const char *value;
    int given;
    int length;
    int *position;
};

// The position of a given keyword, or 0; raises the list's error for a
// value outside it. A blank STATUS= is UNKNOWN; a FILETYPE= name without a
// unit kind is no FILETYPE=.
int keyword_position(const KeywordSpecifier &s)
{
    if (!s.given)
        return 0;
    const KeywordListEntry &entry = keyword_list(s.list);
    int position;
    IO_find_list_entry(s.value, entry.keywords, position, s.length, static_cast<int>(strlen(entry.keywords)));
    if (position < 0 && s.list == KeywordList::Status && is_blank({s.value, s.length}))
        position = open_status::Unknown;
    if (s.list == KeywordList::Filetype && filetype_kind(position) < 0)
        position = -1;
    if (position < 0)
        IO_error(entry.error);
    return position;
}

// A system error of an open: those with a number of their own, else the code.
[[noreturn]] void raise_open_fault(int err)
{
    switch (err) {
    case file_error::SharingViolation:
        IO_error(io_error::FileInUse);
    case file_error::PathNotFound:
        IO_error(io_error::PathNotFound);
    default:
        IO_system_error(err, kOpenRoutine);
    }
}

// The unit is connected to the file `name` names.
bool names_unit_file(const FileName &name, const Unit &unit)
{
    char full[kPathSize];
    int length = 0, err = 0;
    sys_resolvePathName(name.text, full, length, err, name.length, kPathSize);
    return !err && unit.path[0] && sys_samePath(full, unit.path);
}

// The existence probe: the file opened for reading and closed again.
// `sameFile`: the unit being reopened holds this very file, which may deny
// the probe its sharing.
void probe_file(const OpenPlan &plan, const FileName &name, bool sameFile)
{
    Unit *probe = io.probeUnit;
    probe->initialise(-2, false);
    int err = 0;
    const int mode = (plan.shareGiven ? plan.sharing : open_mode::DenyWrite) | open_mode::Read;
    sys_fileOpen(probe, name.text, name.length, mode, err, false);
    if (!err) {
        int ignored = 0;
        sys_fileClose(probe, ignored);
    }
    if (plan.status == open_status::New) {
        if (!err)
            IO_error(io_error::NewFileExists);
        if (err != file_error::FileNotFound)
            raise_open_fault(err);
        return;
    }
    if (plan.status == open_status::Modify || (err == file_error::SharingViolation && sameFile) || !err)
        return;
    if (err == file_error::FileNotFound)
        IO_error(io_error::FileNotFound);
    raise_open_fault(err);
}

// The console (FILETYPE='TTY'): a unit connected elsewhere is closed first.
void connect_console(IO_type &b)
{
    Unit *unit = b.unit;
    if (unit && unit->kind != unit_kind::Console) {
        const CloseOutcome outcome = quick_close_connection(*unit);
        if (outcome.error) {
            io.units->destroy(unit);
            b.unit = b.statementUnit = nullptr;
            raise_close_fault(outcome);
        }
        unit->path[0] = 0;
        unit->driver = nullptr;
        unit->recordCount = 0;
    }
    if (!unit) {
        unit = Unit::create(b.unitNumber, true);
        io.units->insert(unit);
    }
    unit->clear();
    IOStatus &s = unit->status;
    s[IOStatus::BlankNull] = s[IOStatus::Formatted] = 1;
    s[IOStatus::ReadAllowed] = s[IOStatus::WriteAllowed] = 1;
    s[IOStatus::LastWrite] = 1;
    unit->kind = unit_kind::Console;
    unit->recl = b.bufferSize;
    unit->record = 0;
    b.unit = b.statementUnit = unit;
}

// A connected unit reopened on its own file: only BLANK=, PAD= and DELIM= change.
void keep_connection(IO_type &b, const OpenPlan &plan, Unit &unit)
{
    if (const int error = check_same_connection(plan, unit))
        IO_error(error);
    for (IOStatus::Flag f : {IOStatus::BlankNull, IOStatus::PadNo, IOStatus::DelimQuote, IOStatus::DelimApostrophe})
        unit.status[f] = plan.flags[f];
    b.unit = b.statementUnit = &unit;
}

// A new connection in the making, on a record of its own.
class Connection {
public:
    Connection(IO_type &b, const OpenPlan &plan, const NewConnection &c)
        : b_(b), plan_(plan), c_(c), unit_(Unit::create(b.unitNumber, true))
    {
        unit_->status = c.flags;
        unit_->kind = c.kind;
        unit_->share = plan.share;
        unit_->recl = plan.recl;
    }

    void bindDriver(void *driver)
    {
        unit_->driver = driver;
        if (tell_driver(*unit_, OPEN) != 0)
            fail(io_error::DriverError);
    }

    void openFile(const FileName &name)
    {
        int err = 0;
        char temporary[kPathSize];
        FileName file = name;
        if (c_.temporary) {
            // Made new: a name another program took since it was chosen
            // passes to the next one.
            do {
                sys_createTempFilename(temporary, err, kPathSize);
                if (err)
                    failOpen(err);
                sys_fileOpenNew(unit_, temporary, kPathSize, c_.mode, err);
            } while (err == file_error::FileExists);
            file = {temporary, kPathSize};
        } else {
            sys_fileOpen(unit_, file.text, file.length, c_.mode, err, c_.create);
        }
        if (err == file_error::AccessDenied && c_.retryReadOnly) {
            sys_fileOpen(unit_, file.text, file.length, c_.readOnlyMode, err, c_.create);
            if (!err)
                allow_reading_only(unit_->status);
        }
        if (err == file_error::FileNotFound && (c_.mode & 7) == open_mode::ReadWrite)
            fail(io_error::IllegalName);
        if (err)
            failOpen(err);
        if (plan_.flags[IOStatus::Append] || plan_.flags[IOStatus::Direct]) {
            int64_t end = 0;
            sys_fileSeekToEOF(unit_, end, err);
            if (err)
                failOpen(err);
            if (plan_.flags[IOStatus::Direct])
                countRecords(end);
        }
    }

    // The unit takes the connection: a new one joins the list, a connected
    // one gives up its old connection and takes this one on its own record.
    void complete(Unit *connected, int position)
    {
        unit_->record = 0;
        unit_->positionState = position ? position - 1 : 0;
        Unit *unit = unit_;
        if (connected) {
            const CloseOutcome outcome = quick_close_connection(*connected);
            if (outcome.error) {
                discard();
                io.units->destroy(connected);
                b_.unit = b_.statementUnit = nullptr;
                raise_close_fault(outcome);
            }
            adopt(*connected);
            unit = connected;
        } else {
            io.units->insert(unit);
        }
        b_.unit = b_.statementUnit = unit;
    }

private:
    // A direct-access file holds whole records, and a formatted one's first
    // record ends with its line end.
    void countRecords(int64_t size)
    {
        const bool formatted = plan_.flags[IOStatus::Formatted] != 0;
        const int64_t record = plan_.recl + (formatted ? 2 : 0);
        unit_->recordCount = static_cast<int32_t>(size / record);
        if (size == 0)
            return;
        if (size % record != 0 || (formatted && !firstRecordFits()))
            fail(io_error::DirectRecordMismatch);
        int err = 0;
        int64_t end = 0;
        sys_fileSeekToEOF(unit_, end, err);
        if (err)
            failOpen(err);
    }

    // The first line feed of the file ends a record of RECL characters and
    // CR LF, or of RECL characters and LF alone. A file open for writing
    // only is not read.
    bool firstRecordFits()
    {
        const int64_t limit = static_cast<int64_t>(plan_.recl) + 2;
        int err = 0;
        int64_t at = 0;
        sys_fileSeek(unit_, 0, at, err);
        char chunk[256];
        for (int64_t offset = 0; !err && offset < limit;) {
            const int want = limit - offset < static_cast<int64_t>(sizeof chunk) ? static_cast<int>(limit - offset)
                                                                                  : static_cast<int>(sizeof chunk);
            const int got = sys_fileRead(unit_, chunk, want, err);
            for (int i = 0; i < got; ++i)
                if (chunk[i] == '\n')
                    return offset + i + 1 >= limit - 1;
            if (got <= 0)
                break;
            offset += got;
        }
        return err == file_error::AccessDenied;
    }

    void adopt(Unit &connected)
    {
        Unit *const next = connected.next;
        const int32_t serial = connected.serial;
        free(connected.savedRecord);
        operator delete(connected.fileBuffer);
        connected = *unit_;
        connected.next = next;
        connected.serial = serial;
        operator delete(unit_);
        unit_ = nullptr;
    }

    // The record goes, its file closed (a temporary one deleted).
    void discard()
    {
        if (unit_->handle) {
            int ignored = 0;
            sys_fileClose(unit_, ignored);
            if (c_.temporary)
                sys_deleteFile(unit_->path, ignored, kPathSize);
        }
        free(unit_->savedRecord);
        operator delete(unit_->fileBuffer);
        operator delete(unit_);
        unit_ = nullptr;
    }

    [[noreturn]] void fail(int error)
    {
        discard();
        IO_error(error);
    }

    [[noreturn]] void failOpen(int err)
    {
        discard();
        raise_open_fault(err);
    }

    IO_type &b_;
    const OpenPlan &plan_;
    const NewConnection &c_;
    Unit *unit_;
};

// A RECL= longer than the record buffer of the transfers to come grows it
// (not while a transfer of that block is under way).
void make_room_for_records(IO_type &b, int32_t recl)
{
    IO_type *transfer = io.savedBlock ? io.savedBlock : &b;
    if (recl > transfer->bufferSize && !transfer->busy)
        IO_allocate_buffer(transfer, recl, 1);
}

}  // namespace

extern "C" void IO_open(int recl, char *access, int accessGiven, char *blank, int blankGiven, char *form,
                        int formGiven, char *status, int statusGiven, char *file, int fileGiven, char *filetype,
                        int filetypeGiven, void *driver, int driverGiven, char *share, int shareGiven,
                        char *position, int positionGiven, char *action, int actionGiven, char *delim,
                        int delimGiven, char *pad, int padGiven, int accessLength, int blankLength, int formLength,
                        int statusLength, int fileLength, int filetypeLength, int shareLength, int positionLength,
                        int actionLength, int delimLength, int padLength)
{
    IO_type &b = *io.current;
    if (b.unitNumber < 0)
        IO_error(io_error::InvalidUnit);

    OpenRequest request{};
    OpenKeywords &k = request.keywords;
    const KeywordSpecifier keywords[] = {
        {KeywordList::Status, status, statusGiven, statusLength, &k.status},
        {KeywordList::Form, form, formGiven, formLength, &k.form},
        {KeywordList::Access, access, accessGiven, accessLength, &k.access},
        {KeywordList::Blank, blank, blankGiven, blankLength, &k.blank},
        {KeywordList::Filetype, filetype, filetypeGiven, filetypeLength, &k.filetype},
        {KeywordList::Share, share, shareGiven, shareLength, &k.share},
        {KeywordList::Action, action, actionGiven, actionLength, &k.action},
        {KeywordList::Position, position, positionGiven, positionLength, &k.position},
        {KeywordList::Delim, delim, delimGiven, delimLength, &k.delim},
        {KeywordList::Pad, pad, padGiven, padLength, &k.pad},
    };
    for (const KeywordSpecifier &s : keywords)
        *s.position = keyword_position(s);
    Unit *connected = b.unit;
    request.recl = recl;
    request.bufferSize = b.bufferSize;
    request.fileGiven = fileGiven != 0;
    request.driverGiven = driverGiven && driver;
    request.ansi = b.ansiMode != 0;
    request.unitConnected = connected != nullptr;

    const OpenPlan plan = plan_open(request);
    if (plan.error)
        IO_error(plan.error);
    if (plan.console) {
        connect_console(b);
        restoreSavedIO();
        return;
    }
    const FileName name = file_name(file, fileLength, request.fileGiven);
    if (request.fileGiven && is_blank(name))
        IO_error(io_error::IllegalName);
    const bool sameFile = connected && (!request.fileGiven || names_unit_file(name, *connected));
    if (plan.probe)
        probe_file(plan, name, sameFile);
    // A driver routine or STATUS='SCRATCH' always makes a new connection.
    if (sameFile && !plan.scratchGiven && !request.driverGiven) {
        keep_connection(b, plan, *connected);
        restoreSavedIO();
        return;
    }

    const NewConnection c = plan_new_connection(plan, request);
    if (c.error)
        IO_error(c.error);
    make_room_for_records(b, plan.recl);
    Connection connection(b, plan, c);
    if (request.driverGiven)
        connection.bindDriver(driver);
    else if (c.temporary || c.opensFile)
        connection.openFile(name);
    connection.complete(connected, k.position);
    restoreSavedIO();
}
