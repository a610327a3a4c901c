// The statement entry API beside its nearest peers in one process: whole
// formatted WRITEs to an internal file ('(A)' with 8 characters, '(I8)'
// with an INTEGER*4) beside msvcrt's sprintf of the same text and beside
// the same statements of a program built with the mingw Fortran compiler,
// an array item of 1000 characters in one call beside sprintf of it, a
// list-directed READ of 1000 INTEGER*4 values from one record beside sscanf
// of each value, and an item call after a routed condition (which takes no lock) beside a
// bare EnterCriticalSection/LeaveCriticalSection pair. Then 1,000,000
// formatted records of a literal to a disk file, one WRITE statement each,
// beside the same program built with the mingw Fortran compiler; and
// 1,000,000 REAL*8 values to a disk file, one WRITE statement each under
// '(ES24.16)' and under '(F12.4)', both files read back one READ each,
// beside the same statements of the mingw Fortran compiler's program. Last,
// 1,000,000 unformatted records of 100 REAL*8 (one array item per WRITE,
// 810 bytes on disk each) to a disk file and read back, one READ each,
// beside the mingw Fortran compiler's program (808 bytes a record there).
#include "bench.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Specifier = void (*)(unsigned, void *);
using SpecifierC = void (*)(unsigned, void *, int);
using Item = void (*)(void *, int *);
using ItemCH = void (*)(char *, int *, int);
using End = void (*)();
using sprintf_t = int (*)(char *, const char *, ...);
using sscanf_t = int (*)(const char *, const char *, ...);

constexpr unsigned kLast = 0x80000000, kReturnOnError = 0x20000000;
constexpr unsigned code(int iocode, int type) { return unsigned(iocode) | unsigned(type) << 8; }
constexpr int kIostat = 11, kInternal = 27, kFormatText = 31, kInternalRecords = 34;
constexpr int kCharacter = 9, kInteger4 = 2;

char format_a[] = "(A)", format_i8[] = "(I8)", format_1000a[] = "(1000A)";

constexpr long kRecords = 1000000;
const char kRecordText[] = "A formatted record of literal text";
constexpr int kCompiledFormat = 60, kUnit = 22, kFile = 7, kStatus = 20;

// ('A formatted record of literal text') as the compiler emits it: the word
// count, then the words.
std::vector<uint16_t> literal_format(const char *text)
{
    const int n = static_cast<int>(strlen(text));
    std::vector<uint16_t> w = {0, 0x00D9, 0, 1, static_cast<uint16_t>(((n + 1) / 2 + 2) << 6 | 13),
                               static_cast<uint16_t>(n)};
    for (int i = 0; i < n; i += 2)
        w.push_back(static_cast<uint16_t>(static_cast<unsigned char>(text[i]) |
                                          (i + 1 < n ? static_cast<unsigned char>(text[i + 1]) << 8 : 0)));
    const uint16_t end = static_cast<uint16_t>(w.size() - 1);
    w.push_back(0x0097);
    w.push_back(end);
    w[0] = static_cast<uint16_t>(w.size() - 1);
    return w;
}

// ('code' w.d) as the compiler emits it: the word count, then the words.
std::vector<uint16_t> real_format(uint16_t head, uint16_t w, uint16_t d)
{
    return {9, 0x00D9, 0, 1, head, 0, w, d, 0x0097, 7};
}
constexpr uint16_t kESwd = 0x0122, kFwd = 0x0106;

// The values of the REAL*8 benchmark, as reals_peer.f90 makes them: bits
// from an integer generator, magnitudes 2^-20 to 2^20.
std::vector<double> real_values(long n)
{
    std::vector<double> values(static_cast<size_t>(n));
    int64_t state = 1;
    auto draw = [&] { return state = state * 48271 % 2147483647; };
    for (double &v : values) {
        uint64_t bits = static_cast<uint64_t>(1003 + draw() % 40) << 52;
        bits |= static_cast<uint64_t>(draw() % 67108864) << 26;
        bits |= static_cast<uint64_t>(draw() % 67108864);
        memcpy(&v, &bits, 8);
    }
    return values;
}

std::string file_text(const std::string &name)
{
    std::string text;
    FILE *f = std::fopen(name.c_str(), "rb");
    if (!f)
        return text;
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        text.append(chunk, got);
    std::fclose(f);
    return text;
}

std::string temporary_name(const char *leaf)
{
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(sizeof folder, folder);
    return std::string(folder, n) + leaf;
}

