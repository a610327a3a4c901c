/* A stream still holding buffered output when the program ends: exit
 * writes it out, abort does not. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    FILE *out = fopen("out.txt", "w");
    fputs("written at exit\n", out);
    if (argc > 1 && !strcmp(argv[1], "abort"))
        abort();
    exit(0);
}
