// The typed readers of razad arguments natively: each reader against the
// descriptor groups it accepts and refuses (C and Fortran forms, with their
// messages), the argument numbers, the continuation suffix, dereferencing in
// Fortran windows, the hidden lengths, and the scan of a format into text
// runs and codes.
#include "dialog_fake_platform.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// An argument list laid out as the calling sequence does.
struct argument_list {
    // Holds the arguments end to end without padding. Adding to it may move the storage, so a
    // cursor from start() is good only once the list is complete.
    std::vector<char> bytes;
    argument_list &word(argument_word w)
    {
        const char *p = reinterpret_cast<const char *>(&w);
        bytes.insert(bytes.end(), p, p + sizeof w);
        return *this;
    }
    // Stores the address alone. The variable it points to has to live until the readers have
    // finished with the list.
    argument_list &pointer(const void *p) { return word(reinterpret_cast<argument_word>(p)); }
    // Takes the full size of a double, which is two words where a word has four bytes. The readers
    // have to step by the same amount.
    argument_list &real(double d)
    {
        const char *p = reinterpret_cast<const char *>(&d);
        bytes.insert(bytes.end(), p, p + sizeof d);
        return *this;
    }
    char *start() { return bytes.data(); }
};

// Fixture for the argument readers. It gives each test a new window and puts the global reader
// state back, since the readers take their descriptor, argument count and language from
// current_window and their hidden lengths from globals.
class razad_arguments : public testing::Test {
protected:
    void SetUp() override
    {
        current_window = new_fancy_window();
        // One test fills this global buffer, and its text appears inside messages; left in place,
        // it would change the messages that later tests compare.
        continuation_suffix[0] = '\0';
        hidden_length_cursor = nullptr;
        // -1 cannot be a real length, so a test can tell that a reader has stored one.
        last_hidden_length = -1;
    }
    void TearDown() override
    {
        // The loop ends only because destroying a window also takes it off window_list.
        while (window_list)
            destroy_fancy_window(window_list);
        // The window is gone by now, and the global pointer should not go on pointing at it.
        current_window = nullptr;
    }
    // Prepares the one window for another row: a new descriptor, the count back at zero, and C or
    // Fortran rules. This lets a table of cases run without making a window for each.
    void window(const char *descriptor, bool fortran = false)
    {
        // The window keeps only a pointer, so the text is held in a member that outlives this
        // call. A null descriptor stays null, which is not the same as an empty one: empty means
        // no arguments are left, null means nothing is tested.
        descriptor_text = descriptor ? descriptor : "";
        current_window->argument_descriptor = descriptor ? const_cast<char *>(descriptor_text.c_str()) : nullptr;
        current_window->argument_number = 0;
        // Cleared first, so that a C row after a Fortran row does not keep the Fortran rules.
        current_window->flags &= ~window_flag::kFortranWindow;
        if (fortran)
            current_window->flags |= window_flag::kFortranWindow;
    }
    // The readers move the descriptor pointer forward, so this shows what they have not yet
    // consumed.
    const char *rest() const { return static_cast<const char *>(current_window->argument_descriptor); }
    static std::string fatal(const std::function<void()> &body)
    {
        try {
            body();
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
        // A text that differs from the expected messages, so a reader that wrongly accepts its
        // argument fails the comparison visibly.
        return "(no error)";
    }
    std::string descriptor_text;
};

using reader = std::function<void(char **)>;
// The readers have different return types and parameters. Wrapping them as one function type lets
// the tables hold them; the values they return are dropped here and checked in other tests.
const reader kInteger = [](char **c) { __user_integer(c); };
// The text passed here is for numbers that cannot be used. A wrong type has its own message, as
// the refusal table shows.
const reader kFloat = [](char **c) { __user_float(c, "Invalid number passed to %wf format"); };
const reader kIntPointer = [](char **c) { user_int_pointer(c); };
const reader kFloatPointer = [](char **c) { user_float_pointer(c); };
const reader kCharPointer = [](char **c) { user_char_pointer(c); };
const reader kCharStarStar = [](char **c) { user_char_star_star_pointer(c); };
const reader kVoidStarStar = [](char **c) { user_void_star_star_pointer(c); };
const reader kStruct = [](char **c) { user_struct_pointer(c); };
const reader kStructStarStar = [](char **c) { user_struct_star_star_pointer(c); };
const reader kString = [](char **c) { __user_string(c); };
const reader kThing = [](char **c) { user_thing(c); };

struct refusal {
    const char *name;
    reader read;
    const char *descriptor;
    bool fortran;
    // The word the reader finds in the list. It matters for pointer readers given an int: 5 is
    // refused as a char*, while 0 passes as a null pointer in the acceptance table.
    argument_word value;
    const char *message;
};

// Pairs each reader with descriptor groups it must refuse. The texts are compared exactly,
// including the blank some have before the line break and the RAZAD@ of the Fortran pointer and
// string messages.
TEST_F(razad_arguments, each_reader_refuses_what_its_group_is_not_with_its_message)
{
    const refusal cases[] = {
        {"integer given a double", kInteger, "F", false, 0, "Argument no 1 of razad \nshould be an integer. "},
        {"integer in Fortran given *F", kInteger, "*F", true, 0, "Argument no 1 of razad \nshould be an integer. "},
        {"integer too few", kInteger, "", false, 0, "Too few arguments to satisfy format "},
        {"double given an int", kFloat, "I", false, 0, "Argument no 1 of razad\nshould be a double"},
        {"REAL*8 given an INTEGER", kFloat, "*I", true, 0, "Argument no 1 of razad\nshould be a REAL*8"},
        {"double too few", kFloat, "", false, 0, "Too few arguments to satisfy format "},
        {"int* given an int", kIntPointer, "I", false, 0, "Argument no 1 of razad\nshould be an int* "},
        {"int* in Fortran", kIntPointer, "*F", true, 0, "Argument no 1 of RAZAD@\nshould be an integer "},
        {"double* given *I", kFloatPointer, "*I", false, 0, "Argument no 1 of razad\nshould be an double* "},
        {"double* in Fortran", kFloatPointer, "*I", true, 0, "Argument no 1 of RAZAD@\nshould be an REAL*8 "},
        {"double* too few has no blank", kFloatPointer, "", false, 0, "Too few arguments to satisfy format"},
        {"char* given a non-zero int", kCharPointer, "I", false, 5, "Argument no 1 of razad \nshould be a char* "},
        {"char* in Fortran", kCharPointer, "*I", true, 8, "Argument no 1 of RAZAD@ \nshould be a character variable "},
        {"char* too few", kCharPointer, "", false, 8, "Too few arguments to satisfy format "},
        {"char** given *C", kCharStarStar, "*C", false, 0, "Argument no 1 of razad\nshould be a char** "},
        {"void** given *S", kVoidStarStar, "*S", false, 0, "Argument no 1 of razad\nshould be a void** "},
        {"struct* given *C", kStruct, "*C", false, 0, "Argument no 1 of razad\nshould be a pointer to a structure "},
        {"struct** given a non-zero int", kStructStarStar, "I", false, 3,
         "Argument no 1 of razad\nshould be a ** pointer to a structure "},
        {"struct** given *S", kStructStarStar, "*S", false, 0,
         "Argument no 1 of razad\nshould be a ** pointer to a structure "},
        {"string given an int", kString, "I", false, 0,
         "Argument no 1 of razad\nshould be a character array or a character pointer "},
        {"string at the end is a type error", kString, "", false, 0,
         "Argument no 1 of razad\nshould be a character array or a character pointer "},
        {"string in Fortran", kString, "*I", true, 0, "Argument no 1 of RAZAD@\nshould be a character variable or array "},
        {"thing given a double", kThing, "F", false, 0, "Argument no 1 of razad \nshould be an integer or pointer "},
        {"thing given *F", kThing, "*F", false, 0, "Argument no 1 of razad \nshould be an integer or pointer "},
        {"thing too few", kThing, "", false, 0, "Too few arguments to satisfy razad format  "},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.name);
        window(c.descriptor, c.fortran);
        argument_list list;
        // The extra zero word keeps the list long enough for a reader that takes a double.
        list.word(c.value).word(0);
        char *cursor = list.start();
        EXPECT_EQ(fatal([&] { c.read(&cursor); }), c.message);
    }
}

