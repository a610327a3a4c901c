// The menus of razad windows: the menu codes %mn, %pm and %sm, the grammars'
// builders over the Windows menus, the routines that change menus while a
// window is open, and their end with the window.
#include "menus.h"

#include "callbacks.h"
#include "command_ids.h"
#include "format_codes.h"
#include "format_support.h"
#include "info_table.h"
#include "menu_grammar.h"
#include "procedure_seams.h"
#include "razad_arguments.h"
#include "resources.h"
#include "standard_actions.h"
#include "picture_seams.h"
#include "dialog.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

// Builds Windows menus from a window's menu codes and keeps the window's records in step with
// them. do_menu_code picks a routine for the code, the routine runs a grammar over one of two
// builders, and the resulting handle goes into a slot of menu_records, for a bar also into menus.
// A plain and an enhanced menu exclude each other, for the bar and for the popup alike.
// decode_enhanced_menu chooses its target by reading_enhanced_popup, so that flag must be right
// before each call. The routines that change an open window's menus find the owner through
// seek_menu or the window handle.
int32_t menu_from_resource;
int32_t popup_resource_id;

namespace {

HMENU as_menu(void *menu) { return static_cast<HMENU>(menu); }

// Every item deleted, the last first (sub-menus with them).
void empty_menu(void *menu)
{
    // Deleting from the end leaves the lower positions unchanged, so each index stays right. The
    // menu's own handle survives, which lets a popup be refilled in place. A failed count of -1
    // runs no step.
    for (int i = GetMenuItemCount(as_menu(menu)) - 1; i >= 0; --i)
        DeleteMenu(as_menu(menu), static_cast<UINT>(i), MF_BYPOSITION);
}

// ---- The builders -------------------------------------------------------------------
struct windows_menu_builder final : menu_builder {
    void *create_menu(int32_t kind) override { return kind == kMenuBar ? CreateMenu() : CreatePopupMenu(); }
    int32_t item_count(void *menu) override
    {
        // GetMenuItemCount gives -1 for a bad handle, which the grammar sees as an empty menu.
        const int n = GetMenuItemCount(as_menu(menu));
        return n > 0 ? n : 0;
    }
    void append_item(void *menu, const char *label, int32_t id, bool grey, bool checked) override
    {
        AppendMenuA(as_menu(menu), MF_STRING | (grey ? MF_GRAYED : 0) | (checked ? MF_CHECKED : 0),
                    static_cast<UINT_PTR>(id), label);
    }
    void append_popup(void *menu, const char *label, void *submenu, bool grey) override
    {
        // With MF_POPUP the id argument carries the sub-menu's handle. From then on the sub-menu
        // belongs to this menu and is destroyed with it unless it is removed first.
        AppendMenuA(as_menu(menu), MF_POPUP | (grey ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(submenu), label);
    }
    void append_separator(void *menu) override { AppendMenuA(as_menu(menu), MF_SEPARATOR, 0, nullptr); }
    void *take_callback(char **arguments, int (**grey_check)(fancy_window *)) override
    {
        void *callback = get_callback_function(arguments, "should be a menu call-back function");
        // grey_check is written only for a call-back that has a standard check, so the caller must
        // give it a value beforehand.
        if (auto check = standard_grey_check(callback))
            *grey_check = check;
        return callback;
    }
    int32_t new_id() override { return get_id(); }
    void release_id(int32_t id) override { free_id(id); }
};

struct windows_enhanced_builder final : enhanced_builder {
    void *create_menu(bool popup, bool top) override
    {
        // Only the top level of a bar is made with CreateMenu; its sub-menus and every level of a
        // popup are popup menus.
        return top && !popup ? CreateMenu() : CreatePopupMenu();
    }
    void *load_picture(const char *name, int32_t &width, int32_t &height) override
    {
        void *bitmap = load_resource(name, kResourceBitmap, 0);
        BITMAP b{};
        // On null, width and height keep the values the caller gave them.
        if (!bitmap || !GetObjectA(static_cast<HBITMAP>(bitmap), sizeof b, &b))
            return nullptr;
        width = b.bmWidth;
        height = b.bmHeight;
        return bitmap;
    }
    void append(void *menu, const enhanced_item &item) override
    {
        const HMENU m = as_menu(menu);
        UINT flags = (item.grey ? MF_GRAYED : 0) | (item.checked ? MF_CHECKED : 0);
        UINT_PTR id = static_cast<UINT_PTR>(item.id);
        if (item.submenu) {
            flags |= MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(item.submenu);
        }
        switch (item.form) {
        // A separator takes no state, picture or radio mark, so it leaves before the steps that
        // need its position.
        case enhanced_item::kSeparator:
            AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
            return;
        case enhanced_item::kPicture:
            AppendMenuA(m, flags | MF_BITMAP, id, static_cast<LPCSTR>(item.picture));
            break;
        default:
            AppendMenuA(m, flags | MF_STRING, id, item.text);
            break;
        }
        // The item just appended is the last one: in a menu that now has 5 items it is at position
        // 4. The steps below go by position because a sub-menu has no id of its own here.
        const int position = GetMenuItemCount(m) - 1;
        if (item.form == enhanced_item::kPictureText) {
            // AppendMenuA takes either a string or a bitmap, so an item with both gets its text
            // first and its picture here.
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP;
            info.hbmpItem = static_cast<HBITMAP>(item.picture);
            SetMenuItemInfoA(m, static_cast<UINT>(position), TRUE, &info);
        }
        if (item.radio) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            // Setting MIIM_FTYPE replaces the whole type, so the present type is read first and
            // the radio bit added to it.
            GetMenuItemInfoA(m, static_cast<UINT>(position), TRUE, &info);
            info.fType |= MFT_RADIOCHECK;
            SetMenuItemInfoA(m, static_cast<UINT>(position), TRUE, &info);
        }
    }
    int32_t continuation() override
    {
        // Gives the first number in the suffix: "ab12" gives 12, and a suffix without a digit
        // gives 0, because atoi then reads an empty string.
        const char *p = continuation_suffix;
        while (*p && (*p < '0' || *p > '9'))
            ++p;
        return atoi(p);
    }
};

// The window takes ownership of the new names and helps, and its former ones are freed. The caller
// must not free or reuse the arrays in made afterwards.
void set_enhanced_texts(fancy_window *w, int slot, enhanced_menu &made)
{
    enhanced_menu old{};
    old.count = w->enhanced_counts[slot];
    old.names = w->enhanced_names[slot];
    old.helps = w->enhanced_helps[slot];
    free_enhanced_texts(old);
    w->enhanced_names[slot] = made.names;
    w->enhanced_helps[slot] = made.helps;
    w->enhanced_counts[slot] = made.count;
    const int32_t standard = GetSystemMetrics(SM_CYMENU);
    // The height is at least the system's and otherwise only grows, since the bar and the popup
    // share it. With a standard of 20, an item of 32 makes it 32, and a later menu of 24 leaves it
    // at 32.
    if (made.item_height > w->menu_item_height || w->menu_item_height < standard)
        w->menu_item_height = made.item_height > standard ? made.item_height : standard;
}

void clear_enhanced_texts(fancy_window *w, int slot)
{
    // An empty record frees the old texts and leaves a count of 0, with which no item number
    // passes the range check of a lookup.
    enhanced_menu none{};
    set_enhanced_texts(w, slot, none);
}

// ---- The codes ----------------------------------------------------------------------
// "[", "~" and "#" as the modifiers ask, "@]": one item of a %di window's
// resource menu.
char *resource_menu_text(const format_code &code)
{
    // The longest text, "[~#@]", takes 6 bytes with its end. The buffer is shared, so a text lasts
    // only until the next call.
    static char text[8];
    char *p = text;
    *p++ = '[';
    if (code.modifiers[kTilde])
        *p++ = '~';
    if (code.modifiers[kGrave])
        *p++ = '#';
    *p++ = '@';
    *p++ = ']';
    *p = '\0';
    return text;
}

void read_menu_help(const format_code &code, menu_info *old_head, char **format, char **arguments)
{
    // New items go in at the head of the list, so those from the present head down to old_head are
    // the ones just read. When the menu added none, no help is taken from the format or the
    // arguments.
    if (code.modifiers[kQuery] && current_window->menu_list != old_head)
        get_menu_help(old_head, current_window->menu_list, format, arguments);
}

void *read_menu_text(char **format, char **arguments, int32_t kind)
{
    if (**format != '[')
        dialog_fatal("Invalid menu format ");
    windows_menu_builder builder;
    return read_menu(builder, format, arguments, kind, nullptr);
}

void *read_made_text(char *text, char **arguments, int32_t kind)
{
    // The grammar moves this local cursor, so the caller's format string stays where it was.
    char *cursor = text;
    windows_menu_builder builder;
    return read_menu(builder, &cursor, arguments, kind, nullptr);
}

void menu_bar_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *const w = current_window;
    const bool resource = w->dialog_resource > 0;
    // In a window with a resource the grave accent does not ask for an enhanced menu; it becomes
    // the "#" of the item text instead.
    if (code.modifiers[kGrave] && !resource) {
        if (w->menu_records[kBarSlot])
            dialog_fatal("A window cannot have a menu and an enhanced menu");
        // The definition comes before the call-back in the argument list, so the two must be taken
        // in this order.
        const char *definition = __user_string(arguments);
        void *old = w->menu_records[kEnhancedBarSlot];
        void *menu = decode_enhanced_menu(w, definition);
        w->menu_records[kEnhancedBarSlot] = w->menus[1] = menu;
        // The old bar goes only after the window's records name the new one; null, for a first
        // %`mn, does nothing.
        recursively_destroy_menu(old);
        w->menu_callback = get_callback_function(arguments, "should be an enhanced menu call-back function");
        return;
    }
    if (w->menu_records[kEnhancedBarSlot])
        dialog_fatal("A window cannot have a menu and an enhanced menu");
    // Remembered before the grammar runs, so that read_menu_help can tell the new items from those
    // of earlier menu codes.
    menu_info *const old_head = w->menu_list;
    w->menu_words[1] = static_cast<uint32_t>(widest_menu_estimate);
    void *menu;
    if (resource) {
        menu_from_resource = 1;
        menu = read_made_text(resource_menu_text(code), arguments, kMenuBar);
    } else {
        check_sq_bra(*format, "MN");
        menu = read_menu_text(format, arguments, kMenuBar);
    }
    w->menu_records[kBarSlot] = w->menus[0] = menu;
    read_menu_help(code, old_head, format, arguments);
}

