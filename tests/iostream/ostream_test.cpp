// ios and ostream seen from compiled code: the object model (offset word,
// table pointers, the construction flag, the virtual-delete record), the
// fields of ios, the user words, and the layout of every kind of insertion.
#include "stream_calls.h"

#include <cstddef>
#include <cstring>

using namespace streams_test;

namespace {

// An ostream writing into an array of its own.
struct array_stream {
    // Larger than any text the tests insert, the longest being the 5,002 characters of the Strings
    // test, so output through this stream can be read back whole from the array.
    char array[6000];
    streambuf buffer;
    ostream out;

    // The buffer has to exist before the stream that is bound to it. The destructor tears down the
    // stream only, which does not own the buffer.
    array_stream()
    {
        construct(&buffer, array, sizeof array);
        construct(&out, &buffer);
    }
    ~array_stream() { member<void>("ostream::~ostream", &out); }
    ios &state() { return out.ios_part; }
    // The text runs from pbase to pptr, so it is cut short once a seek has moved pptr back.
    std::string text() const { return std::string(buffer.pbase, buffer.pptr); }
    // Only the put pointer is rewound. Flags, width, fill, precision and state carry over, so a
    // test that reuses the stream sets again what it depends on.
    void clear() { buffer.pptr = buffer.pbase; }
};

// An ostream on a recording buffer of n characters.
template <int N>
struct recorded_stream {
    // Receives the characters the recording buffer passes on. With a small N the array fills
    // quickly, and a test can then look at what went through overflow.
    std::string delivered;
    recording_buffer r;
    char array[N];
    ostream out;