struct acceptance {
    const char *name;
    reader read;
    const char *descriptor;
    const char *left;  // the descriptor after the read
};

// Checks that a reader consumes one whole group and nothing of the next. With I*F the integer
// reader must leave *F, and the void** reader takes all four stars of ****C together with the
// letter.
TEST_F(razad_arguments, each_reader_steps_over_exactly_its_group)
{
    const acceptance cases[] = {
        {"integer", kInteger, "I*F", "*F"},
        {"double", kFloat, "FI", "I"},
        {"int*", kIntPointer, "*II", "I"},
        {"double*", kFloatPointer, "*F*C", "*C"},
        {"char*", kCharPointer, "*CI", "I"},
        {"null char* as an int", kCharPointer, "II", "I"},
        {"char**", kCharStarStar, "**CI", "I"},
        {"void** of a struct", kVoidStarStar, "**SI", "I"},
        {"void** of more stars", kVoidStarStar, "****CI", "I"},
        {"struct*", kStruct, "*SI", "I"},
        {"null struct** as an int", kStructStarStar, "I*C", "*C"},
        {"struct**", kStructStarStar, "**SI", "I"},
        {"string", kString, "*CI", "I"},
        {"thing value", kThing, "VI", "I"},
        {"thing pointer", kThing, "*CI", "I"},
        {"thing int", kThing, "II", "I"},
    };
    for (const acceptance &c : cases) {
        SCOPED_TRACE(c.name);
        window(c.descriptor);
        argument_list list;
        // Zero serves all rows: it is the null pointer for the rows that pass an int as a pointer,
        // and two such words also make a valid double.
        list.word(0).word(0);
        char *cursor = list.start();
        EXPECT_EQ(fatal([&] { c.read(&cursor); }), "(no error)");
        EXPECT_STREQ(rest(), c.left);
        // The count goes up by one for each argument, however many characters its group has.
        EXPECT_EQ(current_window->argument_number, 1);
    }
}

