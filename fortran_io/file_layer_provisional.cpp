// Provisional file layer: until units can be connected to files, no unit
// has an open file, so every call reports error 6 (no open file).
#include "statement_bodies.h"

namespace {
constexpr int kNoOpenFile = 6;
}

void sys_fileSeekToEOF(Unit *, int64_t &pos, int &err)
{
    pos = 0;
    err = kNoOpenFile;
}

void sys_fileSeek(Unit *, int64_t pos, int64_t &newPos, int &err)
{
    newPos = pos;
    err = kNoOpenFile;
}

void sys_fileWrite(Unit *, const char *, int, int &err) { err = kNoOpenFile; }
