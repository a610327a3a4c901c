// What the Fortran I/O targets share: one formatted statement through the
// engine over the fake platform of the host tests, on an internal file or
// the console, with CHARACTER items; how it ended.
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
    bool read = false;
    bool non_advancing = false;
    bool internal = true;
    const char *format_text = nullptr;   // FMT= text, or
    char *format_words = nullptr;        // compiled words (IOCode 60)
    std::vector<int> item_lengths;
    std::string record_text;              // the internal file's text or the console's input
    int record_length = 40;
    int records = 3;
};

inline char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

// The statement's outcome: returned, resumed at its ERR= label (IOSTAT=
// takes every I/O error), or the run-time error it ended the program with.
// The I/O system lives on from one statement to the next, as in a program;
// after an end of the program it starts again.
inline fake::Outcome run(const statement &s)
{
    static bool ended = true;
    if (ended)
        fake::fresh_io();
    fake::console.clear();
    fake::consoleInput = s.record_text;
    std::string file = s.record_text;
    file.resize(static_cast<size_t>(s.record_length) * s.records, ' ');
    // Exactly as long as the items: ASan sees a field past one. (An item of
    // length 0 still has an address, as in compiled code.)
    std::vector<std::vector<char>> items;
    for (int n : s.item_lengths)
        items.emplace_back(static_cast<size_t>(n ? n : 1), 'x');
    static int32_t iostat;
    static int err_label;
    int unit = s.read ? 5 : 6;
    int records = s.records;
    auto body = [&] {
        beginIO(s.read ? RSF : WSF);
        setOption(io_code::Iostat, type_code::Integer4, as_value(&iostat), 0);
        setOption(io_code::Err, 0, as_value(&err_label), 0);
        if (s.format_words)
            setOption(io_code::CompiledFormat, 0, s.format_words, 0);
        else
            setOption(io_code::FormatText, type_code::Character, as_value(s.format_text),
                      static_cast<int>(std::strlen(s.format_text)));
        if (s.non_advancing)
            setOption(io_code::Advance, type_code::Character, as_value("NO"), 2);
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
    };
    fake::Outcome o = GUARDED(body());
    ended = o.ending == fake::Ending::Fatal;
    return o;
}

}  // namespace fortran_fuzz