TEST_F(razad_arguments, values_and_pointers_come_as_passed_in_c)
{
    int32_t integer = 0;
    double real = 0;
    char text[] = "abc";
    // The five groups match the five values added below, in the same order: int, int*, double,
    // double* and char*.
    window("I*IF*F*C");
    argument_list list;
    // The -7 is cast to a word to be stored, and the integer reader has to give it back with its
    // sign.
    list.word(static_cast<argument_word>(-7)).pointer(&integer).real(2.5).pointer(&real).pointer(text);
    char *cursor = list.start();
    EXPECT_EQ(__user_integer(&cursor), -7);
    EXPECT_EQ(user_int_pointer(&cursor), &integer);
    EXPECT_EQ(__user_float(&cursor, "bad"), 2.5);
    EXPECT_EQ(user_float_pointer(&cursor), &real);
    EXPECT_EQ(__user_string(&cursor), text);
    // The cursor must end exactly at the end of the list, which proves that each reader stepped by
    // the size of its own argument.
    EXPECT_EQ(cursor, list.start() + list.bytes.size());
    EXPECT_STREQ(rest(), "");
    EXPECT_EQ(current_window->argument_number, 5);
    // The next one is too few, and the too-few test comes first.
    EXPECT_EQ(fatal([&] { __user_integer(&cursor); }), "Too few arguments to satisfy format ");
}

