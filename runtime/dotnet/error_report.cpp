// brennox_error_report: a managed exception shown in a razad dialog until
// the user closes it.
#include "runtime/core/runtime.h"
#include "error_report_text.h"
#include "gui/dialog/dialog.h"
#include "include/brox/dotnet.h"

namespace {

// Unpacks each dialog call that compose prepares, one at a time and in order, into a
// provisional_razad call with the arguments its kind carries.
void show(const error_report::razad_call &call, void *)
{
    using error_report::call_kind;
    // The arguments passed must agree with the descriptor: "*CF*C" goes with the size and one
    // text, "*C*C*C" with two texts.
    switch (call.kind) {
    case call_kind::format_only:
        provisional_razad(call.descriptor, call.format);
        break;
    case call_kind::size_and_text:
        provisional_razad(call.descriptor, call.format, call.size, call.texts[0]);
        break;
    case call_kind::two_texts:
        provisional_razad(call.descriptor, call.format, call.texts[0], call.texts[1]);
        break;
    case call_kind::one_text:
        provisional_razad(call.descriptor, call.format, call.texts[0]);
        break;
    }
}

}  // namespace

extern "C" void brennox_error_report(const char *source, const char *message, const char *stack_trace)
{
    error_report::compose(source, message, stack_trace, show, nullptr);
}