    recorded_stream()
    {
        construct(&r, array, N, &delivered);
        construct(&out, &r.base);
    }
    ~recorded_stream() { member<void>("ostream::~ostream", &out); }
};

// The C++ type of the argument selects the overload and with it the operator called by name, so a
// literal's suffix matters: 1 takes the int operator, 4000000000u the unsigned one. Returning the
// stream lets calls nest.
ostream *insert(ostream *o, int v) { return member<ostream *>("ostream::operator <<(int)", o, v); }
ostream *insert(ostream *o, unsigned v) { return member<ostream *>("ostream::operator <<(unsigned)", o, v); }
ostream *insert(ostream *o, long double v) { return member<ostream *>("ostream::operator <<(long double)", o, v); }
ostream *insert(ostream *o, const char *s) { return member<ostream *>("ostream::operator <<(<ptr>char)", o, s); }
ostream *insert(ostream *o, const void *p) { return member<ostream *>("ostream::operator <<(<ptr>void)", o, p); }

// A part inside a larger object carries the size of the whole object in its table: the streambuf
// part of a filebuf says 64, not 48, and the ios part of an ostream says 64, not 56.
TEST(ObjectModel, EveryTableCarriesTheTagAndTheObjectSize)
{
    char p[4];
    streambuf b;
    construct(&b, p, 4);
    filebuf f;
    construct(&f);
    ios i;
    member<void>("ios::#ios", &i);
    ostream o;
    construct(&o, &b);
    struct {
        const char *what;
        // Points at the first slot. The tag and the object size lie in the 8 bytes ahead of it,
        // which is where head_of has to look.
        const vtable_slot *table;
        int32_t size;
    } tables[] = {
        {"streambuf", b.vptr, 48},
        {"filebuf's streambuf part", f.streambuf_part.vptr, 64},
        {"filebuf", f.vptr, 64},
        {"ios", i.vptr, 56},
        {"ostream", o.vptr, 64},
        {"ostream's ios part", o.ios_part.vptr, 64},
    };
    for (auto &t : tables) {
        EXPECT_EQ(head_of(t.table).tag, BROX_VTABLE_TAG) << t.what;
        EXPECT_EQ(head_of(t.table).object_size, t.size) << t.what;
    }
    // Ties the sizes in the tables to the structs declared for the tests. If a struct gained a
    // field, these checks would fail.
    EXPECT_EQ(sizeof(streambuf), 48u);
    EXPECT_EQ(sizeof(filebuf), 64u);
    EXPECT_EQ(sizeof(ios), 56u);
    EXPECT_EQ(sizeof(ostream), 64u);
    member<void>("filebuf::~filebuf", &f);
    member<void>("ostream::~ostream", &o);
}

TEST(ObjectModel, AMostDerivedOstreamPlacesAndBuildsItsIosPart)
{
    char p[4];
    streambuf b;
    construct(&b, p, 4);
    ostream o;
    // Fills the object with a non-zero pattern, so that the zero and null fields checked below
    // must have been written by the constructor and cannot be left over from the stack.
    std::memset(&o, 0x55, sizeof o);
    construct(&o, &b);
    // The constructor clears the flag as it reads it. Every direct constructor call for a
    // most-derived object therefore needs the flag set anew, and a call without it builds a base
    // part.
    EXPECT_EQ(*brox::call<unsigned *>("__special_flags_address") & BROX_CONSTRUCTION_FLAG, 0u) << "taken";
    // The offset word and the table pointer take 4 bytes each, so the ios part starts at 8, and 8
    // + 56 gives the 64 bytes of an ostream.
    EXPECT_EQ(o.ios_offset, 8);
    ios &i = o.ios_part;
    EXPECT_EQ(i.live_mark, 1);
    EXPECT_EQ(i.class_bits, 0x5u) << "ios and ostream";
    EXPECT_EQ(i.buffer, &b);
    EXPECT_EQ(i.tie, nullptr);
    EXPECT_EQ(i.state, 0u);
    EXPECT_EQ(i.flags, unsigned(IOS_SKIPWS));
    EXPECT_EQ(i.precision, 6);
    EXPECT_EQ(i.fill, ' ');
    EXPECT_EQ(i.width, 0);
    EXPECT_EQ(i.owns_buffer, 0);
    // Both slots of the ios part's table lead back to the whole object.
    EXPECT_EQ(i.vptr[STREAM_DESTRUCTOR].this_delta, -8);
    // A virtual call made with the ios address adds this delta to reach the ostream: ios at offset
    // 8, less 8, is the start of the object. The ostream's own table needs no adjustment, hence 0
    // below.
    EXPECT_EQ(i.vptr[STREAM_STATUS].this_delta, -8);
    EXPECT_EQ(o.vptr[STREAM_DESTRUCTOR].this_delta, 0);

    // For the destructor the flag has the opposite sense: left clear, as here, it makes the call
    // the most-derived one, which also destroys the ios part. Set, it leaves that part alone.
    member<void>("ostream::~ostream", &o);
    EXPECT_EQ(i.live_mark, 0) << "the most-derived destructor destroys the ios part";
    EXPECT_EQ(i.class_bits, 0u);
    EXPECT_EQ(b.live_mark, 2) << "a buffer the stream does not own stays alive";
    // The destructor frees nothing itself. It notes the address and size of the complete object
    // here, and __virtual_delete later releases what the record names.
    auto *record = brox::call<virtual_delete_record *>("__vd_info_address");
    EXPECT_EQ(record->object, &o);
    EXPECT_EQ(record->size, 64u);
    // The object is on the stack, so its address is taken out of the record before anything could
    // try to free it.
    record->object = nullptr;
}

// A class derived from ostream as compiled code lays it out: the ostream
// part, the derived class's own table pointer, then ios, 12 bytes in.
struct derived_stream {
    int ios_offset;
    const vtable_slot *ostream_vptr;
    // These 4 extra bytes push ios from offset 8 to 12, which is what makes the deltas of an
    // ordinary ostream table wrong for this object.
    const vtable_slot *own_vptr;
    ios ios_part;
};

TEST(ObjectModel, AnOstreamPartBuiltByADerivedClassFollowsItsIosPart)
{
    char p[4];
    streambuf b;
    construct(&b, p, 4);
    // The order matters: the offset word must be filled in and ios built before the ostream
    // constructor runs, because a base-part constructor finds ios through that word.
    derived_stream d;
    // What the derived class's constructor does as the most-derived one
    // (it took the flag): place and build the ios part, then its base part.
    d.ios_offset = offsetof(derived_stream, ios_part);
    member<void>("ios::#ios", &d.ios_part);
    // No flag is set, so this builds a base part and must not place or construct ios again. The
    // cast works because both layouts begin with the offset word and the ostream table pointer.
    member<void>("ostream::#ostream(<ptr>struct streambuf)", reinterpret_cast<ostream *>(&d), &b);
    EXPECT_EQ(d.ios_part.class_bits, 0x5u);
    EXPECT_EQ(d.ios_part.buffer, &b);
    // The delta follows from the offset word: ios at 12, less 12, is the start of the object. The
    // -8 of a plain ostream would land 4 bytes inside it.
    EXPECT_EQ(d.ios_part.vptr[STREAM_DESTRUCTOR].this_delta, -12) << "repaired for ios 12 bytes in";
    EXPECT_EQ(d.ios_part.vptr[STREAM_STATUS].this_delta, -12);
    EXPECT_EQ(head_of(d.ios_part.vptr).tag, BROX_VTABLE_TAG);
    // The size is still that of an ostream, although the derived object takes 12 + 56 = 68 bytes.
    EXPECT_EQ(head_of(d.ios_part.vptr).object_size, 64);

    // The derived destructor destroys its ostream part with the flag set:
    // the ios part is left to it.
    set_construction_flag();
    member<void>("ostream::~ostream", reinterpret_cast<ostream *>(&d));
    EXPECT_EQ(d.ios_part.live_mark, 1);
    // The ios part goes last and by an explicit call, in the reverse of the order of construction.
    member<void>("ios::~ios", &d.ios_part);
    EXPECT_EQ(d.ios_part.live_mark, 0);
    brox::call<virtual_delete_record *>("__vd_info_address")->object = nullptr;
}

TEST(ObjectModel, DeletingThroughTheIosPartFreesTheWholeObject)
{
    // All three blocks come from operator new, so that __seek_memory can tell afterwards which of
    // them are still allocated.
    auto *p = static_cast<char *>(member<void *>("operator new(unsigned)", 8u));
    auto *b = static_cast<streambuf *>(member<void *>("operator new(unsigned)", unsigned(sizeof(streambuf))));
    construct(b, p, 8);
    auto *o = static_cast<ostream *>(member<void *>("operator new(unsigned)", unsigned(sizeof(ostream))));
    construct(o, b);
    // Makes ~ios delete the buffer. Without it the buffer would outlive the stream, as in the
    // tests that keep theirs on the stack.
    o->ios_part.owns_buffer = 1;
    ios *base = &o->ios_part;
    // Goes through the table with only the ios address in hand. The slot's delta of -8 leads back
    // to the ostream, so the record names o and not the address 8 bytes into it.
    virtual_call<void>(base, base->vptr, STREAM_DESTRUCTOR);
    auto *record = brox::call<virtual_delete_record *>("__vd_info_address");
    EXPECT_EQ(record->object, o);
    EXPECT_EQ(record->size, 64u);
    // Frees the recorded block. From here on o and b are only compared as addresses and must not
    // be dereferenced.
    brox::call<void>("__virtual_delete");
    EXPECT_EQ(brox::call<int>("__seek_memory", o), 0) << "the ostream";
    EXPECT_EQ(brox::call<int>("__seek_memory", b), 0) << "the buffer it owned, deleted by ~ios";
    EXPECT_EQ(brox::call<int>("__seek_memory", p), 1) << "the buffer's array was the caller's";
    member<void>("operator delete(<ptr>void)", static_cast<void *>(p));
}

// The source gets non-default flags, width, state and fill, so anything copied besides the buffer
// would show. A copy-constructed ios starts from the defaults, while an assigned one keeps its own
// settings, such as the precision of 3.
TEST(Ios, CopyAndAssignmentTakeOverOnlyTheBuffer)
{
    char p[4];
    streambuf b1, b2;
    construct(&b1, p, 4);
    construct(&b2, p, 4);
    ios a, c;
    member<void>("ios::#ios(<ptr>struct streambuf)", &a, &b1);
    a.flags = IOS_HEX;
    a.width = 9;
    a.state = IOS_EOFBIT;
    a.fill = '*';
    member<void>("ios::#ios(<ref>struct ios)", &c, &a);
    EXPECT_EQ(c.buffer, &b1);
    EXPECT_EQ(c.flags, unsigned(IOS_SKIPWS));
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.state, 0u);
    EXPECT_EQ(c.fill, ' ');
    ios d;
    member<void>("ios::#ios(<ptr>struct streambuf)", &d, &b2);
    d.precision = 3;
    EXPECT_EQ(member<ios *>("ios::operator =(<ref>struct ios)", &d, &a), &d);
    EXPECT_EQ(d.buffer, &b1);
    EXPECT_EQ(d.precision, 3);
    EXPECT_EQ(d.flags, unsigned(IOS_SKIPWS));
}

