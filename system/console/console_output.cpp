// The console layer on Windows: initialisation, the console behind the
// composition logic, and the output, colour, cursor and redirection routines
// with their Fortran twins.
#include "console_layer.h"
#include "console_windows.h"
#include "include/stdio.h"
#include "include/stdlib.h"
#include "include/io.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

namespace console {

constinit state record;
constinit windows_state host;

namespace {

const bool *plain_bytes();
const bool *unchanged_bytes();

// The real console, or the output handle's byte stream.
class windows_console final : public port {
public:
    // The cells' characters are bytes of the console's output code page,
    // which the program may change at any time: the byte form of the call
    // translates them with the code page of the moment.
    // A row whose bytes are each their own character in every such code
    // page (see plain_bytes) goes out in the wide form as it stands: the
    // byte form asks the console for its code page, a second round trip.
    void write_cells(int column, int row, const cell *cells, int count) override
    {
        SMALL_RECT area{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column + count - 1),
                        static_cast<SHORT>(row)};
        COORD size{static_cast<SHORT>(count), 1};
        const bool *same = unchanged_bytes();
        bool wide = true;
        for (int i = 0; i < count && wide; ++i)
            wide = cells[i].character <= 0xFF && same[cells[i].character];
        if (wide)
            WriteConsoleOutputW(host.output, reinterpret_cast<const CHAR_INFO *>(cells), size, COORD{0, 0}, &area);
        else
            WriteConsoleOutputA(host.output, reinterpret_cast<const CHAR_INFO *>(cells), size, COORD{0, 0}, &area);
    }
    // The cells through the byte form of the character output, which
    // translates the text with the code page of the moment, as the cell call
    // translates each cell, when each byte is plain in every code page.
    bool write_characters(const cell *cells, int count, bool line_feed) override
    {
        char text[kCharacterRoom];
        if (count + 2 > kCharacterRoom)
            return false;
        const bool *plain = plain_bytes();
        for (int i = 0; i < count; ++i) {
            if (cells[i].attribute != attribute_ || cells[i].character > 0xFF || !plain[cells[i].character])
                return false;
            text[i] = static_cast<char>(cells[i].character);
        }
        // A return before the line feed: the cursor goes to the start of the
        // next row also when the console's line feed keeps the column.
        if (line_feed) {
            text[count++] = '\r';
            text[count++] = '\n';
        }
        DWORD written;
        return WriteConsoleA(host.output, text, static_cast<DWORD>(count), &written, nullptr);
    }
    bool set_cursor(int column, int row) override
    {
        return SetConsoleCursorPosition(host.output, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
    }
    bool read_cursor(int &column, int &row) override
    {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(host.output, &info))
            return false;
        column = info.dwCursorPosition.X;
        row = info.dwCursorPosition.Y;
        attribute_ = info.wAttributes;
        return true;
    }
    void scroll(int lines) override
    {
        // From the bottom row each line feed moves the screen buffer up one
        // line and leaves the cursor at the start of that row.
        static const char feeds[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
        for (int left = lines; left > 0;) {
            int n = left < static_cast<int>(sizeof feeds - 1) ? left : static_cast<int>(sizeof feeds - 1);
            DWORD written;
            WriteConsoleA(host.output, feeds, static_cast<DWORD>(n), &written, nullptr);
            left -= n;
        }
    }
    // What the library did with the console outside this layer is counted
    // (console_activity): output and line input through the C library's
    // descriptors and the Fortran units, the processes it started. Console
    // calls the program makes itself, and other processes sharing the
    // console, cannot be seen: each exported call asks the console afresh.
    bool cursor_moved_elsewhere() override
    {
        unsigned now = console_activity();
        if (now == seen_activity_)
            return false;
        seen_activity_ = now;
        return true;
    }
    void show_cursor(bool visible) override { set_cursor_visible(visible); }
    int wait_pause_key() override { return pause_key(); }
    void quit() override { exit(0); }
    void yield() override { Sleep(0); }
    void write_bytes(const char *bytes, int count) override
    {
        // What the C library holds for the same handle goes first.
        flush_held_output();
        if (host.output == __get_Systemfilehandle(1) || host.output == GetStdHandle(STD_OUTPUT_HANDLE))
            fflush(stdout);
        DWORD written;
        WriteFile(host.output, bytes, static_cast<DWORD>(count), &written, nullptr);
    }
    void *allocate(size_t bytes) override { return vmalloc(bytes); }
    void *allocate_scratch(size_t bytes) override { return vmalloc(bytes); }
    void release_scratch(void *block) override { free(block); }

private:
    static constexpr int kCharacterRoom = 512;

    unsigned seen_activity_ = 0;
    WORD attribute_ = 0;   // the console's, as the last cursor question found it
};

constinit windows_console the_console;

// The bytes that stand alone for a character the console shows as it is
// (no bell, backspace, tab, line feed, return or escape) in every code page
// the system knows in which byte 10 is a line feed: alone or in a run of
// such bytes each is that character, in whatever such code page the console
// has. (The layer's scroll is a line feed byte written from the bottom row:
// in other code pages nothing of its output holds.) Beside them the bytes
// that are the character of the same number in all those code pages. Known
// on first use.
bool plain[256], unchanged[256];
bool plain_known = false;

// What the console's character output acts on instead of showing it.
bool processed(WCHAR c) { return c == 0 || c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 27 || c == 0x7F; }

BOOL CALLBACK exclude_unplain(LPSTR name)
{
    UINT code_page = static_cast<UINT>(atoi(name));
    CPINFO info;
    char feed = '\n', back = '\r';
    WCHAR feed_character = 0, back_character = 0;
    if (!GetCPInfo(code_page, &info) || MultiByteToWideChar(code_page, 0, &feed, 1, &feed_character, 1) != 1 ||
        feed_character != '\n')
        return TRUE;
    // The character output's line ends are a return and a line feed.
    if (MultiByteToWideChar(code_page, 0, &back, 1, &back_character, 1) != 1 || back_character != '\r')
        memset(plain, 0, sizeof plain);
    for (int c = 0; c < 256; ++c) {
        char byte = static_cast<char>(c);
        WCHAR character = 0;
        bool alone = info.MaxCharSize == 1 || (c < 0x80 && !IsDBCSLeadByteEx(code_page, byte));
        bool one = alone && MultiByteToWideChar(code_page, 0, &byte, 1, &character, 1) == 1;
        if (!one || processed(character))
            plain[c] = false;
        if (!one || character != c)
            unchanged[c] = false;
    }
    return TRUE;
}

const bool *plain_bytes()
{
    if (!plain_known) {
        plain_known = true;
        for (int c = 0; c < 256; ++c) {
            plain[c] = c >= 0x20 && c < 0x7F;
            unchanged[c] = c < 0x80;
        }
        EnumSystemCodePagesA(exclude_unplain, CP_SUPPORTED);
        static char utf7[] = "65000", utf8[] = "65001";
        exclude_unplain(utf7);
        exclude_unplain(utf8);
    }
    return plain;
}

const bool *unchanged_bytes()
{
    plain_bytes();
    return unchanged;
}

constexpr WORD kFirstModifier = 16, kLastModifier = 20;

bool pause_ignores(WORD vk)
{
    return (vk >= kFirstModifier && vk <= kLastModifier) || (vk >= 91 && vk <= 93) || vk == 144;
}

int comctl32_version()
{
    HMODULE dll = LoadLibraryA("comctl32.dll");
    if (!dll)
        return 0;
    struct {
        DWORD size, major, minor, build, platform;
    } version{20, 0, 0, 0, 0};
    using get_version = HRESULT(WINAPI *)(void *);
    auto call = reinterpret_cast<get_version>(reinterpret_cast<void *>(GetProcAddress(dll, "DllGetVersion")));
    int result = call && call(&version) >= 0 ? static_cast<int>(version.major << 16 | (version.minor & 0xFFFF)) : 0;
    FreeLibrary(dll);
    return result;
}

bool console_tried()
{
    switch (host.platform) {
    case VER_PLATFORM_WIN32_NT:
        record.nt = 1;
        return true;
    case VER_PLATFORM_WIN32_WINDOWS:
        return !(host.major == 4 && host.minor == 0);
    case VER_PLATFORM_WIN32s:
        return false;
    default:
        return true;
    }
}

bool switched_off()
{
    const char *value = ReadRegAndEnv("Software\\Brennox\\Common", "BRENNOX_CONSOLE_ENABLED");
    return value && value[0] == '0';
}

}  // namespace

void *vmalloc(size_t bytes)
{
    void *block = malloc(bytes ? bytes : 1);
    if (!block)
        runtime_error<199>();
    return block;
}

int pause_key()
{
    flush_held_output();
    if (host.input == INVALID_HANDLE_VALUE || host.input == nullptr)
        return -1;
    for (;;) {
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(host.input, &event, 1, &read) || read == 0)
            return 0;
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown &&
            !pause_ignores(event.Event.KeyEvent.wVirtualKeyCode))
            return static_cast<signed char>(event.Event.KeyEvent.uChar.AsciiChar);
    }
}

