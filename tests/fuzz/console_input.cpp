// ConsoleRead's line reader over any input: the first byte chooses the line
// size, the rest is cut into reads at the bytes that follow each read's
// length. Every line fits its buffer, stays within what was read and is
// the input's next bytes before a line end; an end, once lasting, lasts.
#include "fuzz_support.h"
#include "system/console/console_input.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class reads : public console::byte_source {
public:
    reads(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool read(char *buffer, int capacity, int &got) override
    {
        if (at_ >= size_) {
            got = 0;
            return ++empty_reads < 3;   // an empty read or two, then a failure
        }
        size_t n = data_[at_++] % 9;
        if (n > size_ - at_)
            n = size_ - at_;
        if (n > static_cast<size_t>(capacity))
            n = capacity;
        memcpy(buffer, data_ + at_, n);
        delivered.append(reinterpret_cast<const char *>(data_ + at_), n);
        at_ += n;
        got = static_cast<int>(n);
        return true;
    }
    std::string delivered;

private:
    const uint8_t *data_;
    size_t size_, at_ = 0;
    int empty_reads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    int line_size = data[0] % 20;
    reads input(data + 1, size - 1);
    auto reader = std::make_unique<console::line_reader>();
    std::string lines;
    bool ended_for_good = false;
    for (int call = 0; call < 4096; ++call) {
        std::vector<char> line(line_size + 1, '\x7F');
        int stored = -2;
        int failed = console::read_line(*reader, input, line.data(), line_size, &stored);
        fuzz::require(stored >= -1 && stored <= line_size, "the count fits the buffer");
        fuzz::require(line[line_size] == '\x7F', "nothing past the buffer");
        fuzz::require(failed == 0 || failed == 1, "the result is the failure flag");
        if (ended_for_good)
            fuzz::require(stored == -1, "a lasting end lasts");
        if (reader->end_state == 1)
            ended_for_good = true;
        for (int i = 0; i < stored; ++i) {
            fuzz::require(line[i] != '\r' && line[i] != '\n' && line[i] != 26, "no line end in a line");
            lines += line[i];
        }
        if (stored == -1 && ended_for_good)
            break;
    }
    // The lines are the delivered bytes in order, less line ends.
    std::string kept;
    for (char c : input.delivered)
        if (c != '\r' && c != '\n' && c != 26)
            kept += c;
    fuzz::require(kept.compare(0, lines.size(), lines) == 0, "the lines come from the input in order");
    return 0;
}
