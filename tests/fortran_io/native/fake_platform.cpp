// The platform side of the engine, faked for the native tests.
#include "fake_platform.h"
#include "statement_bodies.h"

#include <cstdio>
#include <cstdlib>

namespace fake {

// Keeps the engine's platform services in memory, so a test can set the input and inspect the
// results. Console output, printed text and the single file are strings, and the lock is a
// counter. Services that do not come back to their caller go through land, which stores an Outcome
// and jumps to the landing set by GUARDED. A test calls fresh_io first, then runs engine calls
// inside GUARDED and reads these variables.
std::jmp_buf *landing;
Outcome last;
std::string console, consoleInput, printed, file;
int64_t filePosition;
int lockDepth;
int exitCode = -1;

// The outcome is copied to the global last before the jump, because GUARDED reads it after the
// frames below have gone. With no landing set there is nowhere to jump, so the test program
// aborts.
[[noreturn]] void land(const Outcome &outcome)
{
    last = outcome;
    if (!landing) {
        std::fprintf(stderr, "unexpected ending outside GUARDED\n");
        std::abort();
    }
    std::longjmp(*landing, 1);
}

void fresh_io()
{
    // The engine's state is zeroed before its own initialisation runs, so nothing of an earlier
    // test stays in io. exitCode is left as it was.
    memset(&io, 0, sizeof io);
    static_IO_initialise();
    console.clear();
    consoleInput.clear();
    printed.clear();
    file.clear();
    filePosition = 0;
    lockDepth = 0;
}

}  // namespace fake

using namespace fake;

extern "C" {

void io_lock_initialise() {}
void io_lock_enter() { ++lockDepth; }
void io_lock_leave()
{
    // A leave without a matching enter keeps the depth at 0 instead of making it negative.
    if (lockDepth > 0)
        --lockDepth;
}
void io_lock_release_if_held() { lockDepth = 0; }

void io_resume_caller(const ResumeContext *, void *label)
{
    // A resume at io_entry_resume gives back one lock level; with another label the depth stays as
    // it is. The empty function below serves as an address to compare with.
    if (label == reinterpret_cast<void *>(&io_entry_resume))
        io_lock_leave();
    land({Ending::Resumed, label, 0, {}});
}

void io_entry_resume() {}

void io_entry_context(ResumeContext *context, uintptr_t *frame)
{
    context->frame = reinterpret_cast<uintptr_t>(frame);
    context->ebx = 0;
    context->stack = 0;
    context->spare = 0;
}

void io_fatal_error(int number) { land({Ending::Fatal, nullptr, number, {}}); }
void io_fatal_text(const char *text) { land({Ending::Fatal, nullptr, 0, text}); }
const char *getNTErrorMessage(int code) { return code == 5 ? "Access is denied." : "Unknown error"; }
int getNTWindowsMode() { return 0; }
void exitProgram(int code)
{
    // The code is kept twice: exitProgram(3) sets exitCode to 3 and ends with fatalNumber -3 and
    // the text "exit".
    exitCode = code;
    land({Ending::Fatal, nullptr, -code, "exit"});
}
void io_print_text(const char *text) { printed += text; }

}  // extern "C"

int sys_consoleRead(char *dest, int n)
{
    // No input left gives -1, while an empty line gives 0, so the two can be told apart.
    if (consoleInput.empty())
        return -1;
    size_t end = consoleInput.find('\n');
    std::string line = consoleInput.substr(0, end);
    // The whole line is consumed even when it does not fit: from "abc\r\n" with n = 2, "ab" is
    // stored and the next read starts after the line feed. No terminator is written.
    consoleInput.erase(0, end == std::string::npos ? std::string::npos : end + 1);
    int stored = 0;
    for (char c : line)
        if (c != '\r' && stored < n)
            dest[stored++] = c;
    return stored;
}
void sys_consoleWrite(const char *text) { console += text; }
void sys_consoleWrite(const char *text, int n) { console.append(text, static_cast<size_t>(n)); }
void sys_consoleWriteLine() { console += "\r\n"; }
void sys_consoleWriteLine(const char *text) { console += text, console += "\r\n"; }
void sys_consoleWriteLine(const char *text, int n) { console.append(text, static_cast<size_t>(n)), console += "\r\n"; }

// One file for every unit, positioned like a system file.
void sys_fileSeekToEOF(Unit *, int64_t &pos, int &err)
{
    pos = filePosition = static_cast<int64_t>(file.size());
    err = 0;
}

void sys_fileSeek(Unit *, int64_t pos, int64_t &newPos, int &err)
{
    // The caller is told the position it asked for, but the stored one stops at the end: in a
    // 10-byte file, 15 gives newPos 15 and filePosition 10.
    newPos = pos;
    filePosition = pos < static_cast<int64_t>(file.size()) ? pos : static_cast<int64_t>(file.size());
    err = 0;
}

void sys_fileWrite(Unit *, const char *data, int n, int &err)
{
    // The file grows to cover the write and bytes beyond it stay: 5 bytes at position 8 of a
    // 10-byte file make it 13 bytes long, with position 13.
    if (static_cast<int64_t>(file.size()) < filePosition + n)
        file.resize(static_cast<size_t>(filePosition + n));
    file.replace(static_cast<size_t>(filePosition), static_cast<size_t>(n), data, static_cast<size_t>(n));
    filePosition += n;
    err = 0;
}
