// The menus of %di windows from the program's menu resources, and the
// exported routines that insert and delete their items while the window is
// open (dialog_resource_menus.cpp).
#pragma once

#include "window_records.h"

#include <cstdint>

// Every item of menu and its sub-menus whose id is the dialog id of one of
// the current window's menu items takes that item's command id (and a
// bitmap resource of the id as its unchecked check mark); the item record
// remembers menu and position and takes the resource's text, the key after
// its tab as an accelerator ("Invalid accelerator key [%s] in menu
// resource") and a string resource of the id as its help.
void ProcessMenu(void *menu);
// The menu is destroyed with the current window.
void DestroyMenuLater(void *menu);
// The position of the item of that command id in menu; -1 when absent.
int32_t GetMenuItemPos(void *menu, int32_t command_id);

// The last step of a template's import: the menu bar from the template's
// menu resource (menu_id) when %mn was used, the popup menu from the
// resource %pm named; a missing resource is ignored.
void take_resource_menus(fancy_window *window, uint16_t menu_id);

extern "C" {
void __insert_menu_item(const char *text, int id, int reference_id);
int __delete_menu_item(int id, int with_separator);
}
