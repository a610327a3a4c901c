// The text form of a file: '\n' in the program is CR LF in the file.
// _write_txt writes characters in text form, _read_txt reads them back.
#include "buffer_classes.h"
#include "libc/libc.h"

namespace {

constexpr int kWriteStaging = 4096;
constexpr int kReadStaging = 2048;

// Descriptors 1 and 2 belong to the standard FILE records; while text is
// written to them their stream-layer bit is lifted, and put back after.
class stream_bit_lifted {
public:
    explicit stream_bit_lifted(int descriptor)
        : flags_(descriptor == 1 || descriptor == 2 ? &descriptor_flags(descriptor) : nullptr)
    {
        if (flags_) {
            saved_ = *flags_ & kDescriptorStreamOwned;
            *flags_ &= static_cast<uint8_t>(~kDescriptorStreamOwned);
        }
    }
    ~stream_bit_lifted()
    {
        if (flags_)
            *flags_ |= saved_;
    }
    stream_bit_lifted(const stream_bit_lifted &) = delete;
    stream_bit_lifted &operator=(const stream_bit_lifted &) = delete;

private:
    uint8_t *flags_;
    uint8_t saved_ = 0;
};

// The console delivers a line at a time: one byte per read, up to the
// newline, so that the rest of the line waits in the line reader.
int read_console_text(char *d, int n)
{
    int stored = 0;
    while (stored < n) {
        char c;
        if (__read(0, &c, 1) <= 0)
            break;
        d[stored++] = c;
        if (c == '\n')
            break;
    }
    return stored;
}

}  // namespace

extern "C" {

// Returns the bytes produced (n plus one per '\n'), or -1. A CR LF pair is
// never split between two writes.
int _write_txt(int descriptor, const char *s, int n)
{
    stream_bit_lifted lifted(descriptor);
    char staging[kWriteStaging];
    int count = 0;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        char c = s[i];
        int needed = c == '\n' ? 2 : 1;
        if (count > kWriteStaging - needed) {
            if (__write(descriptor, staging, static_cast<unsigned>(count)) == -1)
                return -1;
            count = 0;
        }
        if (c == '\n') {
            staging[count++] = '\r';
            ++total;
        }
        staging[count++] = c;
        ++total;
    }
    if (__write(descriptor, staging, static_cast<unsigned>(count)) == -1)
        return -1;
    return total;
}

// Delivers up to n characters with CR LF turned into '\n'; *raw receives the
// file bytes they came from. Reads may run ahead of what is delivered: the
// caller repositions the descriptor by *raw.
int _read_txt(int descriptor, char *d, int n, int *raw)
{
    *raw = 0;
    if (!d)
        return 0;
    if (descriptor == 0)
        return read_console_text(d, n);

    char staging[kReadStaging];
    const int chunk = n > kReadStaging / 2 ? kReadStaging : 2 * n;
    int filled = 0;
    int at = 0;
    // The next byte, refilling when the staging array is used up: -1 on a
    // failed read, 0 at end of file, else 1.
    auto next_available = [&]() {
        if (at < filled)
            return 1;
        filled = __read(descriptor, staging, static_cast<unsigned>(chunk));
        at = 0;
        return filled < 0 ? -1 : filled == 0 ? 0 : 1;
    };

    int delivered = 0;
    int consumed = 0;
    while (delivered < n) {
        int state = next_available();
        if (state < 0)
            return -1;
        if (state == 0)
            break;
        char c = staging[at++];
        ++consumed;
        if (c == '\r') {
            state = next_available();
            if (state < 0)
                return -1;
            if (state > 0 && staging[at] == '\n') {
                ++at;
                ++consumed;
                c = '\n';
            }
        }
        d[delivered++] = c;
    }
    *raw = consumed;
    return delivered;
}

}  // extern "C"
