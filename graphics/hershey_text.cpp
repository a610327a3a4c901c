// The Hershey text routines on the current surface: the Fortran entries
// (SET_TEXT_ATTRIBUTE#, DRAW_HERSHEY#, HERTRAN#, the presence tests and the
// initialisations), the process-wide Hershey state, the tables loaded from
// HERSHEY.FNT or from a driver file, and the glyphs of DRAW_TEXT#.
#include "include/stdlib.h"
#include "include/brox/virtual_storage.h"
#include "surfaces.h"
#include "graphics.h"
#include "hershey_fonts.h"
#include "hershey_glyphs.h"
#include "hershey_text.h"
#include "fortran_io/file_handle_api.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"
#include "system/utility/utility.h"

#include <cstring>

namespace {

// Null until registered; system_error then goes straight to exit.
void (*system_error_routine)(const int16_t *code);

// The stroke-word count of each table set up, by its table pointer.
struct known_table {
    uintptr_t pointer;
    // Kept here because the block does not hold it: its first word carries an address instead.
    int32_t words;
};
// One record for each origin. Loading another file replaces loaded_known, after which the earlier
// block's pointer is no longer recognised.
known_table builtin_known, loaded_known;

hershey::matrix state_matrix()
{
    // Stored in the order of the matrix fields: m11, m21, m12, m22.
    const double *t = hershey_state.transformation;
    return {t[0], t[1], t[2], t[3]};
}

// The table behind the table pointer: the glyph indexes follow its first
// word, which holds the address of the stroke words.
hershey::table_view current_table()
{
    // Set-up happens on first use, so drawing needs no earlier initialisation call, and a table
    // chosen beforehand is kept.
    if (hershey_state.state32 == 0) {
        int32_t pointer = 0;
        __initialise_hershey(&pointer);
        hershey_state.state32 = pointer;
    }
    // Goes through uint32_t so that an address in the upper half of memory is not sign-extended.
    const uintptr_t pointer = static_cast<uint32_t>(hershey_state.state32);
    const known_table &known = pointer == loaded_known.pointer ? loaded_known : builtin_known;
    if (pointer != known.pointer)  // a pointer the library did not set: its own table
        return hershey::builtin_table();
    const auto *index = reinterpret_cast<const uint16_t *>(pointer + 4);
    uintptr_t words;
    memcpy(&words, reinterpret_cast<const void *>(pointer), 4);
    // The stroke words start right after the indexes, so the gap gives the number of slots: 7876
    // bytes are 3938 slots.
    const auto slots = static_cast<int32_t>((words - (pointer + 4)) / 2);
    return {slots, index, known.words, reinterpret_cast<const uint16_t *>(words)};
}

// Joins the pure glyph walk to the surface: each stroke list becomes one polyline on the current
// surface.
struct polyline_drawer : hershey::polyline_sink {
    int colour;
    explicit polyline_drawer(int c) : colour(c) {}
    void polyline(const int16_t *x, const int16_t *y, int n) override
    {
        // __win_polyline takes its count by address as a short; lists have at most 150 points, so
        // the value fits.
        const short count = static_cast<short>(n);
        __win_polyline(x, y, &count, &colour);
    }
};

[[noreturn]] void system_error(int16_t code)
{
    // The registered routine goes first; should it return, the process ends with the code, so
    // callers never continue after an error.
    if (system_error_routine)
        system_error_routine(&code);
    exit(code);
}

void check_file_call(int16_t error)
{
    if (error != 0)
        system_error(error);
}

// The whole of a file opened with the Windows API, at most limit bytes.
struct file_bytes {
    HANDLE file = INVALID_HANDLE_VALUE;
    // The object owns the handle and closes it on every way out. A copy would close it a second
    // time.
    ~file_bytes()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
    bool open(const char *path)
    {
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        return file != INVALID_HANDLE_VALUE;
    }
    int64_t size() const
    {
        LARGE_INTEGER n;
        // -1 on failure, which callers must treat as a file with nothing to read.
        return GetFileSizeEx(file, &n) ? n.QuadPart : -1;
    }
    bool read_at(int64_t offset, void *buffer, uint32_t count) const
    {
        LARGE_INTEGER at;
        at.QuadPart = offset;
        DWORD got = 0;
        // Every read sets its own position, so the order of calls does not matter, and a short
        // read counts as a failure.
        return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, buffer, count, &got, nullptr) &&
               got == count;
    }
};

