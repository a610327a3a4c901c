// The menu grammars' builder as a recording fake, shared by the host tests
// and the fuzz target: menus are numbered records, call-backs the words of
// the argument list, pictures named "big..." are 20 pixels, "none..." are
// missing and any other is 16 pixels.
#pragma once

#include "gui/dialog/menu_grammar.h"
#include "gui/dialog/razad_arguments.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

// Stands in for the real menus by recording each call of the two grammars as plain data that a
// test can read back. A menu handle is a pointer to a fake_menu inside the builder, so handles
// last only as long as the builder does. Items are kept in the order they were appended, with any
// sub-menu as such a handle. Records and accelerators belong to the window and are released
// separately.
struct fake_menu_item {
    std::string label;
    int32_t id = 0;
    bool grey = false, checked = false, radio = false, separator = false, picture = false;
    void *submenu = nullptr;
};

struct fake_menu {
    int32_t kind = 0;
    std::vector<fake_menu_item> items;
};

struct fake_menu_builder : menu_builder, enhanced_builder {
    // A deque, because growing at the end leaves its elements where they are; handles point to
    // them, and a vector would move them.
    std::deque<fake_menu> menus;
    // Ids given out and not yet released, so a test can see whether one was left over.
    std::vector<int32_t> ids_in_use;
    // Only counts up, so a released id is never given out again.
    int32_t next_id = 4000;
    int (*grey_check_for_all)(fancy_window *) = nullptr;
    char picture_cell = 0;

    // The pointer must come from create_menu of a living builder; null is not caught.
    static fake_menu &of(void *menu) { return *static_cast<fake_menu *>(menu); }

    void *create_menu(int32_t kind) override
    {
        menus.emplace_back();
        menus.back().kind = kind;
        return &menus.back();
    }
    int32_t item_count(void *menu) override { return static_cast<int32_t>(of(menu).items.size()); }
    void append_item(void *menu, const char *label, int32_t id, bool grey, bool checked) override
    {
        fake_menu_item i;
        i.label = label;
        i.id = id;
        i.grey = grey;
        i.checked = checked;
        of(menu).items.push_back(i);
    }
    void append_popup(void *menu, const char *label, void *submenu, bool grey) override
    {
        // The id stays 0, since a title opened this way is given none.
        fake_menu_item i;
        i.label = label;
        i.submenu = submenu;
        i.grey = grey;
        of(menu).items.push_back(i);
    }
    void append_separator(void *menu) override
    {
        fake_menu_item i;
        i.separator = true;
        of(menu).items.push_back(i);
    }
    void *take_callback(char **arguments, int (**grey_check)(fancy_window *)) override
    {
        *grey_check = grey_check_for_all;
        // The argument word itself is the call-back, so tests can compare it with the number they
        // passed.
        return reinterpret_cast<void *>(user_thing(arguments));
    }
    int32_t new_id() override
    {
        ids_in_use.push_back(next_id);
        return next_id++;
    }
    void release_id(int32_t id) override
    {
        // An id that is not in use is ignored.
        for (size_t i = 0; i < ids_in_use.size(); ++i)
            if (ids_in_use[i] == id) {
                ids_in_use.erase(ids_in_use.begin() + static_cast<long>(i));
                return;
            }
    }

    // popup is asked first, so top matters only for a bar definition: 0 for the bar itself, 2 for
    // its sub-menus.
    void *create_menu(bool popup, bool top) override { return create_menu(popup ? 3 : top ? 0 : 2); }
    void *load_picture(const char *name, int32_t &width, int32_t &height) override
    {
        // A missing picture leaves width and height untouched.
        if (strncmp(name, "none", 4) == 0)
            return nullptr;
        width = height = strncmp(name, "big", 3) == 0 ? 20 : 16;
        // Any non-null address will do as the picture; its content is not used.
        return &picture_cell;
    }
    void append(void *menu, const enhanced_item &item) override
    {
        fake_menu_item i;
        // A separator's text is not read, so it may be null.
        i.label = item.form == enhanced_item::kSeparator ? "" : item.text;
        i.id = item.id;
        i.grey = item.grey;
        i.checked = item.checked;
        i.radio = item.radio;
        i.separator = item.form == enhanced_item::kSeparator;
        i.picture = item.picture != nullptr;
        i.submenu = item.submenu;
        of(menu).items.push_back(i);
    }
    int32_t continuation() override { return 0; }
};

// Frees what a read left in the window: its menu items and its accelerators.
inline void release_menu_records(fancy_window *w)
{
    // Ends only because delete_menu_info takes the record off the head of the list.
    while (w->menu_list)
        delete_menu_info(w->menu_list);
    while (accelerator_entry *a = w->accelerators) {
        // The next entry is saved before its predecessor is freed.
        w->accelerators = a->next;
        operator delete(a);
    }
}
