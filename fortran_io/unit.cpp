// Units and the unit list.
#include "unit.h"
#include "io_platform.h"
#include "statement_block.h"

#include <new>

namespace {

// Bits of the first status word: the flag shown at each bit.
struct StatusBit {
    IOStatus::Flag flag;
    int bit;
};
constexpr StatusBit kStatusWordBits[] = {
    {IOStatus::BlankNull, 30},  {IOStatus::Formatted, 29},      {IOStatus::Direct, 28},
    {IOStatus::Opened, 27},     {IOStatus::AtEndOfFile, 26},    {IOStatus::Scratch, 25},
    {IOStatus::Append, 24},     {IOStatus::LastWrite, 23},      {IOStatus::LastRead, 22},
    {IOStatus::Transparent, 21}, {IOStatus::Rewound, 13},       {IOStatus::AfterBackspace, 12},
    {IOStatus::PrinterLineFeed, 11}, {IOStatus::LastFormattedRead, 10}, {IOStatus::FixedLength, 9},
    {IOStatus::ReadOnly, 8},
};
constexpr StatusBit kStatusWord1Bits[] = {
    {IOStatus::PadNo, 7}, {IOStatus::DelimQuote, 6}, {IOStatus::DelimApostrophe, 5},
    {IOStatus::WriteAllowed, 4}, {IOStatus::ReadAllowed, 3},
};

// A nonzero flag sets its bit; a flag missing from the table, such as Reserved, is not reported.
template <size_t N>
uint32_t pack(const IOStatus &status, const StatusBit (&bits)[N])
{
    uint32_t word = 0;
    for (const StatusBit &b : bits)
        if (status[b.flag])
            word |= 1u << b.bit;
    return word;
}

}  // namespace

void IOStatus::clear() { memset(flag, 0, sizeof flag); }

void Unit::initialise(int unitNumber, bool isBuffered)
{
    // The memset would lose the buffer, so pointer and capacity are carried across it.
    char *keptBuffer = fileBuffer;
    const int32_t keptCapacity = keptBuffer ? bufferCapacity : 0;
    memset(this, 0, sizeof *this);
    fileBuffer = keptBuffer;
    bufferCapacity = keptCapacity;
    number = unitNumber;
    serial = io.unitSerial++;
    status.clear();
    if (isBuffered) {
        // A kept buffer has just its first kFileBufferSize bytes zeroed, even when its capacity is
        // larger.
        if (fileBuffer)
            memset(fileBuffer, 0, kFileBufferSize);
        else if ((fileBuffer = static_cast<char *>(operator new(kFileBufferSize, std::nothrow))))
            memset(fileBuffer, 0, kFileBufferSize);
        else
            IO_out_of_memory("Not enough memory to allocate new file buffer");
    }
    buffered = isBuffered;
}

Unit *Unit::create(int unitNumber, bool isBuffered)
{
    Unit *unit = static_cast<Unit *>(operator new(sizeof(Unit), std::nothrow));
    if (!unit)
        IO_out_of_memory("Not enough memory to allocate new unit");
    // initialise() reads fileBuffer before it clears the record, and operator new leaves it
    // undefined.
    unit->fileBuffer = nullptr;
    unit->initialise(unitNumber, isBuffered);
    return unit;
}

void Unit::close()
{
    if (number >= 0 && status[IOStatus::Opened]) {
        beginIO(CLOS);
        // The members are still used after doIO(), so the statement must not destroy the unit.
        io.current->closeDestroysUnit = 0;
        setOption(io_code::Unit, type_code::Integer4, reinterpret_cast<char *>(&number), 0);
        doIO();
    }
    // Each release matches its allocator: free() here, operator delete for the buffer. The nulled
    // pointers make a second close() harmless.
    free(savedRecord);
    savedRecord = nullptr;
    operator delete(fileBuffer);
    fileBuffer = nullptr;
    bufferCapacity = 0;
}

void Unit::clear()
{
    status.clear();
    share = 0;
}

// Bit 31 is set whatever the flags. A formatted, opened Console unit with no other flag gives
// 0x80000000 + 0x28000000 + 0x00080000 = 0xA8080000.
uint32_t Unit::iostatus() const
{
    return 0x80000000u | pack(status, kStatusWordBits) | static_cast<uint32_t>(kind) << 19;
}

// The share value takes bits 0 to 2, below the lowest flag bit, 3: read and write allowed with
// share 2 give 8 + 16 + 2 = 26.
uint32_t Unit::iostatus1() const { return pack(status, kStatusWord1Bits) | (share & 7); }

// The new unit hides older ones of the same number, so a cached older match has to be dropped.
void UnitList::insert(Unit *unit)
{
    lastFound = nullptr;
    unit->next = head;
    head = unit;
}

Unit *UnitList::create(int number, bool buffered)
{
    Unit *unit = Unit::create(number, buffered);
    insert(unit);
    return unit;
}

void UnitList::remove(Unit *unit)
{
    lastFound = nullptr;
    // Walking the links rather than the units lets the head be unlinked like any other; a unit not
    // in the list changes nothing here.
    for (Unit **link = &head; *link; link = &(*link)->next) {
        if (*link == unit) {
            *link = unit->next;
            unit->next = nullptr;
            return;
        }
    }
}

// Unlinks the newest unit of that number without closing or freeing it; the caller takes it over,
// or gets null.
Unit *UnitList::remove(int number)
{
    Unit *unit = getUnit(number);
    if (unit)
        remove(unit);
    return unit;
}

// The unit stays linked while it is closed: its CLOSE statement looks it up.
void UnitList::destroy(Unit *unit)
{
    unit->close();
    remove(unit);
    operator delete(unit);
}

void UnitList::destroy(int number)
{
    if (Unit *unit = getUnit(number))
        destroy(unit);
}

void UnitList::destroyAll()
{
    while (Unit *unit = head) {
        unit->close();   // its CLOSE statement may look units up
        head = unit->next;
        // Must precede the delete, or the next getUnit() could read a freed unit.
        lastFound = nullptr;
        operator delete(unit);
    }
}

Unit *UnitList::getUnit(int number) const
{
    // Valid because insert() and both ways of unlinking reset lastFound; a failed search leaves it
    // as it was.
    if (lastFound && lastFound->number == number)
        return lastFound;
    for (Unit *unit = head; unit; unit = unit->next)
        if (unit->number == number)
            return lastFound = unit;
    return nullptr;
}

// Leaves lastFound alone: a match by serial may be an older unit hidden by a newer one of the same
// number.
Unit *UnitList::getFUnit(int serial) const
{
    for (Unit *unit = head; unit; unit = unit->next)
        if (unit->serial == serial)
            return unit;
    return nullptr;
}
