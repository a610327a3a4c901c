/* <stdio.h>: every type, macro and function. Run: fread after ungetc (the
 * pushed-back characters first, newest first, then the file), tmpnam,
 * tmpfile, remove and rename, positions, the indicators and the formatted
 * forms. */
#include <stdio.h>
#include "c89_compile_check.h"

#ifndef NULL
#error "NULL"
#endif
#if _IOFBF == _IOLBF || _IOLBF == _IONBF || BUFSIZ < 256 || EOF >= 0
#error "_IOFBF, _IOLBF, _IONBF, BUFSIZ, EOF"
#endif
#if FOPEN_MAX < 8 || FILENAME_MAX < 1 || L_tmpnam < 1 || TMP_MAX < 25
#error "FOPEN_MAX, FILENAME_MAX, L_tmpnam, TMP_MAX"
#endif
#if SEEK_SET == SEEK_CUR || SEEK_CUR == SEEK_END
#error "SEEK_SET, SEEK_CUR, SEEK_END"
#endif
CHECK_AT_COMPILE(size_t_is_unsigned, (size_t)-1 > 0);

static fpos_t position;
/* Taking each address proves that the function is declared and can be linked. The casts let
   different prototypes share one table, and no call is made through it. */
static const any_function functions[] = {
    (any_function)remove,  (any_function)rename,   (any_function)tmpfile,  (any_function)tmpnam,
    (any_function)fclose,  (any_function)fflush,   (any_function)fopen,    (any_function)freopen,
    (any_function)setbuf,  (any_function)setvbuf,  (any_function)fprintf,  (any_function)fscanf,
    (any_function)printf,  (any_function)scanf,    (any_function)sprintf,  (any_function)sscanf,
    (any_function)vfprintf, (any_function)vprintf, (any_function)vsprintf, (any_function)fgetc,
    (any_function)fgets,   (any_function)fputc,    (any_function)fputs,    (any_function)getc,
    (any_function)getchar, (any_function)gets,     (any_function)putc,     (any_function)putchar,
    (any_function)puts,    (any_function)ungetc,   (any_function)fread,    (any_function)fwrite,
    (any_function)fgetpos, (any_function)fseek,    (any_function)fsetpos,  (any_function)ftell,
    (any_function)rewind,  (any_function)clearerr, (any_function)feof,     (any_function)ferror,
    (any_function)perror,
};

#include <stdarg.h>
#include <string.h>
#include "c89_check.h"

static void make_file(const char *name, const char *bytes)
{
    /* Binary mode keeps the bytes as given, with no newline translation. */
    FILE *f = fopen(name, "wb");
    fputs(bytes, f);
    fclose(f);
}

static int file_exists(const char *name)
{
    FILE *f = fopen(name, "rb");
    if (f)
        fclose(f);
    return f != NULL;
}

/* getc, ungetc of that character, then fread: the file's first bytes in order. */
static void fread_after_ungetc(const char *mode)
{
    char got[16];
    FILE *f;
    make_file("pushed.txt", "0123456789ABCDEF");
    f = fopen("pushed.txt", mode);
    /* The '0' goes back at once, so the next read must begin with it and then go on with '1' from
       the file. */
    CHECK(ungetc(getc(f), f) == '0');
    CHECK(fread(got, 1, 10, f) == 10 && memcmp(got, "0123456789", 10) == 0);
    CHECK(ftell(f) == 10);
    /* Two pushed back, newest first, then the buffer. */
    CHECK(getc(f) == 'A' && getc(f) == 'B');
    /* Twelve characters have been read by now, so two pushed back bring the position to 10. The
       'x' stands in for the 'A' without changing the file. */
    ungetc('B', f);
    ungetc('x', f);
    CHECK(ftell(f) == 10);
    /* 'x' and 'B' come from the pushed-back characters, and "CDE" from the file. */
    CHECK(fread(got, 1, 5, f) == 5 && memcmp(got, "xBCDE", 5) == 0);
    /* More pushed back than asked for: the rest stays for the next read. */
    ungetc('3', f);
    /* Pushed in the order 3, 2, 1, the characters are read as 1, 2, 3. The single two-byte item
       takes "12" and leaves '3' in front of the file's last byte, 'F'. */
    ungetc('2', f);
    ungetc('1', f);
    CHECK(fread(got, 2, 1, f) == 1 && memcmp(got, "12", 2) == 0);
    CHECK(getc(f) == '3' && getc(f) == 'F' && getc(f) == EOF && feof(f));
    /* ungetc clears the end-of-file indicator; fread takes the one byte, then meets the end. */
    ungetc('z', f);
    CHECK(!feof(f));
    CHECK(fread(got, 1, 4, f) == 1 && got[0] == 'z' && feof(f));
    fclose(f);
    remove("pushed.txt");
}

