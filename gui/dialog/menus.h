// Menus: the menu codes %mn, %pm and %sm, the menu grammar and the menu
// routines (menus.cpp, menu_messages.cpp).
#pragma once

#include "format_scan.h"
#include "window_records.h"

#include <cstdint>

// %mn, %pm and %sm: 1 when it acted on the code.
int do_menu_code(char **format, char **arguments, const format_code &code);

// Process-wide: a %di window takes its menu from its resource; the id of the
// popup menu in the resource (0 until a %pm gives it).
extern int32_t menu_from_resource;
extern int32_t popup_resource_id;
// A menu item's help text is shown by WM_MENUSELECT (the hover help leaves
// the help line alone meanwhile).
extern int32_t menu_help_showing;

// The enhanced definition as a new menu bar, or into the window's enhanced
// popup menu while reading_enhanced_popup (menu_grammar.h) is set; the
// window's path names and help texts of that menu are replaced.
void *decode_enhanced_menu(fancy_window *window, const char *definition);
// The newest item of a menu, or a placeholder (position -1) for a menu of a
// window that has no item of its own yet; "Unrecognised menu " otherwise.
menu_info *seek_menu(void *menu);
// A menu with its sub-menus; null does nothing.
void recursively_destroy_menu(void *menu);
// A menu bar of one grey, empty item of id 2000.
void *dummy_menu();
// Every menu of the window, its item records and their command ids.
void destroy_all_menus(void *window_handle);
// The window's popup menu (plain, else enhanced) at the cursor; lparam -1
// (a keyboard context menu) without the right-button tracking.
void display_popup_menu(fancy_window *window, void *window_handle, intptr_t lparam);
// The help text WM_MENUSELECT shows for a command id of the window's menus;
// null when the item has none.
const char *menu_help_text(fancy_window *window, int32_t id);
// Fills the window procedure's menu seams.
void start_menus();