TEST_F(razad_arguments, fortran_values_are_taken_through_their_addresses)
{
    int32_t integer = 42;
    double real = -1.25;
    argument_word thing = 99;
    // A Fortran character variable: eight characters, padded with blanks and with no terminating
    // zero, so its length has to come from elsewhere.
    char name[8] = {'a', 'b', ' ', 'c', ' ', ' ', ' ', ' '};
    char buffer[5] = {'x', 'y', 'z', ' ', ' '};
    // The lengths of the two character arguments, kept apart from the main list and in the order
    // of those arguments.
    argument_word lengths[] = {8, 5};
    window("*I*F*V*C*C", true);
    hidden_length_cursor = reinterpret_cast<char *>(lengths);
    argument_list list;
    list.pointer(&integer).pointer(&real).pointer(&thing).pointer(name).pointer(buffer);
    char *cursor = list.start();
    EXPECT_EQ(__user_integer(&cursor), 42);
    EXPECT_EQ(__user_float(&cursor, "bad"), -1.25);
    EXPECT_EQ(user_thing(&cursor), 99u);
    // The reader returns a terminated copy without the trailing blanks; the blank inside the text
    // stays. The eight characters "ab c    " become "ab c".
    char *copy = __user_string(&cursor);
    EXPECT_STREQ(copy, "ab c");
    EXPECT_NE(copy, name);
    // The original variable and its full length of 8, not the trimmed 4, are kept in
    // last_fortran_string.
    EXPECT_EQ(last_fortran_string.variable, name);
    EXPECT_EQ(last_fortran_string.length, 8);
    // Unlike the string reader, this one returns the caller's own buffer and leaves its length of
    // 5 in last_hidden_length.
    EXPECT_EQ(user_char_pointer(&cursor), buffer);
    EXPECT_EQ(last_hidden_length, 5);
    // Two character arguments were read, so the cursor has moved on by two lengths; the three
    // numeric arguments took none.
    EXPECT_EQ(hidden_length_cursor, reinterpret_cast<char *>(lengths + 2));
}

TEST_F(razad_arguments, doubles_that_are_not_zero_or_normal_stop_with_the_callers_message)
{
    // Not a number, both infinities, and the smallest denormal, which is finite but still refused.
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};
    for (double d : bad) {
        SCOPED_TRACE(d);
        window("F");
        argument_list list;
        list.real(d);
        char *cursor = list.start();
        EXPECT_EQ(fatal([&] { __user_float(&cursor, "Invalid number passed to %wf format"); }),
                  "Invalid number passed to %wf format");
        // The same value passed by address. The Fortran message adds a line that asks about the
        // precision, so the two forms are checked apart.
        window("*F", true);
        argument_list fortran;
        fortran.pointer(&d);
        cursor = fortran.start();
        EXPECT_EQ(fatal([&] { __user_float(&cursor, "Invalid number passed to %wf format"); }),
                  "Invalid number passed to %wf format\nAre you sure it is DOUBLE PRECISION?");
    }
    window("F");
    argument_list list;
    list.real(-0.0);
    char *cursor = list.start();
    // Negative zero is accepted. It compares equal to plain zero, so only the sign bit shows that
    // the value came through unchanged.
    EXPECT_TRUE(std::signbit(__user_float(&cursor, "bad")));
}

TEST_F(razad_arguments, messages_number_the_argument_and_show_the_continuation)
{
    window("IIF");
    // The suffix goes directly after the name. The integer message already has a blank there, so
    // two blanks appear in it, while the int* message shows only one.
    strcpy(continuation_suffix, " (continuation 2)");
    argument_list list;
    list.word(1).word(2).word(3);
    char *cursor = list.start();
    __user_integer(&cursor);
    __user_integer(&cursor);
    // Two integers were read before, so the refused double is number 3. Its word is of no
    // importance, as the descriptor alone causes the refusal.
    EXPECT_EQ(fatal([&] { __user_integer(&cursor); }), "Argument no 3 of razad  (continuation 2)\nshould be an integer. ");
    // A new descriptor starts the count at 1 again but leaves the continuation suffix in place.
    window("I");
    cursor = list.start();
    EXPECT_EQ(fatal([&] { user_int_pointer(&cursor); }), "Argument no 1 of razad (continuation 2)\nshould be an int* ");
}

