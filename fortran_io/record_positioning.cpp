// Direct-access positioning: record n of RECL (+ CR LF when formatted)
// bytes lies at (n - 1) x size; records written beyond the end of the file
// first get filler records between.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

constexpr unsigned char kUnformattedFiller = 0x80;
const char kRoutine[] = "IO_direct_access_position";

void check(int err)
{
    if (err)
        IO_system_error(err, kRoutine);
}

// Filler records from the end of the file: a formatted one is blanks
// ending in CR LF, an unformatted one 0x80 bytes. They go out in pieces of
// the statement's buffer, however long a record is; the buffer is left
// zeroed.
void write_filler_records(Unit *unit, char *buffer, int bufferSize, int size, int64_t count, bool formatted)
{
    const int tail = formatted && size >= 2 ? 2 : 0;
    const int piece = size < bufferSize ? size : bufferSize;
    memset(buffer, formatted ? ' ' : kUnformattedFiller, static_cast<size_t>(piece));
    int err = 0;
    for (int64_t i = 0; i < count; ++i) {
        for (int left = size - tail; left > 0;) {
            const int n = left < piece ? left : piece;
            sys_fileWrite(unit, buffer, n, err);
            check(err);
            left -= n;
        }
        if (tail) {
            sys_fileWrite(unit, "\r\n", 2, err);
            check(err);
        }
    }
    memset(buffer, 0, static_cast<size_t>(piece));
}

}  // namespace

extern "C" void IO_direct_access_position()
{
    IO_type &b = *io.current;
    Unit *unit = b.statementUnit;
    const bool formatted = b.action == RDF || b.action == WDF;
    const int size = unit->recl + (formatted ? 2 : 0);
    const int64_t gap = static_cast<int64_t>(b.rec) - unit->recordCount;
    int err = 0;

    if (gap > 0) {
        if (action_has(action_is_read, b.action))
            IO_error(io_error::DirectRecordNumber);
        if (gap > 1) {
            int64_t end;
            sys_fileSeekToEOF(unit, end, err);
            check(err);
            write_filler_records(unit, b.recordStart, b.bufferSize, size, gap, formatted);
        }
    }

    int64_t reached;
    sys_fileSeek(unit, (static_cast<int64_t>(b.rec) - 1) * size, reached, err);
    check(err);
    if (b.action == RDU || b.action == WDU)
        b.recordLast += size;
    unit->record = b.rec;
    if (unit->recordCount < b.rec)
        unit->recordCount = b.rec;
}
