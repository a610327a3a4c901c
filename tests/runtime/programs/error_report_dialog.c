/* brennox_error_report shows its dialog; the GUI driver photographs it, reads
 * it and presses Exit. */
#include <brox/dotnet.h>
#include "gui_driver.h"
#include "test_output.h"

int main(void)
{
    gui_driver_start("BrennoxSimpleDialog", "Common Language Runtime exception", "brennox_error_report", "Exit");
    brennox_error_report("Brennox.Fortran.Runtime", "42 Array bound exceeded",
                         "   at Program.Compute(Int32 n, Double x) in C:\\src\\prog.f95:line 12\n"
                         "   at Brennox.Fortran.RTLibrary.Fail(String text) in C:\\rt\\fail.cs:line 40\n"
                         "   at Program.Main()\n");
    put_text(gui_driver_report());
    put_text("returned\n");
    return 0;
}