TEST_F(razad_arguments, without_a_descriptor_nothing_is_tested)
{
    window(nullptr);
    argument_list list;
    list.word(5).word(6);
    char *cursor = list.start();
    // With a descriptor of I, a non-zero word is refused by this reader, as the refusal table
    // shows for 3. Here 5 comes back as it is, and the arguments are still counted.
    EXPECT_EQ(reinterpret_cast<argument_word>(user_struct_star_star_pointer(&cursor)), 5u);
    EXPECT_EQ(user_thing(&cursor), 6u);
    EXPECT_EQ(current_window->argument_number, 2);
}

// ---- The scan ---------------------------------------------------------------------

struct scan_record {
    std::string events;
    // Optional, and run after the code has been noted. It may move the format on, as a real code
    // would when it reads its own option list.
    std::function<void(char **, char **, const format_code &)> action;
};

void record_text(const char *run, size_t length, int keep_open, void *context)
{
    // The context is the pointer that scan put into its actions. The run is given by length
    // because it lies inside the format and does not end in a zero.
    auto *r = static_cast<scan_record *>(context);
    r->events += "T(" + std::string(run, length) + (keep_open ? ",open)" : ")");
}

void record_code(char **format, char **arguments, const format_code &code, void *context)
{
    auto *r = static_cast<scan_record *>(context);
    // One place more than there are modifiers, all zero, so the result is a terminated string.
    char modifiers[kModifierCount + 1] = {};
    // Each modifier has a fixed place, with a dot where it is not set. The printed order therefore
    // does not depend on the order in the format: %#-+0?^~`Ws gives `~^?0+-#.
    for (int i = 0; i < kModifierCount; ++i)
        modifiers[i] = code.modifiers[i] ? "`~^?0+-#"[i] : '.';
    // The code holds its two letters in one number, the first in the high byte. The bracketed part
    // is the format from the start of the code to where the scan stands, taken before an action
    // can move it.
    r->events += "C(" + std::string(1, static_cast<char>(code.code >> 8)) + static_cast<char>(code.code & 0xFF) +
                 " " + std::to_string(code.n) + " " + std::to_string(code.m) + " " + modifiers + " [" +
                 std::string(code.start, static_cast<size_t>(*format - code.start)) + "])";
    if (r->action)
        r->action(format, arguments, code);
}

struct scan_case {
    const char *format;
    const char *descriptor;
    const char *events;   // with the last run as E(...) and & for a continuation
};

class format_scan : public razad_arguments {
protected:
    // Runs one scan and returns all it reported as one string. The text after the last code is not
    // passed to record_text but comes back in the end record, so it is added here as E(...), with
    // & for a continuation.
    std::string scan(const char *format, const char *descriptor, argument_list &list, scan_record &r)
    {
        window(descriptor);
        char *cursor = list.start();
        format_scan_actions actions{record_text, record_code, &r};
        format_scan_end end = scan_format(format, &cursor, actions);
        return r.events + "E(" + std::string(end.run, end.length) + ")" + (end.continuation ? "&" : "");
    }
};

