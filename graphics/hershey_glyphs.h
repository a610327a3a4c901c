// The table inside the library as the file holds it: "KRX77/386001", N, W,
// the glyph indexes, the stroke words (writable: set-up stores the address
// of the stroke words in the W field).
#pragma once

namespace hershey {

void *builtin_table_image();

}  // namespace hershey
