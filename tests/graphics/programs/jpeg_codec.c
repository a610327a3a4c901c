/* The JPEG codec in the DLL, as the picture routines reach it (through the
 * test seam): the quality export; a stream from a file (JPEG_FIXTURE)
 * decoded, a refusal ending the program with the codec's message; a
 * picture written to a file and read back. */
#include <brox/graphics.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
unsigned WINAPI GetEnvironmentVariableA(const char *name, char *buffer, unsigned size);
void *__brox_test_seam(const char *name);

struct jpeg_picture_fields {
    int width, height, pixel_count;
    unsigned char *pixels;
};
typedef void (*decode_routine)(const void *data, unsigned size, struct jpeg_picture_fields *picture);
typedef int (*write_routine)(const char *name, int width, int height, const void *pixels);

static void print(const char *format, ...)
{
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    vsprintf(text, format, arguments);
    va_end(arguments);
    put_text(text);
}

static unsigned char *read_whole(const char *path, long *size)
{
    FILE *f = fopen(path, "rb");
    unsigned char *data;
    if (!f) {
        put_text("no file\n");
        exit(3);
    }
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    data = malloc(*size ? *size : 1);
    fread(data, 1, *size, f);
    fclose(f);
    return data;
}

/* The previous quality after each setting: 2.0 is 100, 0.755 is 75, 0.005 is 1. */
static void quality(void)
{
    static const double settings[] = {2.0, 0.755, 0.005, 0.5, 1.0};
    int i;
    for (i = 0; i < 5; ++i)
        print("%g -> %.2f\n", settings[i], __set_jpeg_quality(settings[i]));
}

static void decode(void)
{
    char path[400];
    long size;
    unsigned char *data;
    struct jpeg_picture_fields picture = {0, 0, 0, 0};
    decode_routine routine = (decode_routine)__brox_test_seam("jpeg_decode_picture");
    if (!GetEnvironmentVariableA("JPEG_FIXTURE", path, sizeof path)) {
        put_text("no JPEG_FIXTURE\n");
        exit(3);
    }
    data = read_whole(path, &size);
    routine(data, (unsigned)size, &picture);
    print("%d x %d, %d pixels, first %02x %02x %02x %02x\n", picture.width, picture.height, picture.pixel_count,
           picture.pixels[0], picture.pixels[1], picture.pixels[2], picture.pixels[3]);
    free(picture.pixels);
}

/* A 40 x 24 picture, blue to the left, red to the right: written at quality
 * 90, read back; the header and the colours of both halves. */
static void write_and_read(void)
{
    enum { width = 40, height = 24 };
    static unsigned char pixels[width * height * 4];
    struct jpeg_picture_fields back = {0, 0, 0, 0};
    write_routine writer = (write_routine)__brox_test_seam("jpeg_write_file");
    decode_routine reader = (decode_routine)__brox_test_seam("jpeg_decode_picture");
    unsigned char *data, *left, *right;
    long size;
    int i;
    for (i = 0; i < width * height; ++i) {
        int red = i % width >= width / 2;
        pixels[i * 4] = red ? 0 : 250;
        pixels[i * 4 + 2] = red ? 250 : 0;
    }
    __set_jpeg_quality(0.9);
    put_int_line("written", writer("x.jpg", width, height, pixels));
    data = read_whole("x.jpg", &size);
    put_yes_no("JFIF", memcmp(data, "\xFF\xD8\xFF\xE0\0\x10JFIF", 10) == 0);
    reader(data, (unsigned)size, &back);
    print("%d x %d\n", back.width, back.height);
    left = back.pixels + (12 * width + 5) * 4;
    right = back.pixels + (12 * width + 34) * 4;
    put_yes_no("blue left", left[0] > 230 && left[1] < 25 && left[2] < 25);
    put_yes_no("red right", right[2] > 230 && right[0] < 25 && right[1] < 25);
    put_int_line("not written to a bad name", writer("no\\such\\folder\\x.jpg", width, height, pixels));
}

static const struct named_case cases[] = {
    {"quality", quality},
    {"decode", decode},
    {"write", write_and_read},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