// The driver's path from system.ini, or the default.
void driver_path(const char *windows, char *path, size_t room)
{
    // Enough because init_hershey refuses directories longer than 144: 144 + 11 for the file name
    // + 1 for the zero is 156.
    char ini[160];
    strcpy(ini, windows);
    strcat(ini, "\\system.ini");
    file_bytes f;
    if (!f.open(ini))
        __lumipane_error("file system.ini not present");
    hershey::driver_path_finder finder;
    const int64_t size = f.size();
    char line[201];
    size_t used = 0;
    int64_t at = 0;
    char block[512];
    // A size of -1 skips the loop and leads to the default path.
    while (!finder.done && at < size) {
        // A file of 1300 bytes is read as 512, 512 and 276.
        const uint32_t count = static_cast<uint32_t>(size - at < 512 ? size - at : 512);
        if (!f.read_at(at, block, count))
            break;
        at += count;
        for (uint32_t i = 0; i < count && !finder.done; ++i) {
            line[used++] = block[i];
            // The partial line is kept from one block to the next, so a line crossing a block
            // border is fed whole. A line over 200 characters is fed in pieces, each judged as a
            // line of its own.
            if (block[i] == '\n' || used == sizeof line - 1) {
                line[used] = 0;
                finder.feed(line);
                used = 0;
            }
        }
    }
    // The last line may lack a line feed and would otherwise be missed.
    if (!finder.done && used) {
        line[used] = 0;
        finder.feed(line);
    }
    const char *chosen = finder.found ? finder.path : "c:\\qbex.dir\\wqbex.386";
    strncpy(path, chosen, room - 1);
    // strncpy writes no zero when the path fills the room.
    path[room - 1] = 0;
}

}  // namespace

extern "C" {

hershey_text_state hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0};

// With the table pointer at 0, the next drawing goes back to the library's own table, even if one
// from a file was in use.
void reset_hershey_text_state() { hershey_state = {{1.0, 0.0, 0.0, 1.0}, 1.0, 0, 0}; }

void register_hershey_error_routine(void (*routine)(const int16_t *code)) { system_error_routine = routine; }

// Turns the image into the layout current_table expects, without copying it. The table pointer is
// the address of the W field, which receives the address of the stroke words; the indexes follow 4
// bytes later. N and the header letters stay as they are, so a repeated call gives the same
// result.
void init_hershey_for_WIN32(int32_t *table)
{
    auto *image = static_cast<uint8_t *>(hershey::builtin_table_image());
    if (memcmp(image, hershey::kHeader, sizeof hershey::kHeader) != 0)
        __lumipane_error("error in HERSHEY.FNT");
    int32_t n;
    memcpy(&n, image + 12, 4);
    // The word count comes from here because the W field no longer holds it after the first call.
    const hershey::table_view builtin = hershey::builtin_table();
    const auto words = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(image + 20 + 2 * n));
    memcpy(image + 16, &words, 4);
    builtin_known = {reinterpret_cast<uintptr_t>(image + 16), builtin.words};
    *table = static_cast<int32_t>(builtin_known.pointer);
}

void __initialise_hershey(int32_t *table) { init_hershey_for_WIN32(table); }

// Writes straight into the shared state, so it also switches back from a table loaded from a file.
void INITIALISE_HERSHEY() { __initialise_hershey(&hershey_state.state32); }

