// The window streams through their exports: lumipanebuf's fields, table,
// output, line input and its long lines, attaching, opening and closing
// windows; the three streams' constructors and members.
#include "stream_calls.h"

#include <windows.h>

#include <cstring>
#include <string>

using namespace streams_test;

namespace {

constexpr unsigned kFail = IOS_FAILBIT, kEof = IOS_EOFBIT;

// The caller owns the window and must end it with destroy_window, unless a buffer's or stream's
// close has already destroyed it.
HWND new_window(const char *title = "Window stream")
{
    return brox::call<HWND>("__create_window", title, 20, 20, 400, 200);
}
void destroy_window(HWND w) { brox::call<void>("__destroy_window", w); }

std::string text_of(HWND w)
{
    // The first call, with a null pointer, only asks for the size. The second fills a string of
    // that size, which is then cut at its first zero byte so that comparisons don't see the
    // padding.
    int size = brox::call<int>("__get_lumipane_text", w, static_cast<char *>(nullptr), 0);
    if (size <= 0)
        return "";
    std::string text(static_cast<size_t>(size), '\0');
    brox::call<int>("__get_lumipane_text", w, text.data(), 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Keys typed into a window on the ticks of a thread timer, so that they
// arrive while the library waits for a line: the next one once the window
// has echoed the last (a key that comes before the last is taken is lost).
struct typist {
    // A timer procedure gets no pointer of the caller's, so the state has to be static. That
    // allows one typist at a time, and a new call to type replaces the one before.
    static inline HWND window;
    static inline std::string keys;
    static inline size_t next;
    // The size of the window's text just before the last key was posted. As long as the size is
    // unchanged, that key hasn't been shown yet.
    static inline int echoed;
    static inline UINT_PTR timer;

    static int text_size() { return brox::call<int>("__get_lumipane_text", window, static_cast<char *>(nullptr), 0); }

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // The first key has nothing to wait for, hence the test on next. Later keys wait until the
        // text size differs from echoed.
        if (next > 0 && text_size() == echoed)
            return;
        if (next < keys.size()) {
            echoed = text_size();
            // The cast keeps a key such as 0xFF at 255 instead of sign-extending it. The message
            // is posted, not sent, so the tick returns and the library's own message loop picks
            // the key up.
            PostMessageA(window, WM_CHAR, static_cast<unsigned char>(keys[next++]), 0);
            return;
        }
        // This point is reached once the last key has been echoed too. Setting timer to 0 tells
        // type that no timer is left to stop.
        KillTimer(nullptr, timer);
        timer = 0;
    }

    static void type(HWND w, const std::string &k)
    {
        // A timer from an earlier call may still be running if its last key was never echoed. Left
        // alone, it would go on ticking on the new keys.
        if (timer)
            KillTimer(nullptr, timer);
        window = w;
        keys = k;
        next = 0;
        // The timer ticks only while this thread handles messages, which happens inside the
        // library's wait for a line. So type has to come before the read, and the fields must be
        // set before the timer starts.
        timer = SetTimer(nullptr, 0, 10, tick);
    }
};

// ---- lumipanebuf ------------------------------------------------------------------

void construct(lumipanebuf *b) { member<void>("lumipanebuf::#lumipanebuf", b); }
void destroy(lumipanebuf *b) { member<void>("lumipanebuf::~lumipanebuf", b); }
streambuf *part(lumipanebuf *b) { return &b->streambuf_part; }

TEST(Lumipanebuf, StartsWithoutWindowOrAreaAndKeepsItsOwnTable)
{
    lumipanebuf b;
    construct(&b);
    EXPECT_EQ(b.window, nullptr);
    EXPECT_EQ(b._mode, 0x100u);
    EXPECT_EQ(b._opened, 0);
    EXPECT_EQ(b.streambuf_part.class_bits, 0x101u);
    EXPECT_EQ(b.streambuf_part.unbuffered, 1);
    EXPECT_EQ(b.streambuf_part.base, nullptr);
    // The table pointer is reachable through the buffer and through its streambuf part, and both
    // must name the same table, or a call made through the base would reach other functions.
    ASSERT_EQ(b.vptr, b.streambuf_part.vptr);
    table_head head = head_of(b.vptr);
    EXPECT_EQ(head.tag, static_cast<uint32_t>(BROX_VTABLE_TAG));
    EXPECT_EQ(head.object_size, static_cast<int32_t>(sizeof(lumipanebuf)));
    EXPECT_EQ(sizeof(lumipanebuf), 64u);

    // Own slots and the inherited ones, in slot order.
    struct {
        int slot;
        const char *name;
    } const slots[] = {
        {STREAMBUF_DOALLOCATE, "streambuf::doallocate"},
        {STREAMBUF_DESTRUCTOR, "lumipanebuf::~lumipanebuf"},
        {STREAMBUF_SETBUF, "lumipanebuf::setbuf(<ptr>char,int)"},
        {STREAMBUF_SYNC, "lumipanebuf::sync"},
        {STREAMBUF_SEEKOFF, "streambuf::seekoff(long,enum seek_modes,int)"},
        {STREAMBUF_SEEKPOS, "streambuf::seekpos(long,int)"},
        {STREAMBUF_XSPUTN, "streambuf::xsputn(<ptr>char,int)"},
        {STREAMBUF_XSGETN, "streambuf::xsgetn(<ptr>char,int)"},
        {STREAMBUF_OVERFLOW, "lumipanebuf::overflow(int)"},
        {STREAMBUF_UNDERFLOW, "lumipanebuf::underflow"},
        {STREAMBUF_PBACKFAIL, "streambuf::pbackfail(int)"},
        {STREAMBUF_STATUS, "lumipanebuf::status"},
    };
    for (const auto &s : slots) {
        // Comparing addresses with the exported functions shows which operations the class
        // replaces and which it inherits. A slot out of order would make a virtual call land in
        // the wrong function.
        EXPECT_EQ(reinterpret_cast<void *>(b.vptr[s.slot].function),
                  reinterpret_cast<void *>(brox::exported<void *>(exported_name(s.name).c_str())))
            << s.name;
        EXPECT_EQ(b.vptr[s.slot].this_delta, 0) << s.name;
    }
    destroy(&b);
    EXPECT_EQ(b.streambuf_part.live_mark, 0);
}

TEST(Lumipanebuf, WithoutAreaOutputFailsAndInputEnds)
{
    lumipanebuf b;
    construct(&b);
    // The value 1 is not a window. It is never used as one, because without an area the operations
    // return before they touch the window. It is set back to null so that the destructor doesn't
    // meet it.
    b.window = reinterpret_cast<void *>(1);
    EXPECT_EQ(member<int>("lumipanebuf::overflow(int)", &b, 'x'), 0);
    EXPECT_EQ(member<int>("lumipanebuf::underflow", &b), EOF);
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), 0);
    b.window = nullptr;
    destroy(&b);
}