void popup_menu_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *const w = current_window;
    const bool resource = w->dialog_resource > 0;
    if (code.modifiers[kGrave] && !resource) {
        if (w->menu_records[kPopupSlot])
            dialog_fatal("A window cannot have a popup menu and an enhanced popup menu");
        const char *definition = __user_string(arguments);
        if (w->menu_records[kEnhancedPopupSlot])  // a second %`pm starts the popup anew
            empty_menu(w->menu_records[kEnhancedPopupSlot]);
        // The flag makes decode_enhanced_menu fill the popup slot. Left set, it would send the
        // next enhanced bar into the popup.
        reading_enhanced_popup = 1;
        decode_enhanced_menu(w, definition);
        reading_enhanced_popup = 0;
        w->popup_menu_callback =
            get_callback_function(arguments, "should be an enhanced popup menu call-back function");
        return;
    }
    if (w->menu_records[kEnhancedPopupSlot])
        dialog_fatal("A window cannot have a popup menu and an enhanced popup menu");
    check_sq_bra(*format, "PM");
    // In a window with a resource the first %pm only gives the popup's id there, and each later
    // one describes an item. An id of 0 counts as not given, so the next %pm would be read as an
    // id again.
    if (resource && popup_resource_id == 0) {
        popup_resource_id = __user_integer(arguments);
        return;
    }
    menu_info *const old_head = w->menu_list;
    reading_popup_menu = 1;
    void *menu = resource ? read_made_text(resource_menu_text(code), arguments, kPopupMenu)
                          : read_menu_text(format, arguments, kPopupMenu);
    reading_popup_menu = 0;
    w->menu_records[kPopupSlot] = menu;
    read_menu_help(code, old_head, format, arguments);
}

