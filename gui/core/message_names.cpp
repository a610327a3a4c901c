// The names of window messages for tracing (message_names.h).
#include "message_names.h"

extern "C" {

// In alphabetical order of name: the window messages of the system's
// headers and the network status codes, with their values.
const wm_name wm_name_table[kWmNameCount] = {
    {"WM_ACTIVATE", 0x6},
    {"WM_ACTIVATEAPP", 0x1C},
    {"WM_ASKCBFORMATNAME", 0x30C},
    {"WM_CANCELJOURNAL", 0x4B},
    {"WM_CANCELMODE", 0x1F},
    {"WM_CHANGECBCHAIN", 0x30D},
    {"WM_CHAR", 0x102},
    {"WM_CHARTOITEM", 0x2F},
    {"WM_CHILDACTIVATE", 0x22},
    {"WM_CHOOSEFONT_GETLOGFONT", 0x401},
    {"WM_CLEAR", 0x303},
    {"WM_CLOSE", 0x10},
    {"WM_COMMAND", 0x111},
    {"WM_COMMNOTIFY", 0x44},
    {"WM_COMPACTING", 0x41},
    {"WM_COMPAREITEM", 0x39},
    {"WM_COPY", 0x301},
    {"WM_COPYDATA", 0x4A},
    {"WM_CPL_LAUNCH", 0x7E8},
    {"WM_CPL_LAUNCHED", 0x7E9},
    {"WM_CREATE", 0x1},
    {"WM_CTLCOLOR", 0x19},
    {"WM_CTLCOLORBTN", 0x135},
    {"WM_CTLCOLORDLG", 0x136},
    {"WM_CTLCOLOREDIT", 0x133},
    {"WM_CTLCOLORLISTBOX", 0x134},
    {"WM_CTLCOLORMSGBOX", 0x132},
    {"WM_CTLCOLORSCROLLBAR", 0x137},
    {"WM_CTLCOLORSTATIC", 0x138},
    {"WM_CUT", 0x300},
    {"WM_DDE_ACK", 0x3E4},
    {"WM_DDE_ADVISE", 0x3E2},
    {"WM_DDE_DATA", 0x3E5},
    {"WM_DDE_EXECUTE", 0x3E8},
    {"WM_DDE_FIRST", 0x3E0},
    {"WM_DDE_INITIATE", 0x3E0},
    {"WM_DDE_LAST", 0x3E8},
    {"WM_DDE_POKE", 0x3E7},
    {"WM_DDE_REQUEST", 0x3E6},
    {"WM_DDE_TERMINATE", 0x3E1},
    {"WM_DDE_UNADVISE", 0x3E3},
    {"WM_DEADCHAR", 0x103},
    {"WM_DELETEITEM", 0x2D},
    {"WM_DESTROY", 0x2},
    {"WM_DESTROYCLIPBOARD", 0x307},
    {"WM_DEVMODECHANGE", 0x1B},
    {"WM_DRAWCLIPBOARD", 0x308},
    {"WM_DRAWITEM", 0x2B},
    {"WM_DROPFILES", 0x233},
    {"WM_ENABLE", 0xA},
    {"WM_ENDSESSION", 0x16},
    {"WM_ENTERIDLE", 0x121},
    {"WM_ENTERMENULOOP", 0x211},
    {"WM_ERASEBKGND", 0x14},
    {"WM_EXITMENULOOP", 0x212},
    {"WM_FONTCHANGE", 0x1D},
    {"WM_GETDLGCODE", 0x87},
    {"WM_GETFONT", 0x31},
    {"WM_GETHOTKEY", 0x33},
    {"WM_GETMINMAXINFO", 0x24},
    {"WM_GETTEXT", 0xD},
    {"WM_GETTEXTLENGTH", 0xE},
    {"WM_HOTKEY", 0x312},
    {"WM_HSCROLL", 0x114},
    {"WM_HSCROLLCLIPBOARD", 0x30E},
    {"WM_ICONERASEBKGND", 0x27},
    {"WM_INITDIALOG", 0x110},
    {"WM_INITMENU", 0x116},
    {"WM_INITMENUPOPUP", 0x117},
    {"WM_KEYDOWN", 0x100},
    {"WM_KEYFIRST", 0x100},
    {"WM_KEYLAST", 0x108},
    {"WM_KEYUP", 0x101},
    {"WM_KILLFOCUS", 0x8},
    {"WM_LBUTTONDBLCLK", 0x203},
    {"WM_LBUTTONDOWN", 0x201},
    {"WM_LBUTTONUP", 0x202},
    {"WM_MBUTTONDBLCLK", 0x209},
    {"WM_MBUTTONDOWN", 0x207},
    {"WM_MBUTTONUP", 0x208},
    {"WM_MDIACTIVATE", 0x222},
    {"WM_MDICASCADE", 0x227},
    {"WM_MDICREATE", 0x220},
    {"WM_MDIDESTROY", 0x221},
    {"WM_MDIGETACTIVE", 0x229},
    {"WM_MDIICONARRANGE", 0x228},
    {"WM_MDIMAXIMIZE", 0x225},
    {"WM_MDINEXT", 0x224},
    {"WM_MDIREFRESHMENU", 0x234},
    {"WM_MDIRESTORE", 0x223},
    {"WM_MDISETMENU", 0x230},
    {"WM_MDITILE", 0x226},
    {"WM_MEASUREITEM", 0x2C},
    {"WM_MENUCHAR", 0x120},
    {"WM_MENUSELECT", 0x11F},
    {"WM_MOUSEACTIVATE", 0x21},
    {"WM_MOUSEFIRST", 0x200},
    {"WM_MOUSELAST", 0x209},
    {"WM_MOUSEMOVE", 0x200},
    {"WM_MOUSEWHEEL", 0x20A},
    {"WM_MOVE", 0x3},
    {"WM_NCACTIVATE", 0x86},
    {"WM_NCCALCSIZE", 0x83},
    {"WM_NCCREATE", 0x81},
    {"WM_NCDESTROY", 0x82},
    {"WM_NCHITTEST", 0x84},
    {"WM_NCLBUTTONDBLCLK", 0xA3},
    {"WM_NCLBUTTONDOWN", 0xA1},
    {"WM_NCLBUTTONUP", 0xA2},
    {"WM_NCMBUTTONDBLCLK", 0xA9},
    {"WM_NCMBUTTONDOWN", 0xA7},
    {"WM_NCMBUTTONUP", 0xA8},
    {"WM_NCMOUSEMOVE", 0xA0},
    {"WM_NCPAINT", 0x85},
    {"WM_NCRBUTTONDBLCLK", 0xA6},
    {"WM_NCRBUTTONDOWN", 0xA4},
    {"WM_NCRBUTTONUP", 0xA5},
    {"WM_NEXTDLGCTL", 0x28},
    {"WM_NULL", 0x0},
    {"WM_OTHERWINDOWCREATED", 0x42},
    {"WM_OTHERWINDOWDESTROYED", 0x43},
    {"WM_PAINT", 0xF},
    {"WM_PAINTCLIPBOARD", 0x309},
    {"WM_PAINTICON", 0x26},
    {"WM_PALETTECHANGED", 0x311},
    {"WM_PALETTEISCHANGING", 0x310},
    {"WM_PARENTNOTIFY", 0x210},
    {"WM_PASTE", 0x302},
    {"WM_PENWINFIRST", 0x380},
    {"WM_PENWINLAST", 0x38F},
    {"WM_POWER", 0x48},
    {"WM_QUERYDRAGICON", 0x37},
    {"WM_QUERYENDSESSION", 0x11},
    {"WM_QUERYNEWPALETTE", 0x30F},
    {"WM_QUERYOPEN", 0x13},
    {"WM_QUEUESYNC", 0x23},
    {"WM_QUIT", 0x12},
    {"WM_RASDIALEVENT", 0xCCCD},
    {"WM_RBUTTONDBLCLK", 0x206},
    {"WM_RBUTTONDOWN", 0x204},
    {"WM_RBUTTONUP", 0x205},
    {"WM_RENDERALLFORMATS", 0x306},
    {"WM_RENDERFORMAT", 0x305},
    {"WM_SETCURSOR", 0x20},
    {"WM_SETFOCUS", 0x7},
    {"WM_SETFONT", 0x30},
    {"WM_SETHOTKEY", 0x32},
    {"WM_SETREDRAW", 0xB},
    {"WM_SETTEXT", 0xC},
    {"WM_SHOWWINDOW", 0x18},
    {"WM_SIZE", 0x5},
    {"WM_SIZECLIPBOARD", 0x30B},
    {"WM_SPOOLERSTATUS", 0x2A},
    {"WM_SYSCHAR", 0x106},
    {"WM_SYSCOLORCHANGE", 0x15},
    {"WM_SYSCOMMAND", 0x112},
    {"WM_SYSDEADCHAR", 0x107},
    {"WM_SYSKEYDOWN", 0x104},
    {"WM_SYSKEYUP", 0x105},
    {"WM_TIMECHANGE", 0x1E},
    {"WM_TIMER", 0x113},
    {"WM_UNDO", 0x304},
    {"WM_USER", 0x400},
    {"WM_VKEYTOITEM", 0x2E},
    {"WM_VSCROLL", 0x115},
    {"WM_VSCROLLCLIPBOARD", 0x30A},
    {"WM_WINDOWPOSCHANGED", 0x47},
    {"WM_WINDOWPOSCHANGING", 0x46},
    {"WM_WININICHANGE", 0x1A},
    {"WN_ACCESS_DENIED", 0x5},
    {"WN_ALREADY_CONNECTED", 0x55},
    {"WN_BAD_HANDLE", 0x6},
    {"WN_BAD_LOCALNAME", 0x4B0},
    {"WN_BAD_NETNAME", 0x43},
    {"WN_BAD_PASSWORD", 0x56},
    {"WN_BAD_POINTER", 0x1E7},
    {"WN_BAD_PROFILE", 0x4B6},
    {"WN_BAD_PROVIDER", 0x4B4},
    {"WN_BAD_USER", 0x89A},
    {"WN_BAD_VALUE", 0x57},
    {"WN_CANNOT_OPEN_PROFILE", 0x4B5},
    {"WN_CONNECTION_CLOSED", 0x4B1},
    {"WN_DEVICE_ERROR", 0x1F},
    {"WN_DEVICE_IN_USE", 0x964},
    {"WN_EXTENDED_ERROR", 0x4B8},
    {"WN_FUNCTION_BUSY", 0xAA},
    {"WN_MORE_DATA", 0xEA},
    {"WN_NET_ERROR", 0x3B},
    {"WN_NOT_CONNECTED", 0x8CA},
    {"WN_NOT_CONTAINER", 0x4B7},
    {"WN_NOT_SUPPORTED", 0x32},
    {"WN_NO_ERROR", 0x0},
    {"WN_NO_MORE_ENTRIES", 0x103},
    {"WN_NO_NETWORK", 0x4C6},
    {"WN_NO_NET_OR_BAD_PATH", 0x4B3},
    {"WN_OPEN_FILES", 0x961},
    {"WN_OUT_OF_MEMORY", 0x8},
    {"WN_SUCCESS", 0x0},
    {"WN_WINDOWS_ERROR", 0x3B},
};

}