TEST(Ios, UserWordsGrowAndKeepTheirValues)
{
    // The index is taken as it comes and not assumed to be 0, since each xalloc call hands out the
    // next number.
    int first = member<int>("ios::xalloc");
    ios i;
    member<void>("ios::#ios", &i);
    // A new word reads as 0. The pointer is good only for now: growing the array can move the
    // words, so the test looks them up again by index and does not reuse w.
    long *w = member<long *>("ios::iword(int)", &i, first);
    EXPECT_EQ(*w, 0);
    *w = 1234;
    int second = member<int>("ios::xalloc");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(*member<long *>("ios::iword(int)", &i, first), 1234) << "kept when the array moved";
    EXPECT_EQ(*member<long *>("ios::iword(int)", &i, second), 0);
    EXPECT_EQ(reinterpret_cast<void *>(member<void **>("ios::pword(int)", &i, second)),
              reinterpret_cast<void *>(member<long *>("ios::iword(int)", &i, second)))
        << "iword and pword name the same word";
}

// ---- Insertion ---------------------------------------------------------------------

struct int_case {
    unsigned flags;
    int width;
    char fill;
    int value;
    const char *text;
};

TEST(OstreamInsertion, IntegersByFlagsWidthAndFill)
{
    // With no base flag the value is decimal, HEX wins over OCT, and INTERNAL over LEFT. Internal
    // fill goes after the sign or prefix: 255 in width 8 is 0x, four zeros, FF. UPPERCASE changes
    // only the prefix, as the digits are capitals anyway. Hex and octal show the bit pattern, so
    // -42 gives FFFFFFD6 and SHOWPOS adds nothing. A width too small never cuts: 12345 in width 3
    // stays whole. The last value is written as a subtraction because 2147483648 does not fit an
    // int.
    const int_case cases[] = {
        {0, 6, ' ', -42, "   -42"},
        {IOS_LEFT, 6, ' ', -42, "-42   "},
        {IOS_INTERNAL, 6, ' ', -42, "-   42"},
        {IOS_INTERNAL | IOS_LEFT, 6, ' ', -42, "-   42"},
        {IOS_HEX | IOS_SHOWBASE | IOS_INTERNAL, 8, '0', 255, "0x0000FF"},
        {IOS_HEX | IOS_SHOWBASE | IOS_INTERNAL | IOS_UPPERCASE, 8, '0', 255, "0X0000FF"},
        {IOS_HEX, 0, ' ', 255, "FF"},
        {IOS_HEX | IOS_SHOWPOS, 0, ' ', -42, "FFFFFFD6"},
        {IOS_OCT | IOS_HEX, 0, ' ', 255, "FF"},
        {IOS_OCT, 0, ' ', 8, "10"},
        {IOS_OCT | IOS_SHOWBASE, 0, ' ', 8, "010"},
        {IOS_OCT | IOS_SHOWBASE, 0, ' ', 0, "00"},
        {IOS_OCT, 0, ' ', -1, "37777777777"},
        {IOS_SHOWPOS, 0, ' ', 0, "+0"},
        {IOS_SHOWPOS | IOS_INTERNAL, 5, '.', 7, "+...7"},
        {IOS_DEC, 3, ' ', 12345, "12345"},
        {0, 0, ' ', -2147483647 - 1, "-2147483648"},
    };
    array_stream s;
    for (auto &c : cases) {
        s.clear();
        s.state().flags = c.flags;
        s.state().width = c.width;
        s.state().fill = c.fill;
        EXPECT_EQ(insert(&s.out, c.value), &s.out);
        EXPECT_EQ(s.text(), c.text) << "flags " << std::hex << c.flags << std::dec << " width " << c.width;
        // An insertion sets the width back to 0, which is why each case stores its width again.
        EXPECT_EQ(s.state().width, 0) << "the width is used once";
    }
}