void system_menu_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *const w = current_window;
    // Only noted here, because the system menu belongs to the Windows window; copy_system_menu
    // acts on it.
    if (code.modifiers[kGrave])
        w->frame_flags |= window_flag::kDeleteSystemItems;
    menu_info *const old_head = w->menu_list;
    check_sq_bra(*format, "SM");
    w->menu_records[kSystemSlot] = read_menu_text(format, arguments, kSystemAdditions);
    read_menu_help(code, old_head, format, arguments);
}

// A null handle stands for the current window. The result can be null, so callers test it before
// use.
fancy_window *window_or_current(void *handle)
{
    return handle ? fancy_window_from_handle(handle) : current_window;
}

bool is_bar_of(fancy_window *w, void *menu) { return w && menu && (w->menus[0] == menu || w->menus[1] == menu); }

void redraw_bar(fancy_window *w, void *menu)
{
    // Windows does not repaint a bar whose items change, so it has to be asked. Popups need no
    // repaint, and before the window exists there is nothing to draw.
    if (is_bar_of(w, menu) && w->window)
        DrawMenuBar(static_cast<HWND>(w->window));
}

// The system-menu additions of %sm, after the standard items (or in their
// place with the grave accent).
void copy_system_menu(fancy_window *w)
{
    const HWND window = static_cast<HWND>(w->window);
    // FALSE gives the window its own copy of the system menu, so the changes do not reach other
    // windows.
    const HMENU system = GetSystemMenu(window, FALSE);
    const HMENU additions = as_menu(w->menu_records[kSystemSlot]);
    if (!system || !additions)
        return;
    // Each deletion moves the next item to position 0. A failed deletion ends the loop, which
    // would otherwise never finish.
    if (w->frame_flags & window_flag::kDeleteSystemItems)
        while (GetMenuItemCount(system) > 0 && DeleteMenu(system, 0, MF_BYPOSITION)) {
        }
    const int count = GetMenuItemCount(additions);
    for (int i = 0; i < count; ++i) {
        const UINT state = GetMenuState(additions, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // Without a buffer the call returns the length without the final null, hence the extra
        // byte here and in the second call: "Open" gives 4 and needs 5.
        const int length = GetMenuStringA(additions, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
        char *text = static_cast<char *>(malloc(static_cast<size_t>(length > 0 ? length : 0) + 1));
        confirm(text);
        text[0] = '\0';
        GetMenuStringA(additions, static_cast<UINT>(i), text, length + 1, MF_BYPOSITION);
        // The item keeps its id, so a lookup by id finds the same menu_info record as for the
        // additions menu. AppendMenuA copies the text, which can then be freed.
        AppendMenuA(system, MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                    GetMenuItemID(additions, i), text);
        free(text);
    }
}

}  // namespace

int do_menu_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('m', 'n'):
        menu_bar_code(format, arguments, code);
        return 1;
    case code_of('p', 'm'):
        popup_menu_code(format, arguments, code);
        return 1;
    case code_of('s', 'm'):
        system_menu_code(format, arguments, code);
        return 1;
    default:
        return 0;
    }
}

