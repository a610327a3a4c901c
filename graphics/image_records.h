// Image records as the graphics library keeps them (programs see the same
// record as brox_image_record, include/brox/graphics.h).
#pragma once

#include <windows.h>

#include <cstdint>

// One loaded picture. JPEG: pixels are the decoded 4-byte blue, green, red,
// 0 pixels (from malloc), rows top to bottom, pixel_count width * height;
// BMP and PCX: pixels is the HBITMAP made from the picture. data_size is the
// byte count it was made from; operations destroy it.
struct image_record;
struct image_operations {
    void (*destroy)(image_record *image);
};
struct image_record {
    int32_t width, height, pixel_count;
    void *pixels;
    int32_t type;
    uint32_t data_size;
    const image_operations *operations;
};
enum : int32_t { kImageJpeg = 1, kImageBmp = 2, kImagePcx = 3 };

extern "C" {

// A record of picture data (null for no data, or a picture that cannot be
// read); an "IMAGE" resource of a module made into one (null when missing).
image_record *create_image(const void *data, unsigned long size);
image_record *Load_Image(HMODULE module, const char *name);
// 1 when drawn at (x, y); 0 for no record, no width or height, or another kind.
int draw_image(HDC dc, int x, int y, const image_record *image);
void size_image(const image_record *image, int32_t &width, int32_t &height);
void destroy_image(image_record *image);
// The named image drawn on the current surface at (x, y): 1 when drawn.
int __import_image(const char *name, int x, int y);
// The current surface written to the file in the format its extension names
// ("bmp", "pcx", "emf" or "wmf", "jpg" or "jpeg"): 1 when written.
int __export_image(const char *file);
void __write_graphics_to_bmp(const char *file, int *err);
void __write_graphics_to_pcx(const char *file, int *err);
void __write_graphics_to_emf(const char *file, int *err);
void write_graphics_to_jpg(const char *file, int *err);
}