TEST(OstreamInsertion, UnsignedTakesThePlusSignToo)
{
    array_stream s;
    s.state().flags = IOS_SHOWPOS;
    // The value is above the int maximum of 2147483647. Treated as signed it would print as
    // -294967296.
    insert(&s.out, 4000000000u);
    EXPECT_EQ(s.text(), "+4000000000");
}

TEST(OstreamInsertion, OnlyTheFirstOfTwoValuesIsPadded)
{
    array_stream s;
    s.state().width = 4;
    // The inner call pads 1 to four characters and uses up the width, so 2 follows with no
    // padding.
    insert(insert(&s.out, 1), 2);
    EXPECT_EQ(s.text(), "   12");
}

TEST(OstreamInsertion, Strings)
{
    array_stream s;
    s.state().width = 5;
    s.state().flags = IOS_LEFT;
    s.state().fill = '_';
    insert(&s.out, "ab");
    EXPECT_EQ(s.text(), "ab___");
    s.clear();
    s.state().flags = IOS_INTERNAL;
    s.state().width = 4;
    s.state().fill = ' ';
    insert(&s.out, "-x");
    // INTERNAL acts as right justification here. The leading minus is ordinary text, so the two
    // fill characters go before it.
    EXPECT_EQ(s.text(), "  -x") << "a string has no prefix";

    // Over 4095 characters: composed in a heap block.
    s.clear();
    std::string long_text(5000, 'y');
    s.state().width = 5002;
    s.state().flags = 0;
    s.state().fill = '_';
    insert(&s.out, long_text.c_str());
    // Two fill characters and 5,000 letters make up the width of 5,002. EXPECT_TRUE keeps a
    // failure from printing both texts.
    EXPECT_TRUE(s.text() == "__" + long_text);
}

