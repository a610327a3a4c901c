// Resources by name: the module search, the loaders, the image cache over
// the pure lookup of resource_names.cpp, and the bitmap tools the menus and
// controls use.
#include "resources.h"
#include "ascii_case.h"
#include "gui_startup.h"
#include "picture_seams.h"
#include "format_codes.h"
#include "info_table.h"
#include "razad_arguments.h"
#include "gui/core/gui_core.h"
#include "gui/core/resource_codec.h"
#include "include/brox/graphics.h"

#include <cstdlib>
#include <cstring>

// Finds bitmaps, icons, cursors, images and GIFs by name and turns them into Windows handles or
// blocks of memory. load_resource makes the image cache ready and lets cached_resource do the
// lookup, which is given kLoader for files, modules, release and file stamps. The module searches
// try the program first and then the libraries in list order, so the program's own resource wins
// over a library's of the same name. GIFs go another way: prepare_gif_resource unpacks them into a
// list of its own. Image records depend on resource_hooks, whose empty entries start_resources
// fills.
resource_seams resource_hooks;

namespace {

// The palette made last by create_colour_wash_palette, null until then; unscramble_gif_resource
// picks it up from here.
HPALETTE colour_wash;

HMODULE own_module() { return static_cast<HMODULE>(__windows_instance()); }

// The first module, the program's own and then the list's, in which the
// resource is found; null when none has it.
HRSRC find_in_modules(const char *name, const char *type, HMODULE *found)
{
    if (HRSRC r = FindResourceA(own_module(), name, type)) {
        *found = own_module();
        return r;
    }
    for (resource_library *l = resource_libraries; l; l = l->next) {
        // The handle is looked up afresh at each search, so a library that is not loaded at the
        // moment is passed over without an error.
        HMODULE module = GetModuleHandleA(l->name);
        if (!module)
            continue;
        if (HRSRC r = FindResourceA(module, name, type)) {
            *found = module;
            return r;
        }
    }
    return nullptr;
}

void *from_file(const char *file, int32_t type)
{
    // On anything but NT 3, LoadImageA reads types 0 to 2 itself, because the type number is
    // handed over as its image kind. Other types, and all types on NT 3, go to load_image, which
    // makes the object from the file's bytes.
    if (type <= 2 && !IsNT3())
        return LoadImageA(nullptr, file, static_cast<UINT>(type), 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS);
    return load_image(file, type);
}

// Keeps the order of find_in_modules but asks get_resource for a finished object. A module that
// holds the name and cannot make the object does not end the search; the next one is tried.
void *from_modules(const char *name, int32_t type)
{
    if (void *h = get_resource(own_module(), name, type))
        return h;
    for (resource_library *l = resource_libraries; l; l = l->next)
        if (HMODULE module = GetModuleHandleA(l->name))
            if (void *h = get_resource(module, name, type))
                return h;
    return nullptr;
}

// Each kind needs the call that matches how it was made: icons and cursors are not GDI objects, so
// DeleteObject, which serves the bitmaps, would not free them.
void release_object(void *handle, int32_t type)
{
    switch (type) {
    case kResourceImage:
        if (resource_hooks.destroy_image)
            resource_hooks.destroy_image(handle);
        break;
    case kResourceIcon:
        DestroyIcon(static_cast<HICON>(handle));
        break;
    case kResourceCursor:
        DestroyCursor(static_cast<HCURSOR>(handle));
        break;
    default:
        DeleteObject(static_cast<HGDIOBJ>(handle));
        break;
    }
}

// The entries are positional: file loader, module loader, release, file stamp.
const resource_loader kLoader = {from_file, from_modules, release_object, GetLowDateTime};

}  // namespace

void use_resource_library(const char *name) { add_resource_library(name, GetModuleHandleA(name)); }

extern "C" void __use_resource_library(const char *name) { use_resource_library(name); }

// 1 only for the NT platform with a major version below 4; when the version cannot be read the
// answer is 0, so from_file then uses LoadImageA.
int IsNT3()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return 0;
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 4;
}

