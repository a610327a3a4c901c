// Storage blocks of three families, running commands and programs, the
// help viewer, errno, tones, processor identification and the small C
// helpers of the utility library.
#include "utility.h"
#include "text_assignment.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/descriptors.h"
#include "include/brox/virtual_storage.h"
#include "include/io.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <cpuid.h>
#include <windows.h>

namespace {

// Gives Fortran programs storage, processes, sounds and processor queries through C-linkage entry
// points. Storage blocks travel as 32-bit integers, with -1 for a failed request; each of the
// three families has its own allocator, so a block must go back through the family it came from.
// Commands and programs are first copied into zero-terminated buffers, since Fortran texts carry
// only a length. Processor queries share one cache, filled on first use, so later questions about
// the same feature don't run the instruction again.
constexpr int kProcessText = 1024;
constexpr DWORD kHelpPath = 1024;

// Null becomes -1, so callers test for -1 and not for 0.
int32_t address_of(void *block) { return block ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)) : -1; }

// Undoes address_of for real blocks only: -1 becomes a pointer with all bits set, not null.
void *block_at(const int32_t *address) { return reinterpret_cast<void *>(static_cast<uintptr_t>(*address)); }

// A shrink the allocator refuses is run-time error 30.
int32_t shrunk(void *block)
{
    if (!block)
        fortran_error<30>();
    return address_of(block);
}

void error_text(const char *text) { __write(2, text, static_cast<unsigned>(strlen(text))); }

// A program text holding a blank or a tab, not quoted yet, in quotation marks.
void quote_program(char *program)
{
    size_t n = strlen(program);
    // Two quotation marks and the zero must fit as well: "a b" grows from 3 characters to 6 bytes.
    // A longer text is left unquoted.
    if (n == 0 || program[0] == '"' || !strpbrk(program, " \t") || n + 3 > kProcessText)
        return;
    // The ranges overlap by all but one byte, which memmove allows and memcpy does not.
    memmove(program + 1, program, n);
    program[0] = '"';
    program[n + 1] = '"';
    program[n + 2] = 0;
}

int32_t start_program(const char *program, const char *arguments, int mode, int program_length, int arguments_length)
{
    char name[kProcessText + 2], text[kProcessText + 1];
    fstrcpy(name, kProcessText, program, program_length);
    fstrcpy(text, kProcessText, arguments, arguments_length);
    // Ends both texts at the limit, however long the Fortran originals were; quote_program relies
    // on this for its strlen.
    name[kProcessText] = text[kProcessText] = 0;
    quote_program(name);
    return _spawns(mode, name, text);
}

// Processor identification: whether the instruction exists, levels 0-3.
struct {
    int exists = -1;   // -1 not yet tested
    bool cached[4] = {};
    // Each level's registers in the order EAX, EBX, EDX, ECX.
    int32_t words[4][4] = {};
    uint32_t executed = 0;   // instructions run, for the tests
    // One answer per feature, -1 until first asked; the last belongs to HAS_3DNOW, the others to
    // feature_bit.
    int features[5] = {-1, -1, -1, -1, -1};
} processor;

bool identification_exists()
{
    if (processor.exists < 0) {
        uint32_t before, after;
        // Flips bit 21 of the flags register and reads it back: the bit can be changed only where
        // CPUID exists. The last push and pop restore the flags as they were.
        asm volatile("pushfl\n\tpopl %0\n\tmovl %0, %1\n\txorl $0x200000, %1\n\tpushl %1\n\tpopfl\n\t"
                     "pushfl\n\tpopl %1\n\tpushl %0\n\tpopfl"
                     : "=&r"(before), "=&r"(after)
                     :
                     : "cc");
        processor.exists = ((before ^ after) & 0x200000) ? 1 : 0;
    }
    return processor.exists == 1;
}

void identify(uint32_t level, int32_t regs[4])
{
    // Only levels 0 to 3 are kept; a higher level runs the instruction on every call.
    if (level <= 3 && processor.cached[level]) {
        memcpy(regs, processor.words[level], 16);
        return;
    }
    // Zeros stand where the instruction doesn't exist, so every feature test then answers 0.
    uint32_t a = 0, b = 0, c = 0, d = 0;
    if (identification_exists()) {
        __cpuid(level, a, b, c, d);
        ++processor.executed;
    }
    // EDX comes before ECX, so the feature tests find EDX in regs[2]. Changing this order would
    // break them and the callers of CPUID.
    const int32_t words[4] = {static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(d),
                              static_cast<int32_t>(c)};
    memcpy(regs, words, 16);
    if (level <= 3) {
        memcpy(processor.words[level], words, 16);
        processor.cached[level] = true;
    }
}

int32_t feature_bit(int which, int bit)
{
    if (processor.features[which] < 0) {
        int32_t regs[4];
        identify(1, regs);
        processor.features[which] = (static_cast<uint32_t>(regs[2]) >> bit) & 1;
    }
    return processor.features[which];
}

}  // namespace

