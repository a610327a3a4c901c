/* Call sites of PRESET_SAI# made for a list (preset_sai.h). */
#include "preset_sai.h"
#include "win32_min.h"

#include <string.h>

/* Room for the sections and the caller's areas together; further ones are left out. */
enum { kMaxAreas = 64 };

/* push esi, ebx, edi, ebp; call PRESET_SAI#; the list; its end; pop them; ret. */
void preset_sai(const struct sai_area *areas, int count)
{
    /* Code and list share this page. The call pushes the list's address as its return address, so
       PRESET_SAI# must return behind the end mark for the pops to run. */
    unsigned char *site = VirtualAlloc(0, 4096, 0x3000, 0x40);
    unsigned char *p = site;
    void *target = GetProcAddress(GetModuleHandleA("broxlibc.dll"), "PRESET_SAI#");
    static const unsigned char saves[4] = {0x56, 0x53, 0x57, 0x55}, restores[5] = {0x5D, 0x5F, 0x5B, 0x5E, 0xC3};
    memcpy(p, saves, 4);
    p += 4;
    *p++ = 0xE8;
    /* A relative call counts from the end of its 4-byte operand: with the operand at site + 5 and
       the target at site + 0x1009, the distance is 0x1000. */
    int distance = (int)((unsigned char *)target - (p + 4));
    memcpy(p, &distance, 4);
    p += 4;
    for (int i = 0; i < count; ++i) {
        memcpy(p, &areas[i].address, 4);
        memcpy(p + 4, &areas[i].length_word, 4);
        p += 8;
    }
    memset(p, 0xFF, 4);
    p += 4;
    memcpy(p, restores, 5);
    ((void (*)(void))site)();
}

/* The section table of the program's image. */
struct section_header {
    char name[8];
    unsigned virtual_size, virtual_address, raw_size, raw_pointer, relocations, lines;
    unsigned short relocation_count, line_count;
    unsigned characteristics;
};

void preset_sai_program(const struct sai_area *areas, int count)
{
    preset_sai_sections(SAI_PROGRAM_DATA | SAI_PROGRAM_CONSTANTS, areas, count);
}

void preset_sai_sections(unsigned sections_wanted, const struct sai_area *areas, int count)
{
    struct sai_area list[kMaxAreas];
    int n = 0;
    unsigned char *image = GetModuleHandleA(0);
    /* The PE header's offset stands at 0x3C; the section table follows the 24 bytes of signature
       and file header and then the optional header. */
    unsigned char *pe = image + *(unsigned *)(image + 0x3C);
    unsigned short sections = *(unsigned short *)(pe + 6), optional = *(unsigned short *)(pe + 20);
    const struct section_header *s = (const struct section_header *)(pe + 24 + optional);
    for (int i = 0; i < sections && n < kMaxAreas; ++i) {
        unsigned word;
        /* Comparing 8 characters includes the null of a shorter name, so ".data1" is no match; a
           name that fills the field has no null. */
        if ((sections_wanted & SAI_PROGRAM_DATA) && (!strncmp(s[i].name, ".data", 8) || !strncmp(s[i].name, ".bss", 8)))
            word = s[i].virtual_size;
        else if ((sections_wanted & SAI_PROGRAM_CONSTANTS) && !strncmp(s[i].name, ".rdata", 8))
            word = s[i].virtual_size | SAI_READ_ONLY;
        else
            continue;
        list[n].address = image + s[i].virtual_address;
        list[n++].length_word = word;
    }
    for (int i = 0; i < count && n < kMaxAreas; ++i)
        list[n++] = areas[i];
    preset_sai(list, n);
}
