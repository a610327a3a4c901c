/* Icons and bitmaps drawn as text pictures, read back through GDI, and the
 * video window of __show_movie over a small WAV file the test writes. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"

// Pictures given as strings of letters become icons and bitmaps, whose pixels and masks are
// fetched again with GDI calls and printed as numbers. The movie case writes its own sound file,
// opens a video window and then asks for a second one while a timer is set to close the first.
// first_video and closed_by_timer carry the state between that case and the timer procedure. main
// passes the table of cases to run_named_case.
#define WINAPI __attribute__((stdcall))
extern "C" {
typedef void *HWND;
typedef void *HDC;
struct ICONINFO {
    int icon;
    unsigned long x_hotspot, y_hotspot;
    void *mask, *colour;
};
struct BITMAPINFOHEADER {
    unsigned long size;
    long width, height;
    unsigned short planes, bits;
    unsigned long compression, image_size;
    long x_per_metre, y_per_metre;
    unsigned long used, important;
};
int WINAPI GetIconInfo(void *icon, ICONINFO *info);
long WINAPI GetBitmapBits(void *bitmap, long size, void *bits);
int WINAPI GetDIBits(HDC dc, void *bitmap, unsigned start, unsigned lines, void *bits, void *info, unsigned usage);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI DeleteObject(void *object);
int WINAPI GetObjectA(void *object, int size, void *buffer);
void *WINAPI LoadIconA(void *instance, const char *name);
void *WINAPI VirtualAlloc(void *address, unsigned long size, unsigned long type, unsigned long protection);
int WINAPI VirtualProtect(void *address, unsigned long size, unsigned long protection, unsigned long *old);
int WINAPI GetClassNameA(HWND window, char *name, int size);
int WINAPI IsWindow(HWND window);
int WINAPI DestroyWindow(HWND window);
typedef void(WINAPI *timer_procedure)(HWND window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(HWND window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(HWND window, unsigned id);
void *__make_icon(const char *picture);
void __remove_icon(void *icon);
void *__make_bitmap(const char *picture, int width, int height);
void __remove_bitmap(void *bitmap);
void __show_movie(const char *file, int play);
HWND __movie_playing(void);
}

namespace {

void put_hex_line(const char *label, unsigned value)
{
    put_text(label), put_text(" "), put_hex(value), put_text("\n");
}

// The 32-bit pixels of a bitmap, top row first.
void pixels_of(void *bitmap, int width, int height, unsigned *pixels)
{
    // The negative height asks for rows from the top down, so pixels[0] is the top left corner. At
    // 32 bits a row needs no padding, and the caller's array must hold width * height values.
    BITMAPINFOHEADER h = {sizeof h, width, -height, 1, 32, 0, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<unsigned>(height), pixels, &h, 0);
    ReleaseDC(nullptr, dc);
}

void icons()
{
    // 32 x 32 letters make 1024, plus the terminating zero.
    char picture[1025];
    memset(picture, '-', 1024);
    picture[1024] = 0;
    ICONINFO info{};
    GetIconInfo(__make_icon(picture), &info);
    // One bit per pixel makes 32 * 32 / 8 = 128 bytes, 4 for each row. A set bit in the AND mask
    // keeps the background, so a fully transparent icon counts 128.
    unsigned char mask[128];
    GetBitmapBits(info.mask, sizeof mask, mask);
    int ones = 0;
    for (unsigned char byte : mask)
        ones += byte == 0xFF;
    put_int_line("all '-': AND-mask bytes all ones", ones);

    // l and w are the same grey; R a bright red; the letters past a short
    // picture's end are transparent.
    void *icon = __make_icon("lwRx");
    GetIconInfo(icon, &info);
    unsigned colours[32 * 32];
    pixels_of(info.colour, 32, 32, colours);
    GetBitmapBits(info.mask, sizeof mask, mask);
    // The top byte of a 32-bit pixel carries no colour, so it is masked off before printing.
    put_hex_line("l", colours[0] & 0xFFFFFF), put_hex_line("w", colours[1] & 0xFFFFFF);
    put_hex_line("R", colours[2] & 0xFFFFFF);
    // The leftmost pixel is the highest bit. This byte covers pixels 0 to 7, with the four letters
    // in its upper half; the next covers pixels 8 to 15, all past the picture's end.
    put_hex_line("first mask byte", mask[0]);
    put_hex_line("second mask byte", mask[1]);

    // Another icon is not one of ours: removing it changes nothing.
    void *system = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    __remove_icon(system);
    put_yes_no("a system icon survives __remove_icon:", GetIconInfo(system, &info) != 0);
    // GetIconInfo returns 0 for a handle that is no longer an icon, which is how the removal is
    // seen.
    __remove_icon(icon);
    put_yes_no("a made icon is gone after __remove_icon:", GetIconInfo(icon, &info) == 0);
}

void bitmaps()
{
    // Two rows each: the second row lies where the row length puts it.
    const struct {
        const char *picture;
        int width;
    } pictures[] = {{"wlRBGY", 3}, {"RGBWwlrgb" "-RGBWwlrg", 9}};
    // At width 3, "wlRBGY" splits into "wlR" and "BGY". The other picture has 18 letters, two rows
    // of 9, which is also the size of pixels.
    for (const auto &p : pictures) {
        void *bitmap = __make_bitmap(p.picture, p.width, 2);
        unsigned pixels[18];
        pixels_of(bitmap, p.width, 2, pixels);
        put_int_line("width", p.width);
        for (int i = 0; i < 2 * p.width; ++i)
            put_hex_line("  pixel", pixels[i] & 0xFFFFFF);
        __remove_bitmap(bitmap);
    }
    // A picture that ends right before a page without access: read no further.
    auto *pages = static_cast<char *>(VirtualAlloc(nullptr, 8192, 0x3000, 4));
    unsigned long old = 0;
    // Only the second 4096-byte page loses access, so reading even one byte past the first page
    // faults.
    VirtualProtect(pages + 4096, 4096, 1 /* PAGE_NOACCESS */, &old);
    // Ten letters and their zero take 11 bytes, which puts the zero in the last byte of the
    // readable page.
    char *picture = pages + 4096 - 11;
    memcpy(picture, "RRRRRRRRRR", 11);
    void *bitmap = __make_bitmap(picture, 4, 4);
    unsigned pixels[16];
    pixels_of(bitmap, 4, 4, pixels);
    // The 16 pixels have letters for just 10. If the letters come out red and the missing ones
    // black, the counts are 10 and 6.
    int red = 0, black = 0;
    for (unsigned p : pixels)
        red += (p & 0xFFFFFF) == 0xFF0000, black += (p & 0xFFFFFF) == 0;
    put_int_line("10 letters for 4 x 4: red", red);
    put_int_line("                      black", black);
    // Laid out like the Win32 BITMAP structure. Its contents are not looked at; what counts is
    // that GetObjectA returns 0 once the handle is dead.
    struct {
        long type, width, height, width_bytes;
        unsigned short planes, bits;
        void *bits_pointer;
    } object{};
    __remove_bitmap(bitmap);
    put_yes_no("a made bitmap is gone after __remove_bitmap:", GetObjectA(bitmap, sizeof object, &object) == 0);
}

