/* A program's own class derived from ostream, built as compiled code builds
 * it: its constructor places and builds the ios part, lets the library's
 * ostream constructor build the base part, then stores its own tables; it
 * is used through the library's members and deleted through a pointer to
 * its ios part. */
#include <brox/runtime.h>
#include <brox/storage.h>
#include <brox/streams.h>
#include "test_output.h"

typedef struct mystream {
    int ios_offset;
    const vtable_slot *ostream_vptr;
    const vtable_slot *vptr;
    ios ios_part;
} mystream;

extern const vtable_slot mystream_table[], mystream_ostream_table[], mystream_ios_table[];

/* The address of operator delete itself (not of an import thunk), as
 * compiled code leaves it in the virtual-delete record: its import cell. */
extern void (*const operator_delete_cell)(void *) __asm__("\"__imp__operator" BROX_BLANK "delete(<ptr>void)\"");

static int take_construction_flag(void)
{
    unsigned *flags = __special_flags_address();
    int was_set = *flags & BROX_CONSTRUCTION_FLAG;
    *flags &= ~BROX_CONSTRUCTION_FLAG;
    return was_set;
}

static void store_tables(mystream *self)
{
    self->ostream_vptr = mystream_ostream_table;
    self->vptr = mystream_table;
    self->ios_part.vptr = mystream_ios_table;
    __fix_virtual_virtual_VFTB(self, &self->ostream_vptr, &self->vptr, &self->ios_part.vptr, BROX_VTABLE_END,
                               &self->ios_part, 12, BROX_VTABLE_END);
}

void mystream_construct(mystream *self, streambuf *buffer)
{
    if (take_construction_flag()) {
        self->ios_offset = 12;
        ios_construct(&self->ios_part);
    }
    ostream_construct_buffer((ostream *)self, buffer);
    store_tables(self);
}

void mystream_destroy(mystream *self)
{
    int whole = !take_construction_flag();
    store_tables(self);
    put_text("mystream destroyed\n");
    *__special_flags_address() |= BROX_CONSTRUCTION_FLAG;
    ostream_destroy((ostream *)self);
    if (whole)
        ios_destroy(&self->ios_part);
    virtual_delete_record *record = __vd_info_address();
    record->object = self;
    record->size = sizeof(mystream);
    record->deallocate = operator_delete_cell;
}

void mystream_status(mystream *self)
{
    put_int_line("status of a mystream, ios part at", self->ios_offset);
}

typedef void (*member_of)(void *);

/* A virtual call through the table of the ios part. */
static void call_through_ios(ios *part, int slot)
{
    const vtable_slot *s = &part->vptr[slot];
    ((member_of)s->function)((char *)part + s->this_delta);
}

int main(void)
{
    static filebuf standard_output;
    filebuf_construct(&standard_output);
    filebuf_attach(&standard_output, 1);

    mystream *s = brox_operator_new(sizeof(mystream));
    *__special_flags_address() |= BROX_CONSTRUCTION_FLAG;
    mystream_construct(s, &standard_output.streambuf_part);
    put_hex(s->ios_part.class_bits);
    put_text(" class bits\n");

    ostream *o = (ostream *)s;
    ostream_put_char(ostream_insert_int(ostream_insert_string(o, "value "), 42), '\n');
    call_through_ios(&s->ios_part, STREAM_STATUS);

    call_through_ios(&s->ios_part, STREAM_DESTRUCTOR);
    put_int_line("record size", (int)__vd_info_address()->size);
    __virtual_delete();
    put_int_line("still allocated", __seek_memory(s));
    return 0;
}
