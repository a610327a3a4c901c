// The JPEG codec (jpeg_codec.h) as the library uses it: its refusals as
// fatal GUI errors, its files written through the system, and the quality.
#include "graphics.h"
#include "jpeg_codec.h"
#include "gui/core/gui_core.h"
#include "include/stdlib.h"

#include <windows.h>

extern "C" {

// The decoder reports failure as a message and success as null; a message goes through "%s", so a
// percent sign in it is not read as a format.
void jpeg_decode_picture(const void *data, uint32_t size, jpeg_picture_fields *picture)
{
    jpeg::picture decoded{};
    if (const char *refusal = jpeg::decode(data, size, &decoded))
        __lumipane_error("%s", refusal);
    picture->width = decoded.width;
    picture->height = decoded.height;
    picture->pixel_count = decoded.pixel_count;
    picture->pixels = decoded.pixels;
}

int jpeg_encode_memory(const void *pixels, int32_t width, int32_t height, int quality, uint8_t **stream,
                       uint32_t *size)
{
    // The encoder writes a size_t through this pointer, so a local takes it before narrowing to 32
    // bits; on a refusal *size keeps its old value.
    size_t length = 0;
    if (jpeg::encode(static_cast<const uint8_t *>(pixels), width, height, quality, stream, &length))
        return 0;
    *size = static_cast<uint32_t>(length);
    return 1;
}

int jpeg_write_file(const char *name, int32_t width, int32_t height, const void *pixels)
{
    uint8_t *stream = nullptr;
    uint32_t size = 0;
    // Encoding comes before CREATE_ALWAYS empties the file, so a refused picture leaves an
    // existing file of that name untouched. The quality is read anew on each call.
    if (!jpeg_encode_memory(pixels, width, height, static_cast<int>(jpeg::quality), &stream, &size))
        return 0;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // WriteFile runs only on a valid handle, and a short write counts as failure too.
    bool done = file != INVALID_HANDLE_VALUE && WriteFile(file, stream, static_cast<DWORD>(size), &written, nullptr) &&
                written == size;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // Reached whether or not the file was opened or written, so the encoded stream is released on
    // each of these paths.
    free(stream);
    return done ? 1 : 0;
}

double __set_jpeg_quality(double fraction) { return jpeg::set_quality(fraction); }

}
