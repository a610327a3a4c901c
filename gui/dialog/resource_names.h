// Resources by name, the pure part: the name forms, the bucket of a name,
// the list of resource modules, the image cache's lookup over an injected
// loader, the colour-wash palette's entries, the check mark's tick, the
// sizes of recoloured bitmaps and the links of an unpacked GIF block.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Name forms --------------------------------------------------------------------
enum class resource_name_form : int32_t {
    module,   // the name of a resource in a module
    number,   // "{123}": a handle in text form
    file,     // "{file}": a file on disk
    nothing,  // a file name longer than kLongestFileName: finds nothing
};
constexpr size_t kLongestFileName = 259;

struct resource_name {
    resource_name_form form;
    int32_t number;
    char file[kLongestFileName + 1];
};
// Reads the form of a name asked as a resource_type; the name is only read.
// Fatal: a '{' without a final '}', a number asked as an image (type 3).
void read_resource_name(const char *name, int32_t type, resource_name *out);

// The information table's bucket of the name (h = 3h + c over signed bytes, & 0xFF).
uint32_t resource_bucket(const char *name);

// ---- Resource modules, newest first ------------------------------------------------
struct resource_library {
    resource_library *next;
    void *module;  // the module found at registration (lookups ask again by name)
    char *name;    // own copy
};
extern resource_library *resource_libraries;
// Puts a module at the head of the list; a name already there, compared
// without regard to case, adds nothing (null).
resource_library *add_resource_library(const char *name, void *module);

// ---- The image cache ---------------------------------------------------------------
struct resource_cache_entry {
    resource_cache_entry *next;
    int32_t type;
    char *name;          // own copy, as asked (braces included)
    void *handle;        // 0 while released
    uint32_t file_time;  // low half of the file's last-write time; 0 for a module's resource
    uint32_t flags;
};
constexpr uint32_t kReloadAtNextLookup = 1;
constexpr int32_t kBuckets = 256;
extern void **image_cache_buckets;  // kBuckets heads, made by GUI start-up
// Makes the zeroed bucket heads once.
void allocate_image_cache();

// What the cache asks of the platform.
struct resource_loader {
    void *(*from_file)(const char *file, int32_t type);
    void *(*from_modules)(const char *name, int32_t type);  // the program's module, then the list
    void (*release)(void *handle, int32_t type);
    uint32_t (*file_time)(const char *file);                 // 0 when it cannot be had
};
// The cached lookup: the handle, 0 when nothing was found (and no entry made).
// With release set, the object is loaded again at the next lookup; an image
// found with release set is destroyed instead (0).
void *cached_resource(void **buckets, const char *name, int32_t type, int32_t release, const resource_loader &loader);
// The entry of a name and type, or null.
resource_cache_entry *find_cached_resource(void **buckets, const char *name, int32_t type);
// 1 when the name is not empty, stored is not 0 and the file's time differs.
int is_new_file(const char *file, uint32_t stored, uint32_t (*file_time)(const char *));

// ---- Bitmap tools ------------------------------------------------------------------
// Entry i of the 256-colour wash: red, green, blue.
void colour_wash_entry(int32_t index, uint8_t rgb[3]);

// The check mark's black tick: per column, the first and last row.
struct check_mark_column {
    int32_t column, first_row, last_row;
};
extern const check_mark_column kCheckMarkTick[7];
constexpr int32_t kCheckMarkSize = 18;

// The size of change_bmp_backcolour's bitmap and where the source goes.
struct recolour_plan {
    int32_t width, height;   // the new bitmap
    int32_t source_x;        // where the source is copied
    bool extra_edge;         // modes 3 and 4: a row and a column more
};
recolour_plan plan_recolour(int32_t mode, int32_t width, int32_t height);
// Whether a pixel of the w x h area takes the colour, by mode.
bool recolour_pixel(int32_t mode, int32_t x, uint32_t pixel, uint32_t background);

// ---- Unpacked GIF blocks -----------------------------------------------------------
constexpr uint32_t kGifMagic = 0xDB12DB12u;
namespace gif_field {
constexpr size_t kWidth = 4, kHeight = 8, kFrames = 12, kLoops = 16, kPaletteCount = 20, kLink = 40,
                 kName = 44, kFirstFrame = 48, kLastFrame = 52, kPaletteHandle = 60, kFlags = 64,
                 kPalette = 68;
// Of a frame's 68-byte header.
constexpr size_t kX = 0, kY = 4, kFrameWidth = 8, kFrameHeight = 12, kFramePaletteHandle = 24,
                 kFramePaletteCount = 48, kDelay = 52, kNext = 56, kFramePalette = 60, kPixels = 64,
                 kFrameHeader = 68;
}  // namespace gif_field

// Fixes the links of an unpacked block of length bytes (frames, palettes,
// pixels as 32-bit addresses) and gives each frame the palette handle.
// False, with nothing promised of the block, when the magic is missing or a
// frame header, palette or pixel block does not lie inside it.
bool unscramble_gif_block(uint8_t *block, size_t length, uint32_t palette_handle);
uint32_t gif_word(const uint8_t *block, size_t offset);
