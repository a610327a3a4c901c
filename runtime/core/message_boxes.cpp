// Message boxes titled with the program name, operating-system information,
// and the splitting of the command line for a C main program.
#include "runtime.h"
#include "libc/conversion/conversion.h"
#include "include/stdlib.h"
#include "include/string.h"
#include "include/stdio.h"

#include <windows.h>

extern "C" {

char title_override[100];

}

namespace {

constexpr UINT kStopStyle = MB_ICONHAND | MB_SETFOREGROUND;  // 0x10010
constexpr size_t kMessageCapacity = 300;

constexpr int kMaxArguments = 255;
constexpr size_t kArgumentCapacity = 256;
constexpr size_t kProgramTokenCapacity = 1280;

// One token of the command line: quotes stay in it; outside quotes a blank,
// a tab or a '/' ends it (a '/' at its start belongs to it).
const char *scan_token(const char *p, char *token, size_t capacity)
{
    size_t length = 0;
    char quote = 0;
    for (bool first = true; *p; ++p, first = false) {
        char c = *p;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ' ' || c == '\t' || (c == '/' && !first)) {
            break;
        }
        if (length + 1 < capacity)
            token[length++] = c;
    }
    token[length] = 0;
    return p;
}

// The program token, without its surrounding quotes, as the full path found.
void resolve_program(char *token)
{
    char *name = token;
    size_t length = strlen(token);
    if (token[0] == '"') {
        name = token + 1;
        if (length >= 2)
            token[length - 1] = 0;
    }
    char path[256];
    DWORD found = SearchPathA(nullptr, name, ".exe", sizeof path, path, nullptr);
    if (found == 0 || found >= sizeof path)
        runtime_error<328>();
    strcpy(token, path);
}

}  // namespace

extern "C" {

const char *__get_title() { return title_override[0] ? title_override : program_name_buffer; }

// The title of the library's message boxes: the first 99 characters of
// text; a null or empty text goes back to the program name.
void __Put_exception_title(const char *text)
{
    title_override[0] = 0;
    if (text)
        strncat(title_override, text, sizeof title_override - 1);
}

int mprintf0(const char *text) { return MessageBoxA(nullptr, text, __get_title(), kStopStyle); }

// Texts longer than the 300-byte buffer are cut.
int mprintf(const char *format, ...)
{
    char text[kMessageCapacity];
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    return mprintf0(text);
}

int __getosinfo(int *platform, int *major, int *minor, int *build)
{
    DWORD version = GetVersion();
    DWORD high = version >> 16;
    *build = static_cast<int>(high & 0x7FFF);
    *platform = (high & 0x8000) ? 3 : 2;
    *major = static_cast<int>(version & 0xFF);
    *minor = static_cast<int>((version >> 8) & 0xFF);
    if (*platform == 3 && *major == 4)
        *platform = 4;
    return *platform;
}

int __get_os_info(void *record)
{
    int platform, major, minor, build;
    __getosinfo(&platform, &major, &minor, &build);
    if (auto *bytes = static_cast<unsigned char *>(record)) {
        auto put16 = [&](int offset, int value) { *reinterpret_cast<int16_t *>(bytes + offset) = static_cast<int16_t>(value); };
        put16(0, platform);
        put16(2, major);
        put16(4, minor);
        *reinterpret_cast<int32_t *>(bytes + 8) = build;
        put16(12, 0);
        *reinterpret_cast<int32_t *>(bytes + 16) = 0;
        *reinterpret_cast<int32_t *>(bytes + 20) = 0;
    }
    return platform;
}

void __get_os_build(int *platform, int *major, int *minor, int *build)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    *platform = static_cast<int>(info.dwPlatformId);
    *major = static_cast<int>(info.dwMajorVersion);
    *minor = static_cast<int>(info.dwMinorVersion);
    if (build)
        *build = static_cast<int>(info.dwBuildNumber);
}

void __get_os_ver(int *platform, int *major, int *minor) { __get_os_build(platform, major, minor, nullptr); }

// Small debugging aids of programs: a value written to standard output.
void displays(const char *text) { printf("%s", text); }
void displayi(const int *value) { printf("%d", *value); }
void displayd(const double *value) { printf("%f", *value); }

// Stand-ins for the entry routines of a program that was linked without its own.
int WINAPI missing_WinMain(HINSTANCE, HINSTANCE, char *, int)
{
    return mprintf0("Call to missing function : WinMain\nWinMain must be a __stdcall function");
}

[[noreturn]] void missing_main()
{
    mprintf0("Call to missing function : main\n or __stdcall is missing from DLL Libmain");
    exit(0);
}

void missing_LIBMAIN() { mprintf0("Call to missing function : LIBMAIN@"); }

void __lumipane() {}

// Arguments beyond 255, and characters beyond 255 in one argument, are dropped.
char *__get_main_arguments(int *argc, char ***argv)
{
    char *line = GetCommandLineA();
    char *vector[kMaxArguments + 1];
    char token[kProgramTokenCapacity];
    int count = 0;
    const char *p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        p = scan_token(p, token, count == 0 ? kProgramTokenCapacity : kArgumentCapacity);
        if (count == 0)
            resolve_program(token);
        if (count < kMaxArguments)
            vector[count++] = strdup(token);
    }
    vector[count] = nullptr;
    *argc = count;
    auto **copy = static_cast<char **>(malloc((count + 1) * sizeof(char *)));
    if (copy)
        memcpy(copy, vector, (count + 1) * sizeof(char *));
    *argv = copy;
    return line;
}

}  // extern "C"