TEST(OstreamInsertion, Pointers)
{
    array_stream s;
    s.state().flags = IOS_SHOWPOS | IOS_DEC;
    insert(&s.out, reinterpret_cast<const void *>(0xABCD));
    // The operator works with flags of its own: neither the plus sign nor decimal applies, and the
    // base prefix appears without SHOWBASE. UPPERCASE still counts, as the 0X below shows.
    EXPECT_EQ(s.text(), "0xABCD");
    EXPECT_EQ(s.state().flags, unsigned(IOS_SHOWPOS | IOS_DEC)) << "the flags are restored";
    s.clear();
    s.state().flags = IOS_UPPERCASE;
    insert(&s.out, reinterpret_cast<const void *>(0x12ef));
    EXPECT_EQ(s.text(), "0X12EF");
}

struct float_case {
    unsigned flags;
    int precision;
    long double value;
    const char *text;
};

TEST(OstreamInsertion, FloatingValues)
{
    // Without a notation flag the size of the value decides: 2.5e6 is written out, 2.5e7 and
    // 0.00000025 get an exponent. Precision counts decimals, not significant digits, so 0.00000251
    // rounds to 0.000003. A precision of 0 or less falls back to 6. Trailing zeros are dropped
    // unless SHOWPOINT is set. SHOWPOS gives no plus to 0.0, unlike the integer 0, which prints as
    // +0.
    const float_case cases[] = {
        {0, 6, 1.5L, "1.5"},
        {IOS_SHOWPOS, 6, 1.5L, "+1.5"},
        {IOS_SHOWPOS, 6, 0.0L, "0"},
        {IOS_SHOWPOS, 6, -2.25L, "-2.25"},
        {0, 0, 3.14159265L, "3.141593"},
        {0, -3, 3.14159265L, "3.141593"},
        {IOS_SHOWPOINT, 6, 1.5L, "1.500000"},
        {IOS_SCIENTIFIC, 2, 1234.5L, "1.23e+03"},
        {IOS_SCIENTIFIC | IOS_UPPERCASE, 2, 1234.5L, "1.23E+03"},
        {0, 6, 2.5e6L, "2500000"},
        {0, 6, 2.5e7L, "2.5e+07"},
        {0, 6, 0.00000251L, "0.000003"},
        {0, 6, 0.00000025L, "2.5e-07"},
    };
    array_stream s;
    for (auto &c : cases) {
        s.clear();
        s.state().flags = c.flags;
        s.state().precision = c.precision;
        insert(&s.out, c.value);
        EXPECT_EQ(s.text(), c.text) << "flags " << std::hex << c.flags << std::dec << " precision " << c.precision;
    }
}

TEST(OstreamInsertion, ALargePrecisionIsBoundedToTheConversionArea)
{
    array_stream s;
    // The largest precision that still counts for this value; 40 and beyond must print exactly the
    // same text.
    s.state().precision = 39;
    insert(&s.out, 1e39L / 3);
    std::string at_39 = s.text();
    EXPECT_LE(at_39.size(), 127u);
    for (int precision : {40, 200, 100000}) {
        s.clear();
        s.state().precision = precision;
        insert(&s.out, 1e39L / 3);
        EXPECT_EQ(s.text(), at_39) << "precision " << precision;
    }
    s.clear();
    s.state().flags = IOS_SCIENTIFIC | IOS_SHOWPOINT;
    s.state().precision = 5000;
    insert(&s.out, -1e-4000L);
    // Sign, digit, point, 79 decimals and the six characters of e-4000 make 88, so the precision
    // of 5000 was cut to 79. SHOWPOINT keeps the trailing zeros, which makes the length exact. The
    // value lies below the range of double and needs a wider long double.
    EXPECT_EQ(s.text().size(), 1 + 1 + 1 + 79 + 6u) << s.text();
}

