// strstreambuf and the string streams: growth of a dynamic array, freezing,
// the caller's array, allocation functions, reading back; and the state
// of the standard streams right after start-up.
#include "stream_calls.h"

#include <cstring>
#include <vector>

using namespace streams_test;

namespace {

constexpr unsigned kEof = IOS_EOFBIT, kFail = IOS_FAILBIT;

// The stream keeps its buffer as a plain streambuf pointer. The cast relies on the streambuf part
// being at the start of the strstreambuf.
strstreambuf *buffer_of(ostrstream &s) { return reinterpret_cast<strstreambuf *>(s.ios_part.buffer); }
ostream *out_of(ostrstream &s) { return reinterpret_cast<ostream *>(&s); }

ostream *write(ostream *o, const std::string &text)
{
    // Text goes out by count, so it needs no terminator and may hold zero bytes.
    return member<ostream *>("ostream::write(<ptr>char,int)", o, text.data(), static_cast<int>(text.size()));
}

TEST(Ostrstream, GrowsFrom512To1024For1000Characters)
{
    ostrstream s;
    // The flag is set again before each stream constructor in these tests. The buffer constructors
    // are called without it.
    set_construction_flag();
    member<void>("ostrstream::#ostrstream", &s);
    strstreambuf *b = buffer_of(s);
    EXPECT_EQ(b->alloc_size, 512);
    EXPECT_EQ(b->strmode, BROX_STRSTREAM_DYNAMIC);
    EXPECT_EQ(s.ios_part.class_bits, IOS_CLASS_IOS | IOS_CLASS_OSTREAM | IOS_CLASS_OSTRSTREAM);
    // The stream owns the buffer it made and records its size, so its destructor can release it.
    // After destruction the buffer pointer is null.
    EXPECT_EQ(s.ios_part.owns_buffer, 1);
    EXPECT_EQ(s.ios_part.owned_buffer_size, sizeof(strstreambuf));
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    for (char c : text)
        member<ostream *>("ostream::operator <<(char)", out_of(s), c);
    // ends stores a zero byte, which makes 1001 characters. The array has grown once by then, from
    // 512 to 1024, and the zero is what lets std::string(str) below find the end.
    member<ostream *>("ends(<ref>struct ostream)", out_of(s));
    EXPECT_EQ(b->alloc_size, 1024);
    // str hands the array to the caller and freezes it. From here on the buffer may not move or
    // release it, because the caller holds the address.
    char *str = member<char *>("strstreambuf::str", b);
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(std::string(str), text);
    EXPECT_EQ(b->strmode, BROX_STRSTREAM_DYNAMIC | BROX_STRSTREAM_FROZEN);
    EXPECT_EQ(s.ios_part.state, 0u);

    // Frozen: what needs more room fails (the 23 characters that fit go in).
    write(out_of(s), std::string(100, 'x'));
    // The array has 1024 - 1001 = 23 free places, so a write of 100 characters stops partway and
    // sets failbit instead of growing.
    EXPECT_EQ(s.ios_part.state, kFail);
    EXPECT_EQ(b->alloc_size, 1024);
    member<ostream *>("ostream::operator <<(<ptr>char)", out_of(s), "more");
    EXPECT_EQ(s.ios_part.state, kFail);

    // freeze(0): growable again, and the destructor releases the array.
    member<void>("strstreambuf::freeze(int)", b, 0);
    // Unfreezing the buffer doesn't clear the stream's state. With failbit still set the next
    // write would not go through.
    s.ios_part.state = 0;
    write(out_of(s), std::string(100, 'y'));
    EXPECT_EQ(s.ios_part.state, 0u);
    // The array is full at 1024, so a hundred more characters need another step of 512, giving
    // 1536.
    EXPECT_EQ(b->alloc_size, 1536);
    // The move to the larger array must carry over the old contents, including the zero at index
    // 1000. The comparison covers 1001 characters for that reason.
    EXPECT_EQ(std::string(b->streambuf_part.base, 1001), text + '\0');
    member<void>("ostrstream::~ostrstream", &s);
    EXPECT_EQ(s.ios_part.buffer, nullptr);
}

TEST(Ostrstream, AFrozenArraySurvivesTheStream)
{
    ostrstream s;
    set_construction_flag();
    member<void>("ostrstream::#ostrstream", &s);
    member<ostream *>("ostream::operator <<(int)", out_of(s), 1234);
    member<ostream *>("ends(<ref>struct ostream)", out_of(s));
    char *str = member<char *>("strstreambuf::str", buffer_of(s));
    member<void>("ostrstream::~ostrstream", &s);
    // str was called before the destructor, so the array is frozen and outlives the stream.
    // Without that call the destructor would have released it and this read would touch freed
    // memory.
    EXPECT_STREQ(str, "1234");
}

TEST(Ostrstream, StrOfNothingWrittenIsNullAndDoesNotFreeze)
{
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf", &b);
    // A null result leaves the buffer unfrozen, so it can still grow and its destructor still
    // releases whatever it allocates.
    EXPECT_EQ(member<char *>("strstreambuf::str", &b), nullptr);
    EXPECT_EQ(b.strmode, BROX_STRSTREAM_DYNAMIC);
    member<void>("strstreambuf::~strstreambuf", &b);
}

TEST(Ostrstream, AppendToTheCallersArrayAfterItsText)
{
    char array[5] = "ab";
    ostrstream s;
    set_construction_flag();
    // With ios::app writing starts at the zero that ends the existing text, here index 2, and
    // replaces it. c and d fill indexes 2 and 3, which leaves one place.
    member<void>("ostrstream::#ostrstream(<ptr>char,int,int)", &s, array, 5, IOS_OUT | IOS_APP);
    EXPECT_EQ(s.ios_part.out_mode, static_cast<unsigned>(IOS_OUT | IOS_APP));
    member<ostream *>("ostream::operator <<(char)", out_of(s), 'c');
    member<ostream *>("ostream::operator <<(char)", out_of(s), 'd');
    EXPECT_EQ(std::string(array, 4), "abcd");
    EXPECT_EQ(s.ios_part.state, 0u);
    // e takes the last place and f has none, so failbit is set but e stays. A failed insertion can
    // leave part of its text behind.
    member<ostream *>("ostream::operator <<(<ptr>char)", out_of(s), "ef");
    EXPECT_EQ(std::string(array, 5), "abcde");
    EXPECT_EQ(s.ios_part.state, kFail);
    member<void>("ostrstream::~ostrstream", &s);
    EXPECT_EQ(std::string(array, 5), "abcde");
}

TEST(Strstreambuf, TheCallersArrayTakesItsLengthAndNoMore)
{
    char array[10];
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &b, array, 10, static_cast<char *>(nullptr));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(member<int>("streambuf::sputc(int)", &b.streambuf_part, '0' + i), '0' + i);
    // A full caller's array can't grow, and sputc returns overflow's 0 here, not EOF. Code that
    // tests only for EOF would miss this failure.
    EXPECT_EQ(member<int>("streambuf::sputc(int)", &b.streambuf_part, 'x'), 0);
    EXPECT_EQ(std::string(array, 10), "0123456789");
    member<void>("strstreambuf::~strstreambuf", &b);
}

