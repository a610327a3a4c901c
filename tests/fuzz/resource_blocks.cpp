// Resources from outside: unpacked GIF blocks and resource names. The first
// byte chooses. A block is copied into storage of exactly its length; when
// its links are accepted, every frame, palette and pixel run they give must
// lie inside it. A name ends in its form or in one of its two messages.
#include "fuzz_support.h"
#include "gui/dialog/resource_names.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>

namespace {

bool inside(const uint8_t *block, size_t length, uint32_t address, uint64_t bytes)
{
    const uint64_t start = reinterpret_cast<uintptr_t>(block), at = address;
    return at >= start && at + bytes <= start + length;
}

void check_block(const uint8_t *data, size_t size)
{
    using namespace gif_field;
    auto *block = static_cast<uint8_t *>(malloc(size ? size : 1));
    memcpy(block, data, size);
    if (unscramble_gif_block(block, size, 7)) {
        const uint32_t frames = gif_word(block, kFrames);
        uint32_t frame = gif_word(block, kFirstFrame), seen = 0;
        while (frame) {
            fuzz::require(inside(block, size, frame, kFrameHeader), "a frame header outside its block");
            const uint8_t *f = block + (frame - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)));
            const uint64_t pixels = static_cast<uint64_t>(gif_word(f, kFrameWidth)) * gif_word(f, kFrameHeight);
            fuzz::require(inside(block, size, gif_word(f, kFramePalette), gif_word(f, kFramePaletteCount) * 3ull),
                          "a palette outside its block");
            fuzz::require(inside(block, size, gif_word(f, kPixels), pixels), "pixels outside their block");
            fuzz::require(gif_word(f, kFramePaletteHandle) == 7, "a frame without the palette handle");
            frame = gif_word(f, kNext);
            fuzz::require(++seen <= frames, "more frames linked than counted");
        }
        fuzz::require(seen == frames, "fewer frames linked than counted");
    }
    free(block);
}

void check_name(const uint8_t *data, size_t size, int32_t type)
{
    std::string name(reinterpret_cast<const char *>(data), size);
    name = name.c_str();  // up to the first NUL
    resource_name out;
    try {
        read_resource_name(name.c_str(), type, &out);
    } catch (const dialog_fatal_error &e) {
        const std::string message = e.what();
        fuzz::require(message == "Close curly bracket is not last character in resource name" ||
                          message == "Curly bracket/integer form is not available in this context",
                      "an unexpected message");
        return;
    }
    fuzz::require(strlen(out.file) <= kLongestFileName, "a file name past its room");
    if (name.empty() || name[0] != '{')
        fuzz::require(out.form == resource_name_form::module, "a plain name read as another form");
    resource_bucket(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        check_name(data + 1, size - 1, data[0] >> 1 & 3);
    else
        check_block(data + 1, size - 1);
    return 0;
}
