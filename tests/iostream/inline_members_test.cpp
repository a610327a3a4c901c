// The members programs compile inline, out of line: every one is exported,
// and each behaves as its inline definition over the fields.
#include "stream_calls.h"

#include <windows.h>

#include <cstring>

using namespace streams_test;

namespace {

constexpr unsigned kEof = IOS_EOFBIT, kFail = IOS_FAILBIT, kBad = IOS_BADBIT;

// Each entry is the readable form that exported_name turns into the name looked up. Overloads are
// told apart by their parameter types, and a member written without parentheses is the form that
// takes no argument: "ios::width" reads the width, "ios::width(int)" sets it.
const char *const kOutOfLine[] = {
    "ios::width(int)", "ios::width", "ios::fill(char)", "ios::fill", "ios::precision(int)", "ios::precision",
    "ios::flags", "ios::flags(int)", "ios::setf(int,int)", "ios::setf(int)", "ios::unsetf(int)", "ios::clear(int)",
    "ios::tie(<ptr>struct ostream)", "ios::tie", "ios::rdstate", "ios::rdbuf", "ios::good", "ios::eof", "ios::fail",
    "ios::bad", "ios::operator !", "ios::operator <ptr>void", "dec(<ref>struct ios)", "hex(<ref>struct ios)",
    "oct(<ref>struct ios)",
    "streambuf::gbump(int)", "streambuf::pbump(int)", "streambuf::sputc(int)", "streambuf::sputn(<ptr>char,int)",
    "streambuf::sgetn(<ptr>char,int)", "streambuf::base", "streambuf::ebuf", "streambuf::blen", "streambuf::pbase",
    "streambuf::pptr", "streambuf::epptr", "streambuf::eback", "streambuf::gptr", "streambuf::egptr",
    "streambuf::setg(<ptr>char,<ptr>char,<ptr>char)", "streambuf::setp(<ptr>char,<ptr>char)",
    "streambuf::unbuffered(int)", "streambuf::sputbackc(char)", "streambuf::in_avail", "streambuf::out_waiting",
    "streambuf::sgetc", "streambuf::snextc", "streambuf::sbumpc", "streambuf::stossc",
    "ostream::operator <<(<ptr>(<ref>struct ios)<ref>struct ios)",
    "ostream::operator <<(<ptr>(<ref>struct ostream)<ref>struct ostream)", "ostream::operator <<(char)",
    "ostream::operator <<(unsigned char)", "ostream::operator <<(<ptr>unsigned char)", "ostream::operator <<(short)",
    "ostream::operator <<(unsigned short)", "ostream::operator <<(float)", "ostream::operator <<(double)",
    "ostream::do_opfx", "ostream::osfx", "flush(<ref>struct ostream)", "endl(<ref>struct ostream)",
    "ends(<ref>struct ostream)",
    "istream::operator >>(<ptr>(<ref>struct ios)<ref>struct ios)",
    "istream::operator >>(<ptr>(<ref>struct istream)<ref>struct istream)", "istream::ipfx(int)",
    "istream::operator >>(<ref>char)", "istream::operator >>(<ref>unsigned char)",
    "istream::operator >>(<ptr>unsigned char)", "istream::operator >>(<ref>short)",
    "istream::operator >>(<ref>unsigned short)", "istream::operator >>(<ref>long)",
    "istream::operator >>(<ref>unsigned long)", "istream::operator >>(<ref>float)",
    "istream::operator >>(<ref>double)", "istream::get(<ref>unsigned char)",
    "istream::get(<ptr>unsigned char,int,char)", "istream::getline(<ptr>unsigned char,int,char)",
    "istream::read(<ptr>unsigned char,int)", "istream::sync", "istream::peek", "ws(<ref>struct istream)",
};

TEST(OutOfLine, EveryMemberAndManipulatorIsExported)
{
    for (const char *name : kOutOfLine)
        EXPECT_NE(GetProcAddress(brox::library(), exported_name(name).c_str()), nullptr) << name;
}

// An ios part on its own.
struct plain_ios {
    ios i;
    plain_ios() { member<void>("ios::#ios", &i); }
};

TEST(OutOfLine, TheAccessorsOfIos)
{
    plain_ios p;
    ios *i = &p.i;
    // The setters return the value they replace, so these calls also show the initial ones: width
    // 0, fill ' ' and precision 6.
    EXPECT_EQ(member<int>("ios::width(int)", i, 9), 0);
    EXPECT_EQ(member<int>("ios::width", i), 9);
    EXPECT_EQ(member<char>("ios::fill(char)", i, '*'), ' ');
    EXPECT_EQ(member<char>("ios::fill", i), '*');
    EXPECT_EQ(member<int>("ios::precision(int)", i, 3), 6);
    EXPECT_EQ(member<int>("ios::precision", i), 3);
    EXPECT_EQ(member<long>("ios::flags", i), IOS_SKIPWS);
    // flags(int) replaces the whole word where setf(int) adds bits: after it IOS_SKIPWS is gone,
    // so setf returns 0x10 alone, and unsetf of 0x10 leaves just IOS_SHOWPOS.
    EXPECT_EQ(member<long>("ios::flags(int)", i, 0x10), IOS_SKIPWS);
    EXPECT_EQ(member<long>("ios::setf(int)", i, IOS_SHOWPOS), 0x10);
    EXPECT_EQ(member<long>("ios::unsetf(int)", i, 0x10), 0x10 | IOS_SHOWPOS);
    EXPECT_EQ(i->flags, static_cast<unsigned>(IOS_SHOWPOS));
    // clear stores its argument as the new state; clear(kEof) sets the end bit and is no reset to
    // 0.
    member<void>("ios::clear(int)", i, static_cast<int>(kEof));
    EXPECT_EQ(member<int>("ios::rdstate", i), static_cast<int>(kEof));
    // An address that points to no stream will do here, because tie is stored and returned but not
    // followed.
    auto *tie = reinterpret_cast<ostream *>(0x1234);
    EXPECT_EQ(member<ostream *>("ios::tie(<ptr>struct ostream)", i, tie), nullptr);
    EXPECT_EQ(member<ostream *>("ios::tie", i), tie);
    EXPECT_EQ(member<streambuf *>("ios::rdbuf", i), nullptr);
}

TEST(OutOfLine, SetfWithAFieldIgnoresBitsOutsideIt)
{
    plain_ios p;
    ios *i = &p.i;
    member<ios *>("dec(<ref>struct ios)", i);
    EXPECT_EQ(i->flags & 0x70, static_cast<unsigned>(IOS_DEC));
    // 0x70 covers the three base bits. The call returns the old word, clears the field and then
    // sets the bits that lie in it, so IOS_DEC gives way to IOS_HEX, while IOS_SKIPWS, outside the
    // field, stays.
    EXPECT_EQ(member<long>("ios::setf(int,int)", i, IOS_HEX, 0x70), IOS_SKIPWS | IOS_DEC);
    EXPECT_EQ(i->flags, static_cast<unsigned>(IOS_SKIPWS | IOS_HEX));
    // Here the field is 0x71 and includes bit 0x1, which is IOS_SKIPWS. The base bits are cleared
    // and 0x1 & 0x71 = 0x1 is set, leaving IOS_SKIPWS alone.
    member<long>("ios::setf(int,int)", i, 0x1, 0x71);
    EXPECT_EQ(i->flags, static_cast<unsigned>(IOS_SKIPWS));
    // Bit 0x1 lies outside the base field: on a stream with no base bit
    // setf(0x1, 0x70) changes nothing, whether 0x1 was set or not.
    plain_ios q;
    member<long>("ios::setf(int,int)", &q.i, 0x1, 0x70);
    EXPECT_EQ(q.i.flags, static_cast<unsigned>(IOS_SKIPWS));
    q.i.flags = IOS_UNITBUF;
    member<long>("ios::setf(int,int)", &q.i, 0x1, 0x70);
    EXPECT_EQ(q.i.flags, static_cast<unsigned>(IOS_UNITBUF));
    struct {
        const char *manipulator;
        unsigned base;
    } bases[] = {{"oct(<ref>struct ios)", IOS_OCT}, {"hex(<ref>struct ios)", IOS_HEX}, {"dec(<ref>struct ios)", IOS_DEC}};
    for (const auto &b : bases) {
        // The three base bits are all set at the start, so a manipulator has to clear the other
        // two and not just add its own, while the bits outside the base field stay as they were.
        i->flags = IOS_SKIPWS | IOS_OCT | IOS_HEX | IOS_DEC | IOS_UNITBUF;
        EXPECT_EQ(member<ios *>(b.manipulator, i), i);
        EXPECT_EQ(i->flags, IOS_SKIPWS | IOS_UNITBUF | b.base) << b.manipulator;
    }
}

TEST(OutOfLine, TheStateTestsGiveTheBitsThemselves)
{
    plain_ios p;
    ios *i = &p.i;
    // The tests return masked bits, not 0 or 1. fail covers the fail and bad bits together: state
    // 4 gives fail 4 and bad 4, state 7 gives fail 6. The end bit alone is no failure, so operator
    // void * still gives the object's address for it.
    struct {
        unsigned state;
        int good, eof, fail, bad;
        bool pointer;
    } rows[] = {
        {0, 1, 0, 0, 0, true},
        {kEof, 0, 1, 0, 0, true},
        {kFail, 0, 0, 2, 0, false},
        {kBad, 0, 0, 4, 4, false},
        {kEof | kFail | kBad, 0, 1, 6, 4, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.state);
        i->state = r.state;
        EXPECT_EQ(member<int>("ios::good", i), r.good);
        EXPECT_EQ(member<int>("ios::eof", i), r.eof);
        EXPECT_EQ(member<int>("ios::fail", i), r.fail);
        EXPECT_EQ(member<int>("ios::operator !", i), r.fail);
        EXPECT_EQ(member<int>("ios::bad", i), r.bad);
        EXPECT_EQ(member<void *>("ios::operator <ptr>void", i), r.pointer ? static_cast<void *>(i) : nullptr);
    }
}

// An ostream over the caller's array in a strstreambuf, its text readable.
struct text_out {
    char array[256];
    strstreambuf buffer;
    ostream out;
    text_out()
    {
        // The buffer is built first, since the ostream works on it, and the destructor below goes
        // the other way round: the stream must be gone before its buffer is.
        member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &buffer, array,
                     static_cast<int>(sizeof array), static_cast<char *>(nullptr));
        construct(&out, &buffer.streambuf_part);
    }
    ~text_out()
    {
        member<void>("ostream::~ostream", &out);
        member<void>("strstreambuf::~strstreambuf", &buffer);
    }
    // The text is what lies between pbase and pptr. It needs no terminator, and a zero byte that
    // was inserted, as by ends, counts as a character.
    std::string text() const { return std::string(buffer.streambuf_part.pbase, buffer.streambuf_part.pptr); }
};

