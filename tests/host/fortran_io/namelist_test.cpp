// Namelist READ and WRITE over the fake platform: group records as the
// compiler builds them, files of the in-memory file system, the values each
// input gives and the errors of bad input.
#include "fake_platform.h"
#include "fortran_io/statement_bodies.h"
#include "tests/host/support/host_support.h"
#include "namelist_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using fake::Ending;
using namelist_records::Component;
using namelist_records::Group;

// The setOption calls here go through one pointer type for inputs, such as string literals and
// group records, and for results such as ios. Constness is therefore cast away rather than copying
// the value.
char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

// The items of the groups, and their records, below 2 GB.
struct Items {
    int32_t i;
    int32_t a[4];
    char c[8];
    double x;
    int16_t j;
    int64_t k;
    int32_t l;
    // S and both instances of U share this unnamed type, which lets s_components describe either
    // through decltype(Items::s). The three characters of t are followed by a padding byte, so
    // sizeof is 20 and not 19; that size is what the group records use to step from U(1) to U(2).
    struct {
        int32_t n;
        float r;
        char t[3];
        int32_t v[2];
    } s, u[2];
    // One item, not an array: z[0] is the real part and z[1] the imaginary part, so "Z = (1.5,
    // -2)" sets 1.5 and -2.0.
    double z[2];   // COMPLEX*16
    // Fortran stores the first subscript fastest, so the C subscripts run the other way round:
    // M(3,2) is m[1][2].
    int32_t m[2][3];
};

// Null until SetUpTestSuite runs. These cannot be ordinary globals, since address32 keeps only the
// low 32 bits of a pointer and a record pointing above that range would lead the library
// elsewhere.
Items *items;
unsigned char *groups;

constexpr int kUnit = 10;
// The IOSTAT= variable of the statements here. statement() overwrites it on every call, so check
// it before running the next statement.
int32_t ios;
int errLabel, endLabel;

// Gives the items values that differ from one another, so a test can tell an item that was
// assigned from one that was left alone.
void reset_items()
{
    // Clears the structures, J, K, L, Z and M; the Structures test relies on U(1) being zero when
    // it assigns U(2) alone.
    memset(items, 0, sizeof *items);
    items->i = -5;
    // A(1) to A(4) become 100 to 103, so a skipped element shows up: "A = 1,,3" must leave 101 in
    // A(2).
    for (int n = 0; n < 4; ++n)
        items->a[n] = 100 + n;
    // Exactly eight bytes with no terminator, as a CHARACTER*8 variable holds them. That is why
    // the checks build std::string(items->c, 8) instead of reading a C string.
    memcpy(items->c, "ABCDEFGH", 8);
    items->x = 2.0;
}

// Describes the structure found at base. The order of the list is the order in which input values
// are handed out: N, R, T, then the two elements of V. For an array of structures base must be the
// first instance, because component addresses refer to that one.
std::vector<Component> s_components(void *base)
{
    auto *s = static_cast<decltype(Items::s) *>(base);
    return {
        {type_code::Integer4, &s->n, 4, {}, {}},
        {type_code::Real4, &s->r, 4, {}, {}},
        {type_code::Character, s->t, 3, {}, {}},
        {type_code::Integer4, s->v, 4, {{1, 2}}, {}},
    };
}

// G: I, A(4), C*8, X; G2 adds J (INTEGER*2), K (INTEGER*8), S (a
// structure, second), L (LOGICAL*4), U(2) (structures), Z (COMPLEX*16),
// M(2,3).
void *group_g(const char *name = "G")
{
    // Each call overwrites the record at the start of groups and returns that address, so a
    // pointer from an earlier call then describes the new group. The temporary Group may die here
    // because build copies its bytes out.
    return Group(name)
        .item("I", type_code::Integer4, &items->i, 4)
        .item("A", type_code::Integer4, items->a, 4, {{1, 4}})
        .item("C", type_code::Character, items->c, 8)
        .item("X", type_code::Real8, &items->x, 8)
        .build(groups);
}

