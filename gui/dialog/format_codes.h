// The format-code interpreter's frame: the 153 two-letter codes, each in its
// group, the modifiers each code uses, the codes a dialog-resource window
// refuses, the dispatch, the refusal of unused modifiers and the help texts
// of the question mark. Pure: no Windows header, so it also builds natively
// (tests/host, tests/fuzz).
#pragma once

#include "ascii_case.h"
#include "format_scan.h"

#include <cstdint>

// The group of codes that act together; every code belongs to one.
enum class code_group : uint8_t {
    text_output,  // text output, line and position codes
    buttons,
    lists,        // list, edit and data controls
    pictures,     // pictures, drawing regions and indicators
    window,       // window appearance, position and life
    fonts,        // fonts and colours
    boxes,        // boxes, property sheets, child and MDI windows
    callbacks,    // call-backs, menus, scroll bars, help and files
};
constexpr int kCodeGroups = 8;
constexpr int kFormatCodes = 153;

// What the table knows of one code.
struct code_facts {
    code_group group;
    bool grave, tilde, caret;    // the modifiers its action uses
    bool own_query;              // it reads the question mark itself
    bool refused_with_dialog;    // one of the 40 that QuitIfDlgResource guards
};
// A code from its two letters in either case (letter1 * 256 + letter2, upper case).
constexpr int32_t code_of(char a, char b) { return upper_case(a) * 256 + upper_case(b); }

// The facts of a code (letter1 * 256 + letter2, upper case); false for a
// code that does not exist.
bool find_format_code(int32_t code, code_facts &facts);
// The codes of a group as "ap cn dy ...", for the tests.
const char *codes_of_group(code_group group);

// The action of a group's codes: 1 when it acted on the code.
using group_action = int (*)(char **format, char **arguments, const format_code &code);

// One code, with the current window set: remembers it (for name_control),
// guards it against a dialog-resource window, hands it to its group's action
// (actions[group], null for a group not built), stops with
// "Unrecognised format code - " and the code as written when nothing acted,
// refuses the grave accent, caret and tilde the code does not use (in that
// order) and reads the help texts of an unused question mark.
void interpret_format_code(char **format, char **arguments, const format_code &code,
                           const group_action (&actions)[kCodeGroups]);
// The same with the text output group's action alone.
void interpret_format_code(char **format, char **arguments, const format_code &code, group_action text_output);
// interpret_format_code with every group's action (razad_entry.cpp).
void do_format_code(char **format, char **arguments, const format_code &code);

// The %di guard: with the window's dialog-resource state positive, stops with
// "%<letters> cannot be used with %di"; the state becomes -1 in any case.
void QuitIfDlgResource(const char *letters);
// What %di checks first: "%DI is incompatible with one or more previous
// format codes" once a guarded code made the state -1.
void check_dialog_resource_allowed();

// A bracketed text of the format ("[...]", the cursor moved past "]"; its
// copy is freed with the window) or, after "@", the next string argument.
// Either clears the Fortran-string marker first (the "@" argument of a
// Fortran call sets it again). what names what is read in the messages
// "Missing ']' in string for <what>" and "Missing character string for
// <what>" (neither "[" nor "@").
char *get_standard_string(char **format, char **arguments, const char *what);
// A text's width in characters (its longest line) and height in lines.
void text_size(const char *text, int32_t &width, int32_t &height);

// The limits that the next edit box takes (reset for every new window).
struct edit_box_limits {
    int32_t integer_low, integer_high;
    double float_low, float_high;
};
extern edit_box_limits next_edit_box_limits;
void reset_edit_box_limits();