TEST(Strstreambuf, AStringGivenWithLengthZeroReadsBackThenEof)
{
    char text[] = "abc";
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &b, text, 0, static_cast<char *>(nullptr));
    // A length of 0 means the text is measured up to its terminator, so abc gives 3. The zero byte
    // is not part of the area, and the read after c returns EOF.
    EXPECT_EQ(b.alloc_size, 3);
    std::string got;
    for (int c; (c = member<int>("streambuf::sbumpc", &b.streambuf_part)) != EOF;)
        got.push_back(static_cast<char>(c));
    EXPECT_EQ(got, "abc");
    member<void>("strstreambuf::~strstreambuf", &b);
}

TEST(Strstreambuf, WritingStartsAtThePutStart)
{
    char array[10] = {};
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)", &b, array, 10, array + 3);
    member<int>("streambuf::sputc(int)", &b.streambuf_part, 'z');
    EXPECT_EQ(array[3], 'z');
    EXPECT_EQ(array[0], 0);
    member<void>("strstreambuf::~strstreambuf", &b);

    unsigned char bytes[4] = {};
    // The put start equals the end of the four bytes, so there is no room at all and the first
    // sputc already fails with 0.
    member<void>("strstreambuf::#strstreambuf(<ptr>unsigned char,int,<ptr>unsigned char)", &b, bytes, 4, bytes + 4);
    EXPECT_EQ(member<int>("streambuf::sputc(int)", &b.streambuf_part, 'q'), 0);
    member<void>("strstreambuf::~strstreambuf", &b);
}