TEST(Lumipanebuf, AttachTakesAnyHandleButNull)
{
    lumipanebuf b;
    construct(&b);
    EXPECT_EQ(member<lumipanebuf *>("lumipanebuf::attach(<ptr>struct HWND__)", &b, static_cast<void *>(nullptr)), nullptr);
    auto *handle = reinterpret_cast<void *>(0x1234);
    // attach stores the handle without checking that the window exists. _opened stays 0, so the
    // buffer doesn't count the window as its own to destroy.
    EXPECT_EQ(member<lumipanebuf *>("lumipanebuf::attach(<ptr>struct HWND__)", &b, handle), &b);
    EXPECT_EQ(b.window, handle);
    EXPECT_EQ(b._opened, 0);
    b.window = nullptr;
    destroy(&b);
}

TEST(Lumipanebuf, SetbufOnlyOnceAndWithBothArguments)
{
    lumipanebuf b;
    construct(&b);
    // The area comes from the library's operator new because a successful setbuf makes the buffer
    // its owner and the destructor deletes it. An array on the stack must not be passed in that
    // way.
    auto *area = static_cast<char *>(member<void *>("operator new(unsigned)", 16u));
    ASSERT_NE(area, nullptr);
    auto setbuf = [&](char *p, int n) { return member<streambuf *>("lumipanebuf::setbuf(<ptr>char,int)", &b, p, n); };
    EXPECT_EQ(setbuf(nullptr, 16), nullptr);
    EXPECT_EQ(setbuf(area, 0), nullptr);
    EXPECT_EQ(setbuf(area, 16), part(&b));
    EXPECT_EQ(b.streambuf_part.base, area);
    EXPECT_EQ(b.streambuf_part.ebuf, area + 16);
    EXPECT_EQ(b.streambuf_part.allocated, 1) << "owned by the buffer";
    char other[8];
    EXPECT_EQ(setbuf(other, 8), nullptr) << "an area exists";
    destroy(&b);
}

