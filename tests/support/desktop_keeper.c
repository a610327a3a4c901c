/* Holds Wine's desktop open for a whole test run. Without it the desktop
   process starts with the first program of a test that touches a window
   station and ends some time after it, and a desktop started by a test
   inherits that test's output pipes: the test then waits for the desktop's
   end (well over a second, at times until its timeout). Started once by
   ./run before the tests; makes the file named by its argument once its
   window exists, then waits until the server ends it. */
#include <windows.h>

int main(int argc, char **argv)
{
    if (!CreateWindowA("STATIC", "desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL))
        return 1;
    if (argc > 1) {
        HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (ready == INVALID_HANDLE_VALUE)
            return 1;
        CloseHandle(ready);
    }
    for (;;)
        Sleep(INFINITE);
}
