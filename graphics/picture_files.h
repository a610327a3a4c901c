// BMP files, packed DIBs read from them, and the picture-file routines
// (bmp_dibs.cpp, picture_files.cpp); the dialog builder's %fi reads its
// picture with read_image_file. Error codes are written through the
// last argument: 0 success, 1 output file, 2 read, 3 write, 4 memory,
// 5 no "BM", 6 PCX bits, 10 input file, 13 rectangle, 15 kind, 16 no array.
#pragma once

#include "include/stdio.h"

#include <windows.h>

#include <cstdint>

// One DIB read by __import_bmp (or given a bitmap by __bmp_conv): where its
// pixels start, how many bytes it holds, and its header's first 16 bytes (a
// handle freed and made again for another DIB no longer matches them).
struct import_record {
    import_record *next;
    HGLOBAL dib;
    HBITMAP bitmap;
    uint32_t bits_offset;
    uint32_t size;
    uint8_t header[16];
};

extern "C" {

long fsize(FILE *file);
HGLOBAL __import_bmp(const char *file, int *err);
import_record *lookup_import(HGLOBAL dib, int make);
HBITMAP __bmp_conv(HGLOBAL dib);
void get_bmpheader(HGLOBAL dib, BITMAPFILEHEADER *header);
void __export_bmp(HANDLE handle, const char *file, int *err);
void __export_real_bmp(const char *file, HBITMAP bitmap, int *err);
void __win_bmp_to_screen_block(const char *file, int32_t *handle, void *rgb, int16_t *err, int length);
void __win_screen_block_to_bmp(const char *file, const int32_t *handle, int16_t *err, int length);

int isJPEG(const char *file);
void __get_bmp_info(const char *file, int *width, int *height, int *colours, int *count, int *err);
void __get_pcx_info(const char *file, int *width, int *height, int *colours, int *count, int *err);
void __get_im_info(const char *file, int *width, int *height, int *colours, int *count, char kind[4], int *err);
void __get_dib_size(const char *file, int *width, int *height, int *bits, int *err);
void __get_dib_block(const char *file, unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int fx, int fy, int *err);
void __put_dib_block(const char *file, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int bits, int *err);
void __display_dib_block(int x, int y, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                         int block_width, int block_height, int rop, int mode, int *err);
int __dib_block_paint(int x, int y, const unsigned char *rgb, int width, int height, int rop, int mode);
int __dib_paint(int x, int y, HGLOBAL dib, int rop, int colour_handling);

// PCX files (pcx_files.cpp): a packed DIB of a file, or of the memory source
// while it is set (err 0, 2 data too short, 4 memory, 6 a header no kind
// covers, 10 no input); a packed DIB or a bitmap written as a PCX file (err
// 0, 1 output file, 3 write, 4 memory, 9 no DIB); the PCX bytes of a locked
// DIB under its file header, in a block from operator new.
void pcx_to_bmp(const char *file, HGLOBAL &dib, long &size, short &err);
HGLOBAL __import_pcx(const char *file, int *err);
void bmp_to_pcx(const void *dib, const BITMAPFILEHEADER *header, uint8_t *&buffer, long &size, short &err);
void __export_pcx(HGLOBAL dib, const char *file, int *err);
void __win_pcx_to_screen_block(const char *file, int32_t *handle, void *rgb, int16_t *err, int length);
void __win_screen_block_to_pcx(const char *file, const int32_t *handle, int16_t *err, int length);
void __ddb_to_dib(HBITMAP bitmap, HPALETTE palette, HGLOBAL *dib);

}

// %fi's picture file (a binary PPM under a name ending ".pbm" in any case;
// any other name is the fatal GUI error "Image file does not have a
// recognised suffix"): a block from malloc of a 16-bit width and height and
// the red, green, blue pixels, rows from the top (those the file does not
// hold 0); null, width and height 0, when its header holds no width and
// height of 1 to 65,535.
unsigned char *read_image_file(FILE *file, const char *name, int &width, int &height);

// A Fortran CHARACTER value without its trailing blanks, cut to the buffer.
void fortran_name(const char *value, int length, char *buffer, size_t room);

// The PCX data create_image reads (null: none) and their length.
void set_pcx_memory_source(const void *data, size_t size);
// A CHARACTER file name copied at its length, trailing blanks kept (from malloc).
char *fortran_file_name(const char *value, int length);