// A manipulator such as a program might write; it sees the ios part alone and so serves the
// ostream and istream tests alike. A pointer stands where the compiled signature has a reference.
ios *widen(ios *i)
{
    i->width = 5;
    return i;
}
ostream *star(ostream *o) { return member<ostream *>("ostream::put(char)", o, '*'); }

TEST(OutOfLine, TheSmallerInsertersLeadToTheirMembers)
{
    text_out t;
    ostream *o = &t.out;
    member<ostream *>("ostream::operator <<(char)", o, 'a');
    member<ostream *>("ostream::operator <<(unsigned char)", o, static_cast<unsigned char>(0xE9));
    member<ostream *>("ostream::operator <<(<ptr>unsigned char)", o, reinterpret_cast<const unsigned char *>("bc"));
    member<ostream *>("ostream::operator <<(short)", o, static_cast<short>(-3));
    member<ostream *>("ostream::operator <<(unsigned short)", o, static_cast<unsigned short>(65535));
    // Width 5 applies to the next number and is then used up: 7 comes out as four blanks and the
    // digit, while 0.5 further on is not padded.
    member<ostream *>("ostream::operator <<(<ptr>(<ref>struct ios)<ref>struct ios)", o, widen);
    member<ostream *>("ostream::operator <<(short)", o, static_cast<short>(7));
    member<ostream *>("ostream::operator <<(<ptr>(<ref>struct ostream)<ref>struct ostream)", o, star);
    member<ostream *>("ostream::operator <<(float)", o, 0.5f);
    member<ostream *>("ostream::operator <<(double)", o, 2.25);
    member<ostream *>("endl(<ref>struct ostream)", o);
    member<ostream *>("ends(<ref>struct ostream)", o);
    // The literal is split after \xE9 because b and c are hexadecimal digits and would be read
    // into the escape. The last character, '\0', comes from ends; it is appended as a char, since
    // a literal would lose it.
    EXPECT_EQ(t.text(), std::string("a\xE9" "bc-365535    7*0.52.25\n") + '\0');
    EXPECT_EQ(member<int>("ostream::do_opfx", o), 1);
}