void *decode_enhanced_menu(fancy_window *window, const char *definition)
{
    const bool popup = reading_enhanced_popup != 0;
    windows_enhanced_builder builder;
    // A popup is decoded into the menu it already has, so its handle stays the same. Null, for the
    // first popup or for a bar, has a new menu made.
    enhanced_menu made =
        decode_enhanced_text(builder, definition, popup, popup ? window->menu_records[kEnhancedPopupSlot] : nullptr);
    set_enhanced_texts(window, popup ? 1 : 0, made);
    // Only the popup's slot is stored here. A bar is left to the caller, who still needs the old
    // handle in order to destroy it.
    if (popup)
        window->menu_records[kEnhancedPopupSlot] = made.menu;
    return made.menu;
}

void recursively_destroy_menu(void *menu)
{
    if (!menu)
        return;
    const HMENU m = as_menu(menu);
    for (int i = GetMenuItemCount(m) - 1; i >= 0; --i)
        if (HMENU sub = GetSubMenu(m, i)) {
            // DestroyMenu also destroys the sub-menus still attached. RemoveMenu detaches one
            // without destroying it, so each handle is destroyed once, by its own recursive call.
            RemoveMenu(m, static_cast<UINT>(i), MF_BYPOSITION);
            recursively_destroy_menu(sub);
        }
    DestroyMenu(m);
}

