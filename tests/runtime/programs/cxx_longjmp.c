/* setjmp and longjmp over the chain of scoped operations, one case per
 * argument. */
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>
#include "cxx_kit.h"
#include "test_output.h"

/* Cases store a jump point in the one shared buffer and leave nested kit calls through jump, which
   passes on jump_value. That value has to be set before the nested call starts. The frame that
   called setjmp must still be running when the jump comes. */
static jmp_buf buffer;
static volatile int jump_value;

static void destroy_named(void *name)
{
    put_text(name);
    put_text(" destroyed\n");
}

static void jump(void *argument) { longjmp(buffer, jump_value); }

static void *chain_at_setjmp;

static void jump_from_an_outer_record(void *argument)
{
    int value = setjmp(buffer);
    put_int_line("setjmp", value);
    /* Push on the direct return alone; doing so after the jump as well would jump again without
       end. */
    if (value == 0)
        kit_with_object(destroy_named, "pushed after setjmp", jump, 0);
}

static void setjmp_values(void)
{
    /* longjmp cannot make setjmp return 0, so the printed pairs are 0 then 1, 0 then 5 and 0 then
       -1. */
    static const int values[] = {0, 5, -1};
    for (int i = 0; i < 3; ++i) {
        jump_value = values[i];
        int value = setjmp(buffer);
        put_int_line("setjmp", value);
        if (value == 0)
            longjmp(buffer, jump_value);
    }
}

static void records(void)
{
    jump_value = 2;
    kit_with_object(destroy_named, "pushed before setjmp", jump_from_an_outer_record, 0);
}

static void exception_chain(void)
{
    chain_at_setjmp = kit_exception_chain_head();
    jump_value = 1;
    if (setjmp(buffer) == 0)
        kit_with_exception_record(jump, 0);
    put_text(kit_exception_chain_head() == chain_at_setjmp ? "exception chain restored\n"
                                                           : "exception chain left at a dead frame\n");
}

static void check_sum(void)
{
    if (setjmp(buffer) == 0) {
        buffer[4] ^= 1;
        jump_value = 1;
        kit_with_object(destroy_named, "object", jump, 0);
    }
    put_text("jumped\n");
}

static const struct named_case cases[] = {
    {"values", setjmp_values},
    {"records", records},
    {"exception_chain", exception_chain},
    {"check_sum", check_sum},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