TEST(OutOfLine, FloatAndDoubleInsertersTakeSubnormalsExactly)
{
    text_out t;
    t.out.ios_part.flags |= IOS_SCIENTIFIC;
    t.out.ios_part.precision = 3;
    // These are the smallest positive subnormals of double and float. Were one treated as zero on
    // its way to the formatter, its mantissa would come out as 0.000; precision 3 gives three
    // digits after the point.
    member<ostream *>("ostream::operator <<(double)", &t.out, 4.9406564584124654e-324);
    member<ostream *>("ostream::operator <<(<ptr>char)", &t.out, " ");
    member<ostream *>("ostream::operator <<(float)", &t.out, 1.4e-45f);
    EXPECT_EQ(t.text(), "4.941e-324 1.401e-45");
}

TEST(OutOfLine, EndlAndFlushDeliverAtOnceOsfxOnlyForUnitbuf)
{
    std::string delivered;
    recording_buffer r;
    char array[16];
    construct(&r, array, sizeof array, &delivered);
    ostream o;
    construct(&o, &r.base);
    member<ostream *>("flush(<ref>struct ostream)", &o);
    EXPECT_EQ(r.syncs, 1);
    member<ostream *>("endl(<ref>struct ostream)", &o);
    EXPECT_EQ(r.syncs, 2);
    // With neither flag set osfx delivers nothing, and IOS_STDIO makes no difference, so the count
    // stays at 2; IOS_UNITBUF brings the third sync.
    member<void>("ostream::osfx", &o);
    o.ios_part.flags |= IOS_STDIO;
    member<void>("ostream::osfx", &o);
    EXPECT_EQ(r.syncs, 2);
    o.ios_part.flags |= IOS_UNITBUF;
    member<void>("ostream::osfx", &o);
    EXPECT_EQ(r.syncs, 3);
    member<void>("ostream::~ostream", &o);
}