void set_cursor_visible(bool visible)
{
    CONSOLE_CURSOR_INFO info;
    if (!GetConsoleCursorInfo(host.output, &info))
        return;
    info.bVisible = visible;
    SetConsoleCursorInfo(host.output, &info);
}

state &live()
{
    if (!host.initialised)
        __InitialiseConsole();
    begin_call(record);
    return record;
}

}  // namespace console

using console::live;
using console::record;
using console::host;

extern "C" {

void __InitialiseConsole()
{
    if (host.initialised)
        return;
    host.initialised = 1;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version)) {
        host.platform = static_cast<int>(version.dwPlatformId);
        host.major = static_cast<int>(version.dwMajorVersion);
        host.minor = static_cast<int>(version.dwMinorVersion);
    }
    host.comctl32_version = console::comctl32_version();
    host.slow_machine = GetSystemMetrics(SM_SLOWMACHINE);
    host.full_screen_width = GetSystemMetrics(SM_CXFULLSCREEN);
    host.full_screen_height = GetSystemMetrics(SM_CYFULLSCREEN);
    host.output = GetStdHandle(STD_OUTPUT_HANDLE);
    host.saved_output = host.output;
    host.input = GetStdHandle(STD_INPUT_HANDLE);
    host.device = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    record.nt = 0;
    bool tried = console::console_tried();
    bool off = console::switched_off();

    CONSOLE_SCREEN_BUFFER_INFO info{};
    CONSOLE_CURSOR_INFO cursor{};
    bool usable = tried && !off && host.output != INVALID_HANDLE_VALUE && host.output != nullptr &&
                  GetConsoleScreenBufferInfo(host.output, &info) && GetConsoleCursorInfo(host.output, &cursor) &&
                  info.dwSize.X && info.dwSize.Y && info.srWindow.Right && info.srWindow.Bottom;
    int attribute = info.wAttributes;
    if (usable && !record.nt) {
        // Other platforms: the attribute of the cell under the cursor.
        WORD cell_attribute;
        DWORD read = 0;
        if (ReadConsoleOutputAttribute(host.output, &cell_attribute, 1, info.dwCursorPosition, &read) && read == 1)
            attribute = cell_attribute;
        else
            usable = false;
    }
    if (usable)
        console::set_up(record, console::the_console, false, info.srWindow.Right - info.srWindow.Left + 1,
                        info.srWindow.Bottom - info.srWindow.Top + 1, info.dwSize.Y, info.dwCursorPosition.X,
                        info.dwCursorPosition.Y, attribute);
    else
        console::set_up(record, console::the_console, true, 0, 0, 0, 0, 0, 0);

    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    host.physical_memory = static_cast<unsigned>(memory.dwTotalPhys);
}

