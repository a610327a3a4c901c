// The format interpreter: walks the compiled format words of a formatted
// transfer for its item editors, carrying out the control and position
// descriptors before each data descriptor, and sets up each record.
#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

const uint16_t *const kFormatPending = reinterpret_cast<const uint16_t *>(1);
constexpr int kGroupLevels = 20;
constexpr int kPrefill = 64;
constexpr int kListDirectedRecord = 120;
constexpr int kTransparentRecord = 64;
const char kRoutine[] = "IO_process_format";

// What a descriptor does, by its edit code.
enum class Act : uint8_t {
    Ignore, BlankMode, Scale, Sign, Text, Picture, Slash, Colon, TabTo, TabLeft, TabRight,
    EndOfFormat, LevelStart, GroupEnd, Dollar, Z, IntegerData, RealData,
};
struct Descriptor {
    Act act;
    int8_t value;   // BlankMode and Sign: the mode set
};
constexpr Descriptor kDescriptors[format_code::Count] = {
    {Act::Ignore, 0},      {Act::IntegerData, 0}, {Act::BlankMode, 1}, {Act::BlankMode, 0},  // -, A, BN, BZ
    {Act::RealData, 0},    {Act::RealData, 0},    {Act::RealData, 0},  {Act::RealData, 0},   // D, E, F, G
    {Act::Text, 0},        {Act::IntegerData, 0}, {Act::Slash, 0},     {Act::Colon, 0},      // H, I, /, :
    {Act::IntegerData, 0}, {Act::Text, 0},        {Act::IntegerData, 0}, {Act::IntegerData, 0},  // L, '', B, O
    {Act::Scale, 0},       {Act::Sign, -1},       {Act::Sign, 1},      {Act::Sign, 0},       // P, SS, SP, S
    {Act::TabTo, 0},       {Act::TabLeft, 0},     {Act::TabRight, 0},  {Act::EndOfFormat, 0},  // T, TL, TR, end
    {Act::TabRight, 0},    {Act::LevelStart, 0},  {Act::GroupEnd, 0},  {Act::Picture, 0},    // X, (, ), B''
    {Act::Dollar, 0},      {Act::Z, 0},           {Act::IntegerData, 0}, {Act::IntegerData, 0},  // $, Z, ITx
    {Act::IntegerData, 0}, {Act::RealData, 0},    {Act::RealData, 0},                        // ITx, EN, ES
};

// One item of the format: its words from the head word on.
struct Item {
    const uint16_t *word;
    int words;
    int number(int i) const { return i < words ? static_cast<int16_t>(word[i]) : 0; }
    int count(int i) const { return i < words ? word[i] : 0; }
    // The characters of a literal or picture, two to a word, low byte first.
    int textLength() const
    {
        int n = count(1), room = words > 2 ? (words - 2) * 2 : 0;
        return n < room ? n : room;
    }
    char text(int i) const
    {
        uint16_t w = word[2 + i / 2];
        return static_cast<char>(i % 2 ? w >> 8 : w & 0xFF);
    }
};

bool is_write(const IO_type &b) { return action_has(action_is_write, b.action); }
bool list_directed(const IO_type &b) { return !b.formatWords && !b.formatTextFlag; }
bool transparent(const IO_type &b) { return b.unit && b.unit->status[IOStatus::Transparent]; }

// The unit keeps a partial record of a non-advancing statement.
bool has_saved_record(const IO_type &b) { return b.unit && b.unit->savedRecord && b.unit->savedRecord->position; }

void raise_high_water(IO_type &b)
{
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
}

void carry_out_pending_move(IO_type &b)
{
    if (b.pendingMove && b.recordPos + b.pendingMove - 1 > b.filledTo)
        IO_spacefill_buffer(b.pendingMove);
    b.recordPos += b.pendingMove;
    b.pendingMove = 0;
}

// Makes the record hold `n` characters from the record position.
void prepare_field(IO_type &b, int n)
{
    if (n > 0 && b.recordPos + n - 1 > b.filledTo)
        IO_spacefill_buffer(n);
}

