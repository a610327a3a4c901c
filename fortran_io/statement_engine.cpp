// The statement engine: the one-time start of the I/O system, beginning a
// statement, the spare and nested blocks, performing a statement by its
// kind, and the small services that report on the statement in progress.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"
#include "statement_block.h"

#include <new>

// Runs each Fortran statement on the block that `io.current` points to. beginIO readies a block,
// the caller then fills its options, and doIO checks them and calls the routine for the action
// code, so the three steps must come in that order. A transfer uses the current block, or a new
// one linked through `previous` when that block is busy. The actions from ENDF to INQR borrow the
// one spare block instead, and restoreSavedIO switches back. IO_end_transfer closes a transfer and
// drops its nested block.
IOSystem io;

namespace {

// The statement's part of a block: everything from `unitNumber` on.
constexpr size_t kStatementPart = offsetof(IO_type, unitNumber);

IO_type *allocate_block()
{
    // The nothrow form returns null instead of throwing, so exhaustion ends in the console line
    // and exit code.
    void *block = operator new(sizeof(IO_type), std::nothrow);
    if (!block)
        IO_out_of_memory("Not enough memory to allocate new I/O");
    // IO_initialise clears just the part from `unitNumber` on, so the fields before it get their
    // first zeros here.
    memset(block, 0, sizeof(IO_type));
    return static_cast<IO_type *>(block);
}

bool is_nested_entry_block(const IO_type *block)
{
    // The base block has no `previous`, and the spare block is reused for the life of the system;
    // neither may reach deleteIO from here.
    return block->previous && block != io.spareBlock && block->entryApi;
}

// A nested statement of the entry API that a routed condition abandoned
// stays current until its end call releases it; a new statement releases it
// when that call never came.
void release_abandoned_nested_blocks()
{
    // Each deleteIO makes the outer block current, so the loop peels off several abandoned levels
    // and stops at the first block still in use.
    while (io.current->abandoned && is_nested_entry_block(io.current))
        deleteIO();
}

// The initial preconnections: console units 1 and 5 read, 2 and 6 write.
struct Preconnection {
    int number;
    IOStatus::Flag lastOperation;
};
constexpr Preconnection kPreconnectedUnits[] = {
    {1, IOStatus::LastRead}, {2, IOStatus::LastWrite}, {5, IOStatus::LastRead}, {6, IOStatus::LastWrite},
};

}  // namespace

// Storage exhaustion inside the I/O system: one console line, then exit code 1.
void IO_out_of_memory(const char *line)
{
    sys_consoleWriteLine(line);
    exitProgram(1);
}