void FreeConsoleInstance()
{
    if (!host.initialised)
        return;
    console::flush(record);
    record.clear_row = nullptr;
    record.pause_row = nullptr;
}

void ConsoleWrite(const char *text) { console::write_text(live(), text, -1); }
void CONSOLE_WRITE(const char *text, int length) { console::write_text(live(), text, length > 0 ? length : 0); }
void ConsoleWriteChar(int c) { console::write_char(live(), static_cast<char>(c)); }
void CONSOLE_WRITE_CHAR(const char *c, int length)
{
    if (length > 0)
        console::write_char(live(), *c);
}
void FlushConsole() { console::flush(live()); }
void FLUSH_CONSOLE() { FlushConsole(); }
void ConsoleBufferMode(int on) { console::set_buffer_mode(live(), on); }
void SET_CONSOLE_BUFFER_MODE(const int *on) { ConsoleBufferMode(*on); }
void CursorWrapMode(int on) { live().wrap_mode = on; }
void SET_CONSOLE_WRAP_MODE(const int *on) { CursorWrapMode(*on); }
void ConsolePauseMode(int mode) { console::set_pause_mode(live(), mode); }
void SET_PAUSE_MODE(const int *mode) { ConsolePauseMode(*mode); }
void ClearPauseLine() { console::clear_pause_line(live()); }
void CLEAR_PAUSE_LINE() { ClearPauseLine(); }
void ClearCurrentLine() { console::clear_current_line(live()); }
void ClearToCursorPos() { console::clear_to_cursor(live()); }
void ClearToEOL() { console::clear_to_end_of_line(live()); }
int SetConsoleColour(int colour) { return console::set_colour(live(), colour); }
int SET_CONSOLE_COLOUR(const int *colour) { return SetConsoleColour(*colour); }
int SetConsoleBackground(int background) { return console::set_background(live(), background); }
int SET_CONSOLE_BACKGROUND(const int *background) { return SetConsoleBackground(*background); }
void SetTextAttribute(int colour) { console::set_text_attribute(live(), colour); }
void PushConsoleColour(int colour) { console::push_colour(live(), colour); }
void PUSH_CONSOLE_COLOUR(const int *colour) { PushConsoleColour(*colour); }
void PopConsoleColour() { console::pop_colour(live()); }
void POP_CONSOLE_COLOUR() { PopConsoleColour(); }
void SetConsoleCursorPos(int column, int row)
{
    console::state &s = live();
    s.cursor_known = 0;
    console::set_cursor_position(s, column, row);
}
void SET_CONSOLE_CURSOR_POS(const int *column, const int *row) { SetConsoleCursorPos(*column, *row); }