// A number that is not given is reported as -1 and a star takes the next argument, 7 here. Letters
// come out in capitals, doubled percent signs stay in the text, and a number too large for an int
// stops at 2147483647.
TEST_F(format_scan, text_runs_codes_numbers_and_modifiers)
{
    // A text call comes before each code even if the run is empty, hence T(). Its open mark
    // depends on the code that follows: wd, ws and pd have it, nl, rd and wg do not. In %05`?wx
    // the leading 0 is a modifier and 5 the number.
    const scan_case cases[] = {
        {"%1.5xx", "", "T()C(XX 1 5 ........ [%1.5xx])E()"},
        {"%.3xx", "", "T()C(XX -1 3 ........ [%.3xx])E()"},
        {"%*wd", "II", "T(,open)C(WD 7 -1 ........ [%*wd])E()"},
        {"%3.*rd", "II", "T()C(RD 3 7 ........ [%3.*rd])E()"},
        {"100%% done", "", "E(100%% done)"},
        {"ab%wdcd%nlef", "", "T(ab,open)C(WD -1 -1 ........ [%wd])T(cd)C(NL -1 -1 ........ [%nl])E(ef)"},
        {"%#-+0?^~`Ws", "", "T(,open)C(WS -1 -1 `~^?0+-# [%#-+0?^~`Ws])E()"},
        {"%05`?wx", "", "T(,open)C(WX 5 -1 `..?0... [%05`?wx])E()"},
        {"%`3zq", "", "T()C(ZQ 3 -1 `....... [%`3zq])E()"},
        {"%0nl", "", "T()C(NL -1 -1 ....0... [%0nl])E()"},
        {"%99999999999xx", "", "T()C(XX 2147483647 -1 ........ [%99999999999xx])E()"},
        {"abc&", "", "E(abc)&"},
        {"%wd&", "", "T(,open)C(WD -1 -1 ........ [%wd])E()&"},
        {"", "", "E()"},
        {"%pd%wc%wf%wg%ws", "",
         "T(,open)C(PD -1 -1 ........ [%pd])T(,open)C(WC -1 -1 ........ [%wc])T(,open)C(WF -1 -1 ........ [%wf])"
         "T()C(WG -1 -1 ........ [%wg])T(,open)C(WS -1 -1 ........ [%ws])E()"},
    };
    for (const scan_case &c : cases) {
        SCOPED_TRACE(c.format);
        argument_list list;
        list.word(7).word(8);
        scan_record r;
        EXPECT_EQ(scan(c.format, c.descriptor, list, r), c.events);
    }
}

// All of these end in one message. After a number, # and + are refused, although the table above
// accepts ` and ? there; a digit, a bracket or the end of the text cannot stand for a letter.
TEST_F(format_scan, codes_without_their_two_letters_stop_the_scan)
{
    const char *const cases[] = {"%5#rd", "%5+wd", "%", "abc%w", "%`", "%1.x", "%w1", "%[a]"};
    for (const char *format : cases) {
        SCOPED_TRACE(format);
        argument_list list;
        scan_record r;
        EXPECT_EQ(fatal([&] { scan(format, "", list, r); }), "Missing 2-character format code after '%'");
    }
}

TEST_F(format_scan, a_star_takes_its_number_through_the_integer_reader)
{
    argument_list list;
    // A double where the star wants an integer. The messages are those of the integer reader, so
    // the star counts as an ordinary argument.
    list.real(1.0);
    scan_record r;
    EXPECT_EQ(fatal([&] { scan("%*wd", "F", list, r); }), "Argument no 1 of razad \nshould be an integer. ");
    scan_record none;
    EXPECT_EQ(fatal([&] { scan("%*wd", "", list, none); }), "Too few arguments to satisfy format ");
}

// A code may consume more of the format than its two letters. The scan must go on from the
// position the action left, not from the one it had itself.
TEST_F(format_scan, the_scan_continues_where_the_code_left_the_format)
{
    argument_list list;
    scan_record r;
    r.action = [](char **format, char **, const format_code &code) {
        // Moves past the closing bracket only for bt and only if a list follows, so the later nl
        // passes through untouched.
        if (code.code == 'B' * 256 + 'T' && **format == '[')
            *format = strchr(*format, ']') + 1;
    };
    // The %wd inside the brackets must not appear as a code of its own. The event shows only %bt
    // because it was noted before the action moved the format.
    EXPECT_EQ(scan("%bt[OK%wd]x%nl", "", list, r),
              "T()C(BT -1 -1 ........ [%bt])T(x)C(NL -1 -1 ........ [%nl])E()");
}

}  // namespace
