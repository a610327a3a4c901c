// Unformatted READ and WRITE, sequential and direct: the start of a
// statement, the items, the end. A sequential record of L bytes is framed
// by its length at both ends: one byte below 240, else 0xFF and 32 bits
// (record_framing.h). A record is assembled in the statement's buffer,
// whose 5 spare bytes at either end take the header and the trailer, and
// goes out in one write when it fits; a longer one is flushed in buffer
// loads behind a placeholder header that its end patches.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "record_framing.h"
#include "statement_bodies.h"

namespace {

const char kItems[] = "AllUnf";
const char kReadSequential[] = "RdSeqUnf";
const char kWriteSequential[] = "WrSeqUnf";
const char kReadDirect[] = "RdDirUnf";
const char kWriteDirect[] = "WrDirUnf";
// The file layer's buffer of a sequential unit: many records a system call.
constexpr int kSequentialFileBuffer = 65536;

// The statement's unformatted state, in the block's cells: the record
// length (read: from the header or RECL; write: the bytes flushed, then
// the final length), the bytes the items moved, the long-record flag and,
// for a long record being read, where its next unread data and the next
// record lie.
uint32_t &record_length(IO_type &b) { return reinterpret_cast<uint32_t &>(b.unformattedTransfer[0]); }
uint32_t &moved(IO_type &b) { return reinterpret_cast<uint32_t &>(b.unformattedTransfer[1]); }
int32_t &long_record(IO_type &b) { return b.unformattedRecord[0]; }
constexpr int kNextData = 1, kNextRecord = 3;
int64_t position_cell(const IO_type &b, int at)
{
    int64_t v;
    memcpy(&v, &b.unformattedRecord[at], sizeof v);
    return v;
}
void set_position_cell(IO_type &b, int at, int64_t v) { memcpy(&b.unformattedRecord[at], &v, sizeof v); }

bool is_read(const IO_type &b) { return b.action == RSU || b.action == RDU; }
bool is_direct(const IO_type &b) { return b.action == RDU || b.action == WDU; }

void check(int err, const char *routine)
{
    if (err)
        IO_system_error(err, routine);
}

[[noreturn]] void corrupt() { IO_error(io_error::UnformattedCorrupt); }

[[noreturn]] void end_of_file(Unit &unit)
{
    unit.status[IOStatus::AtEndOfFile] = 1;
    IO_end_of_file();
}

void write_bytes(Unit *unit, const char *data, int64_t n, const char *routine)
{
    int err = 0;
    sys_fileWrite(unit, data, static_cast<int>(n), err);
    check(err, routine);
}

void seek(Unit *unit, int64_t pos, const char *routine)
{
    int err = 0;
    int64_t reached = 0;
    sys_fileSeek(unit, pos, reached, err);
    check(err, routine);
}

int64_t file_position(Unit *unit, const char *routine)
{
    int err = 0;
    int64_t pos = 0;
    sys_getFilePos(unit, pos, err);
    check(err, routine);
    return pos;
}

int read_bytes(Unit *unit, char *dest, int n, const char *routine)
{
    int err = 0;
    const int got = sys_fileReadFully(unit, dest, n, err);
    check(err, routine);
    return got;
}

// A driver call of a record: the buffer, B, the length, the statement's
// action; answers the status (0: no fault) and leaves the length in `length`.
int call_driver(IO_type &b, int &length, bool wide)
{
    return IO_call_driver(b.unit->driver, b.recordStart, b.bufferSize, length, b.action, wide);
}

// ---- Reading a sequential record -------------------------------------------------

// The `n` bytes of a record that fits the buffer: in place in the file
// layer's buffer when it holds them (the items copy from there), else read
// into the statement's buffer. False when the file ends first.
bool take_record(IO_type &b, int n)
{
    if (const char *bytes = sys_fileReadInPlace(b.statementUnit, n)) {
        b.recordStart = const_cast<char *>(bytes);
        return true;
    }
    return read_bytes(b.statementUnit, b.recordStart, n, kReadSequential) == n;
}

void read_sequential_record(IO_type &b)
{
    Unit &unit = *b.unit;
    Unit *file = b.statementUnit;
    const int B = b.bufferSize;
    uint32_t length = 0;
    if (unit.kind == unit_kind::Driver) {
        if (!unit.driver)
            end_of_file(unit);
        int got = 0;
        if (call_driver(b, got, false) != 0 || got < 0 || got > B)
            IO_error(io_error::DriverError);
        length = static_cast<uint32_t>(got);
    } else {
        record_length(b) = 0;
        if (unit.status[IOStatus::Transparent]) {
            io.transferUnderWay = 0;
            return;
        }
        unsigned char h;
        if (read_bytes(file, reinterpret_cast<char *>(&h), 1, kReadSequential) < 1)
            end_of_file(unit);
        const record_framing::Header header = record_framing::header_kind(h);
        if (header == record_framing::Header::Corrupt)
            corrupt();
        if (header == record_framing::Header::Short) {
            if (!take_record(b, h + 1) || static_cast<unsigned char>(b.recordStart[h]) != h)
                corrupt();
            length = h;
        } else {
            char field[4];
            if (read_bytes(file, field, 4, kReadSequential) < 4)
                corrupt();
            length = record_framing::read_length(field);
            if (length <= static_cast<uint32_t>(B)) {
                if (!take_record(b, static_cast<int>(length) + 5) ||
                    !record_framing::long_trailer_matches(b.recordStart + length, length))
                    corrupt();
            } else {
                // Longer than the buffer: the first load now, the rest as the
                // items ask; a length the file cannot hold is refused first.
                long_record(b) = 1;
                const int64_t start = file_position(file, kReadSequential);
                int err = 0;
                int64_t size = 0;
                sys_fileSize(file, size, err);
                check(err, kReadSequential);
                const int64_t next = start + static_cast<int64_t>(length) + 5;
                if (next > size)
                    corrupt();
                set_position_cell(b, kNextRecord, next);
                if (read_bytes(file, b.recordStart, B, kReadSequential) < B)
                    corrupt();
                set_position_cell(b, kNextData, start + B);
                seek(file, start + length, kReadSequential);
                char trailer[5];
                if (read_bytes(file, trailer, 5, kReadSequential) < 5 ||
                    !record_framing::long_trailer_matches(trailer, length))
                    corrupt();
            }
        }
    }
    record_length(b) = length;
    ++unit.record;
    b.recordPos = b.recordStart;
    b.recordLast = b.recordStart + (length < static_cast<uint32_t>(B) ? length : B) - 1;
    io.transferUnderWay = 0;
}

// ---- Reading a direct record -------------------------------------------------------

void read_direct_record(IO_type &b)
{
    Unit &unit = *b.unit;
    const int B = b.bufferSize;
    const int recl = unit.recl;
    record_length(b) = static_cast<uint32_t>(recl);
    const int first = recl < B ? recl : B;
    if (unit.kind == unit_kind::Driver) {
        int length = recl;
        if (const int status = call_driver(b, length, true))
            IO_system_error(status, kReadDirect);
    } else {
        // From the file as it is now, not from a window read before: a
        // record the file no longer holds in full is no record.
        Unit *file = b.statementUnit;
        check(sys_flushWriteBuffer(file), kReadDirect);
        sys_logicalFileSync(file);
        if (read_bytes(file, b.recordStart, first, kReadDirect) < first)
            IO_error(io_error::DirectRecordNumber);
    }
    b.recordPos = b.recordStart;
    b.recordLast = b.recordStart + first - 1;
    unit.record = b.rec;
    io.transferUnderWay = 0;
}

// ---- Items ------------------------------------------------------------------------------

// The next load of a record longer than the buffer; `consumed` bytes of it
// have been handed out.
void refill(IO_type &b, uint64_t consumed)
{
    Unit *file = b.statementUnit;
    const int B = b.bufferSize;
    const uint64_t left = record_length(b) - consumed;
    const int want = left < static_cast<uint64_t>(B) ? static_cast<int>(left) : B;
    if (is_direct(b)) {
        if (b.unit->kind == unit_kind::Driver || read_bytes(file, b.recordStart, want, kItems) < want)
            IO_error(io_error::DirectRecordNumber);
    } else {
        const int64_t nextData = position_cell(b, kNextData);
        seek(file, nextData, kItems);
        if (read_bytes(file, b.recordStart, want, kItems) < want)
            corrupt();
        set_position_cell(b, kNextData, nextData + B);
        seek(file, position_cell(b, kNextRecord), kItems);
    }
    b.recordPos = b.recordStart;
}

// A full buffer goes to the file; a sequential record first gets the room
// of its long header.
void flush(IO_type &b)
{
    Unit &unit = *b.unit;
    const int B = b.bufferSize;
    if (!is_direct(b) && !unit.status[IOStatus::Transparent] && !long_record(b)) {
        static const char kPlaceholder[5] = {static_cast<char>(0xFF), 0, 0, 0, 0};
        write_bytes(b.statementUnit, kPlaceholder, 5, kItems);
        long_record(b) = 1;
    }
    write_bytes(b.statementUnit, b.recordStart, B, kItems);
    record_length(b) += static_cast<uint32_t>(B);
    b.recordPos = b.recordStart;
}

void read_item(IO_type &b, char *item, uint64_t n)
{
    Unit &unit = *b.unit;
    if (unit.status[IOStatus::Transparent] && !is_direct(b)) {
        if (n > 0 && static_cast<uint64_t>(read_bytes(b.statementUnit, item, static_cast<int>(n), kItems)) < n)
            end_of_file(unit);
        return;
    }
    const uint64_t before = moved(b);
    if (before + n > record_length(b))
        IO_error(is_direct(b) ? io_error::DirectRecordSize : io_error::UnformattedTooShort);
    moved(b) = static_cast<uint32_t>(before + n);
    const char *const end = b.recordLast + 1;   // of the part of the record the buffer holds
    for (uint64_t done = 0; done < n;) {
        if (b.recordPos >= end)
            refill(b, before + done);
        uint64_t take = static_cast<uint64_t>(end - b.recordPos);
        if (take > n - done)
            take = n - done;
        memcpy(item + done, b.recordPos, static_cast<size_t>(take));
        b.recordPos += take;
        done += take;
    }
}

void write_item(IO_type &b, const char *item, uint64_t n)
{
    const uint64_t total = static_cast<uint64_t>(moved(b)) + n;
    if (is_direct(b) && total > static_cast<uint64_t>(b.unit->recl))
        IO_error(io_error::DirectRecordSize);
    if (total > record_framing::kLongestRecord)
        IO_error(io_error::RecordLength);
    moved(b) = static_cast<uint32_t>(total);
    char *const end = b.recordStart + b.bufferSize;
    for (uint64_t done = 0;;) {
        uint64_t take = static_cast<uint64_t>(end - b.recordPos);
        if (take > n - done)
            take = n - done;
        memcpy(b.recordPos, item + done, static_cast<size_t>(take));
        b.recordPos += take;
        done += take;
        if (done == n)
            return;
        flush(b);
    }
}

// ---- The start checks ---------------------------------------------------------------

Unit &connected_unit()
{
    IO_type &b = *io.current;
    if (!b.unit)
        IO_error(io_error::NotConnected);
    return *b.unit;
}

// The first WRITE after a read, a positioning or the OPEN ends the file at
// the record it writes; one after OPEN with POSITION='APPEND' goes to the
// end first. A WRITE after BACKSPACE ends the file there too, so that no
// piece of the record stepped back over stays behind the new one.
void prepare_sequential_write(Unit &unit)
{
    IOStatus &s = unit.status;
    if (s[IOStatus::LastWrite] && !s[IOStatus::AfterBackspace])
        return;
    if (!unit_kind::is_disk(unit.kind))
        return;
    int err = 0;
    if (!s[IOStatus::LastRead] && !s[IOStatus::LastWrite] && s[IOStatus::Append]) {
        int64_t end = 0;
        sys_fileSeekToEOF(&unit, end, err);
        check(err, kWriteSequential);
        s[IOStatus::Append] = 0;
    }
    sys_truncateFile(&unit, false, err);
    check(err, kWriteSequential);
}

void mark_last_operation(Unit &unit, bool read)
{
    IOStatus &s = unit.status;
    s[IOStatus::AtEndOfFile] = 0;
    s[IOStatus::LastRead] = read;
    s[IOStatus::LastWrite] = !read;
    s[IOStatus::AfterBackspace] = s[IOStatus::Rewound] = 0;
}

}  // namespace

