// The scanf engine (libc/scanf_engine.cpp) over a memory source: any format
// (up to the input's first NUL) against any input text (the rest), every
// pointer argument pointing at one low scratch area that holds any field
// the text can give, with a guard page after it. The source checks that a
// character given back is the one taken last; the result is -1 or a count
// of conversions no larger than the format has; the run-time errors are the
// engine's (291, the argument budget spent). With a budget set, as a
// check-mode wrapper sets it, every store is validated first, and the
// validation asks for storage in the scratch area only.
#include "fuzz_support.h"
#include "libc/conversion/conversion.h"
#include "libc_fakes.h"

#include <unistd.h>

#include <cstring>

int scan_stream(void *stream, int (*take)(void *), void (*put_back)(int, void *), const char *format,
                const char *arguments);
int scan_outcome(int assigned);
extern "C" uint32_t exception_mode_word;

namespace {

constexpr size_t kLongestText = 16384;
constexpr size_t kLongestFormat = 8192;
constexpr int kSlots = kLongestFormat / 2 + 1;   // "%n" at most every two characters
constexpr size_t kScratch = kLongestText + 8192;  // a field of the whole text, or of 4095 characters

struct memory_source {
    const unsigned char *text;
    size_t length;
    size_t position;
};

int take(void *stream)
{
    auto *s = static_cast<memory_source *>(stream);
    return s->position < s->length ? s->text[s->position++] : -1;
}

void put_back(int c, void *stream)
{
    auto *s = static_cast<memory_source *>(stream);
    if (c == -1)
        return;
    fuzz::require(s->position > 0 && s->text[s->position - 1] == static_cast<unsigned char>(c),
                  "a character given back that was not the one taken last");
    --s->position;
}

struct argument_area {
    uint32_t *slots;
    unsigned char *scratch;
};

argument_area &area()
{
    static argument_area a = [] {
        long page = sysconf(_SC_PAGESIZE);
        size_t scratch_bytes = (kScratch + page - 1) / page * page;
        size_t slot_bytes = (kSlots * 4 + page - 1) / page * page;
        unsigned char *memory = fuzz::low_memory(slot_bytes + scratch_bytes + page, true);
        mprotect(memory + slot_bytes + scratch_bytes, page, PROT_NONE);   // the guard
        argument_area made{reinterpret_cast<uint32_t *>(memory), memory + slot_bytes};
        // Stores of up to 10 bytes start at the area's first byte; a field
        // of the whole text fits, and one beyond it reaches the guard.
        for (int i = 0; i < kSlots; ++i)
            made.slots[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(made.scratch));
        return made;
    }();
    return a;
}

void validate(const void *address, unsigned length, int kind)
{
    auto *p = static_cast<const unsigned char *>(address);
    unsigned char *scratch = area().scratch;
    // A request outside the area is what check mode refuses: a numbered error.
    if (p < scratch || p > scratch + kScratch || length > static_cast<size_t>(scratch + kScratch - p))
        fuzz::raise_error(1000);
}

const char *validate_string(const char *text) { return text; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    conversion::register_failure_routine(fuzz::raise_error);
    conversion::register_validators({validate, validate_string});
    area();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A first byte: bit 0 sets a budget (check mode), bit 1 the exception
    // mode word's scanf bit. Then the format up to a NUL, then the text.
    if (size < 1)
        return 0;
    uint8_t options = data[0];
    ++data;
    --size;
    const void *nul = std::memchr(data, 0, size);
    size_t format_length = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
    size_t text_length = nul ? size - format_length - 1 : 0;
    if (format_length > kLongestFormat || text_length > kLongestText)
        return 0;
    char *format = static_cast<char *>(std::malloc(format_length + 1));
    std::memcpy(format, data, format_length);
    format[format_length] = 0;
    auto *text = static_cast<unsigned char *>(std::malloc(text_length ? text_length : 1));
    std::memcpy(text, data + format_length + 1 - (nul ? 0 : 1), text_length);
    int conversions = 0;
    for (const char *p = format; *p; ++p)
        conversions += *p == '%';

    memory_source source{text, text_length, 0};
    start_conversion();
    format_argument_budget = options & 1 ? static_cast<int32_t>(options >> 2) * 64 : -1;
    int result = -2;
    int error = fuzz::guarded([&] {
        result = scan_stream(&source, take, put_back, format, reinterpret_cast<const char *>(area().slots));
    });
    fuzz::require(error == 0 || error == 291 || (error == 1000 && (options & 1)), "an error the engine does not raise");
    if (error == 0) {
        fuzz::require(result >= -1 && result <= conversions, "a result outside -1 and the conversions");
        fuzz::require(source.position <= text_length, "a position past the text");
        exception_mode_word = options & 2 ? 0x40 : 0;
        int outcome_error = fuzz::guarded([&] { scan_outcome(result); });
        fuzz::require(outcome_error == (result == 0 && (options & 2) ? 373 : 0), "scan_outcome's error");
    }
    std::free(text);
    std::free(format);
    return 0;
}
