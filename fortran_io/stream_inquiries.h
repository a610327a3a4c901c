// The debugger's stream inquiries: what each hands over at its breakpoint.
#pragma once

#include <cstdint>

constexpr int kStreamNameSize = 256;
constexpr int kStreamInfoSize = 1024;

// The unit's file name as INQUIRE NAME= gives it, "SCRATCH FILE\n" for a
// scratch file, nothing for an unconnected unit; NUL-ended, blanks cut.
void stream_inquire_name(int unit, char name[kStreamNameSize]);
// Lines describing the unit, or "Unit N is not open\n".
void stream_info(int unit, char text[kStreamInfoSize]);
// The words at the breakpoint: connected (1 or 0), the two packed status
// words, RECL= and the record number.
struct StreamStatus {
    uint32_t connected, status, status1, recl, record;
};
StreamStatus stream_status(int unit);
