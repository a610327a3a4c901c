// The system utilities' readers of outside text: the date and time texts of
// set_file_date_time_text, CMNUM#'s argument numbers and the quotation
// marks, on exact-size copies (ASan watches them). What always holds: a
// read date packs back into texts that read the same, a number is the
// value strtoll gives, quoting then unquoting gives the text back.
#include "fuzz_support.h"
#include "system/services/file_forms.h"
#include "system/utility/name_editing.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    size_t split = data[0] % size;
    std::string first(reinterpret_cast<const char *>(data + 1), split);
    std::string second(reinterpret_cast<const char *>(data + 1 + split), size - 1 - split);
    std::string date_text(first.c_str()), time_text(second.c_str());

    uint16_t date = 0, time = 0;
    if (read_date_time_texts(date_text.c_str(), time_text.c_str(), &date, &time)) {
        char d[11], t[9];
        dos_date_text(date, d);
        dos_time_text(time, t);
        uint16_t again_date = 0, again_time = 0;
        fuzz::require(read_date_time_texts(d, t, &again_date, &again_time), "a packed date reads back");
        fuzz::require(again_date == date && again_time == time, "the texts give the same packed date");
    }

    std::vector<char> area(first.begin(), first.end());
    int32_t value = 0;
    if (argument_number(area.data(), static_cast<int>(area.size()), &value)) {
        size_t end = first.find(' ');
        std::string digits = first.substr(0, end);
        bool plain = !digits.empty() && digits.find_first_not_of("+-0123456789") == std::string::npos;
        if (plain && digits.size() < 19 && (digits.size() > 1 || (digits[0] != '+' && digits[0] != '-')))
            fuzz::require(strtoll(digits.c_str(), nullptr, 10) == value, "the number is strtoll's");
    }

    if (date_text.size() + 3 <= kQuoteArea) {
        std::vector<char> text(date_text.begin(), date_text.end());
        text.resize(text.size() + 3, 0);
        bool quoted = text[0] == '"';
        dquote(text.data(), nullptr);
        if (!quoted && date_text.find('"') == std::string::npos) {
            std::vector<char> out(text.size(), 0);
            dunquote(text.data(), out.data());
            fuzz::require(date_text == out.data(), "unquoting gives the text back");
        }
    }
    return 0;
}
