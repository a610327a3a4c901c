// The symbol-map reader over any image bytes, loaded at 0x400000: the
// .diviror section named by the headers (or, failing that, a header the
// input's first word places), the header, the routine of a few addresses
// and its entry. An entry's index is in the table; a name lies in the image
// with its terminator; the traceback's name fits its 81 characters.
#include "fuzz_support.h"
#include "runtime/core/map_reading.h"

#include <cstring>

namespace {

using namespace map_reading;

constexpr uint32_t kBase = 0x400000;

void check_entry(const image &memory, const map_header &map, uint32_t index)
{
    entry found{};
    if (!read_entry(memory, map, index, &found))
        return;
    fuzz::require(index < map.code_count, "an entry past the table");
    if (!found.name)
        return;
    auto at = static_cast<size_t>(reinterpret_cast<const unsigned char *>(found.name) - memory.bytes);
    fuzz::require(at < memory.size, "a name outside the image");
    fuzz::require(memchr(found.name, 0, memory.size - at) != nullptr, "a name without its terminator in the image");
    char *text = static_cast<char *>(std::malloc(kRoutineNameLength + 1));
    routine_name(found.name, text);
    fuzz::require(std::strlen(text) <= kRoutineNameLength, "a routine name past its length");
    std::free(text);
    size_t record = record_name_length(found.name);
    fuzz::require(record <= 256 && record <= std::strlen(found.name), "a record name longer than the name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *bytes = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    std::memcpy(bytes, data, size);
    image memory{bytes, kBase, static_cast<uint32_t>(size)};
    uint32_t header = section_address(memory, kBase, ".diviror");
    if (header == 0 && size >= 4)
        header = kBase + memory.word(kBase);
    map_header map{};
    if (read_header(memory, header, &map)) {
        fuzz::require(memory.at(header, 20) != nullptr, "a header outside the image");
        const uint32_t addresses[] = {map.image_base, map.image_base + 0x1000, map.image_base + 0x1234,
                                      map.image_end - 1, map.image_end, kBase + 0x1010, 0xFFFFFFFFu};
        for (uint32_t address : addresses) {
            int32_t index = routine_entry(memory, map, address);
            fuzz::require(index >= -1, "an entry index below -1");
            if (index >= 0) {
                fuzz::require(static_cast<uint32_t>(index) < map.code_count, "an entry index past the table");
                check_entry(memory, map, static_cast<uint32_t>(index));
            }
        }
        check_entry(memory, map, 0);
        check_entry(memory, map, map.code_count - 1);
    }
    std::free(bytes);
    return 0;
}
