// The checks and connection decisions of OPEN over the keyword positions of
// its specifiers. Nothing here touches a unit, a file or a statement block,
// so that every combination of specifiers can be tried on its own; IO_open
// (open_statement.cpp) carries the decisions out.
#pragma once

#include "unit.h"

#include <cstdint>

// Keyword positions in the lists of keyword_lists.cpp; 0 is "not given".
namespace open_status {
constexpr int Unknown = 1, Modify = 2, New = 3, Append = 4, Scratch = 5, Old = 6, ReadOnly = 7, Replace = 8;
}
namespace open_form {
constexpr int Unformatted = 1, Formatted = 2, Printer = 3;
}
namespace open_access {
constexpr int Direct = 1, Sequential = 2, Transparent = 3, Append = 4;
}
namespace open_blank {
constexpr int Zero = 1, Null = 2;
}
namespace open_filetype {
constexpr int Tty = 1;
}
namespace open_position {
constexpr int AsIs = 1, Rewind = 2, Append = 3;
}
namespace open_action {
constexpr int Read = 1, Write = 2, ReadWrite = 3;
}
namespace open_delim {
constexpr int Apostrophe = 1, Quote = 2, None = 3;
}
namespace open_pad {
constexpr int Yes = 1, No = 2;
}

// The unit kind of a FILETYPE= position; -1 for a name without one.
int32_t filetype_kind(int position);

struct OpenKeywords {
    int status, form, access, blank, filetype, share, position, action, delim, pad;
};

struct OpenRequest {
    OpenKeywords keywords;
    int32_t recl;          // RECL=, 0 when not given
    int32_t bufferSize;    // the statement block's record buffer
    bool fileGiven;
    bool driverGiven;      // a device driver routine
    bool ansi;
    bool unitConnected;
};

// What the specifiers make of a connection before any file is looked at.
struct OpenPlan {
    int error;             // the first fault found (the rest is then unset), or 0
    bool console;          // FILETYPE='TTY': the unit is bound to the console
    bool probe;            // the file's existence is tested before it is opened
    bool scratchGiven;     // STATUS='SCRATCH' itself: a connected unit is connected afresh
    int status;            // the STATUS= position, UNKNOWN resolved
    int action;            // the ACTION= position the permissions take
    bool shareGiven;
    int32_t share;         // the share index: SHARE= position - 1, 0 without SHARE=
    int32_t sharing;       // the open mode's sharing bits
    int32_t kind;
    int32_t recl;          // direct or fixed-length: RECL=; else the buffer's size
    IOStatus flags;        // formatted, direct, transparent, append, fixed length, blank, delimiters, pad
};
OpenPlan plan_open(const OpenRequest &request);

// A connected unit that the statement reconnects to the same file keeps its
// connection when the statement repeats its properties: 0, or error 84.
int check_same_connection(const OpenPlan &plan, const Unit &unit);

// A new connection: the plan's properties with the connection's own flags
// (opened, scratch, read-only, the permissions and the last operation), and
// how the file is opened.
struct NewConnection {
    int error;             // 0 when the connection may be made
    int32_t kind;
    IOStatus flags;
    int mode;              // the file layer's open mode
    bool create;           // the file is made anew
    bool temporary;        // no FILE= on a disk kind: a temporary file
    bool opensFile;        // FILE= names the file to open
    bool retryReadOnly;    // refused access is tried again for reading only, with...
    int readOnlyMode;      // ...this mode
};
NewConnection plan_new_connection(const OpenPlan &plan, const OpenRequest &request);

// The flags of a unit that could be opened for reading only after its
// read-write open was refused.
void allow_reading_only(IOStatus &flags);
