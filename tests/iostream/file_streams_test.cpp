// The file streams, stdiobuf and stdiostream: opening by name and on a
// descriptor, the mode words they record, failures that set failbit, and
// reading and writing through a C stream.
#include "stream_calls.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace streams_test;

namespace {

constexpr unsigned kEof = IOS_EOFBIT, kFail = IOS_FAILBIT, kBad = IOS_BADBIT;

// Reads with the standard library's stream, independently of the streams being tested, and in
// binary so that a CR LF pair stays visible. A file that can't be opened gives an empty string.
std::string file_bytes(const char *name)
{
    std::ifstream f(name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces an existing file. The stream closes on return, so the bytes are on disk before the
// tested library opens the name.
void make_file(const char *name, const std::string &bytes)
{
    std::ofstream f(name, std::ios::binary);
    f << bytes;
}

// These casts rely on the object layouts: ofstream and ifstream begin with their ostream or
// istream part, while in an fstream each side is a separate member of iostream_side.
ostream *out_of(ofstream &s) { return reinterpret_cast<ostream *>(&s); }
ostream *out_of(fstream &s) { return reinterpret_cast<ostream *>(&s.iostream_side.ostream_side); }
istream *in_of(ifstream &s) { return reinterpret_cast<istream *>(&s); }
istream *in_of(fstream &s) { return reinterpret_cast<istream *>(&s.iostream_side.istream_side); }

TEST(Ifstream, OnAMissingFileSetsFailbit)
{
    DeleteFileA("missing_input.txt");
    ifstream s;
    // Comes directly before each stream constructor call in these tests, including when the same
    // storage is constructed again.
    set_construction_flag();
    member<void>("ifstream::#ifstream(<ptr>char,int,int)", &s, "missing_input.txt", IOS_IN, 0);
    EXPECT_EQ(s.ios_part.state, kFail);
    EXPECT_EQ(s.ios_part.class_bits, IOS_CLASS_IOS | IOS_CLASS_ISTREAM | IOS_CLASS_IFSTREAM);
    EXPECT_EQ(s.ios_part.owns_buffer, 1);
    EXPECT_EQ(s.ios_part.owned_buffer_size, sizeof(filebuf));
    member<void>("ifstream::~ifstream", &s);
}

TEST(Ifstream, ReadOf100BytesFromA40ByteFile)
{
    make_file("forty.bin", std::string(40, 'q'));
    ifstream s;
    set_construction_flag();
    member<void>("ifstream::#ifstream(<ptr>char,int,int)", &s, "forty.bin", IOS_IN | IOS_BINARY, 0);
    ASSERT_EQ(s.ios_part.state, 0u);
    char b[100];
    member<istream *>("istream::read(<ptr>char,int)", in_of(s), b, 100);
    // A short read that delivers something leaves the state clear, unlike a standard istream,
    // which would set eofbit and failbit here. Only the next read, which gets 0 bytes, sets both.
    EXPECT_EQ(s.istream_side.gcount, 40);
    EXPECT_EQ(s.ios_part.state, 0u);
    EXPECT_EQ(std::string(b, 40), std::string(40, 'q'));
    member<istream *>("istream::read(<ptr>char,int)", in_of(s), b, 100);
    EXPECT_EQ(s.istream_side.gcount, 0);
    EXPECT_EQ(s.ios_part.state, kEof | kFail);
    member<void>("ifstream::~ifstream", &s);
    DeleteFileA("forty.bin");
}

TEST(Ofstream, WritesTextAndReopensOnlyAfterClose)
{
    ofstream s;
    set_construction_flag();
    member<void>("ofstream::#ofstream(<ptr>char,int,int)", &s, "written.txt", 0, 0);
    // The constructor was given mode 0, yet output is recorded: an ofstream adds IOS_OUT itself.
    EXPECT_EQ(s.ios_part.out_mode, static_cast<unsigned>(IOS_OUT));
    member<ostream *>("ostream::operator <<(<ptr>char)", out_of(s), "one\n");
    member<ostream *>("ostream::operator <<(int)", out_of(s), 2);
    // Opening while a file is attached fails but keeps the first file, as its contents after close
    // show. setbuf is refused for the same reason, and close then also clears the failbit.
    member<void>("ofstream::open(<ptr>char,int,int)", &s, "other.txt", IOS_OUT, 0);
    EXPECT_EQ(s.ios_part.state, kFail);
    EXPECT_EQ(member<streambuf *>("ofstream::setbuf(<ptr>char,int)", &s, static_cast<char *>(nullptr), 0), nullptr);
    member<void>("ofstream::close", &s);
    EXPECT_EQ(s.ios_part.state, 0u);
    EXPECT_EQ(file_bytes("written.txt"), "one\r\n2");
    member<void>("ofstream::open(<ptr>char,int,int)", &s, "written.txt", IOS_OUT | IOS_APP, 0);
    member<ostream *>("ostream::operator <<(<ptr>char)", out_of(s), "+3");
    member<void>("ofstream::~ofstream", &s);
    EXPECT_EQ(file_bytes("written.txt"), "one\r\n2+3");
    DeleteFileA("written.txt");
    DeleteFileA("other.txt");
}

TEST(Ofstream, OnAReadOnlyDescriptorRefusesOutput)
{
    make_file("read_only.txt", "x");
    int fd = brox::call<int>("open", "read_only.txt", 1);
    ASSERT_GE(fd, 0);
    ofstream s;
    set_construction_flag();
    member<void>("ofstream::#ofstream(int)", &s, fd);
    // The mode recorded for an attached descriptor comes from the descriptor, so the insertion
    // below fails although the stream is an ofstream.
    EXPECT_EQ(s.ios_part.out_mode & (IOS_IN | IOS_OUT | IOS_APP), static_cast<unsigned>(IOS_IN));
    member<ostream *>("ostream::operator <<(int)", out_of(s), 5);
    EXPECT_EQ(s.ios_part.state, kFail | kBad);
    member<void>("ofstream::~ofstream", &s);
    EXPECT_EQ(brox::call<int>("close", fd), 0);  // attached, not opened: still open
    DeleteFileA("read_only.txt");
}

TEST(Fstream, WritesThenReadsBackThroughOneBuffer)
{
    DeleteFileA("both.txt");
    fstream s;
    set_construction_flag();
    member<void>("fstream::#fstream(<ptr>char,int,int)", &s, "both.txt", IOS_IN | IOS_OUT, 0);
    ASSERT_EQ(s.ios_part.state, 0u);
    EXPECT_EQ(s.ios_part.out_mode, static_cast<unsigned>(IOS_IN | IOS_OUT));
    EXPECT_EQ(s.ios_part.in_mode, static_cast<unsigned>(IOS_IN | IOS_OUT));
    member<ostream *>("ostream::operator <<(<ptr>char)", out_of(s), "17 apples\n");
    // Both sides share one buffer and file position, so the seek has to come between writing and
    // reading; without it the extraction would start after the text just written.
    member<istream *>("istream::seekg(long)", in_of(s), 0L);
    int n = 0;
    char word[16];
    member<istream *>("istream::operator >>(<ref>int)", in_of(s), &n);
    member<istream *>("istream::operator >>(<ptr>char)", in_of(s), word);
    EXPECT_EQ(n, 17);
    EXPECT_STREQ(word, "apples");
    EXPECT_EQ(s.ios_part.class_bits, 0x607u);
    member<void>("fstream::~fstream", &s);
    EXPECT_EQ(file_bytes("both.txt"), "17 apples\r\n");
    DeleteFileA("both.txt");
}

TEST(FileStreams, CloseOfANeverOpenedStreamClearsTheState)
{
    ifstream s;
    set_construction_flag();
    member<void>("ifstream::#ifstream", &s);
    // Set by hand, so that the cleared state can only come from close, even with no file to close.
    s.ios_part.state = kFail;
    member<void>("ifstream::close", &s);
    EXPECT_EQ(s.ios_part.state, 0u);
    member<void>("ifstream::~ifstream", &s);
}

TEST(FileStreams, SetbufOnADescriptorStreamWithoutAnArray)
{
    make_file("setbuf.txt", "abc");
    int fd = brox::call<int>("open", "setbuf.txt", 1);
    ifstream s;
    set_construction_flag();
    member<void>("ifstream::#ifstream(int,<ptr>char,int)", &s, fd, static_cast<char *>(nullptr), 0);
    auto *fb = reinterpret_cast<filebuf *>(s.ios_part.buffer);
    // A null array of length 0 asks for no buffering.
    EXPECT_EQ(fb->streambuf_part.unbuffered, 1);
    char array[16];
    EXPECT_EQ(member<streambuf *>("ifstream::setbuf(<ptr>char,int)", &s, array, 16), nullptr);
    // close also closes a descriptor the stream was merely attached to, whereas the destructor
    // alone leaves it open, as the read-only descriptor test shows. Once detached, the buffer
    // accepts an array.
    member<void>("ifstream::close", &s);
    EXPECT_EQ(member<streambuf *>("ifstream::setbuf(<ptr>char,int)", &s, array, 16), &fb->streambuf_part);
    EXPECT_EQ(fb->streambuf_part.base, array);
    // The array belongs to the caller, so the buffer must not be marked as having allocated it.
    EXPECT_EQ(fb->streambuf_part.allocated, 0);
    member<void>("ifstream::~ifstream", &s);  // close closed the descriptor
    DeleteFileA("setbuf.txt");
}

TEST(Stdiostream, EveryCharacterReachesTheFileAtOnce)
{
    void *f = brox::call<void *>("fopen", "stdio_stream.txt", "w");
    ASSERT_NE(f, nullptr);
    stdiostream s;
    set_construction_flag();
    member<void>("stdiostream::#stdiostream(<ptr>struct FILE)", &s, f);
    EXPECT_EQ(s.ios_part.out_mode, static_cast<unsigned>(IOS_OUT | BROX_FILEBUF_TEXT));
    EXPECT_EQ(s.ios_part.class_bits, 0x1207u);
    auto *b = reinterpret_cast<stdiobuf *>(s.ios_part.buffer);
    EXPECT_EQ(b->streambuf_part.unbuffered, 1);
    EXPECT_EQ(b->text_bit, static_cast<unsigned>(BROX_FILEBUF_TEXT));
    auto *out = reinterpret_cast<ostream *>(&s.iostream_side.ostream_side);
    member<ostream *>("ostream::operator <<(<ptr>char)", out, "line\n");
    // 0xFF is the byte that would turn into EOF if it were sign-extended; reading it back below
    // must give 255, not -1.
    member<ostream *>("ostream::put(unsigned char)", out, static_cast<unsigned char>(0xFF));
    member<void>("stdiostream::~stdiostream", &s);
    brox::call<int>("fclose", f);
    EXPECT_EQ(file_bytes("stdio_stream.txt"), "line\r\n\xFF");

    f = brox::call<void *>("fopen", "stdio_stream.txt", "r");
    // The second stream is built in the storage of the first, after its destructor, so the pointer
    // out stays usable.
    set_construction_flag();
    member<void>("stdiostream::#stdiostream(<ptr>struct FILE)", &s, f);
    member<ostream *>("ostream::operator <<(int)", out, 1);
    EXPECT_EQ(s.ios_part.state, kFail | kBad);
    // The failed insertion would otherwise block the reads that follow.
    s.ios_part.state = 0;
    auto *in = reinterpret_cast<istream *>(&s);
    char line[16];
    member<istream *>("istream::getline(<ptr>char,int,char)", in, line, 16, '\n');
    EXPECT_STREQ(line, "line");
    EXPECT_EQ(member<int>("istream::get", in), 0xFF);
    EXPECT_EQ(member<int>("istream::get", in), EOF);
    member<void>("stdiostream::~stdiostream", &s);
    brox::call<int>("fclose", f);
    DeleteFileA("stdio_stream.txt");
}

TEST(Stdiobuf, BufferedReadsAndSeeksThroughTheFile)
{
    make_file("stdiobuf.txt", "ab\r\ncd\r\nef");
    void *f = brox::call<void *>("fopen", "stdiobuf.txt", "r");
    stdiobuf b;
    member<void>("stdiobuf::#stdiobuf(<ptr>struct FILE)", &b, f);
    char array[4];
    EXPECT_EQ(member<streambuf *>("streambuf::setbuf(<ptr>char,int)", &b.streambuf_part, array, 4), &b.streambuf_part);
    EXPECT_EQ(member<int>("streambuf::sbumpc", &b.streambuf_part), 'a');
    EXPECT_EQ(member<int>("streambuf::sbumpc", &b.streambuf_part), 'b');
    // The reported position counts characters taken, not those read ahead into the 4-byte array:
    // after 'a' and 'b' it is 2.
    EXPECT_EQ(member<long>("stdiobuf::seekoff(long,enum seek_modes,int)", &b, 0L, IOS_CUR, IOS_IN), 2);
    // Offsets count file bytes, CR included: a, b, CR, LF occupy 0 to 3, so 4 is 'c'.
    EXPECT_EQ(member<long>("stdiobuf::seekoff(long,enum seek_modes,int)", &b, 4L, IOS_BEG, IOS_IN), 4);
    EXPECT_EQ(member<int>("streambuf::sbumpc", &b.streambuf_part), 'c');
    // sync gives unread characters back to the C stream. One character was taken at offset 4, so
    // ftell reports 5 however much had been buffered.
    EXPECT_EQ(member<int>("stdiobuf::sync", &b), 0);
    EXPECT_EQ(brox::call<long>("ftell", f), 5);
    member<void>("stdiobuf::~stdiobuf", &b);
    brox::call<int>("fclose", f);
    DeleteFileA("stdiobuf.txt");
}

}  // namespace

namespace {

// Through the table of either side, as `delete` through a base pointer
// calls it: the whole object goes, its ios part once.
TEST(FileStreams, DestroyedThroughEitherSideOfAnFstream)
{
    for (bool through_ostream : {false, true}) {
        SCOPED_TRACE(through_ostream);
        fstream s;
        set_construction_flag();
        member<void>("fstream::#fstream", &s);
        // The ostream side doesn't start where the whole object does, so its table has to lead to
        // a destructor that adjusts the pointer. The record checked below must name &s and the
        // full size for either side.
        void *part = through_ostream ? static_cast<void *>(&s.iostream_side.ostream_side)
                                     : static_cast<void *>(&s.iostream_side.istream_side);
        const vtable_slot *table = through_ostream ? s.iostream_side.ostream_side.vptr : s.iostream_side.istream_side.vptr;
        virtual_call<void>(part, table, STREAM_DESTRUCTOR);
        EXPECT_EQ(s.ios_part.live_mark, 0);
        EXPECT_EQ(s.ios_part.buffer, nullptr);
        auto vd = brox::call<virtual_delete_record *>("__vd_info_address");
        EXPECT_EQ(vd->object, &s);
        EXPECT_EQ(vd->size, sizeof(fstream));
    }
}

}  // namespace
