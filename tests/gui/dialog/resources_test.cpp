// Resources by name through the DLL: the name forms and the image cache, the
// resource modules (two resource DLLs with a "PIC" each), the loaders, the
// bitmap tools read back with GetPixel and GetPaletteEntries, and the SOUND
// action with sndPlaySoundA seen through the library's import.
#include "brox_test.h"
#include "dialog_seam.h"
#include "gui/dialog/resource_names.h"
#include "iat_hook.h"
#include "screenshot.h"

#include <mmsystem.h>

#include <cstring>
#include <string>

namespace {

// Each test starts here, so it can run alone or after the others; the image cache and the module
// list belong to the DLL and live on from test to test.
void start() { brox::call<void>("__initialise_lumipane_plus"); }

using load_resource_fn = void *(*)(const char *, int32_t, int32_t);
using size_bitmap_fn = void (*)(void *, const char *, int32_t *, int32_t *);

// Type 0 asks for a bitmap and type 1 for an icon. A handle that comes back may belong to the
// cache, where a second call with the same name and type finds it, so the tests don't delete what
// they get from here.
void *load(const char *name, int32_t type, int32_t release = 0)
{
    brox::fpu_guard guard;
    return seam<load_resource_fn>("load_resource")(name, type, release);
}

// With a bitmap the name is not used; with a null bitmap the picture is looked up by name. Width
// and height go back through the references.
void bitmap_size(void *bitmap, const char *name, int32_t &width, int32_t &height)
{
    brox::fpu_guard guard;
    seam<size_bitmap_fn>("size_bitmap")(bitmap, name, &width, &height);
}

// Looks in the cache without loading anything, so a test can tell "not cached" from "loaded just
// now". The key is the name together with the type.
resource_cache_entry *cached(const char *name, int32_t type)
{
    // A seam gives the address of the library's variable, not its value, hence the extra star. It
    // is read afresh at each call because the bucket array may not have existed at the one before.
    void **buckets = *seam<void ***>("image_cache_buckets");
    auto find = seam<resource_cache_entry *(*)(void **, const char *, int32_t)>("find_cached_resource");
    return buckets ? find(buckets, name, type) : nullptr;
}

// Counts the entries of one name over all types. Walking one bucket is enough, since the bucket is
// worked out from the name alone. The bucket array must exist, so call this after a load.
size_t entries_named(const char *name)
{
    void **buckets = *seam<void ***>("image_cache_buckets");
    size_t n = 0;
    const uint32_t bucket = seam<uint32_t (*)(const char *)>("resource_bucket")(name);
    for (auto *e = static_cast<resource_cache_entry *>(buckets[bucket]); e; e = e->next)
        n += strcmp(e->name, name) == 0;
    return n;
}

// The string is a temporary: its c_str() is good to the end of the full expression, so keep the
// string itself where the path is needed for longer.
std::string fixture(const char *file) { return std::string(RESOURCE_FIXTURES) + "/" + file; }

// A number in braces comes straight back as the handle, with or without blanks around it, and
// leaves the cache alone: 123 is no real bitmap, and an entry for it would hold a handle the
// library does not own.
TEST(resources, numbers_in_braces_are_handles)
{
    start();
    for (const char *name : {"{123}", "{ 123 }"}) {
        EXPECT_EQ(load(name, 0), reinterpret_cast<void *>(123)) << name;
        EXPECT_EQ(entries_named(name), 0u) << name;
    }
}

TEST(resources, a_brace_name_in_a_literal_loads_its_file)
{
    start();
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    // The name in braces has no folder, so it is found through the current directory, which is
    // moved to the fixtures for this one load.
    ASSERT_TRUE(SetCurrentDirectoryA(RESOURCE_FIXTURES));
    void *bitmap = load("{pic_small.bmp}", 0);  // the literal is read-only: it must not be written
    // Put back before the assertion, because a failed ASSERT leaves the test at once and later
    // tests would run in the wrong directory.
    SetCurrentDirectoryA(previous);
    ASSERT_NE(bitmap, nullptr);
    int32_t w = 0, h = 0;
    bitmap_size(bitmap, nullptr, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
}

// Three loads of one name: the first reads the file, the second gets the same handle from the
// cache, and the third, after the file's time has moved, puts a new bitmap in the same entry.
TEST(resources, a_file_with_a_new_time_is_loaded_again)
{
    start();
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // With 0 as its number GetTempFileNameA also creates the file, empty, so the copy below has to
    // be allowed to overwrite it.
    GetTempFileNameA(folder, "pic", 0, path);
    ASSERT_TRUE(CopyFileA(fixture("pic_changed.bmp").c_str(), path, FALSE));
    // The braces are part of the name the cache keeps, so the lookups further down use this whole
    // string and not the bare path.
    const std::string name = "{" + std::string(path) + "}";
    void *first = load(name.c_str(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(load(name.c_str(), 0), first);
    // Held across the reload: the checks after it compare this pointer, to show that the entry is
    // updated in place and not replaced or doubled.
    resource_cache_entry *entry = cached(name.c_str(), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->file_time, 0u);

    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written;
    GetFileTime(file, nullptr, nullptr, &written);
    // A FILETIME counts steps of 100 ns, so ten million of them make one second. The low half
    // alone is changed, as that is the half the entry stores.
    written.dwLowDateTime += 10000000;  // a second later
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    // Closed before the reload, as a handle open for writing would keep out a reader that does not
    // share writing.
    CloseHandle(file);

    void *second = load(name.c_str(), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(cached(name.c_str(), 0), entry);
    EXPECT_EQ(entry->handle, second);
    EXPECT_EQ(entry->file_time, written.dwLowDateTime);
    EXPECT_EQ(GetObjectType(first), 0u);  // the old bitmap was deleted
    EXPECT_EQ(entries_named(name.c_str()), 1u);
    DeleteFileA(path);
}

TEST(resources, one_name_as_bitmap_and_icon_makes_two_entries)
{
    start();
    void *bitmap = load("BOTH", 0), *icon = load("BOTH", 1);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    // GetObjectType knows GDI objects only, and an icon is not one; that GetIconInfo accepts the
    // handle is the proof here.
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    EXPECT_EQ(entries_named("BOTH"), 2u);
    // Loading the icon in between must not have displaced the bitmap's entry, so the first handle
    // comes back.
    EXPECT_EQ(load("BOTH", 0), bitmap);
}

// A failed load must leave no trace, or a later load would find an empty entry instead of
// searching again.
TEST(resources, a_name_found_nowhere_adds_no_entry)
{
    start();
    for (int type : {0, 1, 2}) {
        EXPECT_EQ(load("NOWHERE", type), nullptr) << type;
        EXPECT_EQ(cached("NOWHERE", type), nullptr) << type;
    }
    // With its braces this name is 302 characters long, more than the 260 of MAX_PATH, and has to
    // fail like any other missing file.
    EXPECT_EQ(load(("{" + std::string(300, 'x') + "}").c_str(), 0), nullptr);
    EXPECT_EQ(load("{no such file.bmp}", 0), nullptr);
    EXPECT_EQ(entries_named("{no such file.bmp}"), 0u);
}

TEST(resources, the_module_registered_later_wins)
{
    start();
    ASSERT_NE(LoadLibraryA(PICS_ONE_DLL), nullptr);
    ASSERT_NE(LoadLibraryA(PICS_TWO_DLL), nullptr);
    // Having the DLLs in the process is not enough; the library searches the modules it was told
    // of. As this miss is not cached, the same name can be found further down.
    EXPECT_EQ(load("PIC", 0), nullptr);  // not yet registered
    brox::call<void>("__use_resource_library", "pics_one");
    brox::call<void>("__use_resource_library", "pics_two");
    int32_t w = 0, h = 0;
    bitmap_size(nullptr, "PIC", w, h);
    // Both modules have a PIC, so the size tells which one was used: 16 x 12 is the picture of
    // pics_two, registered last and therefore at the head of the list.
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);

    // New modules go in at the head. Registering a known name again, in whatever case, must add
    // nothing and move nothing, so the head has to stay the same node, with pics_one still behind
    // it.
    auto *head = *seam<resource_library **>("resource_libraries");
    for (const char *again : {"PICS_ONE", "Pics_One", "pics_two"})
        brox::call<void>("__use_resource_library", again);
    EXPECT_EQ(*seam<resource_library **>("resource_libraries"), head);
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name, "pics_two");
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->name, "pics_one");
    resource_library *last = head;
    while (last->next)
        last = last->next;
    EXPECT_STREQ(last->name, "BROXLIBC");  // searched last
}

TEST(resources, raw_resources_are_found_in_the_modules)
{
    start();
    auto exists = seam<int (*)(const char *, const char *)>("resource_exists");
    // The name matches in either case, but the type counts too: TONE exists as SOUND and not as
    // GIF. The last row passes a numbered type, which Windows takes as a small integer in place of
    // a string pointer.
    const struct {
        const char *name;
        const char *type;
        int expected;
    } cases[] = {{"TONE", "SOUND", 1}, {"tone", "SOUND", 1}, {"TONE", "GIF", 0}, {"NOPE", "SOUND", 0},
                 {"SQUARE", reinterpret_cast<const char *>(RT_BITMAP), 1}};
    for (const auto &c : cases) {
        brox::fpu_guard guard;
        EXPECT_EQ(exists(c.name, c.type), c.expected) << c.name;
        // The loader has to agree with the check: a handle where resource_exists says 1, null
        // where it says 0.
        HGLOBAL loaded = brox::exported<HGLOBAL (*)(const char *, const char *)>("__find_and_load_resource")(
            c.name, c.type);
        EXPECT_EQ(loaded != nullptr, c.expected == 1) << c.name;
    }
}

TEST(resources, colour_wash_palette)
{
    start();
    HPALETTE palette;
    {
        brox::fpu_guard guard;
        palette = seam<HPALETTE (*)()>("create_colour_wash_palette")();
    }
    ASSERT_NE(palette, nullptr);
    // The rows fit an index split into 3, 3 and 2 bits from the low end. 100 is 4 + 4 * 8 + 1 *
    // 64, so red and green are 4 * 255 / 7 = 145 and blue is 1 * 255 / 3 = 85; 9 is 1 + 1 * 8,
    // which gives 36, 36 and 0.
    const struct {
        int index;
        BYTE r, g, b;
    } cases[] = {{9, 36, 36, 0}, {100, 145, 145, 85}, {255, 255, 255, 255}, {0, 0, 0, 0}};
    for (const auto &c : cases) {
        PALETTEENTRY e{};
        ASSERT_EQ(GetPaletteEntries(palette, c.index, 1, &e), 1u);
        EXPECT_EQ(e.peRed, c.r) << c.index;
        EXPECT_EQ(e.peGreen, c.g) << c.index;
        EXPECT_EQ(e.peBlue, c.b) << c.index;
        EXPECT_EQ(e.peFlags, 0) << c.index;
    }
    // Without a buffer GetPaletteEntries returns the number of entries in the palette.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
}

// Pixels of a bitmap through a memory DC.
struct pixels {
    // A bitmap can be selected into one DC at a time, so don't make two of these for the same
    // bitmap at once.
    explicit pixels(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, bitmap)) {}
    ~pixels()
    {
        // The DC holds the bitmap until another takes its place, so the old one goes back in
        // before the DC is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Outside the bitmap GetPixel returns CLR_INVALID, which equals none of the colours the tests
    // expect, so a probe past the edge fails.
    COLORREF operator()(int x, int y) const { return GetPixel(dc, x, y); }
    // Must stay declared before old: members are initialised in the order of declaration, and the
    // initialiser of old already uses dc.
    HDC dc;
    HGDIOBJ old;
};

SIZE size_of(HBITMAP bitmap)
{
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    return {b.bmWidth, b.bmHeight};
}

TEST(resources, check_mark)
{
    start();
    HBITMAP mark;
    {
        brox::fpu_guard guard;
        mark = seam<HBITMAP (*)()>("make_checkmark")();
    }
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(size_of(mark).cx, 18);
    EXPECT_EQ(size_of(mark).cy, 18);
    pixels p(mark);
    // The mask keeps the three colour bytes, the form in which GetPixel reports a pixel.
    const COLORREF menu = GetSysColor(COLOR_MENU) & 0xFFFFFF;
    // The tick's stroke is three pixels high. Column 7 is black from 10 to 12 with the menu colour
    // at 9 and 13, and column 13 is black from 8 to 10 with the menu colour at 11.
    const struct {
        int x, y;
        COLORREF colour;
    } cases[] = {{7, 10, 0}, {7, 11, 0}, {7, 12, 0}, {13, 8, 0}, {13, 9, 0}, {13, 10, 0}, {9, 14, 0},
                 {7, 9, menu}, {0, 0, menu}, {7, 13, menu}, {13, 11, menu}, {17, 17, menu}};
    for (const auto &c : cases)
        EXPECT_EQ(p(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Mode 1 turns the white into the given colour and mode 2 the black. Modes 3 and 4 do the same and
// add one column on the right and one row at the bottom in the button face colour, hence 19 x 19.
TEST(resources, change_bmp_backcolour_by_mode)
{
    start();
    auto change = seam<HBITMAP (*)(HBITMAP, const char *, COLORREF, int32_t)>("change_bmp_backcolour");
    const COLORREF white = RGB(255, 255, 255), black = 0, face = GetSysColor(COLOR_3DFACE) & 0xFFFFFF,
                   given = RGB(0, 128, 0);
    // SQUARE: 18 x 18 white with a black square from 6 to 11.
    const struct {
        int mode;
        LONG width, height;
        struct {
            int x, y;
            COLORREF colour;
        } probes[5];
    } cases[] = {
        {1, 18, 18, {{0, 0, given}, {17, 17, given}, {8, 8, black}, {5, 5, given}, {11, 11, black}}},
        {2, 18, 18, {{0, 0, white}, {17, 17, white}, {8, 8, given}, {6, 6, given}, {12, 12, white}}},
        {3, 19, 19, {{0, 0, given}, {18, 5, face}, {5, 18, face}, {18, 18, face}, {8, 8, black}}},
        {4, 19, 19, {{0, 0, white}, {18, 0, face}, {0, 18, face}, {8, 8, given}, {17, 17, white}}},
        {5, 21, 18, {{0, 0, given}, {3, 17, given}, {4, 0, white}, {12, 8, black}, {20, 17, white}}},
    };
    // Mode 5 recolours nothing: it puts a band of the given colour on the left and makes the
    // bitmap three columns wider. Column 3 still has the band's colour, and column 4 shows the
    // white of the picture.
    for (const auto &c : cases) {
        HBITMAP made;
        {
            brox::fpu_guard guard;
            made = change(nullptr, "SQUARE", given, c.mode);
        }
        ASSERT_NE(made, nullptr) << c.mode;
        EXPECT_EQ(size_of(made).cx, c.width) << c.mode;
        EXPECT_EQ(size_of(made).cy, c.height) << c.mode;
        pixels p(made);
        for (const auto &probe : c.probes)
            EXPECT_EQ(p(probe.x, probe.y), probe.colour) << "mode " << c.mode << " at " << probe.x << "," << probe.y;
        DeleteObject(made);
    }
    // The cached source is left as it was.
    pixels source(static_cast<HBITMAP>(load("SQUARE", 0)));
    // The five calls read the cached bitmap by name. Recolouring it in place would show here: mode
    // 1 would have changed the white corner and mode 2 the black square.
    EXPECT_EQ(source(0, 0), white);
    EXPECT_EQ(source(8, 8), black);
}

TEST(resources, size_bitmap_of_a_handle_and_of_a_name)
{
    start();
    int32_t w = 0, h = 0;
    bitmap_size(nullptr, "SQUARE", w, h);
    EXPECT_EQ(w, 18);
    EXPECT_EQ(h, 18);
    HBITMAP own = CreateBitmap(7, 3, 1, 1, nullptr);
    // The handle wins over the name: the answer is the 7 x 3 of the bitmap made here.
    bitmap_size(own, "ignored", w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    DeleteObject(own);
}

// A window showing the check mark and SQUARE in the five modes, four
// times their size, for a person to look at (screenshot resource_bitmaps).
constexpr int kScale = 4, kCell = 24 * kScale;
// Index 0 is the check mark, 1 to 5 are the modes. The window procedure draws from this array, so
// it must be filled before the window is shown and its bitmaps kept until the window is gone.
HBITMAP shown[6];

LRESULT CALLBACK bitmaps_window(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(w, message, wparam, lparam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(w, &paint);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 6; ++i) {
        // Made anew on each pass, so each bitmap is out of its DC again before the next one is
        // drawn.
        pixels p(shown[i]);
        SIZE size = size_of(shown[i]);
        // A cell is 24 * 4 = 96 pixels wide and the widest bitmap, mode 5's, takes 21 * 4 = 84, so
        // neighbours don't overlap.
        StretchBlt(dc, 8 + i * kCell, 8, size.cx * kScale, size.cy * kScale, p.dc, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    EndPaint(w, &paint);
    return 0;
}

TEST(resources, screenshot_of_the_check_mark_and_the_recoloured_bitmaps)
{
    start();
    {
        brox::fpu_guard guard;
        shown[0] = seam<HBITMAP (*)()>("make_checkmark")();
        auto change = seam<HBITMAP (*)(HBITMAP, const char *, COLORREF, int32_t)>("change_bmp_backcolour");
        for (int mode = 1; mode <= 5; ++mode)
            shown[mode] = change(nullptr, "SQUARE", RGB(0, 128, 0), mode);
    }
    WNDCLASSA c{};
    c.lpfnWndProc = bitmaps_window;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "resource bitmaps test window";
    ASSERT_TRUE(RegisterClassA(&c));
    // The client area wanted is 592 x 112. AdjustWindowRectEx widens it on all sides for the
    // border, which makes left and top negative, so the window's size is taken from the
    // differences.
    RECT frame = {0, 0, 16 + 6 * kCell, 16 + kCell};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, 0);
    HWND w = CreateWindowExA(0, c.lpszClassName, "Resource bitmaps", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, c.hInstance,
                             nullptr);
    ASSERT_NE(w, nullptr);
    // No message loop runs here; UpdateWindow sends WM_PAINT straight to the procedure, so the
    // picture is there before the screenshot and the probes.
    UpdateWindow(w);
    EXPECT_TRUE(brox_screenshot(w, "resource_bitmaps"));
    HDC dc = GetDC(w);
    // Each source pixel is a block of 4 x 4 on the screen. Point (37, 53) lies within the block of
    // pixel (7, 11), one of the black ones of the check mark.
    EXPECT_EQ(GetPixel(dc, 8 + 7 * kScale + 1, 8 + 11 * kScale + 1), 0u);                        // the tick
    EXPECT_EQ(GetPixel(dc, 8 + 5 * kCell + 1, 8 + 1), static_cast<COLORREF>(RGB(0, 128, 0)));  // mode 5's band
    ReleaseDC(w, dc);
    DestroyWindow(w);
    for (HBITMAP b : shown)
        DeleteObject(b);
}

// The last-write time and its check, over a file of the fixtures.
TEST(resources, file_times)
{
    start();
    auto low = seam<uint32_t (*)(const char *)>("GetLowDateTime");
    auto is_new = seam<int (*)(const char *, uint32_t)>("IsNewFile");
    const std::string file = fixture("square.bmp");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data));
    const uint32_t now = data.ftLastWriteTime.dwLowDateTime;
    brox::fpu_guard guard;
    EXPECT_EQ(low(file.c_str()), now);
    EXPECT_EQ(low(""), 0u);
    EXPECT_EQ(low(fixture("none.bmp").c_str()), 0u);
    // A file counts as new when its time differs from the stored one, even if the stored one is
    // later. A stored 0 or an empty name gives 0. A missing file reads as time 0, which differs
    // from the stored 5 and so gives 1.
    const struct {
        std::string file;
        uint32_t stored;
        int expected;
    } cases[] = {{file, now, 0}, {file, now + 1, 1}, {file, 0, 0}, {"", 5, 0}, {fixture("none.bmp"), 5, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(is_new(c.file.c_str(), c.stored), c.expected) << c.file << " " << c.stored;
    EXPECT_EQ(seam<int (*)()>("IsNT3")(), 0);
}

// load_image hands the whole file to the maker of its type; with no maker
// (a later part's) it makes nothing.
struct resource_seams_view {
    // Laid over the library's own table by address, so the order and size of these fields must
    // match it. The makers are indexed by type, 0 to 3.
    void *(*from_bytes[4])(const void *, uint32_t);
    void (*destroy_image)(void *);
    void *(*load_image_record)(HMODULE, const char *);
};
std::string made_from;
void *record_image(const void *bytes, uint32_t count)
{
    // Copied with its count, so NUL bytes in the file are kept and the test can look at the bytes
    // after load_image has returned.
    made_from.assign(static_cast<const char *>(bytes), count);
    // A made-up address, good for comparing only; nothing may read through it.
    return reinterpret_cast<void *>(0x1234);
}

TEST(resources, load_image_reads_the_whole_file)
{
    start();
    auto load_image = seam<void *(*)(const char *, int32_t)>("load_image");
    auto *hooks = seam<resource_seams_view *>("resource_hooks");
    const std::string file = fixture("tone.wav");
    brox::fpu_guard guard;
    // Types 0 to 3 have an empty slot in the table, and 4 lies past its end; both must give null.
    for (int type : {0, 1, 2, 3, 4})
        EXPECT_EQ(load_image(file.c_str(), type), nullptr) << type;
    hooks->from_bytes[3] = record_image;
    EXPECT_EQ(load_image(file.c_str(), 1), nullptr);  // another type's maker
    EXPECT_EQ(load_image(file.c_str(), 3), reinterpret_cast<void *>(0x1234));
    // With the maker in place a missing file still gives null. What the maker recorded is checked
    // after this call, so a run on other bytes would show.
    EXPECT_EQ(load_image(fixture("none.wav").c_str(), 3), nullptr);
    EXPECT_EQ(load_image(file.c_str(), 4), nullptr);
    // The table is the library's and outlives this test, so the slot is emptied again; the loop at
    // the top depends on finding it empty.
    hooks->from_bytes[3] = nullptr;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data);
    EXPECT_EQ(made_from.size(), data.nFileSizeLow);
    // A WAV file begins with "RIFF", then a size of four bytes, then "WAVE" at offset 8.
    EXPECT_EQ(made_from.substr(0, 4), "RIFF");
    EXPECT_EQ(made_from.substr(8, 4), "WAVE");
}

TEST(resources, bitmap_paint_of_a_missing_bitmap_paints_nothing)
{
    start();
    EXPECT_EQ(brox::call<int>("__bitmap_paint", 0, 0, "NOWHERE", 0, 0), 0);
}

// The picture seams the control codes use are filled at start-up.
TEST(resources, start_up_fills_the_picture_seams)
{
    start();
    // As with the view above, the fields are matched by position, so their order is what makes the
    // comparison mean anything.
    struct picture_seams_view {
        void *load_resource, *size_bitmap, *make_button_image, *make_bitmap_separator;
    };
    EXPECT_EQ(seam<picture_seams_view *>("picture_hooks")->load_resource, seam<void *>("load_resource"));
    EXPECT_EQ(seam<picture_seams_view *>("picture_hooks")->size_bitmap, seam<void *>("size_bitmap"));
}

// %ic by name: the control keeps the name and takes the icon's size in
// layout units (a quarter character across, an eighth line down).
TEST(resources, icon_by_name_sizes_its_control)
{
    start();
    record_routines records;
    fancy_window *window = records.new_window();
    *records.current = window;
    window_control *control = records.new_control(static_cast<control_type>(16));
    // An array and not a pointer to a literal, because get_icon takes the address of a plain char
    // pointer, which it moves past the bracket to "%nl". With the name in the format no argument
    // is needed, so the argument pointer can be null.
    char format[] = "[BOTH]%nl";
    char *cursor = format, *arguments = nullptr;
    int32_t by_handle = 0;
    HICON icon;
    {
        brox::fpu_guard guard;
        icon = seam<HICON (*)(char **, char **, int32_t *, window_control *)>("get_icon")(&cursor, &arguments,
                                                                                          &by_handle, control);
    }
    EXPECT_EQ(icon, load("BOTH", 1));
    EXPECT_STREQ(cursor, "%nl");
    ASSERT_NE(control->text, nullptr);
    EXPECT_STREQ(control->text, "BOTH");
    const LONG units = GetDialogBaseUnits();
    // The icon is 16 x 16 pixels. With base units of 8 x 16, for example, the width is 16 * 4 / 8
    // = 8 and the height 16 * 8 / 16 = 8; the divisions drop the remainder.
    EXPECT_EQ(control->width, 16 * 4 / LOWORD(units));
    EXPECT_EQ(control->height, 16 * 8 / HIWORD(units));
    *records.current = nullptr;
    records.destroy(window);
}

// The GIF resource ANIM (two frames, the second with a palette of its own),
// packed by the host tool: unpacked once whatever the name's case, its
// frames linked into the one block.
TEST(resources, gif_resources_are_unpacked_once)
{
    start();
    auto prepare = brox::exported<uint8_t *(*)(const char *)>("prepare_gif_resource");
    uint8_t *gif, *again;
    {
        brox::fpu_guard guard;
        gif = prepare("anim");
        again = prepare("ANIM");
    }
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(again, gif);
    using namespace gif_field;
    // Reads four bytes by memcpy, as fields behind pixel data of any length need not be aligned.
    // The links in the block are full addresses, not offsets, which is why pointer can use them as
    // they are.
    auto word = [](const uint8_t *p, size_t offset) {
        uint32_t v;
        memcpy(&v, p + offset, 4);
        return v;
    };
    auto pointer = [&](const uint8_t *p, size_t offset) {
        return reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(word(p, offset)));
    };
    EXPECT_EQ(word(gif, 0), kGifMagic);
    EXPECT_EQ(word(gif, kWidth), 20u);
    EXPECT_EQ(word(gif, kFrames), 2u);
    // The block keeps the name in the case of the first request.
    EXPECT_STREQ(reinterpret_cast<const char *>(pointer(gif, kName)), "anim");
    uint8_t *first = pointer(gif, kFirstFrame), *second = pointer(first, kNext);
    // The block runs on without gaps: the global palette of four 3-byte colours, the first frame's
    // header, then its 20 * 10 pixels at a byte each, then the second header, that frame's own two
    // colours in 6 bytes, and its pixels.
    EXPECT_EQ(first, gif + kPalette + 4 * 3);
    EXPECT_EQ(pointer(gif, kLastFrame), second);
    EXPECT_EQ(second, first + kFrameHeader + 20 * 10);
    EXPECT_EQ(word(second, kNext), 0u);
    EXPECT_EQ(pointer(first, kFramePalette), gif + kPalette);  // the global palette and its count
    EXPECT_EQ(word(first, kFramePaletteCount), 4u);
    EXPECT_EQ(pointer(first, kPixels), first + kFrameHeader);
    EXPECT_EQ(pointer(second, kFramePalette), second + kFrameHeader);  // right behind its header
    EXPECT_EQ(word(second, kFramePaletteCount), 2u);
    EXPECT_EQ(pointer(second, kPixels), second + kFrameHeader + 6);
    EXPECT_EQ(pointer(second, kFramePalette)[3], 200);
    EXPECT_EQ(word(second, kDelay), 25u);
}

const void *played_sound;
UINT played_flags;
// Has to keep the signature and WINAPI convention of the real function, since the library calls it
// through its import table.
BOOL WINAPI recording_sndPlaySoundA(LPCSTR sound, UINT flags)
{
    played_sound = sound;
    played_flags = flags;
    return TRUE;
}

TEST(resources, the_sound_action_plays_its_resource_from_memory)
{
    start();
    void *previous = brox_hook_import(brox::library(), "winmm.dll", "sndPlaySoundA",
                                      reinterpret_cast<void *>(recording_sndPlaySoundA));
    ASSERT_NE(previous, nullptr);
    // Has the shape the library reads through current_thunk: the tag of four letters without a
    // NUL, the action, then seven words. TONE is the first word and the others are null.
    struct {
        char tag[4];
        void *action;
        const char *words[7];
    } thunk = {{'T', 'H', 'N', 'K'}, seam<void *>("play_sound_action"), {"TONE"}};
    void **current = seam<void **>("current_thunk");
    void *was = *current;
    *current = &thunk;
    int result;
    {
        brox::fpu_guard guard;
        // The action takes no parameters and finds its words through current_thunk, so that has to
        // point at the block before the call. It is set back after, as the block lives on this
        // stack.
        result = reinterpret_cast<int (*)()>(thunk.action)();
    }
    *current = was;
    // The real import goes back before the first assertion, which could leave the test early with
    // the recorder still in place.
    brox_hook_import(brox::library(), "winmm.dll", "sndPlaySoundA", previous);
    EXPECT_EQ(result, 2);
    HMODULE program = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(program, "TONE", "SOUND");
    ASSERT_NE(found, nullptr);
    // LockResource gives the address of the data within the loaded module, the same at each call,
    // so equal pointers show that the resource itself was played and no copy of it.
    EXPECT_EQ(played_sound, LockResource(LoadResource(program, found)));
    EXPECT_EQ(played_flags, static_cast<UINT>(SND_MEMORY));
    ASSERT_NE(played_sound, nullptr);
    EXPECT_EQ(memcmp(played_sound, "RIFF", 4), 0);
}

}  // namespace
