// C++ run-time support seen from compiled code: virtual-table repair, the
// deferred deleting call, array copies, enumeration names, handlers and the
// throw buffer.
#include "brox_test.h"

#include <brox/cxx.h>
#include <brox/runtime.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
// Plays the part of compiled C++ code towards the run-time library: it lays out objects and
// records by hand, passes them to the exported routines and inspects what those leave behind. The
// virtual-table tests build an object whose base lies elsewhere than its tables assume, have it
// repaired and read the new tables word by word. The delete tests fill a shared record and watch
// two globals to learn whether the routine was called. The remaining tests cover array copies,
// enumeration names, handlers and the throw buffer, whose state lives in the library between
// calls.
extern const vtable_slot iostream_table[], iostream_istream_table[], iostream_ostream_table[],
    iostream_ios_table[], two_bases_table[];
void stream_destructor();
void stream_status();
void deleting_routine();
// These two record a call of the deleting routine. Tests set the object to null first, so a null
// afterwards means that no call was made.
void *deleted_object;
unsigned deleted_size;
}

namespace {

// Kept as wide as a pointer because it ends lists of variable arguments that also hold pointers.
constexpr uintptr_t kEnd = BROX_VTABLE_END;

using fix_function = void (*)(void *, ...);

// The arguments are the object, the addresses of its table pointers up to an end mark, then for
// each base its actual address and its assumed offset, up to a second end mark.
fix_function fix() { return brox::exported<fix_function>("__fix_virtual_virtual_VFTB"); }

// An iostream object: four table pointers; ios assumed 24 bytes in.
struct iostream_object {
    // With 4-byte pointers the tables sit at offsets 0, 4 and 12, and rest brings the object to 88
    // bytes. The ios pointer has no member of its own: it lies inside rest, at 24 or wherever a
    // test places it.
    const vtable_slot *own;
    const vtable_slot *istream_part;
    char pad[4];
    const vtable_slot *ostream_part;
    char rest[88 - 16];

