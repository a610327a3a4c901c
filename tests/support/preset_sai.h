/* Checking mode switched on as a program compiled for it does: a call of
 * PRESET_SAI# followed by the list of the program's static areas. The
 * helper builds such a call site, with the list a case needs, in a page of
 * code of its own and runs it. */
#ifndef BROX_TEST_PRESET_SAI_H
#define BROX_TEST_PRESET_SAI_H

/* One pair of the list: an address and its length word (bit 31 read-only
 * data, clear read-write; exactly 0x80000000 one byte of code). */
struct sai_area {
    const void *address;
    unsigned length_word;
};
#define SAI_READ_ONLY 0x80000000u
#define SAI_CODE_BYTE 0x80000000u

/* PRESET_SAI# with the areas as its list. */
void preset_sai(const struct sai_area *areas, int count);

/* PRESET_SAI# with the program's own data, uninitialised data and constant
 * sections (read-write, read-write, read-only), then the areas given. */
void preset_sai_program(const struct sai_area *areas, int count);

/* The same with only the sections named by `sections`. */
#define SAI_PROGRAM_DATA 1u        /* .data and .bss */
#define SAI_PROGRAM_CONSTANTS 2u   /* .rdata */
void preset_sai_sections(unsigned sections, const struct sai_area *areas, int count);

#endif