static void names_and_temporary_files(void)
{
    /* L_tmpnam counts the terminator, so the length of a name must stay below it. */
    char name[L_tmpnam], second[L_tmpnam], *static_name;
    FILE *f;
    char got[8];
    int i;
    CHECK(tmpnam(name) == name && strlen(name) < L_tmpnam && !file_exists(name));
    /* A different name at each call, though no file has the first yet. */
    for (i = 0; i < 20; ++i)
        CHECK(tmpnam(second) == second && strcmp(second, name) != 0 && !file_exists(second));
    make_file(name, "made");
    /* With a null argument the name is returned in storage of the library's own. */
    static_name = tmpnam(NULL);
    CHECK(static_name && strlen(static_name) < L_tmpnam && strcmp(static_name, name) != 0);
    CHECK(rename(name, "renamed.txt") == 0 && !file_exists(name) && file_exists("renamed.txt"));
    CHECK(remove("renamed.txt") == 0 && !file_exists("renamed.txt"));
    /* The file is gone by now, so removing it again and renaming it must both fail. */
    CHECK(remove("renamed.txt") != 0 && rename("renamed.txt", "other.txt") != 0);

    f = tmpfile();
    CHECK(f != NULL);
    CHECK(fputs("scratch", f) >= 0);
    /* A stream open for update needs a repositioning call between writing and reading. */
    rewind(f);
    CHECK(fread(got, 1, 7, f) == 7 && memcmp(got, "scratch", 7) == 0);
    /* The name is copied while the stream is still open, because f may not be used after fclose.
       The copy then shows that closing deleted the file. */
    strcpy(name, f->name);
    CHECK(file_exists(name));
    CHECK(fclose(f) == 0 && !file_exists(name));
}

static void positions_and_indicators(void)
{
    char line[16];
    /* In text mode each '\n' is stored as "\r\n", so the file will hold "one\r\ntwo\r\n3\r\n". The
       offsets and the binary reading below depend on that. */
    FILE *f = fopen("lines.txt", "w+");
    /* setvbuf must come before any other operation on the stream. */
    CHECK(setvbuf(f, NULL, _IOFBF, BUFSIZ) == 0);
    CHECK(fputs("one\ntwo\n", f) >= 0 && fputc('3', f) == '3' && putc('\n', f) == '\n');
    CHECK(fflush(f) == 0 && fseek(f, 0L, SEEK_SET) == 0);
    CHECK(fgets(line, sizeof line, f) && strcmp(line, "one\n") == 0);
    /* Marks the start of "two". The fgetc that follows moves past the 't', so fsetpos has to bring
       it back for the whole line to be read. */
    CHECK(fgetpos(f, &position) == 0);
    CHECK(fgetc(f) == 't');
    CHECK(fsetpos(f, &position) == 0 && fgets(line, sizeof line, f) && strcmp(line, "two\n") == 0);
    /* The last three bytes are '3', '\r' and '\n', so -3 lands on the '3'. */
    CHECK(fseek(f, -3L, SEEK_END) == 0 && fgetc(f) == '3');
    /* Seeking by 0 must not lose the place: the "\r\n" still to come is read as one '\n', and then
       the end is met. */
    CHECK(fseek(f, 0L, SEEK_CUR) == 0 && fgetc(f) == '\n' && fgetc(f) == EOF);
    CHECK(feof(f) && !ferror(f));
    clearerr(f);
    CHECK(!feof(f));
    rewind(f);
    CHECK(ftell(f) == 0 && fgetc(f) == 'o');
    /* Reopened in binary, the same file shows the '\r' that text mode hides. */
    CHECK(freopen("lines.txt", "rb", f) == f && fgets(line, sizeof line, f) && strcmp(line, "one\r\n") == 0);
    CHECK(fclose(f) == 0);
    f = fopen("lines.txt", "r");
    /* Like setvbuf, setbuf has to come before the first read. The null buffer makes the stream
       unbuffered. */
    setbuf(f, NULL);
    CHECK(fgets(line, sizeof line, f) && strcmp(line, "one\n") == 0);
    fclose(f);
    remove("lines.txt");
    /* Mode "r" does not create a file, so opening the removed one fails. */
    CHECK(fopen("lines.txt", "r") == NULL);
}

/* Passes its own arguments on as a va_list, so that vfprintf is called and not only named in the
   table. */
static int formatted(FILE *f, const char *format, ...)
{
    va_list arguments;
    int n;
    va_start(arguments, format);
    n = vfprintf(f, format, arguments);
    va_end(arguments);
    return n;
}

static void formatted_forms(void)
{
    char text[32], word[8];
    int number;
    double real;
    FILE *f = fopen("formatted.txt", "w+");
    CHECK(sprintf(text, "%d %s %.2f", 12, "ab", 0.5) == 10 && strcmp(text, "12 ab 0.50") == 0);
    /* %7s stores at most seven characters and a terminator, which just fills word[8]. */
    CHECK(sscanf("34 cd 1.5", "%d %7s %lf", &number, word, &real) == 3 && number == 34 && real == 1.5);
    /* "56 " is 3 characters and "ef 2.25\n" is 8, the newline counting as one although text mode
       writes two bytes for it. */
    CHECK(fprintf(f, "%d ", 56) == 3 && formatted(f, "%s %g\n", "ef", 2.25) == 8);
    rewind(f);
    CHECK(fscanf(f, "%d %7s %lf", &number, word, &real) == 3 && number == 56 && strcmp(word, "ef") == 0);
    fclose(f);
    remove("formatted.txt");
}

int main(void)
{
    CHECK(stdin != NULL && stdout != NULL && stderr != NULL && stdin != stdout);
    CHECK(functions[0] != 0);
    /* The same steps run in binary and in text mode. The contents have no line ends, so the
       results and positions must agree. */
    fread_after_ungetc("rb");
    fread_after_ungetc("r");
    names_and_temporary_files();
    positions_and_indicators();
    formatted_forms();
    CHECK(printf("%s", "") == 0 && puts("stdio.h: output") >= 0 && putchar('.') == '.');
    CHECK(putc('\n', stdout) == '\n' && fflush(stdout) == 0);
    return report("stdio.h");
}