// Loads HERSHEY.FNT into a new block and makes it the current table. The block starts with the
// address of the stroke words, then holds the indexes and the words as in the file. It stays
// allocated, since the shared state points into it.
void INITIALISE_HERSHEY_OLD()
{
    static const char kName[] = "HERSHEY.FNT";
    int16_t handle = 0, error = 0;
    OPENR__(kName, &handle, &error, sizeof kName - 1);
    if (error != 0) {
        coua("HERSHEY.FNT: ", 13);
        system_error(error);
    }
    uint8_t header[20];
    const int32_t twenty = 20;
    int32_t got = 0;
    READF__(header, &handle, &twenty, &got, &error);
    check_file_call(error);
    int32_t n, w;
    // The file size is not known here, so the largest possible one is passed, 20 + 2 x 131070
    // bytes. Missing data shows up below, when the read returns fewer bytes than asked for.
    if (got != 20 || hershey::check_header(header, 20 + 2 * 131070u, &n, &w) != hershey::table_check::ok)
        runtime_error<66>();
    const int32_t bytes = 2 * (n + w);
    auto *block = static_cast<uint8_t *>(__vmalloc(static_cast<unsigned>(4 + bytes)));
    if (!block)
        runtime_error<113>();
    memset(block, 0, static_cast<size_t>(4 + bytes));  // committed before the system writes into it
    // The address lies past the 4-byte cell and the n indexes of 2 bytes each.
    const auto words = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block + 4 + 2 * n));
    memcpy(block, &words, 4);
    READF__(block + 4, &handle, &bytes, &got, &error);
    check_file_call(error);
    if (got != bytes ||
        hershey::check_indexes(reinterpret_cast<const uint16_t *>(block + 4), n, w) != hershey::table_check::ok)
        runtime_error<66>();
    CLOSEF__(&handle, &error);
    check_file_call(error);
    // Recorded only after the counts and indexes have passed, because current_table relies on this
    // record without checking again.
    loaded_known = {reinterpret_cast<uintptr_t>(block), w};
    hershey_state.state32 = static_cast<int32_t>(loaded_known.pointer);
}

// Loads the table appended to the driver file and hands its pointer to the caller. Unlike
// INITIALISE_HERSHEY_OLD it does not touch the shared state, so the table is used only once the
// caller stores the pointer there.
void init_hershey(int32_t *table)
{
    char windows[MAX_PATH + 1];
    const UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // Leaves *table unchanged. The upper limit also covers a result larger than the buffer, when
    // Windows returns the size needed.
    if (length == 0 || length > 144)
        return;
    char path[256];
    driver_path(windows, path, sizeof path);
    file_bytes f;
    if (!f.open(path))
        __lumipane_error("file wqbex.386 not present");
    const int64_t size = f.size();
    uint8_t tail[16], header[20];
    // The size is tested first so that the tail's offset cannot be negative.
    const int64_t d = size >= 16 && f.read_at(size - 16, tail, 16) ? hershey::appended_table_distance(tail, size) : -1;
    int32_t n = 0, w = 0;
    // The distance serves as the bytes available, so header, indexes and words must all fit
    // between the table's start and the end of the file.
    if (d < 0 || !f.read_at(size - d, header, 20) ||
        hershey::check_header(header, static_cast<size_t>(d), &n, &w) != hershey::table_check::ok)
        __lumipane_error("file wqbex.386 doesn't contain hershey fonts");
    const uint32_t bytes = 2u * static_cast<uint32_t>(n + w);
    auto *block = static_cast<uint8_t *>(malloc(4 + bytes));
    if (!block)
        __lumipane_error("insufficient memory");
    const auto words = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block + 4 + 2 * n));
    memcpy(block, &words, 4);
    if (!f.read_at(size - d + 20, block + 4, bytes))
        __lumipane_error("reading error");
    if (hershey::check_indexes(reinterpret_cast<const uint16_t *>(block + 4), n, w) != hershey::table_check::ok)
        __lumipane_error("file wqbex.386 doesn't contain hershey fonts");
    loaded_known = {reinterpret_cast<uintptr_t>(block), w};
    *table = static_cast<int32_t>(loaded_known.pointer);
}

void SET_TEXT_ATTRIBUTE(const int16_t *font, const float *size, const float *rotation, const float *slant)
{
    set_text_attribute_and_hershey_state(font, size, rotation, slant);
}