TEST(Lumipanebuf, OutputReachesTheWindowWhenTheAreaFillsOrSyncs)
{
    HWND w = new_window();
    lumipanebuf b;
    char area[4];
    member<void>("lumipanebuf::#lumipanebuf(<ptr>struct HWND__,<ptr>char,int)", &b, static_cast<void *>(w), area, 4);
    EXPECT_EQ(b.window, static_cast<void *>(w));
    EXPECT_EQ(b.streambuf_part.allocated, 0) << "the caller's array";
    // With nothing pending, overflow returns EOF and drops the character instead of storing it, as
    // pptr still at the start of the area shows.
    EXPECT_EQ(member<int>("lumipanebuf::overflow(int)", &b, 'x'), EOF) << "nothing pending, x not kept";
    EXPECT_EQ(b.streambuf_part.pptr, area);
    // abcd fills the area and is written when e needs room. ef stays pending until sync, so the
    // window shows only the first four characters at this point.
    EXPECT_EQ(member<int>("streambuf::sputn(<ptr>char,int)", &b, "abcdef", 6), 6);
    EXPECT_EQ(text_of(w), "abcd\r\n");
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), 0);
    EXPECT_EQ(text_of(w), "abcdef\r\n");
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), 0) << "nothing pending";
    EXPECT_EQ(member<int>("streambuf::sputc(int)", &b, 0xFF), 0xFF);
    // The destructor writes out the pending byte before it lets go, so the window must still exist
    // here. Because the window was attached and not opened, it survives the buffer.
    destroy(&b);
    EXPECT_EQ(text_of(w), "abcdef\xFF\r\n") << "pending output is written at the end";
    EXPECT_TRUE(IsWindow(w)) << "attached, not opened";
    destroy_window(w);
}

// Output without a window stays pending (and reports failure) until a
// window is attached.
TEST(Lumipanebuf, OutputWithoutAWindowWaitsForOne)
{
    lumipanebuf b;
    char area[8];
    construct(&b);
    // The base class's setbuf is called on purpose: it leaves the array to the caller.
    // lumipanebuf's own would take ownership and later delete this stack array.
    ASSERT_NE(member<streambuf *>("streambuf::setbuf(<ptr>char,int)", &b, area, 8), nullptr);
    EXPECT_EQ(member<int>("streambuf::sputn(<ptr>char,int)", &b, "kept", 4), 4);
    EXPECT_EQ(member<int>("lumipanebuf::overflow(int)", &b, EOF), 0);
    // The failed sync keeps the four characters in the area. Once a window is attached, the next
    // sync writes them, so output made early is delayed and not lost.
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), EOF);
    EXPECT_EQ(member<int>("lumipanebuf::underflow", &b), EOF) << "no window to read from";
    HWND w = new_window();
    member<lumipanebuf *>("lumipanebuf::attach(<ptr>struct HWND__)", &b, static_cast<void *>(w));
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), 0);
    EXPECT_EQ(text_of(w), "kept\r\n");
    destroy(&b);
    destroy_window(w);
}

