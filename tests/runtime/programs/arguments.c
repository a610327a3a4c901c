/* The command line split for main. Without arguments the program starts
 * itself with exact command lines and the child prints what it received. */
#include <brox/runtime.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

/* The text is appended right after the closing quote, so each caller supplies its own leading
   blank. Waiting for the child keeps the outputs in order. */
static void run_child(const char *arguments)
{
    char path[260], command[600] = "";
    GetModuleFileNameA(0, path, sizeof path);
    strcat(command, "\"");
    strcat(command, path);
    strcat(command, "\"");
    strcat(command, arguments);
    /* 17 words are the 68 bytes of a 32-bit STARTUPINFOA; the first holds the size and the rest
       are zero. */
    unsigned startup[17] = {sizeof startup};
    void *process[4];
    CreateProcessA(0, command, 0, 0, 1, 0, 0, 0, startup, process);
    WaitForSingleObject(process[0], 0xFFFFFFFF);
}

int main(int argc, char **argv)
{
    char child[4];
    /* The child inherits the variable set here, so it takes the printing path and does not start
       children of its own. */
    if (!GetEnvironmentVariableA("BROX_ARGUMENTS_CHILD", child, sizeof child)) {
        SetEnvironmentVariableA("BROX_ARGUMENTS_CHILD", "1");
        run_child(" -x /y \"a b\"");
        run_child("     ");
        run_child(" /a/b 'it''s' x\t\ty");
        return 0;
    }
    char self[260];
    GetModuleFileNameA(0, self, sizeof self);
    put_text("argc ");
    put_int(argc);
    put_text(argv[0] && !strcmp(argv[0], self) ? " argv[0] is the program's full path" : " argv[0] wrong");
    for (int i = 1; i < argc; ++i) {
        put_text(" [");
        put_text(argv[i]);
        put_text("]");
    }
    put_text(argv[argc] ? " no end\n" : "\n");
    return 0;
}
