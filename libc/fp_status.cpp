// _clear87, _status87 and _fpreset: the x87 status, or, while the library's
// handler is handling a floating-point exception, the saved state of the
// interrupted code (both its FloatSave and its FXSAVE image, since the
// processor state is restored from the latter).
#include "libc.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exceptions.h"

#include <windows.h>

namespace {

CONTEXT *exception_context() { return static_cast<CONTEXT *>(__get_exception_context()); }

void set_saved_status(CONTEXT *context, uint32_t status)
{
    FLOATING_SAVE_AREA state = context->FloatSave;
    state.StatusWord = status;
    store_saved_fp_state(context, &state);
}

uint16_t read_status()
{
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    return status;
}

}  // namespace

extern "C" {

unsigned _clear87()
{
    if (CONTEXT *context = exception_context())
        set_saved_status(context, context->FloatSave.StatusWord & ~0x80FFu);
    uint16_t status = read_status();
    asm volatile("fnclex");
    return status;
}

unsigned _status87()
{
    if (CONTEXT *context = exception_context())
        return context->FloatSave.StatusWord;
    return read_status();
}

void _fpreset()
{
    asm volatile("fninit\n\tfldcw %0" : : "m"(library_fp_block[0]));
    uint16_t status = read_status();
    if (CONTEXT *context = exception_context()) {
        FLOATING_SAVE_AREA state = context->FloatSave;
        state.StatusWord = (state.StatusWord & 0xFFFF0000u) | status;
        state.TagWord |= 0xFFFF;
        store_saved_fp_state(context, &state);
    }
}

}  // extern "C"
