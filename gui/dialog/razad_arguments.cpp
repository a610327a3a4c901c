// The eleven typed readers of a razad call's arguments (razad_arguments.h).
#include "razad_arguments.h"

#include "window_records.h"

#include <cstdlib>
#include <cstring>

// State shared by the readers. hidden_length_cursor walks the lengths of Fortran strings
// separately from the arguments, null meaning there are none. last_hidden_length is set by
// user_char_pointer and last_fortran_string by C_string, each describing the latest string read.
char *hidden_length_cursor;
int32_t last_hidden_length;
char continuation_suffix[kContinuationSuffixSize];
fortran_string_binding last_fortran_string;

namespace {

const char *descriptor() { return static_cast<const char *>(current_window->argument_descriptor); }
// The descriptor is consumed from the front, so it always begins at the next argument still to be
// checked.
void step_descriptor(size_t letters)
{
    current_window->argument_descriptor = const_cast<char *>(descriptor() + letters);
}
bool fortran_window() { return (current_window->flags & window_flag::kFortranWindow) != 0; }
bool starts(const char *d, const char *group) { return strncmp(d, group, strlen(group)) == 0; }

// Counts the argument; true when it is to be checked.
bool count_argument()
{
    ++current_window->argument_number;
    return descriptor() != nullptr;
}
void check_not_at_end(const char *message)
{
    if (*descriptor() == '\0')
        dialog_fatal(message, continuation_suffix);
}
[[noreturn]] void wrong_argument(const char *message)
{
    dialog_fatal(message, current_window->argument_number, continuation_suffix);
}
// Steps over group when the descriptor starts with it, else stops with message.
void expect(const char *group, const char *message)
{
    if (!starts(descriptor(), group))
        wrong_argument(message);
    step_descriptor(strlen(group));
}

constexpr const char *kTooFew = "Too few arguments to satisfy format ";

// Copies one word and moves the caller's cursor past it. memcpy avoids any demand on the alignment
// of the argument area.
argument_word take_word(char **cursor)
{
    argument_word word;
    memcpy(&word, *cursor, sizeof word);
    *cursor += sizeof word;
    return word;
}
template <typename T> T *as_pointer(argument_word word) { return reinterpret_cast<T *>(word); }

// Each call uses up one length, so calls must come in the order of the string arguments. Without a
// cursor the length is 0, and a negative length becomes 0.
int32_t take_hidden_length()
{
    if (!hidden_length_cursor)
        return 0;
    argument_word word;
    memcpy(&word, hidden_length_cursor, sizeof word);
    hidden_length_cursor += sizeof word;
    const int32_t length = static_cast<int32_t>(word);
    return length < 0 ? 0 : length;
}

}  // namespace

// Fortran passes the address of the integer, C the value itself, hence the different groups
// expected. A null Fortran address reads as 0.
int __user_integer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end(kTooFew);
        expect(fortran_window() ? "*I" : "I", "Argument no %d of razad %s\nshould be an integer. ");
    }
    const argument_word word = take_word(cursor);
    if (!fortran_window())
        return static_cast<int>(word);
    const int32_t *address = as_pointer<int32_t>(word);
    return address ? *address : 0;
}

double __user_float(char **cursor, const char *message)
{
    const bool fortran = fortran_window();
    if (count_argument()) {
        check_not_at_end(kTooFew);
        if (fortran)
            expect("*F", "Argument no %d of razad%s\nshould be a REAL*8");
        else
            expect("F", "Argument no %d of razad%s\nshould be a double");
    }
    // A C double lies in the argument area itself, while Fortran gives its address; a null address
    // leaves 0.0. The caller's message is used when the bits do not form a valid double.
    double value = 0.0;
    if (fortran) {
        const double *address = as_pointer<double>(take_word(cursor));
        if (address)
            memcpy(&value, address, sizeof value);
    } else {
        memcpy(&value, *cursor, sizeof value);
        *cursor += sizeof value;
    }
    if (!valid_double(value)) {
        if (fortran)
            dialog_fatal("%s\nAre you sure it is DOUBLE PRECISION?", message);
        dialog_fatal("%s", message);
    }
    return value;
}

// Both languages pass an address here, so the group is the same and only the wording of the error
// differs. The pointer is returned unread and may be null.
int32_t *user_int_pointer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end(kTooFew);
        expect("*I", fortran_window() ? "Argument no %d of RAZAD@%s\nshould be an integer "
                                      : "Argument no %d of razad%s\nshould be an int* ");
    }
    return as_pointer<int32_t>(take_word(cursor));
}

double *user_float_pointer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end("Too few arguments to satisfy format");
        expect("*F", fortran_window() ? "Argument no %d of RAZAD@%s\nshould be an REAL*8 "
                                      : "Argument no %d of razad%s\nshould be an double* ");
    }
    return as_pointer<double>(take_word(cursor));
}

