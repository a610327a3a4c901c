// Positioning of the buffers that stand for a file (filebuf on a
// descriptor, stdiobuf on a FILE): the buffered stretch of the file and the
// moves inside it, whatever positions the file underneath.
#pragma once

#include "buffer_classes.h"

namespace streams {

// The file under a buffer: `seek` moves it as lseek does and returns the
// new position, or -1.
struct file_position {
    long (*seek)(void *file, long offset, int whence);
    void *file;

    long move(long offset, int whence) const { return seek(file, offset, whence); }
    long current() const { return seek(file, 0, 1); }
};

// The file bytes that the characters [from, to) stand for: in text mode
// every '\n' is two (CR LF).
long raw_length(bool text, const char *from, const char *to);

// Gives the unread input back to the file and empties the get area;
// returns the new position.
long give_back_input(streambuf *b, bool text, const file_position &f);

// seekoff: positions are file byte positions. A target inside the buffered
// stretch moves a pointer; one outside it (or any target of an unbuffered
// buffer) moves the file.
long seek_in_file(streambuf *b, bool text, const file_position &f, long offset, int direction, int mode);

}  // namespace streams