TEST(Lumipanebuf, OpenWindowMakesATextWindowAndA512CharacterArea)
{
    lumipanebuf b;
    construct(&b);
    auto open = [&](const char *title) {
        return member<lumipanebuf *>("lumipanebuf::open_window(<ptr>char,int,int,int,int)", &b, title, 30, 30, 300, 150);
    };
    ASSERT_EQ(open("Opened"), &b);
    // The handle is saved because the check after the destructor still needs it to ask whether the
    // window is gone.
    HWND w = static_cast<HWND>(b.window);
    char kind[32] = "", caption[32] = "";
    GetClassNameA(w, kind, sizeof kind);
    GetWindowTextA(w, caption, sizeof caption);
    EXPECT_STREQ(kind, "BrennoxClass");
    EXPECT_STREQ(caption, "Opened");
    EXPECT_EQ(b._opened, 1);
    // The buffer had no area, so opening the window also allocates one of 512 characters that it
    // owns. A buffer that already has an area keeps it.
    EXPECT_EQ(b.streambuf_part.ebuf - b.streambuf_part.base, 512);
    EXPECT_EQ(b.streambuf_part.allocated, 1);
    EXPECT_EQ(open("Second"), nullptr) << "a window is attached";
    EXPECT_EQ(b.window, static_cast<void *>(w));
    destroy(&b);
    EXPECT_FALSE(IsWindow(w)) << "the buffer opened it";
}

TEST(Lumipanebuf, CloseDestroysEvenAnAttachedWindowAndDropsInput)
{
    HWND w = new_window();
    lumipanebuf b;
    char area[16];
    member<void>("lumipanebuf::#lumipanebuf(<ptr>struct HWND__,<ptr>char,int)", &b, static_cast<void *>(w), area, 16);
    // Moving egptr makes three characters look unread without any typing. close has to discard
    // them, since they belong to a window that no longer exists.
    b.streambuf_part.egptr = area + 3;  // unread input
    EXPECT_EQ(member<lumipanebuf *>("lumipanebuf::close", &b), &b);
    // close destroys the window whoever made it, whereas the destructor spares one that was only
    // attached. The test therefore doesn't destroy w itself.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(b.window, nullptr);
    EXPECT_EQ(b.streambuf_part.gptr, b.streambuf_part.egptr);
    EXPECT_EQ(member<lumipanebuf *>("lumipanebuf::close", &b), &b) << "nothing to close";
    destroy(&b);
}

TEST(Lumipanebuf, CreateLupanbufGives80Characters)
{
    for (int allocate : {0, 1}) {
        char *array = nullptr;
        int length = 0;
        auto *b = brox::call<lumipanebuf *>("_create_lupanbuf", &array, &length, allocate);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(length, 80);
        EXPECT_EQ(array != nullptr, allocate == 1);
        EXPECT_EQ(b->streambuf_part.class_bits, 0x101u);
        EXPECT_EQ(b->streambuf_part.unbuffered, 1);
        // With allocate set, the array is handed out next to the buffer and not installed in it.
        // setbuf installs it and makes the buffer its owner, so it is released along with the
        // buffer.
        if (array)
            EXPECT_EQ(member<streambuf *>("lumipanebuf::setbuf(<ptr>char,int)", b, array, length), part(b));
        // This is a virtual delete in two steps: the destructor, reached through the table,
        // records the object, and `__virtual_delete` releases the recorded memory. The second call
        // must follow directly, before another destructor overwrites the record.
        virtual_call<void>(b, b->vptr, STREAMBUF_DESTRUCTOR);
        brox::call<void>("__virtual_delete");
    }
}

// ---- Reading typed lines --------------------------------------------------------------

struct read_piece {
    int first;
    std::string area;
};

read_piece underflow(lumipanebuf *b)
{
    int c = member<int>("lumipanebuf::underflow", b);
    streambuf *s = part(b);
    read_piece p{c, std::string(s->gptr, static_cast<size_t>(s->egptr - s->gptr))};
    // Marks the whole area as read, so that the next underflow has to fetch more. The text was
    // copied into the result beforehand because a refill reuses the area.
    s->gptr = s->egptr;
    return p;
}