void *get_resource(HMODULE module, const char *name, int32_t type)
{
    switch (type) {
    case kResourceBitmap:
        return LoadBitmapA(module, name);
    case kResourceIcon:
        return LoadImageA(module, name, IMAGE_ICON, 0, 0, 0);
    case kResourceCursor:
        return LoadCursorA(module, name);
    case kResourceImage:
        return resource_hooks.load_image_record ? resource_hooks.load_image_record(module, name) : nullptr;
    // The result is a pointer into the module's own data rather than a handle, so it lasts as long
    // as the module stays loaded.
    case kResourceDialogTemplate: {
        HRSRC found = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        return loaded ? LockResource(loaded) : nullptr;
    }
    default:
        return nullptr;
    }
}

void *load_image(const char *file, int32_t type)
{
    HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    void *made = nullptr;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    // An empty file still gets one byte, so a null pointer here means failure and never just size
    // 0.
    void *bytes = size != INVALID_FILE_SIZE ? calloc(size ? size : 1, 1) : nullptr;
    // The range test comes first because type is the index into from_bytes; an unknown type or an
    // empty hook gives null, with the file still closed below.
    const bool known = type >= 0 && type < 4 && resource_hooks.from_bytes[type];
    // A short read counts as failure, so a maker never sees a partly filled buffer. The buffer is
    // freed straight after the call, so the maker must not keep a pointer into it.
    if (known && bytes && ReadFile(h, bytes, size, &got, nullptr) && got == size)
        made = resource_hooks.from_bytes[type](bytes, size);
    free(bytes);
    CloseHandle(h);
    return made;
}

// Gives the low half of the last write time, or 0 for no name or a file that cannot be opened.
// That half wraps about every 429 seconds (2^32 steps of 100 ns), so a larger stamp does not prove
// a later write.
uint32_t GetLowDateTime(const char *file)
{
    if (!file || !*file)
        return 0;
    // Write sharing lets the stamp be read while another program has the file open for writing.
    HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    FILETIME written{};
    const BOOL ok = GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    return ok ? written.dwLowDateTime : 0;
}

int IsNewFile(const char *file, uint32_t stored) { return is_new_file(file, stored, GetLowDateTime); }

void *load_resource(const char *name, int32_t type, int32_t release)
{
    // The buckets must exist before they are passed on, so this comes before each lookup.
    allocate_image_cache();
    return cached_resource(image_cache_buckets, name, type, release, kLoader);
}

// keep is the reverse of load_resource's release: keep 1 passes release 0, and keep 0 passes
// release 1.
void *load_image_resource(const char *name, int32_t keep) { return load_resource(name, kResourceImage, !keep); }

int resource_exists(const char *name, const char *type)
{
    // Left unset because find_in_modules writes it only on success and nobody reads it here.
    HMODULE module;
    return find_in_modules(name, type, &module) != nullptr;
}

extern "C" HGLOBAL __find_and_load_resource(const char *name, const char *type)
{
    // The loading call needs the same module the resource was found in, which is why the search
    // reports it.
    HMODULE module = nullptr;
    HRSRC found = find_in_modules(name, type, &module);
    return found ? LoadResource(module, found) : nullptr;
}

extern "C" int __bitmap_paint(int x, int y, const char *name, int rop, int mode)
{
    void *bitmap = load_resource(name, kResourceBitmap, 0);
    if (!bitmap)
        return 0;
    void *dib = nullptr;
    __ddb_to_dib(bitmap, nullptr, &dib);
    if (!dib)
        return 0;
    int result = __dib_paint(x, y, dib, rop, mode);
    // The DIB is a temporary copy and is freed here; the bitmap itself came from the cache with
    // release 0 and is left alone.
    GlobalFree(static_cast<HGLOBAL>(dib));
    return result;
}

// A given bitmap is measured directly and name is then not used, so name may be null in that case,
// as in get_icon.
void size_bitmap(void *bitmap, const char *name, int32_t *width, int32_t *height)
{
    if (!bitmap)
        bitmap = load_resource(name, kResourceBitmap, 0);
    if (!bitmap)
        __lumipane_error("Bitmap %s is not available as a resource ", name);
    BITMAP size{};
    GetObjectA(static_cast<HGDIOBJ>(bitmap), sizeof size, &size);
    *width = size.bmWidth;
    *height = size.bmHeight;
}