TEST(OstreamInsertion, InternalPaddingOfAFloatFollowsTheMinus)
{
    array_stream s;
    s.state().flags = IOS_INTERNAL;
    s.state().width = 7;
    s.state().fill = '0';
    insert(&s.out, -1.5L);
    // The text -1.5 has four characters, so a width of 7 puts three zeros between the minus and
    // the digits.
    EXPECT_EQ(s.text(), "-0001.5");
}

// ---- Unformatted output, prefix and suffix ----------------------------------------

TEST(Ostream, PutWriteAndTheWidth)
{
    array_stream s;
    s.state().width = 7;
    member<ostream *>("ostream::put(char)", &s.out, 'a');
    member<ostream *>("ostream::put(unsigned char)", &s.out, static_cast<unsigned char>(0xFF));
    member<ostream *>("ostream::write(<ptr>char,int)", &s.out, "bc", 2);
    member<ostream *>("ostream::write(<ptr>unsigned char,int)", &s.out, reinterpret_cast<const unsigned char *>("de"), 2);
    // A count of 0 writes nothing, whatever the pointer refers to.
    member<ostream *>("ostream::write(<ptr>char,int)", &s.out, "zz", 0);
    // The literal is split because b, c, d and e are hex digits and would otherwise be read as
    // part of the \xFF escape.
    EXPECT_EQ(s.text(), "a\xFF" "bcde");
    EXPECT_EQ(s.state().width, 7) << "put and write leave the width alone";
}

TEST(Ostream, APutOfFFIntoAFullBufferReachesOverflowAsData)
{
    recorded_stream<1> s;
    member<ostream *>("ostream::put(char)", &s.out, 'x');
    // The one-character array is full after x, so this character goes through overflow. As a
    // signed char it equals -1, the value of EOF, and must be passed on as 255 to count as data.
    member<ostream *>("ostream::put(char)", &s.out, '\xFF');
    EXPECT_EQ(s.delivered, "x\xFF") << "not EOF";
    EXPECT_EQ(s.out.ios_part.state, 0u);
}

TEST(Ostream, RefusedOutputLeavesTheBufferAlone)
{
    struct {
        unsigned state;
        unsigned out_mode;
        unsigned state_after;
    } cases[] = {
        {IOS_FAILBIT, 0, IOS_FAILBIT},
        {IOS_BADBIT, 0, IOS_BADBIT},
        {0, IOS_IN, IOS_FAILBIT | IOS_BADBIT},
    };
    // Each case gets a fresh stream. A state that is already bad stays as it was, while a stream
    // opened only for input gains both FAILBIT and BADBIT. The prefix function returns 0 in each
    // case, and nothing reaches the buffer.
    for (auto &c : cases) {
        array_stream s;
        s.state().state = c.state;
        s.state().out_mode = c.out_mode;
        insert(&s.out, 5);
        member<ostream *>("ostream::put(char)", &s.out, 'x');
        EXPECT_EQ(s.text(), "");
        EXPECT_EQ(s.state().state, c.state_after);
        EXPECT_EQ(member<int>("ostream::opfx", &s.out), 0);
    }
    ostream unbound;
    // The constructor is called by name here, so the flag must be set by hand for the stream to
    // build its own ios part.
    set_construction_flag();
    member<void>("ostream::#ostream", &unbound);
    EXPECT_EQ(member<int>("ostream::opfx", &unbound), 0);
    EXPECT_EQ(unbound.ios_part.state, unsigned(IOS_BADBIT)) << "no buffer to take the output";
    EXPECT_EQ(member<long>("ostream::tellp", &unbound), -1) << "nor to seek in";
    // The failed tellp adds FAILBIT and EOFBIT to the BADBIT already there; it does not replace
    // it.
    EXPECT_EQ(unbound.ios_part.state, unsigned(IOS_BADBIT | IOS_FAILBIT | IOS_EOFBIT));
    member<void>("ostream::~ostream", &unbound);
}

