// Repairs of x87 exceptions in the saved state of the faulting code, so that
// execution can go on: an underflowed or denormal result becomes +0.0
// (RecoverFromUnderflow), and two invalid operations are named or
// repaired (DecodeOperation).
//
// An underflow is raised after the instruction ran: its result is in place
// and its pops are done, except for a store to memory, which is left undone.
// A denormal operand is raised before the instruction runs: nothing has
// happened yet, so the repair also does the instruction's push or pop.
#include "runtime/core/runtime.h"
#include "exceptions.h"
#include "exception_table.h"
#include "underflow_repair.h"
#include "include/io.h"
#include "include/string.h"

#include <windows.h>

namespace {

constexpr uint32_t kUnderflowFlag = 0x10, kDenormalFlag = 0x02;

enum class operand : uint8_t { any, memory, register_form };

enum class action : uint8_t {
    none,         // not repaired
    result,       // the result register becomes +0.0
    load,         // a load: when it did not run, +0.0 is pushed
    store,        // a store to memory: zeros written at the data offset
};

// One row of the repair table: the escape byte, the ModRM pattern under its
// mask, the operand form. For a result: the register it lands in once the
// instruction ran, and, when it did not run, the register beforehand and
// whether the instruction pops (-1: not repaired then). For a store: its
// size and whether it pops.
struct repair_row {
    uint8_t escape, mask, pattern;
    operand form;
    action what;
    int8_t st_after, st_before;
    uint8_t pops_or_bytes;
    bool store_pops;
};

constexpr uint8_t kAll = 0x00, kWhole = 0xFF, kRegField = 0x38, kRmField = 0x07;

// Searched in order; the first row that matches decides.
constexpr repair_row kRepairs[] = {
    // Two-result and popping register forms of D9.
    {0xD9, kWhole, 0xF2, operand::register_form, action::result, 1, -1, 0, false},  // FPTAN
    {0xD9, kWhole, 0xFB, operand::register_form, action::result, 1, -1, 0, false},  // FSINCOS
    {0xD9, kWhole, 0xF4, operand::register_form, action::none, 0, 0, 0, false},     // FXTRACT
    {0xD9, kWhole, 0xF1, operand::register_form, action::result, 0, 1, 1, false},   // FYL2X
    {0xD9, kWhole, 0xF3, operand::register_form, action::result, 0, 1, 1, false},   // FPATAN
    {0xD9, kWhole, 0xF9, operand::register_form, action::result, 0, 1, 1, false},   // FYL2XP1
    {0xD9, kWhole, 0xE4, operand::register_form, action::none, 0, 0, 0, false},     // FTST
    {0xD9, kAll, 0x00, operand::register_form, action::result, 0, 0, 0, false},
    // Comparisons give no result to repair.
    {0xD8, 0x30, 0x10, operand::any, action::none, 0, 0, 0, false},                 // FCOM, FCOMP
    {0xDA, 0x30, 0x10, operand::any, action::none, 0, 0, 0, false},
    {0xDC, 0x30, 0x10, operand::any, action::none, 0, 0, 0, false},
    {0xDE, 0x30, 0x10, operand::any, action::none, 0, 0, 0, false},
    {0xDD, 0xF0, 0xE0, operand::register_form, action::none, 0, 0, 0, false},       // FUCOM, FUCOMP
    {0xDB, 0xF0, 0xE0, operand::register_form, action::none, 0, 0, 0, false},
    {0xDB, 0xF8, 0xE8, operand::register_form, action::none, 0, 0, 0, false},       // FUCOMI
    {0xDB, 0xF8, 0xF0, operand::register_form, action::none, 0, 0, 0, false},       // FCOMI
    {0xDF, 0xF0, 0xE0, operand::register_form, action::none, 0, 0, 0, false},
    {0xDF, 0xF0, 0xF0, operand::register_form, action::none, 0, 0, 0, false},
    // Arithmetic into ST(0).
    {0xD8, kAll, 0x00, operand::any, action::result, 0, 0, 0, false},
    {0xDA, kAll, 0x00, operand::memory, action::result, 0, 0, 0, false},
    {0xDC, kAll, 0x00, operand::memory, action::result, 0, 0, 0, false},
    {0xDE, kAll, 0x00, operand::memory, action::result, 0, 0, 0, false},
    // Loads.
    {0xD9, kRegField, 0x00, operand::memory, action::load, 0, 0, 0, false},
    {0xDD, kRegField, 0x00, operand::memory, action::load, 0, 0, 0, false},
    {0xDB, kRegField, 0x00, operand::memory, action::load, 0, 0, 0, false},
    // Stores to memory.
    {0xD9, kRegField, 0x18, operand::memory, action::store, 0, 0, 4, true},   // FSTP m32
    {0xDB, kRegField, 0x18, operand::memory, action::store, 0, 0, 4, true},   // FISTP m32
    {0xDD, kRegField, 0x18, operand::memory, action::store, 0, 0, 8, true},   // FSTP m64
    {0xD9, kRegField, 0x10, operand::memory, action::store, 0, 0, 4, false},  // FST m32
    {0xDD, kRegField, 0x10, operand::memory, action::store, 0, 0, 8, false},  // FST m64
};

bool form_matches(operand form, uint8_t modrm)
{
    bool register_form = modrm >= 0xC0;
    return form == operand::any || (form == operand::register_form) == register_form;
}

const repair_row *find_repair(uint8_t escape, uint8_t modrm)
{
    for (const repair_row &row : kRepairs)
        if (row.escape == escape && (modrm & row.mask) == row.pattern && form_matches(row.form, modrm))
            return &row;
    return nullptr;
}

bool repair_result(FLOATING_SAVE_AREA &area, int st_after, int st_before, int pops, bool ran)
{
    if (ran) {
        x87_saved::set_zero(area, st_after);
        return true;
    }
    if (st_before < 0)
        return false;
    x87_saved::set_zero(area, st_before);
    if (pops)
        x87_saved::pop(area);
    return true;
}

// The result in ST(i) of DC and DD register forms, ST(i-1) (ST(i) before
// the pop) of DE register forms; DE C0 and DE C8 name no such register.
bool repair_register_form(FLOATING_SAVE_AREA &area, uint8_t escape, uint8_t modrm, bool ran)
{
    int i = modrm & kRmField;
    if (escape == 0xDC || escape == 0xDD)
        return repair_result(area, i, i, 0, ran);
    if (escape == 0xDE && i != 0)
        return repair_result(area, i - 1, i, 1, ran);
    return false;
}

bool store_zeros(FLOATING_SAVE_AREA &area, int bytes, bool pops)
{
    auto *target = reinterpret_cast<void *>(static_cast<uintptr_t>(area.DataOffset));
    if (!memory_writable(target, static_cast<size_t>(bytes)))
        return false;
    memset(target, 0, static_cast<size_t>(bytes));
    if (pops)
        x87_saved::pop(area);
    return true;
}

// A repair of the current exception's own save area goes back into its
// context (and from there into the image the processor resumes from).
int repair_area(FLOATING_SAVE_AREA *area, bool (*repair)(FLOATING_SAVE_AREA &, uintptr_t), uintptr_t address)
{
    CONTEXT *context = trap_context.context;
    if (!context || &context->FloatSave != area)
        return repair(*area, address);
    FLOATING_SAVE_AREA edited = *area;
    if (!repair(edited, address))
        return 0;
    store_saved_fp_state(context, &edited);
    return 1;
}

bool underflow_at(FLOATING_SAVE_AREA &area, uintptr_t address) { return recover_from_underflow(address, area); }
bool invalid_operation(FLOATING_SAVE_AREA &area, uintptr_t) { return decode_operation(area); }

void say_fixed_text(const char *text)
{
    if (traceback_settings.option_byte & kConsoleReport)
        __write(1, text, static_cast<unsigned>(strlen(text)));
    else
        mprintf0(text);
}

}  // namespace

