// filebuf seen from compiled code: text-mode translation both ways, the
// file position kept in step with what the stream consumed, the open modes,
// attaching to descriptors, and the translation routines on their own.
#include "stream_calls.h"

#include <cstdio>
#include <cstring>

using namespace streams_test;

namespace {

void write_file(const char *name, const std::string &bytes)
{
    std::FILE *f = std::fopen(name, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that cannot be opened gives an empty string, the same as an empty file; a test that must
// tell the two apart asks exists() as well. Binary mode keeps CR LF visible as two bytes.
std::string read_file(const char *name)
{
    std::string bytes;
    if (std::FILE *f = std::fopen(name, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

bool exists(const char *name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

filebuf *open(filebuf *f, const char *name, int mode) { return member<filebuf *>("filebuf::open(<ptr>char,int,int)", f, name, mode, 0); }
filebuf *close(filebuf *f) { return member<filebuf *>("filebuf::close", f); }
void destroy(filebuf *f) { member<void>("filebuf::~filebuf", f); }
int sbumpc(filebuf *f) { return member<int>("streambuf::sbumpc", &f->streambuf_part); }
int sputn(filebuf *f, const std::string &s)
{
    return member<int>("streambuf::sputn(<ptr>char,int)", &f->streambuf_part, s.data(), int(s.size()));
}
long seekoff(filebuf *f, long off, int dir, int mode)
{
    return member<long>("filebuf::seekoff(long,enum seek_modes,int)", f, off, dir, mode);
}
// Moving by 0 from the current place (origin 1) just reports the descriptor's offset. That is a
// place in the file, which runs ahead of what the reader has taken while characters wait in the
// get area.
long position_of(int fd) { return brox::call<long>("lseek", fd, 0L, 1); }

// Everything the filebuf delivers until EOF.
std::string read_all(filebuf *f)
{
    std::string text;
    for (int c; (c = sbumpc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// A test may leave its file open, since TearDown runs the destructor, which closes an opened
// descriptor. A test that destroys f itself has to construct it again before it ends, or TearDown
// would destroy it twice.
struct FilebufTest : ::testing::Test {
    filebuf f;
    void SetUp() override { construct(&f); }
    void TearDown() override { destroy(&f); }
};

TEST_F(FilebufTest, StartsClosedUnbufferedInTextMode)
{
    EXPECT_EQ(f._fds, -1);
    // In _mode, 0x100 stands for text and 0x80 for binary, 0x01 for input and 0x02 for output;
    // later checks read sums of these, such as 0x102 for text and output.
    EXPECT_EQ(f._mode, 0x100u);
    EXPECT_EQ(f._opened, 0);
    EXPECT_EQ(f.streambuf_part.class_bits, 3u);
    EXPECT_EQ(f.streambuf_part.unbuffered, 1);
    EXPECT_EQ(f.vptr, f.streambuf_part.vptr) << "both table pointers address the filebuf's table";
    EXPECT_EQ(head_of(f.vptr).tag, BROX_VTABLE_TAG);
    EXPECT_EQ(head_of(f.vptr).object_size, int32_t(sizeof(filebuf)));
}

TEST_F(FilebufTest, TextModeWritesNewlineAsCrLf)
{
    ASSERT_EQ(open(&f, "text.tmp", IOS_OUT), &f);
    EXPECT_EQ(f.streambuf_part.unbuffered, 0) << "open gives it 512 bytes";
    EXPECT_EQ(member<int>("streambuf::blen", &f.streambuf_part), 512);
    // sputn counts the characters taken, 3, because the newline is still one character in the
    // buffer. Translation happens when overflow(EOF) empties the buffer, adding no character of
    // its own: a, CR, LF and b make the 4 bytes it reports.
    EXPECT_EQ(sputn(&f, "a\nb"), 3);
    EXPECT_EQ(member<int>("filebuf::overflow(int)", &f, EOF), 4) << "bytes written";
    EXPECT_EQ(close(&f), &f);
    EXPECT_EQ(read_file("text.tmp"), "a\r\nb");

    ASSERT_EQ(open(&f, "binary.tmp", IOS_OUT | IOS_BINARY), &f);
    EXPECT_EQ(f._mode & 0x180, 0x80u);
    sputn(&f, "a\nb");
    EXPECT_EQ(member<int>("filebuf::overflow(int)", &f, EOF), 3);
    close(&f);
    EXPECT_EQ(read_file("binary.tmp"), "a\nb");
}

TEST_F(FilebufTest, TextModeReadsCrLfAsNewlineAndKeepsALoneCr)
{
    write_file("crlf.tmp", "x\r\ny\rz");
    ASSERT_EQ(open(&f, "crlf.tmp", IOS_IN), &f);
    EXPECT_EQ(read_all(&f), "x\ny\rz");
    close(&f);
    // The CR is the last byte, so the look ahead for an LF meets the end of the file; the CR must
    // still come out as a character.
    write_file("cr_end.tmp", "ab\r");
    ASSERT_EQ(open(&f, "cr_end.tmp", IOS_IN), &f);
    EXPECT_EQ(read_all(&f), "ab\r") << "a file that ends in CR delivers it";
}

// 120 lines of "abcd" and CR LF: 600 characters, 720 bytes.
const std::string kLines = [] {
    std::string s;
    for (int i = 0; i < 120; ++i)
        s += "abcd\r\n";
    return s;
}();

TEST_F(FilebufTest, SyncPutsTheDescriptorJustAfterWhatWasRead)
{
    write_file("lines.tmp", kLines);
    ASSERT_EQ(open(&f, "lines.tmp", IOS_IN), &f);
    std::string first;
    for (int i = 0; i < 10; ++i)
        first += static_cast<char>(sbumpc(&f));
    EXPECT_EQ(first, "abcd\nabcd\n");
    // 512 characters are 102 whole lines (510 characters, 612 bytes) and the "ab" of the next, 2
    // bytes more: 614.
    EXPECT_EQ(position_of(f._fds), 614) << "after the file bytes of the 512 characters read in";
    EXPECT_EQ(member<int>("filebuf::sync", &f), 0);
    // sync moves the descriptor back to the reader's place. Ten characters are two lines whose
    // newlines took two bytes each, so the place is 12, not 10, and the next character is the
    // third line's 'a'.
    EXPECT_EQ(position_of(f._fds), 12);
    EXPECT_EQ(sbumpc(&f), 'a');
}

TEST_F(FilebufTest, InputPositionsCountTwoBytesPerNewline)
{
    write_file("lines.tmp", kLines);
    ASSERT_EQ(open(&f, "lines.tmp", IOS_IN), &f);
    for (int i = 0; i < 7; ++i)
        sbumpc(&f);
    long here = seekoff(&f, 0, IOS_CUR, IOS_IN);
    EXPECT_EQ(here, 8);
    EXPECT_EQ(seekoff(&f, here, IOS_BEG, IOS_IN), 8);
    EXPECT_EQ(sbumpc(&f), 'c') << "seeking to the current position changes nothing";
    EXPECT_EQ(seekoff(&f, 5, IOS_BEG, IOS_IN), 5);
    EXPECT_EQ(sbumpc(&f), '\n') << "between CR and LF: before that newline";
    // The first refill covered bytes 0 to 613, so 710 needs a new one. Lines start at multiples of
    // 6: 708 starts the last line but one, and 710 is its 'c'.
    EXPECT_EQ(seekoff(&f, 710, IOS_BEG, IOS_IN), 710) << "outside the buffered stretch";
    EXPECT_EQ(read_all(&f), "cd\nabcd\n");
    EXPECT_EQ(seekoff(&f, -6, IOS_END, IOS_IN), 714);
    EXPECT_EQ(read_all(&f), "abcd\n");
}

TEST_F(FilebufTest, SeekToTheEndCountsPendingOutput)
{
    write_file("ten.tmp", "0123456789");
    ASSERT_EQ(open(&f, "ten.tmp", IOS_OUT | IOS_ATE), &f);
    sputn(&f, "xy\n");
    // The file has 10 bytes and "xy\n" still waits in the buffer; it will take 4 bytes as x, y, CR
    // and LF, so the end is 14 and not 13.
    EXPECT_EQ(seekoff(&f, 0, IOS_END, IOS_OUT), 14);
    EXPECT_EQ(seekoff(&f, 0, IOS_CUR, IOS_OUT), 14);
    close(&f);
    EXPECT_EQ(read_file("ten.tmp"), "0123456789xy\r\n");
}

TEST_F(FilebufTest, OutputPositionsMoveInsidePendingOutput)
{
    ASSERT_EQ(open(&f, "moved.tmp", IOS_OUT), &f);
    sputn(&f, "ab\ncd");
    // Pending text is measured in file bytes: a is 0, b is 1, the CR 2, the LF 3. Position 2 is
    // therefore just before the newline, and "!" takes its place, leaving a file of 3 bytes.
    EXPECT_EQ(seekoff(&f, 2, IOS_BEG, IOS_OUT), 2);
    sputn(&f, "!");
    close(&f);
    EXPECT_EQ(read_file("moved.tmp"), "ab!") << "what stood after the new place is no longer pending";
}

TEST(FilebufOpen, ModesTruncateKeepAppendAndRefuse)
{
    // IOS_OUT alone empties an existing file and creates a missing one; with IOS_ATE, or with
    // IOS_APP, the old text is kept. IOS_NOCREATE and plain IOS_IN refuse a missing file,
    // IOS_NOREPLACE an existing one.
    struct {
        int mode;
        bool file_before;
        bool opens;
        const char *after;  // null: the file does not exist
    } cases[] = {
        {IOS_OUT, true, true, "new"},
        {IOS_OUT | IOS_ATE, true, true, "oldnew"},
        {IOS_APP, true, true, "oldnew"},
        {IOS_OUT, false, true, "new"},
        {IOS_OUT | IOS_NOCREATE, false, false, nullptr},
        {IOS_OUT | IOS_NOREPLACE, true, false, "old"},
        {IOS_OUT | IOS_NOREPLACE, false, true, "new"},
        {IOS_IN, false, false, nullptr},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << c.mode << (c.file_before ? " on a file" : " on none"));
        DeleteFileA("mode.tmp");
        if (c.file_before)
            write_file("mode.tmp", "old");
        filebuf f;
        construct(&f);
        filebuf *r = open(&f, "mode.tmp", c.mode);
        EXPECT_EQ(r != nullptr, c.opens);
        if (r)
            sputn(&f, "new");
        // The destructor delivers what sputn left in the buffer and closes the file; reading
        // mode.tmp before it could find the text missing.
        destroy(&f);
        if (c.after)
            EXPECT_EQ(read_file("mode.tmp"), c.after);
        else
            EXPECT_FALSE(exists("mode.tmp"));
    }
}

TEST_F(FilebufTest, OpenOnAnOpenFilebufIsRefused)
{
    ASSERT_EQ(open(&f, "first.tmp", IOS_OUT), &f);
    int fd = f._fds;
    EXPECT_EQ(open(&f, "second.tmp", IOS_OUT), nullptr);
    EXPECT_EQ(f._fds, fd);
    EXPECT_FALSE(exists("second.tmp"));
    sputn(&f, "still");
    EXPECT_EQ(close(&f), &f);
    EXPECT_EQ(read_file("first.tmp"), "still");
    EXPECT_EQ(close(&f), &f) << "closing a closed filebuf";
    EXPECT_EQ(f._fds, -1);
    EXPECT_EQ(f._mode, 0x102u) << "the mode keeps its bits";
}

TEST(FilebufAttach, StandardOutputAndErrorMayBeAttached)
{
    for (int fd : {1, 2}) {
        filebuf f;
        construct(&f);
        EXPECT_EQ(member<filebuf *>("filebuf::attach(int)", &f, fd), &f);
        EXPECT_EQ(f._mode, 0x102u) << "text, out: from the descriptor's flags";
        EXPECT_EQ(f._opened, 0);
        EXPECT_EQ(member<filebuf *>("filebuf::attach(int)", &f, fd), nullptr) << "already attached";
        destroy(&f);
    }
    filebuf f;
    construct(&f);
    EXPECT_EQ(member<filebuf *>("filebuf::attach(int)", &f, -1), nullptr);
    EXPECT_EQ(member<filebuf *>("filebuf::attach(int)", &f, 5000), nullptr) << "outside the table";
    destroy(&f);
}

TEST(FilebufAttach, OnlyAnOpenedDescriptorIsClosedByTheDestructor)
{
    int fd = brox::call<int>("open", "attached.tmp", 0x10 | 0x04 | 0x80);
    ASSERT_GE(fd, 0);
    filebuf f;
    construct(&f);
    ASSERT_EQ(member<filebuf *>("filebuf::attach(int)", &f, fd), &f);
    EXPECT_EQ(f._mode, 0x83u) << "binary, in, out";
    destroy(&f);
    EXPECT_EQ(brox::call<int>("write", fd, "kept", 4u), 4) << "an attached descriptor stays open";
    EXPECT_EQ(brox::call<int>("close", fd), 0);

    construct(&f);
    ASSERT_EQ(open(&f, "opened.tmp", IOS_OUT), &f);
    fd = f._fds;
    destroy(&f);
    EXPECT_EQ(brox::call<void *>("__get_Systemfilehandle", fd), reinterpret_cast<void *>(-1))
        << "an opened descriptor is closed and its number released";
}

TEST(FilebufUnbuffered, OverflowWritesEachCharacterAndEofNothing)
{
    int fd = brox::call<int>("open", "unbuffered.tmp", 0x10 | 0x20 | 0x02 | 0x80);
    filebuf f;
    construct(&f);
    member<filebuf *>("filebuf::attach(int)", &f, fd);
    EXPECT_EQ(member<int>("filebuf::overflow(int)", &f, EOF), EOF) << "nothing to write";
    EXPECT_EQ(member<int>("filebuf::overflow(int)", &f, 'q'), 1);
    // 255 is a byte to write, while EOF is -1; the int parameter keeps the two apart. Without a
    // buffer the call writes its one byte at once and returns 1.
    EXPECT_EQ(member<int>("filebuf::overflow(int)", &f, 0xFF), 1);
    EXPECT_EQ(member<long>("filebuf::seekoff(long,enum seek_modes,int)", &f, 1L, IOS_BEG, IOS_IN), 1)
        << "unbuffered: the descriptor moves";
    destroy(&f);
    brox::call<int>("close", fd);
    EXPECT_EQ(read_file("unbuffered.tmp"), "q\xFF");
}

TEST_F(FilebufTest, UnderflowAtTheEndRestoresTheDescriptor)
{
    write_file("two.tmp", "ab");
    ASSERT_EQ(open(&f, "two.tmp", IOS_IN | IOS_BINARY), &f);
    EXPECT_EQ(read_all(&f), "ab");
    EXPECT_EQ(position_of(f._fds), 2);
    EXPECT_EQ(member<int>("filebuf::underflow", &f), EOF);
    EXPECT_EQ(position_of(f._fds), 2);
}

TEST_F(FilebufTest, SetmodeSwitchesBetweenTextAndBinary)
{
    EXPECT_EQ(member<int>("filebuf::setmode(int)", &f, 0x80), -1) << "no descriptor";
    member<filebuf *>("filebuf::attach(int)", &f, 1);
    EXPECT_EQ(member<int>("filebuf::setmode(int)", &f, 0x80), -1) << "standard descriptors keep their mode";
    // destroy lets go of descriptor 1 without closing it; f has to be built again because open
    // refuses a filebuf that is already in use.
    destroy(&f);
    construct(&f);
    write_file("mode.tmp", "p\r\nq");
    ASSERT_EQ(open(&f, "mode.tmp", IOS_IN), &f);
    // A successful setmode returns the previous mode, 0x101 for text and input, and leaves binary
    // and input. It comes before the first read, so the CR survives in the text read below.
    EXPECT_EQ(member<int>("filebuf::setmode(int)", &f, 0x80), 0x101);
    EXPECT_EQ(f._mode, 0x81u);
    EXPECT_EQ(member<int>("filebuf::setmode(int)", &f, 0x180), -1) << "only one mode bit";
    EXPECT_EQ(read_all(&f), "p\r\nq");
}

TEST(TextTranslation, WriteAndReadOnTheirOwn)
{
    int fd = brox::call<int>("open", "translated.tmp", 0x10 | 0x20 | 0x04 | 0x80);
    std::string newlines(5000, '\n');
    EXPECT_EQ(brox::call<int>("_write_txt", fd, "a\nb", 3), 4);
    // The result counts file bytes, not characters: 5000 newlines become 5000 CR LF pairs, 10000
    // bytes, which fill the staging area more than twice.
    EXPECT_EQ(brox::call<int>("_write_txt", fd, newlines.data(), 5000), 10000) << "across the 4096-byte staging";
    brox::call<long>("lseek", fd, 0L, 0);
    char d[8];
    int raw = -1;
    // Two characters are asked for and delivered, and raw receives the number of file bytes they
    // came from: a, CR and LF make 3. With a null target nothing is read and raw is set to 0.
    EXPECT_EQ(brox::call<int>("_read_txt", fd, d, 2, &raw), 2);
    EXPECT_EQ(std::string(d, 2), "a\n");
    EXPECT_EQ(raw, 3);
    EXPECT_EQ(brox::call<int>("_read_txt", fd, static_cast<char *>(nullptr), 2, &raw), 0);
    EXPECT_EQ(raw, 0);
    brox::call<int>("close", fd);
    std::string expected = "a\r\nb";
    for (int i = 0; i < 5000; ++i)
        expected += "\r\n";
    EXPECT_TRUE(read_file("translated.tmp") == expected);
}

TEST(FilebufConstruction, OnADescriptorAndWithAnArray)
{
    int fd = brox::call<int>("open", "made.tmp", 0x10 | 0x20 | 0x02);
    filebuf f;
    member<void>("filebuf::#filebuf(int)", &f, fd);
    EXPECT_EQ(f._fds, fd);
    EXPECT_EQ(f._mode, 0x102u);
    destroy(&f);
    char array[32];
    member<void>("filebuf::#filebuf(int,<ptr>char,int)", &f, fd, array, 32);
    EXPECT_EQ(f.streambuf_part.base, array);
    EXPECT_EQ(f.streambuf_part.allocated, 0) << "the array stays the caller's";
    sputn(&f, "in the array");
    // The 12 characters fit the 32-byte array and can wait there, so the destructor has to write
    // them out before the descriptor is closed below.
    destroy(&f);
    brox::call<int>("close", fd);
    EXPECT_EQ(read_file("made.tmp"), "in the array");

    char *buffer = nullptr;
    int length = 0;
    auto *created = brox::call<filebuf *>("_create_filebuf", &buffer, &length, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(length, 512);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(created->_fds, -1);
    EXPECT_EQ(member<streambuf *>("filebuf::setbuf(<ptr>char,int)", created, buffer, length), &created->streambuf_part);
    EXPECT_EQ(created->streambuf_part.allocated, 1) << "filebuf::setbuf takes the array over";
    // The destructor comes first, reached through the table; __virtual_delete then frees the
    // storage by the record the destructor left. Afterwards the two pointers are merely looked up,
    // not followed, and 0 means that the heap no longer knows them.
    virtual_call<void>(created, created->vptr, STREAMBUF_DESTRUCTOR);
    brox::call<void>("__virtual_delete");
    EXPECT_EQ(brox::call<int>("__seek_memory", buffer), 0);
    EXPECT_EQ(brox::call<int>("__seek_memory", created), 0) << "deleted through the record, 64 bytes";
}

}  // namespace