TEST(Strstreambuf, ZeroAllocatesAtTheFirstCharacter)
{
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf(int)", &b, 0);
    EXPECT_EQ(b.alloc_size, 0);
    EXPECT_EQ(b.streambuf_part.base, nullptr);
    member<int>("streambuf::sputc(int)", &b.streambuf_part, 'k');
    // The first character triggers the allocation, and 512 is the smallest step used. The request
    // for 7 below is raised to 512 as well.
    EXPECT_EQ(b.alloc_size, 512);
    EXPECT_EQ(b.streambuf_part.base[0], 'k');
    member<void>("strstreambuf::~strstreambuf", &b);
    member<void>("strstreambuf::#strstreambuf(int)", &b, 7);
    EXPECT_EQ(b.alloc_size, 512);
    member<void>("strstreambuf::~strstreambuf", &b);
}

// The program's functions allocate and release every array.
std::vector<long> allocations;
std::vector<void *> releases;
void *counted_alloc(long n)
{
    allocations.push_back(n);
    // Memory comes from the library's malloc and goes back through its free in counted_free. The
    // two must stay a pair, since a block from one heap can't be released to another.
    return brox::call<void *>("malloc", static_cast<size_t>(n));
}
void counted_free(void *p)
{
    releases.push_back(p);
    brox::call<void>("free", p);
}

TEST(Strstreambuf, AllocationAndReleaseFunctions)
{
    allocations.clear();
    releases.clear();
    strstreambuf b;
    member<void>("strstreambuf::#strstreambuf(<ptr>(long)<ptr>void,<ptr>(<ptr>void)void)", &b, counted_alloc,
                 counted_free);
    EXPECT_EQ(b.user_functions, 1);
    // The constructor has already allocated its first 512 bytes, so this address can be compared
    // with the one released when the array grows.
    char *first = b.streambuf_part.base;
    std::string text(600, 'g');
    member<int>("streambuf::sputn(<ptr>char,int)", &b.streambuf_part, text.data(), 600);
    // 600 characters don't fit into 512, so a second array of 1024 is requested and the first is
    // released after its contents are copied. The destructor then releases the second, which makes
    // two releases for two allocations.
    EXPECT_EQ(allocations, (std::vector<long>{512, 1024}));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0], first);
    EXPECT_EQ(std::string(b.streambuf_part.pbase, b.streambuf_part.pptr), text);
    member<void>("strstreambuf::~strstreambuf", &b);
    EXPECT_EQ(releases.size(), 2u);
}

TEST(Strstream, ReadsBackWhatWasWritten)
{
    strstream s;
    set_construction_flag();
    member<void>("strstream::#strstream", &s);
    // The output and input sides are separate parts of the object, each with its own address, and
    // they work on one shared buffer. Casting the whole object to ostream would give the wrong
    // part.
    auto *out = reinterpret_cast<ostream *>(&s.iostream_side.ostream_side);
    auto *in = reinterpret_cast<istream *>(&s.iostream_side.istream_side);
    member<ostream *>("ostream::operator <<(int)", out, 12);
    member<ostream *>("ostream::operator <<(<ptr>char)", out, " word ");
    write(out, std::string(700, 'w'));
    int v = 0;
    char word[16];
    member<istream *>("istream::operator >>(<ref>int)", in, &v);
    member<istream *>("istream::operator >>(<ptr>char)", in, word);
    EXPECT_EQ(v, 12);
    EXPECT_STREQ(word, "word");
    char rest[800];
    member<istream *>("istream::read(<ptr>char,int)", in, rest, 800);
    // The number and the word are gone, and the blank after the word is left along with the 700 w:
    // 701 characters. The read asks for 800, and gcount tells how many really came.
    EXPECT_EQ(in->gcount, 701);
    EXPECT_EQ(std::string(rest + 1, 700), std::string(700, 'w'));
    EXPECT_EQ(s.ios_part.class_bits, 0xA07u);
    member<void>("strstream::~strstream", &s);
}

TEST(Strstream, OnAnArrayWithAteWritesAfterTheTextAndReadsFromTheStart)
{
    char array[16] = "abc";
    strstream s;
    set_construction_flag();
    // With ios::ate writing starts at the terminator, index 3, while reading starts at index 0.
    // The rest of the array is zero, so abcd is still terminated after the write.
    member<void>("strstream::#strstream(<ptr>char,int,int)", &s, array, 16, IOS_ATE);
    EXPECT_EQ(s.ios_part.out_mode, static_cast<unsigned>(IOS_ATE | IOS_OUT));
    EXPECT_EQ(s.ios_part.in_mode, static_cast<unsigned>(IOS_ATE | IOS_IN));
    member<ostream *>("ostream::operator <<(char)", reinterpret_cast<ostream *>(&s.iostream_side.ostream_side), 'd');
    EXPECT_STREQ(array, "abcd");
    EXPECT_EQ(member<int>("istream::get", reinterpret_cast<istream *>(&s)), 'a');
    member<void>("strstream::~strstream", &s);
}

