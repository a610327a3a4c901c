// The menus of a razad window: their commands, WM_INITMENU, WM_MENUSELECT and
// WM_MENUCHAR.
#include "window_messages.h"

#include "callbacks.h"
#include "gui_startup.h"
#include "info_table.h"
#include "menu_grammar.h"
#include "menus.h"
#include "message_filters.h"

// Turns menu selections into calls of the items' call-backs, and keeps the help line and the
// accelerator target up to date while a menu is open. An id is looked up in one of two places, the
// enhanced menus' arrays or the window's list of menu_info records, and both the command and the
// help text choose between them by the id's range. The item's name is published as
// CURRENT_MENU_ITEM only while its call-back runs.
int32_t menu_help_showing;

namespace {

constexpr int32_t kOpenGlMenus = 8000;

// The enhanced item of that command id: its path name or help text, and the
// menu's call-back; null when no enhanced menu has it.
const char *enhanced_text(fancy_window *w, int32_t id, bool help, void **callback)
{
    // Both enhanced menus count their items from 1. With a base of 2000, id 2003 gives slot 1,
    // number 3 and index 2, while id 2000 itself gives number 0 and is refused below.
    const int slot = id < kEnhancedPopupBase ? 0 : 1;
    const int32_t number = slot ? id - kEnhancedPopupBase : id;
    if (!w->menu_records[slot ? kEnhancedPopupSlot : kEnhancedBarSlot] || number < 1 ||
        number > w->enhanced_counts[slot])
        return nullptr;
    if (callback)
        *callback = slot ? w->popup_menu_callback : w->menu_callback;
    return (help ? w->enhanced_helps : w->enhanced_names)[slot][number - 1];
}

menu_info *item_of(fancy_window *w, int32_t id)
{
    for (menu_info *m = w->menu_list; m; m = m->next)
        if (m->id == id)
            return m;
    return nullptr;
}

bool has_enhanced_menu(const fancy_window *w)
{
    return w->menu_records[kEnhancedBarSlot] || w->menu_records[kEnhancedPopupSlot];
}

}  // namespace

const char *menu_help_text(fancy_window *w, int32_t id)
{
    if (has_enhanced_menu(w) && id < kFirstCommandId)
        return enhanced_text(w, id, true, nullptr);
    menu_info *m = item_of(w, id);
    return m ? m->help : nullptr;
}

bool menu_command(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    const int32_t id = LOWORD(wparam);
    // A menu selection has 0 in the high word. Accelerators and most control notifications have
    // something else there and are left to the caller.
    if (HIWORD(wparam) != 0)
        return false;
    if (playback_file && !menu_replay)
        return true;  // only the player's own selections while it plays
    // The permission holds for one selection, so the next one during playback is swallowed again
    // unless the flag is set anew.
    menu_replay = 0;
    if (recorder_file)
        record_line("<MENUSELECT,MAIN/%d,%d>\n", w->number, id);
    if (id >= kOpenGlMenus)
        return false;
    void *callback = nullptr;
    const char *item;
    if (has_enhanced_menu(w) && id < kFirstCommandId && lparam == 0) {
        item = enhanced_text(w, id, false, &callback);
        if (!item)
            return false;
    } else {
        menu_info *m = item_of(w, id);
        if (!m)
            return false;
        item = m->label ? m->label : "";
        callback = m->callback;
    }
    info_set_string("CURRENT_MENU_ITEM", item);
    const int result = call_function(callback, "MENU_SELECTION", 0, 1);
    info_set_string("CURRENT_MENU_ITEM", "");
    // The result has already been dealt with, so the window is neither closed nor refreshed for
    // it.
    if (call_back_result_taken)
        return true;
    // 0 closes the window and 1 refreshes its controls; another value, such as 2, leaves it as it
    // is.
    if (result == 0)
        window_close();
    else if (result == 1 && callback_hooks.initialise_controls)
        callback_hooks.initialise_controls(window, 0);
    return true;
}

LRESULT menu_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITMENU:
        input_seen = 1;
        accelerator_target = w;
        if (w->open_drop_down && w->open_drop_down->control_window)
            SendMessageA(static_cast<HWND>(w->open_drop_down->control_window), CB_SHOWDROPDOWN, FALSE, 0);
        break;
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wparam);
        const int32_t id = LOWORD(wparam);
        if (bubble_help_window && IsWindowVisible(bubble_help_window))
            PostMessageA(bubble_help_window, kHideBubbleMessage, 0, 0);
        // The 0xFFFF that reports a closed menu also has the MF_POPUP bit, so closing a menu
        // leaves the target alone.
        if (!(flags & MF_POPUP))
            accelerator_target = nullptr;
        const char *help = nullptr;
        menu_help_showing = 0;
        // A sub-menu's holder reports its position, not an id: it has no help.
        if (flags != 0xFFFF && !(flags & MF_POPUP)) {
            help = menu_help_text(w, id);
            if (help)
                menu_help_showing = 1;
        }
        if (w->help_line && w->help_line->control_window && help) {
            SetWindowTextA(static_cast<HWND>(w->help_line->control_window), help);
            w->menu_help_shown = 1;
        }
        break;
    }
    case WM_MENUCHAR:
        accelerator_target = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