// The record goes 4096 bytes into the 8192-byte block, so it does not overlap a G record at the
// start, provided each stays within its half.
void *group_g2()
{
    // C and X are not items of this group. M lists the bounds of its first subscript first, {1,3}
    // then {1,2}, matching m[2][3] in memory.
    return Group("G2")
        .item("I", type_code::Integer4, &items->i, 4)
        .structure("S", sizeof items->s, s_components(&items->s))
        .item("J", type_code::Integer2, &items->j, 2)
        .item("K", type_code::Integer8, &items->k, 8)
        .item("L", type_code::Logical4, &items->l, 4)
        .structure("U", sizeof items->u[0], s_components(&items->u[0]), {{1, 2}})
        .item("Z", type_code::Complex16, items->z, 16)
        .item("M", type_code::Integer4, items->m, 4, {{1, 3}, {1, 2}})
        .item("A", type_code::Integer4, items->a, 4, {{1, 4}})
        .build(groups + 4096);
}

// Runs one complete statement in the order the entry API is given it here: beginIO, the
// specifiers, the group, the unit, then doIO. The text specifiers are passed with their strlen, so
// their values must be terminated strings.
fake::Outcome statement(int action, int unit, const std::vector<std::pair<int, const char *>> &specifiers = {},
                        const void *group = nullptr)
{
    // The calls are gathered in a lambda so that GUARDED can run them as one expression and report
    // how the statement ended.
    auto body = [&] {
        beginIO(action);
        // A marker that no test expects: if a statement ends abnormally without storing a status,
        // the check fails with -99 instead of passing on an old value.
        ios = -99;
        setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
        setOption(io_code::Err, 0, as_value(&errLabel), 0);
        for (auto &[code, value] : specifiers)
            setOption(code, type_code::Character, as_value(value), static_cast<int>(strlen(value)));
        if (group)
            setOption(io_code::Namelist, 0, as_value(group), 0);
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        doIO();
    };
    fake::Outcome o = GUARDED(body());
    // A normal return counts as status 0, so a statement that succeeds without storing anything
    // does not leave the -99 marker behind.
    if (o.ending == Ending::Returned)
        ios = 0;
    return o;
}

// Returns void because ASSERT_EQ needs that. A failed open leaves this function but not its
// caller, which goes on to its next statement with the failure recorded.
void open_file(const char *name, const char *delim = nullptr)
{
    std::vector<std::pair<int, const char *>> s{{io_code::File, name}};
    if (delim)
        s.push_back({io_code::Delim, delim});
    ASSERT_EQ(statement(OPEN, kUnit, s).ending, Ending::Returned);
}

// READ (10, NML=group, IOSTAT=ios, ERR=) of a file holding `text`: IOSTAT=.
int read_group(const std::string &text, const void *group)
{
    // The unit is left open when this helper returns, so the next call depends on this fresh start
    // before it opens kUnit again.
    fake::fresh_io();
    fake::files["in.txt"] = text;
    open_file("in.txt");
    statement(RNML, kUnit, {}, group);
    return ios;
}

// Writes the group to a new file and returns the file's whole text. Without delim no DELIM= is
// given, and character values then come out between apostrophes.
std::string write_group(const void *group, const char *delim = nullptr)
{
    fake::fresh_io();
    open_file("out.txt", delim);
    statement(WNML, kUnit, {}, group);
    // Checked before the CLOSE, which sets ios anew.
    EXPECT_EQ(ios, 0);
    // The file's text is fetched after closing, so that records still held in the unit's buffer
    // have been written.
    statement(CLOS, kUnit);
    return fake::files["out.txt"];
}

class Namelist : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The test keeps the block for the whole run; the null check stops a repeated run of the
        // suite from taking more low memory.
        if (!items) {
            items = reinterpret_cast<Items *>(host::low_memory(sizeof(Items)));
            groups = host::low_memory(8192);
        }
    }
    void SetUp() override { reset_items(); }
};

TEST_F(Namelist, WriteOfAGroupReadsBack)
{
    items->i = 7;
    for (int n = 0; n < 4; ++n)
        items->a[n] = n + 1;
    memcpy(items->c, "abc     ", 8);
    items->x = 1.5;
    // Trailing blanks of C are written inside the apostrophes, and array values share one line,
    // which ends in a blank where a scalar's does not.
    const std::string expected = "&G\r\n"
                                 "I =            7\r\n"
                                 "A =            1            2            3            4 \r\n"
                                 "C = 'abc     '\r\n"
                                 "X =           1.50000000000    \r\n"
                                 "/\r\n";
    EXPECT_EQ(write_group(group_g()), expected);

    // An apostrophe in the value must be doubled when apostrophes delimit it, but stays single
    // when DELIM='QUOTE' puts quotation marks around it.
    memcpy(items->c, "it's    ", 8);
    const std::string written = write_group(group_g());
    EXPECT_NE(written.find("C = 'it''s    '\r\n"), std::string::npos) << written;
    EXPECT_NE(write_group(group_g(), "QUOTE").find("C = \"it's    \"\r\n"), std::string::npos);

    // Puts back other values first, so that the checks below can pass only through what the READ
    // assigns.
    reset_items();
    EXPECT_EQ(read_group(written, group_g()), 0);
    EXPECT_EQ(items->i, 7);
    EXPECT_EQ(items->a[3], 4);
    EXPECT_EQ(std::string(items->c, 8), "it's    ");
    EXPECT_EQ(items->x, 1.5);
}