// An istream over a text in a strstreambuf on the caller's array.
struct text_in {
    char text[256] = {};
    strstreambuf buffer;
    istream in;
    explicit text_in(const std::string &s)
    {
        std::memcpy(text, s.data(), s.size());
        member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &buffer, text, static_cast<int>(s.size()),
                     static_cast<char *>(nullptr));
        set_construction_flag();
        member<void>("istream::#istream(<ptr>struct streambuf)", &in, &buffer.streambuf_part);
    }
    ~text_in()
    {
        member<void>("istream::~istream", &in);
        member<void>("strstreambuf::~strstreambuf", &buffer);
    }
};

istream *skip_one(istream *s)
{
    member<int>("istream::get", s);
    return s;
}

TEST(OutOfLine, TheSmallerExtractorsLeadToTheirMembers)
{
    text_in t(" 70000 -1 -5 4000000000 1e39 0.25 2.5 x\xFFy  w");
    istream *in = &t.in;
    short s = 0;
    unsigned short us = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    member<istream *>("istream::operator >>(<ref>short)", in, &s);
    member<istream *>("istream::operator >>(<ref>unsigned short)", in, &us);
    member<istream *>("istream::operator >>(<ref>long)", in, &l);
    member<istream *>("istream::operator >>(<ref>unsigned long)", in, &ul);
    // 70000 is cut to 16 bits, 70000 - 65536 = 4464, and -1 becomes 65535; neither sets a state
    // bit, so narrowing is no failure here.
    EXPECT_EQ(s, 4464);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(l, -5);
    EXPECT_EQ(ul, 4000000000ul);
    EXPECT_EQ(in->ios_part.state, 0u);
    member<istream *>("istream::operator >>(<ref>float)", in, &f);
    EXPECT_EQ(in->ios_part.state, kFail);  // beyond a float's range
    // The state is cleared by hand, since a set fail bit makes the input prefix refuse later
    // extractions. 1e39 itself has been taken from the text, so the next number is 0.25.
    in->ios_part.state = 0;
    member<istream *>("istream::operator >>(<ref>float)", in, &f);
    member<istream *>("istream::operator >>(<ref>double)", in, &d);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(d, 2.5);
    char c = 0;
    unsigned char uc = 0;
    member<istream *>("istream::operator >>(<ref>char)", in, &c);
    member<istream *>("istream::operator >>(<ref>unsigned char)", in, &uc);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(uc, 0xFF);
    EXPECT_EQ(member<int>("istream::peek", in), 'y');
    EXPECT_EQ(member<int>("istream::peek", in), 'y');
    member<istream *>("istream::operator >>(<ptr>(<ref>struct istream)<ref>struct istream)", in, skip_one);
    member<istream *>("ws(<ref>struct istream)", in);
    // skip_one took the 'y' with a get, which counts 1; ws replaces that with the two blanks it
    // skipped.
    EXPECT_EQ(in->gcount, 2);
    unsigned char word[8];
    member<istream *>("istream::operator >>(<ptr>unsigned char)", in, word);
    EXPECT_STREQ(reinterpret_cast<char *>(word), "w");
    member<istream *>("istream::operator >>(<ref>char)", in, &c);
    // At the end of the text the char target is still written, with 0xFF, the low byte of EOF. The
    // short further down fares differently, because by then the state has already failed.
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_EQ(in->ios_part.state, kEof | kFail);
    s = 99;
    member<istream *>("istream::operator >>(<ref>short)", in, &s);
    EXPECT_EQ(s, 99);  // the prefix refused: the target stays
}