// OPEN (10, FILE=name, FORM='UNFORMATTED'); WRITE (10) a for each record;
// CLOSE; then READ (10) b for each; CLOSE (10, STATUS='DELETE'). False when
// the file or the values read back are not what was written.
bool unformatted_records()
{
    auto open = bench::exported<SpecifierC>("_OpenC");
    auto close = bench::exported<SpecifierC>("_CloseC");
    int unit = 10;
    double start = 0;
    auto write_unformatted = bench::exported<Specifier>("_IniWrSeqUnf");
    auto write_unformatted_d8 = bench::exported<Item>("_WrSeqUnfD8");
    auto end_write_unformatted = bench::exported<End>("_EndWrSeqUnf");
    auto read_unformatted = bench::exported<Specifier>("_IniRdSeqUnf");
    auto read_unformatted_d8 = bench::exported<Item>("_RdSeqUnfD8");
    auto end_read_unformatted = bench::exported<End>("_EndRdSeqUnf");
    constexpr int kForm = 9;
    const std::string unformatted = temporary_name("broxlibc_unformatted.dat");
    double a[100], b[100];
    for (int j = 0; j < 100; ++j)
        a[j] = (j + 1) * 0.5;
    int hundred = 100;
    auto open_unformatted = [&] {
        open(code(kForm, kCharacter), const_cast<char *>("UNFORMATTED"), 11);
        open(code(kFile, kCharacter), const_cast<char *>(unformatted.c_str()), static_cast<int>(unformatted.size()));
        open(code(kUnit, kInteger4) | kLast, &unit, 0);
    };
    start = bench::now_seconds();
    open_unformatted();
    for (long i = 0; i < kRecords; ++i) {
        a[0] = static_cast<double>(i + 1);
        write_unformatted(code(kUnit, kInteger4) | kLast, &unit);
        write_unformatted_d8(a, &hundred);
        end_write_unformatted();
    }
    close(code(kUnit, kInteger4) | kLast, &unit, 0);
    const double unformatted_write = (bench::now_seconds() - start) * 1e9 / kRecords;
    // The file: 810 bytes a record, the first one's header FF and 800.
    bool layout = false;
    if (FILE *f = std::fopen(unformatted.c_str(), "rb")) {
        unsigned char header[5] = {};
        const bool read_header = std::fread(header, 1, 5, f) == 5;
        std::fseek(f, 0, SEEK_END);
        layout = read_header && std::ftell(f) == 810L * kRecords && memcmp(header, "\xFF\x20\x03\0\0", 5) == 0;
        std::fclose(f);
    }
    long unformatted_differ = 0;
    start = bench::now_seconds();
    open_unformatted();
    for (long i = 0; i < kRecords; ++i) {
        read_unformatted(code(kUnit, kInteger4) | kLast, &unit);
        read_unformatted_d8(b, &hundred);
        end_read_unformatted();
        unformatted_differ += b[0] != static_cast<double>(i + 1) || b[99] != 50.0;
    }
    close(code(kStatus, kCharacter), const_cast<char *>("DELETE"), 6);
    close(code(kUnit, kInteger4) | kLast, &unit, 0);
    const double unformatted_read = (bench::now_seconds() - start) * 1e9 / kRecords;
    const std::vector<double> gfortran_unformatted = bench::peer_figures(
        "fortran_unformatted_gfortran.exe", "\"" + temporary_name("gfortran_unformatted.dat") + "\"", 3);
    auto megabytes_per_second = [](double ns, double bytes) { return ns > 0 ? bytes / ns * 1e9 / 1e6 : 0; };
    bench::report_beside_peer("unformatted record of 100 REAL*8 to a disk file, one WRITE each", unformatted_write,
                              "gfortran (mingw) under Wine", gfortran_unformatted[0]);
    bench::report_beside_peer("unformatted record of 100 REAL*8 read back, one READ each", unformatted_read,
                              "gfortran (mingw) under Wine", gfortran_unformatted[1]);
    std::printf("  unformatted: write %.0f MB/s, read %.0f MB/s (810 bytes a record)", megabytes_per_second(unformatted_write, 810),
                megabytes_per_second(unformatted_read, 810));
    if (gfortran_unformatted[0] > 0)
        std::printf("; gfortran: write %.0f MB/s, read %.0f MB/s (808 bytes a record)",
                    megabytes_per_second(gfortran_unformatted[0], 808), megabytes_per_second(gfortran_unformatted[1], 808));
    std::printf("\n  unformatted: the file %s the layout; %ld records read back other than written\n",
                layout ? "has" : "does not have", unformatted_differ);
    if (gfortran_unformatted[2] >= 0)
        std::printf("  gfortran: %.0f records read back other than written\n", gfortran_unformatted[2]);
    return layout && unformatted_differ == 0;
}

}  // namespace