void put_text(IO_type &b, const Item &item)
{
    const int n = item.textLength();
    carry_out_pending_move(b);
    prepare_field(b, n);
    for (int i = 0; i < n; ++i)
        b.recordPos[i] = item.text(i);
    b.recordPos += n;
    raise_high_water(b);
}

// A forward move at the end of a record must not lengthen it: it stays
// pending until something is put into the record. A move made at once past
// the prepared end of an output record blank-fills up to it first.
void move_to(IO_type &b, char *target)
{
    if (target < b.recordStart)
        target = b.recordStart;
    // One past the record's last column at the most: the position of a
    // non-advancing statement is saved with the record.
    if (target > b.recordLast + 1)
        IO_record_too_long();
    if (target > b.recordPos && !b.nonAdvancing) {
        b.pendingMove = static_cast<int32_t>(target - b.recordPos);
        return;
    }
    if (is_write(b) && target - 1 > b.filledTo)
        prepare_field(b, static_cast<int>(target - b.recordPos));
    raise_high_water(b);
    b.recordPos = target;
    b.pendingMove = 0;
}

}  // namespace

namespace {
// The walk of IO_process_format from the block's place in its format.
void walk_format(IO_type &b);
}

namespace {

// The descriptor's own stores in the walk (the head's code, the repeat
// count and the fields of its act), for an item of the format at `item`.
bool describe_data(const Item &item, SingleDescriptor &d)
{
    const int code = format_item_code(*item.word);
    const Act act = code < format_code::Count ? kDescriptors[code].act : Act::Ignore;
    if (act != Act::IntegerData && act != Act::RealData && act != Act::Z)
        return false;
    d.code = static_cast<int16_t>(act == Act::Z ? format_code::GroupEnd : code);
    d.itemWords = static_cast<int16_t>(item.words);
    d.repeatLeft = static_cast<int16_t>(item.count(1) - 1);
    d.width = item.count(2);
    d.realData = act == Act::RealData;
    d.minDigits = static_cast<int16_t>(d.realData || item.words < 4 ? -1 : item.number(3));
    d.decimals = static_cast<int16_t>(item.number(3));
    d.exponentDigits = static_cast<int16_t>(item.words >= 5 ? item.number(4) : -1);
    return true;
}

// The field of width `w` does not fit in the record.
void field_beyond_record(IO_type &b, int w)
{
    const Unit *unit = b.unit;
    if (unit && unit->status[IOStatus::Direct])
        IO_error(io_error::DirectRecordSize);
    if (b.internalFile) {
        if (!Fix_buffer_end_pointer(w))
            IO_error(io_error::CharacterBuffer);
        return;
    }
    IO_error(unit && unit->recl < b.bufferSize ? io_error::CharacterBuffer : io_error::RecordLength);
}

// A transparent unit being read: the field's bytes come from the file.
void read_transparent_field(IO_type &b, int w)
{
    if (w > b.bufferSize)
        IO_error(io_error::RecordLength);
    int err = 0;
    const int got = w > 0 ? sys_fileRead(b.statementUnit, b.recordStart, w, err) : 0;
    if (err)
        IO_system_error(err, kRoutine);
    if (got < w)
        IO_end_of_file();
    b.recordPos = b.recordStart;
}

}  // namespace

SingleDescriptor IO_single_descriptor(const uint16_t *words, const uint16_t *end)
{
    SingleDescriptor d{};
    constexpr int kLevelWords = 3, kEndWords = 2;
    if (end - words < kLevelWords + 1 + kEndWords || words[0] != kLevelWord || words[2] != 1)
        return d;
    const Item item{words + kLevelWords, format_item_words(words[kLevelWords])};
    if (item.words < 2 || item.word + item.words + kEndWords != end || item.count(1) > 1)
        return d;
    const uint16_t *last = item.word + item.words;
    if (*last != format_head(format_code::EndOfFormat, kEndWords) || last - last[1] != words)
        return d;
    SingleDescriptor data{};
    if (!describe_data(item, data))
        return d;
    data.levelRepeat = static_cast<int16_t>(words[1]);
    return data;
}

