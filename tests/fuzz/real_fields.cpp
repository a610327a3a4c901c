// Real fields of formatted statements on an internal file: any text read
// under any real descriptor (D, E, F, G, EN, ES with d, kP, BN or BZ, ANSI
// mode) into a REAL*4, REAL*8 or REAL*10 item, and any bits written under
// any of them (w, d, e, kP, SP). Every statement returns or ends with a
// numbered error, nothing is read or written outside the record (exactly
// as long as the field), and a plain decimal field read into a REAL*8 is
// glibc's strtod of it (overflow: error 53).
#include "fuzz_support.h"
#include "fortran_format.h"
#include "fortran_io/format_words.h"
#include "fortran_io/statement_entries.h"

#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int kCodes[] = {format_code::D, format_code::E, format_code::F,
                          format_code::G, format_code::EN, format_code::ES};
constexpr unsigned kSuffixes[] = {entry_suffix::R4, entry_suffix::D8, entry_suffix::RX, entry_suffix::D8};
constexpr size_t kSizes[] = {4, 8, 10, 8};
constexpr int kWrittenRecord = 300;

// The compiled words of ([BZ,] [SP,] [kP,] code w.d[Ee]), its word count first.
std::vector<uint16_t> words_of(bool bz, bool plus, int k, int code, int w, int d, int e)
{
    std::vector<uint16_t> words{0, kLevelWord, 0, 1};
    if (bz)
        words.push_back(format_head(format_code::BZ, 1));
    if (plus)
        words.push_back(format_head(format_code::SP, 1));
    if (k) {
        words.push_back(format_head(format_code::P, 2));
        words.push_back(static_cast<uint16_t>(k));
    }
    words.push_back(format_head(code, e >= 0 ? 5 : 4));
    words.push_back(0);
    words.push_back(static_cast<uint16_t>(w));
    words.push_back(static_cast<uint16_t>(d));
    if (e >= 0)
        words.push_back(static_cast<uint16_t>(e));
    const uint16_t back = static_cast<uint16_t>(words.size() - 1);
    words.push_back(format_head(format_code::EndOfFormat, 2));
    words.push_back(back);
    words[0] = static_cast<uint16_t>(words.size() - 1);
    return words;
}

// One statement on an internal record of `length` characters at `record`.
fake::Outcome transfer(bool write, bool ansi, std::vector<uint16_t> &words, char *record, int length,
                       unsigned suffix, void *item)
{
    return fortran_fuzz::guarded_statement(write ? WSF : RSF, [&] {
        int one = 1;
        if (ansi)
            setOption(io_code::AnsiMode, 0, nullptr, 0);
        setOption(io_code::CompiledFormat, 0, fortran_fuzz::as_value(words.data()), 0);
        setOption(io_code::InternalCharacter, type_code::Character, record, length);
        setOption(io_code::InternalRecords, type_code::Integer4, fortran_fuzz::as_value(&one), 0);
        doIO();
        uintptr_t frame[5] = {0, 0, reinterpret_cast<uintptr_t>(item), reinterpret_cast<uintptr_t>(&one), 0};
        const unsigned kind = write ? entry_kind::WrSeqFrm : entry_kind::RdSeqFrm;
        io_item_call(frame, kind * entry_selector::kItemKindStride + suffix);
        io_end_call(nullptr, kind);
    });
}

// A field strtod reads as the rules do: blanks, a sign, digits with a point
// (so d does not count), an exponent with its letter E.
const std::regex kPlainField(" *([+-]?([0-9]+\\.[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?) *");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Byte 0: bit 0 write, bits 1-2 the kind, bit 3 BZ, bit 4 ANSI, bit 5
    // SP, bit 6 e given, bit 7 d past 32767; byte 1 the descriptor, byte 2
    // d, byte 3 k (signed), byte 4 e, byte 5 w of a write; then the field
    // read, or the bits written.
    if (size < 6)
        return 0;
    const bool write = data[0] & 1;
    const int kind = (data[0] >> 1) & 3;
    const bool bz = data[0] & 8, ansi = data[0] & 16, plus = data[0] & 32;
    const int e = data[0] & 64 ? data[4] % 12 : -1;
    const int code = kCodes[data[1] % 6];
    const int d = data[0] & 128 ? 0xFF00 | data[2] : data[2];
    const int k = static_cast<int8_t>(data[3]);
    const uint8_t *rest = data + 6;
    const size_t left = size - 6;
    std::vector<unsigned char> item(kSizes[kind], 0x5A);

    if (write) {
        memcpy(item.data(), rest, left < item.size() ? left : item.size());
        const int w = data[5];
        std::vector<uint16_t> words = words_of(bz, plus, k, code, w, d, e);
        char *record = static_cast<char *>(std::malloc(kWrittenRecord));
        const fake::Outcome o = transfer(true, ansi, words, record, kWrittenRecord, kSuffixes[kind], item.data());
        fortran_fuzz::require_sound(o);
        std::free(record);
        return 0;
    }

    const int w = static_cast<int>(left);
    if (w < 1 || w > 4000)
        return 0;
    // The record is exactly the field: ASan sees any read past it.
    char *record = static_cast<char *>(std::malloc(static_cast<size_t>(w)));
    memcpy(record, rest, static_cast<size_t>(w));
    const std::string field(record, static_cast<size_t>(w));
    std::vector<uint16_t> words = words_of(bz, plus, k, code, w, d, e);
    const fake::Outcome o = transfer(false, ansi, words, record, w, kSuffixes[kind], item.data());
    fortran_fuzz::require_sound(o);
    const bool returned = o.ending == fake::Ending::Returned;
    fuzz::require(returned || o.ending == fake::Ending::Resumed, "a READ that ended the program");
    if (!returned)
        fuzz::require(fortran_fuzz::iostat == 52 || fortran_fuzz::iostat == 53, "an error other than 52 or 53");

    std::smatch m;
    if (kSizes[kind] == 8 && !bz && (k == 0 || field.find_first_of("eE") != std::string::npos) &&
        std::regex_match(field, m, kPlainField)) {
        const double expected = std::strtod(m[1].str().c_str(), nullptr);
        if (std::isinf(expected)) {
            fuzz::require(!returned && fortran_fuzz::iostat == 53, "an overflow that is not error 53");
        } else {
            fuzz::require(returned, "a plain field that does not read");
            fuzz::require(memcmp(item.data(), &expected, 8) == 0, "a plain field read other than strtod reads it");
        }
    }
    std::free(record);
    return 0;
}
