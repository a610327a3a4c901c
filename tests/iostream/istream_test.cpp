// istream seen from compiled code: number and word extraction (the base from
// the text, what stays in the stream, the 80-character area), unformatted
// input and gcount, the end-of-input rules, putting back and positioning.
#include "stream_calls.h"

#include <cerrno>
#include <cstring>

using namespace streams_test;

namespace {

// An istream reading a text from an array: a strstreambuf on the caller's
// array (an empty text is given without a bound, its get area empty).
struct input_stream {
    char text[4096];
    strstreambuf buffer;
    istream in;

    explicit input_stream(const std::string &s)
    {
        std::memset(text, 0, sizeof text);
        std::memcpy(text, s.data(), s.size());
        member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &buffer, text,
                     s.empty() ? -1 : static_cast<int>(s.size()), static_cast<char *>(nullptr));
        set_construction_flag();
        member<void>("istream::#istream(<ptr>struct streambuf)", &in, &buffer.streambuf_part);
    }
    ~input_stream()
    {
        member<void>("istream::~istream", &in);
        member<void>("strstreambuf::~strstreambuf", &buffer);
    }
    ios &state() { return in.ios_part; }
    std::string rest() const { return std::string(buffer.streambuf_part.gptr, buffer.streambuf_part.egptr); }
};

// An istream on a recording buffer that hands its input out in refills,
// or one character per underflow when unbuffered.
struct refilled_stream {
    std::string delivered, input;
    recording_buffer r;
    istream in;

    refilled_stream(const std::string &s, int refill)
    {
        // The buffer is given the address of input, so the string must live as long as the stream;
        // a test can put new text into input later and the next underflow finds it.
        input = s;
        construct(&r, nullptr, 0, &delivered, &input, refill);
        // A positive refill makes the buffer use its get area. The three pointers start out equal,
        // an empty area, so that the first read already goes through underflow.
        if (refill > 0) {
            r.base.unbuffered = 0;
            r.base.eback = r.base.gptr = r.base.egptr = r.get_area;
        }
        set_construction_flag();
        member<void>("istream::#istream(<ptr>struct streambuf)", &in, &r.base);
    }
    ~refilled_stream() { member<void>("istream::~istream", &in); }
};

istream *extract(istream *s, int *v) { return member<istream *>("istream::operator >>(<ref>int)", s, v); }
istream *extract(istream *s, unsigned *v) { return member<istream *>("istream::operator >>(<ref>unsigned)", s, v); }
istream *extract(istream *s, long double *v)
{
    return member<istream *>("istream::operator >>(<ref>long double)", s, v);
}
istream *extract(istream *s, char *word) { return member<istream *>("istream::operator >>(<ptr>char)", s, word); }

constexpr unsigned kEof = IOS_EOFBIT, kFail = IOS_FAILBIT, kBad = IOS_BADBIT;

struct integer_case {
    const char *text;
    int value;
    unsigned state;
    const char *rest;
};

