// Report text of the machine state at a fault, from the exception's context:
// registers and flags, debug registers, the x87 words and values, and the
// instruction listings. Texts are formatted into bounded work buffers; the
// report guard's stages mark the steps that may fault.
#include "machine_state_text.h"
#include "runtime/exceptions/exceptions.h"
#include "disassembler.h"
#include "runtime/exceptions/exception_table.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/x87_saved_state.h"
#include "libc/libc.h"

extern "C" {

char coprocessor_text[kCoprocessorTextCapacity];
uintptr_t last_instruction_pointer;

}

namespace {

constexpr DWORD kIntegerPart = CONTEXT_INTEGER;          // 0x10002
constexpr DWORD kControlPart = CONTEXT_CONTROL;          // 0x10001
constexpr DWORD kSegmentPart = CONTEXT_SEGMENTS;         // 0x10004
constexpr DWORD kFloatingPart = CONTEXT_FLOATING_POINT;  // 0x10008
constexpr DWORD kDebugPart = CONTEXT_DEBUG_REGISTERS;    // 0x10010

bool has(const CONTEXT &context, DWORD part) { return (context.ContextFlags & part) == part; }

// What one piece adds at most; the exported forms give the caller's text this room.
constexpr size_t kPieceCapacity = 1024;
constexpr size_t kListingLineCapacity = 12 + disassembler::kTextCapacity;

constexpr auto append = append_report_text;

// The flag letters after the flags word: the first text when the bit is set.
struct flag_letters {
    uint32_t bit;
    const char *set, *clear;
};
constexpr flag_letters kFlagLetters[] = {
    {0x001, "[CA", "[NC"}, {0x004, " EP", " OP"},     {0x040, " ZR", " NZ"},
    {0x080, " NS", " SN"}, {0x400, " UP", " DN"},     {0x800, " OV]\n", " NV]\n"},
};

// The x87 status bits named in the control and status line, in this order.
struct status_letters {
    uint32_t bit;
    const char *text;
};
constexpr status_letters kStatusLetters[] = {
    {0x40, " SF"}, {0x10, " UF"}, {0x08, " OV"}, {0x04, " ZD"}, {0x02, " DN"}, {0x01, " IO"},
};

// The register values of the last report, for a second formatting after a fault.
FLOATING_SAVE_AREA shown_float_area;

// The x87 unit with every exception masked, 64-bit precision and the
// rounding of the current control word, while a value is converted.
class quiet_x87 {
public:
    quiet_x87()
    {
        asm volatile("fnstcw %0" : "=m"(saved_));
        uint16_t quiet = static_cast<uint16_t>((saved_ & 0x0C00) | 0x033F);
        asm volatile("fnclex\n\tfldcw %0" : : "m"(quiet));
    }
    ~quiet_x87() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_)); }

private:
    uint16_t saved_;
};

// Only finite non-zero values of the x87's own formats are converted: an
// infinity would never leave the scaling loops, and a NaN or an unsupported
// encoding has no digits.
bool convertible(const uint8_t *image)
{
    uint16_t sign_exponent;
    uint64_t significand;
    memcpy(&significand, image, 8);
    memcpy(&sign_exponent, image + 8, 2);
    int exponent = sign_exponent & 0x7FFF;
    return exponent != 0x7FFF && (exponent == 0 || (significand >> 63));
}

bool is_zero(const uint8_t *image)
{
    for (int i = 0; i < 8; ++i)
        if (image[i])
            return false;
    return (image[8] | (image[9] & 0x7F)) == 0;
}

// The stack-top line: control word, status word, TOP and the named flags.
void append_control_status(const FLOATING_SAVE_AREA &area, char *text, size_t capacity)
{
    append(text, capacity, "%04X/%04X TSTK=%d", area.ControlWord & 0xFFFF, area.StatusWord & 0xFFFF,
           x87_saved::stack_top(area));
    append(text, capacity, " [");
    for (const status_letters &s : kStatusLetters)
        if (area.StatusWord & s.bit)
            append(text, capacity, "%s", s.text);
    append(text, capacity, " ]");
}

void lower_case(char *text)
{
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
}

// The caller has made sure the instruction's bytes can be read.
int decode_lower(uintptr_t address, char *text)
{
    int length = disassembler::decode_local(address, text);
    lower_case(text);
    return length;
}

}  // namespace

