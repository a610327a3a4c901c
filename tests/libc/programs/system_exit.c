/* system("exit") ends the program by the normal road: the atexit list runs. */
#include <stdlib.h>
#include <io.h>

static void goodbye(void) { write(1, "atexit ran\n", 11); }

int main(void)
{
    atexit(goodbye);
    system("exit");
    write(1, "not reached\n", 12);
    return 4;
}
