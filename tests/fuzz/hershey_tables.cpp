// Hershey tables and driver files from outside: the input is, after a
// selector byte, a table image (HERSHEY.FNT) or the text of system.ini and a
// driver file's tail. A table the checks accept is drawn glyph by glyph:
// every walk stays inside the stroke words (ASan), every polyline has 2 to
// 150 points, and every end point is a saturated INTEGER*2 pair.
#include "graphics/hershey_fonts.h"
#include "fuzz_support.h"

#include <cstring>
#include <vector>

using namespace hershey;

namespace {

struct checking_sink : polyline_sink {
    int lines = 0;
    void polyline(const int16_t *, const int16_t *, int n) override
    {
        fuzz::require(n >= 2 && n <= kMaxPoints, "polyline of 2 to 150 points");
        ++lines;
    }
};

void table_image(const uint8_t *data, size_t size)
{
    // A copy of its own size, so that a read past it is caught.
    std::vector<uint8_t> copy(data, data + size);
    table_view view{};
    const table_check c = check_image(copy.data(), copy.size(), &view);
    if (c != table_check::ok)
        return;
    fuzz::require(20 + 2 * (size_t(view.slots) + size_t(view.words)) <= size, "counts fit the file");
    const matrix m = text_matrix(size % 360, static_cast<float>(size % 97));
    for (int g = 0; g <= kGlyphSlots + 1; ++g) {
        checking_sink sink;
        int16_t ex = 0, ey = 0;
        const bool drawn = draw_glyph(view, g, 100, 100, m, 1.0 + (g % 5), sink, &ex, &ey);
        fuzz::require(drawn == (g <= kGlyphSlots), "range of glyph numbers");
    }
}

void driver_files(const uint8_t *data, size_t size)
{
    // The text of system.ini up to a NUL, its lines fed in turn; then 16 bytes of tail.
    const uint8_t *nul = static_cast<const uint8_t *>(memchr(data, 0, size));
    const size_t text = nul ? static_cast<size_t>(nul - data) : size;
    std::vector<char> ini(data, data + text);
    ini.push_back(0);
    driver_path_finder finder;
    char *line = ini.data();
    while (*line && !finder.done) {
        char *end = strchr(line, '\n');
        char saved = 0;
        if (end) {
            saved = end[1];
            end[1] = 0;
        }
        finder.feed(line);
        if (!end)
            break;
        end[1] = saved;
        line = end + 1;
    }
    fuzz::require(strlen(finder.path) < sizeof finder.path, "path within its buffer");
    fuzz::require(!finder.found || finder.path[1] == ':', "a path starts at its drive");
    if (nul && size - text - 1 >= 16) {
        const uint8_t *tail = nul + 1;
        const int64_t file_size = static_cast<int64_t>(size - text - 1) * 97;
        const int64_t d = appended_table_distance(tail, file_size);
        fuzz::require(d == -1 || (d >= 20 && d <= file_size), "distance within the file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        driver_files(data + 1, size - 1);
    else
        table_image(data + 1, size - 1);
    return 0;
}
