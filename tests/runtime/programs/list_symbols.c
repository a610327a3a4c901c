/* Lists the name block of an import library or DLL through the library's
 * reader: "status S size Z flags F", then one name per line.
 *   list_symbols FILE KIND [FLAGS [BUFFER_ADJUST]] */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

static char block[1 << 20];

static int number(const char *text)
{
    int sign = 1, value = 0;
    if (*text == '-') {
        sign = -1;
        ++text;
    }
    while (*text >= '0' && *text <= '9')
        value = value * 10 + (*text++ - '0');
    return sign * value;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    int kind = number(argv[2]), flags = argc > 3 ? number(argv[3]) : 0, adjust = argc > 4 ? number(argv[4]) : 0;
    Importsyminfo info;
    memset(&info, 0, sizeof info);
    int status = __findsizeofImportSymbols(argv[1], kind, &info, flags);
    if (status == 0 && (adjust || info.size)) {
        memset(block, '#', sizeof block);
        status = __findImportSymbols(argv[1], block, (int)info.size + adjust, kind, flags, &info);
    }
    put_text("status ");
    put_int(status);
    put_text(" size ");
    put_int((int)info.size);
    put_text(" flags ");
    put_int(info.flags);
    put_text("\n");
    if (status == 4) {
        put_text(block[0] == '#' ? "buffer untouched\n" : "buffer written\n");
        return 0;
    }
    for (unsigned i = 0; status == 0 && i < info.size; i += (unsigned)strlen(block + i) + 1) {
        put_text(block + i);
        put_text("\n");
    }
    return 0;
}
