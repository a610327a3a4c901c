/* Module registration scenarios, chosen by the environment variable
 * BROX_CASE. The program has its own start-up, so that each scenario decides
 * which records reach the library and in what order. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

/* Hands module records made on the spot to the library and prints what it does with their
   versions, names and floating-point control blocks. registration_start installs the library's
   handler, runs cinit_ and then one scenario by name; the scenarios build on register_executable
   and register_dll, with the executable registered first. Every control block starts from the
   eight words set here, so a first word that no longer prints as 0320 has been changed by the
   library. */
static fp_control_block block(void)
{
    fp_control_block b = {{0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20}};
    return b;
}

static module_record executable(short version, fp_control_block *fp)
{
    /* Fields not set below stay zero. */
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

/* The records are locals of the helpers and end with them, but the blocks are static: scenarios
   read them after __mask_overflow, when the helpers have long returned. */
static fp_control_block exe_block, dll_blocks[101];

static void register_executable(short version)
{
    exe_block = block();
    module_record r = executable(version, &exe_block);
    __init_cpplib_info(&r);
}

static void register_dll(const char *name, short version, fp_control_block *fp)
{
    dll_module_record d = dll(name, version, fp);
    __initialise_tqcdll(&d);
}

static void version110(void)
{
    register_executable(110);
    put_text("registered\n");
}

static void version111(void)
{
    register_executable(111);
    put_text("registered\n");
}

static void long_name(void)
{
    static char long_name[400];
    register_executable(150);
    /* Static storage starts as zeros and the last byte is left alone, so the name is 399
       characters long and terminated. */
    memset(long_name, 'x', sizeof long_name - 1);
    register_dll(long_name, 100, 0);
}

static void dll110(void)
{
    register_executable(150);
    register_dll("old.dll", 110, 0);
    put_text("registered\n");
}

static void dll111(void)
{
    register_executable(150);
    register_dll("old.dll", 111, 0);
    put_text("registered\n");
}

/* A new-generation DLL is not listed, so the old one is compared with the executable. */
static void generations(void)
{
    register_executable(150);
    register_dll("fresh.dll", 133, 0);
    register_dll("olddll.dll", 120, 0);
}

static void fp_versions(void)
{
    register_executable(150);
    dll_blocks[0] = block();
    dll_blocks[1] = block();
    /* Two DLLs with equal blocks and different versions: after the one call to __mask_overflow,
       any difference between the printed words comes from the version. */
    register_dll("a.dll", 140, &dll_blocks[0]);
    register_dll("b.dll", 148, &dll_blocks[1]);
    __mask_overflow();
    put_block_word("executable ", &exe_block);
    put_block_word("version 140 ", &dll_blocks[0]);
    put_block_word("version 148 ", &dll_blocks[1]);
}

static void fp_table_full(void)
{
    register_executable(150);
    /* With the executable's own block, 102 blocks are offered. Indexes 98 and 99, the 99th and
       100th DLL, are printed to show on which side of the table's limit each one fell. */
    for (int i = 0; i < 101; ++i) {
        dll_blocks[i] = block();
        register_dll("many.dll", 150, &dll_blocks[i]);
    }
    __mask_overflow();
    put_block_word("99th DLL ", &dll_blocks[98]);
    put_block_word("100th DLL ", &dll_blocks[99]);
    put_text("message boxes ");
    put_int(brox_message_box_count());
    put_text("\n");
}

static void krx77(void)
{
    register_executable(150);
    /* The same DLL name is given once with a folder and once without. */
    register_dll("C:\\somewhere\\krx77.dll", 120, 0);
    register_dll("krx77.dll", 120, 0);
    put_text("done\n");
}

/* The traceback settings made before the executable registers. */
static void control_break(void)
{
    /* The array is used again for reading back, so the word printed at the end is the library's
       and not the 0x42 put in here. */
    unsigned settings[4] = {10, 0, 0, 0x42};
    setup_traceback(settings);
    register_executable(150);
    get_setup_traceback_info(settings);
    put_text("option word ");
    put_hex(settings[3]);
    put_text("\n");
}

static const struct named_case cases[] = {
    {"version110", version110},
    {"version111", version111},
    {"long_name", long_name},
    {"dll110", dll110},
    {"dll111", dll111},
    {"generations", generations},
    {"fp_versions", fp_versions},
    {"fp_table_full", fp_table_full},
    {"krx77", krx77},
    {"control_break", control_break},
};

void registration_start(void)
{
    /* The slots must outlast every scenario. They do, because this function ends in exit and never
       returns. */
    unsigned slots[8];
    char name[64] = "";
    brox_program_prelude();
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    INSTALL_BROX_EXCEPTION_HANDLER();
    cinit_(0);
    GetEnvironmentVariableA("BROX_CASE", name, sizeof name);
    exit(run_case_called(name, cases, sizeof cases / sizeof cases[0]));
}
