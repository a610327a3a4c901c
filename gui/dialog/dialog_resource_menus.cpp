// The menus of %di windows. Each %mn or %pm of such a window makes one item
// record bound to the dialog id of an item of the program's menu resource;
// the loaded resource menu then becomes the window's menu, its items taking
// the records' command ids, and the program may insert and delete those
// items while the window is open.
#include "dialog_resource_menus.h"

#include "accelerator_bindings.h"
#include "command_ids.h"
#include "format_codes.h"
#include "menu_grammar.h"
#include "menus.h"
#include "picture_seams.h"
#include "resources.h"
#include "standard_names.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kLongestHelp = 255;        // a help string is shorter than this
constexpr size_t kLongestInsertedText = 80;

HMENU as_menu(void *menu) { return static_cast<HMENU>(menu); }
HMODULE program() { return GetModuleHandleA(nullptr); }

// The item record of the window bound to that dialog id, newest first.
menu_info *item_with_dialog_id(fancy_window *w, int32_t id)
{
    if (id == 0)
        return nullptr;
    for (menu_info *m = w->menu_list; m; m = m->next)
        if (m->resource_item_id == id && !(m->flags & menu_flag::kDestroyWithWindow))
            return m;
    return nullptr;
}

// The bitmap resource of the id, null when there is none.
HBITMAP bitmap_of(int32_t id)
{
    char name[16];
    print_into(name, sizeof name, "#%d", id);
    return static_cast<HBITMAP>(load_resource(name, kResourceBitmap, 0));
}

void set_label(menu_info *m, const char *text, size_t length)
{
    char *label = static_cast<char *>(malloc(length + 1));
    confirm(label);
    memcpy(label, text, length);
    label[length] = '\0';
    free(m->label);
    m->label = label;
    m->accelerator_text = nullptr;
    m->flags &= static_cast<uint8_t>(~menu_flag::kAcceleratorText);
}

// An item was inserted at position of menu (delta 1) or deleted there (-1):
// the records of the later items follow; a deleted item's record is left
// without a place.
void item_moved(fancy_window *w, void *menu, int32_t position, int32_t delta, const menu_info *inserted)
{
    for (menu_info *m = w->menu_list; m; m = m->next) {
        if (m == inserted || m->menu != menu || m->position < 0 || (m->flags & menu_flag::kDestroyWithWindow))
            continue;
        if (delta < 0 && m->position == position)
            m->position = -1;
        else if (m->position > position || (delta > 0 && m->position == position))
            m->position += delta;
    }
}

// The key after an item's tab runs the item's call-back, unless the window
// has that key already.
void add_item_accelerator(fancy_window *w, const menu_info *m, const char *name, bool inserting)
{
    const auto key = static_cast<uint32_t>(char_from_name(name));
    if (!key && inserting)
        dialog_fatal("Invalid accelerator key [%s] in INSERT_MENU_ITEM@", name);
    if (!key)
        dialog_fatal("Invalid accelerator key [%s] in menu resource", name);
    for (const accelerator_entry *a = w->accelerators; a; a = a->next)
        if (a->key == key)
            return;
    auto *entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
    confirm(entry);
    *entry = {w->accelerators, kAcceleratorCallMessage, static_cast<uint32_t>(m->id), m->callback, key};
    w->accelerators = entry;
}

// A string resource of the id becomes the help of an item that has none.
void take_help(fancy_window *w, menu_info *m, int32_t id, const char *what)
{
    if (m->help || id <= 0 || id > 0xFFFF)
        return;
    char text[kLongestHelp + 2] = "[";
    const int length = LoadStringA(program(), static_cast<UINT>(id), text + 1, static_cast<int>(kLongestHelp));
    if (length <= 0)
        return;
    text[1 + length] = ']';
    text[2 + length] = '\0';
    char *cursor = text;
    fancy_window *const saved = current_window;
    current_window = w;  // the help is freed with its own window
    m->help = get_standard_string(&cursor, nullptr, what);
    current_window = saved;
    w->flags |= window_flag::kHelpPresent;
}

void redraw_bar(const fancy_window *w)
{
    if (w->window)
        DrawMenuBar(static_cast<HWND>(w->window));
}

void process_menu(fancy_window *w, HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.hSubMenu) {
            process_menu(w, info.hSubMenu);
            continue;
        }
        const auto id = static_cast<int32_t>(info.wID);
        menu_info *m = item_with_dialog_id(w, id);
        if (!m)
            continue;
        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_ID;
        change.wID = static_cast<UINT>(m->id);
        if (HBITMAP bitmap = bitmap_of(id)) {
            change.fMask |= MIIM_CHECKMARKS;
            change.hbmpUnchecked = bitmap;
        }
        SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &change);
        m->menu = menu;
        m->position = i;
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        char *tab = strchr(text, '\t');
        if (tab)
            *tab++ = '\0';
        if (text[0])
            set_label(m, text, strlen(text));
        if (tab && *tab)
            add_item_accelerator(w, m, tab, false);
        take_help(w, m, id, "menu help in menu resource");
    }
}

// The menu resource of id, its items bound to the window's records.
HMENU load_menu(int32_t id)
{
    if (id <= 0 || id > 0xFFFF)
        return nullptr;
    HMENU menu = LoadMenuA(program(), MAKEINTRESOURCEA(id));
    if (menu) {
        ProcessMenu(menu);
        DestroyMenuLater(menu);
    }
    return menu;
}