void *dummy_menu()
{
    const HMENU bar = CreateMenu();
    // This id is number 0 of the enhanced popup, which lies below the first valid item, so it
    // never matches an enhanced item.
    if (bar)
        AppendMenuA(bar, MF_STRING | MF_GRAYED, kEnhancedPopupBase, "");
    return bar;
}

menu_info *seek_menu(void *menu)
{
    // The windows are all searched for a real item before a placeholder is considered.
    for (fancy_window *w = window_list; w; w = w->next)
        if (menu_info *m = newest_item_of(w, menu))
            return m;
    // One shared record, overwritten by the next search that needs it. Callers must neither keep
    // nor delete it.
    static menu_info placeholder;
    for (fancy_window *w = window_list; w; w = w->next) {
        bool known = menu && (menu == w->menu_records[kBarSlot] || menu == w->menu_records[kPopupSlot] ||
                              menu == w->menu_records[kSystemSlot]);
        // A sub-menu without items of its own is still known through the item that opens it.
        for (menu_info *m = w->menu_list; m && !known; m = m->next)
            known = m->submenu == menu;
        if (known) {
            placeholder = menu_info{};
            placeholder.owner = w;
            placeholder.menu = menu;
            // With -1 the first item added gets position 0, and kStatic keeps __remove_menu_item
            // from treating the record as an item.
            placeholder.position = -1;
            placeholder.flags = menu_flag::kStatic;
            return &placeholder;
        }
    }
    dialog_fatal("Unrecognised menu ");
}

void destroy_all_menus(void *window_handle)
{
    fancy_window *w = fancy_window_from_handle(window_handle);
    if (!w)
        return;
    // Both enhanced slots give up their names and helps before the menus themselves go.
    clear_enhanced_texts(w, 0);
    clear_enhanced_texts(w, 1);
    for (void *&menu : w->menu_records) {
        recursively_destroy_menu(menu);
        // A cleared slot makes a second call for the same window harmless, since destroying null
        // does nothing.
        menu = nullptr;
    }
    w->menus[0] = w->menus[1] = nullptr;
    // Takes the head each time, so the loop relies on delete_menu_info unlinking the record from
    // the window's list. The id and the sub-menu are read before the record goes.
    while (menu_info *m = w->menu_list) {
        if (m->flags & menu_flag::kDestroyWithWindow)
            recursively_destroy_menu(m->submenu);
        free_id(m->id);
        delete_menu_info(m);
    }
}

void display_popup_menu(fancy_window *window, void *window_handle, intptr_t lparam)
{
    void *popup = window->menu_records[kPopupSlot] ? window->menu_records[kPopupSlot]
                                                   : window->menu_records[kEnhancedPopupSlot];
    if (!popup)
        return;
    POINT at{};
    GetCursorPos(&at);
    // Stored before the menu opens, so that a call-back run by the selection can find where the
    // popup appeared.
    gui_value_cells.popup_x = at.x;
    gui_value_cells.popup_y = at.y;
    // No TPM_RETURNCMD is given, so the choice arrives at window_handle as a WM_COMMAND message
    // and not as a return value.
    TrackPopupMenu(as_menu(popup), lparam == -1 ? 0 : TPM_RIGHTBUTTON, at.x, at.y, 0,
                   static_cast<HWND>(window_handle), nullptr);
}

