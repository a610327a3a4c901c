/* The debugger handshake of registration, seen from the program: the
 * "DEBUGGED_ADDRESSES" line must be sent exactly once and name __debugged,
 * __sai and abort; under a debugger __debugged is then non-zero. */
#include <brox/runtime.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

static const char *find(const char *text, const char *word)
{
    for (size_t n = strlen(word); *text; ++text)
        if (!strncmp(text, word, n))
            return text;
    return 0;
}

static void put_upper_hex(unsigned value)
{
    char text[16];
    write(1, text, (unsigned)(format_unsigned(text, value, 16, 1, 1) - text));
}

int main(void)
{
    void *library = GetModuleHandleA("broxlibc.dll");
    volatile int *debugged = (volatile int *)GetProcAddress(library, "__debugged");
    put_text("__debugged ");
    put_text(*debugged ? "non-zero\n" : "zero\n");

    /* Without a debugger the lines were caught in the program. */
    const char *lines = brox_captured_debug_output();
    int count = 0;
    for (const char *p = lines; (p = find(p, "DEBUGGED_ADDRESSES")) != 0; ++p)
        ++count;
    put_text("handshake lines ");
    put_int(count);
    put_text("\n");
    const char *line = find(lines, "DEBUGGED_ADDRESSES ");
    if (line) {
        put_text("expected DEBUGGED_ADDRESSES ");
        put_upper_hex((unsigned)debugged);
        put_text(" ");
        put_upper_hex((unsigned)GetProcAddress(library, "__sai"));
        put_text(" ");
        put_upper_hex((unsigned)GetProcAddress(library, "abort"));
        put_text("\nsent     ");
        const char *end = strchr(line, '\n');
        write(1, line, (unsigned)(end - line));
        put_text("\n");
    }
    return 0;
}
