// Choosing a printer: the print dialog and its record kept for the run, the
// default printer without a dialog, the device contexts made from the kept
// choice, the dialog options, the orientation and the kept DEVMODE.
#include "include/stdlib.h"
#include "printers.h"
#include "graphics.h"
#include "runtime/core/runtime.h"

#include <commdlg.h>

#include <cstring>

// Holds one printer choice for the run and makes device contexts from it. A confirmed dialog in
// __call_printdlg fills kept_printer and the page cells, and __open_printer_dc later builds a
// context from the kept DEVMODE, or asks for the default printer when there is none. After a
// confirmed dialog, dialog_record and kept_printer name the same two global blocks. The dialog
// needs set_up_record to succeed once, and until it does each call tries again.
printer_choice kept_printer;
printer_gui_seams printer_gui_hooks;

namespace {

// lStructSize is filled from sizeof, so the build has to use the 32-bit, byte-packed layout; a
// 64-bit build stops here.
static_assert(sizeof(PRINTDLGA) == 66, "the 66-byte dialog record");

PRINTDLGA dialog_record;
// Read only by set_up_record, so options reach the dialog if they are set before the record is.
uint32_t dialog_options;
int32_t old_dialog;
bool first_use = true;

// The cells the dialog builder binds to PRINTER_COPIES and the other names,
// or these until it registers them.
printer_dialog_cells own_cells = {0, 1, 32767, 1, 1, 0, 0, 0, 0, 0};
printer_dialog_cells &cells() { return printer_gui_hooks.cells ? *printer_gui_hooks.cells : own_cells; }

HWND window_of(void *(*seam)()) { return seam ? static_cast<HWND>(seam()) : nullptr; }
HWND related_window() { return window_of(printer_gui_hooks.related_window); }

// comdlg32 from the system directory on first use, not at load.
BOOL print_dialog(PRINTDLGA *record)
{
    using print_dialog_routine = BOOL(WINAPI *)(PRINTDLGA *);
    static print_dialog_routine routine;
    // Only a found routine is kept; after a failed load the next call tries again.
    if (!routine) {
        void *dialogs = load_system_library("comdlg32.dll");
        routine = dialogs ? reinterpret_cast<print_dialog_routine>(
                                reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(dialogs), "PrintDlgA")))
                          : nullptr;
    }
    return routine && routine(record);
}

// A kept name: a heap copy of the whole text (the old one freed).
void keep_name(char *&slot, const char *text)
{
    size_t length = text ? strlen(text) : 0;
    char *copy = static_cast<char *>(malloc(length + 1));
    if (!copy)
        return;
    if (length)
        memcpy(copy, text, length);
    copy[length] = 0;
    // The old name is freed only once the copy exists, so a failed allocation leaves it in place
    // and text may even point into the old name.
    free(slot);
    slot = copy;
}

void keep_names(HGLOBAL devnames)
{
    auto *names = static_cast<DEVNAMES *>(devnames ? GlobalLock(devnames) : nullptr);
    if (!names)
        return;
    // The three offsets count characters from the start of the block, which are bytes in the ANSI
    // form.
    const char *base = reinterpret_cast<const char *>(names);
    keep_name(kept_printer.driver, base + names->wDriverOffset);
    keep_name(kept_printer.device, base + names->wDeviceOffset);
    keep_name(kept_printer.output, base + names->wOutputOffset);
    GlobalUnlock(devnames);
}

void apply_orientation(DEVMODEA *mode)
{
    if (mode)
        mode->dmOrientation = kept_printer.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

HDC context_of(HGLOBAL devmode)
{
    auto *mode = static_cast<DEVMODEA *>(devmode ? GlobalLock(devmode) : nullptr);
    HDC dc = CreateDCA(kept_printer.driver, kept_printer.device, nullptr, mode);
    if (mode)
        GlobalUnlock(devmode);
    return dc;
}

// An NT system of major version 5 or later.
bool nt5_or_later()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

// The record set up from the named defaults and the default printer. False
// when there is no default printer: the record stays unset for a later try.
bool set_up_record()
{
    PRINTDLGA &r = dialog_record;
    // PD_RETURNDEFAULT fails unless hDevMode and hDevNames are null, so the record is zeroed
    // first. With that flag PrintDlg shows no dialog and only fills in both handles for the
    // default printer.
    memset(&r, 0, sizeof r);
    r.lStructSize = sizeof r;
    r.nMinPage = static_cast<WORD>(cells().default_min_page);
    r.nMaxPage = static_cast<WORD>(cells().default_max_page);
    r.nFromPage = static_cast<WORD>(cells().default_from_page);
    r.nToPage = static_cast<WORD>(cells().default_to_page);
    r.Flags = dialog_options | PD_RETURNDEFAULT;
    r.hwndOwner = related_window();
    if (!print_dialog(&r)) {
        memset(&r, 0, sizeof r);
        return false;
    }
    // From now on the dialog is shown and returns a context; the handles just obtained stay in the
    // record and preselect the default printer.
    r.Flags = dialog_options | PD_RETURNDC;
    first_use = false;
    return true;
}

}  // namespace