void start_menus()
{
    // Only empty seams are filled: a routine installed earlier stays, and a second call changes
    // nothing.
    if (!razad_window_hooks.destroy_all_menus)
        razad_window_hooks.destroy_all_menus = destroy_all_menus;
    if (!razad_window_hooks.display_popup_menu)
        razad_window_hooks.display_popup_menu = display_popup_menu;
    if (!razad_window_hooks.copy_system_menu)
        razad_window_hooks.copy_system_menu = copy_system_menu;
}

// ---- Exported -----------------------------------------------------------------------
void __replace_enhanced_menu(void *window, const char *definition)
{
    fancy_window *w = window_or_current(window);
    if (!w || !w->menu_records[kEnhancedBarSlot])
        dialog_fatal("This window was not created with an enhanced menu");
    void *old = w->menu_records[kEnhancedBarSlot];
    // Makes sure that the definition is decoded as a new bar and not into the window's popup.
    reading_enhanced_popup = 0;
    void *menu = decode_enhanced_menu(w, definition);
    w->menu_records[kEnhancedBarSlot] = w->menus[1] = menu;
    // The new bar is attached before the old one is destroyed, so the window never holds a dead
    // handle. SetMenu does not destroy the menu it replaces; that is done below.
    if (w->window)
        SetMenu(static_cast<HWND>(w->window), as_menu(menu));
    recursively_destroy_menu(old);
    redraw_bar(w, menu);
}

void __replace_enhanced_popup_menu(void *window, const char *definition)
{
    fancy_window *w = window_or_current(window);
    if (!w || !w->menu_records[kEnhancedPopupSlot])
        dialog_fatal("This window was not created with an enhanced menu");
    // The popup is refilled under the same handle, so the window's slot stays valid. Its call-back
    // is kept too, as only the items and texts change.
    empty_menu(w->menu_records[kEnhancedPopupSlot]);
    reading_enhanced_popup = 1;
    decode_enhanced_menu(w, definition);
    reading_enhanced_popup = 0;
}

void __add_menu_item(void *menu, const char *text, int *grey, int *check, int (*call_back)())
{
    menu_info *found = seek_menu(menu);
    fancy_window *owner = found->owner;
    // The new item follows the newest one: after position 4 it gets 5, and in a menu without items
    // the placeholder's -1 gives 0.
    menu_info *m = new_menu_info(owner, get_id(), menu, found->position + 1);
    // The record keeps the pointers and not their values, so the caller's variables must live as
    // long as the item.
    m->grey_variable = grey;
    m->check_variable = check;
    m->callback = reinterpret_cast<void *>(call_back);
    // Null or empty text makes a separator. It still gets a record and an id, so that the recorded
    // positions keep matching those in the Windows menu.
    if (text && *text) {
        const size_t n = strlen(text) + 1;
        m->label = static_cast<char *>(malloc(n));
        confirm(m->label);
        memcpy(m->label, text, n);
        AppendMenuA(as_menu(menu), MF_STRING, static_cast<UINT_PTR>(m->id), m->label);
    } else {
        AppendMenuA(as_menu(menu), MF_SEPARATOR, 0, nullptr);
    }
    ++owner->menu_item_count;
    adjust_grey_controls(owner);
    redraw_bar(owner, menu);
}

void __remove_menu_item(void *menu)
{
    // The newest item is the one removed. A menu with no item gives the static placeholder, and
    // nothing happens.
    menu_info *m = seek_menu(menu);
    if (m->flags & menu_flag::kStatic)
        return;
    // Copied first, because the record is gone after delete_menu_info while its owner and position
    // are still needed.
    fancy_window *owner = m->owner;
    const int32_t position = m->position;
    free_id(m->id);
    delete_menu_info(m);
    DeleteMenu(as_menu(menu), static_cast<UINT>(position), MF_BYPOSITION);
    redraw_bar(owner, menu);
}
