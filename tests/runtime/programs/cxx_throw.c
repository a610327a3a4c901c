/* Throw and catch through the chain of scoped operations, one case per
 * argument. The thrown object is built in the library's throw buffer as
 * compiled code builds it; handlers reach the caught object through the
 * shared block. */
#include <brox/cxx.h>
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "cxx_kit.h"
#include "test_output.h"

/* A case runs a body under one of the try helpers; the body fills the throw buffer and throws, and
   the handler prints what it was given. The thrower reaches the object through
   __throw_temporary_ptr, the handler through a cell in the shared block. Nested bodies put further
   tries, objects or an exception record between the throw and the catch. */
__declspec(dllimport) extern void *__throw_temporary_ptr;

/* The helpers take the body, then the handler, then an argument that serves as the label in
   report_catch and not_reached. */
int try_base(kit_body, kit_body, void *);
int try_derived(kit_body, kit_body, void *);
int try_other(kit_body, kit_body, void *);
int try_any(kit_body, kit_body, void *);
int try_base_pointer(kit_body, kit_body, void *);
int try_out_of_memory(kit_body, kit_body, void *);
void throw_derived(kit_destructor destructor);
void throw_derived_pointer(kit_destructor destructor);

/* Two different marks, so that a handler can tell from the first word at its pointer whether it
   was given the whole object or the Base part. */
enum { kDerivedTag = 0x44444444, kBaseTag = 0x42424242 };

struct derived {
    int tag;
    int data;
    int base_tag; /* the Base part, at offset 8 */
};

static char *caught_object(void) { return *__General_shared_address()->thrown_object_cell; }

/* The distance in bytes from the start of the throw buffer: a pointer to the Base part gives 8,
   past two four-byte ints, and one to the whole object gives 0. */
static int caught_offset(void) { return (int)(caught_object() - (char *)__throw_temporary_ptr); }

static void destroy_thrown(void *object)
{
    put_text(object == __throw_temporary_ptr ? "thrown object destroyed in the throw buffer\n"
                                             : "thrown object destroyed elsewhere\n");
}

static void throw_object(kit_destructor destructor)
{
    /* The size has to be ensured before the pointer is read, since growing may replace the buffer
       and a pointer taken earlier would be stale. */
    __ensure_throw_tsize(sizeof(struct derived));
    struct derived *d = __throw_temporary_ptr;
    d->tag = kDerivedTag;
    d->data = 7;
    d->base_tag = kBaseTag;
    throw_derived(destructor);
    put_text("throw returned\n");
}

static void throw_body(void *argument) { throw_object(0); }
static void throw_body_with_destructor(void *argument) { throw_object(destroy_thrown); }

static void report_catch(void *label)
{
    put_text(label);
    put_int_line(" offset", caught_offset());
    int tag = *(int *)caught_object();
    put_text(tag == kBaseTag ? "sees the Base part\n" : tag == kDerivedTag ? "sees the Derived object\n" : "sees ?\n");
}

static void not_reached(void *label)
{
    put_text(label);
    put_text(" ran\n");
}

/* ---- An inner catch-all wins over an outer catch of a base ---------------------- */
static void catch_all_handler(void *argument) { put_text("catch-all handler\n"); }

static void inner_catch_all(void *argument) { put_int_line("inner try", try_any(throw_body, catch_all_handler, 0)); }

/* ---- A catch of another type is passed over -------------------------------------- */
static void inner_other(void *argument) { put_int_line("inner try", try_other(throw_body, not_reached, "Other handler")); }

/* ---- Re-throw: the inner adjustment is undone before the outer one ---------------- */
static void rethrow_handler(void *argument)
{
    report_catch("inner");
    __re_throw_handler();
}

/* Both catches want the Base part, so the outer one has to report offset 8 again; an adjustment
   added twice would give 16. */
static void inner_rethrow(void *argument) { try_base(throw_body, rethrow_handler, 0); }

/* ---- Records between the throw and the catch run newest first --------------------- */
static int elements[3];
static void destroy_element(void *element) { put_int_line("element", (int)((int *)element - elements)); }
static void destroy_named(void *name)
{
    put_text(name);
    put_text(" destroyed\n");
}
/* The calls nest from A through the array to C, which then throws, so unwinding meets C, the three
   elements and A in that order. */
static void innermost(void *argument) { kit_with_object(destroy_named, "C", throw_body_with_destructor, 0); }
static void middle(void *argument) { kit_with_array(destroy_element, elements, sizeof(int), 3, innermost, 0); }
static void outermost(void *argument) { kit_with_object(destroy_named, "A", middle, 0); }