// Returns a new bitmap that the caller owns. Recolouring is done on the copy, so a source held in
// the cache keeps its colours.
HBITMAP change_bmp_backcolour(HBITMAP bitmap, const char *name, COLORREF colour, int32_t mode)
{
    // Without a name the source is not measured and is taken to be of check mark size.
    int32_t w = kCheckMarkSize, h = kCheckMarkSize;
    if (name)
        size_bitmap(bitmap, name, &w, &h);
    if (!bitmap && name)
        bitmap = static_cast<HBITMAP>(load_resource(name, kResourceBitmap, 0));
    const recolour_plan plan = plan_recolour(mode, w, h);
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP made = CreateCompatibleBitmap(screen, plan.width, plan.height);
    confirm(made);
    HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, made);
    // The plan makes the result larger than the source here, so the whole area gets the button
    // face colour before the copy covers its part.
    if (plan.extra_edge) {
        RECT all = {0, 0, plan.width, plan.height};
        FillRect(to, &all, __get_brush(GetSysColor(COLOR_3DFACE)));
    }
    BitBlt(to, plan.source_x, 0, w, h, from, 0, 0, SRCCOPY);
    // Read before the loop, which may repaint pixel (0, 0); the later comparisons need the colour
    // as it was.
    const COLORREF background = GetPixel(to, 0, 0);
    // Mode 5 decides without the pixel's colour, so the slow GetPixel call is left out and 0 is
    // passed.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (recolour_pixel(mode, x, mode == 5 ? 0 : GetPixel(to, x, y), background))
                SetPixel(to, x, y, colour);
    // The old objects go back first, because a bitmap still selected into a DC cannot be used
    // freely by the caller.
    SelectObject(from, old_from);
    SelectObject(to, old_to);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(desktop, screen);
    return made;
}

HBITMAP make_checkmark()
{
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    // Made from the screen DC, since a fresh memory DC holds a one-pixel monochrome bitmap and
    // would give a monochrome mark.
    HBITMAP mark = CreateCompatibleBitmap(screen, kCheckMarkSize, kCheckMarkSize);
    confirm(mark);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old_bitmap = SelectObject(dc, mark);
    HGDIOBJ old_brush = SelectObject(dc, __get_brush(GetSysColor(COLOR_MENU)));
    // A new bitmap's contents are undefined, so the menu colour is laid down before the tick.
    PatBlt(dc, 0, 0, kCheckMarkSize, kCheckMarkSize, PATCOPY);
    // Both row ends are included: a column with rows 3 to 5 gets three black pixels.
    for (const check_mark_column &c : kCheckMarkTick)
        for (int32_t row = c.first_row; row <= c.last_row; ++row)
            SetPixel(dc, c.column, row, RGB(0, 0, 0));
    SelectObject(dc, old_brush);
    SelectObject(dc, old_bitmap);
    DeleteDC(dc);
    ReleaseDC(desktop, screen);
    return mark;
}

// Builds a LOGPALETTE with room for 256 entries, where the Windows type declares just one. The
// handle is returned and also remembered in colour_wash.
HPALETTE create_colour_wash_palette()
{
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } palette;
    palette.version = 0x300;
    palette.count = 256;
    for (int32_t i = 0; i < 256; ++i) {
        uint8_t rgb[3];
        colour_wash_entry(i, rgb);
        palette.entries[i] = {rgb[0], rgb[1], rgb[2], 0};
    }
    colour_wash = CreatePalette(reinterpret_cast<LOGPALETTE *>(&palette));
    return colour_wash;
}

namespace {

// The GIF cache: unpacked blocks, newest first, linked through their own
// link word and named by their name word.
uint8_t *gif_cache;
uint32_t gif_palette_handle;  // the first colour-wash palette seen

// Block and name addresses are stored as 32-bit words inside the blocks; this widens one back to a
// pointer, and 0 becomes the null that ends the list.
uint8_t *gif_at(uint32_t address) { return reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(address)); }

[[noreturn]] void not_a_gif() { __lumipane_error("GIF resource does not have GIF format"); }

}  // namespace

