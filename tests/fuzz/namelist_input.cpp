// Namelist READ of a disk file of any content into a group of every kind of
// item (scalars, arrays, substrings, a structure, an array of structures).
// Every statement returns or ends with a numbered run-time error (or the
// end-of-file condition); nothing is written outside the items. The group
// the READ leaves is then written and read back, which must succeed when
// no CHARACTER value holds a character that ends or changes a line.
#include "fortran_format.h"
#include "tests/host/fortran_io/namelist_records.h"

namespace {

using namelist_records::Component;
using namelist_records::Group;

// Also the element layout of U: sizeof(Structure), padding included, is the step from one element
// to the next.
struct Structure {
    int32_t n;
    float r;
    char t[3];
    int16_t v[2];
};

// The items between guard bytes.
struct Items {
    // The guards share one block with the items, so a write just before i or just after u lands in
    // them instead of in unrelated memory.
    unsigned char before[16];
    int32_t i;
    int32_t a[5];
    char c[6];
    double x;
    int16_t j;
    int64_t k;
    int8_t b;
    int32_t l;
    double z[2];
    // Fortran runs the first subscript fastest, so bounds 1 to 3 and 1 to 2 in the group match
    // [2][3] here, with the dimensions reversed.
    int32_t m[2][3];
    char names[2][4];
    Structure s, u[2];
    unsigned char after[16];
};

constexpr unsigned char kGuard = 0xA5;
constexpr int kUnit = 12;

// Made on the first input and kept for the whole run; the group holds addresses inside items, so
// the block must stay where it is.
Items *items;
unsigned char *groupMemory;
void *group;

// The addresses are those of the structure passed in. For the array U that is its first element,
// and the size and bounds given to the group lead to the second. Bounds are pairs of lowest and
// highest subscript: 0 to 1 covers the two elements of v.
std::vector<Component> components(Structure *s)
{
    return {
        {type_code::Integer4, &s->n, 4, {}, {}},
        {type_code::Real4, &s->r, 4, {}, {}},
        {type_code::Character, s->t, 3, {}, {}},
        {type_code::Integer2, s->v, 2, {{0, 1}}, {}},
    };
}

void build_group()
{
    items = reinterpret_cast<Items *>(fuzz::low_memory(sizeof(Items)));
    groupMemory = fuzz::low_memory(4096);
    group = Group("ABC!G")
                .item("I", type_code::Integer4, &items->i, 4)
                .structure("S", sizeof(Structure), components(&items->s))
                .item("A", type_code::Integer4, items->a, 4, {{-1, 3}})
                .item("C", type_code::Character, items->c, 6)
                .item("X", type_code::Real8, &items->x, 8)
                .item("J", type_code::Integer2, &items->j, 2)
                .item("K", type_code::Integer8, &items->k, 8)
                .item("B", type_code::Integer1, &items->b, 1)
                .item("L", type_code::Logical4, &items->l, 4)
                .item("Z", type_code::Complex16, items->z, 16)
                .item("M", type_code::Integer4, items->m, 4, {{1, 3}, {1, 2}})
                .item("NAMES", type_code::Character, items->names, 4, {{1, 2}})
                .structure("U", sizeof(Structure), components(&items->u[0]), {{1, 2}})
                .build(groupMemory);
}

void reset_items()
{
    // Clearing comes first because it covers the guards and the texts as well; done later, it
    // would wipe the values set below.
    memset(items, 0, sizeof *items);
    memset(items->before, kGuard, sizeof items->before);
    memset(items->after, kGuard, sizeof items->after);
    memset(items->c, ' ', sizeof items->c);
    memset(items->names, ' ', sizeof items->names);
    for (Structure *s : {&items->s, &items->u[0], &items->u[1]})
        memset(s->t, ' ', sizeof s->t);
}

void require_guards()
{
    for (unsigned char g : items->before)
        fuzz::require(g == kGuard, "a byte before the items changed");
    for (unsigned char g : items->after)
        fuzz::require(g == kGuard, "a byte after the items changed");
}

// The CHARACTER values write as they read.
bool plain_text(const char *text, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (text[i] == '\n' || text[i] == '\r' || text[i] == '\t' || text[i] == '\x1a')
            return false;
    return true;
}
bool plain_values()
{
    // Both elements of names are checked as one run of 8 bytes, as they lie next to each other.
    bool plain = plain_text(items->c, sizeof items->c) && plain_text(&items->names[0][0], sizeof items->names);
    for (Structure *s : {&items->s, &items->u[0], &items->u[1]})
        plain = plain && plain_text(s->t, sizeof s->t);
    return plain;
}

fake::Outcome namelist_statement(int action)
{
    return fortran_fuzz::guarded_statement(action, [] {
        // The option takes the address of this cell, so it must live until doIO has run.
        int unit = kUnit;
        setOption(io_code::Namelist, 0, static_cast<char *>(group), 0);
        setOption(io_code::Unit, type_code::Integer4, fortran_fuzz::as_value(&unit), 0);
        // Comes last: it carries out the statement with the options set above.
        doIO();
    });
}

void require_read_ending(const fake::Outcome &o)
{
    fortran_fuzz::require_sound(o);
    // Only a resumed statement has its IOSTAT= value checked: -1 for the end of the file, or an
    // error number from 1 to 999.
    if (o.ending == fake::Ending::Resumed)
        fuzz::require(fortran_fuzz::iostat == -1 || (fortran_fuzz::iostat > 0 && fortran_fuzz::iostat < 1000),
                      "IOSTAT= neither an error nor the end of the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!items)
        build_group();
    // Without this, values left by the previous input would reach this one's WRITE, and a failure
    // could not be repeated from its input alone.
    reset_items();
    fake::files["group.nml"] = std::string(reinterpret_cast<const char *>(data), size);
    fake::Outcome o = fortran_fuzz::file_statement(OPEN, kUnit, {{io_code::File, "group.nml"}});
    fuzz::require(o.ending == fake::Ending::Returned, "the OPEN failed");
    o = namelist_statement(RNML);
    require_read_ending(o);
    require_guards();
    // Closed before the early return below, so that the unit is free for the next input's OPEN
    // even after a fatal ending.
    fortran_fuzz::file_statement(CLOS, kUnit);
    // A READ that resumed with an error goes on: whatever it had stored by then must still be
    // writable.
    if (o.ending == fake::Ending::Fatal)
        return 0;

    // What the READ left, written and read back.
    fake::files.erase("back.nml");
    // The erased name makes this start with no group from an earlier input.
    o = fortran_fuzz::file_statement(OPEN, kUnit, {{io_code::File, "back.nml"}});
    fuzz::require(o.ending == fake::Ending::Returned, "the second OPEN failed");
    o = namelist_statement(WNML);
    fuzz::require(o.ending == fake::Ending::Returned, "the WRITE failed");
    // Back to the start of the file, so that the READ meets the group just written.
    fortran_fuzz::file_statement(RWIN, kUnit);
    // Taken before the READ, which stores into the same items and could change the answer.
    const bool plain = plain_values();
    o = namelist_statement(RNML);
    require_read_ending(o);
    // Values that are not plain may end the READ in any way require_read_ending accepts; the
    // guards must hold in both cases.
    if (plain)
        fuzz::require(o.ending == fake::Ending::Returned, "the group written does not read back");
    require_guards();
    fortran_fuzz::file_statement(CLOS, kUnit);
    return 0;
}
