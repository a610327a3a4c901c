// OPEN's decisions over the keyword positions of its specifiers: the
// faults of each combination, in the order they are raised, and the
// properties, permissions and open mode of the connection.
#include "open_checks.h"
#include "file_layer.h"
#include "io_errors.h"

#include <initializer_list>

namespace {

// The unit kind of each FILETYPE= position (1 to 17); the names after PTP
// have none.
constexpr int32_t kFiletypeKinds[] = {
    unit_kind::Console,          // TTY
    unit_kind::Window,           // PTR
    3,                           // MPC
    4,                           // SLP
    5, 5, 5, 5,                  // MT0 to MT3
    10, 10, 10, 10,              // MT4 to MT7
    6,                           // MLP
    unit_kind::SequentialDisk,   // FSC
    unit_kind::DirectDisk,       // FSU
    unit_kind::PrinterDisk,      // SCR
    unit_kind::Window,           // PTP
};
constexpr int kFiletypeKindCount = sizeof kFiletypeKinds / sizeof kFiletypeKinds[0];

template <class... Positions>
bool is_one_of(int position, Positions... positions)
{
    return ((position == positions) || ...);
}

OpenPlan refused(int error)
{
    OpenPlan plan{};
    plan.error = error;
    return plan;
}

NewConnection refused_connection(int error)
{
    NewConnection connection{};
    connection.error = error;
    return connection;
}

}  // namespace

int32_t filetype_kind(int position)
{
    return position >= 1 && position <= kFiletypeKindCount ? kFiletypeKinds[position - 1] : -1;
}

OpenPlan plan_open(const OpenRequest &request)
{
    OpenKeywords k = request.keywords;
    OpenPlan plan{};
    plan.action = k.action;

    if (!k.access)
        k.access = open_access::Sequential;
    if (k.access == open_access::Append) {
        if (request.ansi)
            return refused(io_error::AnsiStatus);
        if (is_one_of(k.status, open_status::New, open_status::Append, open_status::Scratch, open_status::ReadOnly,
                      open_status::Replace))
            return refused(io_error::InvalidAccess);
        k.access = open_access::Sequential;
        k.status = open_status::Append;
    }
    const bool direct = k.access == open_access::Direct;

    if (!k.form)
        k.form = k.access == open_access::Sequential ? open_form::Formatted : open_form::Unformatted;
    const bool printer = k.form == open_form::Printer;
    if (printer) {
        if (request.ansi)
            return refused(io_error::AnsiForm);
        if (direct || k.status == open_status::ReadOnly || k.action == open_action::Read)
            return refused(io_error::InvalidCombination);
    }
    const bool formatted = k.form != open_form::Unformatted;

    int32_t kind = k.filetype ? filetype_kind(k.filetype) : unit_kind::SequentialDisk;
    if (kind < 0)
        return refused(io_error::InvalidFiletype);
    if (direct)
        kind = unit_kind::DirectDisk;
    if (printer)
        kind = unit_kind::PrinterDisk;

    if (k.filetype == open_filetype::Tty) {
        if (k.form == open_form::Unformatted || direct)
            return refused(io_error::InvalidAccess);
        if (k.status && k.status != open_status::Unknown)
            return refused(io_error::InvalidStatus);
        plan.console = true;
        return plan;
    }

    const bool disk = unit_kind::is_disk(kind);
    plan.shareGiven = k.share != 0;
    plan.share = plan.shareGiven ? k.share - 1 : 0;
    plan.sharing = plan.share * 16;

    if (k.access == open_access::Sequential && formatted && request.fileGiven && !disk)
        return refused(io_error::InvalidCombination);
    if (direct && !disk)
        return refused(io_error::InvalidCombination);
    if (k.blank && !formatted)
        return refused(io_error::InvalidBlank);

    if (request.ansi && (is_one_of(k.status, open_status::Modify, open_status::Append, open_status::ReadOnly,
                                   open_status::Replace) ||
                         k.action || k.position || k.pad || k.delim))
        return refused(io_error::AnsiStatus);
    plan.scratchGiven = k.status == open_status::Scratch;
    if (!k.status || k.status == open_status::Unknown)
        k.status = request.fileGiven ? open_status::Modify : open_status::Scratch;

    const bool append = k.status == open_status::Append || k.position == open_position::Append;
    if (k.status == open_status::Modify || append) {
        if (!disk)
            return refused(io_error::InvalidCombination);
        if (!request.fileGiven)
            return refused(io_error::MissingFile);
        if (append && direct)
            return refused(io_error::InvalidCombination);
    }

    // STATUS='REPLACE' needs no probe: its open empties the file or makes it.
    const bool probed = !append && is_one_of(k.status, open_status::Modify, open_status::Old, open_status::New,
                                             open_status::ReadOnly, open_status::Replace);
    if (probed && !request.fileGiven && disk && !request.unitConnected)
        return refused(io_error::MissingFile);
    plan.probe = probed && request.fileGiven && k.status != open_status::Replace;

    // Sequential records of a RECL= are of fixed length (refused in ANSI mode).
    const bool fixedLength = !direct && request.recl != 0 && !request.ansi;
    if (fixedLength)
        kind = unit_kind::DirectDisk;
    plan.kind = kind;
    plan.status = k.status;
    plan.recl = direct || fixedLength ? request.recl : request.bufferSize;

    IOStatus &f = plan.flags;
    f.clear();
    f[IOStatus::Formatted] = formatted;
    f[IOStatus::Direct] = direct;
    f[IOStatus::Transparent] = k.access == open_access::Transparent;
    f[IOStatus::Append] = append;
    f[IOStatus::FixedLength] = fixedLength;
    f[IOStatus::BlankNull] = k.blank != open_blank::Zero;
    f[IOStatus::DelimApostrophe] = k.delim == open_delim::Apostrophe;
    f[IOStatus::DelimQuote] = k.delim == open_delim::Quote;
    f[IOStatus::PadNo] = k.pad == open_pad::No;
    return plan;
}

