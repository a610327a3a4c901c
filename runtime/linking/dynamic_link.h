// Functions of the optional DLLs: the plotting library VUVIDEDIVU, sockets,
// OpenGL, the Internet and remote-access libraries, the shell's registry
// functions, version information, OLE automation strings and the .NET
// runtime. The library does not import them; callers call the stubs of
// namespace dynlink (dynlink::WSAStartup(...)), each a jump through the
// function's slot in the load-on-first-call table, and the first call binds
// the slot. The stubs have the functions' own prototypes, so this header
// brings the Windows declarations with it.
#pragma once

#include "dynamic_link_stubs.h"   // generated from dynamic_link_table.txt