// The window that has an item of that dialog id, and the item.
menu_info *find_item(int32_t id, fancy_window *&owner)
{
    for (fancy_window *w = window_list; w; w = w->next)
        if (menu_info *m = item_with_dialog_id(w, id)) {
            owner = w;
            return m;
        }
    return nullptr;
}

}  // namespace

void ProcessMenu(void *menu)
{
    if (menu && current_window)
        process_menu(current_window, as_menu(menu));
}

void DestroyMenuLater(void *menu)
{
    menu_info *m = new_menu_info(current_window, get_id(), nullptr, 0);
    m->submenu = menu;
    m->flags = menu_flag::kDestroyWithWindow;
}

int32_t GetMenuItemPos(void *menu, int32_t command_id)
{
    const int count = menu ? GetMenuItemCount(as_menu(menu)) : 0;
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(as_menu(menu), i) == static_cast<UINT>(command_id))
            return i;
    return -1;
}

void take_resource_menus(fancy_window *w, uint16_t menu_id)
{
    if (menu_from_resource && menu_id && w->menus[0])
        if (HMENU bar = load_menu(menu_id))
            w->menus[0] = bar;
    if (popup_resource_id && w->menu_records[kPopupSlot])
        if (HMENU popup = load_menu(popup_resource_id))
            if (HMENU first = GetSubMenu(popup, 0)) {
                // The first sub-menu leaves its holder, to be destroyed as the window's popup.
                RemoveMenu(popup, 0, MF_BYPOSITION);
                item_moved(w, popup, 0, -1, nullptr);
                recursively_destroy_menu(w->menu_records[kPopupSlot]);
                w->menu_records[kPopupSlot] = first;
            }
}

void __insert_menu_item(const char *text, int id, int reference_id)
{
    fancy_window *w = nullptr;
    menu_info *item = find_item(id ? id : reference_id, w);
    menu_info *reference = item ? item_with_dialog_id(w, reference_id) : nullptr;
    if (!reference || !reference->menu)
        return;
    void *const menu = reference->menu;
    const int32_t before = GetMenuItemPos(menu, reference->id);
    if (before < 0)
        return;
    if (id == 0) {
        InsertMenuA(as_menu(menu), static_cast<UINT>(before), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        item_moved(w, menu, before, 1, nullptr);
        redraw_bar(w);
        return;
    }
    // The text up to a tab, at most 80 characters; the key name after the tab.
    const char *given = text ? text : "";
    const char *tab = strchr(given, '\t');
    size_t length = tab ? static_cast<size_t>(tab - given) : strlen(given);
    if (length > kLongestInsertedText)
        length = kLongestInsertedText;
    char label[kLongestInsertedText + 1];
    memcpy(label, given, length);
    label[length] = '\0';

    HBITMAP bitmap = bitmap_of(id);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    if (bitmap) {
        info.fMask |= MIIM_CHECKMARKS;
        info.hbmpUnchecked = bitmap;
    }
    int32_t at = before;
    if (id != reference_id) {
        info.fMask |= MIIM_ID | MIIM_FTYPE | MIIM_STRING;
        info.fType = MFT_STRING;
        info.wID = static_cast<UINT>(item->id);
        info.dwTypeData = const_cast<char *>(label[0] ? label : item->label ? item->label : "");
        InsertMenuItemA(as_menu(menu), static_cast<UINT>(before), TRUE, &info);
        item_moved(w, menu, before, 1, item);
        at = GetMenuItemPos(menu, item->id);
        item->menu = menu;
        item->position = at;
    } else {
        if (!item->grey_variable) {
            const UINT state = GetMenuState(as_menu(menu), static_cast<UINT>(at), MF_BYPOSITION);
            EnableMenuItem(as_menu(menu), static_cast<UINT>(at),
                           MF_BYPOSITION | (state & (MF_GRAYED | MF_DISABLED) ? MF_ENABLED : MF_GRAYED));
        }
        if (bitmap)
            SetMenuItemInfoA(as_menu(menu), static_cast<UINT>(at), TRUE, &info);
    }
    if (label[0] && at >= 0) {
        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_STRING;
        change.dwTypeData = label;
        SetMenuItemInfoA(as_menu(menu), static_cast<UINT>(at), TRUE, &change);
        set_label(item, label, length);
    }
    if (tab && tab[1])
        add_item_accelerator(w, item, tab + 1, true);
    take_help(w, item, id, "menu help used in INSERT_MENU_ITEM@");
    if (item->grey_variable)
        adjust_grey_controls(w);
    redraw_bar(w);
}

int __delete_menu_item(int id, int with_separator)
{
    fancy_window *w = nullptr;
    menu_info *item = find_item(id, w);
    if (!item)
        return 0;
    void *const menu = item->menu;
    const int32_t at = GetMenuItemPos(menu, item->id);
    int result = 0;
    if (!with_separator) {
        result = menu ? DeleteMenu(as_menu(menu), static_cast<UINT>(item->id), MF_BYCOMMAND) : 0;
        if (result && at >= 0)
            item_moved(w, menu, at, -1, nullptr);
    } else if (at > 0) {
        result = DeleteMenu(as_menu(menu), static_cast<UINT>(at - 1), MF_BYPOSITION);
        if (result)
            item_moved(w, menu, at - 1, -1, nullptr);
    }
    redraw_bar(w);
    return result;
}
