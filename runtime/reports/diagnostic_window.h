// The diagnostic window and its dialogs: what the traceback dialog, the
// diagnostic window, the floating-point and memory-dump windows and the file
// dialog share. Everything runs on the failing thread, inside the
// exception handler, with a message loop of its own.
#pragma once

#include "report_panes.h"
#include "resources/resource_ids.h"

#include <cstdint>

#include <windows.h>

// Control and command numbers of the traceback dialog (the resource) and of
// the diagnostic window.
enum : int {
    kSaveAsButton = IDC_SAVE_AS,
    kCloseButton = IDC_CLOSE,
    kTracebackEdit = IDC_TRACEBACK,
    kDetailsButton = IDC_DETAILS,
    kShortMessageText = IDC_SHORT_MESSAGE,
    kTitleText = IDC_TITLE,
    kCopyCommand = 110,
    kErrorIconButton = 130,
    kBackButton = 141,
    kOldButton = 142,
    kDumpCommand = 143,
    kFloatingPointButton = 145,
    kDumpAddressEdit = 146,
};

constexpr size_t kFullTextCapacity = 1024;  // 1023 characters kept
constexpr COLORREF kNavy = 0x800000, kWhite = 0xFFFFFF, kGreen = 0x00FF00, kLightGrey = 0xC0C0C0;

struct diagnostic_state {
    char full_text[kFullTextCapacity];
    char caption[160];
    bool details;
    bool fallback;
    bool class_registered;
    HWND window;
    HWND listing;
    HFONT title_font;
    HMODULE rich_edit;
    uintptr_t back_start;
    int back_lines;
    HBRUSH(WINAPI *sys_colour_brush)(int);
    bool back_shown;
};
extern diagnostic_state diagnostic;

// The program name in upper case, in a buffer of its own.
const char *upper_program_name();
// Title-font Arial, bold, height 23; the fixed font when it cannot be made.
HFONT make_title_font();
// A rich-edit listing: navy background, white 10-point text.
void colour_listing(HWND control);
// The class settings every window of the report shares, with its icon.
ATOM register_report_class(HINSTANCE instance, const char *class_name, WNDPROC procedure, const char *icon);
// Colour messages of the report's windows: transparent on the button face.
LRESULT colour_message(HWND window, UINT message, WPARAM w, LPARAM l);

extern "C" {

int __showExceptiondlg(const char *text, uintptr_t address);
int __showRegisterDialog(HWND parent);
int showtracedialog(HWND parent, const char *caption);
ATOM __registerDialog(HINSTANCE instance, const char *class_name, WNDPROC procedure);
HWND __createRegDialogwindow(HWND parent, const char *class_name);
INT_PTR CALLBACK __TRACEOUTPUT_PROC(HWND dialog, UINT message, WPARAM w, LPARAM l);
LRESULT CALLBACK __REGSOUTPUT_PROC(HWND window, UINT message, WPARAM w, LPARAM l);
HWND DisplayCoproWnd(HWND parent);
HWND DisplayDumpWnd(HWND parent);
LRESULT CALLBACK DumpProc(HWND window, UINT message, WPARAM w, LPARAM l);
void DumpText(HWND control, uintptr_t address);
void InsertStr(HWND control, const char *text);
void InsertAsmListLine(HWND control, const char *text, int line);
void MoveAsmListUp(HWND control);
int get_file_names(HWND owner, const char *title, char *name, int length, const char *filter);
UINT_PTR CALLBACK OFNHookProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
LONG NotifyRegistryExitCode(DWORD code);
void SetDialogFont(HWND window);
void SetFixedFont(HWND window);
HBRUSH OnCtlColour(HDC dc);
void CenterWindow(HWND window, int x, int y);

}
