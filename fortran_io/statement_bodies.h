// The statement bodies the engine dispatches to, the item editors the entry
// points call, and the file layer routines the engine itself uses.
#pragma once

#include "file_layer.h"
#include "unit.h"

#include <cstdint>

struct IO_type;

extern "C" {

// ---- Statements without data transfer ---------------------------------------
void IO_open(int recl, char *access, int accessGiven, char *blank, int blankGiven, char *form, int formGiven,
             char *status, int statusGiven, char *file, int fileGiven, char *filetype, int filetypeGiven,
             void *driver, int driverGiven, char *share, int shareGiven, char *position, int positionGiven,
             char *action, int actionGiven, char *delim, int delimGiven, char *pad, int padGiven,
             int accessLength, int blankLength, int formLength, int statusLength, int fileLength,
             int filetypeLength, int shareLength, int positionLength, int actionLength, int delimLength,
             int padLength);
void IO_close(char *status, int statusGiven, char *newName, int newNameGiven, int statusLength, int newNameLength);
void IO_inquire(int unitGiven, int numberRequested, char *number, char *access, char *blank, char *exist,
                char *file, char *direct, char *form, char *formatted, char *unformatted, char *name,
                char *sequential, int nameGiven, char *named, char *opened, int reclType, char *recl,
                int nextrecType, char *nextrec, char *serial, char *transparent, char *share, char *position,
                char *action, char *delim, char *pad, char *readwrite, char *read, char *write,
                int accessLength, int blankLength, int fileLength, int directLength, int formLength,
                int formattedLength, int unformattedLength, int nameLength, int sequentialLength,
                int transparentLength, int shareLength, int positionLength, int actionLength, int delimLength,
                int padLength, int readwriteLength, int readLength, int writeLength);
void IO_backspace();
void IO_rewind();
void IO_endfile();
// Closes the current unit's connection for an OPEN that connects it afresh.
void IO_quick_close();
// The closing steps of CLOSE and of IO_quick_close: `status` is the CLOSE
// STATUS= position (0 none, 1 KEEP, 2 DELETE), `rename` moves the file to
// `newName`.
void close_unit(int status, int rename, char *newName, int newNameLength);
// Disconnects the current unit, then raises error `n`.
[[noreturn]] void CLOSE_error(int n);

}

// ---- Device driver routines --------------------------------------------------------
// Calls a unit's driver routine with `text` (`capacity` bytes, `length`
// used) and an action code; `length` gets the length the routine leaves,
// read as 16 bits. Answers the status the routine set (0: no fault), read
// as 16 bits, or as 32 when `wideStatus`. A null routine is not called.
int IO_call_driver(void *routine, char *text, int capacity, int &length, int action, bool wideStatus = false);

extern "C" {

// ---- Formatted transfers ------------------------------------------------------
void RSF1__(char *advance, int advanceGiven, int advanceLength);
void WSF2__();
void RSF3__();
void WSF3__();
[[noreturn]] void RSF1_error(int code);
void IO_update_size_count(int n);

// ---- The format interpreter ------------------------------------------------------
// The next data descriptor for the item waiting (or, at the end of the
// statement, the control descriptors after the last one), the record made
// ready for its field.
void IO_process_format();
// Ends the current record and begins the next.
void IO_process_format_reversion();
void do_formatted_io_initialisation();
void IO_initialise_formatted_io();
void process_trailing_slash(int count);
// Lets an internal record grow to hold a field of `width`: 1, or 0 when it
// may not.
int Fix_buffer_end_pointer(int width);
// Compiles a NUL-ended format text into `words` (format_compiler::max_words
// of its length) in the current statement's ANSI mode; the number of words
// written. A fault is raised as its run-time error.
int IO_parse_format_string(const char *text, uint16_t *words);
void IO_rtf();
}
// A format of one data descriptor: its level start, the descriptor without
// a repeat count above 1, and the end of format leading back to the
// start. The walk to its first data descriptor stores the same values every
// time; the format cache finds the shape once, when it compiles the text.
struct SingleDescriptor {
    int16_t code;          // the edit code handed out; 0: the format is not of this shape
    int16_t levelRepeat;   // the level start's repeat word
    int16_t itemWords;     // the descriptor's words, head included
    int16_t repeatLeft;    // as the walk leaves it: the repeat word less one
    int16_t realData;      // a real descriptor: decimals and exponent digits are set
    int32_t width;
    int16_t minDigits, decimals, exponentDigits;
};
// The shape of the compiled words [words, end).
SingleDescriptor IO_single_descriptor(const uint16_t *words, const uint16_t *end);
// IO_take_single_descriptor and IO_compile_format_text, which the short
// steps of a statement take every time, are inline at the end.