void DRAW_HERSHEY(const int16_t *glyph, const int16_t *x, const int16_t *y, const int32_t *colour, int16_t *ex,
                  int16_t *ey)
{
    // draw_glyph would leave the end point unset for such a number; here the caller gets -1, -1.
    if (*glyph < 0 || *glyph > hershey::kGlyphSlots) {
        *ex = *ey = -1;
        return;
    }
    const hershey::table_view table = current_table();
    polyline_drawer drawer(*colour);
    hershey::draw_glyph(table, *glyph, *x, *y, state_matrix(), hershey_state.scale, drawer, ex, ey);
}

// Differs from DRAW_HERSHEY only for a number out of range: the end point is then the start point,
// so a following glyph would continue from the same place.
void DRAW_HERSHEY1(const int16_t *glyph, const int16_t *x, const int16_t *y, const int32_t *colour, int16_t *ex,
                   int16_t *ey)
{
    if (*glyph < 0 || *glyph > hershey::kGlyphSlots) {
        *ex = *x;
        *ey = *y;
        return;
    }
    DRAW_HERSHEY(glyph, x, y, colour, ex, ey);
}

// Uses the font last set in the shared state. With a font outside 101-114, everything but a space
// gives -1.
void HERTRAN(const char *c, int16_t *glyph, int)
{
    *glyph = static_cast<int16_t>(hershey::map_character(hershey_state.state16, static_cast<unsigned char>(*c)));
}

// Reports glyphs above 3926 as absent even though the table has slots up to 3938; HERSHEY_PRESENT1
// consults the presence bits for them. '[' in font 101, glyph 3927, is such a case.
void HERSHEY_PRESENT(const int16_t *glyph, int16_t *present)
{
    *present = static_cast<int16_t>(*glyph <= hershey::kLastHersheyGlyph ? hershey::present_bit(*glyph) : 0);
}

void HERSHEY_PRESENT1(const int16_t *glyph, int16_t *present)
{
    *present = static_cast<int16_t>(hershey::present_bit(*glyph));
}

}  // extern "C"

int set_text_attribute_and_hershey_state(const int16_t *font, const float *size, const float *rotation,
                                         const float *slant)
{
    // Stored before the call below, so the font number changes even when that call fails; the
    // matrix and size factor then keep their old values.
    hershey_state.state16 = static_cast<int16_t>(*font < 1 ? 1 : *font);
    const int result = __set_text_attribute(font, size, rotation, slant);
    if (result != 0)
        return result;
    const hershey::matrix m = hershey::text_matrix(*rotation, *slant);
    // A size of 0 stands for the normal size; used as it is, it would shrink every glyph to a
    // point.
    hershey_state.scale = *size == 0.0f ? 1.0 : *size;
    hershey_state.transformation[0] = m.m11;
    hershey_state.transformation[1] = m.m21;
    hershey_state.transformation[2] = m.m12;
    hershey_state.transformation[3] = m.m22;
    return result;
}

// Keeps the font and the table pointer, which reset_hershey_text_state clears as well.
void reset_hershey_transformation()
{
    hershey_state.scale = 1.0;
    hershey_state.transformation[0] = 1.0;
    hershey_state.transformation[1] = 0.0;
    hershey_state.transformation[2] = 0.0;
    hershey_state.transformation[3] = 1.0;
}

// Each glyph's end point becomes the next one's origin, so rotated text follows its own baseline
// without any width table.
void draw_hershey_text(const char *text, int x, int y, int colour, int n)
{
    int16_t at_x = static_cast<int16_t>(x), at_y = static_cast<int16_t>(y);
    for (int i = 0; i < n; ++i) {
        int16_t glyph, present = 0;
        HERTRAN(text + i, &glyph, 1);
        // A blank has no strokes and no presence bit to ask for, so it skips the test and only
        // advances.
        if (glyph > 0)
            HERSHEY_PRESENT1(&glyph, &present);
        // Tested character by character, so those before an unmatched one are already drawn when
        // the error is raised.
        if (glyph < 0 || (glyph > 0 && !present))
            __lumipane_error("No matching Hershey character");
        int16_t ex, ey;
        DRAW_HERSHEY(&glyph, &at_x, &at_y, &colour, &ex, &ey);
        at_x = ex;
        at_y = ey;
    }
}
