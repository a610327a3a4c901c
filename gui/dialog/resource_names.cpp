// Resources by name, the pure part (resource_names.h).
#include "resource_names.h"
#include "ascii_case.h"
#include "info_table.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>

// Finds resources by name and keeps their handles. cached_resource first has read_resource_name
// sort the name into a form: a number is itself the handle, while a file or module name is looked
// up in hashed buckets and loaded through the caller's functions when no usable handle is there.
// Entries stay in their bucket after a release, with a null handle, and are filled again later.
// The rest is independent of the cache: the list of modules, the arithmetic for palettes and
// recoloured bitmaps, and the rebuilding of links inside a GIF block.
resource_library *resource_libraries;
void **image_cache_buckets;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The caller owns the copy; text must not be null.
char *own_copy(const char *text)
{
    size_t n = strlen(text) + 1;
    auto *copy = static_cast<char *>(malloc(n));
    confirm(copy);
    memcpy(copy, text, n);
    return copy;
}

// Copies bytes because a frame can start at any address after the pixels before it, aligned or
// not.
void put_word(uint8_t *block, size_t offset, uint32_t value) { memcpy(block + offset, &value, sizeof value); }

// The link fields are 32 bits wide, so just the low half of a 64-bit address is kept.
uint32_t address_of(const uint8_t *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void read_resource_name(const char *name, int32_t type, resource_name *out)
{
    // Set first, so every early return leaves a complete result.
    out->form = resource_name_form::module;
    out->number = 0;
    out->file[0] = 0;
    if (name[0] != '{')
        return;
    const size_t length = strlen(name);
    if (length < 2 || name[length - 1] != '}')
        dialog_fatal("Close curly bracket is not last character in resource name");
    // end is the closing bracket itself and is not part of the name.
    const char *inside = name + 1, *end = name + length - 1;
    // Blanks are skipped at the front only; those before the closing bracket stay in a file name.
    while (inside < end && is_blank(*inside))
        ++inside;
    // The first character decides, and what follows the digits is ignored: "{12ab}" is the number
    // 12.
    if (inside < end && *inside >= '0' && *inside <= '9') {
        if (type == 3)
            dialog_fatal("Curly bracket/integer form is not available in this context");
        // Unsigned, so a long number wraps round in a defined way: "{4294967295}" ends as -1.
        uint32_t value = 0;
        for (; inside < end && *inside >= '0' && *inside <= '9'; ++inside)
            value = value * 10 + static_cast<uint32_t>(*inside - '0');
        out->form = resource_name_form::number;
        out->number = static_cast<int32_t>(value);
        return;
    }
    const size_t n = static_cast<size_t>(end - inside);
    // Too long a name is refused, not cut, since a shortened name could match another file.
    if (n > kLongestFileName) {
        out->form = resource_name_form::nothing;
        return;
    }
    memcpy(out->file, inside, n);
    out->file[n] = 0;
    out->form = resource_name_form::file;
}

void allocate_image_cache()
{
    // A second call must keep the table, which may already hold entries.
    if (image_cache_buckets)
        return;
    image_cache_buckets = static_cast<void **>(calloc(kBuckets, sizeof(void *)));
    confirm(image_cache_buckets);
}

uint32_t resource_bucket(const char *name)
{
    return info_bucket(name);
}

resource_library *add_resource_library(const char *name, void *module)
{
    // The first registration wins; the module passed for a repeated name is not stored.
    for (resource_library *l = resource_libraries; l; l = l->next)
        if (same_ignoring_case(l->name, name))
            return nullptr;
    auto *node = static_cast<resource_library *>(malloc(sizeof(resource_library)));
    confirm(node);
    *node = {resource_libraries, module, own_copy(name)};
    resource_libraries = node;
    return node;
}

int is_new_file(const char *file, uint32_t stored, uint32_t (*file_time)(const char *))
{
    // A stored time of 0 means none is known, so the cached object is kept.
    if (!file || !*file || stored == 0)
        return 0;
    // Any difference counts, an older time included, and so does a time that can no longer be
    // read.
    return file_time(file) != stored;
}

// Type and exact spelling must both match, so one name can have an entry for each type.
resource_cache_entry *find_cached_resource(void **buckets, const char *name, int32_t type)
{
    auto *entry = static_cast<resource_cache_entry *>(buckets[resource_bucket(name)]);
    for (; entry; entry = entry->next)
        if (entry->type == type && strcmp(entry->name, name) == 0)
            return entry;
    return nullptr;
}

void *cached_resource(void **buckets, const char *name, int32_t type, int32_t release, const resource_loader &loader)
{
    if (!name)
        return nullptr;
    resource_name form;
    read_resource_name(name, type, &form);
    if (form.form == resource_name_form::number)
        return reinterpret_cast<void *>(static_cast<intptr_t>(form.number));
    if (form.form == resource_name_form::nothing)
        return nullptr;
    const bool is_file = form.form == resource_name_form::file;
    // A dialog template is a pointer into its module, never cached.
    if (type == 4)
        return is_file ? nullptr : loader.from_modules(name, type);

    resource_cache_entry *entry = find_cached_resource(buckets, name, type);
    if (entry) {
        // The old object goes before the new one is loaded. If that load fails, the entry stays
        // with a null handle and the next lookup tries again.
        if ((entry->flags & kReloadAtNextLookup) ||
            (is_file && is_new_file(form.file, entry->file_time, loader.file_time))) {
            if (entry->handle)
                loader.release(entry->handle, type);
            entry->handle = nullptr;
        } else if (release && type == 3) {
            // With release set, an image that has an entry is destroyed and not reloaded, even if
            // its handle was already null.
            if (entry->handle)
                loader.release(entry->handle, type);
            entry->handle = nullptr;
            return nullptr;
        } else if (entry->handle) {
            return entry->handle;
        }
    }
    void *handle = is_file ? loader.from_file(form.file, type) : loader.from_modules(name, type);
    if (!handle)
        return nullptr;
    if (!entry) {
        entry = static_cast<resource_cache_entry *>(malloc(sizeof(resource_cache_entry)));
        confirm(entry);
        // A reference to the bucket's head, so assigning to it below links the new entry in front.
        void *&head = buckets[resource_bucket(name)];
        *entry = {static_cast<resource_cache_entry *>(head), type, own_copy(name), nullptr, 0, 0};
        head = entry;
    }
    // The reload bit is replaced by the lowest bit of release; the other flags survive.
    entry->flags = (entry->flags & ~kReloadAtNextLookup) | (static_cast<uint32_t>(release) & 1);
    entry->handle = handle;
    entry->file_time = is_file ? loader.file_time(form.file) : 0;
    return handle;
}

void colour_wash_entry(int32_t index, uint8_t rgb[3])
{
    // The index is split into 3 bits of red, 3 of green and 2 of blue, each spread over 0 to 255.
    // Index 157 has the parts 5, 3 and 2 and gives 182, 109, 170.
    rgb[0] = static_cast<uint8_t>((index & 7) * 255 / 7);
    rgb[1] = static_cast<uint8_t>(((index >> 3) & 7) * 255 / 7);
    rgb[2] = static_cast<uint8_t>(((index >> 6) & 3) * 255 / 3);
}

const check_mark_column kCheckMarkTick[7] = {{7, 10, 12}, {8, 11, 13}, {9, 12, 14}, {10, 11, 13},
                                             {11, 10, 12}, {12, 9, 11}, {13, 8, 10}};

// Modes 3 and 4 turn 16 x 16 into 17 x 17; an unknown mode keeps the size.
recolour_plan plan_recolour(int32_t mode, int32_t width, int32_t height)
{
    switch (mode) {
    case 3:
    case 4:
        return {width + 1, height + 1, 0, true};
    case 5:
        return {width + 3, height, 4, false};
    default:
        return {width, height, 0, false};
    }
}

// Modes 1 and 3 pick the background pixels, 2 and 4 all others. Mode 5 looks at the column alone
// and picks 0 to 3.
bool recolour_pixel(int32_t mode, int32_t x, uint32_t pixel, uint32_t background)
{
    switch (mode) {
    case 1:
    case 3:
        return pixel == background;
    case 2:
    case 4:
        return pixel != background;
    case 5:
        return x < 4;
    default:
        return false;
    }
}

// The caller must make sure that four bytes from offset lie inside the block.
uint32_t gif_word(const uint8_t *block, size_t offset)
{
    uint32_t value;
    memcpy(&value, block + offset, sizeof value);
    return value;
}

bool unscramble_gif_block(uint8_t *block, size_t length, uint32_t palette_handle)
{
    using namespace gif_field;
    // 68 bytes cover every fixed field, so the reads below stay inside the block.
    if (!block || length < kPalette || gif_word(block, 0) != kGifMagic)
        return false;
    const uint64_t global_count = gif_word(block, kPaletteCount);
    const int32_t frames = static_cast<int32_t>(gif_word(block, kFrames));
    uint64_t at = kPalette + global_count * 3;  // 64 bits: no count wraps round
    if (at > length || frames < 0)
        return false;
    put_word(block, kFirstFrame, 0);
    put_word(block, kLastFrame, 0);
    put_word(block, kPaletteHandle, 0);
    uint8_t *previous = nullptr;
    for (int32_t i = 0; i < frames; ++i) {
        // at is not above length at the start of a round, so the subtraction cannot wrap.
        if (length - at < kFrameHeader)
            return false;
        uint8_t *frame = block + at;
        const uint64_t own = gif_word(frame, kFramePaletteCount);
        const uint64_t pixels = static_cast<uint64_t>(gif_word(frame, kFrameWidth)) * gif_word(frame, kFrameHeight);
        uint64_t pixel_at = at + kFrameHeader + own * 3;
        // Comparing with the space left avoids a sum that could overflow; the product of two
        // 32-bit sizes fits in 64 bits.
        if (pixel_at > length || pixels > length - pixel_at)
            return false;
        if (previous)
            put_word(previous, kNext, address_of(frame));
        else
            put_word(block, kFirstFrame, address_of(frame));
        put_word(block, kLastFrame, address_of(frame));
        put_word(frame, kNext, 0);
        // A frame without colours of its own borrows the global palette, and takes its count too
        // so that readers need no special case.
        if (own) {
            put_word(frame, kFramePalette, address_of(frame + kFrameHeader));
        } else {
            put_word(frame, kFramePalette, address_of(block + kPalette));
            put_word(frame, kFramePaletteCount, static_cast<uint32_t>(global_count));
        }
        put_word(frame, kFramePaletteHandle, palette_handle);
        put_word(frame, kPixels, address_of(block + pixel_at));
        previous = frame;
        // Pixels take one byte each: a 10 x 10 frame without its own palette moves on by 68 + 100
        // bytes.
        at = pixel_at + pixels;
    }
    return true;
}
