// The stream inquiries' entries for the debugger: the unit number arrives
// in AX; the answer is in the registers at a breakpoint, EDI holding the
// tag the debugger knows it by. Without a debugger there is no breakpoint.
#include "stream_inquiries.h"

#include <windows.h>

namespace {

constexpr uint32_t kStreamAnswerTag = 0x57333253;   // EDI at the breakpoint

char name_answer[kStreamNameSize];
char info_answer[kStreamInfoSize];

void hand_over_text(const char *text)
{
    if (IsDebuggerPresent())
        asm volatile("int3" : : "a"(text), "D"(kStreamAnswerTag) : "memory");
}

}  // namespace

extern "C" {

const char *stream_name_answer(int unit)
{
    stream_inquire_name(unit, name_answer);
    hand_over_text(name_answer);
    return name_answer;
}

const char *stream_info_answer(int unit)
{
    stream_info(unit, info_answer);
    hand_over_text(info_answer);
    return info_answer;
}

uint32_t stream_status_answer(int unit)
{
    const StreamStatus s = stream_status(unit);
    if (IsDebuggerPresent())
        asm volatile("int3"
                     :
                     : "a"(s.connected), "b"(s.status), "c"(s.status1), "d"(s.recl), "S"(s.record),
                       "D"(kStreamAnswerTag)
                     : "memory");
    return s.connected;
}

}  // extern "C"

// W32STREAM_INQUIRE_NAME__ ...: the 16-bit unit number in AX, sign-extended;
// the answer's address (or the connected word) comes back in EAX.
asm(R"(
    .text
    .globl _W32STREAM_INQUIRE_NAME__, _W32STREAM_INFO__, _W32STREAM_STATUS__
_W32STREAM_INQUIRE_NAME__:
    movswl %ax, %eax
    pushl %eax
    call _stream_name_answer
    addl $4, %esp
    ret
_W32STREAM_INFO__:
    movswl %ax, %eax
    pushl %eax
    call _stream_info_answer
    addl $4, %esp
    ret
_W32STREAM_STATUS__:
    movswl %ax, %eax
    pushl %eax
    call _stream_status_answer
    addl $4, %esp
    ret
)");