// The compiled words of a run-time format text of `length` characters (or
// up to a NUL), compiled the first time a statement meets the text in this
// ANSI mode and kept for the statements after it; `end` gets their end and
// `single` (when given) their shape. A fault of the text is raised as its
// run-time error, at every use.
const uint16_t *IO_run_time_format(const char *text, int length, int ansi, const uint16_t **end,
                                   const SingleDescriptor **single = nullptr);
// The format IO_run_time_format answered last, as it left it, so that a
// statement meeting the same text again (as statements in a loop do) takes
// its words without a call. Valid until the next IO_run_time_format call.
struct LastRunTimeFormat {
    const char *text;   // the kept copy (without a NUL); null until a format is kept
    int32_t length;
    int32_t ansi;       // 0 or 1
    const uint16_t *words;
    const uint16_t *end;
    const SingleDescriptor *single;
    uint32_t *lastUse;  // the kept format's mark of use, set from `clock`
    uint32_t *clock;
};
extern LastRunTimeFormat IO_last_run_time_format;
extern "C" {

// Item editors: the I, L and R editors take the element count by value and
// read the element width from the block's item size.
void I_WSF_main(void *item, int count);
void I_RSF_main(void *item, int count);
void L_WSF_main(void *item, int count);
void L_RSF_main(void *item, int count);
void R_WSF_main(void *item, int count);
void R_RSF_main(void *item, int count);
void C8__WSF(void *item, int *count);
void C8__RSF(void *item, int *count);
void CD__WSF(void *item, int *count);
void CD__RSF(void *item, int *count);
void CX__WSF(void *item, int *count);
void CX__RSF(void *item, int *count);
void CH__WSF(char *item, int *count, int length);
void CH__RSF(char *item, int *count, int length);
// One B, O or Z field (the descriptor handed out) at the record position
// into the block's converted value, sign-extended from the item size.
void IO_read_bin_oct_hex();
// A editing of a numeric or logical item of `size` bytes under the A
// descriptor handed out.
void IO_read_char_into_numeric(void *item, int size);
void IO_write_numeric_into_char(const void *item, int size);
// ITx output of an integer value (code 30 capitals, 31 lower case, 32 the
// first letter a capital); error 145 in ANSI mode.
void IO_handle_ITx_format(int64_t value);
// Business editing of one value under the picture at the record position.
void BED__RX(const void *value);
void BED__DP(const double *value);
void BED__I(const int32_t *value);
// A picture error at the record position: the report shows the picture.
[[noreturn]] void BEDRX_error(int error, int length);

// ---- Unformatted and namelist transfers ----------------------------------------
void RSU1__();
void RDU1__();
void XSUX__(void *item, int *count, int16_t *sizeWord, int length);
void WSU2__();
void WDU2__();
void END_RU__();
void RNML__();
void WNML__();
}

// Business editing of an integer or real item (of `size` bytes) under the
// picture handed out.
void business_edit_integer(int64_t value);
void business_edit_real(const void *item, int size);

#include "statement_block.h"

#include <cstring>

// Copies and blank fills of a few bytes (a short field, a short record),
// done in place: a library call costs more than the bytes (the library is
// built freestanding, so only __builtin_memcpy of a constant size is
// expanded in place). Longer ones are left to memcpy and memset. Two
// overlapping pieces of `piece` bytes cover `n` bytes (piece <= n <= 2 piece);
// both are read before either is written.
template <size_t piece>
__attribute__((always_inline)) inline void IO_copy_in_two(char *to, const char *from, size_t n)
{
    char head[piece], tail[piece];
    __builtin_memcpy(head, from, piece);
    __builtin_memcpy(tail, from + n - piece, piece);
    __builtin_memcpy(to, head, piece);
    __builtin_memcpy(to + n - piece, tail, piece);
}