TEST_F(Namelist, WriteOfEveryKindReadsBack)
{
    items->i = -3;
    // The apostrophe inside T makes the doubling and undoubling happen in a structure component
    // too.
    items->s = {11, 2.5f, {'p', '\'', 'q'}, {21, 22}};
    items->u[0] = {31, -1.0f, {'a', 'b', 'c'}, {41, 42}};
    items->u[1] = {32, 0.25f, {'x', 'y', 'z'}, {43, 44}};
    // J and K take the lowest values of their kinds, whose magnitudes do not fit the same kind as
    // positive numbers. A reader that built the number first and negated it later would overflow.
    items->j = -32768;
    items->k = INT64_MIN;
    items->l = 1;
    items->z[0] = 1.0;
    items->z[1] = -2.0;
    // Fills M in memory order, so M(1,1) is 1, M(2,1) is 2 and M(3,2) is 6; swapped subscripts
    // would change the order read back.
    for (int p = 0; p < 6; ++p)
        (&items->m[0][0])[p] = p + 1;
    const std::string written = write_group(group_g2());
    Items *saved = new Items(*items);
    // C and X become zero as well and are not compared below, because G2 does not contain them.
    memset(items, 0, sizeof *items);
    EXPECT_EQ(read_group(written, group_g2()), 0) << written;
    EXPECT_EQ(items->i, saved->i);
    for (auto [got, want] : {std::pair{&items->s, &saved->s}, {&items->u[0], &saved->u[0]}, {&items->u[1], &saved->u[1]}}) {
        EXPECT_EQ(got->n, want->n) << written;
        EXPECT_EQ(got->r, want->r) << written;
        EXPECT_EQ(std::string(got->t, 3), std::string(want->t, 3)) << written;
        EXPECT_EQ(got->v[0], want->v[0]) << written;
        EXPECT_EQ(got->v[1], want->v[1]) << written;
    }
    EXPECT_EQ(items->j, saved->j);
    EXPECT_EQ(items->k, saved->k);
    EXPECT_EQ(items->l, saved->l);
    EXPECT_EQ(items->z[0], saved->z[0]);
    EXPECT_EQ(items->z[1], saved->z[1]);
    EXPECT_EQ(memcmp(items->m, saved->m, sizeof saved->m), 0) << written;
    EXPECT_EQ(memcmp(items->a, saved->a, sizeof saved->a), 0) << written;
    delete saved;
}