int check_same_connection(const OpenPlan &plan, const Unit &unit)
{
    const IOStatus &now = unit.status, &asked = plan.flags;
    if (now[IOStatus::AtEndOfFile] || now[IOStatus::Scratch])
        return io_error::OnlyBlankChanges;
    for (IOStatus::Flag f : {IOStatus::Formatted, IOStatus::Direct, IOStatus::Append, IOStatus::Transparent})
        if ((now[f] != 0) != (asked[f] != 0))
            return io_error::OnlyBlankChanges;
    if (unit.kind != plan.kind || unit.share != plan.share)
        return io_error::OnlyBlankChanges;
    if ((asked[IOStatus::Direct] || asked[IOStatus::FixedLength]) && unit.recl != plan.recl)
        return io_error::OnlyBlankChanges;
    return 0;
}

void allow_reading_only(IOStatus &flags)
{
    flags[IOStatus::ReadAllowed] = 1;
    flags[IOStatus::WriteAllowed] = 0;
    flags[IOStatus::LastRead] = 1;
    flags[IOStatus::LastWrite] = 0;
}

NewConnection plan_new_connection(const OpenPlan &plan, const OpenRequest &request)
{
    NewConnection c{};
    c.kind = plan.kind;
    c.flags = plan.flags;
    IOStatus &f = c.flags;
    f[IOStatus::Opened] = 1;
    f[IOStatus::Scratch] = plan.status == open_status::Scratch;

    if (f[IOStatus::Direct]) {
        if (request.recl <= 0)
            return refused_connection(io_error::DirectWithoutRecl);
    } else if (request.recl != 0) {
        if (request.ansi)
            return refused_connection(io_error::AnsiRecl);
        if (request.recl < 0)
            return refused_connection(io_error::RecordLength);
    }
    if (request.keywords.pad && !f[IOStatus::Formatted])
        return refused_connection(io_error::InvalidCombination);

    if (request.driverGiven) {
        c.kind = unit_kind::Driver;
        f[IOStatus::ReadAllowed] = f[IOStatus::WriteAllowed] = 1;
        return c;
    }

    // Permissions. A unit that may only write marks no last operation, so
    // that a READ is refused and its first WRITE at the start of a
    // sequential file empties it, as for a unit that may do both.
    const int action = plan.action;
    const bool readOnly = plan.status == open_status::ReadOnly || action == open_action::Read;
    const bool writeOnly = action == open_action::Write;
    if (readOnly) {
        if (action && action != open_action::Read)
            return refused_connection(io_error::InvalidCombination);
        allow_reading_only(f);
        f[IOStatus::ReadOnly] = plan.status == open_status::ReadOnly;
    } else {
        f[IOStatus::ReadAllowed] = !writeOnly;
        f[IOStatus::WriteAllowed] = 1;
    }

    // The open. Without SHARE= a reader denies others writing, a writer
    // shares everything; ACTION='WRITE' with appending opens for reading
    // and writing, since the end of the file is found by reading it.
    c.temporary = !request.fileGiven && unit_kind::is_disk(c.kind);
    c.opensFile = request.fileGiven;
    c.create = plan.status == open_status::New || plan.status == open_status::Replace;
    c.readOnlyMode = (plan.shareGiven ? plan.sharing : open_mode::DenyWrite) | open_mode::Read;
    if (c.temporary) {
        c.mode = open_mode::DenyWrite | open_mode::ReadWrite;
        c.create = false;
    } else if (readOnly) {
        c.mode = c.readOnlyMode;
    } else if (writeOnly && !f[IOStatus::Append]) {
        c.mode = (plan.shareGiven ? plan.sharing : open_mode::DenyNone) | open_mode::Write;
    } else {
        c.mode = (plan.shareGiven ? plan.sharing : open_mode::DenyWrite) | open_mode::ReadWrite;
        // Only a unit that did not ask to write falls back to reading.
        c.retryReadOnly = action == 0;
    }
    return c;
}