void append_integer_registers(const CONTEXT &c, char *text, size_t capacity)
{
    if (!has(c, kIntegerPart)) {
        append(text, capacity, "Integer registers are not available.\n");
        return;
    }
    last_instruction_pointer = c.Eip;
    append(text, capacity, "eax=%08x   ebx=%08x   ecx=%08x\n", c.Eax, c.Ebx, c.Ecx);
    append(text, capacity, "edx=%08x   esi=%08x   edi=%08x\n", c.Edx, c.Esi, c.Edi);
    if (!has(c, kControlPart))
        return;
    append(text, capacity, "ebp=%08x   esp=%08x   IOPL=%d\n", c.Ebp, c.Esp, (c.EFlags >> 12) & 3);
    if (has(c, kSegmentPart)) {
        append(text, capacity, "ds=%04x   es=%04x   ", c.SegDs & 0xFFFF, c.SegEs & 0xFFFF);
        append(text, capacity, "fs=%04x\ngs=%04x   ", c.SegFs & 0xFFFF, c.SegGs & 0xFFFF);
    }
    append(text, capacity, "cs=%04x   ss=%04x", c.SegCs & 0xFFFF, c.SegSs & 0xFFFF);
    append(text, capacity, "\nflgs=%08x ", c.EFlags);
    for (const flag_letters &f : kFlagLetters)
        append(text, capacity, "%s", (c.EFlags & f.bit) ? f.set : f.clear);
}

void append_debug_registers(const CONTEXT &c, char *text, size_t capacity)
{
    if (!has(c, kDebugPart))
        return;
    append(text, capacity, "dr0=%08x  dr1=%08x\ndr2=%08x  ", c.Dr0, c.Dr1, c.Dr2);
    append(text, capacity, "dr3=%08x\ndr6=%08x  dr7=%08x\n", c.Dr3, c.Dr6, c.Dr7);
}

void append_floating_point_registers(const CONTEXT &c, char *text, size_t capacity)
{
    if (!has(c, kFloatingPart)) {
        strcpy(coprocessor_text, "Floating point registers are out of context");
        return;
    }
    if (report_guard.skip_mask & kStageFloatingPoint)
        return;
    append_control_status(c.FloatSave, text, capacity);
    coprocessor_text[0] = 0;
    append_coprocessor_registers(c, coprocessor_text, sizeof coprocessor_text);
}

// ST(i)'s tag is that of physical register (TOP + i) & 7; its value is the
// i-th image, the images being saved in stack order.
void append_coprocessor_registers(const CONTEXT &c, char *text, size_t capacity)
{
    ++report_guard.counter;
    report_guard.stage = kStageFloatingPoint;
    const bool values_faulted = report_guard.skip_mask & kStageRegisterValue;
    if (!values_faulted)
        shown_float_area = c.FloatSave;
    const FLOATING_SAVE_AREA &area = shown_float_area;
    char lines[kCoprocessorTextCapacity] = "";
    for (int st = 0; st < 8; ++st) {
        char value[64];
        switch (x87_saved::tag_of(area, st)) {
        case x87_saved::kTagValid:
            if (values_faulted) {
                strcpy(value, "Invalid ***");
            } else {
                report_guard.stage = kStageRegisterValue;
                get_coregister_value(value, x87_saved::image_of(area, st));
                report_guard.stage = kStageFloatingPoint;
            }
            break;
        case x87_saved::kTagZero:
            strcpy(value, "0");
            break;
        default:
            strcpy(value, "Invalid");
            break;
        }
        append(lines, sizeof lines, st ? "\r\nst(%X)=%s" : "st(%X)=%s", st, value);
    }
    append(text, capacity, "%s", lines);
    --report_guard.counter;
    report_guard.stage = kStageMain;
}

int listing_instruction(uintptr_t address, char *text)
{
    if (!memory_readable(reinterpret_cast<const void *>(address), 16))
        return 0;
    return decode_lower(address, text);
}

char *append_listing_lines(char *text, size_t capacity, uintptr_t address, int count)
{
    const size_t first = strlen(text);
    size_t start = first;
    if (!address)
        return nullptr;
    bool listed = false;
    for (int i = 0; i < count; ++i) {
        char instruction[disassembler::kTextCapacity];
        int length = listing_instruction(address, instruction);
        if (length == 0)
            break;
        char line[kListingLineCapacity];
        format_bounded_args(line, sizeof line, " %08x  %s\r\n", address, instruction);
        if (start + strlen(line) >= capacity)
            break;
        strcpy(text + start, line);
        start += strlen(line);
        address += static_cast<uintptr_t>(length);
        listed = true;
    }
    return listed ? text + first : nullptr;
}