TEST(OutOfLine, TheUnsignedFormsOfUnformattedInput)
{
    text_in t("ab\ncd\nefgh");
    istream *in = &t.in;
    unsigned char b[8];
    // get stops in front of the delimiter, so the next single get returns '\n' itself; getline
    // takes the delimiter out of the stream, and read continues with 'e'.
    member<istream *>("istream::get(<ptr>unsigned char,int,char)", in, b, 8, '\n');
    EXPECT_STREQ(reinterpret_cast<char *>(b), "ab");
    unsigned char c = 0;
    member<istream *>("istream::get(<ref>unsigned char)", in, &c);
    EXPECT_EQ(c, '\n');
    member<istream *>("istream::getline(<ptr>unsigned char,int,char)", in, b, 8, '\n');
    EXPECT_STREQ(reinterpret_cast<char *>(b), "cd");
    member<istream *>("istream::read(<ptr>unsigned char,int)", in, b, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(b), 3), "efg");
    EXPECT_EQ(in->gcount, 3);
    EXPECT_EQ(member<int>("istream::sync", in), 0);
    EXPECT_EQ(member<int>("istream::ipfx(int)", in, 1), 1);
    in->ios_part.state = kFail;
    EXPECT_EQ(member<int>("istream::ipfx(int)", in, 1), 0);
    // The 'h' is still unread, but with the fail bit set peek returns EOF all the same.
    EXPECT_EQ(member<int>("istream::peek", in), EOF);
}

TEST(OutOfLine, AnIosManipulatorOnAnIstream)
{
    text_in t("1");
    member<istream *>("istream::operator >>(<ptr>(<ref>struct ios)<ref>struct ios)", &t.in, widen);
    EXPECT_EQ(t.in.ios_part.width, 5);
}

}  // namespace
