// Calls of the utility library's exports as compiled Fortran code makes
// them: every argument by reference, one length (by value) per CHARACTER
// argument after the explicit arguments, and for a CHARACTER function the
// result area and its length before them.
#pragma once

#include "brox_test.h"

#include <string>
#include <tuple>
#include <type_traits>

namespace brox {

// A CHARACTER variable of the test: its bytes, passed as address and length.
struct character {
    std::string bytes;
    explicit character(std::string text) : bytes(std::move(text)) {}
    // TEXT blank-padded (or cut) to LENGTH characters.
    character(int length, std::string text) : bytes(std::move(text)) { bytes.resize(length, ' '); }
    char *address() { return bytes.data(); }
    int length() const { return static_cast<int>(bytes.size()); }
};

namespace detail {
template <typename T>
auto by_reference(T &argument)
{
    if constexpr (std::is_same_v<T, character>)
        return argument.address();
    else
        return &argument;
}

template <typename T>
auto hidden_length(T &argument)
{
    if constexpr (std::is_same_v<T, character>)
        return std::tuple<int>(argument.length());
    else
        return std::tuple<>();
}
}  // namespace detail

// A Fortran subroutine or INTEGER/LOGICAL function: fortran<int>("RGB#", r, g, b).
template <typename R = void, typename... A>
R fortran(const char *name, A &...arguments)
{
    return std::apply(
        [&](auto... lengths) { return call<R>(name, detail::by_reference(arguments)..., lengths...); },
        std::tuple_cat(detail::hidden_length(arguments)...));
}

// A CHARACTER function: its value lands in RESULT.
template <typename... A>
void fortran_character_function(const char *name, character &result, A &...arguments)
{
    std::apply(
        [&](auto... lengths) {
            call<void>(name, result.address(), result.length(), detail::by_reference(arguments)..., lengths...);
        },
        std::tuple_cat(detail::hidden_length(arguments)...));
}

}  // namespace brox
