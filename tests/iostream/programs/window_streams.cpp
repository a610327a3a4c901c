// The window streams as a C++ program uses them, one case per argument:
// members called by their exported names with the object first, the
// operators a program writes wrapped around them, what a user types posted
// to the window while the stream waits for it.
#include <brox/gui.h>
#include <brox/runtime.h>
#include <brox/streams.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

extern "C" {
#include "screenshot.h"
// These are declared by hand, so stdcall has to stay: on 32-bit Windows the callee removes the
// arguments from the stack.
int __attribute__((stdcall)) IsWindow(void *window);
int __attribute__((stdcall)) GetClassNameA(void *window, char *name, int size);
int __attribute__((stdcall)) GetWindowTextA(void *window, char *text, int size);
int __attribute__((stdcall)) PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
unsigned __attribute__((stdcall)) SetTimer(void *window, unsigned id, unsigned milliseconds, void *function);
int __attribute__((stdcall)) KillTimer(void *window, unsigned id);
}

namespace {

// A stream's first int is the distance from its start to its ios part: with 12 there, the result
// lies 12 bytes past part. Construction stores it, so the stream has to be built before this is
// called.
ios *ios_of(void *part) { return reinterpret_cast<ios *>(static_cast<char *>(part) + *static_cast<int *>(part)); }
void construct_next() { *__special_flags_address() |= BROX_CONSTRUCTION_FLAG; }
lumipanebuf *buffer_of(void *stream) { return reinterpret_cast<lumipanebuf *>(ios_of(stream)->buffer); }

struct out_stream {
    ostream *s;
    out_stream &operator<<(const char *t)
    {
        ostream_insert_string(s, t);
        return *this;
    }
    out_stream &operator<<(int v)
    {
        ostream_insert_int(s, v);
        return *this;
    }
    out_stream &operator<<(ostream *(*m)(ostream *))
    {
        ostream_apply(s, m);
        return *this;
    }
};

struct in_stream {
    istream *s;
    in_stream &operator>>(int &v)
    {
        istream_extract_int(s, &v);
        return *this;
    }
};

// "name: text" with the window's lines as __get_lumipane_text gives them.
void put_window_text(const char *name, void *window)
{
    static char text[4096];
    text[0] = 0;
    // The first call, without a text, gives the size. A text larger than the array is not fetched
    // and prints as empty.
    if (__get_lumipane_text(window, nullptr, 0) <= static_cast<int>(sizeof text))
        __get_lumipane_text(window, text, 1);
    put_text(name);
    put_text(": ");
    put_text(text);
    put_text("|\n");
}

void put_window_kind(void *window)
{
    char kind[64] = "", caption[64] = "";
    GetClassNameA(window, kind, sizeof kind);
    GetWindowTextA(window, caption, sizeof caption);
    put_text("window ");
    put_text(kind);
    put_text(" \"");
    put_text(caption);
    put_text("\"\n");
}

// Keys typed into a window on the ticks of a thread timer while the stream
// waits for them: the next one once the window has echoed the last (a key
// that comes before the last is taken is lost).
struct typist {
    // A timer callback gets no pointer of the caller's, so the state is static and one string is
    // typed at a time.
    static inline void *window;
    // The characters are not copied, so the string has to stay in place until the typing is done.
    static inline const char *keys;
    static inline int echoed;
    static inline bool started;
    static inline unsigned timer;

    static int text_size() { return __get_lumipane_text(window, nullptr, 0); }

    // The timer has no window, so a tick runs when the thread dispatches its messages, as it does
    // while the stream waits.
    static void __attribute__((stdcall)) tick(void *, unsigned, unsigned, unsigned)
    {
        // An unchanged size means that the last key is not echoed yet. The first key has no echo
        // to wait for, hence started.
        if (started && text_size() == echoed)
            return;
        if (*keys) {
            started = true;
            // The size is taken before the key is posted, so that a later difference is that key's
            // echo.
            echoed = text_size();
            // The cast keeps 0xFF at 255; a signed char would be extended to 0xFFFFFFFF.
            PostMessageA(window, 0x0102 /* WM_CHAR */, static_cast<unsigned char>(*keys++), 0);
            return;
        }
        KillTimer(nullptr, timer);
        timer = 0;
    }

