// A unit: one connection of a Fortran unit number, and the list of them.
#pragma once

#include <cstdint>

// The status flags of a unit, in their stored order.
struct IOStatus {
    enum Flag : int {
        BlankNull,          // BLANK='NULL'
        Formatted,          // FORM is FORMATTED or PRINTER
        Direct,             // ACCESS='DIRECT'
        Opened,             // connected by OPEN; closing runs a CLOSE statement
        AtEndOfFile,
        Scratch,
        Append,
        LastRead,           // last operation was a read
        LastWrite,          // last operation was a write
        Transparent,
        Rewound,
        AfterBackspace,
        PrinterLineFeed,    // a FORM='PRINTER' file owes a line feed
        LastFormattedRead,  // last formatted statement was a READ
        FixedLength,        // sequential with RECL=
        ReadOnly,
        PadNo,
        DelimQuote,
        DelimApostrophe,
        ReadAllowed,
        WriteAllowed,
        Reserved,
        Count
    };
    int32_t flag[Count];

    void clear();
    int32_t &operator[](Flag f) { return flag[f]; }
    int32_t operator[](Flag f) const { return flag[f]; }
};

// Unit kinds: where the unit's records go.
namespace unit_kind {
enum : int32_t {
    Driver = 0,          // a device driver routine; also unit -1
    Console = 1,
    Window = 2,          // GUI text window or edit box
    SequentialDisk = 7,
    DirectDisk = 8,      // also sequential with fixed-length records
    PrinterDisk = 9,
};
inline bool is_disk(int32_t kind) { return kind >= SequentialDisk && kind <= PrinterDisk; }
}

// The saved partial record of a non-advancing statement: positions relative
// to the record start (`position` is that offset plus one, 0 when empty),
// then the characters.
struct SavedRecord {
    int32_t position;
    int32_t filledTo;
    int32_t highWater;
    int32_t capacity;
    char text[1];
};

constexpr int kFileBufferSize = 8192;
constexpr int kPathSize = 260;

struct Unit {
    Unit *next;
    int32_t number;        // -1: internal files and statements without a unit; -2: OPEN's probe
    int32_t record;        // records since the last positioning, or the current direct record
    int32_t recl;
    int32_t recordCount;   // direct access: records the file holds
    SavedRecord *savedRecord;
    void *driver;          // kind 0: the driver routine; kind 2: the window or edit box
    int32_t kind;
    int32_t share;         // SHARE= position minus 1
    IOStatus status;
    int32_t guiSubKind;    // kind 2: 0 text window, 1 edit box
    int32_t serial;
    char path[kPathSize];
    // The file layer's part.
    void *handle;
    uint32_t access;
    char *fileBuffer;
    int64_t logicalPos;
    int64_t physicalPos;
    int64_t bufferPos;
    int64_t fileEnd;
    int32_t readIndex;
    int32_t writeIndex;
    int32_t bufferCount;
    int32_t dirty;
    int32_t buffered;
    int32_t shared;
    int32_t tabs;
    int32_t positionState;
    int32_t bufferCapacity;   // bytes of fileBuffer; 0: kFileBufferSize

    // Clears the record (keeping its file buffer), numbers it and gives it
    // the next serial number; a buffered unit gets a zeroed file buffer.
    void initialise(int number, bool buffered);
    // A new record, initialised.
    static Unit *create(int number, bool buffered);
    // Runs a CLOSE statement for a unit opened by OPEN, then frees the saved
    // record and the file buffer (not the record itself).
    void close();
    void clear();
    // The packed status words of the stream status inquiry.
    uint32_t iostatus() const;
    uint32_t iostatus1() const;
};

// The connected units, newest first; a lookup answers the first match.
struct UnitList {
    Unit *head;
    // The unit the last lookup by number found: the first of its number
    // until a unit is linked or unlinked.
    mutable Unit *lastFound;

    void insert(Unit *unit);
    Unit *create(int number, bool buffered);
    void remove(Unit *unit);
    Unit *remove(int number);
    void destroy(Unit *unit);
    void destroy(int number);
    void destroyAll();
    Unit *getUnit(int number) const;
    Unit *getFUnit(int serial) const;
    Unit *first() const { return head; }
};