TEST(IntegerExtraction, TheBaseComesFromTheTextAndTheRestStays)
{
    // A prefix 0x or 0X selects base 16, a leading 0 base 8 unless an 8 or 9 follows: "0777" is
    // 7*64 + 7*8 + 7 = 511, but "018" is 18. Text refused as no number stays in the stream, as
    // "0x," does, whereas 2147483648 is taken out and gives the largest int with the fail bit.
    const integer_case cases[] = {
        {"  0x1F,", 31, 0, ","},
        {"017", 15, 0, ""},
        {"018", 18, 0, ""},
        {"12abc", 12, 0, "abc"},
        {"0x,", 0, kFail, "0x,"},
        {"0X1f ", 31, 0, " "},
        {"- 5", 0, kFail, "- 5"},
        {"+7;", 7, 0, ";"},
        {"-42 x", -42, 0, " x"},
        {"0,", 0, 0, ","},
        {"0", 0, 0, ""},
        {"ff", 0, kFail, "ff"},
        {"x1", 0, kFail, "x1"},
        {"  ", 0, kEof | kFail, ""},
        {"", 0, kEof | kFail, ""},
        {"2147483647", 2147483647, 0, ""},
        {"2147483648", 2147483647, kFail, ""},
        {"-2147483648", -2147483647 - 1, 0, ""},
        {"0x7fffffff\n", 0x7FFFFFFF, 0, "\n"},
        {"0777", 511, 0, ""},
        {"09", 9, 0, ""},
        {"\xFF" "1", 0, kFail, "\xFF" "1"},
        {"12\xFF" "3", 12, 0, "\xFF" "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        input_stream s(c.text);
        int v = -99;
        extract(&s.in, &v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(s.state().state, c.state);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

TEST(IntegerExtraction, HexFlagsPlayNoPart)
{
    input_stream s("ff");
    s.state().flags |= IOS_HEX;
    // If the flag counted, "ff" would be 255. The text alone decides, so letters without 0x are
    // refused, and the failed extraction still replaces the 5 with 0.
    int v = 5;
    extract(&s.in, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.state().state, kFail);
}

TEST(IntegerExtraction, UnsignedTakesTheWholeRange)
{
    input_stream s("4294967295 -1 0x80000000");
    unsigned a = 0, b = 0, c = 0;
    extract(extract(extract(&s.in, &a), &b), &c);
    EXPECT_EQ(a, 4294967295u);
    EXPECT_EQ(b, 4294967295u);
    EXPECT_EQ(c, 0x80000000u);
    EXPECT_EQ(s.state().state, 0u);
}

// The area holds 79 characters: a longer number is taken from the stream
// and refused as a whole, and what follows it is read as usual.
TEST(IntegerExtraction, ANumberLongerThanTheAreaIsRefusedWithoutOverrun)
{
    for (int digits : {79, 80, 1000, 4000}) {
        SCOPED_TRACE(digits);
        std::string text(static_cast<size_t>(digits), '1');
        input_stream s(text + " 7");
        int v = -99;
        extract(&s.in, &v);
        // 79 digits just fit: the number is converted, found too large and clamped to 2147483647.
        // From 80 on the target becomes 0 instead. In both cases the digits leave the stream, so
        // that " 7" can be read once the state is cleared.
        EXPECT_EQ(v, digits == 79 ? 2147483647 : 0);
        EXPECT_EQ(s.state().state, kFail);
        EXPECT_EQ(s.rest(), " 7");
        s.state().state = 0;
        extract(&s.in, &v);
        EXPECT_EQ(v, 7);
    }
    std::string zeros(2000, '0');
    input_stream s(zeros + "12");
    long double x = -1;
    extract(&s.in, &x);
    EXPECT_EQ(x, 0.0L);
    EXPECT_EQ(s.state().state, kFail);
}

TEST(IntegerExtraction, AnEarlierErrnoDoesNotFailIt)
{
    *brox::call<int *>("__errno_address") = 34;
    input_stream s("5");
    int v = 0;
    extract(&s.in, &v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(s.state().state, 0u);
    // errno ends at 0, so the value set above was cleared by the extraction; a leftover from an
    // earlier call cannot pass for a range error of this conversion.
    EXPECT_EQ(*brox::call<int *>("__errno_address"), 0);
}

TEST(IntegerExtraction, ScannerResults)
{
    // getint returns the base to convert with, 0 for text that is no number and -1 at the end of
    // input, and leaves the characters, sign and prefix included, in the area as a string. After
    // -1 the area is not compared.
    struct {
        const char *text;
        int result;
        const char *area;
    } cases[] = {{"0x1F", 16, "0x1F"}, {"017", 8, "017"}, {"018", 10, "018"}, {"12", 10, "12"},
                 {"0x,", 0, ""},       {"", -1, ""},       {"-9", 10, "-9"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        input_stream s(c.text);
        char area[80] = "unchanged";
        EXPECT_EQ(member<int>("istream::getint(<ptr>char)", &s.in, area), c.result);
        if (c.result >= 0)
            EXPECT_STREQ(area, c.area);
    }
}

struct floating_case {
    const char *text;
    long double value;
    unsigned state;
    const char *rest;
};

TEST(FloatingExtraction, TheCharactersOfANumber)
{
    // A number takes digits, one point and an exponent: "1.2.3" stops at the second point and
    // leaves ".3". A point directly after a sign is refused, and "1.5x" is refused whole with
    // nothing taken from the stream, where the integer "12abc" gives 12 and leaves "abc".
    const floating_case cases[] = {
        {"1.5e3", 1500.0L, 0, ""},
        {"1.5x", 0.0L, kFail, "1.5x"},
        {"1.2.3", 1.2L, 0, ".3"},
        {"-.5", 0.0L, kFail, "-.5"},
        {"+.5", 0.0L, kFail, "+.5"},
        {"-2.5e-1 ", -0.25L, 0, " "},
        {"  42", 42.0L, 0, ""},
        {"1e+2", 100.0L, 0, ""},
        {"1e400", 0.0L, kFail, ""},
        {"", 0.0L, kEof | kFail, ""},
        {"3.e2", 300.0L, 0, ""},
        {"2.5\xFF", 0.0L, kFail, "2.5\xFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        input_stream s(c.text);
        long double v = -99;
        extract(&s.in, &v);
        if (c.state & kFail && std::string(c.text) == "1e400")
            EXPECT_NE(v, 0.0L);  // the converted value (infinity), the stream failed
        else
            EXPECT_EQ(static_cast<double>(v), static_cast<double>(c.value));
        EXPECT_EQ(s.state().state, c.state);
        EXPECT_EQ(s.rest(), c.rest);
    }
}

TEST(WordExtraction, WhiteSpaceDelimitsAWord)
{
    input_stream s("  alpha\tbeta\xFFgamma\n");
    char w[64];
    extract(&s.in, w);
    EXPECT_STREQ(w, "alpha");
    extract(&s.in, w);
    EXPECT_STREQ(w, "beta\xFFgamma");
    EXPECT_EQ(s.state().state, 0u);
    extract(&s.in, w);
    EXPECT_EQ(s.state().state, kEof | kFail);
}

TEST(WordExtraction, WithoutSkipwsABlankGivesAnEmptyWord)
{
    input_stream s(" word");
    s.state().flags &= ~IOS_SKIPWS;
    char w[16] = "x";
    extract(&s.in, w);
    EXPECT_STREQ(w, "");
    EXPECT_EQ(s.state().state, 0u);
}

TEST(WordExtraction, AWidthBoundsTheWordAndIsUsedUp)
{
    input_stream s("abcdefgh ij");
    char w[4];
    // The width counts the terminator: 4 leaves room for three characters and the zero, the exact
    // size of w. It falls back to 0 afterwards, so it has to be set again to bound another word.
    s.state().width = 4;
    extract(&s.in, w);
    EXPECT_STREQ(w, "abc");
    EXPECT_EQ(s.state().width, 0);
    EXPECT_EQ(s.rest(), "defgh ij");
}

TEST(UnformattedInput, GetIntoAnAreaStopsBeforeTheDelimiterOrTheCount)
{
    input_stream s("abcdefg\n");
    char b[16];
    // A count of 5 means four characters and the terminator. The delimiter is left in the stream,
    // so a caller who repeats get without taking it obtains an empty string and gcount 0, as the
    // third call does.
    member<istream *>("istream::get(<ptr>char,int,char)", &s.in, b, 5, '\n');
    EXPECT_STREQ(b, "abcd");
    EXPECT_EQ(s.in.gcount, 4);
    EXPECT_EQ(s.rest(), "efg\n");
    member<istream *>("istream::get(<ptr>char,int,char)", &s.in, b, 16, '\n');
    EXPECT_STREQ(b, "efg");
    EXPECT_EQ(s.rest(), "\n");
    EXPECT_EQ(s.state().state, 0u);
    member<istream *>("istream::get(<ptr>char,int,char)", &s.in, b, 16, '\n');
    EXPECT_STREQ(b, "");
    EXPECT_EQ(s.in.gcount, 0);
}

TEST(UnformattedInput, GetlineTakesTheDelimiter)
{
    input_stream a("abcdefg\n");
    char b[16];
    member<istream *>("istream::getline(<ptr>char,int,char)", &a.in, b, 5, '\n');
    EXPECT_STREQ(b, "abcd");
    EXPECT_EQ(a.rest(), "efg\n");

    input_stream s("ab\ncd");
    member<istream *>("istream::getline(<ptr>char,int,char)", &s.in, b, 16, '\n');
    EXPECT_STREQ(b, "ab");
    EXPECT_EQ(s.in.gcount, 2);
    EXPECT_EQ(s.rest(), "cd");
    member<istream *>("istream::getline(<ptr>char,int,char)", &s.in, b, 16, '\n');
    EXPECT_STREQ(b, "cd");
    // The last line has no delimiter: "cd" is delivered, yet the fail bit is set, so a caller who
    // goes by the state alone would lose that line.
    EXPECT_EQ(s.state().state, kEof | kFail);
}

TEST(UnformattedInput, NothingForACountBelowOne)
{
    input_stream s("abc");
    char b[4] = "xyz";
    member<istream *>("istream::get(<ptr>char,int,char)", &s.in, b, 0, '\n');
    member<istream *>("istream::read(<ptr>char,int)", &s.in, b, 0);
    EXPECT_STREQ(b, "xyz");
    EXPECT_EQ(s.rest(), "abc");
}

TEST(UnformattedInput, GetReturnsEveryByteAndEofOnlyAtTheEnd)
{
    input_stream s(std::string("a\xFF", 2));
    EXPECT_EQ(member<int>("istream::get", &s.in), 'a');
    EXPECT_EQ(s.in.gcount, 1);
    EXPECT_EQ(member<int>("istream::get", &s.in), 0xFF);
    EXPECT_EQ(s.state().state, 0u);
    EXPECT_EQ(member<int>("istream::get", &s.in), EOF);
    EXPECT_EQ(s.state().state, kEof | kFail);
    // The get that meets the end leaves gcount at the 1 of the successful call before it, so the
    // return value or the state tells the end, not gcount.
    EXPECT_EQ(s.in.gcount, 1);
}

TEST(UnformattedInput, GetIntoACharAtTheEndStoresFF)
{
    input_stream s("\xFF");
    char c = 0;
    member<istream *>("istream::get(<ref>char)", &s.in, &c);
    // The stored byte is 0xFF in both cases, once as data and once from EOF; the state is what
    // tells them apart.
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_EQ(s.state().state, 0u);
    c = 0;
    member<istream *>("istream::get(<ref>char)", &s.in, &c);
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_EQ(s.state().state, kEof | kFail);
}

// The byte 0xFF is data for the line readers, the scanners and ignore,
// also when it arrives through underflow.
TEST(UnformattedInput, TheByteFFIsNotTheEndOfInput)
{
    // With 1, each byte comes from an underflow of its own; with 3 the refills are a FF b, then
    // newline FF FF, then c; with 64 one refill holds the whole text. A refill or scan that took
    // 0xFF for EOF would stop early.
    for (int refill : {1, 3, 64}) {
        SCOPED_TRACE(refill);
        refilled_stream s("a\xFF" "b\n\xFF\xFF" "c", refill);
        char b[16];
        member<istream *>("istream::getline(<ptr>char,int,char)", &s.in, b, 16, '\n');
        EXPECT_STREQ(b, "a\xFF" "b");
        member<istream *>("istream::ignore(int,int)", &s.in, 2, EOF);
        EXPECT_EQ(s.in.gcount, 2);
        EXPECT_EQ(member<int>("istream::get", &s.in), 'c');
        EXPECT_EQ(s.in.ios_part.state, 0u);
    }
}

TEST(UnformattedInput, IgnoreCountsThroughTheDelimiter)
{
    input_stream s("ab\n");
    member<istream *>("istream::ignore(int,int)", &s.in, 10, '\n');
    // The delimiter is counted: a, b and the newline make 3. Here it is the last character and the
    // state shows the end of input, while in the second text an 'x' follows the newline and the
    // state stays 0.
    EXPECT_EQ(s.in.gcount, 3);
    EXPECT_EQ(s.state().state, kEof | kFail);

    input_stream t("abcdef\nx");
    member<istream *>("istream::ignore(int,int)", &t.in, 3, '\n');
    EXPECT_EQ(t.in.gcount, 3);
    EXPECT_EQ(t.rest(), "def\nx");
    member<istream *>("istream::ignore(int,int)", &t.in, 10, '\n');
    EXPECT_EQ(t.in.gcount, 4);
    EXPECT_EQ(t.rest(), "x");
    EXPECT_EQ(t.state().state, 0u);
}

TEST(UnformattedInput, ReadGivesAShortCountWithoutStateThenTheEnd)
{
    // A refill of 0 hands over single characters, 7 gives five full refills and one of 5, and 64
    // brings the 40 characters at once.
    for (int refill : {0, 7, 64}) {
        SCOPED_TRACE(refill);
        refilled_stream s(std::string(40, 'r'), refill);
        char b[100];
        member<istream *>("istream::read(<ptr>char,int)", &s.in, b, 100);
        EXPECT_EQ(s.in.gcount, 40);
        // Getting 40 of 100 sets no bit; the end shows at the next call, which gets nothing. A
        // reader therefore has to go by gcount after a read.
        EXPECT_EQ(s.in.ios_part.state, 0u);
        member<istream *>("istream::read(<ptr>char,int)", &s.in, b, 100);
        EXPECT_EQ(s.in.gcount, 0);
        EXPECT_EQ(s.in.ios_part.state, kEof | kFail);
    }
}

TEST(UnformattedInput, PeekTakesNothing)
{
    for (int refill : {1, 2}) {
        refilled_stream s("xy", refill);
        EXPECT_EQ(member<int>("istream::peek", &s.in), 'x');
        EXPECT_EQ(member<int>("istream::peek", &s.in), 'x');
        EXPECT_EQ(member<int>("istream::get", &s.in), 'x');
        EXPECT_EQ(member<int>("istream::get", &s.in), 'y');
        EXPECT_EQ(member<int>("istream::peek", &s.in), EOF);
    }
}

TEST(Putback, IntoTheGetAreaEvenWhenTheCharacterDiffers)
{
    input_stream s("ab");
    member<int>("istream::get", &s.in);
    member<istream *>("istream::putback(char)", &s.in, 'z');
    EXPECT_EQ(s.state().state, 0u);
    // putback writes the given character over the 'a', so the caller's array itself changes. The
    // next one finds gptr at the start of the area, with no place in front, and fails.
    EXPECT_EQ(s.rest(), "zb");
    member<istream *>("istream::putback(char)", &s.in, 'q');
    EXPECT_EQ(s.state().state, kFail);
}

TEST(Prefix, RefusedInput)
{
    input_stream s("12");
    // A stream whose in_mode is output alone is refused with fail and bad, and neither target nor
    // text is touched; a malformed number, by contrast, stores 0.
    s.state().in_mode = IOS_OUT;
    int v = 3;
    extract(&s.in, &v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(s.state().state, kFail | kBad);
    EXPECT_EQ(s.rest(), "12");

    input_stream t("12");
    t.state().state = kFail;
    EXPECT_EQ(member<int>("istream::get", &t.in), EOF);
    EXPECT_EQ(member<int>("istream::ipfx0", &t.in), 0);
    EXPECT_EQ(t.rest(), "12");
}

TEST(Prefix, FormattedInputFlushesTheTiedStreamAfterSkippingWhiteSpace)
{
    std::string delivered;
    recording_buffer r;
    char array[16];
    construct(&r, array, sizeof array, &delivered);
    ostream out;
    construct(&out, &r.base);
    member<ostream *>("ostream::write(<ptr>char,int)", &out, "prompt", 6);
    input_stream s("  5");
    s.state().tie = &out;
    int v = 0;
    extract(&s.in, &v);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(r.syncs, 1);
    member<void>("ostream::~ostream", &out);
}

TEST(Positioning, SeekgWithADirectionWaitsForTheStateToBeCleared)
{
    input_stream s("abcdef");
    char b[16];
    member<istream *>("istream::read(<ptr>char,int)", &s.in, b, 16);
    EXPECT_EQ(s.state().state, 0u);
    member<istream *>("istream::read(<ptr>char,int)", &s.in, b, 16);
    EXPECT_EQ(s.state().state, kEof | kFail);
    // With the fail bit set the form with a direction does nothing, so the rest stays empty; the
    // form with a position alone moves all the same, and tellg answers too.
    member<istream *>("istream::seekg(long,enum seek_modes)", &s.in, 1L, IOS_BEG);
    EXPECT_EQ(s.rest(), "");
    member<istream *>("istream::seekg(long)", &s.in, 2L);
    EXPECT_EQ(s.rest(), "cdef");
    EXPECT_EQ(member<long>("istream::tellg", &s.in), 2);
    s.state().state = 0;
    member<istream *>("istream::seekg(long,enum seek_modes)", &s.in, -1L, IOS_END);
    EXPECT_EQ(s.rest(), "f");
    member<istream *>("istream::seekg(long,enum seek_modes)", &s.in, 9L, IOS_CUR);
    EXPECT_EQ(s.state().state, kEof | kFail);
}

TEST(Copy, TheRestOfTheInputGoesToTheOtherBuffer)
{
    input_stream s("  copied text");
    // The zeroed target ends the copied text for the comparison. Leading blanks are skipped, the
    // inner one is copied, and since copying runs to the end of the input both bits are set even
    // after a full copy.
    char target[64] = {};
    streambuf to;
    construct(&to, target, sizeof target);
    member<istream *>("istream::operator >>(<ptr>struct streambuf)", &s.in, &to);
    EXPECT_STREQ(target, "copied text");
    EXPECT_EQ(s.state().state, kEof | kFail);
}

TEST(Iostream, BothSidesShareOneIosAndOneBuffer)
{
    char text[16] = "42 ";
    streambuf b;
    construct(&b, text, 3);
    iostream io;
    set_construction_flag();
    member<void>("iostream::#iostream", &io);
    member<iostream *>("iostream::operator =(<ptr>struct streambuf)", &io, &b);
    EXPECT_EQ(io.ios_part.buffer, &b);
    EXPECT_EQ(io.ios_part.class_bits, 0x207u);
    EXPECT_EQ(io.istream_side.gcount, 0);
    auto *in = reinterpret_cast<istream *>(&io.istream_side);
    auto *out = reinterpret_cast<ostream *>(&io.ostream_side);
    int v = 0;
    extract(in, &v);
    EXPECT_EQ(v, 42);
    // Putting starts over at the front of the array, so that the 7 lands on the '4' just read,
    // which shows that both sides use the same memory.
    b.pptr = b.pbase;
    member<ostream *>("ostream::operator <<(int)", out, 7);
    EXPECT_EQ(text[0], '7');
    EXPECT_EQ(head_of(io.vptr).object_size, static_cast<int32_t>(sizeof(iostream)));
    member<void>("iostream::~iostream", &io);
    EXPECT_EQ(io.ios_part.live_mark, 0);
    auto vd = brox::call<virtual_delete_record *>("__vd_info_address");
    EXPECT_EQ(vd->size, sizeof(iostream));
}

TEST(Iostream, MadeFromAnIstreamReadsThroughItsBuffer)
{
    input_stream s("9");
    iostream io;
    set_construction_flag();
    member<void>("iostream::#iostream(<ref>struct istream)", &io, &s.in);
    // io holds a pointer to the same buffer and no copy, so s must outlive it, and what io reads
    // is gone for s.
    EXPECT_EQ(io.ios_part.buffer, &s.buffer.streambuf_part);
    int v = 0;
    extract(reinterpret_cast<istream *>(&io.istream_side), &v);
    EXPECT_EQ(v, 9);
    member<void>("iostream::~iostream", &io);
}

// A buffer is asked once whether its input has ended when the prefix's
// skipping met the end (a window's buffer would wait for another line).
TEST(Prefix, FormattedInputAtTheEndAsksTheBufferOnce)
{
    for (int refill : {0, 4}) {
        SCOPED_TRACE(refill);
        refilled_stream t("  ", refill);
        int v = 7;
        extract(&t.in, &v);
        EXPECT_EQ(t.in.ios_part.state, kEof | kFail);
        // Unbuffered, the two blanks take one underflow each and the end a third; buffered, one
        // refill brings both and the second finds the end. A scanner that asked again after the
        // prefix would raise the count by one.
        EXPECT_EQ(t.r.underflows, refill ? 2 : 3) << "the refill of the blanks, then the end once";
        if (!refill)
            continue;
        t.in.ios_part.state = 0;
        t.input = "9";
        extract(&t.in, &v);
        EXPECT_EQ(v, 9) << "a later extraction reads again";
        char word[8];
        // The 9 was the last of the input, so clearing the state leaves an empty area: the word
        // extraction has to ask the buffer, and once must be enough.
        t.in.ios_part.state = 0;
        int before = t.r.underflows;
        extract(&t.in, word);
        EXPECT_EQ(t.r.underflows - before, 1);
    }
}

}  // namespace