namespace {

// Appends the text within end (a NUL always fits after it).
void put(char *&at, char *end, const char *text)
{
    // Stopping at end cuts the text short without an error. The caller's at is advanced, so
    // successive calls append, and once it reaches end further calls write nothing.
    for (; *text && at < end; ++text)
        *at++ = *text;
}

// Writes value in hexadecimal without leading zeros, filling text from its end because the digits
// come lowest first. For 0x10F it stores F, 0 and 1 at indexes 7, 6 and 5, then appends from index
// 5: 10F.
void put_hex(char *&at, char *end, uint32_t value, bool upper)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Eight digits cover the largest 32-bit value, with one more byte for the NUL, so n never goes
    // below 0.
    char text[9];
    int n = 8;
    text[n] = 0;
    // The digit is stored before the value is tested, so 0 still gives one digit rather than an
    // empty text.
    do
        text[--n] = digits[value & 0xF];
    while (value >>= 4);
    put(at, end, text + n);
}

}  // namespace

// Searches the table and builds a name only when nothing matches. A table name is constant and
// stays valid; a built one must be used or copied before the next unnamed message.
const char *translate_wm_message(uint32_t message)
{
    // The table is sorted by name, not by value, so it is scanned in order, and where values
    // repeat the earlier name wins: 0x100 gives WM_KEYDOWN, not WM_KEYFIRST, and 0x200 gives
    // WM_MOUSEFIRST, not WM_MOUSEMOVE. Moving entries can change the traced names.
    for (const wm_name &entry : wm_name_table)
        if (entry.message == message)
            return entry.name;
    // The longest text is WM_USER+ and eight digits, 16 characters and a NUL, which fits.
    static char unnamed[24];
    char *at = unnamed, *end = unnamed + sizeof unnamed - 1;
    // 0x400 itself never gets here, since the table has WM_USER. 0x41E becomes WM_USER+1E and 0x88
    // becomes WM_88. The same test picks the prefix here and the subtraction below, so the two
    // must change together.
    put(at, end, message > 0x400 ? "WM_USER+" : "WM_");
    put_hex(at, end, message > 0x400 ? message - 0x400 : message, true);
    *at = 0;
    return unnamed;
}

// Builds one trace line by appending to buffer, which stays the caller's and is also the result.
// WM_KEYDOWN with window 0x10a4, wparam 0x41 and lparam 1 gives WM_KEYDOWN 10a4 41 1.
const char *format_wm_message(char *buffer, size_t capacity, const void *window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam)
{
    // With no room even for a NUL the buffer is left untouched; going on would make capacity - 1
    // wrap round to the largest size_t.
    if (capacity == 0)
        return buffer;
    // One byte is held back for the NUL: a capacity of 8 keeps seven characters, WM_KEYD for a
    // WM_KEYDOWN, and the later appends add nothing.
    char *at = buffer, *end = buffer + capacity - 1;
    put(at, end, translate_wm_message(message));
    // The casts keep the low 32 bits, the width put_hex takes, so in a 64-bit build the upper half
    // of a value does not show. An lparam of -1 prints as ffffffff and a null window as 0.
    const uint32_t words[] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)), static_cast<uint32_t>(wparam),
                              static_cast<uint32_t>(lparam)};
    for (uint32_t word : words) {
        // The space goes before each number, so the line has none at its end.
        put(at, end, " ");
        put_hex(at, end, word, false);
    }
    *at = 0;
    return buffer;
}
