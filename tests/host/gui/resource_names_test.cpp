// Resources by name natively: the name forms, the bucket hash, the module
// list, the image cache's lookup over a recording loader, the colour wash,
// the recolouring plans and the links of unpacked GIF blocks.
#include "dialog_fake_platform.h"
#include "gui/dialog/resource_names.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- Name forms ----------------------------------------------------------------------
TEST(resource_names, forms)
{
    // 259 characters between the brackets are the most a file name may have. One more gives the
    // form nothing, with an empty file and no error.
    const std::string long_name = "{" + std::string(259, 'f') + "}";
    const std::string too_long = "{" + std::string(260, 'f') + "}";
    // Only a bracket at the very start leaves the module form, so "x{1}" stays a module name.
    // Blanks after the opening bracket are skipped, while blanks before the closing one stay part
    // of a file name: "{  a b }" gives "a b ". A number is read up to the first character that is
    // no digit, so "{\t42x}" gives 42, and it wraps to 32 signed bits, so 4294967295 becomes -1.
    const struct {
        std::string name;
        int32_t type;
        resource_name_form form;
        int32_t number;
        std::string file;
    } cases[] = {
        {"PIC", 0, resource_name_form::module, 0, ""},
        {"{123}", 0, resource_name_form::number, 123, ""},
        {"{ 123 }", 1, resource_name_form::number, 123, ""},
        {"{\t42x}", 2, resource_name_form::number, 42, ""},
        {"{4294967295}", 0, resource_name_form::number, -1, ""},
        {"{c:\\pics\\a.bmp}", 0, resource_name_form::file, 0, "c:\\pics\\a.bmp"},
        {"{  a b }", 3, resource_name_form::file, 0, "a b "},
        {"{}", 0, resource_name_form::file, 0, ""},
        {long_name, 0, resource_name_form::file, 0, std::string(259, 'f')},
        {too_long, 0, resource_name_form::nothing, 0, ""},
        {"x{1}", 0, resource_name_form::module, 0, ""},
    };
    // Number and file are checked for every form, so a form that does not use one of them must
    // still leave it at 0 or empty.
    for (const auto &c : cases) {
        resource_name out;
        read_resource_name(c.name.c_str(), c.type, &out);
        EXPECT_EQ(out.form, c.form) << c.name;
        EXPECT_EQ(out.number, c.number) << c.name;
        EXPECT_EQ(std::string(out.file), c.file) << c.name;
    }
}