void console_cursor_position(int *column, int *row)
{
    *column = 0;
    *row = 0;
    if (live().redirected)
        return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(host.output, &info)) {
        *column = info.dwCursorPosition.X;
        *row = info.dwCursorPosition.Y;
    }
}
void GET_CONSOLE_CURSOR_POS(int *column, int *row) { console_cursor_position(column, row); }

void HIDE_CURSOR() { console::set_cursor_visible(false); }
void RESTORE_CURSOR() { console::set_cursor_visible(true); }

void CursorControl(int on)
{
    console::state &s = live();
    if (s.redirected)
        return;
    if (!on && !s.cursor_hidden) {
        HIDE_CURSOR();
        s.cursor_hidden = 1;
    } else if (on && s.cursor_hidden) {
        RESTORE_CURSOR();
        s.cursor_hidden = 0;
    }
}
void CURSOR_CONTROL(const int *on) { CursorControl(*on); }

int SetConsoleCursorSize(int size)
{
    if (live().redirected)
        return 0;
    CONSOLE_CURSOR_INFO info;
    if (!GetConsoleCursorInfo(host.output, &info))
        return 0;
    int previous = static_cast<int>(info.dwSize);
    info.dwSize = static_cast<DWORD>(size);
    SetConsoleCursorInfo(host.output, &info);
    return previous;
}
int SET_CURSOR_SIZE(const int *size) { return SetConsoleCursorSize(*size); }

void RedirectConsoleOutput(void *handle)
{
    console::state &s = live();
    console::flush(s);
    s.redirected = 1;
    host.output = handle;
    host.saved_output = handle;
}
void REDIRECT_CONSOLE_OUTPUT(void *const *handle) { RedirectConsoleOutput(*handle); }
void RedirectConsoleInput(void *handle)
{
    live();
    host.input = handle;
}
void REDIRECT_CONSOLE_INPUT(void *const *handle) { RedirectConsoleInput(*handle); }
int ConsoleRedirected() { return live().redirected; }
int CONSOLE_REDIRECTED() { return ConsoleRedirected(); }
int ConsolePaused() { return live().pause_shown; }
int ScreenWidth() { return live().width; }
int ScreenHeight() { return live().height; }

void GetWinVer(int *platform, int *major, int *minor)
{
    live();
    *platform = host.platform;
    *major = host.major;
    *minor = host.minor;
}
unsigned GetPhysicalMemorySize() { return live(), host.physical_memory; }

int GET_PROGRAM_NAME(char *name, int length)
{
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    int count = static_cast<int>(n);
    for (int i = 0; i < length; ++i)
        name[i] = i < count ? path[i] : ' ';
    return count;
}

}
