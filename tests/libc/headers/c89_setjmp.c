/* <setjmp.h>: jmp_buf, setjmp and longjmp. The jump comes from a function
 * that keeps EBX, ESI and EDI (saved on entry, changed, never restored by
 * its own return), and the function that called the setjmp caller keeps
 * its values in those three registers across the call: the buffer does not
 * hold them, and the setjmp macro makes its caller save them. */
#include <setjmp.h>

static jmp_buf landing;

/* A function that saves its registers: claims EBX, ESI and EDI, then jumps.
 * (Not inlined: its saves must stay its own.) */
static __attribute__((__noinline__)) void jump_from_a_saving_function(int value)
{
    __asm__ __volatile__("movl $0x0BADF00D, %%ebx\n\tmovl $0x0BADF00D, %%esi\n\tmovl $0x0BADF00D, %%edi"
                         :
                         :
                         : "ebx", "esi", "edi");
    longjmp(landing, value);
}

static __attribute__((__noinline__)) void jump_from_deeper(int depth, int value)
{
    if (depth < 0)
        return;
    if (depth == 0)
        jump_from_a_saving_function(value);
    else
        jump_from_deeper(depth - 1, value);
}

/* An ordinary caller of setjmp: locals set before it are read after the jump. */
int protected_call(int value);
int protected_call(int argument)
{
    volatile int value = argument;
    int before = argument * 3 + 1;
    int got = setjmp(landing);
    if (got == 0) {
        jump_from_deeper(value % 4 < 0 ? -(value % 4) : value % 4, value);
        return -1;
    }
    return got == (value ? value : 1) && before == value * 3 + 1 ? got : -2;
}

/* Calls protected_call with its own values in EBX, ESI and EDI, and gives
 * back what the three hold after the call. */
static int call_keeping_registers(int value, unsigned kept[3])
{
    unsigned b = 0x11111111, s = 0x22222222, d = 0x33333333;
    __asm__ __volatile__("pushl %%eax\n\tcall _protected_call\n\taddl $4, %%esp"
                         : "+a"(value), "+b"(b), "+S"(s), "+D"(d)
                         :
                         : "ecx", "edx", "memory", "cc");
    kept[0] = b;
    kept[1] = s;
    kept[2] = d;
    return value;
}

#include "c89_check.h"

int main(void)
{
    static const int values[] = {1, 7, 0, 42, -5};
    unsigned kept[3];
    int i;
    for (i = 0; i < 5; ++i) {
        int got = call_keeping_registers(values[i], kept);
        CHECK(got == (values[i] ? values[i] : 1));
        CHECK(kept[0] == 0x11111111 && kept[1] == 0x22222222 && kept[2] == 0x33333333);
    }
    return report("setjmp.h");
}