extern "C" {

void IntegerRegisters(CONTEXT *context, char *text, void *)
{
    append_integer_registers(*context, text, strlen(text) + kPieceCapacity);
}

void DebugRegisters(CONTEXT *context, char *text)
{
    append_debug_registers(*context, text, strlen(text) + kPieceCapacity);
}

void FloatingPointRegisters(CONTEXT *context, char *text)
{
    append_floating_point_registers(*context, text, strlen(text) + kPieceCapacity);
}

void get_coprocessorregs(CONTEXT *context, char *text)
{
    append_coprocessor_registers(*context, text, strlen(text) + kPieceCapacity);
}

// Scaled on the x87 unit into [1e17, 1e18) with a decimal exponent, then
// stored as 18 packed decimal digits: one digit, ".", seventeen digits,
// "e", the exponent's sign and magnitude.
int get_coregister_value(char *text, const void *value)
{
    const auto *image = static_cast<const uint8_t *>(value);
    char *p = text;
    if (is_zero(image)) {
        strcpy(text, "0");
        return 1;
    }
    if (!convertible(image)) {
        strcpy(text, "Invalid");
        return 7;
    }
    uint8_t digits[10];
    int exponent = 17;
    {
        quiet_x87 quiet;
        long double v = 0;
        memcpy(&v, image, 10);
        if (v < 0) {
            *p++ = '-';
            v = -v;
        }
        while (v >= 1e39L) {
            v /= 1e20L;
            exponent += 20;
        }
        while (v < 0.1f) {
            v *= 1e20L;
            exponent -= 20;
        }
        while (v >= 1e18f) {
            v /= 10;
            exponent += 1;
        }
        while (v < 1e17f) {
            v *= 10;
            exponent -= 1;
        }
        asm volatile("fbstp %0" : "=m"(digits) : "t"(v) : "st");
    }
    for (int i = 17; i >= 0; --i) {
        int pair = digits[i / 2];
        *p++ = static_cast<char>('0' + ((i & 1) ? pair >> 4 : pair & 15));
        if (i == 17)
            *p++ = '.';
    }
    p += format_bounded_args(p, 8, "e%c%d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return static_cast<int>(p - text);
}

char *add_assemble_inst(char *text, uintptr_t address)
{
    if (!address || !memory_readable(reinterpret_cast<const void *>(address), 16))
        return nullptr;
    strcat(text, "\r\n");
    return get_n_assemble_inst(text, address, 2);
}

char *get_n_assemble_inst(char *text, uintptr_t address, int count)
{
    if (count < 0)
        count = 0;
    return append_listing_lines(text, strlen(text) + static_cast<size_t>(count) * kListingLineCapacity + 1, address,
                                count);
}

char *new_add_assemble_inst(char *text, uintptr_t address) { return get_n_assemble_inst(text, address, 127); }

// The listing of an exception report: at most eight instructions a page.
// In the old-style form each page is a box, and OK goes on to the next page.
char *show_assembler(uintptr_t *address, char *text)
{
    static char own_text[4096];
    static const char kTitle[] = "Disassembled                  information           ";
    constexpr int kMostLines = 8;
    constexpr size_t kBytesColumn = 34;
    if (!text)
        text = own_text;
    const size_t capacity = text == own_text ? sizeof own_text : kMostLines * 256;
    ++report_guard.counter;
    if (disassembly_instruction_count > kMostLines)
        disassembly_instruction_count = kMostLines;
    uintptr_t at = *address;
    for (;;) {
        text[0] = 0;
        bool invalid = false;
        for (int i = 0; i < disassembly_instruction_count; ++i) {
            if (!memory_readable(reinterpret_cast<const void *>(at), 15)) {
                append(text, capacity, "Invalid instruction address = %08x\n", at);
                invalid = true;
                break;
            }
            char instruction[disassembler::kTextCapacity];
            int length = decode_lower(at, instruction);
            append(text, capacity, "\n%08x      ", at);
            if (code_bytes_flag) {
                append(text, capacity, "%-*s", static_cast<int>(kBytesColumn), instruction);
                for (int b = 0; b < length; ++b)
                    append(text, capacity, "%02x", reinterpret_cast<const uint8_t *>(at)[b]);
            } else {
                append(text, capacity, "%s", instruction);
            }
            at += static_cast<uintptr_t>(length);
        }
        if (!(traceback_settings.option_byte & kOldDialog)) {
            *address = at;
            break;
        }
        if (mprintfc(kTitle, text) != 1 || invalid)
            break;
    }
    --report_guard.counter;
    return text;
}

}  // extern "C"
