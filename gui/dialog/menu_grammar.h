// The menu texts of %mn, %pm and %sm (read_menu) and the enhanced menu
// definitions of their grave-accent forms (decode_enhanced_menu), over a
// builder that makes the menus. Pure: no Windows header, so both also build
// natively (tests/host, tests/fuzz: menu_texts).
#pragma once

#include "window_records.h"

#include <cstdint>

// What read_menu reads: the menu bar (%mn), the system-menu additions (%sm),
// a sub-menu, the popup menu (%pm), more items for an existing sub-menu.
enum menu_kind : int32_t { kMenuBar = 0, kSystemAdditions = 1, kSubMenu = 2, kPopupMenu = 3, kMoreItems = 4 };

// The window's menu handles (fancy_window::menu_records).
enum menu_slot { kEnhancedBarSlot = 0, kEnhancedPopupSlot = 1, kBarSlot = 2, kPopupSlot = 3, kSystemSlot = 4 };

namespace menu_flag {
constexpr uint8_t kStatic = 0x01;          // seek_menu's placeholder, never freed
constexpr uint8_t kResourcePicture = 0x02;
constexpr uint8_t kAcceleratorText = 0x04;
constexpr uint8_t kDestroyWithWindow = 0x08;  // holds only a menu destroyed with the window
}  // namespace menu_flag

constexpr uint32_t kCommandMessage = 0x111;  // WM_COMMAND
constexpr int32_t kEnhancedPopupBase = 2000;
// Enhanced bar items take ids 1..1999, popup items 2001..3999.
constexpr int32_t kMostEnhancedItems = 1999;

// What the grammars ask of the menu system and of the razad call.
struct menu_builder {
    // A new menu of that kind; null when it cannot be made.
    virtual void *create_menu(int32_t kind) = 0;
    virtual int32_t item_count(void *menu) = 0;
    virtual void append_item(void *menu, const char *label, int32_t id, bool grey, bool checked) = 0;
    virtual void append_popup(void *menu, const char *label, void *submenu, bool grey) = 0;
    virtual void append_separator(void *menu) = 0;
    // The next razad argument as an item's call-back; *grey_check becomes the
    // grey check of the standard actions that have one.
    virtual void *take_callback(char **arguments, int (**grey_check)(fancy_window *)) = 0;
    virtual int32_t new_id() = 0;
    virtual void release_id(int32_t id) = 0;
};

// Process-wide: a popup menu is being read (no accelerators, no mnemonics,
// no width estimate); the enhanced definition being read is the popup's; the
// widest menu estimated so far (layout units), which makes the window wide
// enough for its menus.
extern int32_t reading_popup_menu;
extern int32_t reading_enhanced_popup;
extern int32_t widest_menu_estimate;

// Reads the menu text at *format (on its "["), taking its arguments; returns
// the menu. more is the sub-menu that kind kMoreItems continues.
void *read_menu(menu_builder &builder, char **format, char **arguments, int32_t kind, void *more);

// A new menu_info at the head of window's menu list.
menu_info *new_menu_info(fancy_window *window, int32_t id, void *menu, int32_t position);
// Unlinks item from its owner's list and frees it (not its id).
void delete_menu_info(menu_info *item);
// The newest item of window's list that belongs to menu, or null.
menu_info *newest_item_of(fancy_window *window, void *menu);

// ---- Enhanced menus ----------------------------------------------------------------
struct enhanced_item {
    enum form_kind : int32_t { kText, kSeparator, kPicture, kPictureText } form;
    const char *text;       // kText and kPictureText
    void *picture;          // kPicture and kPictureText
    int32_t id;
    bool checked, radio, grey;
    void *submenu;          // the item opens this sub-menu
};

struct enhanced_builder {
    virtual void *create_menu(bool popup, bool top) = 0;
    // The picture of a resource, with its size; null when there is none.
    virtual void *load_picture(const char *name, int32_t &width, int32_t &height) = 0;
    virtual void append(void *menu, const enhanced_item &item) = 0;
    // The continuation number the call is in, for the messages.
    virtual int32_t continuation() = 0;
};

struct enhanced_menu {
    void *menu;
    int32_t count;          // items numbered 1..count
    char **names;           // path names by number - 1, null-ended
    char **helps;           // help texts by number - 1 (null: none), count + 1 entries
    int32_t item_height;    // the tallest picture, 0 without pictures
};

// Reads definition into into (the popup's own menu, emptied by the caller),
// or into a new menu when into is null; ids are the numbers, or 2000 + the
// numbers for a popup.
enhanced_menu decode_enhanced_text(enhanced_builder &builder, const char *definition, bool popup, void *into);
// Frees the arrays of an enhanced menu (not its menu).
void free_enhanced_texts(enhanced_menu &menu);
