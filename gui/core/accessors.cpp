// Small accessors: the library's version, the command line and the halves
// of words and bytes.
#include "gui_core.h"
#include "include/string.h"

#include <windows.h>

extern "C" {

int __lumipane_version() { return 0x600; }

// The caller's buffer takes the whole command line and its NUL.
void __get_lpcmdline(char *buffer) { strcpy(buffer, GetCommandLineA()); }

uint32_t __hiword(uint32_t x) { return (x >> 16) & 0xFFFF; }
uint16_t __loword(uint32_t x) { return static_cast<uint16_t>(x); }
uint8_t __hibyte(uint16_t x) { return static_cast<uint8_t>(x >> 8); }
uint8_t __lobyte(uint32_t x) { return static_cast<uint8_t>(x); }

}
