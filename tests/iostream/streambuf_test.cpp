// streambuf seen from compiled code: a buffer on an array, the character
// members and their results, the virtual operations of the base class, and
// a derived buffer's operations reached through its own table.
#include "stream_calls.h"

#include <cstring>
#include <vector>

using namespace streams_test;

namespace {

// The character travels as an int, so a test can hand over 0xFF as 255. Passed as a plain char it
// could arrive sign-extended as -1, which is EOF.
int sputc(streambuf *b, int c) { return member<int>("streambuf::sputc(int)", b, c); }
int sgetc(streambuf *b) { return member<int>("streambuf::sgetc", b); }
int sbumpc(streambuf *b) { return member<int>("streambuf::sbumpc", b); }
long seekoff(streambuf *b, long off, int dir, int mode)
{
    // The offset stays a long and the direction and mode stay ints, because member passes exactly
    // the types it is given and the exported function reads its arguments in that form.
    return member<long>("streambuf::seekoff(long,enum seek_modes,int)", b, off, dir, mode);
}

// The array serves as get area and put area at once. It starts out as ten readable characters, and
// reading moves gptr while pptr stays at the start. The ten writes that follow therefore replace
// the digits from p[0] on.
TEST(Streambuf, OnATenByteArrayReadsItAndTakesTenCharacters)
{
    char p[10];
    std::memcpy(p, "0123456789", 10);
    streambuf b;
    construct(&b, p, 10);
    EXPECT_EQ(b.live_mark, 2);
    EXPECT_EQ(b.class_bits, 1u);
    EXPECT_EQ(b.unbuffered, 0);
    EXPECT_EQ(b.allocated, 0);
    EXPECT_EQ(member<int>("streambuf::blen", &b), 10);
    EXPECT_EQ(member<int>("streambuf::in_avail", &b), 10);
    EXPECT_EQ(sgetc(&b), '0') << "sgetc does not take the character";
    std::string read;
    for (int i = 0; i < 10; ++i)
        read += static_cast<char>(sbumpc(&b));
    EXPECT_EQ(read, "0123456789");

    // The written character comes back as the result, 'a' for i = 0 up to 'j' for i = 9. The tenth
    // write leaves pptr equal to epptr, so the area is full but overflow has not been called yet.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sputc(&b, 'a' + i), 'a' + i);
    EXPECT_EQ(std::string(p, 10), "abcdefghij");
    EXPECT_EQ(member<int>("streambuf::out_waiting", &b), 10);
    EXPECT_EQ(b.pptr, b.epptr) << "the eleventh would go to overflow";
}

TEST(Streambuf, WithoutAnArrayOrLengthIsUnbuffered)
{
    char p[10];
    // Either missing half is enough: an array with length 0 and a length of 10 without an array
    // both give an object with no area.
    struct {
        char *p;
        int n;
    } cases[] = {{p, 0}, {nullptr, 10}};
    for (auto &c : cases) {
        streambuf b;
        // The object is filled with 0x55 first, so the nulls and the mark checked below must have
        // been stored by the constructor and cannot be left over from a zeroed stack.
        std::memset(&b, 0x55, sizeof b);
        construct(&b, c.p, c.n);
        EXPECT_EQ(b.unbuffered, 1);
        EXPECT_EQ(b.base, nullptr);
        EXPECT_EQ(b.pptr, nullptr);
        EXPECT_EQ(b.egptr, nullptr);
        EXPECT_EQ(b.live_mark, 2);
    }
}

// sputc takes an int and returns 255 for this byte. sputbackc takes a char, so its result for the
// same byte is -1, equal to EOF, even though the character was put back. A caller can't tell that
// success from failure by the result alone.
TEST(Streambuf, ByteFFIsDataToSputcAndEofToSputbackc)
{
    char p[4] = {'a', 'b', 'c', 'd'};
    streambuf b;
    construct(&b, p, 4);
    EXPECT_EQ(sputc(&b, 0xFF), 255);
    // The read moves gptr to p + 1, which gives sputbackc a position to step back to. Afterwards
    // sgetc finds the byte at p[0] again and returns it as 255.
    sbumpc(&b);
    EXPECT_EQ(member<int>("streambuf::sputbackc(char)", &b, '\xFF'), -1) << "sign-extended";
    EXPECT_EQ(p[0], '\xFF');
    EXPECT_EQ(sgetc(&b), 255);
}

TEST(Streambuf, SetbufRefusesABufferedObject)
{
    char p[10], q[10];
    streambuf b;
    construct(&b, p, 10);
    EXPECT_EQ(member<streambuf *>("streambuf::setbuf(<ptr>char,int)", &b, q, 10), nullptr);
    EXPECT_EQ(b.base, p);
    // Constructing over the same object turns it into an unbuffered one, the state in which setbuf
    // accepts an array. Nothing leaks, since the first area was the caller's p.
    construct(&b, nullptr, 0);
    EXPECT_EQ(member<streambuf *>("streambuf::setbuf(<ptr>char,int)", &b, q, 10), &b);
    EXPECT_EQ(b.base, q);
    EXPECT_EQ(b.epptr, q + 10) << "the put area covers the array";
    EXPECT_EQ(b.egptr, q) << "the get area is empty";
    EXPECT_EQ(b.allocated, 0) << "the array stays the caller's";
}

TEST(Streambuf, SeekoffMovesInsideAnArea)
{
    char p[10];
    streambuf b;
    construct(&b, p, 10);
    // An offset of 0 from the end of the put area is position 10, so pptr moves to p + 10. The APP
    // case further down relies on it still being there.
    EXPECT_EQ(seekoff(&b, 0, IOS_END, IOS_OUT), 10);
    EXPECT_EQ(b.pptr, p + 10);
    EXPECT_EQ(seekoff(&b, 3, IOS_BEG, IOS_IN), 3);
    EXPECT_EQ(b.gptr, p + 3);
    EXPECT_EQ(seekoff(&b, 11, IOS_BEG, IOS_IN), EOF);
    EXPECT_EQ(b.gptr, p + 3) << "nothing moves";
    // From gptr at p + 3, four back would be position -1, so the call fails and gptr stays. Two
    // back is position 1, which the next call accepts.
    EXPECT_EQ(seekoff(&b, -4, IOS_CUR, IOS_IN), EOF);
    EXPECT_EQ(seekoff(&b, -2, IOS_CUR, IOS_IN), 1);
    // The result is the position asked for, 5, although pptr remains at p + 10. With ios::app the
    // return value doesn't say where the next character will go.
    EXPECT_EQ(seekoff(&b, 5, IOS_BEG, IOS_OUT | IOS_APP), 5);
    EXPECT_EQ(b.pptr, p + 10) << "with ios::app nothing moves";
    EXPECT_EQ(seekoff(&b, 4, IOS_BEG, IOS_IN | IOS_OUT), 4);
    EXPECT_EQ(b.gptr, p + 4) << "in and out: the put area's limits, gptr moves";
    // seekpos takes an absolute position, so 2 here means two characters from the start of the
    // area.
    EXPECT_EQ(member<long>("streambuf::seekpos(long,int)", &b, 2L, IOS_IN), 2);

    streambuf unbuffered;
    construct(&unbuffered, nullptr, 0);
    EXPECT_EQ(seekoff(&unbuffered, 0, IOS_BEG, IOS_IN), EOF);
}

TEST(Streambuf, SyncWithUnreadInputIsEof)
{
    char p[10];
    streambuf b;
    construct(&b, p, 10);
    // setp puts pptr back to the start of the put area, so no output is pending, while the ten
    // characters the constructor made readable are still unread. The unread input alone makes sync
    // return EOF.
    member<void>("streambuf::setp(<ptr>char,<ptr>char)", &b, p, p + 10);
    EXPECT_EQ(member<int>("streambuf::sync", &b), EOF) << "no output pending, input unread";
    // With the current position given as p + 10, equal to the end, the get area has nothing unread
    // and sync succeeds.
    member<void>("streambuf::setg(<ptr>char,<ptr>char,<ptr>char)", &b, p, p + 10, p + 10);
    EXPECT_EQ(member<int>("streambuf::sync", &b), 0);
}

TEST(Streambuf, DoallocateGivesAnOwnedArrayThatTheDestructorDeletes)
{
    streambuf b;
    construct(&b, nullptr, 0);
    // allocate returns 1 when it has made an area and 0 when the object already has one. The
    // caller must not read 0 as running out of memory.
    EXPECT_EQ(member<int>("streambuf::allocate", &b), 1);
    EXPECT_EQ(b.allocated, 1);
    EXPECT_EQ(b.unbuffered, 0);
    EXPECT_EQ(member<int>("streambuf::blen", &b), 512);
    EXPECT_EQ(b.egptr, b.base) << "the get area starts empty";
    EXPECT_EQ(b.epptr, b.base + 512);
    EXPECT_EQ(member<int>("streambuf::allocate", &b), 0) << "buffered: nothing";
    // The address is saved because the destructor clears base, and the heap must still be asked
    // about this block afterwards.
    char *array = b.base;
    EXPECT_EQ(brox::call<int>("__seek_memory", array), 1);
    member<void>("streambuf::~streambuf", &b);
    EXPECT_EQ(brox::call<int>("__seek_memory", array), 0) << "deleted with the object";
    EXPECT_EQ(b.live_mark, 0);
    EXPECT_EQ(b.class_bits, 0u);
    // The destructor leaves the object's address and size in this record for a `__virtual_delete`
    // that may follow. The object here is on the stack, so the address is cleared to keep a later
    // call from releasing it.
    auto *record = brox::call<virtual_delete_record *>("__vd_info_address");
    EXPECT_EQ(record->object, &b);
    EXPECT_EQ(record->size, sizeof(streambuf));
    record->object = nullptr;

    char p[10];
    construct(&b, p, 10);
    member<void>("streambuf::~streambuf", &b);
    EXPECT_EQ(b.base, nullptr) << "the caller's array is left alone";
    record->object = nullptr;
}

TEST(Streambuf, SetbInstallsAndRemovesAReserveArea)
{
    streambuf b;
    construct(&b, nullptr, 0);
    char p[16];
    member<void>("streambuf::setb(<ptr>char,<ptr>char,int)", &b, p, p + 16, 0);
    EXPECT_EQ(b.unbuffered, 0);
    EXPECT_EQ(b.allocated, 0);
    EXPECT_EQ(b.pptr, p);
    EXPECT_EQ(b.epptr, p + 16);
    EXPECT_EQ(b.egptr, p);
    // The cast matters: member deduces its argument types, and a bare nullptr would go over as
    // std::nullptr_t instead of char *.
    member<void>("streambuf::setb(<ptr>char,<ptr>char,int)", &b, p, static_cast<char *>(nullptr), 0);
    EXPECT_EQ(b.base, nullptr) << "a null end installs no buffer";
    EXPECT_EQ(b.ebuf, nullptr);
    EXPECT_EQ(b.unbuffered, 1);
    member<void>("streambuf::setb(<ptr>char,<ptr>char,int)", &b, static_cast<char *>(nullptr), p + 16, 0);
    EXPECT_EQ(b.ebuf, nullptr) << "nor does a null start";
    EXPECT_EQ(b.unbuffered, 1);
}

// The counts are signed, and a negative one must act like zero. Taken as unsigned, -1 would be a
// huge length and would run past both arrays.
TEST(Streambuf, NegativeCountsMoveNothing)
{
    char p[10] = {};
    streambuf b;
    construct(&b, p, 10);
    char to[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(member<int>("streambuf::sputn(<ptr>char,int)", &b, "abc", -1), 0);
    EXPECT_EQ(member<int>("streambuf::sgetn(<ptr>char,int)", &b, to, -5), 0);
    EXPECT_EQ(b.pptr, p);
    EXPECT_EQ(b.gptr, p);
    EXPECT_EQ(to[0], '-');
}

TEST(Streambuf, SetbOfTheOwnedAreaItHoldsKeepsIt)
{
    streambuf b;
    construct(&b, nullptr, 0);
    member<int>("streambuf::doallocate", &b);
    char *area = b.base;
    // Installing an area normally releases the owned one before it. Here old and new are the same
    // block, so releasing it would leave base pointing at freed memory. The last argument, 1,
    // marks the block as owned again.
    member<void>("streambuf::setb(<ptr>char,<ptr>char,int)", &b, area, area + 512, 1);
    EXPECT_EQ(brox::call<int>("__seek_memory", area), 1) << "not deleted while it is installed again";
    EXPECT_EQ(b.allocated, 1);
    member<void>("streambuf::~streambuf", &b);
    EXPECT_EQ(brox::call<int>("__seek_memory", area), 0);
    brox::call<virtual_delete_record *>("__vd_info_address")->object = nullptr;
}

TEST(Streambuf, PbumpAndGbumpNeedAnArea)
{
    streambuf b;
    construct(&b, nullptr, 0);
    member<void>("streambuf::pbump(int)", &b, 3);
    member<void>("streambuf::gbump(int)", &b, 3);
    EXPECT_EQ(b.pptr, nullptr);
    EXPECT_EQ(b.gptr, nullptr);
    // Clearing the flag makes no area: the object then counts as buffered while base is still
    // null. Code that finds unbuffered equal to 0 can't assume there is an array.
    member<void>("streambuf::unbuffered(int)", &b, 0);
    EXPECT_EQ(b.unbuffered, 0);
    EXPECT_EQ(member<char *>("streambuf::base", &b), nullptr);
}

// ---- Through the table of a derived buffer ---------------------------------------

TEST(DerivedStreambuf, SputcOnAFullAreaCallsItsOverflow)
{
    char p[2];
    std::string out;
    recording_buffer r;
    construct(&r, p, 2, &out);
    for (char c : std::string("xyz"))
        EXPECT_EQ(sputc(&r.base, c), c == 'z' ? 1 : c);
    EXPECT_EQ(out, "xyz") << "overflow got the two pending and then the third";
}

TEST(DerivedStreambuf, XsgetnReturnsWhatCameBeforeEof)
{
    std::string input(30, 'q');
    std::string out;
    recording_buffer r;
    // With a refill size of 7 the thirty characters come as 7, 7, 7, 7 and 2, and the next
    // underflow reports the end. xsgetn returns the 30 it has, and only a call that gets no
    // character returns EOF.
    construct(&r, nullptr, 0, &out, &input, 7);
    r.base.unbuffered = 0;  // buffered, with the get area underflow sets
    char to[100];
    EXPECT_EQ(member<int>("streambuf::xsgetn(<ptr>char,int)", &r.base, to, 100), 30);
    EXPECT_EQ(std::string(to, 30), std::string(30, 'q'));
    EXPECT_EQ(member<int>("streambuf::xsgetn(<ptr>char,int)", &r.base, to, 100), EOF) << "nothing at all";

    std::string unbuffered_input = "abcde";
    recording_buffer u;
    construct(&u, nullptr, 0, &out, &unbuffered_input);
    EXPECT_EQ(member<int>("streambuf::sgetn(<ptr>char,int)", &u.base, to, 8), 5);
    EXPECT_EQ(std::string(to, 5), "abcde");
    // Without a buffer each character costs one underflow: five for abcde and a sixth that reports
    // the end.
    EXPECT_EQ(u.underflows, 6);
}

TEST(DerivedStreambuf, XsputnThroughOverflow)
{
    // Unbuffered: one overflow per character, 0xFF as 255 (data, not EOF).
    std::string out;
    recording_buffer u;
    construct(&u, nullptr, 0, &out);
    // The literal is split after \xFF because a hex escape takes all hex digits that follow, and b
    // is one.
    EXPECT_EQ(member<int>("streambuf::sputn(<ptr>char,int)", &u.base, "a\xFF" "b", 3), 3);
    EXPECT_EQ(out, "a\xFF" "b");

    // Buffered: what fits, then overflow(EOF) delivers it, and so on.
    char p[4];
    out.clear();
    recording_buffer b;
    construct(&b, p, 4, &out);
    // Ten characters over a four-byte area go as 0123, then 4567, each delivered by overflow(EOF)
    // once the area is full. The last two, 89, stay pending between pbase and pptr.
    EXPECT_EQ(member<int>("streambuf::xsputn(<ptr>char,int)", &b.base, "0123456789", 10), 10);
    EXPECT_EQ(out, "0123<EOF>4567<EOF>");
    EXPECT_EQ(std::string(b.base.pbase, b.base.pptr), "89");

    // An empty put area with nothing pending still makes progress.
    out.clear();
    member<void>("streambuf::setp(<ptr>char,<ptr>char)", &b.base, p, p);
    EXPECT_EQ(member<int>("streambuf::xsputn(<ptr>char,int)", &b.base, "xy", 2), 2);
    EXPECT_EQ(out, "xy");
}

TEST(DerivedStreambuf, StosscOnAnEmptyGetAreaDoesNotSkip)
{
    std::string input = "mn";
    std::string out;
    recording_buffer r;
    construct(&r, nullptr, 0, &out, &input);
    r.base.unbuffered = 0;
    member<void>("streambuf::stossc", &r.base);
    EXPECT_EQ(r.underflows, 1);
    EXPECT_EQ(sgetc(&r.base), 'm') << "the character underflow made current is still there";
    EXPECT_EQ(member<int>("streambuf::snextc", &r.base), 'n');
    EXPECT_EQ(member<int>("streambuf::snextc", &r.base), EOF);
}

TEST(DerivedStreambuf, AnUnbufferedSbumpcTakesUnderflowsCharacter)
{
    std::string input = "k";
    std::string out;
    recording_buffer u;
    construct(&u, nullptr, 0, &out, &input);
    // The character underflow returns is consumed by the same call, so the second sbumpc asks
    // again and gets EOF instead of k a second time.
    EXPECT_EQ(sbumpc(&u.base), 'k');
    EXPECT_EQ(sbumpc(&u.base), EOF);
}

TEST(DerivedStreambuf, SeekposCallsTheTablesSeekoff)
{
    static long seen_offset;
    struct local {
        // The result packs both arguments into one number: offset 4 from the beginning gives 4 *
        // 10 + 0 = 40. A wrong offset or direction would change it.
        static long seekoff(streambuf *, long off, int dir, int) { return seen_offset = off * 10 + dir; }
    };
    buffer_table table;
    // The copy starts 8 bytes before slot 0 to take in the tag and the object size, two 32-bit
    // words, and runs on over the two words after the slots. One slot can then be replaced without
    // touching the library's table.
    std::memcpy(&table, reinterpret_cast<const char *>(recording_table()) - 8, sizeof table);
    table.slots[STREAMBUF_SEEKOFF].function = reinterpret_cast<void *>(local::seekoff);
    streambuf b;
    construct(&b, nullptr, 0);
    // vptr must point to slot 0, not to the tag. It is set after construction because the
    // constructor installs the library's own table.
    b.vptr = table.slots;
    EXPECT_EQ(member<long>("streambuf::seekpos(long,int)", &b, 4L, IOS_IN), 40);
}

}  // namespace
