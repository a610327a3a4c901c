/* Module registration scenarios, chosen by the environment variable
 * BROX_CASE. The program has its own start-up, so that each scenario decides
 * which records reach the library and in what order. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

static fp_control_block block(void)
{
    fp_control_block b = {{0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20}};
    return b;
}

static module_record executable(short version, fp_control_block *fp)
{
    module_record r = {0};
    r.instance = GetModuleHandleA(0);
    r.name = "prog";
    r.version = version;
    r.fp_block = fp;
    return r;
}

static dll_module_record dll(const char *name, short version, fp_control_block *fp)
{
    dll_module_record r = {0};
    r.name = name;
    r.version = version;
    r.fp_block = fp;
    return r;
}

static void put_block_word(const char *label, const fp_control_block *b)
{
    put_text(label);
    put_unsigned(b->word[0], 16, 4);
    put_text("\n");
}

static void run(const char *name)
{
    static fp_control_block exe_block, dll_blocks[101];
    exe_block = block();

    if (!strcmp(name, "version110") || !strcmp(name, "version111")) {
        module_record r = executable(!strcmp(name, "version110") ? 110 : 111, &exe_block);
        __init_cpplib_info(&r);
        put_text("registered\n");
        return;
    }
    module_record exe = executable(150, &exe_block);
    if (!strcmp(name, "control_break")) {
        unsigned settings[4] = {10, 0, 0, 0x42};
        setup_traceback(settings);
    }
    __init_cpplib_info(&exe);

    if (!strcmp(name, "long_name")) {
        static char long_name[400];
        memset(long_name, 'x', sizeof long_name - 1);
        dll_module_record d = dll(long_name, 100, 0);
        __initialise_tqcdll(&d);
    } else if (!strcmp(name, "dll110") || !strcmp(name, "dll111")) {
        dll_module_record d = dll("old.dll", !strcmp(name, "dll110") ? 110 : 111, 0);
        __initialise_tqcdll(&d);
        put_text("registered\n");
    } else if (!strcmp(name, "generations")) {
        /* A new-generation DLL is not listed, so the old one is compared with the executable. */
        dll_module_record fresh = dll("fresh.dll", 133, 0), old = dll("olddll.dll", 120, 0);
        __initialise_tqcdll(&fresh);
        __initialise_tqcdll(&old);
    } else if (!strcmp(name, "fp_versions")) {
        dll_blocks[0] = block();
        dll_blocks[1] = block();
        dll_module_record v140 = dll("a.dll", 140, &dll_blocks[0]), v148 = dll("b.dll", 148, &dll_blocks[1]);
        __initialise_tqcdll(&v140);
        __initialise_tqcdll(&v148);
        __mask_overflow();
        put_block_word("executable ", &exe_block);
        put_block_word("version 140 ", &dll_blocks[0]);
        put_block_word("version 148 ", &dll_blocks[1]);
    } else if (!strcmp(name, "fp_table_full")) {
        for (int i = 0; i < 101; ++i) {
            dll_blocks[i] = block();
            dll_module_record d = dll("many.dll", 150, &dll_blocks[i]);
            __initialise_tqcdll(&d);
        }
        __mask_overflow();
        put_block_word("99th DLL ", &dll_blocks[98]);
        put_block_word("100th DLL ", &dll_blocks[99]);
        put_text("message boxes ");
        put_int(brox_message_box_count());
        put_text("\n");
    } else if (!strcmp(name, "krx77")) {
        dll_module_record first = dll("C:\\somewhere\\krx77.dll", 120, 0), again = dll("krx77.dll", 120, 0);
        __initialise_tqcdll(&first);
        __initialise_tqcdll(&again);
        put_text("done\n");
    } else if (!strcmp(name, "control_break")) {
        unsigned settings[4];
        get_setup_traceback_info(settings);
        put_text("option word ");
        put_hex(settings[3]);
        put_text("\n");
    }
}

void registration_start(void)
{
    unsigned slots[8];
    char name[64] = "";
    brox_program_prelude();
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    INSTALL_BROX_EXCEPTION_HANDLER();
    cinit_(0);
    GetEnvironmentVariableA("BROX_CASE", name, sizeof name);
    run(name);
    exit(0);
}