TEST(resource_names, faults)
{
    // The closing bracket has to be the last character: "{a}b" has one and fails just as "{abc"
    // does. The number form is refused for type 3, and "{ 7 }" shows that leading blanks do not
    // hide a number from that check.
    const struct {
        const char *name;
        int32_t type;
        const char *message;
    } cases[] = {
        {"{abc", 0, "Close curly bracket is not last character in resource name"},
        {"{", 1, "Close curly bracket is not last character in resource name"},
        {"{a}b", 0, "Close curly bracket is not last character in resource name"},
        {"{123}", 3, "Curly bracket/integer form is not available in this context"},
        {"{ 7 }", 3, "Curly bracket/integer form is not available in this context"},
    };
    for (const auto &c : cases) {
        resource_name out;
        try {
            read_resource_name(c.name, c.type, &out);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.name << " passed";
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

// A literal in read-only memory: reading its form writes nothing.
TEST(resource_names, the_callers_name_is_never_written)
{
    static const char name[] = "{some file.bmp}";
    // The call works on the array copy, and the constant stays untouched as the text to compare it
    // with afterwards. Copying sizeof name bytes takes the terminator along.
    char copy[sizeof name];
    memcpy(copy, name, sizeof name);
    resource_name out;
    read_resource_name(copy, 0, &out);
    EXPECT_STREQ(copy, name);
    EXPECT_STREQ(out.file, "some file.bmp");
}

TEST(resource_names, bucket_hash)
{
    // h = 3h + c over signed bytes, masked once at the end.
    auto model = [](const std::string &s) {
        // Unsigned arithmetic wraps modulo 2^32 and the low byte of a sum or product depends only
        // on the low bytes that go in, so one mask at the end gives the same bucket as a mask at
        // each step.
        uint32_t h = 0;
        for (char c : s)
            h = h * 3 + static_cast<uint32_t>(static_cast<signed char>(c));
        return h & 0xFF;
    };
    // Buckets worked out by hand, to pin the hash independently of the model. "AB" is 65 * 3 + 66
    // = 261, which leaves 5; "\x80\x01" is -128 * 3 + 1 = -383, which leaves 0x81.
    const struct {
        const char *name;
        uint32_t bucket;
    } cases[] = {{"", 0}, {"A", 65}, {"AB", (65 * 3 + 66) & 0xFF}, {"\xFF", 0xFF}, {"\x80\x01", (-128 * 3 + 1) & 0xFF}};
    for (const auto &c : cases)
        EXPECT_EQ(resource_bucket(c.name), c.bucket) << c.name;
    // Longer names and bytes above 0x7F are compared with the model, which sign-extends each byte
    // before adding it.
    for (const char *s : {"PIC", "{c:\\a long file name.bmp}", "\xE9t\xE9", "anim"})
        EXPECT_EQ(resource_bucket(s), model(s)) << s;
}

// ---- Module list -------------------------------------------------------------------
TEST(resource_names, modules_newest_first_none_twice)
{
    // The list head is global, so it is emptied first; the exact list compared below would
    // otherwise include modules added earlier.
    resource_libraries = nullptr;
    // The two integers serve only as distinct addresses to stand for module handles; their values
    // are not used.
    int a = 0, b = 0;
    ASSERT_NE(add_resource_library("BROXLIBC", &a), nullptr);
    ASSERT_NE(add_resource_library("pics_one.dll", &b), nullptr);
    // A name already listed gives null whatever its case, and no new entry. The null module passed
    // here plays no part, as the name alone decides.
    for (const char *again : {"broxlibc", "PICS_ONE.DLL", "Pics_One.dll"})
        EXPECT_EQ(add_resource_library(again, nullptr), nullptr) << again;
    std::vector<std::string> names;
    for (resource_library *l = resource_libraries; l; l = l->next)
        names.push_back(l->name);
    // New modules go to the head of the list and keep the spelling they were first added with, so
    // the refused spellings leave no trace.
    EXPECT_EQ(names, (std::vector<std::string>{"pics_one.dll", "BROXLIBC"}));
    EXPECT_EQ(resource_libraries->module, &b);
}

// ---- The cache over a recording loader ---------------------------------------------
struct fake_platform {
    // A file exists for the loader if it has a key here, even when its time is 0. That lets a test
    // describe a file that loads but whose time is unknown.
    std::map<std::string, uint32_t> file_times;        // files on disk
    // Keyed by name and type together. Only the presence of a key counts; the stored value is not
    // read.
    std::map<std::pair<std::string, int>, int> found;  // module resources
    // Loads and releases in the order they happen, failed loads included. Queries for a file's
    // time are not recorded, so tests can count loads alone.
    std::vector<std::string> calls;
    // The next made-up handle. It grows by one for each successful load, so a reload can be told
    // from a cached handle by comparing pointers. The handles are never dereferenced.
    uintptr_t next = 0x1000;
};
// The loader functions take no context argument, so they reach their state through this one
// global, which the fixture replaces before each test.
fake_platform platform;

// The call is logged before the outcome is known, so an attempt on a missing file counts as well.
// A null result stands for a failed load.
void *fake_from_file(const char *file, int32_t type)
{
    platform.calls.push_back("file " + std::string(file) + " " + std::to_string(type));
    return platform.file_times.count(file) ? reinterpret_cast<void *>(platform.next++) : nullptr;
}
// Works as fake_from_file does, but a resource must match in both name and type: one set up for
// type 0 is not found for type 1.
void *fake_from_modules(const char *name, int32_t type)
{
    platform.calls.push_back("module " + std::string(name) + " " + std::to_string(type));
    return platform.found.count({name, type}) ? reinterpret_cast<void *>(platform.next++) : nullptr;
}
// The handle is logged in decimal, so a test that expects a release must build its string with
// std::to_string too.
void fake_release(void *handle, int32_t type)
{
    platform.calls.push_back("release " + std::to_string(reinterpret_cast<uintptr_t>(handle)) + " " +
                             std::to_string(type));
}
uint32_t fake_file_time(const char *file)
{
    // Uses find and not operator[], which would insert the name and so make a missing file
    // loadable in fake_from_file. A missing file and a file recorded with time 0 both give 0.
    auto f = platform.file_times.find(file);
    return f == platform.file_times.end() ? 0 : f->second;
}
// Filled in by position: load from file, load from modules, release, file time.
const resource_loader kFake = {fake_from_file, fake_from_modules, fake_release, fake_file_time};

// Gives each cache test an empty bucket table and a blank fake platform, and sends lookups through
// the recording loader.
class cache : public testing::Test {
protected:
    void SetUp() override
    {
        platform = fake_platform{};
        // Each bucket is the head of a chain of entries, and null means an empty chain.
        buckets.assign(kBuckets, nullptr);
    }
    // A release of 0 asks for an ordinary lookup. What 1 does depends on the type, as the tests
    // for types 0 and 3 below show.
    void *lookup(const char *name, int32_t type, int32_t release = 0)
    {
        return cached_resource(buckets.data(), name, type, release, kFake);
    }
    size_t entries() const
    {
        // Counts over every bucket and not just the expected one, so a duplicate filed under
        // another bucket would be noticed.
        size_t n = 0;
        for (void *b : buckets)
            for (auto *e = static_cast<resource_cache_entry *>(b); e; e = e->next)
                ++n;
        return n;
    }
    std::vector<void *> buckets;
};

TEST_F(cache, numbers_are_not_looked_up)
{
    // The number itself comes back as the pointer value. Nothing is loaded, so there is nothing to
    // cache or release, and the result must not be dereferenced.
    EXPECT_EQ(lookup("{123}", 0), reinterpret_cast<void *>(123));
    EXPECT_EQ(lookup("{ 123 }", 2), reinterpret_cast<void *>(123));
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_EQ(entries(), 0u);
}

TEST_F(cache, a_module_resource_is_loaded_once)
{
    platform.found[{"PIC", 0}] = 1;
    void *first = lookup("PIC", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lookup("PIC", 0), first);
    // One logged call for two lookups shows that the second was answered from the cache.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"module PIC 0"}));
    resource_cache_entry *e = find_cached_resource(buckets.data(), "PIC", 0);
    ASSERT_NE(e, nullptr);
    // A module resource has no file behind it, so its time stays 0.
    EXPECT_EQ(e->file_time, 0u);
    EXPECT_EQ(e->handle, first);
    EXPECT_EQ(find_cached_resource(buckets.data(), "pic", 0), nullptr);  // case matters
}

TEST_F(cache, one_name_of_two_types_makes_two_entries)
{
    // resource_bucket takes only the name, so both types hash alike and the search has to compare
    // the type as well.
    platform.found[{"BOTH", 0}] = 1;
    platform.found[{"BOTH", 1}] = 1;
    void *bitmap = lookup("BOTH", 0), *icon = lookup("BOTH", 1);
    EXPECT_NE(bitmap, icon);
    EXPECT_EQ(entries(), 2u);
}

TEST_F(cache, a_name_found_nowhere_adds_no_entry)
{
    EXPECT_EQ(lookup("NOPE", 0), nullptr);
    EXPECT_EQ(lookup("{missing.bmp}", 0), nullptr);
    EXPECT_EQ(lookup(nullptr, 0), nullptr);
    // 300 characters are over the limit of 259, so read_resource_name gives the form nothing.
    EXPECT_EQ(lookup(("{" + std::string(300, 'x') + "}").c_str(), 0), nullptr);
    EXPECT_EQ(entries(), 0u);
    // The two calls are the module search for NOPE and the file load of missing.bmp; the null name
    // reaches no loader either.
    EXPECT_EQ(platform.calls.size(), 2u);  // the over-long file name is not tried
}

TEST_F(cache, a_changed_file_is_loaded_again_into_its_entry)
{
    platform.file_times["a.bmp"] = 500;
    void *first = lookup("{a.bmp}", 0);
    // The entry's address is kept to show later that the reload reuses this entry rather than
    // adding a second one.
    resource_cache_entry *e = find_cached_resource(buckets.data(), "{a.bmp}", 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->file_time, 500u);
    EXPECT_EQ(lookup("{a.bmp}", 0), first);
    // Moving the time from 500 to 501 makes the stored handle stale. The lookup before this one
    // saw an equal time and returned the old handle.
    platform.file_times["a.bmp"] = 501;
    void *second = lookup("{a.bmp}", 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(find_cached_resource(buckets.data(), "{a.bmp}", 0), e);
    EXPECT_EQ(e->file_time, 501u);
    EXPECT_EQ(entries(), 1u);
    EXPECT_EQ(platform.calls.back(), "file a.bmp 0");
    // The old handle is released before the new one is loaded. The first handle of a test is
    // 0x1000, so the logged text is "release 4096 0".
    EXPECT_EQ(platform.calls[platform.calls.size() - 2],
              "release " + std::to_string(reinterpret_cast<uintptr_t>(first)) + " 0");
}

TEST_F(cache, a_file_of_unknown_time_is_kept)
{
    // The file loads, but its time is stored as 0, which counts as unknown. A later real time of 9
    // then has nothing to be compared with, and the handle stays.
    platform.file_times["t.bmp"] = 0;
    void *first = lookup("{t.bmp}", 0);
    ASSERT_NE(first, nullptr);
    platform.file_times["t.bmp"] = 9;
    EXPECT_EQ(lookup("{t.bmp}", 0), first);
}

TEST_F(cache, the_release_flag_reloads_at_the_next_lookup)
{
    platform.found[{"PIC", 0}] = 1;
    // For type 0 the release flag still returns a usable handle; it only marks the entry, so that
    // the next lookup loads anew.
    void *fresh = lookup("PIC", 0, 1);
    EXPECT_EQ(find_cached_resource(buckets.data(), "PIC", 0)->flags & kReloadAtNextLookup, 1u);
    void *again = lookup("PIC", 0);
    EXPECT_NE(again, fresh);
    // The reload clears the mark when the lookup does not ask for release again, so the third
    // lookup finds the handle cached.
    EXPECT_EQ(find_cached_resource(buckets.data(), "PIC", 0)->flags & kReloadAtNextLookup, 0u);
    EXPECT_EQ(lookup("PIC", 0), again);
}

TEST_F(cache, images_kept_and_released)
{
    platform.found[{"IMG", 3}] = 1;
    void *kept = lookup("IMG", 3, 0);
    EXPECT_EQ(lookup("IMG", 3, 0), kept);
    // For type 3 the release flag acts at once on a kept image: the caller gets null and not a
    // last use of the handle.
    EXPECT_EQ(lookup("IMG", 3, 1), nullptr);  // done with it: destroyed
    EXPECT_EQ(find_cached_resource(buckets.data(), "IMG", 3)->handle, nullptr);
    // The emptied entry stays in its chain and is filled by this lookup, so the count remains one.
    void *again = lookup("IMG", 3, 0);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, kept);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(cache, a_missing_reload_leaves_the_entry_empty)
{
    platform.found[{"PIC", 0}] = 1;
    // Loading with the release flag is what forces the second lookup back to the loader; without
    // it the cached handle would hide that the resource is gone.
    lookup("PIC", 0, 1);
    platform.found.clear();
    EXPECT_EQ(lookup("PIC", 0), nullptr);
    resource_cache_entry *e = find_cached_resource(buckets.data(), "PIC", 0);
    // A failed reload does not unlink the entry, so whoever finds an entry must still check its
    // handle for null.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->handle, nullptr);
}

TEST_F(cache, dialog_templates_are_not_cached)
{
    // Type 4 goes to the loader without leaving an entry, even when the load succeeds.
    platform.found[{"DLG", 4}] = 1;
    EXPECT_NE(lookup("DLG", 4), nullptr);
    EXPECT_EQ(lookup("{a.dlg}", 4), nullptr);
    EXPECT_EQ(entries(), 0u);
}

TEST(resource_names, is_new_file)
{
    // The time source answers 7 each time. A stored time of 8 counts as new although the file is
    // older, so the test is for a difference and not for a later time. An empty or null name and a
    // stored time of 0 give 0.
    const struct {
        const char *file;
        uint32_t stored;
        int expected;
    } cases[] = {{"", 5, 0}, {nullptr, 5, 0}, {"f", 0, 0}, {"f", 7, 0}, {"f", 8, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(is_new_file(c.file, c.stored, [](const char *) { return 7u; }), c.expected)
            << (c.file ? c.file : "null") << " " << c.stored;
}

// ---- Bitmap tools -------------------------------------------------------------------
TEST(resource_names, colour_wash)
{
    // The values fit an index with red in bits 0 to 2, green in bits 3 to 5 and blue in bits 6 and
    // 7, each scaled to 255 and cut to a whole number. Index 100 has red 4, green 4 and blue 1: 4
    // * 255 / 7 gives 145 and 1 * 255 / 3 gives 85.
    const struct {
        int index;
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0}, {9, 36, 36, 0}, {100, 145, 145, 85}, {255, 255, 255, 255}, {7, 255, 0, 0},
                 {56, 0, 255, 0}, {192, 0, 0, 255}};
    for (const auto &c : cases) {
        uint8_t rgb[3];
        colour_wash_entry(c.index, rgb);
        EXPECT_EQ(rgb[0], c.r) << c.index;
        EXPECT_EQ(rgb[1], c.g) << c.index;
        EXPECT_EQ(rgb[2], c.b) << c.index;
    }
}

TEST(resource_names, recolour_plans)
{
    // All plans start from an 18 by 18 image. Modes 3 and 4 add one column and one row and ask for
    // the extra edge; mode 5 widens it to 21, keeps the height and starts the source at column 4.
    const struct {
        int mode, width, height, source_x;
        bool edge;
    } cases[] = {{1, 18, 18, 0, false}, {2, 18, 18, 0, false}, {3, 19, 19, 0, true},
                 {4, 19, 19, 0, true},  {5, 21, 18, 4, false}};
    for (const auto &c : cases) {
        recolour_plan p = plan_recolour(c.mode, 18, 18);
        EXPECT_EQ(p.width, c.width) << c.mode;
        EXPECT_EQ(p.height, c.height) << c.mode;
        EXPECT_EQ(p.source_x, c.source_x) << c.mode;
        EXPECT_EQ(p.extra_edge, c.edge) << c.mode;
    }
    // The last argument, 5, is the colour a pixel is compared with. Modes 1 and 3 change a pixel
    // equal to it; mode 2 leaves an equal one and mode 4 changes a different one. The mode 5 rows
    // lie on either side of column 4, where its plan starts the source.
    const struct {
        int mode, x;
        uint32_t pixel;
        bool changed;
    } pixels[] = {{1, 9, 5, true},  {1, 9, 6, false}, {3, 0, 5, true},  {2, 9, 5, false}, {4, 9, 6, true},
                  {5, 3, 6, true},  {5, 4, 5, false}, {9, 0, 5, false}};
    for (const auto &c : pixels)
        EXPECT_EQ(recolour_pixel(c.mode, c.x, c.pixel, 5), c.changed) << c.mode << " " << c.x;
}

// ---- Unpacked GIF blocks ------------------------------------------------------------
// A block: width, height, frames as (w, h, own palette entries), a global
// palette of `global` entries.
std::vector<uint8_t> gif_block(uint32_t global, const std::vector<std::array<uint32_t, 3>> &frames)
{
    // The vector starts out zeroed, so header fields that are not set below read as 0.
    std::vector<uint8_t> b(gif_field::kPalette + global * 3);
    // Copies by memcpy because a palette of three-byte entries can leave later headers off a
    // 4-byte boundary. It asks for b.data() on each call, as a resize may have moved the storage.
    auto put = [&](size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); };
    put(0, kGifMagic);
    put(gif_field::kWidth, 10);
    put(gif_field::kHeight, 10);
    put(gif_field::kFrames, static_cast<uint32_t>(frames.size()));
    put(gif_field::kPaletteCount, global);
    for (uint32_t i = 0; i < global * 3; ++i)
        b[gif_field::kPalette + i] = static_cast<uint8_t>(i);
    for (const auto &f : frames) {
        size_t at = b.size();
        // A frame is its header, its own palette of three bytes an entry and one byte a pixel. The
        // resize fills all of it with 0x5A, and the header is cleared afterwards.
        b.resize(at + gif_field::kFrameHeader + f[2] * 3 + f[0] * f[1], 0x5A);
        memset(b.data() + at, 0, gif_field::kFrameHeader);
        put(at + gif_field::kFrameWidth, f[0]);
        put(at + gif_field::kFrameHeight, f[1]);
        put(at + gif_field::kFramePaletteCount, f[2]);
        // A junk link, so that a correct next pointer, or the 0 of the last frame, can only come
        // from the unpacking code.
        put(at + gif_field::kNext, 0xEEEEEEEE);
    }
    return b;
}

// The block in memory below 4 GB, where its 32-bit links can point.
uint8_t *low_copy(const std::vector<uint8_t> &b)
{
    // The links are written into this copy, so the caller's vector stays as built and can be used
    // for further cases.
    uint8_t *p = host::low_memory(b.size() + 1);
    memcpy(p, b.data(), b.size());
    return p;
}

// Cuts a pointer to the 32 bits a link holds. Nothing is lost only because low_copy places the
// block below 4 GB.
uint32_t at(const uint8_t *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

TEST(gif_blocks, links_of_two_frames)
{
    // The first frame is 3 by 2 and has no palette of its own; the second is 2 by 2 with two
    // entries.
    std::vector<uint8_t> b = gif_block(4, {{{3, 2, 0}}, {{2, 2, 2}}});
    uint8_t *p = low_copy(b);
    ASSERT_TRUE(unscramble_gif_block(p, b.size(), 0x1234));
    using namespace gif_field;
    // The global palette takes 4 * 3 = 12 bytes. The first frame has no palette bytes, so the
    // second header follows its 3 * 2 = 6 pixels.
    uint8_t *f1 = p + kPalette + 12, *f2 = f1 + kFrameHeader + 6;
    EXPECT_EQ(gif_word(p, kFirstFrame), at(f1));
    EXPECT_EQ(gif_word(p, kLastFrame), at(f2));
    EXPECT_EQ(gif_word(p, kPaletteHandle), 0u);
    EXPECT_EQ(gif_word(f1, kNext), at(f2));
    EXPECT_EQ(gif_word(f2, kNext), 0u);
    EXPECT_EQ(gif_word(f1, kFramePalette), at(p + kPalette));  // the global palette and its count
    EXPECT_EQ(gif_word(f1, kFramePaletteCount), 4u);
    EXPECT_EQ(gif_word(f1, kPixels), at(f1 + kFrameHeader));
    EXPECT_EQ(gif_word(f2, kFramePalette), at(f2 + kFrameHeader));  // its own, right behind its header
    EXPECT_EQ(gif_word(f2, kFramePaletteCount), 2u);
    // The pixels come after the frame's own palette of 2 * 3 = 6 bytes.
    EXPECT_EQ(gif_word(f2, kPixels), at(f2 + kFrameHeader + 6));
    // The handle passed to the call goes into every frame, whichever palette the frame uses, while
    // the block's own handle field stays 0.
    EXPECT_EQ(gif_word(f1, kFramePaletteHandle), 0x1234u);
    EXPECT_EQ(gif_word(f2, kFramePaletteHandle), 0x1234u);
}

TEST(gif_blocks, what_does_not_fit_is_refused)
{
    using namespace gif_field;
    const std::vector<uint8_t> good = gif_block(4, {{{3, 2, 0}}, {{2, 2, 2}}});
    // Copies the good block and replaces one 32-bit word, so a row differs from a valid block in a
    // single field.
    auto with_word = [&](size_t offset, uint32_t v) {
        std::vector<uint8_t> b = good;
        memcpy(b.data() + offset, &v, 4);
        return b;
    };
    const size_t f1 = kPalette + 12, f2 = f1 + kFrameHeader + 6;
    // Two rows catch sizes worked out in 32 bits. 0x55555556 entries of three bytes wrap to 2, and
    // a width of 2 times a height of 0x80000000 wraps to 0, so both would seem to fit. A third
    // palette entry in the second frame needs 9 + 4 bytes where 6 + 4 are left.
    const struct {
        const char *what;
        std::vector<uint8_t> block;
        size_t length;
    } cases[] = {
        {"no magic", with_word(0, 0xDB12DB13), good.size()},
        {"shorter than a header", good, kPalette - 1},
        {"1000 frames", with_word(kFrames, 1000), good.size()},
        {"a negative frame count", with_word(kFrames, 0xFFFFFFFF), good.size()},
        {"a global palette past the end", with_word(kPaletteCount, 0x55555556), good.size()},
        {"a frame's palette past the end", with_word(f2 + kFramePaletteCount, 3), good.size()},
        {"pixels past the end", with_word(f1 + kFrameWidth, 0x10000), good.size()},
        {"pixel count wrapping", with_word(f2 + kFrameHeight, 0x80000000), good.size()},
        {"the last pixel cut", good, good.size() - 1},
        {"a header cut", good, f2 + kFrameHeader - 1},
    };
    for (const auto &c : cases) {
        // Each row gets its own copy. In the rows that cut the block the memory is still whole, so
        // the refusal has to come from the length passed.
        uint8_t *p = low_copy(c.block);
        EXPECT_FALSE(unscramble_gif_block(p, c.length, 0)) << c.what;
    }
    // The unchanged block passes, which ties each refusal above to its one change. A block of no
    // frames passes too, though bytes follow the palette.
    EXPECT_TRUE(unscramble_gif_block(low_copy(good), good.size(), 0));
    EXPECT_TRUE(unscramble_gif_block(low_copy(with_word(kFrames, 0)), good.size(), 0));
}

}  // namespace
