// The machine state at a fault as report text: integer registers with the
// decoded flags, debug registers, the x87 words and register values, and
// listings of the instructions at an address.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

constexpr size_t kCoprocessorTextCapacity = 512;

extern "C" {

// The eight x87 register lines of the last report.
extern char coprocessor_text[kCoprocessorTextCapacity];
// EIP of the last integer registers formatted; the memory dump starts there.
extern uintptr_t last_instruction_pointer;
// Instructions in a report's listing (1 to 20, 5 after start-up).
extern int32_t disassembly_instruction_count;

// The exported forms: each appends to text, which has room for what it adds.
void IntegerRegisters(CONTEXT *context, char *text, void *unused);
void DebugRegisters(CONTEXT *context, char *text);
void FloatingPointRegisters(CONTEXT *context, char *text);
void get_coprocessorregs(CONTEXT *context, char *text);
int get_coregister_value(char *text, const void *value);
char *add_assemble_inst(char *text, uintptr_t address);
char *get_n_assemble_inst(char *text, uintptr_t address, int count);
char *new_add_assemble_inst(char *text, uintptr_t address);
char *show_assembler(uintptr_t *address, char *text);

}

// Bounded forms for the report: each appends to a text of `capacity` bytes.
void append_integer_registers(const CONTEXT &context, char *text, size_t capacity);
void append_debug_registers(const CONTEXT &context, char *text, size_t capacity);
// The control and status line; the register lines go to coprocessor_text.
void append_floating_point_registers(const CONTEXT &context, char *text, size_t capacity);
void append_coprocessor_registers(const CONTEXT &context, char *text, size_t capacity);
// Listing lines " %08x  text\r\n" from address, stopping early at code
// that cannot be read; returns where they begin, null when nothing was listed.
char *append_listing_lines(char *text, size_t capacity, uintptr_t address, int count);

// Decodes the instruction at address into lower-case text (80 characters);
// returns its length, 0 when its 16 bytes cannot be read.
int listing_instruction(uintptr_t address, char *text);
