// Units bound to windows, edit boxes and print jobs, tabs kept on input, the
// dump of the current record and the stream inquiries' answers, over the
// fake platform.
#include "fake_platform.h"
#include "file_statement_calls.h"
#include "fortran_io/fortran_io.h"
#include "fortran_io/stream_inquiries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace file_statement_calls;

// A writable array, not a literal, because setOption is given it without a cast. The length passed
// with it, 3, leaves out the terminator.
char format_a[] = "(A)";

// Transfers one character item under (A) and returns the statement's status. On input the item is
// overwritten in place, and its size on entry is the width of the field, so the caller must size
// it first.
int transfer(bool write, int unit, std::string &item)
{
    return statement(write ? WSF : RSF, [&] {
        setOption(io_code::FormatText, type_code::Character, format_a, 3);
        unit_specifier(unit);
        doIO();
        int one = 1;
        (write ? CH__WSF : CH__RSF)(item.data(), &one, static_cast<int>(item.size()));
        // The one end call serves both directions here; without it the record would not be
        // finished.
        WSF2__();
    });
}
// Takes the text by value because transfer needs a string it may write to.
int write_record(int unit, std::string text) { return transfer(true, unit, text); }
// Runs a statement whose sole specifier is the unit, such as RWIN or CLOS.
int simple(int action, int unit)
{
    return statement(action, [&] {
        unit_specifier(unit);
        doIO();
    });
}

// What the print jobs were given, by unit number.
std::vector<std::string> jobs;
// The text comes with a length, so it is copied by n and not read up to a terminator.
void print(int unit, const char *text, int n) { jobs.push_back("print " + std::to_string(unit) + " " + std::string(text, n)); }
void close_job(int unit) { jobs.push_back("close " + std::to_string(unit)); }
void print_html(int unit, const char *text, int n)
{
    jobs.push_back("html " + std::to_string(unit) + " " + std::string(text, n));
}
void close_html(int unit) { jobs.push_back("close html " + std::to_string(unit)); }

TEST(FortranIoPeripheralUnits, WindowUnits)
{
    fake::fresh_io();
    // The window call takes the address of a 16-bit unit number, where the edit box and printer
    // calls below are given 32-bit ones.
    const int16_t six = 6;
    const int32_t window = 0x1234;
    OpenToWindow(&six, &window);
    EXPECT_EQ(write_record(6, "HI"), 0);
    EXPECT_EQ(write_record(6, "THERE"), 0);
    EXPECT_EQ(fake::windowText, "HI\r\nTHERE\r\n");   // the window drops the carriage returns
    EXPECT_EQ(fake::lastWindow, reinterpret_cast<void *>(0x1234));
    EXPECT_EQ(simple(RWIN, 6), 0);
    // RWIN on a window unit clears the window, once, and is not an error.
    ASSERT_EQ(fake::clearedWindows.size(), 1u);
    EXPECT_EQ(fake::clearedWindows[0], reinterpret_cast<void *>(0x1234));
    // A number open on a disk file: its buffered records are written and
    // the file closed first.
    EXPECT_EQ(open_unit(8, {{io_code::File, "disk.txt"}}), 0);
    EXPECT_EQ(write_record(8, "ON DISK"), 0);
    const int16_t eight = 8;
    // Moves unit 8 from the disk file to the window without a CLOSE in between.
    OpenToWindow(&eight, &window);
    EXPECT_EQ(fake::files["disk.txt"], "ON DISK\r\n");
    EXPECT_EQ(fake::open_handles("disk.txt"), 0);
    EXPECT_EQ(write_record(8, "TO THE WINDOW"), 0);
    // The window's text builds up over the test: unit 8 adds to what unit 6 wrote.
    EXPECT_EQ(fake::windowText, "HI\r\nTHERE\r\nTO THE WINDOW\r\n");
}

TEST(FortranIoPeripheralUnits, EditBoxUnits)
{
    fake::fresh_io();
    int info = 0;
    const int32_t nine = 9;
    OpenToEditBox(&nine, &info);   // a number without a unit gets one
    EXPECT_EQ(write_record(9, "A"), 0);
    EXPECT_EQ(write_record(9, "B"), 0);
    EXPECT_EQ(fake::editBoxText, "A\r\nB\r\n");
    // The address given when the unit was bound comes back unchanged with the output.
    EXPECT_EQ(fake::lastEditBox, &info);
}

TEST(FortranIoPeripheralUnits, PrinterUnits)
{
    fake::fresh_io();
    // The list is shared by the whole program, so entries left by an earlier run must go first.
    jobs.clear();
    // The order matters: print and close for plain jobs, then print and close for HTML jobs.
    register_unit_printer_routines({print, close_job, print_html, close_html});
    const int32_t seven = 7, three = 3;
    OpenToPrinter(&seven);
    EXPECT_EQ(write_record(7, "HI"), 0);
    EXPECT_EQ(simple(RWIN, 7), 0);   // action 4: nothing printed
    EXPECT_EQ(simple(CLOS, 7), 0);
    OpenToHTMLPrinter(&three);
    EXPECT_EQ(write_record(3, "<b>x</b>"), 0);
    // Unit 3 is still open here, so this call is what produces "close html 3".
    CloseAllFortranUnits();
    CloseAllFortranUnits();   // the second finds an empty list
    const std::vector<std::string> expected{"print 7 HI", "close 7", "html 3 <b>x</b>", "close html 3"};
    EXPECT_EQ(jobs, expected);
    // Takes the recording routines out again, so that later tests do not add to jobs.
    register_unit_printer_routines({});
}

