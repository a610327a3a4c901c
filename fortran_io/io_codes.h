// The codes every part of the I/O system speaks: statement kinds, specifier
// codes, type codes, and the action property tables.
#pragma once

#include <cstdint>

// The statement kind of an I/O statement.
enum ActionCode : int32_t {
    RSF = 1,   // formatted sequential READ (also list-directed)
    WSF = 2,   // formatted sequential WRITE/PRINT (also list-directed)
    ENDF = 3,
    RWIN = 4,
    BACK = 5,
    OPEN = 6,
    CLOS = 7,
    INQR = 8,
    RSU = 9,
    WSU = 10,
    RDF = 11,
    WDF = 12,
    RDU = 13,
    WDU = 14,
    RNML = 15,
    WNML = 16,
};
constexpr int kActionCodes = 17;   // entry 0 of the property tables is zero

// The six action property tables, indexed by ActionCode.
extern const int16_t action_is_read[kActionCodes];
extern const int16_t action_is_write[kActionCodes];
extern const int16_t action_is_sequential_formatted[kActionCodes];
extern const int16_t action_is_direct_formatted[kActionCodes];
extern const int16_t action_is_direct[kActionCodes];
extern const int16_t action_is_sequential[kActionCodes];

// Looks an ActionCode up in a property table; 0 outside 1 to 16.
inline bool action_has(const int16_t (&table)[kActionCodes], int action)
{
    return action > 0 && action < kActionCodes && table[action] != 0;
}

// Specifier codes (IOCode): the first argument of setOption.
namespace io_code {
enum : int {
    Access = 1, Blank, Direct, End, Err, Exist, File, FormatLabel, Form, Formatted,
    Iostat = 11, Name, Named, Nextrec, Number, Opened, Rec, Recl, Sequential, Status,
    Unformatted = 21, Unit, Filetype, UnitSerial, NewName, AnsiMode, InternalCharacter, Err2,
    EncodeCount = 30, FormatText, FormatArray, InternalOther, InternalRecords, FormatExtent,
    FormatAssigned, Driver,
    Namelist = 41, Transparent, Share, Position, Action, Delim, Pad, Advance, Size, Eor,
    Readwrite = 51, Read = 53, Write, IntValue,
    OutcomeEnd = 57, OutcomeEor, OutcomeErr, CompiledFormat,
};
constexpr int Last = 60;
}

// Type codes of specifier values and data items.
namespace type_code {
enum : int {
    None = 0, Integer2, Integer4, Real4, Real8, Complex8, Complex16, Logical2, Logical4,
    Character, Integer1, Logical1, Real10, Complex20, NamelistItem, Integer8,
};
constexpr int Count = 16;
}

// Element size in bytes of each type code (CHARACTER: passed separately).
extern const int16_t type_size[type_code::Count];
inline int type_size_of(int type) { return type >= 0 && type < type_code::Count ? type_size[type] : 0; }
