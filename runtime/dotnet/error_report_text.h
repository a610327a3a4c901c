// The razad calls of the dialog that shows a managed exception: pure text
// work (no Windows), so it also builds natively.
#pragma once

namespace error_report {

// What one razad call passes after its format.
enum class call_kind {
    format_only,     // descriptor "*C"
    size_and_text,   // "*CF*C": size, texts[0]
    two_texts,       // "*C*C*C": texts[0], texts[1]
    one_text,        // "*C*C": texts[0]
};

struct razad_call {
    call_kind kind;
    const char *descriptor;
    const char *format;
    double size;
    const char *texts[2];
};

// Receives each call in order; the texts last until the next call.
using razad_caller = void (*)(const razad_call &call, void *context);

// The message line and each trace line are built in buffers of this size;
// longer texts are cut.
constexpr unsigned kLineCapacity = 512;

// Hands the dialog's calls for (source, message, stack trace) to `call`;
// null texts count as empty.
void compose(const char *source, const char *message, const char *trace, razad_caller call, void *context);

}  // namespace error_report
