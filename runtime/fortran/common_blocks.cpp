// The Fortran run time's exported common blocks (layouts in
// runtime/README.md): LIB#_, LIBCOM#_, IOF77#_ and PRFPT#_.
#include "fortran_frame.h"

namespace {

constexpr lib_common_block initial_lib_common()
{
    lib_common_block block{};
    for (char &c : block.fortran_error_string)
        c = ' ';
    for (char &c : block.fortran_debug_text)
        c = ' ';
    return block;
}

}  // namespace

extern "C" {

lib_common_block lib_common = initial_lib_common();
libcom_common_block libcom_common;
uint32_t iof77_common[64];
prfpt_common_block prfpt_common;

}
