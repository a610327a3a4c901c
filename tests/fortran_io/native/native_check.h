// The checks of the native tests: a failed one is printed and counted.
#pragma once

#include <cstdio>

// Lets a native test go on after a failed check: each macro prints the place and the expression,
// adds one to the shared failures count and falls through. CHECK_EQ compares numbers, CHECK tests
// a condition, and CHECK_TEXT compares strings and prints both through native_visible. The count
// is only declared here, so one source file of the test program has to define it.
extern int failures;

// Both arguments are evaluated once, into a_ and e_, so a call with side effects can be checked.
// The report casts to long long: a failed 1.5 against 1.2 prints as 1 and 1, and a pointer does
// not compile.
#define CHECK_EQ(actual, expected)                                                               \
    do {                                                                                         \
        auto a_ = (actual);                                                                      \
        auto e_ = (expected);                                                                    \
        if (!(a_ == e_)) {                                                                       \
            ++failures;                                                                          \
            std::printf("%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #actual,      \
                        static_cast<long long>(a_), static_cast<long long>(e_));                 \
        }                                                                                        \
    } while (0)

// The do/while (0) wrapper makes the macro one statement, so it can stand before an else.
#define CHECK(condition)                                                                         \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            ++failures;                                                                          \
            std::printf("%s:%d: %s\n", __FILE__, __LINE__, #condition);                          \
        }                                                                                        \
    } while (0)

// Text compared with its bytes shown when it differs.
#define CHECK_TEXT(actual, expected)                                                             \
    do {                                                                                         \
        std::string a_ = (actual), e_ = (expected);                                              \
        if (a_ != e_) {                                                                          \
            ++failures;                                                                          \
            std::printf("%s:%d: %s is \"%s\", expected \"%s\"\n", __FILE__, __LINE__, #actual,   \
                        native_visible(a_).c_str(), native_visible(e_).c_str());                 \
        }                                                                                        \
    } while (0)

#include <string>
// CHECK_TEXT may name this function above its definition because a macro is expanded where it is
// used.
inline std::string native_visible(const std::string &s)
{
    std::string out;
    // The bytes are taken as unsigned, so 0xE9 is 233 and prints as \xe9. As a negative char it
    // would be widened with leading f digits and overrun the short buffer's limit.
    for (unsigned char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 32 || c >= 127) { char b[8]; std::snprintf(b, sizeof b, "\\x%02x", c); out += b; }
        else out += static_cast<char>(c);
    }
    return out;
}

void file_layer_tests();
void format_interpreter_tests();
void record_route_tests();
