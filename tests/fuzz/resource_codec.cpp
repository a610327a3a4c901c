// The resource compressor from outside. The first byte picks the use of the
// rest: 0-127, a stream decoded in a block of exactly its size; 128-191, a
// container ("HYPE" or "XGIF") read; 192-255, data compressed and decoded
// back (and, when short, compressed by the plain search too, which must
// write the same stream).
#include "gui/core/resource_codec.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The cheapest token of 43 bytes takes 19 bits; the last, cut one adds 43.
size_t most_output(size_t stream_bytes) { return (stream_bytes * 8 / 19 + 1) * 43; }

void decode(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> exact(data, data + size);
    exact.shrink_to_fit();
    int length = -7;
    char *out = __brox_decompress(reinterpret_cast<const char *>(exact.data()), static_cast<int>(size), &length);
    if (!out) {
        fuzz::require(length == -7, "no length stored for a stream that is not one");
        fuzz::require(size == 0 || data[0] != 1, "null only for a header other than 1");
        return;
    }
    fuzz::require(size > 0 && data[0] == 1, "a result only for header 1");
    fuzz::require(length >= 0 && static_cast<size_t>(length) <= most_output(size), "output within its bound");
    free(out);
}

// Bit 0 of `mode` asks for "XGIF" (else "HYPE"); bit 1 writes that magic over the data's first bytes.
void read(uint8_t mode, const uint8_t *data, size_t size)
{
    const char *magic = mode & 1 ? "XGIF" : "HYPE";
    std::vector<uint8_t> exact(data, data + size);
    if (size >= 4 && mode & 2)
        memcpy(exact.data(), magic, 4);
    exact.shrink_to_fit();
    int length = -7;
    char *out = resource_codec::read_container(exact.data(), exact.size(), magic, &length);
    fuzz::require(out || length == -7, "no length stored without a result");
    free(out);
}

void round_trip(const uint8_t *data, size_t size)
{
    int length = 0;
    char *packed = resource_codec::pack_container("XGIF", data, static_cast<int>(size), &length);
    int decoded = -1;
    char *out = resource_codec::read_container(packed, static_cast<size_t>(length), "XGIF", &decoded);
    fuzz::require(out && static_cast<size_t>(decoded) == size && memcmp(out, data, size) == 0, "round trip");
    free(out);
    if (size <= 4096) {
        std::vector<char> buffer(resource_codec::kWindow + size);
        memcpy(buffer.data() + resource_codec::kWindow, data, size);
        int plain_length = 0;
        char *plain = resource_codec::compress_window_buffer(buffer.data(), static_cast<int>(size), &plain_length,
                                                             resource_codec::search::plain);
        fuzz::require(plain_length == length - 8 && memcmp(plain, packed + 8, plain_length) == 0,
                      "the plain search writes the same stream");
        free(plain);
    }
    free(packed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] < 128)
        decode(data + 1, size - 1);
    else if (data[0] < 192)
        read(data[0], data + 1, size - 1);
    else
        round_trip(data + 1, size - 1);
    return 0;
}
