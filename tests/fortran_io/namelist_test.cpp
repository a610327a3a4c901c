// Namelist statements through the exports: WNML## and the entry API's
// _IniWrNml write a group to a disk file, RNML## and _IniRdNml read it
// back, with group records as the compiler builds them.
#include "brox_test.h"
#include "entry_calls.h"
#include "tests/host/fortran_io/namelist_records.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namelist_records::Group;

struct Items {
    int32_t i;
    int32_t a[4];
    char c[8];
    double x;
};
Items items;
unsigned char group_memory[512];

void *group_g()
{
    return Group("G")
        .item("I", type_code::Integer4, &items.i, 4)
        .item("A", type_code::Integer4, items.a, 4, {{1, 4}})
        .item("C", type_code::Character, items.c, 8)
        .item("X", type_code::Real8, &items.x, 8)
        .build(group_memory);
}

using brox::file_text;

void open_unit(int *unit, const char *path)
{
    specifier_c("_OpenC", code(IO_FILE, T_CHAR), path, static_cast<int>(strlen(path)));
    specifier("_Open", code(IO_UNIT, T_I4) | kLast, unit);
}

void close_unit(int *unit) { specifier("_Close", code(IO_UNIT, T_I4) | kLast, unit); }

// WNML## with a specifier list of UNIT= and NML=.
void specifier_list_namelist(const char *entry, int *unit, void *group)
{
    static const uint16_t unit_descriptor = 0x0216, namelist_descriptor = 41;
    static const int16_t four = 4;
    brox::fpu_guard guard;
    brox::exported<void (*)(const int16_t *, ...)>(entry)(&four, &unit_descriptor, unit, &namelist_descriptor,
                                                          group);
}

TEST(Namelist, WriteToADiskFileAndReadBack)
{
    const char *path = "namelist_group.txt";
    remove(path);
    items = {7, {1, 2, 3, 4}, {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '}, 1.5};
    int unit = 40;
    open_unit(&unit, path);
    specifier_list_namelist("WNML##", &unit, group_g());
    close_unit(&unit);
    EXPECT_EQ(file_text(path), "&G\r\n"
                               "I =            7\r\n"
                               "A =            1            2            3            4 \r\n"
                               "C = 'abc     '\r\n"
                               "X =           1.50000000000    \r\n"
                               "/\r\n");

    // The entry API's namelist WRITE, with a quote in the value.
    memcpy(items.c, "it's    ", 8);
    open_unit(&unit, path);
    specifier("_IniWrNml", code(IO_NAMELIST, 0), group_g());
    specifier("_IniWrNml", code(IO_UNIT, T_I4) | kLast, &unit);
    end("_EndWrNml");
    close_unit(&unit);
    EXPECT_NE(file_text(path).find("C = 'it''s    '\r\n"), std::string::npos);

    items = {};
    open_unit(&unit, path);
    specifier_list_namelist("RNML##", &unit, group_g());
    EXPECT_EQ(items.i, 7);
    EXPECT_EQ(items.a[3], 4);
    EXPECT_EQ(std::string(items.c, 8), "it's    ");
    EXPECT_EQ(items.x, 1.5);

    // The file is at its end: the end-of-file condition, to IOSTAT=.
    int32_t ios = 0;
    specifier("_IniRdNml", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios);
    specifier("_IniRdNml", code(IO_NAMELIST, 0), group_g());
    specifier("_IniRdNml", code(IO_UNIT, T_I4) | kLast, &unit);
    end("_EndRdNml");
    EXPECT_EQ(ios, -1);
    close_unit(&unit);
    remove(path);
}

}  // namespace
