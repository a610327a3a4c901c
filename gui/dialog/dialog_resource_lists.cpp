// The list items of %di windows from the program's DLGINIT and string
// resources; only a Fortran window's fixed-length CHARACTER arrays take them.
#include "dialog_resource_lists.h"

#include "dialog_list_data.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLongestString = 65535;  // a string resource's length is a 16-bit count

bool fortran_window() { return (current_window->flags & window_flag::kFortranWindow) != 0; }

// Resource ids are 16-bit; a larger value passed to MAKEINTRESOURCEA would be cut to some other
// id.
bool valid_id(int32_t id) { return id > 0 && id <= 0xFFFF; }

}  // namespace

bool LoadListData(int32_t id, int32_t count, int32_t length, char *items)
{
    if (!valid_id(id))
        return false;
    HMODULE module = GetModuleHandleA(nullptr);
    if (!fortran_window()) {
        // Two bytes are enough, as only the presence of the string matters here, not its text.
        char probe[2];
        if (LoadStringA(module, static_cast<UINT>(id), probe, sizeof probe) > 0)
            dialog_fatal("%s", "Cannot get list data from resource using C/C++");
        return false;
    }
    if (!items || count <= 0 || length <= 0)
        return false;
    // Room for count items of length characters, a separator each and more.
    size_t room = (static_cast<size_t>(length) + 2) * static_cast<size_t>(count);
    // The division shows whether the product wrapped. Ten items of 20 characters need 22 * 10 =
    // 220; a wrapped or larger result falls back to the longest string possible.
    if (room > kLongestString || room / static_cast<size_t>(count) != static_cast<size_t>(length) + 2)
        room = kLongestString;
    char *text = static_cast<char *>(malloc(room + 1));
    confirm(text);
    const int found = LoadStringA(module, static_cast<UINT>(id), text, static_cast<int>(room + 1));
    // The items are copied into the caller's array, so the temporary text can be freed at once.
    // The result reports that the string was found, even if it filled no item.
    if (found > 0)
        list_items_from_text(text, {items, count, length});
    free(text);
    return found > 0;
}

bool LoadListData(int32_t id, uint16_t message, int32_t count, int32_t length, char *items)
{
    const int32_t dialog = current_window->dialog_resource;
    if (!valid_id(id) || !valid_id(dialog))
        return false;
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(dialog), "DLGINIT");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    // Memory from LockResource belongs to the loaded module, so there is nothing to free on any
    // path.
    const auto *data = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    if (!data)
        return false;
    const size_t size = SizeofResource(module, found);
    const auto item = static_cast<uint16_t>(id);
    if (!fortran_window()) {
        // The empty array makes this a pure question: nothing is written, and only a matching
        // record leads to the fatal message.
        if (list_items_from_dlginit(data, size, item, message, {nullptr, 0, 0}))
            dialog_fatal("%s", "Cannot get combo data from resource using C/C++");
        return false;
    }
    return list_items_from_dlginit(data, size, item, message, {items, count, length});
}

void take_resource_list_items(window_control *c, const char *class_name)
{
    const int32_t id = c->identifier;
    char *items = static_cast<char *>(c->items);
    const int32_t count = c->item_count, length = c->item_length;
    // The comparison is exact, so the name must already be in lower case. Between the two names
    // accepted here the first letter is enough to pick the message.
    if (strcmp(class_name, "listbox") == 0 || strcmp(class_name, "combobox") == 0) {
        const uint16_t message = class_name[0] == 'l' ? kListBoxInit : kComboBoxInit;
        // The five-argument overload reads DLGINIT; the string resource is tried only when no
        // record matched, so the two sources are never mixed in one control.
        if (!LoadListData(id, message, count, length, items))
            LoadListData(id, count, length, items);
    } else if (strcmp(class_name, "systreeview32") == 0 || strcmp(class_name, "syslistview32") == 0) {
        LoadListData(id, count, length, items);
    }
}