TEST(Lumipanebuf, ALineLongerThanTheAreaComesOverSeveralRefills)
{
    HWND w = new_window("Long line");
    lumipanebuf b;
    char area[80];
    member<void>("lumipanebuf::#lumipanebuf(<ptr>struct HWND__,<ptr>char,int)", &b, static_cast<void *>(w), area, 80);
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += static_cast<char>('A' + i % 26);
    typist::type(w, line + "\r");
    read_piece first = underflow(&b);
    EXPECT_EQ(first.first, 'A');
    EXPECT_EQ(first.area, line.substr(0, 80));
    EXPECT_EQ(underflow(&b).area, line.substr(80, 80));
    // 200 characters over an area of 80 come as 80, 80 and 40, and the Enter key arrives as a
    // newline after the last 40. Only the first call waits for typing; the others take what is
    // left of the same line.
    EXPECT_EQ(underflow(&b).area, line.substr(160) + "\n");

    typist::type(w, "\xFFz\r");
    read_piece high = underflow(&b);
    EXPECT_EQ(high.first, 0xFF) << "data, not EOF";
    EXPECT_EQ(high.area, "\xFFz\n");

    typist::type(w, "\r");
    // Enter on its own gives EOF and an empty area, not a newline. This is how someone typing in
    // the window ends the input.
    EXPECT_EQ(underflow(&b).first, EOF) << "an empty line";
    EXPECT_EQ(b.streambuf_part.gptr, b.streambuf_part.egptr);
    destroy(&b);
    destroy_window(w);
}

TEST(Lumipanebuf, SyncDropsTheRestOfALongLine)
{
    HWND w = new_window("Dropped");
    lumipanebuf b;
    char area[10];
    member<void>("lumipanebuf::#lumipanebuf(<ptr>struct HWND__,<ptr>char,int)", &b, static_cast<void *>(w), area, 10);
    typist::type(w, "0123456789abcdef\r");
    EXPECT_EQ(underflow(&b).area, "0123456789");
    // After the first ten characters, abcdef and the newline are still held back outside the area.
    // sync drops them as well; otherwise the next underflow would return them instead of waiting
    // for a new line.
    EXPECT_EQ(member<int>("lumipanebuf::sync", &b), 0);
    typist::type(w, "next\r");
    EXPECT_EQ(underflow(&b).area, "next\n") << "the rest went with the unread input";
    destroy(&b);
    destroy_window(w);
}

// ---- The streams ----------------------------------------------------------------------

ios *ios_of(void *stream) { return reinterpret_cast<ios *>(static_cast<char *>(stream) + *static_cast<int *>(stream)); }
// Works for all three streams, since ios_of finds the ios part by the offset stored in the first
// word of the object and not by a fixed layout.
lumipanebuf *buffer_of(void *stream) { return reinterpret_cast<lumipanebuf *>(ios_of(stream)->buffer); }

struct stream_class {
    const char *name;
    size_t size;
    unsigned class_bits;
    unsigned plain_flags;  // the () constructor's unitbuf
    unsigned out_mode;     // the other constructors'
    unsigned in_mode;
    const char *status;    // the base class's, inherited
};

const stream_class kClasses[] = {
    {"lupan_ostream", sizeof(lupan_ostream), IOS_CLASS_IOS | IOS_CLASS_OSTREAM | IOS_CLASS_LUPAN_OSTREAM, IOS_UNITBUF,
     IOS_OUT, 0, "ostream::status"},
    {"lupan_istream", sizeof(lupan_istream), IOS_CLASS_IOS | IOS_CLASS_ISTREAM | IOS_CLASS_LUPAN_ISTREAM, IOS_UNITBUF,
     0, IOS_IN, "istream::status"},
    {"lupan_stream", sizeof(lupan_stream),
     IOS_CLASS_IOS | IOS_CLASS_ISTREAM | IOS_CLASS_OSTREAM | IOS_CLASS_IOSTREAM | IOS_CLASS_LUPAN_STREAM, 0, 0, 0,
     "iostream::status"},
};

std::string name_of(const stream_class &c, const char *member_name) { return std::string(c.name) + "::" + member_name; }

// Raw storage in which the exported constructors build any of the three classes, so no C++
// constructor or destructor runs on it. It must be at least as large as the largest of them, and
// every construction needs its own destroy_stream.
struct stream_object {
    alignas(8) unsigned char storage[128];
    void *self() { return storage; }
};

void destroy_stream(const stream_class &c, stream_object &s)
{
    // The name is put together from the class name, giving for example
    // lupan_stream::~lupan_stream.
    member<void>(name_of(c, (std::string("~") + c.name).c_str()).c_str(), s.self());
}

