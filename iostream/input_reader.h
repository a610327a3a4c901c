// What the istream members share: reading a buffer a character at a time,
// and giving characters back to it.
#pragma once

#include "buffer_classes.h"
#include "stream_classes.h"
#include "include/ctype.h"

namespace streams {

// The buffer whose end of input the prefix of formatted input met while
// skipping white space: the member after the prefix takes that end as its
// next character rather than asking the buffer again (a window's buffer
// would wait for another line). Each prefix sets it or clears it; the first
// look at that buffer takes it.
extern streambuf *prefix_met_end;

// Looks at the next character of a buffer (`peek`) and takes it (`take`).
// With a get area both work on the area directly, and underflow runs only
// when it is exhausted. A buffer without one delivers every character
// through underflow, which takes it as it delivers it: the character looked
// at is held here until it is taken, and one still held when the reading
// ends is given back to the buffer. Characters are 0 to 255; only the end
// of input is EOF, so the byte 0xFF is data.
class reader {
public:
    explicit reader(streambuf *b) : b_(b) {}
    reader(const reader &) = delete;
    reader &operator=(const reader &) = delete;
    ~reader() { release(); }

    int peek()
    {
        if (held_ != kNone)
            return held_;
        if (b_->gptr < b_->egptr)
            return static_cast<unsigned char>(*b_->gptr);
        if (b_ == prefix_met_end) {
            prefix_met_end = nullptr;
            return EOF;
        }
        int c = virtual_underflow(b_);
        if (c == EOF)
            return EOF;
        if (b_->gptr < b_->egptr)
            return static_cast<unsigned char>(*b_->gptr);
        held_ = static_cast<unsigned char>(c);
        return held_;
    }

    // Takes the character that peek returned.
    void take()
    {
        if (held_ != kNone)
            held_ = kNone;
        else
            ++b_->gptr;
    }

    // Takes the character that peek returned and looks at the next one.
    int next()
    {
        take();
        return peek();
    }

    // Gives a held character back to the buffer.
    void release();

private:
    static constexpr int kNone = -2;
    streambuf *b_;
    int held_ = kNone;
};

// One character back into the buffer, as putback does: into the get area
// when there is room before the get pointer, else through pbackfail, else a
// step back of the buffer's position. Returns false when the buffer did
// not take it.
bool give_back(istream *self, char c);

// The prefixes: unformatted input (need 1) and formatted input (need 0).
bool unformatted_prefix(istream *self);
bool formatted_prefix(istream *self);

// eatwhite over a reader of the stream's buffer; true when it stopped at
// the end of input.
bool skip_white(istream *self, reader &r);

}  // namespace streams
