// Texts of errno values: the library's own codes from a table, Windows codes
// from the system.
#include "descriptors.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <windows.h>

namespace {

// Turns an error number into readable text, choosing the source by sign. Zero and positive codes
// go to the system's message lookup, which fills one shared buffer; negative codes index a
// constant table. Both paths give a fixed text when the code is unknown, so callers get a string
// in every case.
constexpr int kFirstLibraryCode = -1000;

// The order is the mapping: entry i belongs to code -1000 - i, so a new text may only be added at
// the end.
constexpr const char *kLibraryTexts[] = {
    "No error.",              // -1000
    "Range error.",           // -1001
    "Domain error.",          // -1002
    "Bad access mode.",       // -1003
    "Invalid path name.",     // -1004
    "File name too long.",    // -1005
    "Input / output error.",  // -1006
    "Invalid mode.",          // -1007
    "Invalid signal number",  // -1008
};
constexpr int kLibraryCodes = sizeof kLibraryTexts / sizeof kLibraryTexts[0];

constexpr DWORD kTextBufferSize = 256;
constexpr DWORD kNeutralLanguage = 0x400;
char *system_text_buffer;

}  // namespace

extern "C" {

// One buffer, allocated on the first call; the next call overwrites it.
char *nt_error_message(int code)
{
    // Stands in when malloc fails, so the result is never null; the next call tries malloc again.
    static char fallback[kTextBufferSize];
    if (!system_text_buffer)
        system_text_buffer = static_cast<char *>(malloc(kTextBufferSize));
    char *buffer = system_text_buffer ? system_text_buffer : fallback;
    // Ignoring inserts matters because no arguments are passed for placeholders in a message.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), kNeutralLanguage,
                                  buffer, kTextBufferSize, nullptr);
    if (length == 0)
        strcpy(buffer, "Unknown error");
    return buffer;
}

char *strerror(int code)
{
    if (code >= 0)
        return nt_error_message(code);
    // Code -1004 gives index 4, "Invalid path name."; -5 gives -995 and -1009 gives 9, both
    // outside the table.
    int index = kFirstLibraryCode - code;
    if (index >= 0 && index < kLibraryCodes)
        return const_cast<char *>(kLibraryTexts[index]);
    return const_cast<char *>("unknown ANSI error");
}

}
