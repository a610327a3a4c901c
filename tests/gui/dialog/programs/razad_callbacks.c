/* The provisional razad window's buttons, as a C or a .NET program starts
 * them (BROX_CASE): a call-back called directly, or in .NET mode through the
 * managed call-back hook; a button without one closes with its number. */
#include <brox/dotnet.h>
#include <brox/gui.h>
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "gui_driver.h"
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

static int pressed(void)
{
    put_text("call-back ran\n");
    return 0;
}

static int callback_hook(void *callback)
{
    put_text("hook given the call-back: ");
    put_text(callback == (void *)pressed ? "yes\n" : "no\n");
    ((int (*)(void))callback)();
    return -5;
}

/* What __razad__ returned, for the report. */
static int result;

static void dotnet(void)
{
    __com_plus_initialise(GetModuleHandleA(0));
    __setup_lumipane_callback_handler(callback_hook);
    gui_driver_start("BrennoxSimpleDialog", "Call-back", "razad_dotnet_callback", "Press");
    result = __razad__("*C*E", "%ca[Call-back]Press the button.\n%^bt[Press]", pressed);
}

static void direct(void)
{
    cinit_(0);
    gui_driver_start("BrennoxSimpleDialog", "Call-back", NULL, "Press");
    result = __razad__("*C*E", "%ca[Call-back]Press the button.\n%^bt[Press]", pressed);
}

static void buttons(void)
{
    cinit_(0);
    gui_driver_start("BrennoxSimpleDialog", "Two buttons", NULL, "Two");
    __razad__("*C", "%ca[Two buttons]&");
    result = __razad__("*C", "Choose one: %% of them.\n%bt[One]%`bt[Two]");
}

static const struct named_case cases[] = {
    {"dotnet", dotnet},
    {"direct", direct},
    {"buttons", buttons},
};

void razad_start(void)
{
    unsigned slots[16];
    char how[40] = "";
    brox_program_prelude();
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 16);
    INSTALL_BROX_EXCEPTION_HANDLER();
    GetEnvironmentVariableA("BROX_CASE", how, sizeof how);
    if (run_case_called(how, cases, sizeof cases / sizeof cases[0]))
        exit(2);
    put_text(gui_driver_report());
    put_int_line("razad returned", result);
    exit(0);
}
