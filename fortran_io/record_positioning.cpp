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

// A formatted filler is blanks ending in CR LF, an unformatted one 0x80 bytes.
void fill_filler_record(char *record, int size, bool formatted)
{
    if (!formatted) {
        memset(record, kUnformattedFiller, static_cast<size_t>(size));
        return;
    }
    memset(record, ' ', static_cast<size_t>(size));
    if (size >= 2) {
        record[size - 2] = '\r';
        record[size - 1] = '\n';
    }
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
            fill_filler_record(b.recordStart, size, formatted);
            for (int64_t i = 0; i < gap; ++i) {
                sys_fileWrite(unit, b.recordStart, size, err);
                check(err);
            }
            memset(b.recordStart, 0, static_cast<size_t>(size));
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
