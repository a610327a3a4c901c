// Disk files of any content as unformatted records: a unit opened on the
// file (sequential, direct with a record length, transparent, or at the
// end), then the statements the input chooses: READs and WRITEs of items
// of any size (records shorter and longer than the statement's buffer),
// BACKSPACE, REWIND and ENDFILE; then CLOSE. Reads also come in short
// pieces. Every statement returns or ends with a numbered run-time error,
// nothing is read or written outside the file's bytes, the buffers or the
// items, and what a WRITE wrote reads back as it was.
#include "fortran_format.h"

#include <algorithm>

namespace {

struct Connection {
    const char *access;
    bool direct;
};
const Connection kConnections[] = {
    {"SEQUENTIAL", false},
    {"DIRECT", true},
    {"TRANSPARENT", false},
    {"SEQUENTIAL", false},   // opened at the end (POSITION='APPEND')
};

// Item lengths in bytes: short, at the framing's edges, past the buffer.
const int kLengths[] = {0, 1, 7, 238, 239, 240, 1000, 32766, 32767, 32768, 40000, 70000};

std::vector<char> item_bytes(int n, int seed)
{
    std::vector<char> bytes(static_cast<size_t>(n ? n : 1));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + static_cast<size_t>(seed));
    return bytes;
}

fake::Outcome transfer(int action, int unit, int rec, std::vector<char> &bytes, int n)
{
    return fortran_fuzz::guarded_statement(action, [&] {
        if (rec)
            setOption(io_code::Rec, type_code::Integer4, fortran_fuzz::as_value(&rec), 0);
        setOption(io_code::Unit, type_code::Integer4, fortran_fuzz::as_value(&unit), 0);
        doIO();
        int count = n;
        int16_t oneByte = -1;
        XSUX__(bytes.data(), &count, &oneByte, 0);
        if (action == WSU)
            WSU2__();
        else if (action == WDU)
            WDU2__();
        else
            END_RU__();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Byte 0: the connection (bits 0-1), short reads (bit 2); byte 1:
    // RECL=; byte 2: the number of statements, whose bytes follow; the
    // rest is the file.
    if (size < 3)
        return 0;
    const Connection &c = kConnections[data[0] & 3];
    const int recl = c.direct ? 1 + data[1] * 200 : 0;
    const size_t statements = data[2] & 15;
    if (size < 3 + statements)
        return 0;
    const uint8_t *op = data + 3;
    constexpr int kUnit = 31;
    // The I/O system lives on from one input to the next, as in a program,
    // unless the last one ended the program.
    if (fortran_fuzz::program_ended) {
        fake::fresh_io();
        fortran_fuzz::program_ended = false;
    }
    fake::files["records.dat"] = std::string(reinterpret_cast<const char *>(op + statements), size - 3 - statements);
    fake::readLimit = data[0] & 4 ? 1 + (data[1] & 7) : 0;
    std::vector<std::pair<int, const char *>> specifiers{
        {io_code::File, "records.dat"}, {io_code::Access, c.access}, {io_code::Form, "UNFORMATTED"}};
    if ((data[0] & 3) == 3)
        specifiers.push_back({io_code::Position, "APPEND"});
    fake::Outcome o = fortran_fuzz::file_statement(OPEN, kUnit, specifiers, recl);
    fortran_fuzz::require_sound(o);
    if (o.ending != fake::Ending::Returned)
        return 0;
    // A statement's byte: its kind in the low three bits, the item length
    // (or the record number) above. A WRITE just made is read back after a
    // BACKSPACE.
    for (size_t i = 0; i < statements; ++i) {
        const int kind = op[i] & 7, high = op[i] >> 3;
        const int n = kLengths[high % 12];
        const int rec = c.direct ? 1 + (high & 7) : 0;
        switch (kind) {
        case 3: o = fortran_fuzz::file_statement(BACK, kUnit); break;
        case 4: o = fortran_fuzz::file_statement(RWIN, kUnit); break;
        case 5: o = fortran_fuzz::file_statement(ENDF, kUnit); break;
        case 6: {   // WRITE, BACKSPACE, READ: the same bytes
            std::vector<char> out = item_bytes(n, static_cast<int>(i)), back(out.size(), 0);
            o = transfer(c.direct ? WDU : WSU, kUnit, rec, out, c.direct && n > recl ? recl : n);
            fortran_fuzz::require_sound(o);
            if (o.ending != fake::Ending::Returned || data[0] & 3)   // sequential, not transparent
                break;
            o = fortran_fuzz::file_statement(BACK, kUnit);
            fortran_fuzz::require_sound(o);
            if (o.ending != fake::Ending::Returned)
                break;
            o = transfer(RSU, kUnit, 0, back, n);
            fuzz::require(o.ending == fake::Ending::Returned && std::equal(out.begin(), out.begin() + n, back.begin()),
                          "a record read back differs");
            break;
        }
        default: {
            const bool read = kind == 0 || kind == 1;
            std::vector<char> bytes = item_bytes(n, static_cast<int>(i));
            o = transfer(c.direct ? (read ? RDU : WDU) : (read ? RSU : WSU), kUnit, rec, bytes, n);
        }
        }
        fortran_fuzz::require_sound(o);
    }
    fortran_fuzz::require_sound(fortran_fuzz::file_statement(CLOS, kUnit));
    fake::readLimit = 0;
    return 0;
}