void copy_bounded(char *buffer, size_t room, const char *text, size_t length)
{
    // Tested first because room - 1 would wrap round for a size of zero. With room 50 and a length
    // of 60, 49 bytes are copied and the NUL goes to index 49.
    if (!room)
        return;
    if (length > room - 1)
        length = room - 1;
    if (length)
        memcpy(buffer, text, length);
    buffer[length] = 0;
}

extern "C" {

// Mode 3 shows the setup form; modes 0 and 1 give the context to the caller, who must delete it,
// and other modes delete it here. A cancelled dialog returns 0 and writes neither *dc nor the
// cells.
int __call_printdlg(void **dc, int mode)
{
    if (first_use && !set_up_record())
        return 0;
    PRINTDLGA &r = dialog_record;
    if (mode == 3)
        r.Flags |= PD_PRINTSETUP;
    else
        r.Flags &= ~PD_PRINTSETUP;
    if (r.hDevMode) {
        apply_orientation(static_cast<DEVMODEA *>(GlobalLock(r.hDevMode)));
        GlobalUnlock(r.hDevMode);
    }
    r.hwndOwner = old_dialog && nt5_or_later() ? nullptr : related_window();
    if (!print_dialog(&r))
        return 0;

    kept_printer.devmode = r.hDevMode;
    kept_printer.devnames = r.hDevNames;
    printer_dialog_cells &c = cells();
    // The DEVMODE's copy count is preferred; nCopies serves when no DEVMODE can be locked.
    if (auto *m = static_cast<DEVMODEA *>(r.hDevMode ? GlobalLock(r.hDevMode) : nullptr)) {
        c.copies = m->dmCopies;
        kept_printer.landscape = m->dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0;
        GlobalUnlock(r.hDevMode);
    } else {
        c.copies = r.nCopies;
    }
    keep_names(r.hDevNames);
    c.first_page = 1;
    c.last_page = 0x7FFFFFFF;
    if (r.Flags & PD_PAGENUMS) {
        c.first_page = r.nFromPage;
        c.last_page = r.nToPage;
    }
    c.selection = (r.Flags & PD_SELECTION) ? 1 : 0;
    c.collate = (r.Flags & PD_COLLATE) ? 1 : 0;
    c.pagenumbers = (r.Flags & PD_PAGENUMS) ? 1 : 0;

    if (mode == 0 || mode == 1) {
        *dc = r.hDC;
    } else if (r.hDC) {
        DeleteDC(r.hDC);
    }
    // The context now belongs to the caller or is deleted, so the record must not keep it for the
    // next dialog.
    r.hDC = nullptr;
    return 1;
}

int __select_printer(char *device, char *output)
{
    device[0] = 0;
    output[0] = 0;
    char directory[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    void *dc = nullptr;
    int chosen = __call_printdlg(&dc, 2);
    // The dialog may change the current directory. It is put back before the result is tested, so
    // a cancel restores it too; a length of 0 or one past the buffer means it was not read.
    if (length > 0 && length < sizeof directory)
        SetCurrentDirectoryA(directory);
    if (!chosen)
        return 0;
    // The buffers hold a device name of 99 and an output name of 49 characters.
    const char *d = kept_printer.device ? kept_printer.device : "";
    const char *o = kept_printer.output ? kept_printer.output : "";
    copy_bounded(device, 100, d, strlen(d));
    copy_bounded(output, 50, o, strlen(o));
    return 1;
}

// Uses a record of its own, so the kept DEVMODE and the dialog's record stay as they are, but the
// kept names and the copy and page cells are overwritten.
void *__get_printer_dc(int owner_mode)
{
    PRINTDLGA r{};
    r.lStructSize = sizeof r;
    r.Flags = PD_RETURNDEFAULT;
    HWND owner = nullptr;
    if (owner_mode)
        owner = window_of(printer_gui_hooks.callback_window);
    else if (current_surface && current_surface->hwnd)
        owner = current_surface->hwnd;
    else
        owner = related_window();
    r.hwndOwner = owner;
    if (!print_dialog(&r))
        return nullptr;
    printer_dialog_cells &c = cells();
    c.copies = 1;
    c.first_page = 1;
    c.last_page = 0x7FFFFFFF;
    // CreateDCA below reads the kept names, so they must be stored first.
    keep_names(r.hDevNames);
    HDC dc = nullptr;
    if (auto *m = static_cast<DEVMODEA *>(r.hDevMode ? GlobalLock(r.hDevMode) : nullptr)) {
        apply_orientation(m);
        dc = CreateDCA(kept_printer.driver, kept_printer.device, nullptr, m);
        GlobalUnlock(r.hDevMode);
    } else {
        dc = CreateDCA(kept_printer.driver, kept_printer.device, nullptr, nullptr);
    }
    if (r.hDevMode)
        GlobalFree(r.hDevMode);
    if (r.hDevNames)
        GlobalFree(r.hDevNames);
    return dc;
}

void *__open_printer_dc(int owner_mode)
{
    if (kept_printer.devmode)
        return context_of(kept_printer.devmode);
    return __get_printer_dc(owner_mode);
}

void *__open_default_printer_dc() { return __get_printer_dc(0); }

void *__open_printer_dc_at()
{
    void *dc = nullptr;
    return __call_printdlg(&dc, 0) ? dc : nullptr;
}

void *__open_printer_dc1_at() { return __open_printer_dc(0); }

void __printer_dialog_options(int no_file, int no_page_numbers, int no_selection, int no_warning, int pages,
                              int selection, int collate, int all, int to_file)
{
    uint32_t flags = 0;
    if (no_file)
        flags |= PD_DISABLEPRINTTOFILE | PD_HIDEPRINTTOFILE;
    if (no_page_numbers)
        flags |= PD_NOPAGENUMS;
    if (no_selection)
        flags |= PD_NOSELECTION;
    if (no_warning)
        flags |= PD_NOWARNING;
    // A selection wins over a page range, and all cancels the range: pages = 1 with all = 1 sets
    // neither flag, which PrintDlg takes as all pages.
    if (selection)
        flags |= PD_SELECTION;
    else if (pages && !all)
        flags |= PD_PAGENUMS;
    if (collate)
        flags |= PD_COLLATE;
    if (to_file)
        flags |= PD_PRINTTOFILE;
    dialog_options = flags;
}

int __use_old_print_dialog(int on)
{
    int previous = old_dialog;
    old_dialog = on;
    return previous;
}

// Returns the bytes copied, the public part plus the driver's private data: 156 + 500 gives 656.
// The buffer must have room for both.
int __get_printer_info(void *buffer)
{
    auto *m = static_cast<DEVMODEA *>(kept_printer.devmode ? GlobalLock(kept_printer.devmode) : nullptr);
    if (!m)
        return 0;
    int size = m->dmSize + m->dmDriverExtra;
    memcpy(buffer, m, size);
    GlobalUnlock(kept_printer.devmode);
    return size;
}

// Reaches a DEVMODE when apply_orientation next runs, at the next dialog or default-printer
// context.
void __set_printer_orientation(int landscape) { kept_printer.landscape = landscape ? 1 : 0; }

int __get_printer_orientation() { return kept_printer.landscape; }

}  // extern "C"

extern "C" void release_printer_choice()
{
    if (kept_printer.devmode)
        GlobalFree(kept_printer.devmode);
    if (kept_printer.devnames)
        GlobalFree(kept_printer.devnames);
    kept_printer.devmode = kept_printer.devnames = nullptr;
    // The record held the same handles; left there, the next dialog would be given freed memory.
    dialog_record.hDevMode = dialog_record.hDevNames = nullptr;
}
