// Picture files: the information routines of BMP, PCX and JPEG files, the
// exchange of blocks of a program's RGB array with BMP and JPEG files and
// the current surface, and the .PBM picture of %fi. A BMP file is mapped
// and read through bmp_files.h; a JPEG one through the image cache.
#include "picture_files.h"
#include "bmp_files.h"
#include "pbm_pictures.h"
#include "image_records.h"
#include "graphics.h"
#include "gui/core/gui_core.h"
#include "include/stdlib.h"

#include <cstring>

// Reports the kind, size and colours of picture files and moves rectangles between them, a
// caller's array of red, green, blue triples and the current surface. BMP and PCX details come
// from headers alone, and __get_im_info tells the two apart by their first bytes. The block
// routines instead choose JPEG by file name and treat other names as BMP. Each rectangle is
// clipped before any pixel is moved. JPEG pictures are borrowed through image_cache_hook, so each
// one taken must be released under the same name; while the hook is null, reading a JPEG fails.
void *(*image_cache_hook)(const char *name, int32_t keep);

namespace {

// The image cache's name of a picture file: "{file}".
void cache_name(const char *file, char *name, size_t room)
{
    size_t n = strlen(file);
    // The 3 extra bytes are the two braces and the terminating zero: "a.jpg" needs 5 + 3 = 8. A
    // longer name is cut to fit, and identically in take_jpeg and release_jpeg because their
    // buffers are the same size.
    if (n + 3 > room)
        n = room - 3;
    name[0] = '{';
    memcpy(name + 1, file, n);
    name[n + 1] = '}';
    name[n + 2] = 0;
}

// The decoded JPEG picture of a file, kept in the cache until released.
const image_record *take_jpeg(const char *file)
{
    char name[MAX_PATH + 3];
    cache_name(file, name, sizeof name);
    const auto *image = static_cast<const image_record *>(image_cache_hook ? image_cache_hook(name, 1) : nullptr);
    // An unusable record is released here, so a null result leaves the caller nothing to release.
    if (image && (image->type != kImageJpeg || !image->pixels || image->width < 1 || image->height < 1)) {
        image_cache_hook(name, 0);
        return nullptr;
    }
    return image;
}

void release_jpeg(const char *file)
{
    char name[MAX_PATH + 3];
    cache_name(file, name, sizeof name);
    // Call this only after take_jpeg returned a picture: the hook is not tested for null here.
    image_cache_hook(name, 0);
}

// Owns whichever of the view, the mapping and the file were obtained and gives them back in that
// order, so a function holding one can return at any point.
struct mapped_file {
    HANDLE file = INVALID_HANDLE_VALUE, mapping = nullptr;
    const uint8_t *data = nullptr;
    size_t size = 0;
    ~mapped_file()
    {
        if (data)
            UnmapViewOfFile(data);
        if (mapping)
            CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

// The whole file in memory, read-only; false when it cannot be mapped.
bool map_for_reading(const char *name, mapped_file &m)
{
    m.file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m.file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(m.file, &high);
    // INVALID_FILE_SIZE can also be the low half of a real size, so GetLastError decides. Files of
    // 4 GB and more are refused, and so are empty ones, which Windows cannot map.
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high || low == 0)
        return false;
    m.mapping = CreateFileMappingA(m.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    m.data = m.mapping ? static_cast<const uint8_t *>(MapViewOfFile(m.mapping, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    m.size = low;
    // On failure, what was already opened stays in m for its destructor.
    return m.data != nullptr;
}

// Little-endian and read by bytes, so p needs no alignment: 0x34, 0x12 gives 0x1234.
uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t *p) { return u16(p) | static_cast<uint32_t>(u16(p + 2)) << 16; }

// A BMP file's size and bit count from its headers (err 10, 2, 5 or 0).
int bmp_header_info(const char *file, int *width, int *height, int *bits)
{
    FILE *f = fopen(file, "rb");
    if (!f)
        return 10;
    uint8_t h[bmp::kFileHeader + bmp::kInfoHeader];
    int err = 0;
    // The first read takes the file header and the 4-byte size field after it, which tells how
    // much more to read. The outputs are set only when the result is 0.
    if (fread(h, 1, bmp::kFileHeader + 4, f) != bmp::kFileHeader + 4) {
        err = 2;
    } else if ((h[0] & 0xDF) != 'B' || (h[1] & 0xDF) != 'M') {
        // Masking with 0xDF clears the lower-case bit, so "bm" passes too: 0x62 becomes 0x42.
        err = 5;
    } else {
        // A core header is 12 bytes, any other read as its first 40.
        const size_t rest = (u32(h + 14) == bmp::kCoreHeader ? bmp::kCoreHeader : bmp::kInfoHeader) - 4;
        // rest is 12 - 4 = 8 or 40 - 4 = 36, as the size field is already in h. A tiny core-header
        // file thus need not hold 40 header bytes.
        if (fread(h + 18, 1, rest, f) != rest) {
            err = 2;
        } else if (u32(h + 14) == bmp::kCoreHeader) {
            *width = u16(h + 18);
            *height = u16(h + 20);
            *bits = u16(h + 24);
        } else {
            *width = static_cast<int32_t>(u32(h + 18));
            *height = static_cast<int32_t>(u32(h + 22));
            *bits = u16(h + 28);
        }
    }
    fclose(f);
    return err;
}

// The rectangle of a block: sizes below 1 default to the picture's, the
// block clipped to the array and the picture; false when (fx, fy) lies
// outside the picture or a corner is negative.
struct block_rect {
    // Width and height of the array, the block's corner in the array, the block's width and
    // height, and its corner in the picture.
    int aw, ah, ax, ay, bw, bh, fx, fy;
};
bool fit_block(block_rect &b, int width, int height)
{
    if (b.ax < 0 || b.ay < 0 || b.fx < 0 || b.fy < 0 || b.fx >= width || b.fy >= height)
        return false;
    // The defaults must be in place before the clipping below, which works from these sizes.
    if (b.bw < 1)
        b.bw = width;
    if (b.bh < 1)
        b.bh = height;
    if (b.aw < 1)
        b.aw = width;
    if (b.ah < 1)
        b.ah = height;
    // With an array 100 wide, ax 80 and bw 50, bw becomes 20; if fx is 630 in a picture 640 wide,
    // the next step makes it 10.
    if (b.bw > b.aw - b.ax)
        b.bw = b.aw - b.ax;
    if (b.bw > width - b.fx)
        b.bw = width - b.fx;
    if (b.bh > b.ah - b.ay)
        b.bh = b.ah - b.ay;
    if (b.bh > height - b.fy)
        b.bh = height - b.fy;
    return true;
}

unsigned char *array_at(unsigned char *rgb, const block_rect &b, int row)
{
    // With aw 100, ax 5, ay 2 and row 1 the offset is (3 * 100 + 5) * 3 = 915 bytes. The products
    // are taken in size_t so that large arrays do not overflow an int.
    return rgb + (static_cast<size_t>(b.ay + row) * static_cast<size_t>(b.aw) + static_cast<size_t>(b.ax)) * 3;
}

void jpeg_block(const char *file, unsigned char *rgb, block_rect b, int *err)
{
    const image_record *image = take_jpeg(file);
    if (!image) {
        *err = 2;
        return;
    }
    // b is this function's own copy, so clipping it leaves the caller's rectangle alone.
    if (!fit_block(b, image->width, image->height)) {
        release_jpeg(file);
        *err = 13;
        return;
    }
    for (int r = 0; r < b.bh; ++r) {
        // Cached pixels take 4 bytes each, blue first, with no padding between rows. The loop
        // swaps red and blue and skips the fourth byte.
        const uint8_t *s = static_cast<const uint8_t *>(image->pixels) +
                           (static_cast<size_t>(b.fy + r) * static_cast<size_t>(image->width) + b.fx) * 4;
        unsigned char *t = array_at(rgb, b, r);
        for (int x = 0; x < b.bw; ++x, s += 4, t += 3) {
            t[0] = s[2];
            t[1] = s[1];
            t[2] = s[0];
        }
    }
    release_jpeg(file);
    *err = 0;
}

// A 24-bit packed DIB of a block of the array in zero-filled global memory.
HGLOBAL block_dib(const unsigned char *rgb, int array_width, int ax, int ay, int width, int height)
{
    const uint64_t size = bmp::rgb_dib_size(width, height);
    // The 64-bit size is tested before the cast, as SIZE_T has only 32 bits in a 32-bit build and
    // a huge block could otherwise wrap to a small one.
    HGLOBAL dib = size < 0x7FFFFFFF ? GlobalAlloc(GHND, static_cast<SIZE_T>(size)) : nullptr;
    auto *block = static_cast<uint8_t *>(dib ? GlobalLock(dib) : nullptr);
    if (!block) {
        if (dib)
            GlobalFree(dib);
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(array_width) * 3;
    // The source starts at the block's corner but steps by a whole array row, which skips the
    // columns outside the block.
    bmp::write_rgb_dib(block, rgb + static_cast<size_t>(ay) * stride + static_cast<size_t>(ax) * 3, stride, width,
                       height);
    GlobalUnlock(dib);
    return dib;
}

}  // namespace

extern "C" {

// Only the name counts here; the file's contents are not looked at.
int isJPEG(const char *file) { return pbm::suffix_is(file, "jpg") || pbm::suffix_is(file, "jpeg") ? 1 : 0; }

void __get_bmp_info(const char *file, int *width, int *height, int *colours, int *count, int *err)
{
    *count = 1;
    int bits = 0;
    *err = bmp_header_info(file, width, height, &bits);
    if (*err)
        return;
    switch (bits) {
    case 8:
        *colours = 256;
        break;
    case 4:
        *colours = 16;
        break;
    case 1:
        *colours = 2;
        break;
    case 24:
        *colours = 0;
        break;
    // Other bit counts, such as 16 and 32, leave *colours as the caller set it, with no error.
    default:
        break;
    }
}

void __get_pcx_info(const char *file, int *width, int *height, int *colours, int *count, int *err)
{
    *count = 1;
    FILE *f = fopen(file, "rb");
    if (!f) {
        *err = 10;
        return;
    }
    // A PCX header is always 128 bytes. Its corner coordinates are inclusive, hence the + 1 in the
    // sizes below: 0 to 639 is 640 pixels.
    uint8_t h[128];
    const bool read = fread(h, 1, sizeof h, f) == sizeof h;
    fclose(f);
    if (!read) {
        *err = 2;
        return;
    }
    const int bits = h[3];
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
        *err = 6;
        return;
    }
    *width = static_cast<int16_t>(u16(h + 8)) - static_cast<int16_t>(u16(h + 4)) + 1;
    *height = static_cast<int16_t>(u16(h + 10)) - static_cast<int16_t>(u16(h + 6)) + 1;
    // Byte 65 is the number of colour planes. Four planes report 16 colours and three report 0,
    // meaning no palette; with one plane the bits per pixel decide.
    switch (h[65]) {
    case 4:
        *colours = 16;
        break;
    case 3:
        *colours = 0;
        break;
    case 1:
        // One plane of 2 bits leaves *colours unchanged.
        if (bits != 2)
            *colours = bits == 8 ? 256 : bits == 4 ? 16 : 2;
        break;
    default:
        break;
    }
    *err = 0;
}

void __get_im_info(const char *file, int *width, int *height, int *colours, int *count, char kind[4], int *err)
{
    FILE *f = fopen(file, "rb");
    if (!f) {
        *err = 10;
        return;
    }
    uint8_t first[4] = {};
    const size_t got = fread(first, 1, sizeof first, f);
    // Closed before the kind's own routine opens the file again by name.
    fclose(f);
    // BMP must be tested first, because the PCX test looks only at byte 3, which in a BMP belongs
    // to the file size. A BMP of 1078 bytes (0x436) has 4 there and would pass as PCX.
    if (got >= 2 && (first[0] & 0xDF) == 'B' && (first[1] & 0xDF) == 'M') {
        __get_bmp_info(file, width, height, colours, count, err);
        memcpy(kind, "BMP", 4);
    } else if (got == 4 && (first[3] == 1 || first[3] == 2 || first[3] == 4 || first[3] == 8)) {
        __get_pcx_info(file, width, height, colours, count, err);
        memcpy(kind, "PCX", 4);
    } else {
        *count = 0;
        *err = 15;
        kind[0] = 0;
    }
}

void __get_dib_size(const char *file, int *width, int *height, int *bits, int *err)
{
    // JPEG is settled by name first, since __get_im_info knows only BMP and PCX. Finding the size
    // takes the whole decoded picture from the cache for a moment.
    if (isJPEG(file)) {
        *bits = 24;
        const image_record *image = take_jpeg(file);
        *width = image ? image->width : 0;
        *height = image ? image->height : 0;
        *err = image ? 0 : 2;
        if (image)
            release_jpeg(file);
        return;
    }
    // -1 marks a colour count that was never set; for a PCX file it ends as 24 bits below.
    int colours = -1, count = 0;
    char kind[4];
    __get_im_info(file, width, height, &colours, &count, kind, err);
    if (*err)
        return;
    if (kind[0] == 'B') {
        // 16- and 32-bit files keep their own counts
        bmp_header_info(file, width, height, bits);
        return;
    }
    *bits = colours == 2 ? 1 : colours == 16 ? 4 : colours == 256 ? 8 : 24;
}

void __get_dib_block(const char *file, unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int fx, int fy, int *err)
{
    *err = 0;
    if (!rgb) {
        *err = 16;
        return;
    }
    // An array size below 1 is replaced by the picture's, so the caller's array must then have
    // room for the entire picture.
    block_rect b{array_width, array_height, ax, ay, block_width, block_height, fx, fy};
    if (ax < 0 || ay < 0 || fx < 0 || fy < 0) {
        *err = 13;
        return;
    }
    if (isJPEG(file)) {
        jpeg_block(file, rgb, b, err);
        return;
    }
    // The rows are read out of this mapping, so m has to outlive picture. Its destructor closes
    // everything on each return below.
    mapped_file m;
    if (!map_for_reading(file, m)) {
        *err = 2;
        return;
    }
    bmp::layout picture;
    if (const int e = bmp::read_file(m.data, m.size, &picture)) {
        *err = e;
        return;
    }
    if (!fit_block(b, picture.width, picture.height)) {
        *err = 13;
        return;
    }
    for (int r = 0; r < b.bh; ++r)
        bmp::row_to_rgb(picture, b.fy + r, b.fx, b.bw, array_at(rgb, b, r));
}

void __put_dib_block(const char *file, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int, int *err)
{
    // Unlike reading, writing has no default sizes: anything below 1 is refused. The unnamed
    // argument is ignored, and a BMP is written with 24 bits.
    if (!rgb || array_width < 1 || array_height < 1 || block_width < 1 || block_height < 1 || ax < 0 || ay < 0) {
        *err = 13;
        return;
    }
    // With array_width 100 and ax 90, a block 20 wide is cut to 10. With ax 100 nothing is left,
    // which gives error 13.
    const int width = block_width < array_width - ax ? block_width : array_width - ax;
    const int height = block_height < array_height - ay ? block_height : array_height - ay;
    if (width < 1 || height < 1) {
        *err = 13;
        return;
    }
    const size_t stride = static_cast<size_t>(array_width) * 3;
    const unsigned char *corner = rgb + static_cast<size_t>(ay) * stride + static_cast<size_t>(ax) * 3;
    if (isJPEG(file)) {
        const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
        auto *pixels = static_cast<uint8_t *>(bytes < 0x7FFFFFFF ? malloc(static_cast<size_t>(bytes)) : nullptr);
        if (!pixels) {
            *err = 4;
            return;
        }
        // Builds the 4-byte, blue-first layout that jpeg_block also reads, with rows packed to the
        // clipped width.
        uint8_t *t = pixels;
        for (int r = 0; r < height; ++r) {
            const unsigned char *s = corner + static_cast<size_t>(r) * stride;
            for (int x = 0; x < width; ++x, s += 3, t += 4) {
                t[0] = s[2];
                t[1] = s[1];
                t[2] = s[0];
                t[3] = 0;
            }
        }
        *err = jpeg_write_file(file, width, height, pixels) ? 0 : 3;
        free(pixels);
        return;
    }
    const uint64_t bytes = bmp::rgb_dib_size(width, height) + bmp::kFileHeader;
    auto *out = static_cast<uint8_t *>(bytes < 0x7FFFFFFF ? malloc(static_cast<size_t>(bytes)) : nullptr);
    if (!out) {
        *err = 4;
        return;
    }
    bmp::write_rgb_file(out, corner, stride, width, height);
    // Opened only once the image is complete in memory, so a failed allocation does not empty an
    // existing file.
    FILE *f = fopen(file, "wb");
    if (!f) {
        free(out);
        *err = 1;
        return;
    }
    bool written = fwrite(out, 1, static_cast<size_t>(bytes), f) == bytes;
    written = fclose(f) == 0 && written;
    free(out);
    *err = written ? 0 : 3;
}

void __display_dib_block(int x, int y, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                         int block_width, int block_height, int rop, int mode, int *err)
{
    if (!rgb || block_width < 1 || block_height < 1 || ax < 0 || ay < 0) {
        *err = 13;
        return;
    }
    // The block is clipped to the array.
    const int width = block_width < array_width - ax ? block_width : array_width - ax;
    const int height = block_height < array_height - ay ? block_height : array_height - ay;
    // This also catches an array size below 1, which the first test does not look at.
    if (width < 1 || height < 1) {
        *err = 13;
        return;
    }
    HGLOBAL dib = block_dib(rgb, array_width, ax, ay, width, height);
    if (!dib) {
        *err = 4;
        return;
    }
    // The paint result is not examined: error 0 says that the DIB was built and handed over.
    __dib_paint(x, y, dib, rop, mode);
    GlobalFree(dib);
    *err = 0;
}

int __dib_block_paint(int x, int y, const unsigned char *rgb, int width, int height, int rop, int mode)
{
    if (!rgb || width < 1 || height < 1)
        return 0;
    // The block is the whole array, so no clipping is needed. A return of 0 can mean bad
    // arguments, no memory or __dib_paint's own result.
    HGLOBAL dib = block_dib(rgb, width, 0, 0, width, height);
    if (!dib)
        return 0;
    const int result = __dib_paint(x, y, dib, rop, mode);
    GlobalFree(dib);
    return result;
}

}

unsigned char *read_image_file(FILE *file, const char *name, int &width, int &height)
{
    // Zeroed first, so each null return comes with width and height 0.
    width = height = 0;
    if (!pbm::suffix_is(name, "PBM"))
        __lumipane_error("Image file does not have a recognised suffix");
    // A null file becomes length -1 and returns null, but only after the name was checked. The
    // file is left open for the caller.
    const long length = file ? fsize(file) : -1;
    if (length < 0)
        return nullptr;
    // malloc(0) may return null, which would look like a failed allocation, so an empty file asks
    // for 1 byte.
    auto *data = static_cast<uint8_t *>(malloc(length ? static_cast<size_t>(length) : 1));
    if (!data)
        return nullptr;
    const size_t got = fread(data, 1, static_cast<size_t>(length), file);
    pbm::header h;
    unsigned char *picture = nullptr;
    // Parsing is bounded by got, the bytes actually read, not by the file length.
    if (pbm::read_header(data, got, &h)) {
        const uint64_t size = pbm::picture_size(h);
        picture = static_cast<unsigned char *>(size < 0x7FFFFFFF ? malloc(static_cast<size_t>(size)) : nullptr);
        // Width and height are set only together with a picture, which the caller must release
        // with free.
        if (picture) {
            pbm::fill_picture(data, got, h, picture);
            width = h.width;
            height = h.height;
        }
    }
    free(data);
    return picture;
}