extern "C" {

void IO_check_compiled_format(const uint16_t *first, const uint16_t *end)
{
    if (first >= end || *first != kLevelWord)
        IO_error(io_error::NotAFormat);
    constexpr int kLevelsChecked = 64;   // deeper than the interpreter goes (error 109 there)
    const uint16_t *open[kLevelsChecked];
    int depth = 0;
    const uint16_t *outer_group = first;   // the rightmost group closed at the outermost level
    for (const uint16_t *word = first; word < end;) {
        const Item item{word, format_item_words(*word) < 1 ? 1 : format_item_words(*word)};
        if (item.words > end - word)
            IO_error(io_error::InvalidDescriptor);
        switch (format_item_code(*word)) {
        case format_code::LevelStart:
            if (item.words < 3)
                IO_error(io_error::InvalidDescriptor);
            if (depth == kLevelsChecked)
                IO_error(io_error::NestedTooDeeply);
            open[depth++] = word;
            break;
        case format_code::GroupEnd:
            if (item.words < 2 || depth < 2 || word - item.count(1) != open[depth - 1])
                IO_error(io_error::InvalidDescriptor);
            if (--depth == 1)
                outer_group = open[1];
            break;
        case format_code::EndOfFormat: {
            const uint16_t *reversion = word - item.count(1);
            if (item.words < 2 || depth != 1 || (reversion != first && reversion != outer_group))
                IO_error(io_error::InvalidDescriptor);
            return;   // the words after the end are not the format's
        }
        default:
            break;
        }
        word += item.words;
    }
    IO_error(io_error::InvalidDescriptor);   // no end of format
}

void IO_process_format()
{
    IO_type &b = *io.current;
    b.pendingMove = 0;
    // The end of the statement at the end of the format: the walk's one step.
    const uint16_t *at = b.formatWords;
    if (!b.itemPending && b.repeatLeft <= 0 && !b.formatTextFlag && at && at != kFormatPending &&
        *at == format_head(format_code::EndOfFormat, 2) && (!b.formatEnd || at + 2 <= b.formatEnd)) {
        b.editCode = format_code::EndOfFormat;
        b.formatWords = at + 2;
        b.repeatLeft = static_cast<int16_t>(at[1] - 1);
        b.fieldWidth = 0;
        raise_high_water(b);
        return;
    }
    walk_format(b);
}

}  // extern "C"

