// Disk files of any content as formatted records: a unit opened on the file
// (sequential, direct with a record length, or transparent), then the
// statements the input chooses: READs and WRITEs with run-time formats,
// advancing or not, BACKSPACE, REWIND and ENDFILE; then CLOSE. Every
// statement returns or ends with a numbered run-time error, and nothing is
// read or written outside the file's bytes, the buffers or the items.
#include "fortran_format.h"

namespace {

const char *const kFormats[] = {"(A)", "(A3,1X,A)", "(A,/,A)", "(5X,A2)"};

struct Connection {
    const char *access, *form;
    bool direct;
};
const Connection kConnections[] = {
    {"SEQUENTIAL", "FORMATTED", false},
    {"DIRECT", "FORMATTED", true},
    {"TRANSPARENT", "FORMATTED", false},
    {"SEQUENTIAL", "FORMATTED", false},   // opened at the end (POSITION='APPEND')
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Byte 0: the connection; byte 1: RECL=; byte 2: the number of
    // statements, whose bytes follow; the rest is the file.
    if (size < 3)
        return 0;
    const Connection &c = kConnections[data[0] & 3];
    const int recl = 1 + data[1];
    const size_t statements = data[2] & 15;
    if (size < 3 + statements)
        return 0;
    const uint8_t *op = data + 3;
    constexpr int kUnit = 30;
    fake::files["records.dat"] = std::string(reinterpret_cast<const char *>(op + statements),
                                             size - 3 - statements);
    std::vector<std::pair<int, const char *>> specifiers{{io_code::File, "records.dat"},
                                                         {io_code::Access, c.access},
                                                         {io_code::Form, c.form}};
    if ((data[0] & 3) == 3)
        specifiers.push_back({io_code::Position, "APPEND"});
    fake::Outcome o = fortran_fuzz::file_statement(OPEN, kUnit, specifiers, c.direct || data[0] & 4 ? recl : 0);
    fortran_fuzz::require_sound(o);
    if (o.ending != fake::Ending::Returned)
        return 0;
    // A statement's byte: its kind in the low three bits; the format and
    // the items' lengths (or the record number) above.
    for (size_t i = 0; i < statements; ++i) {
        const int kind = op[i] & 7, high = op[i] >> 3;
        switch (kind) {
        case 3: o = fortran_fuzz::file_statement(BACK, kUnit); break;
        case 4: o = fortran_fuzz::file_statement(RWIN, kUnit); break;
        case 5: o = fortran_fuzz::file_statement(ENDF, kUnit); break;
        default: {
            fortran_fuzz::statement s;
            s.internal = false;
            s.unit = kUnit;
            s.read = kind == 0 || kind == 1 || kind == 7;
            s.non_advancing = kind == 1 || kind == 6;
            s.format_text = kFormats[high & 3];
            s.item_lengths = {1 + (high >> 2), 7 - (high >> 3)};
            if (c.direct) {
                s.action = s.read ? RDF : WDF;
                s.rec = high & 7;
                s.non_advancing = false;
            }
            o = fortran_fuzz::run(s);
        }
        }
        fortran_fuzz::require_sound(o);
    }
    fortran_fuzz::require_sound(fortran_fuzz::file_statement(CLOS, kUnit));
    return 0;
}
