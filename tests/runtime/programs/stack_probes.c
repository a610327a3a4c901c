/* The stack probes through an assembly harness that calls them as a routine's
 * prologue would (frame size in EAX) and reads ESP and every register after.
 *
 *   stack_probes table            sizes, reserved bytes, fill, registers
 *   stack_probes deep             a 2 MB frame in a fresh thread, touched at the bottom
 *   stack_probes fault PROBE SIZE the probe with a bad size (run-time error 416)
 *   stack_probes align on|off esp|ebp|none   __adjust_stack_f with a misaligned register */
#include <brox/threads.h>
#include <string.h>
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
void *WINAPI CreateThread(void *security, unsigned long stack, unsigned long(WINAPI *start)(void *), void *parameter,
                          unsigned flags, unsigned long *id);
unsigned WINAPI WaitForSingleObject(void *handle, unsigned milliseconds);
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x10000

/* The harness's cells: what it is given and what it saw. */
void (*harness_probe)(void);
unsigned harness_size, harness_esp_offset, harness_ebp_offset;
unsigned harness_esp_before, harness_esp_after, harness_ebp_before, harness_saved_esp;
unsigned harness_registers[7]; /* EAX ECX EDX EDI ESI EBX EBP after the call */
unsigned harness_unfilled;     /* bytes of the new frame that are not 0x80 */

void probe_harness(void);
__asm__(
    "_probe_harness:\n\t"
    "pushal\n\t"
    "movl %esp, _harness_saved_esp\n\t"
    "andl $-16, %esp\n\t"
    "subl $64, %esp\n\t"
    "subl _harness_esp_offset, %esp\n\t"
    "movl %esp, %ebp\n\t"
    "andl $-8, %ebp\n\t"
    "subl $32, %ebp\n\t"
    "addl _harness_ebp_offset, %ebp\n\t"
    "movl %ebp, _harness_ebp_before\n\t"
    "movl %esp, _harness_esp_before\n\t"
    "movl _harness_size, %eax\n\t"
    "movl $0x11111111, %ecx\n\t"
    "movl $0x22222222, %edx\n\t"
    "movl $0x33333333, %edi\n\t"
    "movl $0x44444444, %esi\n\t"
    "movl $0x55555555, %ebx\n\t"
    "call *_harness_probe\n\t"
    "movl %esp, _harness_esp_after\n\t"
    "movl %eax, _harness_registers\n\t"
    "movl %ecx, _harness_registers+4\n\t"
    "movl %edx, _harness_registers+8\n\t"
    "movl %edi, _harness_registers+12\n\t"
    "movl %esi, _harness_registers+16\n\t"
    "movl %ebx, _harness_registers+20\n\t"
    "movl %ebp, _harness_registers+24\n\t"
    "movl %esp, %esi\n\t"
    "xorl %ecx, %ecx\n"
    "1:\n\t"
    "cmpl _harness_esp_before, %esi\n\t"
    "jae 3f\n\t"
    "cmpb $0x80, (%esi)\n\t"
    "je 2f\n\t"
    "incl %ecx\n"
    "2:\n\t"
    "incl %esi\n\t"
    "jmp 1b\n"
    "3:\n\t"
    "movl %ecx, _harness_unfilled\n\t"
    "movl _harness_saved_esp, %esp\n\t"
    "popal\n\t"
    "ret");

static const struct {
    const char *name;
    void (*probe)(void);
} probes[] = {
    {"__adjust_stack", __adjust_stack},
    {"__adjust_stack_f", __adjust_stack_f},
    {"__adjust_check_stack", __adjust_check_stack},
};

static void run(void (*probe)(void), unsigned size)
{
    harness_probe = probe;
    harness_size = size;
    probe_harness();
}

/* ECX EDX EDI ESI EBX EBP as the harness set them (EAX too for the checked probe). */
static int registers_kept(int with_eax)
{
    const unsigned expected[7] = {harness_size, 0x11111111, 0x22222222, 0x33333333,
                                  0x44444444, 0x55555555, harness_ebp_before};
    for (int i = with_eax ? 0 : 1; i < 7; ++i)
        if (harness_registers[i] != expected[i])
            return 0;
    return 1;
}

static void report(const char *name, int checked)
{
    put_text(name);
    put_text(" ");
    put_int((int)harness_size);
    put_text(": reserved ");
    put_int((int)(harness_esp_before - harness_esp_after));
    if (checked) {
        put_text(harness_unfilled ? ", not filled" : ", filled");
        put_text(registers_kept(1) ? ", EAX and registers kept" : ", registers changed");
    } else {
        put_text(registers_kept(0) ? ", registers kept" : ", registers changed");
    }
    put_text("\n");
}

static void table(void)
{
    static const unsigned sizes[] = {0, 1, 20, 4080, 4089, 12000};
    for (unsigned p = 0; p < sizeof probes / sizeof probes[0]; ++p)
        for (unsigned s = 0; s < sizeof sizes / sizeof sizes[0]; ++s) {
            run(probes[p].probe, sizes[s]);
            report(probes[p].name, probes[p].probe == __adjust_check_stack);
        }
}

/* A frame of 2 MB in a thread whose stack is only reserved: the probes must
 * commit it page by page from the top. */
static unsigned long WINAPI deep_thread(void *unused)
{
    (void)unused;
    run(__adjust_stack, 2 << 20);
    report("__adjust_stack", 0);
    run(__adjust_check_stack, 2 << 20);
    report("__adjust_check_stack", 1);
    return 0;
}

static void deep(void)
{
    void *thread = CreateThread(0, 4 << 20, deep_thread, 0, STACK_SIZE_PARAM_IS_A_RESERVATION, 0);
    WaitForSingleObject(thread, 0xFFFFFFFF);
}

/* Decimal, or hexadecimal after 0x; a leading '-' negates. */
static unsigned parse_number(const char *text)
{
    int negative = *text == '-';
    text += negative;
    unsigned base = 10, value = 0;
    if (text[0] == '0' && text[1] == 'x') {
        base = 16;
        text += 2;
    }
    for (; *text; ++text)
        value = value * base + (unsigned)(*text <= '9' ? *text - '0' : (*text | 0x20) - 'a' + 10);
    return negative ? 0u - value : value;
}

/* fault PROBE SIZE */
static void fault(void)
{
    if (case_argc < 4)
        return;
    const char *name = case_argv[2], *size = case_argv[3];
    for (unsigned p = 0; p < sizeof probes / sizeof probes[0]; ++p)
        if (!strcmp(probes[p].name, name))
            run(probes[p].probe, parse_number(size));
    put_text("returned\n");
}

/* align on|off esp|ebp|none */
static void align(void)
{
    if (case_argc < 4)
        return;
    const char *detection = case_argv[2], *misaligned = case_argv[3];
    if (!strcmp(detection, "on"))
        detect_stack_faults();
    harness_esp_offset = !strcmp(misaligned, "esp") ? 4 : 0;
    harness_ebp_offset = !strcmp(misaligned, "ebp") ? 4 : 0;
    run(__adjust_stack_f, 1);
    report("__adjust_stack_f", 0);
}

static const struct named_case cases[] = {
    {"table", table},
    {"deep", deep},
    {"fault", fault},
    {"align", align},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
