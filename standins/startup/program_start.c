/* Start-up code of a program built by the suite's compilers: what runs
 * between the loader and main. Register and install the library's exception
 * handler, register the program's symbol map, start the library, register
 * the module, split the command line, run main, exit with its result.
 * Tracebacks stop at this routine by its name. */
#include <brox/runtime.h>

#include <windows.h>

int main(int argc, char **argv);
void exit(int code);

/* A program may supply a prelude that runs before anything else (the tests
 * install their catchers in it). */
extern void brox_program_prelude(void) __attribute__((weak));

/* The program's floating-point control block: the library's defaults. */
fp_control_block program_fp_block = {
    {0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20}};

#ifndef BROX_WINDOWED
#define BROX_WINDOWED 0
#endif

/* The program's symbol map: its section .diviror. */
static const map_file_header *own_symbol_map(void)
{
    unsigned char *base = (unsigned char *)GetModuleHandleA(NULL);
    IMAGE_NT_HEADERS *nt = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)base)->e_lfanew);
    IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
        if (!memcmp(section->Name, ".diviror", 8))
            return (const map_file_header *)(base + section->VirtualAddress);
    return NULL;
}

void BROXStartup(void)
{
    unsigned handler_slots[16];
    if (brox_program_prelude)
        brox_program_prelude();
    REGISTER_BROX_EXCEPTION_HANDLER(handler_slots, 16);
    INSTALL_BROX_EXCEPTION_HANDLER();
    __Register_map_info(GetModuleHandleA(NULL), own_symbol_map());

    cinit_(BROX_WINDOWED);

    char name[MAX_PATH];
    GetModuleFileNameA(NULL, name, sizeof name);
    module_record record = {0};
    record.instance = GetModuleHandleA(NULL);
    record.name = name;
    record.startup_frame = __builtin_frame_address(0);
    record.version = 150;
    record.fp_block = &program_fp_block;
    __init_cpplib_info(&record);

    int argc;
    char **argv;
    __get_main_arguments(&argc, &argv);
    exit(main(argc, argv));
}