extern "C" {

void RSU1__()
{
    IO_type &b = *io.current;
    Unit &unit = connected_unit();
    b.recordStart = b.recordPos = b.dataStart;
    moved(b) = 0;
    long_record(b) = 0;
    b.recordLast = b.recordStart + unit.recl - 1;
    const IOStatus &s = unit.status;
    if (s[IOStatus::Formatted] || s[IOStatus::Direct])
        IO_error(io_error::Incompatible);
    if (unit.kind == unit_kind::PrinterDisk)
        IO_error(io_error::PrinterRead);
    if (s[IOStatus::AtEndOfFile])
        IO_error(io_error::AtEndOfFile);
    if (unit.kind != unit_kind::Driver && unit.kind != unit_kind::Console && unit.kind != unit_kind::SequentialDisk &&
        unit.kind != unit_kind::DirectDisk)
        IO_error(io_error::Incompatible);
    if (unit_kind::is_disk(unit.kind)) {
        int err = 0;
        sys_growBuffer(b.statementUnit, kSequentialFileBuffer, err);
        check(err, b.action == RSU ? kReadSequential : kWriteSequential);
    }
    if (b.action == RSU) {
        if (!s[IOStatus::ReadAllowed])
            IO_error(io_error::ReadWriteOnly);
        mark_last_operation(unit, true);
        read_sequential_record(b);
    } else {
        if (!s[IOStatus::WriteAllowed])
            IO_error(io_error::WriteReadOnly);
        record_length(b) = 0;
        prepare_sequential_write(unit);
        mark_last_operation(unit, false);
    }
}

// A direct statement needs a unit connected for direct access.
void RDU1__()
{
    IO_type &b = *io.current;
    moved(b) = 0;
    long_record(b) = 0;
    if (b.rec < 1)
        IO_error(io_error::DirectRecordNumber);
    b.recordStart = b.recordPos = b.dataStart;
    b.recordLast = b.recordStart - 1;
    Unit &unit = connected_unit();
    if (unit.status[IOStatus::Formatted] || !unit.status[IOStatus::Direct])
        IO_error(io_error::Incompatible);
    if (unit.kind != unit_kind::SequentialDisk && unit.kind != unit_kind::DirectDisk && unit.kind != unit_kind::Driver)
        IO_error(io_error::Peripheral);
    const bool read = b.action == RDU;
    if (read && !unit.status[IOStatus::ReadAllowed])
        IO_error(io_error::ReadWriteOnly);
    if (!read && !unit.status[IOStatus::WriteAllowed])
        IO_error(io_error::WriteReadOnly);
    unit.status[read ? IOStatus::LastRead : IOStatus::LastWrite] = 1;
    if (unit.kind != unit_kind::Driver)
        IO_direct_access_position();
    b.recordPos = b.recordStart;
    record_length(b) = 0;
    if (read)
        read_direct_record(b);
}

void XSUX__(void *item, int *count, int16_t *sizeWord, int length)
{
    IO_type &b = *io.current;
    const int64_t elements = *count > 0 ? *count : 0;
    const int size = *sizeWord;
    const int64_t bytes = size == 1 ? elements * (length > 0 ? length : 0) : elements * (size < 0 ? -size : size);
    if (is_read(b))
        read_item(b, static_cast<char *>(item), static_cast<uint64_t>(bytes));
    else
        write_item(b, static_cast<const char *>(item), static_cast<uint64_t>(bytes));
}

void WSU2__()
{
    IO_type &b = *io.current;
    Unit &unit = *b.unit;
    Unit *file = b.statementUnit;
    const int k = static_cast<int>(b.recordPos - b.recordStart);
    if (unit.kind == unit_kind::Driver) {
        int length = k;
        if (unit.driver && call_driver(b, length, false) != 0)
            IO_error(io_error::DriverError);
    } else if (unit.status[IOStatus::Transparent]) {
        write_bytes(file, b.recordStart, k, kWriteSequential);
    } else {
        const uint32_t flushed = record_length(b);
        const uint32_t length = flushed + static_cast<uint32_t>(k);
        record_length(b) = length;
        if (length < record_framing::kShortestLong) {
            b.recordStart[-1] = static_cast<char>(length);
            b.recordPos[0] = static_cast<char>(length);
            write_bytes(file, b.recordStart - 1, length + 2, kWriteSequential);
        } else {
            record_framing::write_long_header(b.recordStart - 5, length);
            record_framing::write_long_trailer(b.recordPos, length);
            if (!long_record(b)) {
                write_bytes(file, b.recordStart - 5, static_cast<int64_t>(length) + 10, kWriteSequential);
            } else {
                const int64_t here = file_position(file, kWriteSequential);
                seek(file, here - static_cast<int64_t>(flushed) - 5, kWriteSequential);
                write_bytes(file, b.recordStart - 5, 5, kWriteSequential);
                seek(file, here, kWriteSequential);
                write_bytes(file, b.recordStart, k + 5, kWriteSequential);
            }
        }
    }
    ++unit.record;
    IO_end_transfer();
}

// The file gets RECL bytes for the record: what the list wrote, then zeros.
void WDU2__()
{
    IO_type &b = *io.current;
    Unit &unit = *b.unit;
    const int B = b.bufferSize;
    const int recl = unit.recl;
    const int k = static_cast<int>(b.recordPos - b.recordStart);
    const int64_t left = static_cast<int64_t>(recl) - record_length(b);
    const int first = left < B ? static_cast<int>(left) : B;
    if (first > k)
        memset(b.recordPos, 0, static_cast<size_t>(first - k));
    if (unit.kind == unit_kind::Driver) {
        int length = recl;
        if (const int status = call_driver(b, length, true))
            IO_system_error(status, kWriteDirect);
    } else {
        write_bytes(b.statementUnit, b.recordStart, first, kWriteDirect);
        if (left > first)
            memset(b.recordStart, 0, static_cast<size_t>(first));
        for (int64_t rest = left - first; rest > 0;) {
            const int piece = rest < B ? static_cast<int>(rest) : B;
            write_bytes(b.statementUnit, b.recordStart, piece, kWriteDirect);
            rest -= piece;
        }
    }
    record_length(b) = static_cast<uint32_t>(recl);
    unit.record = b.rec;
    IO_end_transfer();
}

// A sequential READ has already moved the file to the next record, however
// much of it the list took; a direct one leaves the position to the next.
void END_RU__()
{
    IO_type &b = *io.current;
    b.busy = 0;
    if (b.previous)
        deleteIO();
}

}  // extern "C"
