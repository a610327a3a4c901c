// The names of window messages (gui/core/message_names.cpp), and the
// buffers of the GUI core's formatted texts, which the printf engine cuts.
#include "gui/core/message_names.h"
#include "gui/core/formatted_texts.h"
#include "libc/conversion/conversion.h"
#include "tests/host/libc/conversion_support.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the table of message names, the lookup and formatting built on it, and the cutting of
// long formatted texts. The table must be in strict name order, since a number with several names
// gets the first one in the table. Numbers without a name are still shown in a readable form.
TEST(message_names, the_table_holds_169_messages_and_30_network_codes_in_name_order)
{
    int messages = 0, network = 0;
    std::set<std::string> names;
    for (int i = 0; i < kWmNameCount; ++i) {
        std::string name = wm_name_table[i].name;
        names.insert(name);
        // Adds one when the name starts with the prefix, as rfind from position 0 can match only
        // there.
        messages += name.rfind("WM_", 0) == 0;
        network += name.rfind("WN_", 0) == 0;
        if (i > 0) {
            // Strictly less, so a name occurring twice fails too.
            EXPECT_LT(std::strcmp(wm_name_table[i - 1].name, wm_name_table[i].name), 0) << name;
        }
    }
    EXPECT_EQ(messages, 169);
    EXPECT_EQ(network, 30);
    EXPECT_EQ(names.size(), 199u);
}

TEST(message_names, a_message_takes_the_first_name_in_table_order)
{
    // Numbers above 0x400 without a name show their distance in hexadecimal: 0x1400 - 0x400 gives
    // WM_USER+1000. Below it the number itself is shown, as in WM_3FF.
    struct {
        uint32_t message;
        const char *name;
    } cases[] = {{0x200, "WM_MOUSEFIRST"}, {0x400, "WM_USER"},   {0x401, "WM_CHOOSEFONT_GETLOGFONT"},
                 {0x402, "WM_USER+2"},     {0x8, "WM_KILLFOCUS"}, {0x961, "WN_OPEN_FILES"},
                 {0x3FF, "WM_3FF"},        {0x0, "WM_NULL"},      {0x3E0, "WM_DDE_FIRST"},
                 {0x7E8, "WM_CPL_LAUNCH"}, {0x108, "WM_KEYLAST"}, {0x209, "WM_MBUTTONDBLCLK"},
                 {0x20A, "WM_MOUSEWHEEL"}, {0xCCCD, "WM_RASDIALEVENT"}, {0x19, "WM_CTLCOLOR"},
                 {0x42, "WM_OTHERWINDOWCREATED"}, {0x44, "WM_COMMNOTIFY"}, {0x38F, "WM_PENWINLAST"},
                 {0x1400, "WM_USER+1000"}};
    for (const auto &c : cases)
        EXPECT_STREQ(translate_wm_message(c.message), c.name) << std::hex << c.message;
}

TEST(message_names, a_message_shows_its_name_window_and_parameters_in_hexadecimal)
{
    char text[64];
    EXPECT_STREQ(format_wm_message(text, sizeof text, reinterpret_cast<void *>(0x1234ab), 0x402, 1, 2),
                 "WM_USER+2 1234ab 1 2");
    // A null window prints as 0, and -1 as its 32-bit pattern.
    EXPECT_STREQ(format_wm_message(text, sizeof text, nullptr, 0x10, 0xffff, -1), "WM_CLOSE 0 ffff ffffffff");
}

TEST(formatted_texts, a_text_longer_than_its_buffer_is_cut_before_the_nul)
{
    // The argument as a 32-bit caller passes it: a pointer below 4 GB.
    char *long_text = reinterpret_cast<char *>(host::low_memory(4001));
    std::memset(long_text, 'x', 4000);
    long_text[4000] = 0;
    conversion_test::slots arguments;
    arguments.pointer(long_text).integer(7);
    for (size_t capacity : {formatted_texts::kWindowText, formatted_texts::kErrorText, formatted_texts::kSerialText}) {
        std::vector<char> buffer(capacity);
        int length = format_into(buffer.data(), capacity, "%s %d", arguments.data(), false);
        // The length returned is that of the cut text, one less than the capacity, and not what
        // the whole text would have needed as with snprintf.
        EXPECT_EQ(static_cast<size_t>(length), capacity - 1);
        EXPECT_EQ(std::strlen(buffer.data()), capacity - 1);
    }
}

}  // namespace