TEST(Ostream, UnitbufFlushesAfterEveryOutputAndStdioAloneDoesNot)
{
    recorded_stream<16> s;
    s.out.ios_part.flags = IOS_STDIO;
    insert(&s.out, 1);
    member<ostream *>("ostream::put(char)", &s.out, 'x');
    EXPECT_EQ(s.r.syncs, 0);
    s.out.ios_part.flags = IOS_UNITBUF;
    insert(&s.out, 1);
    member<ostream *>("ostream::put(char)", &s.out, 'x');
    member<ostream *>("ostream::write(<ptr>char,int)", &s.out, "ab", 2);
    // One sync for each call and not for each character: the insertion, the put and the
    // two-character write make 3.
    EXPECT_EQ(s.r.syncs, 3);
}

TEST(Ostream, ATiedStreamIsFlushedFirst)
{
    // Locals are destroyed in reverse order, so s goes first and its tie never points to a
    // destroyed stream.
    recorded_stream<8> tied, s;
    s.out.ios_part.tie = &tied.out;
    insert(&s.out, 3);
    EXPECT_EQ(tied.r.syncs, 1);
    EXPECT_EQ(s.r.syncs, 0);
}

TEST(Ostream, SeekpAndTellpThroughTheBuffer)
{
    array_stream s;
    member<ostream *>("ostream::write(<ptr>char,int)", &s.out, "hello", 5);
    EXPECT_EQ(member<long>("ostream::tellp", &s.out), 5);
    member<ostream *>("ostream::seekp(long)", &s.out, 1L);
    member<ostream *>("ostream::put(char)", &s.out, 'a');
    // Reads the array and not text(), because after the seek to 1 and one put the put pointer
    // stands at 2, and text() would give only "ha".
    EXPECT_EQ(std::string(s.array, 5), "hallo");
    // The target lies far outside the 6,000-character array, so the seek fails and is reported
    // through the state.
    member<ostream *>("ostream::seekp(long,enum seek_modes)", &s.out, 99999L, IOS_BEG);
    EXPECT_EQ(s.state().state, unsigned(IOS_EOFBIT | IOS_FAILBIT));

    streambuf unbuffered;
    // With no array there is no position to report: tellp gives -1 and sets the same two bits as
    // the failed seek.
    construct(&unbuffered, nullptr, 0);
    ostream o;
    construct(&o, &unbuffered);
    EXPECT_EQ(member<long>("ostream::tellp", &o), -1);
    EXPECT_EQ(o.ios_part.state, unsigned(IOS_EOFBIT | IOS_FAILBIT));
    member<void>("ostream::~ostream", &o);
}

TEST(Ostream, AStreamOpenedForAppendingMovesToTheEndFirst)
{
    array_stream s;
    s.state().out_mode = IOS_APP;
    EXPECT_EQ(member<int>("ostream::opfx", &s.out), 1);
    // For a buffer in memory the end is the end of the array, not of the text written so far, so
    // the put pointer jumps there even though nothing has been output.
    EXPECT_EQ(s.buffer.pptr, s.buffer.epptr) << "seekp(0, ios::end)";
}

TEST(Ostream, CopiesAnotherBuffer)
{
    std::string input(1300, 'r');
    input += "end";
    std::string unused;
    // The source has no array of its own and supplies its characters from input, 1,303 in all.
    recording_buffer from;
    construct(&from, nullptr, 0, &unused, &input, 50);
    from.base.unbuffered = 0;
    array_stream s;
    member<ostream *>("ostream::operator <<(<ptr>struct streambuf)", &s.out, &from.base);
    EXPECT_TRUE(s.text() == std::string(1300, 'r') + "end");
    EXPECT_EQ(s.state().state, 0u);
}

// Stands in for the buffer's xsgetn and reports that no characters were moved.
int nothing_moved(streambuf *, char *, int) { return 0; }

TEST(Ostream, CopyingEndsWhenTheOtherBufferGivesNothing)
{
    buffer_table table;
    // The copy starts 8 bytes before the slots to bring the tag and object size along. Replacing a
    // slot in the copy leaves the shared recording table as it is for other tests.
    std::memcpy(&table, reinterpret_cast<const char *>(recording_table()) - 8, sizeof table);
    table.slots[STREAMBUF_XSGETN].function = reinterpret_cast<void *>(nothing_moved);
    streambuf from;
    construct(&from, nullptr, 0);
    // Must come after construct, which sets the table pointer itself.
    from.vptr = table.slots;
    array_stream s;
    member<ostream *>("ostream::operator <<(<ptr>struct streambuf)", &s.out, &from);
    EXPECT_EQ(s.text(), "");
    // A source with nothing to give ends the copy without marking the output stream as failed.
    EXPECT_EQ(s.state().state, 0u);
}