TEST(WindowStreams, ConstructorsSetFlagsModesAndClassBits)
{
    HWND w = new_window("Streams");
    for (const stream_class &c : kClasses) {
        SCOPED_TRACE(c.name);
        // The bare constructor name, such as lupan_ostream::#lupan_ostream. The parameter list is
        // appended below to pick one of the other constructors.
        std::string ctor = name_of(c, (std::string("#") + c.name).c_str());
        stream_object s;

        set_construction_flag();
        member<void>(ctor.c_str(), s.self());
        ios *i = ios_of(s.self());
        EXPECT_EQ(i->class_bits, c.class_bits);
        EXPECT_EQ(i->flags & IOS_UNITBUF, c.plain_flags);
        // The plain constructor leaves out_mode at 0 even for the output stream, while the input
        // stream already has its input mode. The other constructors set out_mode as the table
        // gives it.
        EXPECT_EQ(i->out_mode, 0u);
        EXPECT_EQ(i->in_mode, c.in_mode);
        EXPECT_EQ(i->owns_buffer, 1);
        EXPECT_EQ(i->owned_buffer_size, sizeof(lumipanebuf));
        lumipanebuf *b = buffer_of(s.self());
        EXPECT_EQ(b->streambuf_part.class_bits, 0x101u);
        EXPECT_EQ(b->streambuf_part.ebuf - b->streambuf_part.base, 80);
        EXPECT_EQ(b->streambuf_part.allocated, 1);
        EXPECT_EQ(b->window, nullptr);
        EXPECT_EQ(head_of(i->vptr).object_size, static_cast<int32_t>(c.size));
        // The status operation is inherited, so its slot must hold the base stream's function,
        // while the destructor slot holds the class's own.
        EXPECT_EQ(reinterpret_cast<void *>(i->vptr[STREAM_STATUS].function), brox::exported<void *>(c.status));
        EXPECT_EQ(reinterpret_cast<void *>(i->vptr[STREAM_DESTRUCTOR].function),
                  brox::exported<void *>(name_of(c, (std::string("~") + c.name).c_str()).c_str()));
        destroy_stream(c, s);

        set_construction_flag();
        member<void>((ctor + "(<ptr>struct HWND__)").c_str(), s.self(), static_cast<void *>(w));
        i = ios_of(s.self());
        // Given a window, all three classes turn unitbuf on, including lupan_stream, whose plain
        // constructor leaves it off.
        EXPECT_EQ(i->flags & IOS_UNITBUF, static_cast<unsigned>(IOS_UNITBUF));
        EXPECT_EQ(i->out_mode, c.out_mode);
        EXPECT_EQ(i->in_mode, c.in_mode);
        EXPECT_EQ(buffer_of(s.self())->window, static_cast<void *>(w));
        EXPECT_EQ(buffer_of(s.self())->_opened, 0);
        destroy_stream(c, s);
        EXPECT_TRUE(IsWindow(w));

        char area[20];
        set_construction_flag();
        member<void>((ctor + "(<ptr>struct HWND__,<ptr>char,int)").c_str(), s.self(), static_cast<void *>(w), area, 20);
        b = buffer_of(s.self());
        EXPECT_EQ(b->streambuf_part.base, area);
        EXPECT_EQ(b->streambuf_part.allocated, 0) << "the caller's array";
        EXPECT_EQ(ios_of(s.self())->out_mode, c.out_mode);
        destroy_stream(c, s);

        set_construction_flag();
        member<void>((ctor + "(<ptr>char,int,int,int,int)").c_str(), s.self(), "Own", 40, 40, 300, 150);
        i = ios_of(s.self());
        b = buffer_of(s.self());
        EXPECT_EQ(i->state, 0u);
        EXPECT_EQ(i->flags & IOS_UNITBUF, static_cast<unsigned>(IOS_UNITBUF));
        EXPECT_EQ(b->_opened, 1);
        // The stream installs its 80-character area before the window is opened, so open_window
        // finds an area and doesn't allocate its usual 512.
        EXPECT_EQ(b->streambuf_part.ebuf - b->streambuf_part.base, 80) << "the stream's area stays";
        HWND own = static_cast<HWND>(b->window);
        EXPECT_TRUE(IsWindow(own));
        destroy_stream(c, s);
        EXPECT_FALSE(IsWindow(own));
    }
    destroy_window(w);
}