extern "C" {

void GET_MSTORAGE(int32_t *address, const int32_t *size) { *address = address_of(malloc(static_cast<size_t>(*size))); }

void RETURN_MSTORAGE(const int32_t *address) { free(block_at(address)); }

void SHRINK_MSTORAGE(int32_t *address, const int32_t *size)
{
    *address = shrunk(realloc(block_at(address), static_cast<size_t>(*size)));
}

void GET_STORAGE(int32_t *address, const int32_t *size) { *address = address_of(__vmalloc(static_cast<unsigned>(*size))); }

void RETURN_STORAGE(const int32_t *address) { __vfree(block_at(address)); }

void SHRINK_STORAGE(int32_t *address, const int32_t *size)
{
    *address = shrunk(__shrink_vmalloc(block_at(address), static_cast<unsigned>(*size)));
}

void GET_GSTORAGE(int32_t *address, const int32_t *size)
{
    *address = address_of(__global_alloc(static_cast<unsigned>(*size)));
}

void RETURN_GSTORAGE(const int32_t *address) { __global_free(block_at(address)); }

// ALLOCSTR#: a zero-terminated copy of S's trimmed text, never given back; -1
// when no storage is had.
int32_t ALLOCSTR(const char *s, int length)
{
    int n = trimmed_length(s, length);
    int32_t size = n + 1, address;
    // The copy belongs to the GET_STORAGE family, not to malloc.
    GET_STORAGE(&address, &size);
    if (address == -1)
        return -1;
    char *copy = static_cast<char *>(block_at(&address));
    memcpy(copy, s, static_cast<size_t>(n));
    copy[n] = 0;
    return address;
}

// Status 12 means that there was no memory for the copy and the command was not run. Otherwise it
// is 0 when system gives 0, and errno for any other result.
void CISSUE(const char *command, int16_t *status, int length)
{
    int n = trimmed_length(command, length);
    char *line = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    if (!line) {
        *status = 12;
        return;
    }
    memcpy(line, command, static_cast<size_t>(n));
    line[n] = 0;
    int result = system(line);
    free(line);
    *status = static_cast<int16_t>(result == 0 ? 0 : get_errno());
}

int32_t START_PROCESS(const char *program, const char *arguments, int program_length, int arguments_length)
{
    return start_program(program, arguments, 0, program_length, arguments_length);
}

int32_t START_PPROCESS(const char *program, const char *arguments, int program_length, int arguments_length)
{
    // The caller learns only whether the start failed; any other result becomes 0.
    return start_program(program, arguments, 2, program_length, arguments_length) == -1 ? -1 : 0;
}

// Gives 0 once the process is created, otherwise the Windows error code. The child's own exit code
// is not read, even after waiting for it.
int _spawn_process(char *command, const char *title, int wait)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.lpTitle = const_cast<char *>(title);
    startup.dwXSize = 600;
    startup.dwYSize = 300;
    startup.dwXCountChars = 80;
    startup.dwYCountChars = 25;
    // Windows ignores the sizes above unless these flags name them.
    startup.dwFlags = STARTF_USESIZE | STARTF_USECOUNTCHARS;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process))
        return static_cast<int>(GetLastError());
    if (wait)
        WaitForSingleObject(process.hProcess, INFINITE);
    // Closing the handles doesn't end the process; without it each call would leave two handles
    // open.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}

void _invoke_help_system()
{
    char path[kHelpPath];
    DWORD n = SearchPathA(nullptr, "krx77.hlp", ".hlp", kHelpPath, path, nullptr);
    if (n == 0) {
        error_text("Cannot find the help file!\n");
        return;
    }
    // When the buffer is too small, SearchPathA gives the size it needs, so path holds nothing
    // usable here.
    if (n >= kHelpPath) {
        error_text("INVOKE_HELP_SYSTEM: Path too long.\n");
        return;
    }
    // The 16 extra bytes cover the longer program name with its blank and opening quotation mark
    // (10), the closing mark and the zero.
    char command[kHelpPath + 16];
    strcpy(command, __get_os_info(nullptr) == 3 ? "winhelp \"" : "winhlp32 \"");
    strcat(command, path);
    strcat(command, "\"");
    if (_spawn_process(command, "KRX77 help.", 0) != 0)
        error_text("Cannot invoke the help system!");
}

void GET_ERRNO(int16_t *e) { *e = static_cast<int16_t>(get_errno()); }

void SET_ERRNO(const int16_t *e) { set_errno(*e); }

int beep(int frequency, int duration) { return Beep(static_cast<DWORD>(frequency), static_cast<DWORD>(duration)); }

void SOUND(const int16_t *frequency, const int16_t *duration) { beep(*frequency, *duration); }

// 400 hertz for 200 milliseconds.
void BEEP() { beep(400, 200); }

// REGS must have room for four words.
void CPUID(const int32_t *level, int32_t *regs) { identify(static_cast<uint32_t>(*level), regs); }

uint32_t __cpuid_instructions_run() { return processor.executed; }

int32_t HAS_MMX() { return feature_bit(0, 23); }
int32_t HAS_SSE() { return feature_bit(1, 25); }
int32_t HAS_SSE2() { return feature_bit(2, 26); }
int32_t HAS_HYPERTHREADING() { return feature_bit(3, 28); }

int32_t HAS_3DNOW()
{
    if (processor.features[4] < 0) {
        int32_t regs[4];
        identify(0, regs);
        // Set first, so that a processor failing either test below is remembered as 0 and not
        // asked again.
        processor.features[4] = 0;
        if (regs[1] == 0x68747541) {
            // The extended feature level is read only when this one reports a highest extended
            // level in EAX.
            identify(0x80000000u, regs);
            if (regs[0] != 0) {
                identify(0x80000001u, regs);
                processor.features[4] = (static_cast<uint32_t>(regs[2]) >> 31) & 1;
            }
        }
    }
    return processor.features[4];
}

// The text is copied without a length check, so BUFFER must hold the whole message and its zero.
char *get_errtext(int number, char *buffer)
{
    strcpy(buffer, strerror(number));
    return buffer;
}

int *times(int *buffer)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = 1;
    return buffer;
}

unsigned sleep(unsigned count) { return count; }

void GET_COMPILER_DIRECTORY(char *dir, int length) { assign_text(dir, length, "", 0); }

void DUMMY_ROUTINE_NOT_USED() {}

}  // extern "C"