// Each input into a fresh G (I = -5, A = 100..103, C = "ABCDEFGH", X = 2).
TEST_F(Namelist, ReadAssignsWhatTheInputGives)
{
    // A case lists the state of the four items after the READ. A null value keeps the old one, so
    // "4*," changes nothing; "2*-1, 7" gives -1, -1, 7; a following name ends a value list, as in
    // "A = 1 2 I = 3". Leading blanks of a continued character value are dropped, so 'ab' and '
    // cd' join to "abcd".
    struct Case {
        const char *input;
        int32_t i;
        int32_t a[4];
        const char *c;
        double x;
    } cases[] = {
        {"&G I=7 /", 7, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&G /", -5, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"first line\n  second\nxx &G I=7 /", 7, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&H I=1 /\n&G I=2 /", 2, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&g i = 7/", 7, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&G A(2:3) = 1, 2 /", -5, {100, 1, 2, 103}, "ABCDEFGH", 2},
        {"&G A(3:) = 1, 2 /", -5, {100, 101, 1, 2}, "ABCDEFGH", 2},
        {"&G A(:2) = 1, 2 /", -5, {1, 2, 102, 103}, "ABCDEFGH", 2},
        {"&G A(4) = 9 /", -5, {100, 101, 102, 9}, "ABCDEFGH", 2},
        {"&G A = 1,,3 /", -5, {1, 101, 3, 103}, "ABCDEFGH", 2},
        {"&G A = 3*5 /", -5, {5, 5, 5, 103}, "ABCDEFGH", 2},
        {"&G A = 4*, /", -5, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&G A = 2*-1, 7 /", -5, {-1, -1, 7, 103}, "ABCDEFGH", 2},
        {"&G A = 1 2 I = 3 /", 3, {1, 2, 102, 103}, "ABCDEFGH", 2},
        {"&G A = 1 2\n I = 3 /", 3, {1, 2, 102, 103}, "ABCDEFGH", 2},
        {"&G A = 1 2\n 3 4\n/", -5, {1, 2, 3, 4}, "ABCDEFGH", 2},
        {"&G C(2:4) = 'xyz' /", -5, {100, 101, 102, 103}, "AxyzEFGH", 2},
        {"&G C = 'it''s' /", -5, {100, 101, 102, 103}, "it's    ", 2},
        {"&G C = \"a'b\" /", -5, {100, 101, 102, 103}, "a'b     ", 2},
        {"&G C = 'abcdefghij' /", -5, {100, 101, 102, 103}, "abcdefgh", 2},
        {"&G C = 'ab\n   cd' /", -5, {100, 101, 102, 103}, "abcd    ", 2},
        {"&G C = 'ab\n! a comment\n   cd' /", -5, {100, 101, 102, 103}, "abcd    ", 2},
        {"&G ! a comment\n I = 4 /", 4, {100, 101, 102, 103}, "ABCDEFGH", 2},
        {"&G X = 1.5D2 /", -5, {100, 101, 102, 103}, "ABCDEFGH", 150.0},
        {"&G X = .5 /", -5, {100, 101, 102, 103}, "ABCDEFGH", 0.5},
        {"&G X = 12345678901.0 /", -5, {100, 101, 102, 103}, "ABCDEFGH", 12345678901.0},
        {"&G X = -2.5e-3 /", -5, {100, 101, 102, 103}, "ABCDEFGH", -2.5e-3},
        {"&G X = 0.1 /", -5, {100, 101, 102, 103}, "ABCDEFGH", 0.1},
        {"&G I = 2147483647, X = 3 /", 2147483647, {100, 101, 102, 103}, "ABCDEFGH", 3},
        {"&G I = -2147483648 /", INT32_MIN, {100, 101, 102, 103}, "ABCDEFGH", 2},
    };
    for (const Case &c : cases) {
        reset_items();
        EXPECT_EQ(read_group(c.input, group_g()), 0) << c.input;
        EXPECT_EQ(items->i, c.i) << c.input;
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(items->a[n], c.a[n]) << c.input << " A(" << n + 1 << ")";
        EXPECT_EQ(std::string(items->c, 8), c.c) << c.input;
        // Compared exactly: text such as 0.1 must convert to the same REAL*8 as the C++ literal.
        EXPECT_EQ(items->x, c.x) << c.input;
    }
}

TEST_F(Namelist, GroupNamesWithAnExclamationMark)
{
    // A group named "ABC!XY" answers to the part after the mark and also, below, to the whole
    // name.
    EXPECT_EQ(read_group("&XY I=1 /", group_g("ABC!XY")), 0);
    EXPECT_EQ(items->i, 1);
    reset_items();
    EXPECT_EQ(read_group("&ABC!XY I=2 /", group_g("ABC!XY")), 0);
    EXPECT_EQ(items->i, 2);
    reset_items();
    // With a single letter after the mark the short form is not matched. The search runs to the
    // end of the file, which gives -1, and no item is assigned.
    EXPECT_EQ(read_group("&X I=1 /", group_g("ABC!X")), -1);
    EXPECT_EQ(items->i, -5);
}

// Every input raises its error; the values before it stay assigned.
TEST_F(Namelist, BadInputRaisesItsError)
{
    // The counts and bounds follow A(4) and C*8: 5*1 has one value too many for A, 3*1 one too
    // many for A(2:3), and C(1:9) passes the eighth character. The -1 cases have no group to find.
    struct Case {
        const char *input;
        int error;
    } cases[] = {
        {"&G A = 5*1 /", 203},
        {"&G A(2:3) = 3*1 /", 203},
        {"&G C(0:2) = 'ab' /", 206},
        {"&G C(3:2) = 'ab' /", 206},
        {"&G C(1:9) = 'ab' /", 206},
        {"&G A(5) = 1 /", 206},
        {"&G A(3:2) = 1 /", 206},
        {"&G A(1,2) = 1 /", 205},
        {"&G A(1 = 1 /", 52},
        {"&G I 7 /", 52},
        {"&G C = abc /", 52},
        {"&G I = x /", 77},
        {"&G I = 1 q /", 204},
        {"&G I = /", 77},
        {"&G X = 1.5E /", 77},
        {"&G X = .x /", 52},
        {"&G Q = 1 /", 204},
        {"&G I = 1 2 /", 204},
        {"&G I = 2147483648 /", 53},
        {"&G I = -2147483649 /", 53},
        {"&G I = 1", 202},
        {"&G C = 'abc", 202},
        {"&G I = 1 &END", 201},
        {"&G A(1", 202},
        {"", -1},
        {"no group here\n", -1},
        {"&G X = 1E999 /", 53},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(read_group(c.input, group_g()), c.error) << c.input;
    }
    // A name far longer than those in the group must be reported as an unknown name, with the same
    // 204 as Q.
    std::string longName(200, 'N');
    EXPECT_EQ(read_group("&G " + longName + " = 1 /", group_g()), 204);
    EXPECT_EQ(read_group("&G I = 7, Q = 1 /", group_g()), 204);
    EXPECT_EQ(items->i, 7);
}

TEST_F(Namelist, IntegerRangesAndOtherKinds)
{
    // The pairs sit on both sides of a limit: -32768 fits INTEGER*2 and -32769 does not. M has two
    // dimensions, so one subscript is 205.
    struct Case {
        const char *input;
        int error;
    } cases[] = {
        {"&G2 J = -32768 /", 0},
        {"&G2 J = -32769 /", 53},
        {"&G2 J = 32768 /", 53},
        {"&G2 K = -9223372036854775808 /", 0},
        {"&G2 K = 9223372036854775808 /", 53},
        {"&G2 L = .TRUE. /", 0},
        {"&G2 L = x /", 202},
        {"&G2 Z = (1.5, -2) /", 0},
        {"&G2 Z = 1.5 /", 52},
        {"&G2 Z = (1.5 -2) /", 202},
        {"&G2 M(3,2) = 9 /", 0},
        {"&G2 M(1:2,2) = 7, 8 /", 0},
        {"&G2 M(1) = 1 /", 205},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read_group(c.input, group_g2()), c.error) << c.input;
    read_group("&G2 K = -9223372036854775808 J = -32768 /", group_g2());
    EXPECT_EQ(items->k, INT64_MIN);
    EXPECT_EQ(items->j, -32768);
    // The complex value is split between its comma and its second part, so it must continue on the
    // next record. M(3,2) is m[1][2], and M(1:2,2) fills m[1][0] and m[1][1].
    read_group("&G2 L = .TRUE. Z = (1.5, \n -2) M(3,2) = 9 M(1:2,2) = 7, 8 /", group_g2());
    EXPECT_EQ(items->l, 1);
    EXPECT_EQ(items->z[0], 1.5);
    EXPECT_EQ(items->z[1], -2.0);
    EXPECT_EQ(items->m[1][2], 9);
    EXPECT_EQ(items->m[1][0], 7);
    EXPECT_EQ(items->m[1][1], 8);
}

TEST_F(Namelist, Structures)
{
    EXPECT_EQ(read_group("&G2 S = 5 2.5 'abc' 6, 7 J = 3 I = 4 /", group_g2()), 0);
    // Values are dealt out to the components in order: 5 to N, 2.5 to R, 'abc' to T, and 6, 7 to
    // V.
    EXPECT_EQ(items->s.n, 5);
    EXPECT_EQ(items->s.r, 2.5f);
    EXPECT_EQ(std::string(items->s.t, 3), "abc");
    EXPECT_EQ(items->s.v[0], 6);
    EXPECT_EQ(items->s.v[1], 7);
    EXPECT_EQ(items->j, 3);
    EXPECT_EQ(items->i, 4);
    // Two structure entries in one group, each with its "=".
    EXPECT_EQ(read_group("&G2 U = 1 1.0 'a' 2 3 4 2.0 'b' 5 6 S = 9 0 'z' 1 1 /", group_g2()), 0);
    EXPECT_EQ(items->u[0].n, 1);
    // Without a subscript the list runs on through the instances: U(1) uses up five values, 1 1.0
    // 'a' 2 3, so the sixth, 4, is N of U(2).
    EXPECT_EQ(items->u[1].n, 4);
    EXPECT_EQ(items->u[1].v[1], 6);
    EXPECT_EQ(items->s.n, 9);
    reset_items();
    EXPECT_EQ(read_group("&G2 U(2) = 8 1.0 'a' 2 3 /", group_g2()), 0);
    EXPECT_EQ(items->u[1].n, 8);
    EXPECT_EQ(items->u[0].n, 0);
    // A structure's values must start on the line of the "="; an array may continue on later
    // lines, but here the line's end is error 201.
    EXPECT_EQ(read_group("&G2 S =\n 1 /", group_g2()), 201);
    EXPECT_EQ(read_group("&G2 S 1 /", group_g2()), 52);
}

TEST_F(Namelist, StatementChecks)
{
    fake::fresh_io();
    fake::files["u.bin"] = "";
    ASSERT_EQ(statement(OPEN, kUnit, {{io_code::File, "u.bin"}, {io_code::Form, "UNFORMATTED"}}).ending,
              Ending::Returned);
    // The same unformatted unit gives different errors for READ and WRITE, so ios is checked after
    // each.
    statement(RNML, kUnit, {}, group_g());
    EXPECT_EQ(ios, 51);
    statement(WNML, kUnit, {}, group_g());
    EXPECT_EQ(ios, 90);
    statement(WNML, 33, {}, group_g());
    EXPECT_EQ(ios, 94);
    // An internal file is no unit.
    char record[20];
    // Written out because statement() gives a unit number every time, and here the character
    // variable takes its place.
    auto internal = [&] {
        beginIO(WNML);
        setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
        setOption(io_code::Err, 0, as_value(&errLabel), 0);
        setOption(io_code::Namelist, 0, as_value(group_g()), 0);
        setOption(io_code::InternalCharacter, type_code::Character, record, 20);
        doIO();
    };
    GUARDED(internal());
    EXPECT_EQ(ios, 94);
}

// A line longer than the unit's RECL= is error 200; the console's lines
// are bound by the record buffer.
TEST_F(Namelist, LineBound)
{
    fake::fresh_io();
    // Twelve columns hold the "&G" line but not the item lines: C = '12345678' alone needs 14.
    int32_t recl = 12;
    // RECL= takes an integer, while statement() passes its extra specifiers as text, so this OPEN
    // is spelled out.
    auto open_short = [&] {
        beginIO(OPEN);
        setOption(io_code::File, type_code::Character, as_value("r.txt"), 5);
        setOption(io_code::Recl, type_code::Integer4, as_value(&recl), 0);
        int unit = 11;
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        doIO();
    };
    ASSERT_EQ(GUARDED(open_short()).ending, Ending::Returned);
    memcpy(items->c, "12345678", 8);
    statement(WNML, 11, {}, group_g());
    EXPECT_EQ(ios, 200);

    fake::fresh_io();
    constexpr int kBig = 40000;
    // Static, so that the low memory is taken once even if the test is repeated. It must be low
    // because the group record stores its 32-bit address.
    static char *big = reinterpret_cast<char *>(host::low_memory(kBig));
    memset(big, 'q', kBig);
    void *group = Group("B").item("C", type_code::Character, big, kBig).build(groups);
    statement(WNML, 6, {}, group);
    EXPECT_EQ(ios, 200);
}

// A WRITE after a READ of the same file ends the file after the group.
TEST_F(Namelist, WriteAfterReadEndsTheFile)
{
    fake::fresh_io();
    // Three groups, one to a line, so the READ stops with two groups still ahead of the file
    // position.
    fake::files["rw.txt"] = "&G I=1 /\n&G I=2 /\n&G I=3 /\n";
    open_file("rw.txt");
    statement(RNML, kUnit, {}, group_g());
    EXPECT_EQ(items->i, 1);
    // A value found in none of the three groups, which identifies the group written below.
    items->i = 9;
    statement(WNML, kUnit, {}, group_g());
    EXPECT_EQ(ios, 0);
    statement(CLOS, kUnit);
    const std::string &f = fake::files["rw.txt"];
    EXPECT_EQ(f.substr(0, 9), "&G I=1 /\n");
    // The groups after the one that was read must be gone, not partly overwritten.
    EXPECT_EQ(f.find("I=2"), std::string::npos) << f;
    EXPECT_NE(f.find("&G\r\nI =            9\r\n"), std::string::npos) << f;
}

}  // namespace