namespace {

void walk_format(IO_type &b)
{
    if (b.repeatLeft > 0) {
        --b.repeatLeft;
    } else {
        const SingleDescriptor *single = nullptr;
        if (b.formatTextFlag)
            single = &IO_compile_format_text(b);
        if (!b.formatWords || b.formatWords == kFormatPending)
            IO_error(io_error::InvalidDescriptor);
        bool chosen = false, reverted = false;
        if (single && single->code) {
            IO_take_single_descriptor(b, *single);
            chosen = true;
        }
        while (!chosen && (!b.formatEnd || b.formatWords < b.formatEnd)) {
            const uint16_t head = *b.formatWords;
            Item item{b.formatWords, format_item_words(head)};
            if (item.words < 1)
                item.words = 1;   // a broken word: step over it
            if (b.formatEnd && item.word + item.words > b.formatEnd)
                break;
            const int code = format_item_code(head);
            b.editCode = static_cast<int16_t>(code);
            b.formatWords += item.words;
            b.repeatLeft = static_cast<int16_t>(item.count(1) - 1);
            b.fieldWidth = 0;
            const Descriptor d = code < format_code::Count ? kDescriptors[code] : Descriptor{Act::Ignore, 0};
            switch (d.act) {
            case Act::Ignore:
                break;
            case Act::BlankMode:
                b.blankNull = d.value;
                break;
            case Act::Scale:
                b.scaleFactor = static_cast<int16_t>(item.number(1));
                break;
            case Act::Sign:
                b.signMode = d.value;
                break;
            case Act::Text:
                if (!is_write(b))
                    IO_error(io_error::LiteralForInput);
                put_text(b, item);
                break;
            case Act::Picture: {
                if (!is_write(b))
                    IO_error(io_error::BusinessForInput);
                const int n = item.textLength();
                carry_out_pending_move(b);
                prepare_field(b, n);
                chosen = true;   // with no item waiting the walk stops as well
                if (b.itemPending) {
                    for (int i = 0; i < n; ++i)
                        b.recordPos[i] = item.text(i);
                    b.fieldWidth = n;
                    b.repeatLeft = 0;
                    b.descriptorSeen = 1;
                }
                break;
            }
            case Act::Slash: {
                const int records = item.count(1);
                if (!transparent(b) && !b.nonAdvancing) {
                    for (int i = 0; i < records; ++i)
                        IO_process_format_reversion();
                } else {
                    process_trailing_slash(records);
                }
                break;
            }
            case Act::Colon:
                if (!b.itemPending)
                    chosen = true;
                break;
            case Act::TabTo:
                move_to(b, b.recordStart + item.count(1) - 1);
                break;
            case Act::TabLeft:
                move_to(b, b.recordPos + b.pendingMove - item.count(1));
                break;
            case Act::TabRight:
                move_to(b, b.recordPos + b.pendingMove + item.count(1));
                break;
            case Act::EndOfFormat:
                if (!b.itemPending) {
                    raise_high_water(b);   // a pending forward move is dropped
                    return;
                }
                // Reverting twice for one item: the reversion point leads to
                // no data descriptor, and the records would never end.
                if (!b.descriptorSeen || reverted)
                    IO_error(io_error::NoRepeatableDescriptor);
                reverted = true;
                if (b.nonAdvancing && is_write(b))
                    process_trailing_slash(1);
                b.formatWords = item.word - item.count(1);
                IO_process_format_reversion();
                break;
            case Act::LevelStart: {
                const int level = item.number(2);
                if (level < 1 || level > kGroupLevels)
                    IO_error(io_error::NestedTooDeeply);
                b.groupCounters[level - 1] = item.count(1);
                break;
            }
            case Act::GroupEnd: {
                const uint16_t *start = item.word - item.count(1);
                if (format_item_code(*start) != format_code::LevelStart)
                    break;
                const Item group{start, format_item_words(*start)};
                const int level = group.number(2);
                if (level >= 1 && level <= kGroupLevels && --b.groupCounters[level - 1] > 0)
                    b.formatWords = start + (group.words > 0 ? group.words : 1);
                break;
            }
            case Act::Dollar:
                if (!is_write(b))
                    IO_error(io_error::DollarForInput);
                if (b.unit && (b.unit->kind == unit_kind::Console || b.unit->kind == unit_kind::Driver))
                    b.dollarSeen = 1;
                break;
            case Act::Z:
                b.editCode = format_code::GroupEnd;   // Z is handed out as code 26
                [[fallthrough]];
            case Act::IntegerData:
                b.descriptorSeen = 1;
                b.fieldWidth = item.count(2);
                b.minDigits = static_cast<int16_t>(item.words >= 4 ? item.number(3) : -1);
                chosen = true;
                break;
            case Act::RealData:
                b.descriptorSeen = 1;
                b.fieldWidth = item.count(2);
                b.decimals = static_cast<int16_t>(item.number(3));
                b.exponentDigits = static_cast<int16_t>(item.words >= 5 ? item.number(4) : -1);
                b.minDigits = -1;
                chosen = true;
                break;
            }
        }
    }

    carry_out_pending_move(b);
    if (b.itemPending) {
        const int w = b.fieldWidth;
        if (transparent(b) && !is_write(b))
            read_transparent_field(b, w);
        else if (b.recordPos + w - 1 > b.recordLast)
            field_beyond_record(b, w);
        if (w > 0 && b.recordPos + w - 1 > b.filledTo)
            IO_spacefill_buffer(static_cast<int>(b.recordPos + w - b.filledTo - 1));
    }
    raise_high_water(b);
}

}  // namespace

