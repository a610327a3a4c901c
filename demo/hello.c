/* The smallest program: started by the compilers' start-up code, it writes
 * a line through the library and ends with exit code 0. */
#include <io.h>
#include <string.h>

int main(int argc, char **argv)
{
    const char greeting[] = "Hello from a program on broxlibc.dll\n";
    write(1, greeting, sizeof greeting - 1);
    return 0;
}
