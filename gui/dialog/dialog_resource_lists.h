// The list items a %di window's list controls take from the program's
// resources (dialog_resource_lists.cpp).
#pragma once

#include "window_records.h"

#include <cstdint>

// Items from the string resource of id into a Fortran window's array of
// count items of length characters; in a C window a string of that id is
// the fatal "Cannot get list data from resource using C/C++". True when
// the string was found.
bool LoadListData(int32_t id, int32_t count, int32_t length, char *items);
// Items from the window's DLGINIT resource: the records of item id and
// message (0x401 list boxes, 0x403 combo boxes). In a C window a matching
// record is the fatal "Cannot get combo data from resource using C/C++".
// True when a record matched.
bool LoadListData(int32_t id, uint16_t message, int32_t count, int32_t length, char *items);

// A control that took a template item of class_name (lower case) takes its
// items: a list box from DLGINIT (0x401), else the string resource; a combo
// box the same with 0x403; tree and list views from the string resource.
void take_resource_list_items(window_control *control, const char *class_name);
