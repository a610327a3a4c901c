// The trap API: what a trap procedure may ask about the exception being
// handled and change before execution resumes, and the texts and settings of
// the library's reports. Each C entry has a Fortran twin taking its
// arguments by reference.
#include "runtime/core/runtime.h"
#include "exceptions.h"
#include "exception_table.h"
#include "include/string.h"

#include <windows.h>

namespace {

// The machine state: the context from its floating-point save area through SS.
constexpr int kMachineStateWords = 44, kFloatSaveWords = 28;
static_assert(sizeof(FLOATING_SAVE_AREA) == kFloatSaveWords * 4);
static_assert(offsetof(CONTEXT, SegGs) == offsetof(CONTEXT, FloatSave) + kFloatSaveWords * 4);
static_assert(offsetof(CONTEXT, SegSs) + 4 == offsetof(CONTEXT, FloatSave) + kMachineStateWords * 4);
constexpr int kListingDefault = 5, kListingMost = 20;

// The FXSAVE image of the context, from which the x87 state is restored on
// continuing: control word, status word, abridged tag byte, opcode,
// instruction offset and selector, data offset and selector, registers.
constexpr int kFxControl = 0, kFxStatus = 2, kFxTag = 4, kFxOpcode = 6, kFxErrorOffset = 8, kFxErrorSelector = 12,
              kFxDataOffset = 16, kFxDataSelector = 20, kFxRegisters = 32, kFxRegisterSpan = 16;
constexpr int kRegisterBytes = 10;

bool has_fxsave(const CONTEXT *context)
{
    return (context->ContextFlags & CONTEXT_EXTENDED_REGISTERS) == CONTEXT_EXTENDED_REGISTERS;
}

void put16(BYTE *image, int offset, uint32_t value)
{
    uint16_t low = static_cast<uint16_t>(value);
    memcpy(image + offset, &low, 2);
}

void put32(BYTE *image, int offset, uint32_t value) { memcpy(image + offset, &value, 4); }

// One bit per physical register, set when the full tag is not "empty" (3).
uint8_t abridged_tags(uint32_t tag_word)
{
    uint8_t tags = 0;
    for (int i = 0; i < 8; ++i)
        if (((tag_word >> (2 * i)) & 3) != 3)
            tags = static_cast<uint8_t>(tags | (1u << i));
    return tags;
}

// Carries each field of the floating-point save area that differs from the
// context's into the FXSAVE image; fields left alone keep the image's own.
void carry_into_fxsave(BYTE *image, const FLOATING_SAVE_AREA &old, const FLOATING_SAVE_AREA &now)
{
    if (now.ControlWord != old.ControlWord)
        put16(image, kFxControl, now.ControlWord);
    if (now.StatusWord != old.StatusWord)
        put16(image, kFxStatus, now.StatusWord);
    if (now.TagWord != old.TagWord)
        image[kFxTag] = abridged_tags(now.TagWord);
    if (now.ErrorOffset != old.ErrorOffset)
        put32(image, kFxErrorOffset, now.ErrorOffset);
    if (now.ErrorSelector != old.ErrorSelector) {
        put16(image, kFxErrorSelector, now.ErrorSelector);
        put16(image, kFxOpcode, (now.ErrorSelector >> 16) & 0x7FF);
    }
    if (now.DataOffset != old.DataOffset)
        put32(image, kFxDataOffset, now.DataOffset);
    if (now.DataSelector != old.DataSelector)
        put16(image, kFxDataSelector, now.DataSelector);
    for (int i = 0; i < 8; ++i) {
        const BYTE *value = now.RegisterArea + i * kRegisterBytes;
        if (memcmp(value, old.RegisterArea + i * kRegisterBytes, kRegisterBytes))
            memcpy(image + kFxRegisters + i * kFxRegisterSpan, value, kRegisterBytes);
    }
}

CONTEXT *current_context() { return trap_context.context; }
EXCEPTION_RECORD *current_record() { return trap_context.record; }

// Up to 99 characters of text; null or empty clears the cell.
void put_text_cell(char (&cell)[100], const char *text)
{
    cell[0] = 0;
    if (text)
        strncat(cell, text, sizeof cell - 1);
}

}  // namespace

