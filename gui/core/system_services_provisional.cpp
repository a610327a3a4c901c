// Small versions of the system utilities' services that the GUI core uses,
// until the utility library provides them: printf to a serial port, and
// copying data to and from the clipboard.
#include "gui_core.h"
#include "formatted_texts.h"
#include "libc/conversion/conversion.h"
#include "include/string.h"

#include <cstdarg>

namespace {

int serial_port = 2;

}  // namespace

extern "C" {

void set_rs232_comm_stream(int port) { serial_port = port; }

// One write to the port, set up by the mode text "com0:9600,n,8,1" with its
// digit replaced by the port number.
int rs232_printf(const char *format, ...)
{
    char text[formatted_texts::kSerialText];
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    char mode[] = "com0:9600,n,8,1";
    mode[3] = static_cast<char>('0' + serial_port % 10);
    char name[8];
    format_bounded_args(name, sizeof name, "COM%d", serial_port);
    HANDLE port = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return 0;
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (BuildCommDCBA(mode, &settings))
        SetCommState(port, &settings);
    DWORD written = 0;
    WriteFile(port, text, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(port);
    return static_cast<int>(written);
}

int __copy_to_clipboard(const void *data, int length, int format)
{
    if (!data || length < 1)
        return 0;
    bool text = format == CF_TEXT || format == CF_OEMTEXT;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(length) + (text ? 1 : 0));
    if (!block)
        return 0;
    memcpy(GlobalLock(block), data, static_cast<size_t>(length));
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    bool placed = SetClipboardData(static_cast<UINT>(format), block) != nullptr;
    CloseClipboard();
    if (!placed)
        GlobalFree(block);
    return placed ? 1 : 0;
}

int __copy_from_clipboard(void *buffer, int length, int format)
{
    if (!OpenClipboard(nullptr))
        return 0;
    HANDLE data = GetClipboardData(static_cast<UINT>(format));
    const void *bytes = data ? GlobalLock(data) : nullptr;
    if (!bytes) {
        CloseClipboard();
        return 0;
    }
    SIZE_T held = GlobalSize(data);
    size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    if (count > held)
        count = held;
    memcpy(buffer, bytes, count);
    GlobalUnlock(data);
    CloseClipboard();
    return 1;
}

}