TEST(FortranIoPeripheralUnits, TabsKeptOnInput)
{
    fake::fresh_io();
    const int32_t unconnected = 40, ten = 10;
    // Asking for tabs on a number with no unit must do no harm: unit 10, opened afterwards, still
    // expands them.
    ReadTabs(&unconnected);
    // Two equal records, so the different results below come from ReadTabs alone.
    fake::files["tabs.txt"] = "a\tb\na\tb\n";
    EXPECT_EQ(open_unit(10, {{io_code::File, "tabs.txt"}}), 0);
    std::string item(10, '=');
    EXPECT_EQ(transfer(false, 10, item), 0);
    // The tab moves on to column 9: "a", seven blanks, "b", then one blank to fill the ten
    // characters.
    EXPECT_EQ(item, "a       b ");
    ReadTabs(&ten);
    EXPECT_EQ(transfer(false, 10, item), 0);
    // The tab now counts as one character, leaving seven blanks of padding.
    EXPECT_EQ(item, "a\tb       ");
}

TEST(FortranIoPeripheralUnits, RecordDump)
{
    fake::fresh_io();
    const int six = 6;
    // The checks run inside the statement, between doIO and WSF2__, while the record is still
    // being built.
    statement(WSF, [&] {
        setOption(io_code::FormatText, type_code::Character, format_a, 3);
        unit_specifier(six);
        doIO();
        char *address = nullptr;
        int32_t size = 0;
        GET_IOBUFFER_ADDRESS__(&address, &size);
        EXPECT_EQ(address, io.current->buffer + 5);
        EXPECT_EQ(size, io.current->bufferSize);
        fake::printed.clear();
        __show_io_buffer_contents();
        // The byte F9 marks the current position in the record. With nothing written it follows
        // the bracket directly; after "abc" it follows the c.
        EXPECT_EQ(fake::printed.substr(0, 25), "Contents of I/O buffer [\xF9");
        EXPECT_EQ(fake::printed.substr(fake::printed.size() - 2), "]\n");
        int one = 1;
        char text[] = "abc";
        CH__WSF(text, &one, 3);
        fake::printed.clear();
        __show_io_buffer_contents();
        EXPECT_EQ(fake::printed.substr(0, 28), "Contents of I/O buffer [abc\xF9");
        WSF2__();
    });
}

TEST(FortranIoPeripheralUnits, StreamInquiries)
{
    fake::fresh_io();
    char info[kStreamInfoSize];
    stream_info(12, info);
    EXPECT_STREQ(info, "Unit 12 is not open\n");
    // Unit 6 is connected from the start, without an OPEN.
    const StreamStatus six = stream_status(6);
    EXPECT_EQ(six.connected, 1u);
    EXPECT_EQ(six.status, 0xE0880000u);
    EXPECT_EQ(six.status1, 0x18u);
    EXPECT_EQ(stream_status(12).connected, 0u);
    EXPECT_EQ(open_unit(10, {{io_code::File, "seq.txt"}}), 0);
    EXPECT_EQ(write_record(10, "HELLO"), 0);
    stream_info(10, info);
    const std::string text = info;
    // The name was given as "seq.txt", but the answer is the full path in the fake platform's
    // current directory.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "File: C:\\work\\seq.txt\n");
    for (const char *line : {"SHARE='Compatibility'\n", "BLANK='NULL'\n", "FORM='FORMATTED'\n", "ACCESS='SEQUENTIAL'\n",
                             "Current Record Number=1\n", "File position="})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    stream_info(-1, info);
    EXPECT_EQ(std::string(info).substr(0, 38), "Unit is connected to an internal file\n");
    char name[kStreamNameSize];
    stream_inquire_name(10, name);
    EXPECT_STREQ(name, "C:\\work\\seq.txt");
    EXPECT_EQ(open_unit(11, {{io_code::Status, "SCRATCH"}}), 0);
    // Filled with x to prove that the whole buffer is written, with zeros after the name.
    memset(name, 'x', sizeof name);
    stream_inquire_name(11, name);
    EXPECT_EQ(std::string(name, 14), std::string("SCRATCH FILE\n\0", 14));
    EXPECT_EQ(std::string(name + 13, sizeof name - 13), std::string(sizeof name - 13, '\0'));
    // A unit that is not open gives an empty name, not an error, and the old text is wiped.
    stream_inquire_name(13, name);
    EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, '\0'));
    stream_info(11, info);
    EXPECT_EQ(std::string(info).substr(0, 36), "Unit is connected to a scratch file\n");
}

}  // namespace
