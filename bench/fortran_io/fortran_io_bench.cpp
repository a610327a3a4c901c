// The statement entry API beside its nearest peers in one process: a whole
// formatted WRITE to an internal file beside msvcrt's sprintf of the same
// text, an array item of 1000 characters in one call beside sprintf of it,
// and an item call after a routed condition (which takes no lock) beside a
// bare EnterCriticalSection/LeaveCriticalSection pair.
#include "bench.h"

#include <cstring>

namespace {

using Specifier = void (*)(unsigned, void *);
using SpecifierC = void (*)(unsigned, void *, int);
using ItemCH = void (*)(char *, int *, int);
using End = void (*)();
using sprintf_t = int (*)(char *, const char *, ...);

constexpr unsigned kLast = 0x80000000, kReturnOnError = 0x20000000;
constexpr unsigned code(int iocode, int type) { return unsigned(iocode) | unsigned(type) << 8; }
constexpr int kIostat = 11, kInternal = 27, kFormatText = 31, kInternalRecords = 34;
constexpr int kCharacter = 9, kInteger4 = 2;

char format_a[] = "(A)";

}  // namespace

int main()
{
    bench::start_library();
    auto ini = bench::exported<SpecifierC>("_IniWrSeqFrmC");
    auto item = bench::exported<ItemCH>("_WrSeqFrmCH");
    auto end = bench::exported<End>("_EndWrSeqFrm");
    auto sprintf_peer = bench::peer<sprintf_t>("msvcrt.dll", "sprintf");

    static char record[1100], text[1001];
    memset(text, 'x', 1000);
    int one = 1, thousand = 1000;

    // The internal record is as long as the text, as sprintf's is.
    auto write_statement = [&](int count, int length) {
        ini(code(kFormatText, kCharacter), format_a, 3);
        ini(code(kInternal, kCharacter) | kLast, record, count * length);
        item(text, &count, length);
        end();
    };
    double ours = bench::ns_per_iteration(200000, [&](long) { write_statement(one, 8); });
    double peer = bench::ns_per_iteration(200000, [&](long) {
        text[8] = 0;
        sprintf_peer(record, "%s", text);
        text[8] = 'x';
    });
    bench::report("WRITE (internal, '(A)') 8 characters", ours, "msvcrt sprintf", peer);

    ours = bench::ns_per_iteration(50000, [&](long) { write_statement(thousand, 1); });
    peer = bench::ns_per_iteration(50000, [&](long) {
        text[1000] = 0;
        sprintf_peer(record, "%s", text);
    });
    bench::report("array item of 1000 characters, one call", ours, "msvcrt sprintf", peer);

    // A statement abandoned by a routed condition: its item calls return at once.
    int ios = 0, none = 0;
    ini(code(kIostat, kInteger4) | kReturnOnError, &ios, 0);
    ini(code(kFormatText, kCharacter), format_a, 3);
    ini(code(kInternal, kCharacter), record, 10);
    ini(code(kInternalRecords, kInteger4) | kLast, &none, 0);
    item(text, &one, 1);
    end();
    auto read_item = bench::exported<ItemCH>("_RdSeqFrmCH");
    auto read_ini = bench::exported<SpecifierC>("_IniRdSeqFrmC");
    read_ini(code(kIostat, kInteger4) | kReturnOnError, &ios, 0);
    read_ini(code(kFormatText, kCharacter), format_a, 3);
    read_ini(code(kInternal, kCharacter), record, 10);
    read_ini(code(kInternalRecords, kInteger4) | kLast, &none, 0);
    ours = bench::ns_per_iteration(2000000, [&](long) { read_item(text, &one, 1); });
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    peer = bench::ns_per_iteration(2000000, [&](long) {
        EnterCriticalSection(&section);
        LeaveCriticalSection(&section);
    });
    bench::report("item call after a routed condition", ours, "Enter/LeaveCriticalSection", peer);
    return ios == -1 ? 0 : 1;
}
