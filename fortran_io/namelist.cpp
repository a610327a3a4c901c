// Namelist statements: RNML__ finds "&" and the group's name in the input
// and assigns the values given for any of the group's items until "/";
// WNML__ writes every item as "name = value" lines between "&name" and "/".
// The group records the compiler builds are read in place (namelist.h);
// values are written by the list-directed editors and read by the readers
// here. Pure logic over the record buffer, fuzzed natively
// (tests/fuzz/namelist_input.cpp).
#include "namelist.h"

#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "real_items.h"
#include "statement_bodies.h"

namespace {

using namelist::ItemDescriptor;
using namelist::Section;
using namelist::kMaxRank;

constexpr int kNameBuffer = 180;
constexpr int kKeptDigits = 800;
constexpr int64_t kExponentLimit = 999999999;

bool blank(char c) { return c == ' ' || c == '\t'; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool name_character(char c) { return letter(c) || digit(c) || c == '_'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The element size of an item: the CHARACTER length, a structure's
// instance size, else its type's size.
int64_t element_size(const ItemDescriptor &d)
{
    if (d.type == type_code::Character || d.type == type_code::NamelistItem)
        return d.length;
    return type_size_of(d.type);
}

// ---- Input --------------------------------------------------------------------------

// Reads one group from the statement's records, the cursor being the
// block's record position.
class Reader {
public:
    explicit Reader(IO_type &b, const unsigned char *group) : b_(b), group_(group) {}
    void findGroup();
    void readItems();

private:
    bool atEnd() const { return b_.recordPos > b_.filledTo; }
    char peek() const { return *b_.recordPos; }
    bool nextRecord();
    void take(char c, int error);
    void skipBlanks();
    void skipSpace();
    bool checkNamelistId(const char *name, int length);
    int readNamelistId(char *buffer);
    void readEntry(const unsigned char *entry);
    void readSubscripts(const ItemDescriptor &d, Section &s);
    void readSubstring(const ItemDescriptor &d, Section &s);
    bool getInteger(int64_t &value);
    void readValue(int type, char *address, int length);
    void readInteger(char *address, int size);
    void readReal(char *address, int size);
    void readComplex(char *address, int size);
    void readLogical(char *address, int size);
    void readCharacter(char *address, int length);
    void readArray(const ItemDescriptor &d, const Section &s, int64_t offset);
    bool nextItemFollows();
    void readStructure(const ItemDescriptor &d, const unsigned char *components, const Section &s, int64_t offset);
    const unsigned char *readComponents(const unsigned char *descriptor, int count, int64_t offset);

    IO_type &b_;
    const unsigned char *group_;
};

// The next record into the buffer; false at the end of the file.
bool Reader::nextRecord()
{
    b_.recordStart = b_.recordPos = b_.dataStart;
    b_.filledTo = b_.dataStart - 1;
    RSF3__();
    b_.recordPos = b_.recordStart;
    return !b_.endOfFileSeen;
}

// `c` at the cursor, consumed; anything else is `error`.
void Reader::take(char c, int error)
{
    if (atEnd() || peek() != c)
        IO_error(error);
    ++b_.recordPos;
}

void Reader::skipBlanks()
{
    while (!atEnd() && blank(peek()))
        ++b_.recordPos;
}

// Blanks, line ends and "!" comments, over records; the file ending here
// ends it inside the group.
void Reader::skipSpace()
{
    for (;;) {
        while (!atEnd() && space(peek()))
            ++b_.recordPos;
        if (!atEnd() && peek() != '!')
            return;
        if (!nextRecord())
            IO_error(io_error::NamelistSyntax);
    }
}

// The input after "&" against a group name: true when the whole name
// matched and a blank or the record's end follows. The input character
// that differs is consumed.
bool Reader::checkNamelistId(const char *name, int length)
{
    int i = 0;
    while (i < length && !atEnd()) {
        const char c = upper(*b_.recordPos++);
        if (c != name[i])
            break;
        ++i;
    }
    return i == length && (atEnd() || blank(peek()));
}

// A name of letters, digits and "_", upper-cased into the blank-filled
// buffer: its length. A name longer than the buffer is read to its end and
// is no name of the group.
int Reader::readNamelistId(char *buffer)
{
    memset(buffer, ' ', kNameBuffer);
    int n = 0;
    bool tooLong = false;
    while (!atEnd() && name_character(peek())) {
        const char c = upper(*b_.recordPos++);
        if (n < kNameBuffer)
            buffer[n++] = c;
        else
            tooLong = true;
    }
    if (n == 0)
        IO_error(io_error::NamelistSyntax);
    if (tooLong)
        IO_error(io_error::NamelistIdentifier);
    return n;
}

// Group search: "&" in a record, then the group's name (or the part of it
// after its first "!"). The end of the file is the end-of-file condition.
void Reader::findGroup()
{
    const namelist::Name name = namelist::group_name(group_);
    const char *bang = static_cast<const char *>(memchr(name.text, '!', static_cast<size_t>(name.length)));
    for (;;) {
        skipBlanks();
        char *amp = atEnd() ? nullptr
                            : static_cast<char *>(memchr(b_.recordPos, '&', static_cast<size_t>(b_.filledTo - b_.recordPos + 1)));
        if (!amp) {
            if (!nextRecord())
                IO_end_of_file();
            continue;
        }
        b_.recordPos = amp + 1;
        char *const from = b_.recordPos;
        if (checkNamelistId(name.text, name.length))
            return;
        if (bang && !atEnd() && !blank(peek())) {
            char *const stopped = b_.recordPos;
            b_.recordPos = from;
            if (checkNamelistId(bang + 1, static_cast<int>(name.text + name.length - (bang + 1))))
                return;
            if (b_.recordPos < stopped)
                b_.recordPos = stopped;
        }
    }
}

// Items until "/": a name, its entry, then its values.
void Reader::readItems()
{
    char name[kNameBuffer];
    for (;;) {
        skipSpace();
        if (peek() == ',') {
            ++b_.recordPos;
            skipSpace();
            if (peek() != '/' && !name_character(peek()))
                IO_error(io_error::NamelistSyntax);
        }
        if (peek() == '/')
            return;
        if (!name_character(peek()))
            IO_error(io_error::NamelistEnd);
        const int n = readNamelistId(name);
        const unsigned char *entry = namelist::find_namelist_id(group_, name, n + 1);
        if (!entry)
            IO_error(io_error::NamelistIdentifier);
        readEntry(entry);
    }
}

void Reader::readEntry(const unsigned char *entry)
{
    const unsigned char *descriptor = namelist::entry_descriptor(entry);
    if (descriptor[0] == type_code::NamelistItem) {
        const ItemDescriptor d = namelist::namelist_copy(descriptor);
        Section s = namelist::initialise_subscripts(d);
        skipBlanks();
        if (!atEnd() && peek() == '(' && d.rank > 0)
            readSubscripts(d, s);
        skipBlanks();
        take('=', io_error::InvalidCharacter);
        skipBlanks();
        if (atEnd())
            IO_error(io_error::NamelistEnd);
        readStructure(d, namelist::next_descriptor(descriptor), s, 0);
        return;
    }
    const ItemDescriptor d = namelist::entry_copy(descriptor);
    Section s = namelist::initialise_subscripts(d);
    skipBlanks();
    if (!atEnd() && peek() == '(' && (d.rank > 0 || d.type == type_code::Character)) {
        if (d.rank > 0)
            readSubscripts(d, s);
        else
            readSubstring(d, s);
    }
    skipSpace();
    take('=', io_error::InvalidCharacter);
    skipSpace();
    if (d.rank == 0)
        readValue(d.type, d.address + s.subStart - 1, s.subEnd - s.subStart + 1);
    else
        readArray(d, s, 0);
    skipBlanks();
}

// An optionally signed decimal integer at the cursor, blanks before it
// skipped; false when there are no digits (nothing consumed but blanks).
bool Reader::getInteger(int64_t &value)
{
    skipBlanks();
    char *const start = b_.recordPos;
    bool negative = false;
    if (!atEnd() && (peek() == '+' || peek() == '-')) {
        negative = peek() == '-';
        ++b_.recordPos;
    }
    if (atEnd() || !digit(peek())) {
        b_.recordPos = start;
        return false;
    }
    int64_t v = 0;
    while (!atEnd() && digit(peek())) {
        if (v < kExponentLimit)
            v = v * 10 + (*b_.recordPos - '0');
        ++b_.recordPos;
    }
    value = negative ? -v : v;
    return true;
}

// "(" subscripts ")" of an array: one per dimension, i or i:j with either
// part left out; a substring may follow for CHARACTER.
void Reader::readSubscripts(const ItemDescriptor &d, Section &s)
{
    ++b_.recordPos;   // the "("
    for (int k = 0; k < d.rank; ++k) {
        int64_t from = d.lower[k], to = d.upper[k], v;
        const bool first = getInteger(v);
        if (first)
            from = to = v;
        skipBlanks();
        bool colon = false;
        if (!atEnd() && peek() == ':') {
            colon = true;
            ++b_.recordPos;
            to = getInteger(v) ? v : d.upper[k];
            if (!first)
                from = d.lower[k];
            skipBlanks();
        }
        if (atEnd())
            IO_error(io_error::NamelistSyntax);
        if (!first && !colon)
            IO_error(io_error::InvalidCharacter);
        if (from > to || from < d.lower[k] || to > d.upper[k])
            IO_error(io_error::NamelistSubscriptRange);
        s.start[k] = static_cast<int32_t>(from);
        s.end[k] = static_cast<int32_t>(to);
        const char c = *b_.recordPos++;
        const bool last = k == d.rank - 1;
        if (c == (last ? ')' : ','))
            continue;
        if (c == ')' || c == ',')
            IO_error(io_error::NamelistSubscriptCount);
        IO_error(io_error::InvalidCharacter);
    }
    s.given = 1;
    if (d.type == type_code::Character) {
        skipBlanks();
        if (!atEnd() && peek() == '(')
            readSubstring(d, s);
    }
}

// "(i:j)" of a CHARACTER item: i from 1, j to the length.
void Reader::readSubstring(const ItemDescriptor &d, Section &s)
{
    ++b_.recordPos;   // the "("
    int64_t from = 1, to = d.length, v;
    if (getInteger(v))
        from = v;
    skipBlanks();
    take(':', io_error::NamelistSyntax);
    if (getInteger(v))
        to = v;
    skipBlanks();
    take(')', io_error::NamelistSyntax);
    if (from < 1 || from > to || to > d.length)
        IO_error(io_error::NamelistSubscriptRange);
    s.subStart = static_cast<int32_t>(from);
    s.subEnd = static_cast<int32_t>(to);
}

// One value into an item of `type` by its reader; structures are read
// component by component, and other types take nothing.
void Reader::readValue(int type, char *address, int length)
{
    switch (type) {
    case type_code::Integer1: readInteger(address, 1); break;
    case type_code::Integer2: readInteger(address, 2); break;
    case type_code::Integer4: readInteger(address, 4); break;
    case type_code::Integer8: readInteger(address, 8); break;
    case type_code::Real4: readReal(address, 4); break;
    case type_code::Real8: readReal(address, 8); break;
    case type_code::Real10: readReal(address, 10); break;
    case type_code::Complex8: readComplex(address, 4); break;
    case type_code::Complex16: readComplex(address, 8); break;
    case type_code::Complex20: readComplex(address, 10); break;
    case type_code::Logical1: readLogical(address, 1); break;
    case type_code::Logical2: readLogical(address, 2); break;
    case type_code::Logical4: readLogical(address, 4); break;
    case type_code::Character: readCharacter(address, length); break;
    default: break;
    }
}

// An optionally signed decimal integer within the item's range (else 53,
// the item unchanged).
void Reader::readInteger(char *address, int size)
{
    bool negative = false;
    if (!atEnd() && (peek() == '+' || peek() == '-')) {
        negative = peek() == '-';
        ++b_.recordPos;
    }
    if (atEnd() || !digit(peek()))
        IO_error(io_error::DigitsExpected);
    const uint64_t limit = (uint64_t{1} << (size * 8 - 1)) - (negative ? 0 : 1);
    uint64_t magnitude = 0;
    bool over = false;
    while (!atEnd() && digit(peek())) {
        const unsigned d = static_cast<unsigned>(*b_.recordPos++ - '0');
        if (magnitude > (limit - d) / 10)
            over = true;
        else
            magnitude = magnitude * 10 + d;
    }
    if (over)
        IO_error(io_error::DataOutOfRange);
    const int64_t value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    switch (size) {
    case 1: { const int8_t v = static_cast<int8_t>(value); memcpy(address, &v, 1); break; }
    case 2: { const int16_t v = static_cast<int16_t>(value); memcpy(address, &v, 2); break; }
    case 4: { const int32_t v = static_cast<int32_t>(value); memcpy(address, &v, 4); break; }
    default: memcpy(address, &value, 8); break;
    }
}

// Sign, digits with an optional point and fraction (or a point and
// digits), an optional exponent E, e, D or d with sign and digits: the
// nearest number of the item's kind (53 beyond its range).
void Reader::readReal(char *address, int size)
{
    bool negative = false;
    if (!atEnd() && (peek() == '+' || peek() == '-')) {
        negative = peek() == '-';
        ++b_.recordPos;
    }
    if (atEnd() || (!digit(peek()) && peek() != '.'))
        IO_error(io_error::DigitsExpected);
    if (peek() == '.' && b_.recordPos < b_.filledTo && !digit(b_.recordPos[1]))
        IO_error(io_error::InvalidCharacter);
    char digits[kKeptDigits];
    int kept = 0;
    bool more = false, point = false, any = false;
    int64_t significant = 0, fraction = 0;
    while (!atEnd()) {
        const char c = peek();
        if (c == '.' && !point) {
            point = true;
        } else if (digit(c)) {
            any = true;
            if (point)
                ++fraction;
            if (significant || c != '0') {
                ++significant;
                if (kept < kKeptDigits)
                    digits[kept++] = c;
                else if (c != '0')
                    more = true;
            }
        } else {
            break;
        }
        ++b_.recordPos;
    }
    if (!any)
        IO_error(io_error::DigitsExpected);
    int64_t exponent = 0;
    if (!atEnd() && (peek() == 'E' || peek() == 'e' || peek() == 'D' || peek() == 'd')) {
        ++b_.recordPos;
        bool exponentNegative = false;
        if (!atEnd() && (peek() == '+' || peek() == '-')) {
            exponentNegative = peek() == '-';
            ++b_.recordPos;
        }
        if (atEnd() || !digit(peek()))
            IO_error(io_error::DigitsExpected);
        while (!atEnd() && digit(peek())) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (*b_.recordPos - '0');
            ++b_.recordPos;
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    const conversion::decimal_significand number{digits, kept, more, significant - fraction + exponent};
    conversion::binary_number binary;
    if (!conversion::read_significand(number, real_items::kind_of(size).format, binary))
        IO_error(io_error::DataOutOfRange);
    real_items::store(address, size, binary, negative);
}

// "(" real part "," imaginary part ")", blanks and record ends around the parts.
void Reader::readComplex(char *address, int partSize)
{
    take('(', io_error::InvalidCharacter);
    skipSpace();
    readReal(address, partSize);
    skipSpace();
    take(',', io_error::NamelistSyntax);
    skipSpace();
    readReal(address + partSize, partSize);
    skipSpace();
    take(')', io_error::NamelistSyntax);
}

// An optional ".", then T or F; the rest of the word is skipped.
void Reader::readLogical(char *address, int size)
{
    if (!atEnd() && peek() == '.') {
        ++b_.recordPos;
        if (atEnd())
            IO_error(io_error::InvalidCharacter);
    }
    if (atEnd())
        IO_error(io_error::NamelistSyntax);
    const char c = upper(*b_.recordPos++);
    if (c != 'T' && c != 'F')
        IO_error(io_error::NamelistSyntax);
    while (!atEnd() && !blank(peek()) && peek() != ',' && peek() != '/')
        ++b_.recordPos;
    const int32_t value = c == 'T' ? 1 : 0;
    memset(address, 0, static_cast<size_t>(size));
    memcpy(address, &value, 1);
}

// A constant in apostrophes or quotes, a doubled closing character for
// one, continued over records; characters past the length are dropped, a
// shorter value padded with blanks.
void Reader::readCharacter(char *address, int length)
{
    if (atEnd() || (peek() != '\'' && peek() != '"'))
        IO_error(io_error::InvalidCharacter);
    const char q = *b_.recordPos++;
    int n = 0;
    for (;;) {
        if (atEnd()) {
            // The constant goes on in the next record, past its leading
            // blanks and line ends; a record of a comment is skipped.
            do {
                if (!nextRecord())
                    IO_error(io_error::NamelistSyntax);
                while (!atEnd() && space(peek()))
                    ++b_.recordPos;
            } while (atEnd() || peek() == '!');
            continue;
        }
        const char c = *b_.recordPos++;
        if (c == q) {
            if (atEnd() || peek() != q)
                break;
            ++b_.recordPos;
        }
        if (n < length)
            address[n++] = c;
    }
    if (n < length)
        memset(address + n, ' ', static_cast<size_t>(length - n));
}

// Ahead of a value: the next word (up to a blank, "/", ",", "=" or the
// record's end) and the blanks after it lead to "=": the next item's name.
bool Reader::nextItemFollows()
{
    const char *p = b_.recordPos;
    const char *const end = b_.filledTo;
    while (p <= end && !blank(*p) && *p != '/' && *p != ',' && *p != '=')
        ++p;
    while (p <= end && blank(*p))
        ++p;
    return p <= end && *p == '=';
}

// Values for the elements of a section in array element order: null
// values, r* repeats (203 past the last element), until the next item's
// name or "/".
void Reader::readArray(const ItemDescriptor &d, const Section &s, int64_t offset)
{
    namelist::ElementWalk walk(d, s, offset);
    const int64_t count = walk.count();
    const int subLength = s.subEnd - s.subStart + 1;
    for (int64_t i = 0; i < count;) {
        skipSpace();
        const char c = peek();
        if (c == ',') {
            ++b_.recordPos;
            walk.next();
            ++i;
            continue;
        }
        if (c == '/')
            return;
        if (c != '\'' && c != '"' && nextItemFollows())
            return;
        int64_t repeat = 1;
        if (digit(c)) {
            const char *p = b_.recordPos;
            int64_t r = 0;
            while (p <= b_.filledTo && digit(*p)) {
                if (r < kExponentLimit)
                    r = r * 10 + (*p - '0');
                ++p;
            }
            while (p <= b_.filledTo && blank(*p))
                ++p;
            if (p <= b_.filledTo && *p == '*') {
                if (r == 0)
                    IO_error(io_error::RepeatCount);
                b_.recordPos = const_cast<char *>(p) + 1;
                repeat = r;
                skipSpace();
                if (peek() == ',') {
                    ++b_.recordPos;
                    if (repeat > count - i)
                        IO_error(io_error::NamelistTooManyValues);
                    for (int64_t k = 0; k < repeat; ++k)
                        walk.next();
                    i += repeat;
                    continue;
                }
            }
        }
        char *const element = walk.element() + s.subStart - 1;
        readValue(d.type, element, subLength);
        if (repeat > count - i)
            IO_error(io_error::NamelistTooManyValues);
        const int64_t bytes = d.type == type_code::Character ? subLength : element_size(d);
        walk.next();
        for (int64_t k = 1; k < repeat; ++k) {
            memcpy(walk.element() + s.subStart - 1, element, static_cast<size_t>(bytes));
            walk.next();
        }
        i += repeat;
        skipBlanks();
        if (!atEnd() && peek() == ',')
            ++b_.recordPos;
    }
}

// The instances of a structure item the section selects, each component by
// component.
void Reader::readStructure(const ItemDescriptor &d, const unsigned char *components, const Section &s,
                           int64_t offset)
{
    namelist::ElementWalk walk(d, s, offset);
    for (int64_t i = walk.count(); i > 0; --i, walk.next())
        readComponents(components, d.components, walk.offset());
}

// `count` component descriptors from `descriptor`: scalars and arrays by
// their readers, nested structures instance by instance. Answers the
// descriptor past the last one walked.
const unsigned char *Reader::readComponents(const unsigned char *descriptor, int count, int64_t offset)
{
    for (int i = 0; i < count; ++i) {
        const ItemDescriptor d = namelist::namelist_copy(descriptor);
        const Section s = namelist::initialise_subscripts(d);
        const unsigned char *after = namelist::next_descriptor(descriptor);
        if (d.type == type_code::NamelistItem) {
            namelist::ElementWalk walk(d, s, offset);
            const unsigned char *end = namelist::skip_components(after, d.components);
            for (int64_t k = walk.count(); k > 0; --k, walk.next())
                readComponents(after, d.components, walk.offset());
            descriptor = end;
            continue;
        }
        skipSpace();
        if (d.rank == 0)
            readValue(d.type, d.address + offset, d.length);
        else
            readArray(d, s, offset);
        descriptor = after;
    }
    return descriptor;
}

// ---- Output -------------------------------------------------------------------------

// Values on the current output line of structure output; it carries over
// from one structure and one statement to the next.
int32_t structureValues;

class Writer {
public:
    explicit Writer(IO_type &b, Unit &unit) : b_(b), unit_(unit) {}
    void start();
    void writeGroup(const unsigned char *group);

private:
    int used() const { return static_cast<int>(b_.recordPos - b_.recordStart); }
    void string(const char *text) { stringLength(text, static_cast<int>(strlen(text))); }
    void stringLength(const char *text, int length);
    void line();
    void value(char *address, int type, int length);
    void character(const char *text, int length);
    void array(const ItemDescriptor &d, int64_t offset);
    const unsigned char *components(const unsigned char *descriptor, int count, int64_t offset);

    IO_type &b_;
    Unit &unit_;
    int bound_ = 0;
};

// The record of each line: the unit's record length (the record buffer's
// on the console, or when larger), from the buffer's start.
void Writer::start()
{
    const bool console = unit_.kind == unit_kind::Console;
    bound_ = console || unit_.recl <= 0 || unit_.recl > b_.bufferSize ? b_.bufferSize : unit_.recl;
    b_.recordLength = bound_;
    b_.recordLast = b_.recordStart + bound_ - 1;
}

// Text appended to the line: a line past the bound is error 200.
void Writer::stringLength(const char *text, int length)
{
    if (length <= 0)
        return;
    if (used() + static_cast<int64_t>(length) > bound_)
        IO_error(io_error::NamelistBufferOverflow);
    memcpy(b_.recordPos, text, static_cast<size_t>(length));
    b_.recordPos += length;
    if (b_.highWater < b_.recordPos)
        b_.highWater = b_.recordPos;
    if (b_.filledTo < b_.recordPos - 1)
        b_.filledTo = b_.recordPos - 1;
}

// The line as a text record (its trailing blanks kept), then a fresh record.
void Writer::line()
{
    const char *end = b_.highWater > b_.recordPos ? b_.highWater : b_.recordPos;
    const int length = static_cast<int>(end - b_.recordStart);
    if (unit_.kind == unit_kind::Console) {
        sys_consoleWriteLine(b_.recordStart, length);
    } else {
        int err = 0;
        sys_fileWriteText(b_.statementUnit, b_.recordStart, length, err);
        if (err)
            IO_system_error(err, "write_namelist_line");
    }
    do_formatted_io_initialisation();
    b_.recordLast = b_.recordStart + bound_ - 1;
}

// A CHARACTER value between its delimiters (quotes under DELIM='QUOTE'),
// an embedded delimiter doubled so that the value reads back.
void Writer::character(const char *text, int length)
{
    const char q = unit_.status[IOStatus::DelimQuote] ? '"' : '\'';
    const char delimiter[2] = {q, q};
    stringLength(delimiter, 1);
    for (int i = 0; i < length;) {
        const char *found = static_cast<const char *>(memchr(text + i, q, static_cast<size_t>(length - i)));
        const int run = found ? static_cast<int>(found - (text + i)) + 1 : length - i;
        stringLength(text + i, run);
        if (found)
            stringLength(delimiter, 1);
        i += run;
    }
    stringLength(delimiter, 1);
}

void Writer::value(char *address, int type, int length)
{
    int one = 1;
    switch (type) {
    case type_code::Integer1: case type_code::Integer2: case type_code::Integer4: case type_code::Integer8:
        b_.itemSize = type_size_of(type);
        I_WSF_main(address, 1);
        break;
    case type_code::Real4: case type_code::Real8: case type_code::Real10:
        b_.itemSize = type_size_of(type);
        R_WSF_main(address, 1);
        break;
    case type_code::Complex8: C8__WSF(address, &one); break;
    case type_code::Complex16: CD__WSF(address, &one); break;
    case type_code::Complex20: CX__WSF(address, &one); break;
    case type_code::Logical1: case type_code::Logical2: case type_code::Logical4: {
        bool set = false;
        for (int i = 0; i < type_size_of(type); ++i)
            set = set || address[i] != 0;
        string(set ? "T" : "F");
        break;
    }
    case type_code::Character: character(address, length); break;
    default: break;
    }
    if (b_.filledTo < b_.recordPos - 1)
        b_.filledTo = b_.recordPos - 1;
}

// Every element in array element order, each followed by a blank, four
// to a line.
void Writer::array(const ItemDescriptor &d, int64_t offset)
{
    const Section s = namelist::initialise_subscripts(d);
    namelist::ElementWalk walk(d, s, offset);
    int onLine = 0;
    for (int64_t i = walk.count(); i > 0; --i, walk.next()) {
        value(walk.element(), d.type, d.length);
        string(" ");
        if (++onLine == 4) {
            line();
            onLine = 0;
        }
    }
    if (onLine)
        line();
}

// Every component value in order, a line whenever four values are on it.
const unsigned char *Writer::components(const unsigned char *descriptor, int count, int64_t offset)
{
    for (int i = 0; i < count; ++i) {
        const ItemDescriptor d = namelist::namelist_copy(descriptor);
        const unsigned char *after = namelist::next_descriptor(descriptor);
        if (d.type == type_code::NamelistItem) {
            const Section s = namelist::initialise_subscripts(d);
            namelist::ElementWalk walk(d, s, offset);
            for (int64_t k = walk.count(); k > 0; --k, walk.next())
                components(after, d.components, walk.offset());
            descriptor = namelist::skip_components(after, d.components);
            continue;
        }
        const Section s = namelist::initialise_subscripts(d);
        namelist::ElementWalk walk(d, s, offset);
        for (int64_t k = walk.count(); k > 0; --k, walk.next()) {
            value(walk.element(), d.type, d.length);
            if (d.rank > 0)
                string(" ");
            if (++structureValues == 4) {
                line();
                structureValues = 0;
            }
        }
        descriptor = after;
    }
    return descriptor;
}

void Writer::writeGroup(const unsigned char *group)
{
    const namelist::Name name = namelist::group_name(group);
    string("&");
    stringLength(name.text, name.length);
    line();
    const unsigned char *entry = namelist::first_entry(group);
    for (int32_t i = namelist::entry_count(group); i > 0; --i, entry = namelist::NamelistEntryID_next(entry)) {
        // Structure output leaves its last line open: the next name follows
        // a blank, so that the line reads back.
        if (used() > 0)
            string(" ");
        const namelist::Name item = namelist::entry_name(entry);
        stringLength(item.text, item.length);
        string(" = ");
        const unsigned char *descriptor = namelist::entry_descriptor(entry);
        if (descriptor[0] == type_code::NamelistItem) {
            const ItemDescriptor d = namelist::namelist_copy(descriptor);
            const Section s = namelist::initialise_subscripts(d);
            namelist::ElementWalk walk(d, s, 0);
            for (int64_t k = walk.count(); k > 0; --k, walk.next())
                components(namelist::next_descriptor(descriptor), d.components, walk.offset());
            continue;
        }
        const ItemDescriptor d = namelist::entry_copy(descriptor);
        if (d.rank == 0) {
            value(d.address, d.type, d.length);
            line();
        } else {
            array(d, 0);
        }
    }
    string("/");
    line();
}

// ---- The statement ------------------------------------------------------------------

// The start of both bodies: the namelist statement has a unit (an internal
// file is none) that is formatted and not transparent.
Unit &namelist_unit(int incompatible)
{
    IO_type &b = *io.current;
    const bool internal = b.internalFile != 0;
    b.internalFile = 0;
    if (internal || !b.unit)
        IO_error(io_error::NotConnected);
    Unit &unit = *b.unit;
    if (!unit.status[IOStatus::Formatted] || unit.status[IOStatus::Transparent])
        IO_error(incompatible);
    return unit;
}

void check(int err, const char *routine)
{
    if (err)
        IO_system_error(err, routine);
}

// A WRITE at the start of a disk file that is not appended to empties it;
// after a READ, a BACKSPACE or a rewind the file ends where the group goes.
void prepare_disk_file(Unit &unit)
{
    IOStatus &s = unit.status;
    int err = 0;
    if (!s[IOStatus::Append]) {
        int64_t position = 0;
        sys_getFilePos(&unit, position, err);
        check(err, "WNML");
        if (position == 0) {
            s[IOStatus::LastWrite] = 1;
            s[IOStatus::LastRead] = 0;
            sys_truncateFile(&unit, true, err);
            check(err, "WNML");
        }
    }
    if (s[IOStatus::Rewound] || s[IOStatus::AfterBackspace] || s[IOStatus::LastFormattedRead]) {
        sys_truncateFile(&unit, false, err);
        check(err, "WNML");
        s[IOStatus::Rewound] = s[IOStatus::AfterBackspace] = s[IOStatus::LastFormattedRead] = 0;
    } else {
        s[IOStatus::Rewound] = s[IOStatus::AfterBackspace] = 0;
    }
}

const unsigned char kEmptyGroup[5] = {0, 0, 0, 0, 1};

const unsigned char *statement_group()
{
    const void *group = io.current->namelistGroup;
    return group ? static_cast<const unsigned char *>(group) : kEmptyGroup;
}

}  // namespace

// ---- The group records --------------------------------------------------------------

namespace namelist {

namespace {
int32_t load32(const unsigned char *p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}
uint16_t load16(const unsigned char *p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
int rank_of(const unsigned char *p) { return p[0] > kMaxRank ? kMaxRank : p[0]; }
Name counted(const unsigned char *lengthByte)
{
    return {reinterpret_cast<const char *>(lengthByte + 1), lengthByte[0] ? lengthByte[0] - 1 : 0};
}
}  // namespace

int32_t entry_count(const unsigned char *group) { return load32(group); }
Name group_name(const unsigned char *group) { return counted(group + 4); }
const unsigned char *first_entry(const unsigned char *group) { return group + 4 + (group[4] ? group[4] : 1); }
Name entry_name(const unsigned char *entry) { return counted(entry + 1); }
const unsigned char *entry_descriptor(const unsigned char *entry) { return entry + (entry[1] ? entry[1] : 1) + 1; }

const unsigned char *NamelistEntryID_next(const unsigned char *entry)
{
    const unsigned char *d = entry_descriptor(entry);
    return entry + (d[0] == type_code::NamelistItem ? load16(d + 3) : entry[0]);
}

const unsigned char *find_namelist_id(const unsigned char *group, const char *name, int length)
{
    const unsigned char *entry = first_entry(group);
    for (int32_t i = entry_count(group); i > 0; --i, entry = NamelistEntryID_next(entry))
        if (entry[1] == length && memcmp(entry + 2, name, static_cast<size_t>(length - 1)) == 0)
            return entry;
    return nullptr;
}

// A descriptor of either form: its bounds from `bounds` on; a structure's
// StructureComponent has its component count where others have an address.
ItemDescriptor decode(const unsigned char *d, int bounds, bool component)
{
    ItemDescriptor r{};
    r.type = d[0];
    if (component && r.type == type_code::NamelistItem)
        r.components = load16(d + 1);
    else
        r.address = reinterpret_cast<char *>(static_cast<uintptr_t>(static_cast<uint32_t>(load32(d + 1))));
    r.length = load32(d + 5);
    r.rank = rank_of(d + 9);
    for (int k = 0; k < r.rank; ++k) {
        r.lower[k] = load32(d + bounds + 8 * k);
        r.upper[k] = load32(d + bounds + 4 + 8 * k);
    }
    return r;
}

ItemDescriptor entry_copy(const unsigned char *d) { return decode(d, 10, false); }

ItemDescriptor namelist_copy(const unsigned char *d) { return decode(d, 12, true); }

const unsigned char *next_descriptor(const unsigned char *d)
{
    const uint16_t length = load16(d + 10);
    return d + (length ? length : 12);
}

const unsigned char *skip_components(const unsigned char *d, int count)
{
    for (int i = 0; i < count; ++i) {
        const unsigned char *after = next_descriptor(d);
        d = d[0] == type_code::NamelistItem ? skip_components(after, load16(d + 1)) : after;
    }
    return d;
}

Section initialise_subscripts(const ItemDescriptor &d)
{
    Section s{};
    int64_t stride = element_size(d);
    for (int k = 0; k < d.rank; ++k) {
        s.start[k] = d.lower[k];
        s.end[k] = d.upper[k];
        s.stride[k] = stride;
        const int64_t extent = static_cast<int64_t>(d.upper[k]) - d.lower[k] + 1;
        stride *= extent > 0 ? extent : 0;
    }
    s.subStart = 1;
    s.subEnd = d.type == type_code::Character ? d.length : 0;
    return s;
}

int64_t calculate_array_offset(const ItemDescriptor &d, const int32_t *index)
{
    int64_t offset = 0, extents = 1;
    for (int k = 0; k < d.rank; ++k) {
        offset += (static_cast<int64_t>(index[k]) - d.lower[k]) * extents;
        extents *= static_cast<int64_t>(d.upper[k]) - d.lower[k] + 1;
    }
    return offset;
}

ElementWalk::ElementWalk(const ItemDescriptor &d, const Section &s, int64_t offset)
    : d_(d), s_(s), base_(offset)
{
    count_ = 1;
    for (int k = 0; k < d.rank; ++k) {
        index_[k] = s.start[k];
        const int64_t extent = static_cast<int64_t>(s.end[k]) - s.start[k] + 1;
        count_ *= extent > 0 ? extent : 0;
    }
}

int64_t ElementWalk::offset() const
{
    return base_ + calculate_array_offset(d_, index_) * element_size(d_);
}

char *ElementWalk::element() const { return d_.address + offset(); }

void ElementWalk::next()
{
    for (int k = 0; k < d_.rank; ++k) {
        if (index_[k] < s_.end[k]) {
            ++index_[k];
            return;
        }
        index_[k] = s_.start[k];
    }
}

}  // namespace namelist

extern "C" {

void RNML__()
{
    IO_type &b = *io.current;
    b.endOfFileSeen = 0;
    Unit &unit = namelist_unit(io_error::FormatMismatch);
    IO_initialise_formatted_io();
    Reader reader(b, statement_group());
    reader.findGroup();
    reader.readItems();
    // The group's "/": a WRITE after this READ ends the file here.
    if (unit_kind::is_disk(unit.kind))
        unit.status[IOStatus::LastFormattedRead] = 1;
    IO_end_transfer();
}

void WNML__()
{
    IO_type &b = *io.current;
    Unit &unit = namelist_unit(io_error::Incompatible);
    if (unit_kind::is_disk(unit.kind))
        prepare_disk_file(unit);
    // The editors' modes of an earlier format do not reach the values.
    b.signMode = 0;
    b.scaleFactor = 0;
    b.compactNumbers = 0;
    IO_initialise_formatted_io();
    Writer writer(b, unit);
    writer.start();
    writer.writeGroup(statement_group());
    IO_end_transfer();
}

}  // extern "C"
