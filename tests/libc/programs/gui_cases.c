/* A windowed program: descriptors 1 and 2, the standard streams and window
 * streams all write to text windows; standard input is what is typed into
 * the default window. Results are reported through write(1), so they land
 * in the default window too; the windows' texts are saved in window.log. */
#include <brox/console.h>
#include <brox/gui.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include "test_output.h"
#include "text_window_kit.h"

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

int main(void)
{
    put_value("write(1, abc)", write(1, "abc", 3));
    write(2, " and stderr\n", 12);
    __cou("from __cou");
    fputs("stdout stream\n", stdout);
    fputc('!', stderr);
    puts("");

    char line[64];
    kit_type(0, "typed line\r");
    fgets(line, sizeof line, stdin);
    put_text("fgets: ");
    put_text(line);
    char bytes[16];
    kit_type(0, "second\r");
    int got = read(0, bytes, 6);
    put_value("read(0, 6)", got);
    write(1, bytes, (unsigned)got);
    kit_type(0, "q");
    put_value("fgetc", fgetc(stdin));
    put_value("get_key", get_key(1));

    FILE *w = wopen("Plot", "w", 10, 20, 300, 200);
    fputs("into the plot window\n", w);
    put_value("fseek on a window stream", fseek(w, 0, 0));
    put_value("feof", feof(w));
    kit_save_window("window.log", (void *)(long)w->descriptor);
    put_value("fclose", fclose(w));
    put_value("wopen with a bad mode", wopen("Bad", "wr", 0, 0, 1, 1) == NULL);
    kit_save_window("window.log", get_default_window());
    kit_close_text_windows();
    return 0;
}