// The saved status flags and offsets are cleared once a repair is made.
bool recover_from_underflow(uintptr_t address, FLOATING_SAVE_AREA &area)
{
    const auto *code = reinterpret_cast<const uint8_t *>(address);
    if (!memory_readable(code, 4))
        return false;
    const uint8_t escape = code[0], modrm = code[1];
    const uint32_t status = area.StatusWord;
    const bool ran = (status & kUnderflowFlag) || !(status & kDenormalFlag);
    bool repaired = false;
    if (const repair_row *row = find_repair(escape, modrm)) {
        switch (row->what) {
        case action::none:
            break;
        case action::result:
            repaired = repair_result(area, row->st_after, row->st_before, row->pops_or_bytes, ran);
            break;
        case action::load:
            if (ran)
                x87_saved::set_zero(area, 0);
            else
                x87_saved::push_zero(area);
            repaired = true;
            break;
        case action::store:
            repaired = store_zeros(area, row->pops_or_bytes, row->store_pops);
            break;
        }
    } else if (modrm >= 0xC0) {
        repaired = repair_register_form(area, escape, modrm, ran);
    }
    if (repaired)
        x87_saved::clear_exceptions(area);
    return repaired;
}

bool decode_operation(FLOATING_SAVE_AREA &area)
{
    const auto *code = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>(area.ErrorOffset));
    if (!memory_readable(code, 3))
        return false;
    const uint8_t escape = code[0], modrm = code[1];
    if (escape == 0xD9 && modrm == 0xFA) {
        if (code[2] == 0x9B || code[2] == 0xD9)
            say_fixed_text("Brennox run-time library.\nNegative argument to square root\n");
        return false;
    }
    if (escape == 0xD9 && modrm == 0xF4) {
        x87_saved::clear_exceptions(area);
        x87_saved::pop(area);
        x87_saved::push_zero(area);
        return true;
    }
    int reg = (modrm & kRegField) >> 3;
    if ((escape == 0xDB || escape == 0xDF) && modrm < 0xC0 && (reg == 2 || reg == 3))
        say_fixed_text("Brennox run-time library.\nFloating point number too big for integer conversion\n");
    return false;
}

extern "C" {

int RecoverFromUnderflow(uintptr_t address, void *save_area)
{
    return repair_area(static_cast<FLOATING_SAVE_AREA *>(save_area), underflow_at, address);
}

int DecodeOperation(uintptr_t, FLOATING_SAVE_AREA *area) { return repair_area(area, invalid_operation, 0); }

}  // extern "C"