extern "C" {

void IO_process_format_reversion()
{
    IO_type &b = *io.current;
    if (action_has(action_is_direct, b.action))
        ++b.rec;
    if (is_write(b)) {
        if (list_directed(b))
            b.highWater = b.recordPos;
        else
            raise_high_water(b);
        b.dollarSeen = 0;
        WSF3__();
    }
    do_formatted_io_initialisation();
}

}  // extern "C"

namespace {

// do_formatted_io_initialisation's body, also taken inline at the start of
// every formatted transfer.
__attribute__((always_inline)) inline void set_up_record(IO_type &b)
{
    b.repeatLeft = 0;
    b.pendingMove = 0;
    b.recordStart = b.recordPos = b.highWater = b.dataStart;
    b.savedLength = 0;
    if (b.recordLength < 0)
        b.recordLength = 0;
    b.recordLast = b.dataStart + b.recordLength - 1;

    int fill;
    if (action_has(action_is_direct, b.action)) {
        IO_direct_access_position();
        fill = b.recordLength;
    } else if (b.internalFile || (b.unit && b.unit->status[IOStatus::FixedLength])) {
        fill = b.recordLength;
    } else {
        fill = b.recordLength < kPrefill ? b.recordLength : kPrefill;
    }

    if (is_write(b)) {
        IO_fill_bytes(b.dataStart, ' ', static_cast<size_t>(fill));
        b.filledTo = b.dataStart + fill - 1;
        if (list_directed(b) && !b.namelistGroup)
            b.recordPos = b.highWater = b.dataStart + 1;
        if (has_saved_record(b))
            IO_restore_buffer();
        return;
    }
    b.filledTo = b.recordLast;
    if (transparent(b))
        return;
    if (has_saved_record(b))
        IO_restore_buffer();
    else
        RSF3__();
    if (b.endOfFileSeen)
        IO_end_of_file();
}

}  // namespace

extern "C" {

void do_formatted_io_initialisation() { set_up_record(*io.current); }

void IO_initialise_formatted_io()
{
    IO_type &b = *io.current;
    int length;
    if (b.internalFile) {
        length = b.internalRecordLength;
        if (length > b.bufferSize)
            IO_allocate_buffer(&b, length, 1);
    } else if (transparent(b)) {
        length = kTransparentRecord;
    } else if (is_write(b) && list_directed(b)) {
        length = kListDirectedRecord;
    } else {
        Unit &unit = *b.unit;
        if (unit.recl == 0)
            unit.recl = b.bufferSize;
        if (unit.recl > b.bufferSize)
            IO_error(io_error::RecordLength);
        length = unit.recl;
    }
    b.recordLength = length;
    set_up_record(b);
}

// The CR LF pairs of a slash in a record that is not ended (non-advancing
// or transparent output) must fit in the record like any field.
void process_trailing_slash(int count)
{
    IO_type &b = *io.current;
    if (count <= 0)
        return;
    if (is_write(b)) {
        prepare_field(b, 2 * count);
        for (int i = 0; i < count; ++i) {
            *b.recordPos++ = '\r';
            *b.recordPos++ = '\n';
        }
        return;
    }
    for (int seen = 0; seen < count;) {
        char c;
        int err = 0;
        const int got = sys_fileRead(b.statementUnit, &c, 1, err);
        if (err)
            IO_system_error(err, kRoutine);
        if (got == 0)
            IO_end_of_file();
        if (c == '\n')
            ++seen;
    }
}

// An internal record may grow only when all of it is prepared, and never
// past the record buffer or the end of the internal file.
int Fix_buffer_end_pointer(int width)
{
    IO_type &b = *io.current;
    if (b.filledTo != b.recordLast)
        return 0;
    char *last = b.recordLast + (b.recordPos - b.filledTo) + width - 1;
    if (last > b.dataStart + b.bufferSize - 1)
        return 0;
    if (b.internalFile) {
        const char *record = is_write(b) ? b.internalStart : b.internalStart - b.internalRecordLength;
        if (record + (last - b.recordStart + 1) > b.internalEnd)
            return 0;
    }
    b.recordLast = last;
    return 1;
}

void IO_rtf() {}

}  // extern "C"
