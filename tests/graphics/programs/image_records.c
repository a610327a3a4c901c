/* Image records as a compiled program makes them: a JPEG stream the codec
 * refuses (the file IMAGE_FILE names) ends the program through the fatal GUI
 * error, its message handed to the passive hook first; a named JPEG drawn
 * with no surface ends it with the graphics core's message. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <stdio.h>
#include <stdlib.h>
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
unsigned WINAPI GetEnvironmentVariableA(const char *name, char *buffer, unsigned size);

static void passive_hook(const char *text)
{
    put_text("passive hook: ");
    put_text(text);
    put_text("\n");
}

static void fixture_path(char *path, unsigned room)
{
    if (!GetEnvironmentVariableA("IMAGE_FILE", path, room)) {
        put_text("no IMAGE_FILE\n");
        exit(3);
    }
}

static void refused(void)
{
    char path[400];
    FILE *f;
    long size;
    unsigned char *data;
    fixture_path(path, sizeof path);
    f = fopen(path, "rb");
    if (!f) {
        put_text("no file\n");
        exit(3);
    }
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    data = malloc(size);
    fread(data, 1, size, f);
    fclose(f);
    __set_passive_razad(passive_hook);
    create_image(data, (unsigned long)size);
    put_text("not refused\n");
}

static void import_without_surface(void)
{
    char path[400], name[404];
    fixture_path(path, sizeof path);
    sprintf(name, "{%s}", path);
    __set_passive_razad(passive_hook);
    __import_image(name, 0, 0);
    put_text("drawn\n");
}

static const struct named_case cases[] = {
    {"refused", refused},
    {"import_without_surface", import_without_surface},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
