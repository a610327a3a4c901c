// The Fortran error routines that return: NEATEN#'s tidying, the type names
// of TYPENAME95#, the message texts, SET_ERRSTRG#'s string in "%1".
#include "brox_test.h"

#include <cstring>
#include <string>

namespace {

// Strips the blank padding of a Fortran string. The length is passed in because such text has no
// terminating NUL; a string of blanks alone comes back empty.
std::string trimmed(const char *text, int length)
{
    // The length is tested first, so an empty or fully blank string does not read in front of the
    // text.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return std::string(text, length);
}

// Calls the export with both lengths by value after the two pointers. The output starts as
// asterisks, so a position the routine leaves unwritten can be told from a blank.
std::string neaten(const std::string &in, int out_length = 60)
{
    auto neaten = brox::exported<void (*)(const char *, char *, int, int)>("NEATEN#");
    std::string out(out_length, '*');
    neaten(in.data(), out.data(), static_cast<int>(in.size()), out_length);
    return out;
}

}  // namespace

TEST(Neaten, TidiesBlanksAndExpandsTheErrorString)
{
    // The library keeps this string between calls, so it has to be set before the "%1" cases run.
    auto set_errstrg = brox::exported<void (*)(const char *, int)>("SET_ERRSTRG#");
    set_errstrg("MYSUB", 5);
    struct {
        const char *in, *out;
    } cases[] = {
        {"a   b    c", "a b c"},
        {"f( x , y )", "f(x ,y)"},              // a blank before a comma stays
        {"Error: x", "Error: x"},                 // the blank after "r:" stays
        {"unit   5: Error", "unit 5:Error"},      // after any other colon it goes
        {"missing - %1 here", "missing - MYSUB here"},
        {"%1", "MYSUB"},
        {"100%", "100%"},
        {"  leading", " leading"},
        {"", ""},
        {"      ", ""},
    };
    for (const auto &c : cases) {
        std::string out = neaten(c.in);
        EXPECT_EQ(trimmed(out.data(), static_cast<int>(out.size())), c.out) << "[" << c.in << "]";
        // No input contains an asterisk, so one found here is left over from the initial fill.
        EXPECT_EQ(out.find('*'), std::string::npos) << "the output is blank-filled: [" << c.in << "]";
    }
    // Cut at the output's length.
    EXPECT_EQ(neaten("abcdef", 3), "abc");
    // Empties the stored string so that later tests do not find MYSUB in it.
    set_errstrg("", 0);
}

TEST(Typename95, NamesEveryCode)
{
    auto typename95 = brox::exported<void (*)(char *, int, const short *)>("TYPENAME95#");
    // Indexed by type code, 0 to 20. An empty entry means the routine must return nothing but
    // blanks.
    const char *names[] = {"",
                           "an integer(kind=2)",
                           "an integer(kind=3)",
                           "a real(kind=1)",
                           "a real(kind=2)",
                           "a complex(kind=1)",
                           "a complex(kind=2)",
                           "a logical(kind=2)",
                           "a logical(kind=3)",
                           "a character",
                           "an integer(kind=1)",
                           "a logical(kind=1)",
                           "",
                           "",
                           "a procedure",
                           "a label",
                           "a TYPE",
                           "a real(kind=3)",
                           "a complex(kind=3)",
                           "",
                           ""};
    for (short code = 0; code < 21; ++code) {
        char name[20];
        // The code is passed by address, so the test also checks that the caller's variable is
        // left alone.
        const short kept = code;
        typename95(name, sizeof name, &kept);
        EXPECT_EQ(trimmed(name, sizeof name), names[code]) << code;
        EXPECT_EQ(kept, code);
    }
    char name[20];
    // 34 has the low four bits 2 and is treated as 16 + 2, so it gets the name of code 18.
    const short code = 32 + 2;   // codes from 16 on: the low four bits
    typename95(name, sizeof name, &code);
    EXPECT_EQ(trimmed(name, sizeof name), "a complex(kind=3)");
}

TEST(ErrorMessages, TextsWithoutThePrefix)
{
    auto message = brox::exported<void (*)(const short *, char *, int)>("FORTRAN_ERROR_MESSAGE#");
    char text[80];
    const short n = 57;
    message(&n, text, sizeof text);
    EXPECT_EQ(trimmed(text, sizeof text), "Attempt to read past end-of-file");
    // Numbers offset by 10000 select a Windows error, here 5. Its wording depends on the system's
    // language, so the checks cover just the 13-character prefix, some text after it and the
    // absence of a line break.
    const short win32 = 10000 + 5;
    message(&win32, text, sizeof text);
    std::string system = trimmed(text, sizeof text);
    EXPECT_EQ(system.rfind("Win32 ERROR: ", 0), 0u) << system;
    EXPECT_GT(system.size(), 13u);
    EXPECT_EQ(system.find('\n'), std::string::npos);
}
