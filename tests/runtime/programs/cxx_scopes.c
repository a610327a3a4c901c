/* Scoped operations as compiled C++ code pushes and runs them, one case per
 * argument: arrays, controlled scopes, counted and targeted runs, checked
 * scopes and storage, program end, array records. */
#include <brox/cxx.h>
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "cxx_kit.h"
#include "test_output.h"

/* Small callbacks print a line when they are run, so the order of the output shows which scoped
   operations ran and when. A case hands callbacks, objects and counts to a kit function and prints
   what comes back. Where a scope has to be left by a throw or by exit, the body passed to one kit
   call makes a second one, as scope_that_throws does. */
int try_any(kit_body, kit_body, void *);
void throw_derived(kit_destructor destructor);
__declspec(dllimport) extern void *__throw_temporary_ptr;

static void destroy_named(void *name)
{
    put_text(name);
    put_text("\n");
}

static int elements[3];
/* The index comes from the distance to the start of the array, so the contents do not matter: a
   pointer to elements[2] prints 2. */
static void destroy_element(void *element) { put_int_line("element", (int)((int *)element - elements)); }

static void destroy_sentinel(void *object) { put_text("sentinel\n"); }
static void nothing(void *argument) {}
static void between(void) { put_text("between\n"); }
static void note_cleanup(unsigned word)
{
    put_text("clean-up saw ");
    put_hex(word);
    put_text("\n");
}

static void throw_body(void *argument)
{
    /* Room in the throw buffer is asked for before the throw; no destructor is passed for the
       thrown object. */
    __ensure_throw_tsize(12);
    throw_derived(0);
}
static void caught(void *argument) { put_text("caught\n"); }
static void scope_that_throws(void *argument) { kit_checked_scope(note_cleanup, 0x5678, throw_body, 0); }

static void cleanup_not_expected(void) { put_text("clean-up routine ran\n"); }

static void end_program(void *argument) { exit(3); }
static void scope_that_exits(void *argument) { kit_checked_scope(note_cleanup, 0x1111, end_program, 0); }
static void at_exit(void) { put_text("atexit\n"); }

static void *names[] = {"a", "b", "c"};

static void arrays(void)
{
    static const int counts[] = {3, 0, 1};
    for (int i = 0; i < 3; ++i) {
        put_int_line("count", counts[i]);
        kit_with_array(destroy_element, elements, sizeof(int), counts[i], nothing, 0);
    }
}

static void controlled_scope(void)
{
    put_int_line("stack change", kit_controlled_scope_of_objects(destroy_named, names, 3));
}

static void execute_n(void)
{
    put_text("n 2:\n");
    kit_execute_n(destroy_named, names, 3, 0, 2, between);
    put_text("n 2 under a marker:\n");
    kit_execute_n(destroy_named, names, 3, 1, 2, between);
    put_text("n 0:\n");
    kit_execute_n(destroy_named, names, 3, 0, 0, between);
    put_text("n 5:\n");
    /* Asks for five operations although three names were handed over. */
    kit_execute_n(destroy_named, names, 3, 0, 5, between);
}

static void dummy(void) { kit_dummy(destroy_named, names, between); }

static void checked_scope(void)
{
    put_int_line("closed, stack change", kit_checked_scope(note_cleanup, 0x1234, nothing, 0));
    /* The exception has to leave the checked scope to reach the catch, and the word 0x5678 tells
       this clean-up from the 0x1234 of the scope closed above. */
    put_int_line("try", try_any(scope_that_throws, caught, 0));
}

static void close_over_blocks(void)
{
    kit_checked_scope_over_blocks(malloc(32), destroy_sentinel, cleanup_not_expected, between);
}

static void check_return(void)
{
    unsigned *block = malloc(16);
    put_text("owned by this frame:\n");
    put_hex(kit_checked_storage(block, 1, 0xCAFE, destroy_sentinel, between));
    put_text("\nowned by a frame below:\n");
    block = malloc(16);
    put_hex(kit_checked_storage(block, 0, 0xBEEF, destroy_sentinel, between));
    put_text("\n");
}

static void exit_without_marker(void)
{
    /* The compiler cannot see what the called routine changes, so the registers a C callee may
       overwrite are declared, along with memory; otherwise a live value could be kept in one of
       them. */
    __asm__ volatile("call ___exit_controlled_scope" : : : "eax", "ecx", "edx", "memory");
    put_text("returned\n");
}

static void corrupt_kind(void) { kit_run_record_of_kind(999); }

static void program_end(void)
{
    atexit(at_exit);
    kit_static_destructor(destroy_named, "static 1", 0, 1);
    kit_static_destructor(destroy_named, "static 2", 0, 1);
    kit_static_destructor(destroy_element, elements, sizeof(int), 2);
    /* exit(3) runs inside the nested scope, before the body has returned, so the output shows what
       becomes of this object when the program ends around it. */
    kit_with_object(destroy_named, "pending", scope_that_exits, 0);
}

static void array_info(void)
{
    static char array[64];
    unsigned end;
    int count, size;
    /* One array gets two entries with different figures, so the values printed after the first
       lookup tell which entry it took. */
    __add_array_destruct_info(4, 12, array);
    __add_array_destruct_info(8, 32, array);
    kit_destruct_array_info(array, &end, &count, &size);
    /* Printed as a distance from the array, since the address itself may differ from run to run. */
    put_int_line("end", (int)(end - (unsigned)array));
    put_int_line("count", count);
    put_int_line("element size", size);
    __add_array_destruct_info(0, 12, array + 8);
    kit_destruct_array_info(array + 8, &end, &count, &size);
    put_int_line("element size 0: count", count);
    kit_destruct_array_info(array, &end, &count, &size);
    put_text("found again\n");
}

static const struct named_case cases[] = {
    {"arrays", arrays},
    {"controlled_scope", controlled_scope},
    {"execute_n", execute_n},
    {"dummy", dummy},
    {"checked_scope", checked_scope},
    {"close_over_blocks", close_over_blocks},
    {"check_return", check_return},
    {"exit_without_marker", exit_without_marker},
    {"corrupt_kind", corrupt_kind},
    {"program_end", program_end},
    {"array_info", array_info},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
