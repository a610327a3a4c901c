// The Windows tooltips of a razad window in tooltip mode: one tooltip window
// owned by the razad window (kept in its user data word) with a tool for
// each control that has a help text, and the replacement of a tool's text.
#include "common_controls.h"

#include "gui_startup.h"
#include "option_records.h"

#include <commctrl.h>

namespace {

constexpr uint32_t kCentredTips = option_style::kTipCentred;

// TTM_SETDELAYTIME takes a 16-bit time; a negative one asks for the defaults.
LPARAM delay_time(int32_t delay)
{
    if (delay < 0)
        return -1;
    return MAKELPARAM(delay > 0x7FFF ? 0x7FFF : delay, 0);
}

}  // namespace

void CreateTooltips(fancy_window *w)
{
    if (!w || !w->window)
        return;
    HWND owner = static_cast<HWND>(w->window);
    HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, (w->tooltip_style & 0xFFFF) | WS_POPUP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, startup.instance, nullptr);
    if (!tips)
        return;
    SetWindowLongPtrA(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tips));
    SetWindowPos(tips, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const bool delay_given =
        (w->option_flags & window_option::kTipDelay) || (w->flags & window_flag::kTooltipDelayGiven);
    if (delay_given && w->bubble_delay && *w->bubble_delay != 0)
        SendMessageA(tips, TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay_time(*w->bubble_delay));
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->help || !c->control_window)
            continue;
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | ((w->tooltip_style & kCentredTips) ? TTF_CENTERTIP : 0);
        tool.hwnd = owner;
        tool.uId = reinterpret_cast<UINT_PTR>(c->control_window);
        tool.hinst = startup.instance;
        tool.lpszText = c->help;
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

extern "C" int __set_tooltip_text(void *control_window, const char *text)
{
    HWND control = static_cast<HWND>(control_window);
    HWND parent = control && IsWindow(control) ? GetParent(control) : nullptr;
    HWND tips = parent ? reinterpret_cast<HWND>(GetWindowLongPtrA(parent, GWLP_USERDATA)) : nullptr;
    char name[20] = "";
    if (!tips || !IsWindow(tips) || !GetClassNameA(tips, name, sizeof name) || lstrcmpiA(name, TOOLTIPS_CLASSA) != 0)
        return 0;
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    // A control without a tool has nothing to change.
    if (!SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)))
        return 0;
    tool.lpszText = const_cast<char *>(text ? text : "");
    SendMessageA(tips, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tips, TTM_UPDATE, 0, 0);
    return 1;
}
