/* The fatal GUI errors of the control painters and the format codes'
 * support routines: each case makes one and is ended by it, or shows that a
 * sound input passes. The inner routines are reached through the test seam. */
#include <brox/gui.h>
#include "test_output.h"

void *__brox_test_seam(const char *name);
void *__stdcall CreateCompatibleDC(void *dc);

typedef void (*engrave)(void *, int, int, int, int, int, int);
typedef void (*bracket_check)(const char *, const char *);

static void engrave_at(int x2, int y2)
{
    engrave line = (engrave)__brox_test_seam("engrave_line");
    void *dc;
    __initialise_lumipane_plus();
    dc = CreateCompatibleDC(0);
    line(dc, 0, 0, 10, 10, 1, 0);
    put_text("a 45-degree line is drawn\n");
    line(dc, 0, 0, x2, y2, 1, 0);
    put_text("drawn\n");
}

static void a_line_that_is_not_diagonal(void) { engrave_at(10, 5); }

static void brackets(const char *text, const char *code)
{
    bracket_check check = (bracket_check)__brox_test_seam("check_sq_bra");
    __initialise_lumipane_plus();
    check("[File[Open,Save],Edit]", "MN");
    put_text("paired\n");
    check(text, code);
    put_text("passed\n");
}

static void an_unclosed_bracket(void) { brackets("[File[Open]", "MN"); }
static void an_early_closing_bracket(void) { brackets("]Item[", "PM"); }

static const struct named_case cases[] = {
    {"not_diagonal", a_line_that_is_not_diagonal},
    {"unclosed", an_unclosed_bracket},
    {"early_close", an_early_closing_bracket},
};
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
