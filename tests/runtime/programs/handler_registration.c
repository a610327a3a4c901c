/* Registration, installation and removal of the library's handlers with a
 * slot array, chosen by the environment variable BROX_CASE. The program has
 * its own start-up: before anything is registered, it links a record for
 * the library's handler by hand, so that registration errors are reported. */
#include <brox/runtime.h>
#include <brox/virtual_storage.h>
#include <stdlib.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

/* Checks how the library links its handlers into the thread's exception chain from an array of
   slots. The start-up routine links one record by hand, runs the library's own start-up, then
   picks a case from the table by the name in BROX_CASE. Cases register an array, install and
   remove records, and print where the head of the chain lies and which words are free. A case that
   returns leads to "done" and status 0; a non-zero answer from run_case_called gives 2. */
typedef struct seh_record {
    struct seh_record *link;
    void *handler;
} seh_record;

static seh_record *chain_head(void)
{
    seh_record *head;
    /* On 32-bit Windows fs:0 holds the newest exception record of the current thread. The asm is
       volatile so that every call reads it afresh, as installs and removals change it in between. */
    __asm__ volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

static void put_head(const char *label, unsigned *slots)
{
    put_text(label);
    seh_record *head = chain_head();
    /* Bound and index count words, not bytes: a record 16 bytes into the array prints 4. The 8
       must match the length of the arrays the cases pass. */
    if ((unsigned *)head >= slots && (unsigned *)head < slots + 8) {
        put_text(" slot word ");
        put_int((int)((unsigned *)head - slots));
    } else {
        put_text(" outside the array");
    }
    put_text("\n");
}

static int all_free(const unsigned *words, int n)
{
    for (int i = 0; i < n; ++i)
        if (words[i] != 0xFFFFFFFF)
            return 0;
    return 1;
}

static unsigned static_slots[8];

/* Registers from deep frames that are gone when the caller installs. */
__attribute__((noinline)) static int register_deep(int depth)
{
    volatile char frame[1024];
    unsigned slots[8];
    frame[0] = (char)depth;
    /* Adding frame[0] after the inner call keeps this level's frame in use. Depth 16 therefore
       registers an array 17 frames down, more than 16 KB below the caller. */
    if (depth)
        return register_deep(depth - 1) + frame[0];
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    return 0;
}

static void third_install(void)
{
    unsigned slots[8];
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    INSTALL_BROX_EXCEPTION_HANDLER();
    put_head("first record at", slots);
    INSTALL_BROX_EXCEPTION_HANDLER();
    put_head("second record at", slots);
    INSTALL_BROX_EXCEPTION_HANDLER();
    put_text("third installed\n");
}

/* Removal takes the newest record of the handler and frees its slot. */
static void removal(void)
{
    unsigned slots[8];
    seh_record *before = chain_head();
    REGISTER_BROX_EXCEPTION_HANDLER(slots, 8);
    INSTALL_BROX_EXCEPTION_HANDLER();
    INSTALL_BROX_EXCEPTION_HANDLER();
    REMOVE_BROX_HANDLER();
    put_head("after one removal the head is at", slots);
    put_int_line("words 0 to 3 free", all_free(slots, 4));
    INSTALL_BROX_EXCEPTION_HANDLER();
    put_head("installed again at", slots);
    /* Three installs and one removal leave two records, hence two more removals before the head is
       compared with the one saved at the start. */
    REMOVE_BROX_HANDLER();
    REMOVE_BROX_HANDLER();
    put_int_line("after three removals the chain is as before", chain_head() == before);
    put_int_line("all words free", all_free(slots, 8));
}

void *__register_brennox_handler(void *handler, unsigned *slots, int count);

static int __cdecl own_handler(void *record, void *frame, void *context, void *dispatcher)
{
    (void)record, (void)frame, (void)context, (void)dispatcher;
    return 1;
}

/* A handler that is none of the library's is not removed. */
static void remove_unknown(void)
{
    unsigned slots[8];
    __register_brennox_handler((void *)own_handler, slots, 8);
    put_text("handler at ");
    put_hex((unsigned)own_handler);
    put_text("\n");
    REMOVE_BROX_HANDLER();
}

static void virtual_handler(void)
{
    unsigned slots[8];
    void *registered = REGISTER_BROX_VIRTUAL_HANDLER(slots, 8);
    void *installed = INSTALL_BROX_VIRTUAL_HANDLER();
    void *vc = GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__brox_vc_handler");
    put_int_line("registered and installed the virtual-storage handler", registered == vc && installed == vc);
    put_int_line("its record heads the chain", chain_head()->handler == vc);
    volatile char *region = setup_expanding_region("virtual", 4 * 4096);
    /* Offset 4096 is the start of the second 4 KB page. The write has to come while the handler is
       still installed. */
    region[4096] = 5;
    put_int_line("first touch committed, read back", region[4096]);
    REMOVE_BROX_HANDLER();
    put_int_line("removed", chain_head()->handler != vc && all_free(slots, 8));
}

static void install_unregistered(void) { INSTALL_BROX_EXCEPTION_HANDLER(); }
static void install_virtual_unregistered(void) { INSTALL_BROX_VIRTUAL_HANDLER(); }
static void remove_unregistered(void) { REMOVE_BROX_HANDLER(); }
static void not_on_stack(void) { REGISTER_BROX_EXCEPTION_HANDLER(static_slots, 8); }

static void stack_gone(void)
{
    register_deep(16);
    INSTALL_BROX_EXCEPTION_HANDLER();
}

static const struct named_case cases[] = {
    {"install_unregistered", install_unregistered},
    {"install_virtual_unregistered", install_virtual_unregistered},
    {"remove_unregistered", remove_unregistered},
    {"not_on_stack", not_on_stack},
    {"stack_gone", stack_gone},
    {"third_install", third_install},
    {"removal", removal},
    {"remove_unknown", remove_unknown},
    {"virtual_handler", virtual_handler},
};

void handler_registration_start(void)
{
    seh_record by_hand;
    char name[64] = "";
    brox_program_prelude();
    /* The old head is stored first, so the chain is whole once the new record is linked. The
       memory clobber makes the compiler finish both stores before fs:0 points at by_hand. The
       record lives in this frame, which lasts because the function leaves through exit. */
    by_hand.link = chain_head();
    by_hand.handler = (void *)__brox_exception_handler;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(&by_hand) : "memory");
    cinit_(0);
    GetEnvironmentVariableA("BROX_CASE", name, sizeof name);
    if (run_case_called(name, cases, sizeof cases / sizeof cases[0]))
        exit(2);
    put_text("done\n");
    exit(0);
}
