// The menu grammars over texts from outside: the input is a flag byte (bit
// 0: an enhanced definition, else a bracketed menu text; bit 1: the popup's;
// bit 2: a window with a dialog resource; bits 3-4: the kind of a menu text)
// and the text. Every argument is an int cell, so any text finds one to
// read. An input may only end in one of the grammars' messages or the key
// names' and mnemonics' own; every item record belongs to the window and a
// menu made, every enhanced item has its path name.
#include "fuzz_support.h"
#include "gui/dialog/menu_grammar.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"
#include "tests/host/gui/menu_texts.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool known_message(const std::string &m)
{
    for (const char *prefix :
         {"Menu separator not permitted at the top level ", "Invalid menu - missing name ",
          "Attempt to check a menu item in the menu bar", "Invalid menu format ", "Invalid menu continuation ",
          "The accelerator/continuation character", "Syntax error in enhanced menu",
          "Comma found where not expected in enhanced menu definition",
          "Brackets not paired in enhanced menu definition", "Unrecognised option in enhanced menu definition",
          "-he must be folowed by '[' in enhanced menu definition",
          "Closing ']' missing on -he in enhanced menu definition",
          "Enhanced menu definition does not end correctly", "Missing '[' after -bm in enhanced menu definition",
          "Missing '[' after -bs in enhanced menu definition", "Unable to load specified menu resource ",
          "Maximum pixel size for the menu item resource ", "Too many items in enhanced menu definition"})
        if (m.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool menu_made(const fake_menu_builder &b, const void *menu)
{
    for (const fake_menu &m : b.menus)
        if (&m == menu)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    text = text.c_str();  // up to a NUL, as a C string reaches the grammar

    fancy_window *w = open_test_window();
    if (flags & 4)
        w->dialog_resource = 1;
    reading_popup_menu = (flags & 2) ? 1 : 0;
    std::vector<int32_t> cells(text.size() + 8, 0);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<int32_t>(i % 3);
    std::vector<argument_word> words;
    for (int32_t &c : cells)
        words.push_back(reinterpret_cast<argument_word>(&c));
    char *cursor = reinterpret_cast<char *>(words.data());

    fake_menu_builder builder;
    try {
        if (flags & 1) {
            enhanced_menu made = decode_enhanced_text(builder, text.c_str(), (flags & 2) != 0, nullptr);
            fuzz::require(made.count >= 1 && made.count <= kMostEnhancedItems, "an item count out of range");
            for (int32_t i = 0; i < made.count; ++i)
                fuzz::require(made.names[i] != nullptr, "an item without its path name");
            fuzz::require(made.names[made.count] == nullptr, "the names not null-ended");
            free_enhanced_texts(made);
        } else if (!text.empty() && text[0] == '[') {
            char *format = &text[0];
            read_menu(builder, &format, &cursor, (flags >> 3) & 3, nullptr);
            fuzz::require(format > text.c_str() && format <= text.c_str() + text.size(), "the text cursor left the text");
        }
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
    }
    fuzz::require(cursor <= reinterpret_cast<char *>(words.data() + words.size()), "the arguments overrun");
    for (menu_info *m = w->menu_list; m; m = m->next)
        fuzz::require(m->owner == w && menu_made(builder, m->menu), "an item record of no menu");
    release_menu_records(w);
    close_test_windows();
    reading_popup_menu = 0;
    return 0;
}
