// The run-time format compiler: any text as a WRITE's or READ's FMT=, its
// words then interpreted for CHARACTER items on an internal file. Every
// statement returns or ends with a numbered run-time error, and nothing is
// read or written outside the text, the words or the records.
#include "fortran_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fortran_fuzz::statement s;
    s.read = data[0] & 1;
    s.non_advancing = data[0] & 2;
    s.item_lengths = {3, 0, 7};
    s.record_text = "abcdefghijklmnopqrstuvwxyz 0123456789";
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    s.format_text = text.c_str();
    fortran_fuzz::require_sound(fortran_fuzz::run(s));
    return 0;
}
