// What the host tests of statements on the in-memory file system share:
// one statement with IOSTAT= and ERR= (and END= when asked), its specifiers
// by IOCode, and OPEN.
#pragma once

#include "fake_platform.h"
#include "fortran_io/statement_bodies.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace file_statement_calls {

inline char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

inline int32_t ios;
inline int errLabel, endLabel;

// One statement with IOSTAT= and ERR= (and END= with `end`): its IOSTAT=
// value (0 when it worked); a fatal end fails the test.
template <class Body>
int statement(int action, Body body, bool end = false)
{
    auto run = [&] {
        beginIO(action);
        ios = 0;
        setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
        setOption(io_code::Err, 0, as_value(&errLabel), 0);
        if (end)
            setOption(io_code::End, 0, as_value(&endLabel), 0);
        body();
    };
    fake::Outcome o = GUARDED(run());
    EXPECT_TRUE(o.ending != fake::Ending::Fatal) << o.fatalNumber << " " << o.fatalText;
    return ios;
}

using Specifiers = std::vector<std::pair<int, std::string>>;

inline void character_specifiers(const Specifiers &specifiers)
{
    for (auto &[code, value] : specifiers)
        setOption(code, type_code::Character, as_value(value.data()), static_cast<int>(value.size()));
}

inline void unit_specifier(const int &unit) { setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0); }

inline int open_unit(int unit, const Specifiers &specifiers = {}, int recl = 0, void *driver = nullptr)
{
    return statement(OPEN, [&] {
        character_specifiers(specifiers);
        if (recl)
            setOption(io_code::Recl, type_code::Integer4, as_value(&recl), 0);
        if (driver)
            setOption(io_code::Driver, 0, static_cast<char *>(driver), 0);
        unit_specifier(unit);
        doIO();
    });
}

}  // namespace file_statement_calls