void unscramble_gif_resource(void *gif, size_t length)
{
    // Taken once and then kept, so a palette made later does not change the handle written into
    // further blocks. It stays 0 while no palette exists.
    if (!gif_palette_handle && colour_wash)
        gif_palette_handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(colour_wash));
    if (!unscramble_gif_block(static_cast<uint8_t *>(gif), length, gif_palette_handle))
        not_a_gif();
}

extern "C" void *prepare_gif_resource(const char *name)
{
    for (uint8_t *g = gif_cache; g; g = gif_at(gif_word(g, gif_field::kLink)))
        if (same_ignoring_case(reinterpret_cast<const char *>(gif_at(gif_word(g, gif_field::kName))), name))
            return g;
    HMODULE module = nullptr;
    HRSRC found = find_in_modules(name, "GIF", &module);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        // Nothing is cached for a missing name, so the next request searches the modules again.
        defered_lumipane_error("GIF resource %s not found", name);
        return nullptr;
    }
    int length = 0;
    auto *block = reinterpret_cast<uint8_t *>(
        resource_codec::read_container(bytes, SizeofResource(module, found), "XGIF", &length));
    if (!block || length < 0)
        not_a_gif();
    // Runs before the block joins the list, so a block with bad frames never becomes reachable
    // through the cache.
    unscramble_gif_resource(block, static_cast<size_t>(length));
    // The cache needs its own copy because the caller's name may not outlive this call.
    char *copy = static_cast<char *>(malloc(strlen(name) + 1));
    confirm(copy);
    strcpy(copy, name);
    const uint32_t words[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gif_cache)),
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy))};
    // One copy writes both words, so the name word has to lie directly after the link word for the
    // search above to find it.
    memcpy(block + gif_field::kLink, words, sizeof words);
    gif_cache = block;
    return block;
}

HICON get_icon(char **format, char **arguments, int32_t *by_handle, window_control *control)
{
    HICON icon;
    // The flag is used up here, so the next icon is taken by name unless it is set again.
    if (*by_handle) {
        icon = reinterpret_cast<HICON>(user_thing(arguments));
        control->type_record = icon;
        control->text = nullptr;
        *by_handle = 0;
    } else {
        char *name = get_standard_string(format, arguments, "icon");
        icon = static_cast<HICON>(load_resource(name ? name : "", kResourceIcon, 0));
        if (!icon)
            __lumipane_error("%s is not available as an icon resource", name ? name : "");
        control->text = name;
        control->type_record = nullptr;
    }
    ICONINFO info{};
    int32_t width = 0, height = 0;
    if (GetIconInfo(icon, &info)) {
        if (info.hbmColor)
            size_bitmap(info.hbmColor, nullptr, &width, &height);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        // GetIconInfo makes new bitmaps for its caller, so both are deleted here; the icon does
        // not depend on them.
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    const int32_t hu = gui_value_cells.pixels_per_h_unit, vu = gui_value_cells.pixels_per_v_unit;
    // Layout units are a quarter of the horizontal unit and an eighth of the vertical one, rounded
    // down. A 32 by 32 icon with units of 8 and 16 pixels gives 32*4/8 = 16 and 32*8/16 = 16. A
    // unit not yet set gives 0 instead of a division by zero.
    control->width = hu > 0 ? width * 4 / hu : 0;
    control->height = vu > 0 ? height * 8 / vu : 0;
    return icon;
}

void start_resources()
{
    // A seam set before start-up (a test's stand-in) is kept.
    if (!picture_hooks.load_resource)
        picture_hooks.load_resource = load_resource;
    if (!picture_hooks.size_bitmap)
        picture_hooks.size_bitmap = size_bitmap;
    // Set without a test, unlike the hooks around it, so an earlier maker is replaced.
    colour_wash_palette_maker = create_colour_wash_palette;
    if (!resource_hooks.from_bytes[kResourceImage])
        resource_hooks.from_bytes[kResourceImage] = [](const void *bytes, uint32_t count) -> void * {
            return create_image(bytes, count);
        };
    if (!resource_hooks.destroy_image)
        resource_hooks.destroy_image = [](void *image) { destroy_image(static_cast<brox_image_record *>(image)); };
    if (!resource_hooks.load_image_record)
        resource_hooks.load_image_record = [](HMODULE module, const char *name) -> void * {
            return Load_Image(module, name);
        };
}
