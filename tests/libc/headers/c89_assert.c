/* <assert.h>: a failed assertion is reported (under ZEVAZEVIR=kill_dialogbox,
 * alone or with others) and the program goes on; under NDEBUG assert is empty; each
 * inclusion defines assert for the NDEBUG then in force. */
#line 5 "c89_assert.c"
#include <assert.h>

static int evaluated;

static int counted(int value)
{
    ++evaluated;
    return value;
}

static void checked_assertions(void)
{
    assert(counted(1) == 1);
    assert(counted(2) == 3);
}

#define NDEBUG
#include <assert.h>

static void assertions_left_out(void)
{
    assert(counted(4) == 5);
}

#undef NDEBUG
#include <assert.h>

static void checked_again(void) { assert(counted(6) == 7); }

#include <stdio.h>

int main(void)
{
    checked_assertions();
    assertions_left_out();
    checked_again();
    printf("assert.h: %d expressions evaluated, the program went on\n", evaluated);
    return 0;
}