extern "C" {

// Clears the statement part of the current block and leaves the fields before `unitNumber` as they
// are. `beginPending` makes the next specifier call of the entry API start a new statement.
void IO_initialise()
{
    IO_type *block = io.current;
    memset(reinterpret_cast<char *>(block) + kStatementPart, 0, sizeof(IO_type) - kStatementPart);
    block->beginPending = 1;
}

// Pushes a zeroed block in front of the current one. It starts out busy, so a caller that wants it
// idle must clear the flag, as static_IO_initialise does.
void newIO()
{
    IO_type *outer = io.current;
    io.current = allocate_block();
    IO_initialise();
    IO_allocate_dynamic_buffers(io.current);
    io.current->previous = outer;
    io.current->busy = 1;
    ++io.nesting;
}

void deleteIO()
{
    IO_type *block = io.current;
    // The base block stays for good; `io.current` must point to a block once the system has
    // started.
    if (!block->previous)
        return;
    io.current = block->previous;
    operator delete(block->buffer);
    operator delete(block);
    // The outer transfer, if it is still busy, is under way again once its nested block is gone.
    io.transferUnderWay = io.current->busy;
    --io.nesting;
}

void IO_end_transfer()
{
    IO_type &b = *io.current;
    // Cleared before deleteIO, which may set it again from the outer block's `busy`.
    io.transferUnderWay = 0;
    b.busy = 0;
    if (b.previous)
        deleteIO();
}

void useTempIO()
{
    // A second switch would save the spare block as its own `savedBlock`, and the way back to the
    // real one would be lost.
    if (io.current == io.spareBlock)
        return;
    io.savedBlock = io.current;
    io.current = io.spareBlock;
    // The spare block takes over the statement's state but keeps its own fields before
    // `unitNumber`.
    memcpy(reinterpret_cast<char *>(io.spareBlock) + kStatementPart,
           reinterpret_cast<char *>(io.savedBlock) + kStatementPart, sizeof(IO_type) - kStatementPart);
}

void restoreSavedIO()
{
    // With a saved block, its `busy` is left alone, so an interrupted transfer goes on. Without
    // one, the current block simply becomes idle.
    io.spareBlockWanted = 0;
    if (io.savedBlock) {
        io.current = io.savedBlock;
        io.savedBlock = nullptr;
    } else {
        io.current->busy = 0;
    }
}

void static_IO_initialise()
{
    // newIO links the new block to `io.current`, so this must be null for the base block to have
    // no `previous`.
    io.current = nullptr;
    io.savedBlock = nullptr;
    io.spareBlock = allocate_block();
    io.probeUnit = static_cast<Unit *>(operator new(sizeof(Unit), std::nothrow));
    io.units = static_cast<UnitList *>(operator new(sizeof(UnitList), std::nothrow));
    if (!io.probeUnit || !io.units)
        IO_out_of_memory("Not enough memory to allocate new I/O");
    memset(io.probeUnit, 0, sizeof(Unit));
    if (io.unitSerial == 0)
        io.unitSerial = 1;

    newIO();
    io.current->busy = 0;
    io.ioGuiMode = getNTWindowsMode();

    // The list's storage comes raw from operator new, so both pointers must be set before the
    // first create.
    io.units->head = nullptr;
    io.units->lastFound = nullptr;
    // newIO has counted the base block as 1; from here on the depth is 0 for it and 1 for the
    // first nested transfer.
    io.nesting = 0;
    io.formatWordBuffer = nullptr;
    io.formatWordBufferWords = 0;
    io.lastIOError = 0;

    // Unit -1 stands in when a statement names neither a unit nor an internal file; doIO looks it
    // up.
    io.units->create(-1, true);
    for (const Preconnection &p : kPreconnectedUnits) {
        Unit *unit = io.units->create(p.number, true);
        unit->kind = unit_kind::Console;
        unit->status[IOStatus::BlankNull] = 1;
        unit->status[IOStatus::Formatted] = 1;
        unit->status[IOStatus::ReadAllowed] = 1;
        unit->status[IOStatus::WriteAllowed] = 1;
        unit->status[p.lastOperation] = 1;
    }

    IO_allocate_rtf_buffer(kRuntimeFormatWords, 0);
    IO_allocate_dynamic_buffers(io.spareBlock);
    io_lock_initialise();
    // Set last, since beginIO takes this flag to mean that the blocks and units above exist.
    io.initialisedFlag = 1;
}

void beginIO(int action)
{
    if (!io.initialisedFlag)
        static_IO_initialise();
    release_abandoned_nested_blocks();
    io.current->options.reset();
    if (action >= ENDF && action <= INQR) {
        // These statements need no nested block even while a transfer is busy, because they work
        // on the spare one.
        useTempIO();
    } else if (io.current->busy) {
        // The labels of the block belong to the outer statement, whose calls
        // have returned: this error is never routed.
        if (!io.reentrantIO)
            errorHandler(-io_error::NestedTransfer, nullptr, 0);
        newIO();
        io.current->options.reset();
    }

    // Fetched only now, as useTempIO or newIO may have changed the current block.
    IO_type &b = *io.current;
    b.busy = 1;
    b.action = action;
    b.closeDestroysUnit = action == CLOS;
    IO_reset_statement(b);
}

void IO_reset_statement(IO_type &b) { IO_reset_statement_in_line(b); }

void doIO()
{
    IO_type &b = *io.current;
    InitialOptions &o = b.options;
    b.performed = 1;
    const bool unitGiven = o.given[InitialOptions::GivenUnit] != 0;

    // A nested statement may not use a unit that an outer one holds: with unit 6 busy outside, a
    // nested WRITE to unit 6 raises NestedSameUnit.
    if (unitGiven)
        for (IO_type *outer = b.previous; outer; outer = outer->previous)
            if (outer->unitNumber == b.unitNumber)
                IO_error(io_error::NestedSameUnit);
    // A file statement in the spare block during a transfer (from a function
    // of its I/O list) must not reconnect or move the transfer's unit: the
    // transfer goes on with the unit it holds. INQUIRE only reads it.
    if (unitGiven && &b == io.spareBlock && b.action != INQR && io.savedBlock && io.savedBlock->busy &&
        !io.savedBlock->internalFile && io.savedBlock->unitNumber == b.unitNumber)
        IO_error(io_error::NestedSameUnit);
    if (!unitGiven && !b.internalFile) {
        b.unitNumber = -1;
        b.unit = io.units->getUnit(-1);
    }
    // ADVANCE is accepted for action codes up to WSF and rejected for those above it.
    if (o.given[InitialOptions::GivenAdvance] && b.action > WSF)
        IO_error(io_error::AdvanceHere);
    // The test needs `unitGiven`, since the default -1 set above is valid. INQUIRE may name a
    // negative unit, but `statementUnit` is then not set here.
    if (unitGiven && b.unitNumber < 0) {
        if (b.action != INQR)
            IO_error(io_error::InvalidUnit);
    } else {
        b.statementUnit = b.unit;
    }

    // Three parallel tables hold the specifiers: the value pointers, the flags for those given,
    // and the character lengths.
    char **v = o.value;
    const int32_t *g = o.given;
    const int32_t *n = o.length;
    using O = InitialOptions;
    switch (b.action) {
    case RSF:
    case WSF:
    case RDF:
    case WDF:
        // Formatted reads and writes, sequential and direct, share this routine; `b.action` still
        // tells them apart.
        RSF1__(v[O::ValueAdvance], g[O::GivenAdvance], n[O::LengthAdvance]);
        break;
    case ENDF:
        IO_endfile();
        break;
    case RWIN:
        IO_rewind();
        break;
    case BACK:
        IO_backspace();
        break;
    case OPEN:
        // The arguments are positional: values paired with their given flags first, then the
        // character lengths in the same order.
        IO_open(o.reclValue, v[O::ValueAccess], g[O::GivenAccess], v[O::ValueBlank], g[O::GivenBlank],
                v[O::ValueForm], g[O::GivenForm], v[O::ValueStatus], g[O::GivenStatus], v[O::ValueFile],
                g[O::GivenFile], v[O::ValueFiletype], g[O::GivenFiletype], o.driver, g[O::GivenDriver],
                v[O::ValueShare], g[O::GivenShare], v[O::ValuePosition], g[O::GivenPosition], v[O::ValueAction],
                g[O::GivenAction], v[O::ValueDelim], g[O::GivenDelim], v[O::ValuePad], g[O::GivenPad],
                n[O::LengthAccess], n[O::LengthBlank], n[O::LengthForm], n[O::LengthStatus], n[O::LengthFile],
                n[O::LengthFiletype], n[O::LengthShare], n[O::LengthPosition], n[O::LengthAction],
                n[O::LengthDelim], n[O::LengthPad]);
        break;
    case CLOS:
        IO_close(v[O::ValueStatus], g[O::GivenStatus], v[O::ValueNewName], g[O::GivenNewName], n[O::LengthStatus],
                 n[O::LengthNewName]);
        break;
    case INQR:
        // Here the value pointers are mostly variables to be filled with answers, as when
        // inquired_name passes its own buffer for the name.
        IO_inquire(g[O::GivenUnit], o.numberRequested, v[O::ValueNumber], v[O::ValueAccess], v[O::ValueBlank],
                   v[O::ValueExist], v[O::ValueFile], v[O::ValueDirect], v[O::ValueForm], v[O::ValueFormatted],
                   v[O::ValueUnformatted], v[O::ValueName], v[O::ValueSequential], g[O::GivenName],
                   v[O::ValueNamed], v[O::ValueOpened], o.reclType, v[O::ValueRecl], o.nextrecType,
                   v[O::ValueNextrec], v[O::ValueSerial], v[O::ValueTransparent], v[O::ValueShare],
                   v[O::ValuePosition], v[O::ValueAction], v[O::ValueDelim], v[O::ValuePad], v[O::ValueReadwrite],
                   v[O::ValueRead], v[O::ValueWrite], n[O::LengthAccess], n[O::LengthBlank], n[O::LengthFile],
                   n[O::LengthDirect], n[O::LengthForm], n[O::LengthFormatted], n[O::LengthUnformatted],
                   n[O::LengthName], n[O::LengthSequential], n[O::LengthTransparent], n[O::LengthShare],
                   n[O::LengthPosition], n[O::LengthAction], n[O::LengthDelim], n[O::LengthPad],
                   n[O::LengthReadwrite], n[O::LengthRead], n[O::LengthWrite]);
        break;
    case RSU:
    case WSU:
        RSU1__();
        break;
    case RDU:
    case WDU:
        RDU1__();
        break;
    case RNML:
        RNML__();
        break;
    case WNML:
        WNML__();
        break;
    default:
        break;
    }
}

// ---- Services -----------------------------------------------------------------

void EnableReentrantIO(int on) { io.reentrantIO = on; }

void MarkIOMemoryAsFree()
{
    // Clears the mark alone; no buffer is released here.
    if (io.current)
        io.current->dynamicBuffers = 0;
}

void GetCurrentFortranUnit(int16_t *unit) { *unit = static_cast<int16_t>(io.current ? io.current->unitNumber : -1); }

// Outside a statement on a connected unit the answer is "none": unit -1 and zeros.
void GetCurrentFortranIO(int16_t *unit, int32_t *rec, int32_t *recl, int16_t *flags, int32_t *column)
{
    const IO_type *b = io.current;
    // An idle block may still hold the unit of its last statement, so `busy` is tested first. The
    // flags add up: formatted 1, direct 2, last formatted read 4, so a formatted direct unit
    // without the last gives 3. The column counts from 0 at the record's start.
    const Unit *u = b && b->busy ? b->statementUnit : nullptr;
    if (!u) {
        *unit = -1;
        *rec = *recl = *column = 0;
        *flags = 0;
        return;
    }
    *unit = static_cast<int16_t>(b->unitNumber);
    *rec = b->rec;
    *recl = u->recl;
    *flags = static_cast<int16_t>((u->status[IOStatus::Formatted] ? 1 : 0) | (u->status[IOStatus::Direct] ? 2 : 0) |
                                  (u->status[IOStatus::LastFormattedRead] ? 4 : 0));
    *column = static_cast<int32_t>(b->recordPos - b->recordStart);
}

int GetCurrentFortranIOLF()
{
    const IO_type *b = io.current;
    // Gives 0 when a dollar edit or non-advancing output keeps the line open, else 1, also when
    // there is no block.
    return !b || (b->dollarSeen == 0 && b->nonAdvancing == 0) ? 1 : 0;
}

}  // extern "C"