// ---- Movies ----------------------------------------------------------------------------
// A short mono 8-bit silence.
void write_wave(const char *name)
{
    // A 44-byte header and 800 samples, a tenth of a second at 8000 per second.
    unsigned char wave[44 + 800] = {};
    memcpy(wave, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 844 - 8 = 836.
    const unsigned riff = sizeof wave - 8, format = 16, rate = 8000, data = 800;
    memcpy(wave + 4, &riff, 4);
    memcpy(wave + 8, "WAVEfmt ", 8);
    memcpy(wave + 16, &format, 4);
    const unsigned short pcm = 1, channels = 1, align = 1, bits = 8;
    memcpy(wave + 20, &pcm, 2), memcpy(wave + 22, &channels, 2);
    // The rate goes in twice because bytes per second equal samples per second with one channel of
    // one byte.
    memcpy(wave + 24, &rate, 4), memcpy(wave + 28, &rate, 4);
    memcpy(wave + 32, &align, 2), memcpy(wave + 34, &bits, 2);
    memcpy(wave + 36, "data", 4), memcpy(wave + 40, &data, 4);
    // Unsigned 8-bit samples have their midpoint at 0x80, so silence is 0x80 and not 0.
    memset(wave + 44, 0x80, 800);
    FILE *f = fopen(name, "wb");
    fwrite(wave, 1, sizeof wave, f);
    fclose(f);
}

// Timer procedures get no pointer of the caller's, so the window to close is passed through this
// variable, set before the timer starts.
HWND first_video;
int closed_by_timer;
void WINAPI close_first(HWND, unsigned, unsigned id, unsigned long)
{
    // Without a window the timer is known by the id Windows chose, which arrives here. Killing it
    // first makes it fire once.
    KillTimer(nullptr, id);
    closed_by_timer = 1;
    DestroyWindow(first_video);
}

void movies()
{
    write_wave("tone.wav");
    __show_movie("tone.wav", 0);
    first_video = __movie_playing();
    char name[32] = "";
    GetClassNameA(first_video, name, sizeof name);
    put_text("the video window's class: "), put_text(name), put_text("\n");
    // The timer must be set before the second __show_movie, and close_first runs when messages are
    // dispatched, so that call has to handle messages while it waits.
    SetTimer(nullptr, 0, 200, close_first);
    __show_movie("tone.wav", 0);
    // Both parts are needed: the flag shows that the timer ran, and IsWindow that the first window
    // is really gone.
    put_yes_no("the second returned after the timer closed the first:", closed_by_timer && !IsWindow(first_video));
    HWND second = __movie_playing();
    put_yes_no("the second is the one playing:", second && second != first_video);
    DestroyWindow(second);
    put_yes_no("none once it is closed:", __movie_playing() == nullptr);
}

void missing_movie() { __show_movie("none.avi", 1); }

const named_case cases[] = {
    {"icons", icons},
    {"bitmaps", bitmaps},
    {"movies", movies},
    {"missing_movie", missing_movie},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