    static void type(void *w, const char *k)
    {
        // A stream can return with its line before the tick that stops the timer. The old timer
        // would then go on ticking beside the new one, with its id lost.
        if (timer)
            KillTimer(nullptr, timer);
        window = w;
        keys = k;
        started = false;
        // Without a window, SetTimer ignores the given id and returns a new one, which KillTimer
        // needs.
        timer = SetTimer(nullptr, 0, 10, reinterpret_cast<void *>(tick));
    }
};

// ---- Output ---------------------------------------------------------------------------

// Every insertion reaches the window at once; the stream's own window goes
// with it.
void ostream_with_a_window_of_its_own()
{
    static lupan_ostream s;
    construct_next();
    lupan_ostream_construct_titled(&s, "T", 10, 10, 300, 200);
    out_stream out{reinterpret_cast<ostream *>(&s)};
    // The handle is copied now because the buffer cannot be asked for it once the stream is
    // destroyed.
    void *window = buffer_of(&s)->window;
    put_window_kind(window);
    out << "abc";
    put_window_text("after abc", window);
    out << 42 << manipulator_endl;
    put_window_text("after 42 and endl", window);
    brox_screenshot(window, "window_stream");
    lupan_ostream_destroy(&s);
    put_yes_no("window alive after the stream:", IsWindow(window));
}

// A stream on a window it did not open leaves the window.
void ostream_on_an_existing_window()
{
    void *window = __create_window("Existing", 10, 10, 300, 200);
    static lupan_ostream s;
    construct_next();
    lupan_ostream_construct_window(&s, window);
    out_stream{reinterpret_cast<ostream *>(&s)} << "kept" << manipulator_endl;
    lupan_ostream_destroy(&s);
    put_yes_no("window alive after the stream:", IsWindow(window));
    put_window_text("text", window);
    __destroy_window(window);
}

// ---- Input ----------------------------------------------------------------------------

void istream_reads_typed_lines()
{
    static lupan_istream s;
    construct_next();
    lupan_istream_construct_titled(&s, "Input", 10, 10, 400, 200);
    istream *in = reinterpret_cast<istream *>(&s);
    ios *i = ios_of(&s);
    void *window = buffer_of(&s)->window;

    int value = 0;
    // This returns at once; the keys arrive while the extraction below waits. '\r' is what the
    // Enter key sends.
    typist::type(window, "42\r");
    in_stream{in} >> value;
    put_int_line("read", value);
    put_int_line("state", static_cast<int>(i->state));

    typist::type(window, "\r");
    value = -1;
    in_stream{in} >> value;
    put_int_line("after an empty line, state", static_cast<int>(i->state));
    // An error state left set would make the reads below fail before they wait for keys.
    i->state = 0;

    typist::type(window, "\xff\r");
    put_int_line("character", istream_get(in));
    put_int_line("then", istream_get(in));

    char line[256];
    char typed[202];
    // The letters start again after 26, from 'a' at 0 to 'r' at 199, so a lost or doubled key
    // shows in the comparison.
    for (int k = 0; k < 200; ++k)
        typed[k] = static_cast<char>('a' + k % 26);
    typed[200] = '\r';
    typed[201] = 0;
    typist::type(window, typed);
    istream_getline(in, line, sizeof line, '\n');
    // getline drops the line's end, so the '\r' is cut off before comparing. The typist is already
    // past it, at the null in typed[201].
    typed[200] = 0;
    put_int_line("line length", static_cast<int>(strlen(line)));
    put_yes_no("line whole:", strcmp(line, typed) == 0);
    lupan_istream_destroy(&s);
    put_yes_no("window alive after the stream:", IsWindow(window));
}

// ---- The buffer's dump and setbuf -----------------------------------------------------

void buffer_status_and_setbuf()
{
    static lumipanebuf b;
    static char area[16];
    lumipanebuf_construct(&b);
    put_yes_no("open_window:", lumipanebuf_open_window(&b, "Status", 10, 10, 300, 200) == &b);
    lumipanebuf_status(&b);
    // The dump sits in stdout's buffer while the reports go straight to the descriptor; without
    // the flush they could come out in the wrong order.
    fflush(stdout);
    put_yes_no("setbuf on a buffer with an area refused:", lumipanebuf_setbuf(&b, area, sizeof area) == nullptr);
    void *window = b.window;
    static lupan_ostream s;
    construct_next();
    lupan_ostream_construct_window(&s, window);
    put_yes_no("stream setbuf with a window refused:", lupan_ostream_setbuf(&s, area, sizeof area) == nullptr);
    lupan_ostream_destroy(&s);
    lumipanebuf_destroy(&b);
    put_yes_no("window alive after the buffer:", IsWindow(window));
}

// ---- Run-time errors ------------------------------------------------------------------

void buffer_without_window()
{
    static lumipanebuf b;
    lumipanebuf_construct_window(&b, nullptr);
}

void buffer_without_array()
{
    static lumipanebuf b;
    // The address 1 serves as a window that is not null, so the missing array is what the
    // constructor has to report.
    lumipanebuf_construct_array(&b, reinterpret_cast<void *>(1), nullptr, 10);
}

void stream_without_window()
{
    static lupan_istream s;
    construct_next();
    lupan_istream_construct_window(&s, nullptr);
}

void stream_with_zero_length()
{
    static lupan_stream s;
    static char area[8];
    construct_next();
    lupan_stream_construct_array(&s, reinterpret_cast<void *>(1), area, 0);
}

// The first member is what the argument has to match; it differs from the function's name here.
const named_case cases[] = {
    {"ostream_titled", ostream_with_a_window_of_its_own},
    {"ostream_on_window", ostream_on_an_existing_window},
    {"istream_lines", istream_reads_typed_lines},
    {"status_and_setbuf", buffer_status_and_setbuf},
    {"buffer_null_window", buffer_without_window},
    {"buffer_null_array", buffer_without_array},
    {"stream_null_window", stream_without_window},
    {"stream_zero_length", stream_with_zero_length},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
