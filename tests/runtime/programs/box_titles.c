/* The title of the library's message boxes: the program name, or the text
 * set with __Put_exception_title. */
#include <brox/runtime.h>
#include <string.h>

int main(void)
{
    static char long_title[151];
    mprintf0("first");
    __Put_exception_title("My Title");
    mprintf0("second");
    memset(long_title, 't', 150);
    __Put_exception_title(long_title);
    mprintf0("third");
    __Put_exception_title("");
    mprintf0("fourth");
    return 0;
}