    iostream_object() : own(iostream_table), istream_part(iostream_istream_table), pad{},
                        ostream_part(iostream_ostream_table), rest{}
    {
        ios_pointer() = iostream_ios_table;
    }
    // The ios part's table pointer, at the ios part's actual place.
    const vtable_slot *&ios_pointer(int ios_at = 24) { return *reinterpret_cast<const vtable_slot **>(bytes() + ios_at); }
    char *bytes() { return reinterpret_cast<char *>(this); }
};

// The displacement to repair is ios_at - 24. With ios_first the ios table heads the list, which
// matters because tables listed after a changed one are copied as well.
void construct_with_ios_at(iostream_object &o, int ios_at, bool ios_first = false)
{
    o.ios_pointer(ios_at) = iostream_ios_table;
    if (ios_first)
        fix()(&o, &o.ios_pointer(ios_at), &o.own, &o.istream_part, &o.ostream_part, kEnd, o.bytes() + ios_at, 24, kEnd);
    else
        fix()(&o, &o.own, &o.istream_part, &o.ostream_part, &o.ios_pointer(ios_at), kEnd, o.bytes() + ios_at, 24, kEnd);
}

// Gives access to a table as 32-bit words, including the two header words in front of it at -2 and
// -1. A slot takes two words, so a table of two slots has its end mark at word 4.
const uint32_t *words(const vtable_slot *table) { return reinterpret_cast<const uint32_t *>(table); }

TEST(VirtualTables, IosWhereTheTablesAssumeChangesNothing)
{
    iostream_object o;
    construct_with_ios_at(o, 24);
    EXPECT_EQ(o.own, iostream_table);
    EXPECT_EQ(o.istream_part, iostream_istream_table);
    EXPECT_EQ(o.ostream_part, iostream_ostream_table);
    EXPECT_EQ(o.ios_pointer(), iostream_ios_table);
}

TEST(VirtualTables, IosEightBytesFurtherGivesDeltasOfMinus32)
{
    iostream_object o;
    construct_with_ios_at(o, 32);
    const vtable_slot *ios = o.ios_pointer(32);
    // Stops the test here if no copy was made, as the checks below describe the copy.
    ASSERT_NE(ios, iostream_ios_table);
    // The table held -24 and the base lies 8 bytes further on: -24 - 8 = -32.
    EXPECT_EQ(ios[0].this_delta, -32);
    EXPECT_EQ(ios[1].this_delta, -32);
    EXPECT_EQ(ios[0].function, reinterpret_cast<void *>(stream_destructor));
    EXPECT_EQ(ios[1].function, reinterpret_cast<void *>(stream_status));
    EXPECT_EQ(words(ios)[-2], BROX_VTABLE_TAG);
    EXPECT_EQ(words(ios)[-1], 88u);
    EXPECT_EQ(words(ios)[4], kEnd);
    EXPECT_EQ(words(ios)[5], kEnd) << "the copy is a record with no fix-ups";
    // The source table is untouched; the tables before the changed one stay.
    EXPECT_EQ(iostream_ios_table[0].this_delta, -24);
    EXPECT_EQ(o.own, iostream_table);
    EXPECT_EQ(o.istream_part, iostream_istream_table);
    EXPECT_EQ(o.ostream_part, iostream_ostream_table);
}

TEST(VirtualTables, TablesAfterAChangedOneAreCopiesToo)
{
    iostream_object o;
    construct_with_ios_at(o, 32, true);
    EXPECT_EQ(o.ios_pointer(32)[0].this_delta, -32);
    for (const vtable_slot *t : {o.own, o.istream_part, o.ostream_part}) {
        EXPECT_NE(t, iostream_table);
        EXPECT_EQ(words(t)[-2], BROX_VTABLE_TAG);
    }
    // These copies keep their content: only the ios deltas depend on where the base lies.
    EXPECT_EQ(o.ostream_part[0].this_delta, -12);
    EXPECT_EQ(o.own[3].function, reinterpret_cast<void *>(stream_status));
}

// Objects live anywhere: the repaired table must outlive the constructing
// frame, and objects of one layout share it.
__attribute__((noinline)) iostream_object *construct_on_heap(int ios_at)
{
    // The caller owns the object. The function is kept out of line so that its stack frame is
    // really gone when the test overwrites the stack.
    auto *o = new iostream_object;
    construct_with_ios_at(*o, ios_at);
    return o;
}

__attribute__((noinline)) void scribble_over_the_stack()
{
    // Volatile keeps the compiler from dropping the writes, since nothing reads the array.
    volatile char junk[16384];
    for (auto &c : junk)
        c = static_cast<char>(0xCC);
}

TEST(VirtualTables, RepairedTablesOutliveTheConstructorAndAreShared)
{
    iostream_object *a = construct_on_heap(32);
    scribble_over_the_stack();
    iostream_object *b = construct_on_heap(32);
    iostream_object *c = construct_on_heap(40);
    scribble_over_the_stack();
    // Equal displacements lead to one shared table, while an ios part at 40 needs another, with
    // -24 - 16 = -40. Had the table lived in the constructor's frame, the deltas below would come
    // out as filler bytes.
    EXPECT_EQ(a->ios_pointer(32), b->ios_pointer(32));
    EXPECT_EQ(a->ios_pointer(32)[0].this_delta, -32);
    EXPECT_EQ(a->ios_pointer(32)[1].this_delta, -32);
    EXPECT_NE(c->ios_pointer(40), a->ios_pointer(32));
    EXPECT_EQ(c->ios_pointer(40)[0].this_delta, -40);
    EXPECT_EQ(words(c->ios_pointer(40))[-2], BROX_VTABLE_TAG);
    delete a;
    delete b;
    delete c;
}

// Two bases move by different distances, so a wrong base index and a wrong sign each give a
// different number: 100 + 10 = 110 and 200 - 4 = 196.
TEST(VirtualTables, SignAndBaseIndexOfEachFixUp)
{
    struct {
        const vtable_slot *table;
        char rest[36];
    } o{two_bases_table, {}};
    char *object = reinterpret_cast<char *>(&o);
    // Base 1 assumed at 8, lies at 12 (+4); base 2 assumed at 16, lies at 26 (+10).
    fix()(&o, &o.table, kEnd, object + 12, 8, object + 26, 16, kEnd);
    EXPECT_EQ(o.table[0].this_delta, 110) << "sign 1 adds base 2's displacement";
    EXPECT_EQ(o.table[1].this_delta, 196) << "sign 0 subtracts base 1's displacement";
    EXPECT_EQ(o.table[2].this_delta, 300) << "a delta without a fix-up";
}

TEST(VirtualDelete, CallsACompiledDeletingRoutineOnce)
{
    // The call takes no arguments; it finds the object, the size and the routine in this shared
    // record, which has to be filled in first.
    virtual_delete_record *r = brox::call<virtual_delete_record *>("__vd_info_address");
    auto virtual_delete = brox::exported<void (*)()>("__virtual_delete");
    int object;
    auto routine = reinterpret_cast<void (*)(void *)>(deleting_routine);
    *r = {&object, 24, routine};
    deleted_object = nullptr;
    virtual_delete();
    EXPECT_EQ(deleted_object, &object);
    EXPECT_EQ(deleted_size, 24u);
    EXPECT_EQ(r->object, nullptr);
    deleted_object = nullptr;
    // The record is still in place except for its object, and that alone must prevent a second
    // deletion.
    virtual_delete();
    EXPECT_EQ(deleted_object, nullptr) << "the object word was cleared";
}

TEST(VirtualDelete, ImplausibleRecordsCallNothingButClearTheObject)
{
    virtual_delete_record *r = brox::call<virtual_delete_record *>("__vd_info_address");
    auto virtual_delete = brox::exported<void (*)()>("__virtual_delete");
    int object;
    auto routine = reinterpret_cast<void (*)(void *)>(deleting_routine);
    auto not_compiled = reinterpret_cast<void (*)(void *)>(stream_status);  // begins with ret
    // Each row spoils a single field of a record that would otherwise be accepted. The last one
    // also requires the routine's address to be probed before its first byte is read, or the test
    // would crash.
    struct {
        virtual_delete_record record;
        const char *why;
    } cases[] = {
        {{&object, 0, routine}, "size 0"},
        {{&object, 0x80000000u, routine}, "negative size"},
        {{reinterpret_cast<void *>(0x80001000u), 8, routine}, "negative object address"},
        {{&object, 8, nullptr}, "no routine"},
        {{&object, 8, not_compiled}, "routine not beginning with push ebx"},
        {{&object, 8, reinterpret_cast<void (*)(void *)>(0x10)}, "routine address not readable"},
    };
    for (auto &c : cases) {
        *r = c.record;
        deleted_object = nullptr;
        virtual_delete();
        EXPECT_EQ(deleted_object, nullptr) << c.why;
        // The object is cleared even when nothing is called, so a rejected record is not tried
        // again later.
        EXPECT_EQ(r->object, nullptr) << c.why;
    }
}

std::vector<std::pair<int, int>> copies;
// Logs the values at both addresses and copies nothing, so the pairs show that source and
// destination advance together: a descending loop would log 12 and 22 first.
void record_copy(void *to, const void *from) { copies.push_back({*static_cast<int *>(to), *static_cast<const int *>(from)}); }

TEST(ArrayCopy, ElementsInAscendingOrder)
{
    int to[3] = {10, 11, 12};
    int from[3] = {20, 21, 22};
    copies.clear();
    brox::call<void>("__do_array_copy", to, from, 3, static_cast<int>(sizeof(int)), record_copy);
    EXPECT_EQ(copies, (std::vector<std::pair<int, int>>{{10, 20}, {11, 21}, {12, 22}}));
    copies.clear();
    brox::call<void>("__do_array_copy", to, from, 0, static_cast<int>(sizeof(int)), record_copy);
    EXPECT_TRUE(copies.empty());
}

TEST(EnumerationName, NamesByValue)
{
    // Each entry is a name with its zero byte and then the value in four bytes, lowest first, so
    // fe ff ff ff is -2. The literal is split before "blue" because the b would otherwise be read
    // as another digit of the hex escape.
    static const char table[] = "red\0\x01\0\0\0green\0\xfe\xff\xff\xff" "blue\0\x02\0\0\0";  // then the empty name
    auto name = brox::exported<const char *(*)(int, const void *)>("__enumeration_name");
    EXPECT_STREQ(name(1, table), "red");
    EXPECT_STREQ(name(-2, table), "green");
    EXPECT_STREQ(name(2, table), "blue");
    EXPECT_STREQ(name(3, table), "?");
    EXPECT_STREQ(name(0, ""), "?");
}

void handler_a() {}
void handler_b() {}

TEST(Handlers, SetReturnsThePreviousHandler)
{
    for (const char *entry : {"set_terminate", "set_unexpected"}) {
        auto set = brox::exported<terminate_function (*)(terminate_function)>(entry);
        EXPECT_EQ(set(handler_a), nullptr) << entry;
        EXPECT_EQ(set(handler_b), handler_a) << entry;
        // Setting null returns the last handler and also puts back the state the first check
        // expects.
        EXPECT_EQ(set(nullptr), handler_b) << entry;
    }
}

TEST(ThrowBuffer, GrowsOnDemandAndIsPublished)
{
    auto **cell = brox::exported<void **>("__throw_temporary_ptr");
    auto ensure = brox::exported<void (*)(int)>("__ensure_throw_tsize");
    general_shared_block *shared = brox::call<general_shared_block *>("__General_shared_address");
    EXPECT_EQ(shared->version, 1);
    // The shared block holds the address of the cell, not of the buffer, so a reader that goes
    // through it still finds the buffer after it has been replaced.
    EXPECT_EQ(shared->throw_temporary_cell, cell);
    void *before = *cell;
    ASSERT_NE(before, nullptr);
    ensure(100);
    EXPECT_EQ(*cell, before) << "100 bytes from the start";
    ensure(4000);
    void *grown = *cell;
    EXPECT_NE(grown, before);
    // Writes the full size that was asked for, so a buffer that is too small has a chance to show
    // itself.
    memset(grown, 0x5A, 4000);
    ensure(10);
    // A smaller request must neither shrink nor move the buffer.
    EXPECT_EQ(*cell, grown);
}

}  // namespace