TEST(Istrstream, ANumberAWordThenTheEnd)
{
    char text[] = "12 abc";
    istrstream s;
    set_construction_flag();
    member<void>("istrstream::#istrstream(<ptr>char)", &s, text);
    auto *in = reinterpret_cast<istream *>(&s);
    int v = 0;
    char word[16] = {};
    member<istream *>("istream::operator >>(<ref>int)", in, &v);
    member<istream *>("istream::operator >>(<ptr>char)", in, word);
    EXPECT_EQ(v, 12);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(s.ios_part.state, 0u);
    // Taking abc runs up to the end of the text and still leaves the state clear. Only this
    // extraction, which finds no character at all, sets eofbit and failbit together.
    member<istream *>("istream::operator >>(<ptr>char)", in, word);
    EXPECT_EQ(s.ios_part.state, kEof | kFail);
    EXPECT_EQ(s.ios_part.class_bits, IOS_CLASS_IOS | IOS_CLASS_ISTREAM | IOS_CLASS_ISTRSTREAM);
    member<void>("istrstream::~istrstream", &s);

    char digits[] = "987654";
    set_construction_flag();
    // The length limits the area to the first three digits, so the number is 987 although more
    // digits follow in memory.
    member<void>("istrstream::#istrstream(<ptr>char,int)", &s, digits, 3);
    member<istream *>("istream::operator >>(<ref>int)", in, &v);
    EXPECT_EQ(v, 987);
    member<void>("istrstream::~istrstream", &s);
}

// These are the library's own objects for the whole process. The expected values hold only while
// nothing that ran earlier has changed their flags, state or ties.
TEST(StandardStreams, StateRightAfterStartUp)
{
    auto *out = brox::call<ostream_withassign *>("__cout_address");
    auto *err = brox::call<ostream_withassign *>("__cerr_address");
    auto *in = brox::call<istream_withassign *>("__cin_address");
    struct {
        ios *i;
        unsigned flags;
        int descriptor;
        unsigned class_bits;
    } rows[] = {
        {&out->ios_part, 0x2001, 1, 0x85},
        {&err->ios_part, 0x2001, 2, 0x85},
        {&in->ios_part, 0x1, 0, 0x13},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.descriptor);
        EXPECT_EQ(r.i->flags, r.flags);
        EXPECT_EQ(r.i->state, 0u);
        EXPECT_EQ(r.i->precision, 6);
        EXPECT_EQ(r.i->fill, ' ');
        EXPECT_EQ(r.i->width, 0);
        EXPECT_EQ(r.i->owns_buffer, 0);
        EXPECT_EQ(r.i->class_bits, r.class_bits);
        auto *fb = reinterpret_cast<filebuf *>(r.i->buffer);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fb->_fds, r.descriptor);
        // The standard streams work on 80-byte areas that their buffers don't own, so the buffers
        // must not delete them.
        EXPECT_EQ(fb->streambuf_part.ebuf - fb->streambuf_part.base, 80);
        EXPECT_EQ(fb->streambuf_part.allocated, 0);
    }
    // cin is tied to cout, so pending output such as a prompt is flushed before input is read. The
    // two output streams have no tie.
    EXPECT_EQ(in->ios_part.tie, reinterpret_cast<ostream *>(out));
    EXPECT_EQ(out->ios_part.tie, nullptr);
    EXPECT_EQ(err->ios_part.tie, nullptr);
    EXPECT_EQ(head_of(out->vptr).object_size, static_cast<int32_t>(sizeof(ostream_withassign)));
    EXPECT_EQ(head_of(in->vptr).object_size, static_cast<int32_t>(sizeof(istream_withassign)));
}

TEST(StandardStreams, AssigningABufferKeepsFlagsAndTie)
{
    char array[32];
    streambuf b;
    construct(&b, array, sizeof array);
    ostream_withassign s;
    set_construction_flag();
    member<void>("ostream_withassign::#ostream_withassign", &s);
    // Flags and width get values other than the defaults first, so an assignment that set the
    // stream up anew would show. Only the buffer pointer may change.
    s.ios_part.flags = 0x2041;
    s.ios_part.width = 3;
    member<ostream_withassign *>("ostream_withassign::operator =(<ptr>struct streambuf)", &s, &b);
    EXPECT_EQ(s.ios_part.buffer, &b);
    EXPECT_EQ(s.ios_part.flags, 0x2041u);
    EXPECT_EQ(s.ios_part.width, 3);
    member<void>("ostream_withassign::~ostream_withassign", &s);
}

}  // namespace