/* ---- No catch block: unexpected, terminate, abort, and no destructor --------------- */
static void on_unexpected(void) { put_text("unexpected handler\n"); }
static void on_terminate(void) { put_text("terminate handler\n"); }
static void at_exit(void) { put_text("atexit ran\n"); }

/* ---- The exception-handler chain is restored with the frame ------------------------ */
static void *chain_at_try;
static void throw_under_exception_record(void *argument) { kit_with_exception_record(throw_body, 0); }
static void check_chain(void *argument)
{
    /* Run inside the handler and again after the try has ended, against the head noted before it. */
    put_text(kit_exception_chain_head() == chain_at_try ? "exception chain restored\n"
                                                         : "exception chain left at a dead frame\n");
}

/* ---- A negative offset adjusts the thrown pointer itself --------------------------- */
static void throw_pointer_body(void *argument)
{
    /* Here the thrown object is itself a four-byte pointer; 0x1000 is just a number to adjust and
       is not followed. */
    __ensure_throw_tsize(4);
    *(unsigned *)__throw_temporary_ptr = 0x1000;
    throw_derived_pointer(0);
}
static void report_pointer(void *argument)
{
    put_int_line("caught pointer offset", caught_offset());
    put_text("thrown pointer now ");
    put_hex(*(unsigned *)caught_object());
    put_text("\n");
}

/* ---- The throw buffer ------------------------------------------------------------------ */
static void ask_for_huge_buffer(void *argument)
{
    /* Sixteen bytes short of 2 GB, more than a 32-bit process can normally get in one piece. */
    __ensure_throw_tsize(0x7FFFFFF0);
    put_text("no exception\n");
}
static void out_of_memory_caught(void *argument) { put_text("__throw_out_of_memory caught\n"); }

static void catch_all_wins(void)
{
    put_int_line("outer try", try_base(inner_catch_all, not_reached, "outer Base handler"));
}

static void passes_over(void) { put_int_line("outer try", try_base(inner_other, report_catch, "outer")); }
static void base_at_8(void) { put_int_line("try", try_base(throw_body, report_catch, "Base")); }
static void exact_type(void) { put_int_line("try", try_derived(throw_body, report_catch, "Derived")); }
static void rethrow(void) { put_int_line("outer try", try_base(inner_rethrow, report_catch, "outer")); }
static void unwinds(void) { put_int_line("try", try_base(outermost, report_catch, "handler")); }

static void no_catch(void)
{
    /* abort does not run atexit functions, so this function's line in the output would mean that
       the program ended through exit. */
    atexit(at_exit);
    set_unexpected(on_unexpected);
    set_terminate(on_terminate);
    kit_with_object(destroy_named, "object", throw_body, 0);
    put_text("returned\n");
}

static void rethrow_nothing(void)
{
    set_terminate(on_terminate);
    __re_throw_handler();
}

static void exception_chain(void)
{
    /* Note the head before the try is entered; taken inside the body, it could already include the
       record the case is about. */
    chain_at_try = kit_exception_chain_head();
    try_base(throw_under_exception_record, check_chain, 0);
    check_chain(0);
}

static void pointer_offset(void) { put_int_line("try", try_base_pointer(throw_pointer_body, report_pointer, 0)); }

static void out_of_memory(void)
{
    put_int_line("try", try_out_of_memory(ask_for_huge_buffer, out_of_memory_caught, 0));
}

static void buffer_grows(void)
{
    /* Both comparisons below are made with this first address, so the second one covers the two
       requests together. */
    void *first = __throw_temporary_ptr;
    __ensure_throw_tsize(100);
    put_text(__throw_temporary_ptr == first ? "100 keeps the buffer\n" : "100 moved the buffer\n");
    __ensure_throw_tsize(5000);
    put_text(__throw_temporary_ptr != first ? "5000 gives a new buffer\n" : "5000 kept the buffer\n");
    /* Filling all 5000 bytes puts the requested size to use, beyond the change of address. */
    memset(__throw_temporary_ptr, 0x5A, 5000);
    /* The shared block leads to a cell, and that cell has to name the new buffer; otherwise code
       that goes through the block would work on another buffer than the thrower. */
    put_text(*__General_shared_address()->throw_temporary_cell == __throw_temporary_ptr
                 ? "the shared block sees it\n" : "the shared block does not\n");
}

static const struct named_case cases[] = {
    {"catch_all_wins", catch_all_wins},
    {"passes_over", passes_over},
    {"base_at_8", base_at_8},
    {"exact_type", exact_type},
    {"rethrow", rethrow},
    {"unwinds", unwinds},
    {"no_catch", no_catch},
    {"rethrow_nothing", rethrow_nothing},
    {"exception_chain", exception_chain},
    {"pointer_offset", pointer_offset},
    {"out_of_memory", out_of_memory},
    {"buffer_grows", buffer_grows},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
