/* printf, fprintf and the scanf entries on the standard streams, as a
 * compiled program calls them. The case is named by the first argument. */
#include <brox/format.h>
#include <brox/runtime.h>
#include <string.h>
#include "test_output.h"

static int vprint(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int n = vprintf(format, arguments);
    va_end(arguments);
    return n;
}

static void print(void)
{
    int n = printf("%s %d %5.2f|\n", "hello", 42, 3.14159);
    n += vprint("[%-4s]\n", "ab");
    n += fprintf(stdout, "%#x\n", 255);
    printf("%d\n", n);
}

static void long_text(void)
{
    static char text[5001];
    memset(text, 'x', 5000);
    int n = printf("%s", text); /* one call's text is cut at 4095 characters */
    fflush(stdout);
    char count[16];
    sprintf(count, "\n%d\n", n);
    put_text(count);
}

static void null_stream(void)
{
    char count[16];
    int number;
    sprintf(count, "%d %d\n", fprintf(0, "lost"), fscanf(0, "%d", &number));
    put_text(count);
    set_exception_mode(0x10);
    fprintf(0, "lost");
}

static void bad_stream(void)
{
    static unsigned not_a_stream[4] = {0x1234};
    fprintf((FILE *)not_a_stream, "lost");
}

static void scan(void)
{
    int number = 0, second = 0;
    char word[32] = "";
    int n = scanf("%d %s", &number, word);
    int m = fscanf(stdin, "%d", &second);
    int end = fscanf(stdin, "%d", &second);
    char text[64];
    sprintf(text, "%d %d %s %d %d %d\n", n, number, word, m, second, end);
    put_text(text);
}

static void file(void)
{
    FILE *f = fopen("numbers.txt", "w");
    fprintf(f, "%d %s\n", 12, "abc");
    fclose(f);
    f = fopen("numbers.txt", "r");
    int number = 0, second = 0;
    char word[16] = "";
    int n = fscanf(f, "%d %s", &number, word);
    int next = fgetc(f); /* the character that ended the word was given back */
    fclose(f);
    f = fopen("numbers.txt", "w");
    fputs("12", f);
    fclose(f);
    f = fopen("numbers.txt", "r");
    int short_file = fscanf(f, "%d %d", &number, &second); /* the end of the file: -1 */
    int at_end = fscanf(f, "%d", &second);                 /* the indicator is set: -1 at once */
    fclose(f);
    printf("%d %d %s %d %d %d %d\n", n, number, word, next, short_file, at_end, number);
}

static const struct named_case cases[] = {
    {"print", print},
    {"long", long_text},
    {"null_stream", null_stream},
    {"bad_stream", bad_stream},
    {"scan", scan},
    {"file", file},
};

int main(int argc, char **argv)
{
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    fflush(stdout);
    put_text("end\n");
    return 0;
}