__attribute__((always_inline)) inline void IO_copy_bytes(char *to, const char *from, size_t n)
{
    if (n >= 8 && n <= 16)
        IO_copy_in_two<8>(to, from, n);
    else if (n >= 4 && n < 8)
        IO_copy_in_two<4>(to, from, n);
    else if (n >= 2 && n < 4)
        IO_copy_in_two<2>(to, from, n);
    else if (n == 1)
        *to = *from;
    else if (n > 16)
        memcpy(to, from, n);
}

// A short fill is two or four overlapping stores of the character's word.
__attribute__((always_inline)) inline void IO_fill_bytes(char *to, char c, size_t n)
{
    const uint32_t word = 0x01010101u * static_cast<unsigned char>(c);
    const uint16_t half = static_cast<uint16_t>(word);
    if (n >= 8 && n <= 16) {
        __builtin_memcpy(to, &word, 4);
        __builtin_memcpy(to + 4, &word, 4);
        __builtin_memcpy(to + n - 8, &word, 4);
        __builtin_memcpy(to + n - 4, &word, 4);
    } else if (n >= 4 && n < 8) {
        __builtin_memcpy(to, &word, 4);
        __builtin_memcpy(to + n - 4, &word, 4);
    } else if (n >= 2 && n < 4) {
        __builtin_memcpy(to, &half, 2);
        __builtin_memcpy(to + n - 2, &half, 2);
    } else if (n == 1) {
        *to = c;
    } else if (n > 16) {
        memset(to, c, n);
    }
}

// Format texts are short: four characters at a time in place beats a call.
inline bool IO_same_text(const char *a, const char *b, int length)
{
    for (; length >= 4; a += 4, b += 4, length -= 4) {
        uint32_t x, y;
        __builtin_memcpy(&x, a, 4);
        __builtin_memcpy(&y, b, 4);
        if (x != y)
            return false;
    }
    if (length >= 2) {
        uint16_t x, y;
        __builtin_memcpy(&x, a, 2);
        __builtin_memcpy(&y, b, 2);
        if (x != y)
            return false;
        a += 2;
        b += 2;
        length -= 2;
    }
    return length == 0 || *a == *b;
}

// The format walk's stores for the first data descriptor of a format of
// that shape whose words the block has just taken.
inline void IO_take_single_descriptor(IO_type &b, const SingleDescriptor &d)
{
    b.groupCounters[0] = d.levelRepeat;
    b.formatWords += 3 + d.itemWords;
    b.editCode = d.code;
    b.repeatLeft = d.repeatLeft;
    b.descriptorSeen = 1;
    b.fieldWidth = d.width;
    b.minDigits = d.minDigits;
    if (d.realData) {
        b.decimals = d.decimals;
        b.exponentDigits = d.exponentDigits;
    }
}

// The block takes the words of its format text (compiled, or found
// compiled); the answer is their shape, valid until another text is
// compiled.
inline const SingleDescriptor &IO_compile_format_text(IO_type &b)
{
    const int length = b.formatTextLength < 0 ? static_cast<int>(strlen(b.formatText)) : b.formatTextLength;
    const LastRunTimeFormat &last = IO_last_run_time_format;
    const SingleDescriptor *single;
    if (last.text && last.length == length && last.ansi == (b.ansiMode ? 1 : 0) &&
        IO_same_text(last.text, b.formatText, length)) {
        *last.lastUse = ++*last.clock;
        b.formatWords = last.words;
        b.formatEnd = last.end;
        single = last.single;
    } else {
        b.formatWords = IO_run_time_format(b.formatText, length, b.ansiMode, &b.formatEnd, &single);
    }
    b.formatTextFlag = 0;
    return *single;
}