int main()
{
    bench::start_library();
    auto ini = bench::exported<SpecifierC>("_IniWrSeqFrmC");
    auto item = bench::exported<ItemCH>("_WrSeqFrmCH");
    auto end = bench::exported<End>("_EndWrSeqFrm");
    auto read_end = bench::exported<End>("_EndRdSeqFrm");
    auto sprintf_peer = bench::peer<sprintf_t>("msvcrt.dll", "sprintf");

    static char record[1100], text[1001];
    memset(text, 'x', 1000);
    int one = 1, thousand = 1000;

    // The internal record is as long as the text, as sprintf's is.
    auto write_statement = [&](int count, int length) {
        if (count == 1)
            ini(code(kFormatText, kCharacter), format_a, 3);
        else
            ini(code(kFormatText, kCharacter), format_1000a, 7);
        ini(code(kInternal, kCharacter) | kLast, record, count * length);
        item(text, &count, length);
        end();
    };
    const std::vector<double> gfortran = bench::peer_figures("fortran_internal_gfortran.exe", "", 2);
    double ours = bench::ns_per_iteration(200000, [&](long) { write_statement(one, 8); });
    double peer = bench::ns_per_iteration(200000, [&](long) {
        text[8] = 0;
        sprintf_peer(record, "%s", text);
        text[8] = 'x';
    });
    bench::report("WRITE (internal, '(A)') 8 characters", ours, "msvcrt sprintf", peer);
    bench::report_beside_peer("WRITE (internal, '(A)') 8 characters", ours, "gfortran (mingw) under Wine", gfortran[0]);

    // WRITE (record, '(I8)') n
    auto item_i4 = bench::exported<Item>("_WrSeqFrmI4");
    ours = bench::ns_per_iteration(200000, [&](long i) {
        int value = static_cast<int>(i);
        ini(code(kFormatText, kCharacter), format_i8, 4);
        ini(code(kInternal, kCharacter) | kLast, record, 8);
        item_i4(&value, &one);
        end();
    });
    peer = bench::ns_per_iteration(200000, [&](long i) { sprintf_peer(record, "%8d", static_cast<int>(i)); });
    bench::report("WRITE (internal, '(I8)') an INTEGER*4", ours, "msvcrt sprintf", peer);
    bench::report_beside_peer("WRITE (internal, '(I8)') an INTEGER*4", ours, "gfortran (mingw) under Wine", gfortran[1]);

    ours = bench::ns_per_iteration(50000, [&](long) { write_statement(thousand, 1); });
    peer = bench::ns_per_iteration(50000, [&](long) {
        text[1000] = 0;
        sprintf_peer(record, "%s", text);
    });
    bench::report("array item of 1000 characters, one call", ours, "msvcrt sprintf", peer);

    // READ (record, *) values: 1000 INTEGER*4 values in one record. The peer
    // reads each from its own NUL-ended text (msvcrt's sscanf measures the
    // whole of its input first, so one text of all would cost its length each time).
    auto sscanf_peer = bench::peer<sscanf_t>("msvcrt.dll", "sscanf");
    auto read_i4 = bench::exported<Item>("_RdSeqFrmI4");
    auto list_ini = bench::exported<SpecifierC>("_IniRdSeqFrmC");
    std::string numbers, tokens;
    std::vector<size_t> starts;
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string((i * 7919) % 200000 - 100000);
        starts.push_back(tokens.size());
        numbers += n + (i % 10 == 9 ? "," : " ");
        tokens += n + '\0';
    }
    static int integers[1000], peer_integers[1000];
    ours = bench::ns_per_iteration(20000, [&](long) {
        list_ini(code(kInternal, kCharacter) | kLast, numbers.data(), static_cast<int>(numbers.size()));
        read_i4(integers, &thousand);
        read_end();
    });
    peer = bench::ns_per_iteration(20000, [&](long) {
        for (int i = 0; i < 1000; ++i)
            sscanf_peer(tokens.data() + starts[static_cast<size_t>(i)], "%d", &peer_integers[i]);
    });
    bench::report("list-directed READ of 1000 INTEGER*4", ours, "msvcrt sscanf", peer);
    if (memcmp(integers, peer_integers, sizeof integers) != 0) {
        std::printf("list-directed READ: values differ from sscanf's\n");
        return 1;
    }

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

    // OPEN (10, FILE=name); 1,000,000 x WRITE (10, '(...)'); CLOSE (10, STATUS='DELETE')
    auto specifier = bench::exported<Specifier>("_IniWrSeqFrm");
    auto open = bench::exported<SpecifierC>("_OpenC");
    auto close = bench::exported<SpecifierC>("_CloseC");
    std::vector<uint16_t> format = literal_format(kRecordText);
    const std::string file = temporary_name("broxlibc_records.txt");
    int unit = 10;
    double start = bench::now_seconds();
    open(code(kFile, kCharacter), const_cast<char *>(file.c_str()), static_cast<int>(file.size()));
    open(code(kUnit, kInteger4) | kLast, &unit, 0);
    for (long i = 0; i < kRecords; ++i) {
        specifier(code(kCompiledFormat, 0), format.data());
        specifier(code(kUnit, kInteger4) | kLast, &unit);
        end();
    }
    close(code(kStatus, kCharacter), const_cast<char *>("DELETE"), 6);
    close(code(kUnit, kInteger4) | kLast, &unit, 0);
    ours = (bench::now_seconds() - start) * 1e9 / kRecords;
    peer = bench::peer_figures("fortran_records_gfortran.exe", "\"" + temporary_name("gfortran_records.txt") + "\"", 1)[0];
    bench::report_beside_peer("formatted record to a disk file, one WRITE each", ours, "gfortran (mingw) under Wine", peer);

    // OPEN (10, FILE=name); WRITE (10, '(ES24.16)') x for each value; CLOSE;
    // the same under '(F12.4)'; then each file read back, READ (10, ...) x.
    const std::vector<double> values = real_values(kRecords);
    auto write_d8 = bench::exported<Item>("_WrSeqFrmD8");
    auto read_specifier = bench::exported<Specifier>("_IniRdSeqFrm");
    auto read_d8 = bench::exported<Item>("_RdSeqFrmD8");
    auto end_read = bench::exported<End>("_EndRdSeqFrm");
    struct real_file {
        const char *what;
        std::vector<uint16_t> format;
        std::string name;
        double write_ns, read_ns;
        long differ;
    };
    real_file files[2] = {{"'(ES24.16)'", real_format(kESwd, 24, 16), temporary_name("broxlibc_reals_es.txt"), 0, 0, 0},
                          {"'(F12.4)'", real_format(kFwd, 12, 4), temporary_name("broxlibc_reals_f.txt"), 0, 0, 0}};
    for (real_file &f : files) {
        start = bench::now_seconds();
        open(code(kFile, kCharacter), const_cast<char *>(f.name.c_str()), static_cast<int>(f.name.size()));
        open(code(kUnit, kInteger4) | kLast, &unit, 0);
        for (long i = 0; i < kRecords; ++i) {
            specifier(code(kCompiledFormat, 0), f.format.data());
            specifier(code(kUnit, kInteger4) | kLast, &unit);
            write_d8(const_cast<double *>(&values[static_cast<size_t>(i)]), &one);
            end();
        }
        close(code(kUnit, kInteger4) | kLast, &unit, 0);
        f.write_ns = (bench::now_seconds() - start) * 1e9 / kRecords;
        start = bench::now_seconds();
        open(code(kFile, kCharacter), const_cast<char *>(f.name.c_str()), static_cast<int>(f.name.size()));
        open(code(kUnit, kInteger4) | kLast, &unit, 0);
        for (long i = 0; i < kRecords; ++i) {
            double x = 0;
            read_specifier(code(kCompiledFormat, 0), f.format.data());
            read_specifier(code(kUnit, kInteger4) | kLast, &unit);
            read_d8(&x, &one);
            end_read();
            f.differ += x != values[static_cast<size_t>(i)];
        }
        close(code(kUnit, kInteger4) | kLast, &unit, 0);
        f.read_ns = (bench::now_seconds() - start) * 1e9 / kRecords;
    }
    const std::string peer_es = temporary_name("gfortran_reals_es.txt"), peer_f = temporary_name("gfortran_reals_f.txt");
    const std::vector<double> gfortran_reals =
        bench::peer_figures("fortran_reals_gfortran.exe", "\"" + peer_es + "\" \"" + peer_f + "\"", 5);
    const std::string peer_names[2] = {peer_es, peer_f};
    for (int i = 0; i < 2; ++i) {
        const real_file &f = files[i];
        const std::string label = std::string("REAL*8 to a disk file under ") + f.what + ", one WRITE each";
        bench::report_beside_peer(label.c_str(), f.write_ns, "gfortran (mingw) under Wine", gfortran_reals[i]);
        const std::string read_label = std::string("REAL*8 read back under ") + f.what + ", one READ each";
        bench::report_beside_peer(read_label.c_str(), f.read_ns, "gfortran (mingw) under Wine", gfortran_reals[2 + i]);
        const std::string ours_text = file_text(f.name), peer_text = file_text(peer_names[i]);
        if (i == 0)
            std::printf("  %s: %ld values read back other than written\n", f.what, f.differ);
        if (!peer_text.empty())
            std::printf("  %s: the file %s gfortran's, byte for byte\n", f.what,
                        ours_text == peer_text ? "is" : "is not");
        DeleteFileA(f.name.c_str());
        DeleteFileA(peer_names[i].c_str());
    }
    if (gfortran_reals[4] >= 0)
        std::printf("  gfortran: %.0f '(ES24.16)' values read back other than written\n", gfortran_reals[4]);

    const bool unformatted_ok = unformatted_records();
    return ios == -1 && unformatted_ok ? 0 : 1;
}