TEST(Ostream, ConstructorsAndAssignmentsBindBuffers)
{
    char p[4];
    streambuf b1, b2;
    construct(&b1, p, 4);
    construct(&b2, p, 4);
    ostream a, c, d;
    construct(&a, &b1);
    // Needed before each constructor called by name, since the constructor before it has used the
    // flag up.
    set_construction_flag();
    member<void>("ostream::#ostream(<ref>struct ostream)", &c, &a);
    EXPECT_EQ(c.ios_part.buffer, &b1);
    set_construction_flag();
    member<void>("ostream::#ostream(<ref>struct ios)", &d, &a.ios_part);
    EXPECT_EQ(d.ios_part.buffer, &b1);
    EXPECT_EQ(member<ostream *>("ostream::operator =(<ptr>struct streambuf)", &d, &b2), &d);
    EXPECT_EQ(d.ios_part.buffer, &b2);
    // Assignment takes the buffer d is bound to at this moment, b2, and not the b1 that d was
    // constructed with.
    EXPECT_EQ(member<ostream *>("ostream::operator =(<ref>struct ostream)", &c, &d), &c);
    EXPECT_EQ(c.ios_part.buffer, &b2);
    for (ostream *o : {&a, &c, &d})
        member<void>("ostream::~ostream", o);
}

// ---- stream.h formatting ------------------------------------------------------------

TEST(StreamH, TextsRightJustified)
{
    // The second argument is a minimum width: 255 in width 4 gets two spaces, while "abc" in width
    // 2 stays whole. A character code of 0 adds no character, so the field is only padding.
    // Negative values in hex show their 32-bit pattern.
    EXPECT_STREQ(brox::call<char *>("hex", 255, 4), "  FF");
    EXPECT_STREQ(brox::call<char *>("oct", 8, 0), "10");
    EXPECT_STREQ(brox::call<char *>("dec", -12, 5), "  -12");
    EXPECT_STREQ(brox::call<char *>("dec", 10, 0), "10");
    EXPECT_STREQ(brox::call<char *>("chr", 65, 3), "  A");
    EXPECT_STREQ(brox::call<char *>("chr", 0, 2), "  ");
    EXPECT_STREQ(brox::call<char *>("str", "abc", 2), "abc");
    EXPECT_STREQ(brox::call<char *>("form", "%d-%d", 1, 2), "1-2");
    EXPECT_STREQ(brox::call<char *>("hex", -1, 0), "FFFFFFFF");
}

TEST(StreamH, FormHasACheckModeTwin)
{
    EXPECT_STREQ(brox::call<char *>("form__C", "%d|%s", 7, "x"), "7|x");
}

TEST(StreamH, ResultsLastUntilTheBufferWrapsPastThem)
{
    // The functions return pointers into one shared buffer, so a caller that wants to keep a
    // result for long must copy it.
    char *first = brox::call<char *>("str", "first", 0);
    char *second = brox::call<char *>("dec", 2, 3);
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(second, "  2");
    // Each call stores x and its terminator, 2 bytes, so 2,100 calls use 4,200 bytes and pass the
    // start of the 4,096-byte buffer again.
    for (int i = 0; i < 2100; ++i)
        brox::call<char *>("str", "x", 0);
    EXPECT_STRNE(first, "first") << "overwritten once 4096 more bytes went by";
}

TEST(StreamH, AFieldLongerThanTheBufferIsCut)
{
    std::string text(5000, 't');
    // 4,095 characters and the terminator fill the 4,096 bytes exactly. The same limit holds for
    // text, for padding from a huge width, and for form, whose result here would have 10,000
    // characters.
    EXPECT_EQ(std::strlen(brox::call<char *>("str", text.c_str(), 0)), 4095u);
    EXPECT_EQ(std::strlen(brox::call<char *>("dec", 1, 10000)), 4095u);
    std::string formatted = brox::call<char *>("form", "%s%s", text.c_str(), text.c_str());
    EXPECT_EQ(formatted.size(), 4095u);
}

}  // namespace
