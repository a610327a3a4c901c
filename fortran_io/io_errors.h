// The run-time error numbers the I/O system raises, by name.
#pragma once

namespace io_error {
enum : int {
    PastEndOfFile = 57,         // "Attempt to read past end-of-file"
    InvalidUnit = 60,           // "Invalid external unit identifier"
    CharacterBuffer = 67,       // "Character buffer too small"
    DirectRecordSize = 68,      // "Field width exceeds direct access record size"
    RecordLength = 69,          // "Invalid record length (see documentation)"
    InvalidAccess = 80,         // "Invalid ACCESS specifier"
    InvalidCombination = 81,    // "Invalid combination of specifiers"
    NotAFormat = 83,            // "Label does not reference a format statement"
    PastInternalFile = 89,      // "Attempt to write past end of internal file"
    Incompatible = 90,          // "File access and properties are incompatible"
    NotConnected = 94,          // "Unit has neither been OPENed nor preconnected"
    DirectRecordNumber = 95,    // "Invalid direct access record number"
    DirectPositioning = 96,     // "Illegal operation (BACKSPACE/ENDFILE/REWIND) on a direct access file"
    ListDirectedDirect = 100,   // "List-directed input/output is not allowed with direct access"
    InternalDirect = 101,       // "Direct access is not allowed with an internal file"
    AtEndOfFile = 104,          // "File positioned at end-of-file"
    WriteReadOnly = 139,        // "You may not write to a file that is 'READONLY'"
    EncodeCount = 150,          // "Count for ENCODE/DECODE must be in the range 1 to 32767"
    InvalidStatus = 152,        // "Invalid STATUS specifier"
    PrinterRead = 190,          // "Attempt to read from a file opened with FORM='PRINTER'"
    ReadWriteOnly = 208,        // "You may not read from a file that is write-only"
    AdvanceHere = 214,          // "You cannot use an ADVANCE specifier here"
    RecordTooShort = 215,       // "Input record too short"
    NestedTransfer = 410,       // "A function called from within an I/O statement has itself performed I/O"
    NestedSameUnit = 433,       // "A function called from within an I/O statement has performed I/O on the same unit"
};
}
