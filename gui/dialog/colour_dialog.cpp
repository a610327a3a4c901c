// The colour chooser: the system's colour dialog, fully open, starting at a
// given colour, with sixteen custom colours kept from one call to the next.
#include "window_utilities.h"

#include "gui_startup.h"
#include "runtime/core/runtime.h"

#include <commdlg.h>

COLORREF custom_colours[16];

namespace {

bool custom_colours_filled;

// Entries 0-7: red, green and blue full where bits 0, 1 and 2 of the entry
// are set; entries 8-15 the same at half strength.
void fill_custom_colours()
{
    for (int i = 0; i < 8; ++i)
        for (int half = 0; half < 2; ++half) {
            const BYTE level = half ? 128 : 255;
            custom_colours[i + 8 * half] = RGB(i & 1 ? level : 0, i & 2 ? level : 0, i & 4 ? level : 0);
        }
    custom_colours_filled = true;
}

using choose_colour_routine = BOOL(WINAPI *)(CHOOSECOLORA *);

// comdlg32 from the system directory on first use, not at load.
choose_colour_routine choose_colour_dialog()
{
    static choose_colour_routine routine;
    if (!routine) {
        void *dialogs = load_system_library("comdlg32.dll");
        routine = dialogs ? reinterpret_cast<choose_colour_routine>(reinterpret_cast<void *>(
                                GetProcAddress(static_cast<HMODULE>(dialogs), "ChooseColorA")))
                          : nullptr;
    }
    return routine;
}

}  // namespace

extern "C" {

int __choose_colour_with_default(COLORREF colour)
{
    if (!custom_colours_filled)
        fill_custom_colours();
    CHOOSECOLORA c{};
    static_assert(sizeof c == 36, "CHOOSECOLORA of 36 bytes");
    c.lStructSize = sizeof c;
    const fancy_window *owner = current_window;
    c.hwndOwner = owner && (owner->state_flags & window_flag::kBuilt) ? static_cast<HWND>(owner->window) : nullptr;
    c.hInstance = reinterpret_cast<HWND>(startup.instance);
    c.rgbResult = colour;
    c.lpCustColors = custom_colours;
    c.Flags = CC_RGBINIT | CC_FULLOPEN;
    choose_colour_routine choose = choose_colour_dialog();
    if (!choose || !choose(&c))
        return -1;
    return static_cast<int>(c.rgbResult);
}

int __choose_colour() { return __choose_colour_with_default(RGB(0, 0, 0)); }

}  // extern "C"
