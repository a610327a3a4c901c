// The printf engine over a bounded buffer: any format text, with every
// argument slot pointing at a string of the input's choosing (so %s and %n
// reach valid storage; the string lies low, so that the same slots read as
// widths stay small). The text stored stays inside its buffer and ends in
// a terminator at the length returned; the engine's errors (291, 297, 298)
// are numbered errors.
#include "fuzz_support.h"
#include "libc/conversion/conversion.h"

#include <cstring>

namespace {

constexpr int kSlots = 512;
constexpr size_t kStringRoom = 4096;

struct arguments {
    uint32_t *slots;
    char *string;
};

arguments &argument_area()
{
    static arguments area = [] {
        unsigned char *memory = fuzz::low_memory(kSlots * 4 + kStringRoom, true);
        arguments a{reinterpret_cast<uint32_t *>(memory), reinterpret_cast<char *>(memory + kSlots * 4)};
        for (int i = 0; i < kSlots; ++i)
            a.slots[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a.string));
        return a;
    }();
    return area;
}

void run(const char *format, size_t capacity)
{
    char *buffer = static_cast<char *>(std::malloc(capacity));   // exactly: ASan sees a write past it
    const char *slots = reinterpret_cast<const char *>(argument_area().slots);
    int error = fuzz::guarded([&] {
        int length = format_into(buffer, capacity, format, slots, false);
        fuzz::require(length >= 0 && static_cast<size_t>(length) < capacity, "length outside the buffer");
        fuzz::require(buffer[length] == 0 && std::strlen(buffer) == static_cast<size_t>(length),
                      "the terminator is not at the length returned");
    });
    fuzz::require(error == 0 || error == 291 || error == 297 || error == 298, "an error the engine does not raise");
    std::free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    conversion::register_failure_routine(fuzz::raise_error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The format up to the first NUL; what follows is the string every
    // pointer argument points at.
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    size_t format_length = end ? static_cast<size_t>(end - data) : size;
    char *format = static_cast<char *>(std::malloc(format_length + 1));
    std::memcpy(format, data, format_length);
    format[format_length] = 0;
    arguments &a = argument_area();
    size_t rest = end ? size - format_length - 1 : 0;
    if (rest >= kStringRoom)
        rest = kStringRoom - 1;
    std::memcpy(a.string, end ? end + 1 : data, rest);
    a.string[rest] = 0;
    start_conversion();
    run(format, 1);
    run(format, 23);
    run(format, 1 << 16);
    std::free(format);
    return 0;
}