TEST(WindowStreams, MembersReportFailureThroughFailbitOrNull)
{
    HWND w = new_window("Members");
    for (const stream_class &c : kClasses) {
        SCOPED_TRACE(c.name);
        stream_object s;
        set_construction_flag();
        member<void>(name_of(c, (std::string("#") + c.name).c_str()).c_str(), s.self());
        ios *i = ios_of(s.self());
        lumipanebuf *b = buffer_of(s.self());

        char area[8];
        EXPECT_EQ(member<streambuf *>(name_of(c, "setbuf(<ptr>char,int)").c_str(), s.self(), area, 8), nullptr)
            << "the buffer has an area";
        member<void>(name_of(c, "attach(<ptr>struct HWND__)").c_str(), s.self(), static_cast<void *>(nullptr));
        EXPECT_EQ(i->state, kFail);
        // The state is cleared by hand, because failbit would otherwise still be set when the
        // attach below is checked for success.
        i->state = 0;
        member<void>(name_of(c, "attach(<ptr>struct HWND__)").c_str(), s.self(), static_cast<void *>(w));
        EXPECT_EQ(i->state, 0u);
        EXPECT_EQ(member<streambuf *>(name_of(c, "setbuf(<ptr>char,int)").c_str(), s.self(), area, 8), nullptr)
            << "the buffer has a window";
        member<void>(name_of(c, "open_window(<ptr>char,int,int,int,int)").c_str(), s.self(), "No", 0, 0, 100, 100);
        EXPECT_EQ(i->state, kFail) << "a window is attached";
        i->state = 0;
        // This destroys the window made outside the loop, so every pass ends by making a new one
        // for the next class. The last of them is destroyed after the loop.
        member<void>(name_of(c, "close").c_str(), s.self());
        EXPECT_FALSE(IsWindow(w)) << "close destroys the window";
        EXPECT_EQ(b->window, nullptr);
        // After close the buffer has no window, so opening one succeeds where the same call failed
        // before. The buffer opened this one itself, so destroying the stream destroys the window
        // too.
        member<void>(name_of(c, "open_window(<ptr>char,int,int,int,int)").c_str(), s.self(), "Reopened", 0, 0, 200, 100);
        EXPECT_EQ(i->state, 0u);
        HWND own = static_cast<HWND>(b->window);
        EXPECT_TRUE(IsWindow(own));
        destroy_stream(c, s);
        EXPECT_FALSE(IsWindow(own));
        w = new_window("Members");
    }
    destroy_window(w);
}

TEST(WindowStreams, AStreamWritesAndReadsItsWindow)
{
    stream_object s;
    const stream_class &c = kClasses[2];
    set_construction_flag();
    member<void>("lupan_stream::#lupan_stream(<ptr>char,int,int,int,int)", s.self(), "Both", 40, 40, 300, 150);
    auto *whole = reinterpret_cast<lupan_stream *>(s.self());
    auto *out = reinterpret_cast<ostream *>(&whole->iostream_side.ostream_side);
    auto *in = reinterpret_cast<istream *>(&whole->iostream_side.istream_side);
    HWND w = static_cast<HWND>(buffer_of(s.self())->window);
    member<ostream *>("ostream::operator <<(<ptr>char)", out, "n? ");
    // No flush is called for: with unitbuf set, the prompt is in the window as soon as the
    // insertion ends.
    EXPECT_EQ(text_of(w), "n? \r\n") << "unitbuf";
    typist::type(w, "17\r");
    int n = 0;
    member<istream *>("istream::operator >>(<ref>int)", in, &n);
    EXPECT_EQ(n, 17);
    // The newline after 17 is still unread. The second extraction skips it as white space, asks
    // for another line and gets an empty one, which counts as the end of input. So n gets no new
    // number, and eofbit and failbit are set.
    typist::type(w, "\r");
    member<istream *>("istream::operator >>(<ref>int)", in, &n);
    EXPECT_EQ(ios_of(s.self())->state, kEof | kFail);
    destroy_stream(c, s);
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
