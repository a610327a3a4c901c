// Positioning of the buffers that stand for a file. One reserve area serves
// both directions: output collects from base, input is read in at eback.
// The stretch of the file that the buffer holds is [lo, hi]; seeking inside
// it moves a pointer, counting every '\n' as two bytes in text mode.
#include "buffer_positioning.h"

namespace streams {

namespace {

void empty_get_area(streambuf *b) { b->gptr = b->egptr = b->eback; }

// The character at which the stretch starting at `from` (file position
// `position`) reaches file position `target`: in text mode a target between
// the CR and the LF of a '\n' stops before that '\n'.
char *place_of(bool text, char *from, long position, long target)
{
    if (!text)
        return from + (target - position);
    char *p = from;
    while (position < target) {
        long step = *p == '\n' ? 2 : 1;
        if (position + step > target)
            break;
        position += step;
        ++p;
    }
    return p;
}

}  // namespace

long raw_length(bool text, const char *from, const char *to)
{
    if (to <= from)
        return 0;
    long n = to - from;
    if (text)
        for (const char *p = from; p < to; ++p)
            n += *p == '\n';
    return n;
}

long give_back_input(streambuf *b, bool text, const file_position &f)
{
    long r = raw_length(text, b->gptr, b->egptr);
    long position = f.move(-r, 1);
    empty_get_area(b);
    return position;
}

long seek_in_file(streambuf *b, bool text, const file_position &f, long offset, int direction, int mode)
{
    long position = f.current();
    const bool output = mode & (IOS_OUT | IOS_APP);
    long lo, hi, current;
    if (output) {
        if (in_avail(b))
            position = give_back_input(b, text, f);
        lo = position;
        current = hi = lo + raw_length(text, b->base, b->pptr);
    } else if (mode & IOS_IN) {
        if (out_waiting(b)) {
            virtual_overflow(b, EOF);
            position = f.current();
        }
        hi = position;
        lo = hi - raw_length(text, b->eback, b->egptr);
        current = lo + raw_length(text, b->eback, b->gptr);
    } else {
        runtime_error<332>();
    }
    long target;
    switch (direction) {
    case IOS_BEG: target = offset; break;
    case IOS_CUR: target = current + offset; break;
    case IOS_END: {
        long end = f.move(0, 2);
        f.move(position, 0);
        target = (end > hi ? end : hi) + offset;
        break;
    }
    default: runtime_error<333>();
    }
    if (b->unbuffered)
        return f.move(target, 0);
    if (target < lo || target > hi) {
        if (output && out_waiting(b) && virtual_overflow(b, EOF) == 0)
            return EOF;
        long r = f.move(target, 0);
        if (output)
            b->pptr = b->pbase;
        else
            empty_get_area(b);
        return r;
    }
    if (output) {
        char *p = place_of(text, b->base, lo, target);
        if (mode & IOS_APP)
            b->pbase = p;
        b->pptr = p;
    } else {
        b->gptr = place_of(text, b->eback, lo, target);
    }
    return target;
}

}  // namespace streams
