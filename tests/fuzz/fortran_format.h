// What the Fortran I/O targets share: statements through the engine over
// the fake platform of the host tests (formatted transfers with CHARACTER
// items on an internal file, the console or a unit, and the file
// statements); how each ended.
#pragma once

#include "fuzz_support.h"
#include "fortran_io/io_codes.h"
#include "fortran_io/statement_bodies.h"
#include "tests/host/fortran_io/fake_platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace fortran_fuzz {

struct statement {
    int action = 0;                       // 0: RSF or WSF, as `read` says
    bool read = false;
    bool non_advancing = false;
    bool internal = true;
    int unit = 0;                         // an external unit; 0: the console
    int rec = 0;                          // REC=, for direct access
    const char *format_text = nullptr;   // FMT= text, or
    char *format_words = nullptr;        // compiled words (IOCode 60)
    std::vector<int> item_lengths;
    std::string record_text;              // the internal file's text or the console's input
    int record_length = 40;
    int records = 3;
};

inline char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

inline int32_t iostat;
inline int err_label;

// The I/O system lives on from one statement to the next, as in a program;
// after an end of the program it starts again.
inline bool program_ended = true;

// `body` (one statement, its IOSTAT= and ERR= given: every I/O error comes
// back to it) from beginIO on: returned, resumed at its ERR= label, or the
// run-time error it ended the program with.
template <class Body>
fake::Outcome guarded_statement(int action, Body body)
{
    if (program_ended)
        fake::fresh_io();
    auto statement = [&] {
        beginIO(action);
        setOption(io_code::Iostat, type_code::Integer4, as_value(&iostat), 0);
        setOption(io_code::Err, 0, as_value(&err_label), 0);
        body();
    };
    fake::Outcome o = GUARDED(statement());
    program_ended = o.ending == fake::Ending::Fatal;
    return o;
}

// A statement that is not a transfer (OPEN, CLOSE, BACKSPACE, REWIND,
// ENDFILE) on `unit`, with character specifiers by IOCode and RECL=.
inline fake::Outcome file_statement(int action, int unit, std::vector<std::pair<int, const char *>> specifiers = {},
                                    int recl = 0)
{
    return guarded_statement(action, [&] {
        for (auto &[code, value] : specifiers)
            setOption(code, type_code::Character, as_value(value), static_cast<int>(std::strlen(value)));
        if (recl)
            setOption(io_code::Recl, type_code::Integer4, as_value(&recl), 0);
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        doIO();
    });
}

// One formatted transfer with CHARACTER items.
inline fake::Outcome run(const statement &s)
{
    fake::console.clear();
    fake::consoleInput = s.record_text;
    std::string file = s.record_text;
    file.resize(static_cast<size_t>(s.record_length) * s.records, ' ');
    // Exactly as long as the items: ASan sees a field past one. (An item of
    // length 0 still has an address, as in compiled code.)
    std::vector<std::vector<char>> items;
    for (int n : s.item_lengths)
        items.emplace_back(static_cast<size_t>(n ? n : 1), 'x');
    int unit = s.unit ? s.unit : s.read ? 5 : 6;
    int records = s.records;
    int rec = s.rec;
    const int action = s.action ? s.action : s.read ? RSF : WSF;
    return guarded_statement(action, [&] {
        if (s.format_words)
            setOption(io_code::CompiledFormat, 0, s.format_words, 0);
        else
            setOption(io_code::FormatText, type_code::Character, as_value(s.format_text),
                      static_cast<int>(std::strlen(s.format_text)));
        if (s.non_advancing)
            setOption(io_code::Advance, type_code::Character, as_value("NO"), 2);
        if (s.rec)
            setOption(io_code::Rec, type_code::Integer4, as_value(&rec), 0);
        if (s.internal) {
            setOption(io_code::InternalCharacter, type_code::Character, file.data(), s.record_length);
            setOption(io_code::InternalRecords, type_code::Integer4, as_value(&records), 0);
        } else {
            setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        }
        doIO();
        for (size_t i = 0; i < items.size(); ++i) {
            int one = 1;
            if (s.read)
                CH__RSF(items[i].data(), &one, s.item_lengths[i]);
            else
                CH__WSF(items[i].data(), &one, s.item_lengths[i]);
        }
        WSF2__();
    });
}

// What every statement must do: return, or end with a numbered error.
inline void require_sound(const fake::Outcome &o)
{
    fuzz::require(o.ending != fake::Ending::Fatal || o.fatalNumber > 0 || !o.fatalText.empty(),
                  "a fatal end without an error");
}

}  // namespace fortran_fuzz