void store_saved_fp_state(void *context_pointer, const void *float_save)
{
    auto *context = static_cast<CONTEXT *>(context_pointer);
    const auto &now = *static_cast<const FLOATING_SAVE_AREA *>(float_save);
    if (has_fxsave(context))
        carry_into_fxsave(context->ExtendedRegisters, context->FloatSave, now);
    context->FloatSave = now;
}

extern "C" {

int32_t disassembly_instruction_count;
uint8_t code_bytes_flag;

void *__get_exception_context() { return current_context(); }
void *__get_exception_info() { return current_record(); }
int __exception_caught() { return trap_context.trap; }

uintptr_t get_exception_address()
{
    EXCEPTION_RECORD *record = current_record();
    return record ? reinterpret_cast<uintptr_t>(record->ExceptionAddress) : 0;
}

void get_access_details(uintptr_t *address, int *kind, int16_t *status)
{
    EXCEPTION_RECORD *record = current_record();
    if (record && record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        *address = record->ExceptionInformation[1];
        *kind = static_cast<int>(record->ExceptionInformation[0]);
        *status = 0;
        return;
    }
    *address = 0;
    *kind = 0;
    *status = 1;
}

int get_machine_state(uint32_t *buffer)
{
    if (!buffer || !trap_context.machine_state)
        return 0;
    memcpy(buffer, trap_context.machine_state, kMachineStateWords * 4);
    return 1;
}

// The floating-point part goes into both saved images, so that the x87
// resumes with it too.
int set_machine_state(const uint32_t *buffer)
{
    CONTEXT *context = current_context();
    if (!buffer || !trap_context.machine_state || !context)
        return 0;
    FLOATING_SAVE_AREA float_save;
    memcpy(&float_save, buffer, sizeof float_save);
    store_saved_fp_state(context, &float_save);
    memcpy(&context->SegGs, buffer + kFloatSaveWords, (kMachineStateWords - kFloatSaveWords) * 4);
    return 1;
}

int clear_flt_underflow()
{
    CONTEXT *context = current_context();
    EXCEPTION_RECORD *record = current_record();
    if (!context || !record)
        return 0;
    return RecoverFromUnderflow(reinterpret_cast<uintptr_t>(record->ExceptionAddress), &context->FloatSave);
}

void __set_underflow_flag(int flag)
{
    underflow_permit_cell = flag;
    if (flag == 0)
        __unmask_underflow();
}

void __set_neg_sqrt_recovery(int flag) { negative_sqrt_recovery_cell = flag; }
int __get_underflow_count() { return repaired_underflow_count; }

void __Put_exception_message(const char *text) { put_text_cell(exception_message, text); }

// The report of the breakpoint shows the message and, with no run-time
// error pending, execution goes on after it.
void __At_Breakpoint(const char *text)
{
    put_text_cell(break_message, text);
    asm volatile("int3" : : : "memory");
}

void __set_disassamble_inst(int n)
{
    disassembly_instruction_count = n <= 0 ? kListingDefault : n > kListingMost ? kListingMost : n;
}

void __display_codebytes(int flag) { code_bytes_flag = flag != 0; }

// ---- Fortran twins ---------------------------------------------------------

brox_trap_procedure trap_exception_fortran(const int *trap, brox_trap_procedure procedure)
{
    return __set_exception_trap(*trap, procedure);
}

void restore_default_handler_fortran(const int *trap) { __reset_exception(*trap); }

int underflow_count_fortran(int *n)
{
    *n = repaired_underflow_count;
    return *n;
}

void permit_underflow_fortran(const int16_t *flag) { __set_underflow_flag(*flag); }

}  // extern "C"
