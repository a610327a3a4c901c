/* Reports the option cells as registration left them (ZEVAZEVIR is read then). */
#include <brox/runtime.h>
#include "test_output.h"

int main(void)
{
    unsigned settings[4];
    get_setup_traceback_info(settings);
    put_text("depth=");
    put_int((int)settings[0]);
    put_text(" option=");
    put_unsigned(settings[3] & 0xFF, 16, 2);
    put_text(" option2=");
    put_unsigned((settings[3] >> 8) & 0xFF, 16, 2);
    put_text(" control_word=");
    put_unsigned(x87_control_word(), 16, 4);
    put_text("\n");
    return 0;
}
