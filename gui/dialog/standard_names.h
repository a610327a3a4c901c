// The names a razad program writes in place of a call-back (the standard
// actions) or of a key (%ac, menu labels). Pure: no Windows header, so they
// also build natively (tests/host, tests/fuzz: standard_names).
#pragma once

#include <cstddef>
#include <cstdint>

// The standard actions in the order their names are tried.
enum standard_action_id : uint8_t {
    kActionCut, kActionPreviousText, kActionTextHistory, kActionCopy, kActionPaste, kActionExit,
    kActionCascade, kActionTileHorizontally, kActionTileVertically, kActionPrintAbort, kActionBeep,
    kActionContinue, kActionMaximise, kActionMaximize, kActionSuperMaximise, kActionSuperMaximize,
    kActionMinimise, kActionMinimize, kActionRestore, kActionStop, kActionFatal, kActionJoin, kActionEditUndo,
    kActionEditFile, kActionSet, kActionInternetHyperlink, kActionToggle, kActionInc, kActionDec, kActionAbout,
    kActionConfirmExit, kActionHelpContents, kActionHelpFinder, kActionHelpOnHelp, kActionEditFileOpen,
    kActionEditFileSave, kActionEditFileSaveAs, kActionPrinterOpen, kActionPrinterOpen1, kActionPrinterSelect,
    kActionPrinterSetup, kActionHtmlPrinterOpen, kActionHtmlPrinterOpen1, kActionGprinterOpen,
    kActionGprinterOpen1, kActionText, kActionSelectAll, kActionSound, kActionFileOpenR, kActionFileOpenW,
    kStandardActions
};

// The name of an action as the table holds it ("EXIT", "+").
const char *standard_action_name(standard_action_id id);

// What a name matched: the action, and the text of its option. BEEP's
// option is everything after the four letters (blanks too); FILE_OPENR's
// and FILE_OPENW's is the bracketed text after any blanks, without the
// brackets; every other name has none (option null, length 0).
struct standard_name_match {
    standard_action_id id;
    const char *option;
    size_t option_length;
};

// The first entry of the table that name names, without regard to case:
// exactly, or for BEEP, SELECT_ALL, FILE_OPENR and FILE_OPENW as a prefix
// followed only by blanks, or by optional blanks and a text from "[" to a
// final "]". False for a name that is no action.
bool match_standard_name(const char *name, standard_name_match &match);

// BEEP's option as a MessageBeep type: "" and "[OK]" 0, "[exclamation]"
// 0x30, "[asterisk]" 0x40, "[question]" 0x20, "[hand]" 0x10 (any case);
// -1 for any other option.
int32_t beep_type_of_option(const char *option, size_t length);

// The key code of a key name: Alt 0x100, Ctrl 0x200 and Shift 0x400 (the
// prefixes "alt", "ctrl", "shift" with "+", "-" or "_", any number, any
// order) with one character (a letter upper-cased; Ctrl+L 0x20C, Ctrl+M
// 0x20D) or a name of the key table (F1 0x70, ESC 0x1B, ...); 0 for a name
// that is no key, and for one longer than 99 characters.
int32_t char_from_name(const char *name);
