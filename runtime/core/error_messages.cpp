// The run-time error messages: the pointer table used by the C-side reporters
// and its packed copy read by the Fortran error routines, both built from the
// one list in error_messages.inc.
#include "error_messages.h"

extern "C" constexpr const char *const runtime_error_table[kRuntimeErrorCount] = {
#define MESSAGE(number, text) text,
#include "error_messages.inc"
#undef MESSAGE
};

namespace {

constexpr int kNumbers[] = {
#define MESSAGE(number, text) number,
#include "error_messages.inc"
#undef MESSAGE
};

constexpr int kCount = sizeof kNumbers / sizeof kNumbers[0];
static_assert(kCount == kRuntimeErrorCount);

constexpr bool numbered_in_order()
{
    for (int i = 0; i < kCount; ++i)
        if (kNumbers[i] != i)
            return false;
    return true;
}
static_assert(numbered_in_order(), "messages must be listed 0, 1, 2, ...");

constexpr size_t length_of(const char *text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

constexpr size_t text_area_size()
{
    size_t size = 0;
    for (const char *text : runtime_error_table)
        size += length_of(text) + 1;
    return size;
}

static_assert(2 + 2 * kCount + text_area_size() == kPackedTableSize);

// Count word, one-based offsets into the text area, texts each ended by '#'.
constexpr packed_error_table pack()
{
    packed_error_table table{};
    auto put16 = [&](size_t at, int value) {
        table.bytes[at] = static_cast<unsigned char>(value & 0xFF);
        table.bytes[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    };
    put16(0, kCount);
    size_t text_start = 2 + 2 * kCount;
    size_t position = 0;
    for (int i = 0; i < kCount; ++i) {
        put16(2 + 2 * i, static_cast<int>(position + 1));
        for (const char *c = runtime_error_table[i]; *c; ++c)
            table.bytes[text_start + position++] = static_cast<unsigned char>(*c);
        table.bytes[text_start + position++] = '#';
    }
    return table;
}

}  // namespace

extern "C" {

constinit const packed_error_table packed_runtime_error_table = pack();

// Numbers above the table have no text of their own: they read as message 0.
const char *getRuntimeErrorMessage(int number)
{
    if (number < 0 || number >= kRuntimeErrorCount)
        number = 0;
    return runtime_error_table[number];
}

}

size_t shown_message_length(const char *text)
{
    size_t n = 0;
    while (text[n] && text[n] != '%')
        ++n;
    return n;
}

const char *packed_message(int number, size_t *length)
{
    const unsigned char *bytes = packed_runtime_error_table.bytes;
    int word = number > 0 ? number + 1 : 1;
    int offset = bytes[2 * word] | (bytes[2 * word + 1] << 8);
    const char *text = reinterpret_cast<const char *>(bytes + 2 + 2 * kRuntimeErrorCount + offset - 1);
    size_t n = 0;
    while (text[n] != '#')
        ++n;
    *length = n;
    return text;
}
