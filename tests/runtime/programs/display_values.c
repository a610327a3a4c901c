/* The display routines write one value each to standard output. */
#include <brox/runtime.h>

void displays(const char *text);
void displayi(const int *value);
void displayd(const double *value);

int main(void)
{
    int i = -42;
    double d = 2.5;
    displays("text ");
    displayi(&i);
    displays(" ");
    displayd(&d);
    displays("\n");
    return 0;
}