char *user_char_pointer(char **cursor)
{
    // The word is taken before the check because the check depends on its value.
    char *text = as_pointer<char>(take_word(cursor));
    if (count_argument()) {
        check_not_at_end(kTooFew);
        // A plain 0 passed for the pointer is described as an integer, "I", and is accepted as
        // null. This path returns before a hidden length is taken.
        if (!text && *descriptor() == 'I') {
            step_descriptor(1);
            return text;
        }
        expect("*C", fortran_window() ? "Argument no %d of RAZAD@ %s\nshould be a character variable "
                                      : "Argument no %d of razad %s\nshould be a char* ");
    }
    if (fortran_window())
        last_hidden_length = take_hidden_length();
    return text;
}

char **user_char_star_star_pointer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end(kTooFew);
        expect("**C", "Argument no %d of razad%s\nshould be a char** ");
    }
    return as_pointer<char *>(take_word(cursor));
}

void **user_void_star_star_pointer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end(kTooFew);
        expect("**", "Argument no %d of razad%s\nshould be a void** ");
        // Any further stars and the one type letter after them belong to this argument too: from
        // "***CI" the reader leaves "I". At the end of the descriptor there is no letter to step
        // over.
        size_t letters = 0;
        while (descriptor()[letters] == '*')
            ++letters;
        if (descriptor()[letters] != '\0')
            ++letters;
        step_descriptor(letters);
    }
    return as_pointer<void *>(take_word(cursor));
}

void *user_struct_pointer(char **cursor)
{
    if (count_argument()) {
        check_not_at_end(kTooFew);
        // In a Fortran window any type may stand for the structure, so up to two letters are
        // skipped unchecked, stopping at the end of the descriptor.
        if (fortran_window()) {
            size_t letters = 0;
            while (letters < 2 && descriptor()[letters] != '\0')
                ++letters;
            step_descriptor(letters);
        } else {
            expect("*S", "Argument no %d of razad%s\nshould be a pointer to a structure ");
        }
    }
    return as_pointer<void>(take_word(cursor));
}

void **user_struct_star_star_pointer(char **cursor)
{
    constexpr const char *kMessage = "Argument no %d of razad%s\nshould be a ** pointer to a structure ";
    const argument_word word = take_word(cursor);
    if (count_argument()) {
        check_not_at_end(kTooFew);
        // An integer is accepted only when it is 0, meaning a null pointer; any other value stops
        // with the message.
        if (*descriptor() == 'I') {
            if (word != 0)
                wrong_argument(kMessage);
            step_descriptor(1);
        } else {
            expect("**S", kMessage);
        }
    }
    return as_pointer<void *>(word);
}

// Returns a new C string without the trailing blanks, which the caller must free or hand on. "AB"
// padded to length 5 gives "AB" in a block of 6 bytes. A null variable, a length of 0 or all
// blanks give an empty string.
char *fortran_string_copy(const char *variable, int32_t length)
{
    const size_t declared = variable && length > 0 ? static_cast<size_t>(length) : 0;
    size_t kept = declared;
    while (kept > 0 && variable[kept - 1] == ' ')
        --kept;
    // Room for the whole variable: a bound copy is refreshed in place from
    // whatever the variable holds later.
    char *copy = static_cast<char *>(malloc(declared + 1));
    confirm(copy);
    if (kept)
        memcpy(copy, variable, kept);
    copy[kept] = '\0';
    return copy;
}

// A C caller gets its own pointer back, a Fortran caller a copy that lives with the window. There
// is no separate test for the end of the descriptor: an exhausted one fails the type check.
char *__user_string(char **cursor)
{
    if (count_argument())
        expect("*C", fortran_window() ? "Argument no %d of RAZAD@%s\nshould be a character variable or array "
                                      : "Argument no %d of razad%s\nshould be a character array or a character pointer ");
    char *text = as_pointer<char>(take_word(cursor));
    return fortran_window() ? C_string(text) : text;
}

// Takes the next hidden length, so it must run exactly once for each Fortran string. The copy is
// handed to discard_with_window, so callers must not free it.
char *C_string(char *variable)
{
    const int32_t length = take_hidden_length();
    char *copy = fortran_string_copy(variable, length);
    discard_with_window(copy);
    last_fortran_string = {variable, length, copy};
    return copy;
}

// Reads an argument that may be an integer or a pointer and returns it as a raw word. In a Fortran
// window the word is an address and what it points to is returned, or 0 for null.
argument_word user_thing(char **cursor)
{
    if (count_argument()) {
        check_not_at_end("Too few arguments to satisfy razad format %s ");
        if (*descriptor() == '*')
            step_descriptor(1);
        const char letter = *descriptor();
        // The end needs its own test, because strchr also finds the terminating zero of the list
        // and would accept it.
        if (letter == '\0' || !strchr("*IVC", letter))
            wrong_argument("Argument no %d of razad %s\nshould be an integer or pointer ");
        step_descriptor(1);
    }
    const argument_word word = take_word(cursor);
    if (!fortran_window())
        return word;
    const argument_word *address = as_pointer<argument_word>(word);
    return address ? *address : 0;
}
