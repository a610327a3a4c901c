// Formatted input: the scanners that pick a word or the characters of a
// number out of the stream (the number scanners are number_scanning.h's over
// the stream's buffer), and the extractors that convert them. The base of an
// integer comes from its text alone (0x: 16, a leading 0: 8); the
// conversions are the C library's strtol, strtoul and strtod.
//
// A number that outgrows its 80-character area is refused as a whole: 0 is
// stored and the stream fails, as for text that is not a number.
#include "istream_extraction.h"
#include "float_forms.h"
#include "number_scanning.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"

using namespace streams;

static_assert(number_scanning::kEnd == EOF);

namespace {

uint16_t class_of(int c) { return c == EOF ? 0 : ctype_table.entries[c]; }
bool is_space(int c) { return class_of(c) & _BROX_SPACE; }

// The stream's buffer as the scanners' source (number_scanning.h).
class stream_source {
public:
    explicit stream_source(istream *self) : self_(self), r_(ios_of(self)->buffer) {}

    reader &buffer_reader() { return r_; }
    int peek() { return r_.peek(); }
    int next() { return r_.next(); }
    void release() { r_.release(); }
    void give_back(char c) { streams::give_back(self_, c); }
    int &count() { return self_->gcount; }
    static uint16_t class_of(int c) { return ::class_of(c); }

private:
    istream *self_;
    reader r_;
};

// Step 1 of both number scanners: the end of input, before or after the
// white space, is -1.
bool at_end(istream *self, reader &r)
{
    if (r.peek() == EOF)
        return true;
    if (ios_of(self)->flags & IOS_SKIPWS)
        skip_white(self, r);
    return r.peek() == EOF;
}

int scan_integer(istream *self, char *area)
{
    stream_source source(self);
    if (at_end(self, source.buffer_reader()))
        return EOF;
    return number_scanning::scan_integer(source, area);
}

int scan_floating(istream *self, char *area)
{
    stream_source source(self);
    if (at_end(self, source.buffer_reader()))
        return EOF;
    return number_scanning::scan_floating(source, area);
}

// The target of a failed or refused number gets 0.
enum class scanned { refused, stored, failed };

// getint or getfloat and the conversion: errno is cleared first, and a
// range error or unconverted text fails the stream (errno back to 0).
template <typename Convert>
scanned convert_number(istream *self, int result, const char *area, Convert convert)
{
    ios *i = ios_of(self);
    if (result <= 0) {
        i->state |= result == 0 ? IOS_FAILBIT : IOS_EOFBIT | IOS_FAILBIT;
        return scanned::failed;
    }
    set_errno(0);
    char *end = nullptr;
    convert(&end);
    if (get_errno() != 0 || *end) {
        i->state |= IOS_FAILBIT;
        set_errno(0);
    }
    return scanned::stored;
}

}  // namespace

namespace streams {

scanned_integer extract_integer(istream *self, bool is_unsigned)
{
    if (!formatted_prefix(self))
        return {false, 0};
    char area[kNumberArea];
    int base = scan_integer(self, area);
    uint32_t value = 0;
    auto how = convert_number(self, base, area, [&](char **end) {
        value = is_unsigned ? static_cast<uint32_t>(strtoul(area, end, base))
                            : static_cast<uint32_t>(strtol(area, end, base));
    });
    return {true, how == scanned::stored ? value : 0};
}

scanned_floating extract_floating(istream *self)
{
    if (!formatted_prefix(self))
        return {false, 0.0};
    char area[kNumberArea];
    int count = scan_floating(self, area);
    double value = 0.0;
    auto how = convert_number(self, count, area, [&](char **end) { value = strtod(area, end); });
    return {true, how == scanned::stored ? value : 0.0};
}

}  // namespace streams

extern "C" {

int istream_getint(istream *self, char *area) { return scan_integer(self, area); }
int istream_getfloat(istream *self, char *area) { return scan_floating(self, area); }

// A word ends at white space or the end of input. A width set on the
// stream bounds it to width - 1 characters (the rest stays in the stream)
// and is then used up, as for output. In checking mode the word and its
// terminator must fit in the storage area that holds `area`: a character
// that would leave no room for the terminator is run-time error 334, and
// nothing is stored past the area.
int istream_getword(istream *self, char *area)
{
    ios *i = ios_of(self);
    reader r(i->buffer);
    if (at_end(self, r))
        return EOF;
    uintptr_t room = UINTPTR_MAX;
    if (check_mode::on()) {
        check_mode::validate_pointer(area, 1, 1);
        if (uintptr_t last = check_mode::validated_area_last())
            room = last - reinterpret_cast<uintptr_t>(area) + 1;
    }
    int longest = i->width > 0 ? i->width - 1 : 0x7FFFFFFF;
    i->width = 0;
    int count = 0;
    for (int c = r.peek(); count < longest && c != EOF && !is_space(c); c = r.next()) {
        if (static_cast<uintptr_t>(count) + 1 >= room)
            runtime_error<334>();
        area[count++] = static_cast<char>(c);
    }
    area[count] = 0;
    self->gcount = count;
    return count;
}

istream *istream_extract_string(istream *self, char *area)
{
    if (!formatted_prefix(self))
        return self;
    if (!area)
        runtime_error<339>();
    if (istream_getword(self, area) == EOF)
        ios_of(self)->state |= IOS_EOFBIT | IOS_FAILBIT;
    return self;
}

istream *istream_extract_int(istream *self, int *target)
{
    scanned_integer s = extract_integer(self, false);
    if (s.stored)
        *target = static_cast<int>(s.value);
    return self;
}

istream *istream_extract_unsigned(istream *self, unsigned *target)
{
    scanned_integer s = extract_integer(self, true);
    if (s.stored)
        *target = s.value;
    return self;
}

istream *istream_extract_long_double(istream *self, long_double_slot *target)
{
    scanned_floating s = extract_floating(self);
    if (s.stored) {
        float_forms::extended x = float_forms::extended_from_double(s.value);
        memcpy(target->bytes, x.bytes, sizeof target->bytes);
    }
    return self;
}

}  // extern "C"
