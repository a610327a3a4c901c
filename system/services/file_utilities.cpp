// C-callable file utilities: file dates and times in DOS form and as text,
// sizes, whole-file reading, log lines, the checksum pair, network drives,
// quotation marks, opening with missing directories made, and downloads.
#include "services.h"
#include "file_forms.h"
#include "system/base/base.h"
#include "include/dir.h"
#include "include/stdio.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <windows.h>
#include <wininet.h>

namespace {

constexpr size_t kPathArea = 256;
constexpr size_t kChecksumPiece = 4096;
constexpr DWORD kDownloadPiece = 8192;
constexpr DWORD_PTR kDownloadContext = 42;

// Takes the time from the directory entry without opening the file. A name with wildcards gives
// the first match.
bool last_write(const char *file, FILETIME *time)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(file, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    *time = entry.ftLastWriteTime;
    return true;
}

bool directory_exists(const char *name)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(name, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// WinINet, loaded on the first download: the library imports only the
// system's base DLLs.
struct internet_routines {
    // Each pointer must keep the WINAPI convention and the parameters of the export that
    // internet() assigns to it, as the casts there switch off type checking.
    HINTERNET(WINAPI *open)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
    HINTERNET(WINAPI *open_url)(HINTERNET, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
    BOOL(WINAPI *read)(HINTERNET, LPVOID, DWORD, LPDWORD);
    BOOL(WINAPI *query)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);
    BOOL(WINAPI *close)(HINTERNET);
};

// Succeeds when the five routines are all found, so callers need not test single pointers. The
// module is not freed, which keeps the pointers valid after the return.
bool internet(internet_routines &r)
{
    HMODULE module = LoadLibraryA("wininet.dll");
    if (!module)
        return false;
    r.open = reinterpret_cast<decltype(r.open)>(reinterpret_cast<void *>(GetProcAddress(module, "InternetOpenA")));
    r.open_url = reinterpret_cast<decltype(r.open_url)>(reinterpret_cast<void *>(GetProcAddress(module, "InternetOpenUrlA")));
    r.read = reinterpret_cast<decltype(r.read)>(reinterpret_cast<void *>(GetProcAddress(module, "InternetReadFile")));
    r.query = reinterpret_cast<decltype(r.query)>(reinterpret_cast<void *>(GetProcAddress(module, "HttpQueryInfoA")));
    r.close = reinterpret_cast<decltype(r.close)>(reinterpret_cast<void *>(GetProcAddress(module, "InternetCloseHandle")));
    return r.open && r.open_url && r.read && r.query && r.close;
}

// An HTTP answer outside 200-299; other schemes have no status.
bool refused(const internet_routines &r, HINTERNET request)
{
    // The number flag makes the query store a 32-bit value instead of text, so size must start as
    // the size of status.
    DWORD status = 0, size = sizeof status;
    // A failed query means there is no status to judge, and the download goes ahead.
    if (!r.query(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
        return false;
    return status < 200 || status > 299;
}

}  // namespace

extern "C" {

int get_file_date_time(const char *file, uint32_t *date, uint32_t *time)
{
    *date = *time = 0;
    FILETIME written, local;
    WORD d, t;
    // The stored time is UTC and must become local before it is packed. The chain stops at the
    // first failure, leaving both results 0; a year outside the DOS range, 1980 to 2107, fails in
    // the last step.
    if (!last_write(file, &written) || !FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &d, &t))
        return 0;
    *date = d;
    *time = t;
    return 1;
}

// The DOS date and time count as local time, as get_file_date_time gives them.
int set_file_date_time(const char *file, uint16_t date, uint16_t time)
{
    FILETIME written, local, universal;
    // last_write serves as an existence test here; its time is not used. The conversions run
    // before the file is opened, so a date that cannot be converted leaves it alone.
    if (!last_write(file, &written) || !DosDateTimeToFileTime(date, time, &local) ||
        !LocalFileTimeToFileTime(&local, &universal))
        return 0;
    // Sharing is 0, so this fails while another handle has the file open for reading or writing.
    HANDLE handle = CreateFileA(file, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // The two nulls keep the creation and last access times as they are.
    BOOL done = SetFileTime(handle, nullptr, nullptr, &universal);
    CloseHandle(handle);
    return done ? 1 : 0;
}

int dos_date_time_to_text(uint32_t date, uint32_t time, char *date_text, char *time_text)
{
    dos_date_text(date, date_text);
    dos_time_text(time, time_text);
    return 1;
}

int get_file_date_time_text(const char *file, char *date_text, char *time_text)
{
    uint32_t date, time;
    // On failure the two text buffers are left unwritten.
    if (!get_file_date_time(file, &date, &time))
        return 0;
    return dos_date_time_to_text(date, time, date_text, time_text);
}

int set_file_date_time_text(const char *file, const char *date_text, const char *time_text)
{
    uint16_t date, time;
    // The texts are checked before the file is looked up, so 0 can mean a bad text as well as a
    // missing file.
    if (!read_date_time_texts(date_text, time_text, &date, &time))
        return 0;
    return set_file_date_time(file, date, time);
}

void get_time(int32_t *year, int32_t *month, int32_t *day, int32_t *hour, int32_t *minute, int32_t *second)
{
    // One reading supplies the six values, so they belong to the same moment even when a minute or
    // day is just ending.
    local_date_time now;
    read_local_date_time(&now);
    *year = now.year;
    *month = now.month;
    *day = now.day;
    *hour = now.hour;
    *minute = now.minute;
    *second = now.second;
}

void get_now_file_date_time(uint32_t *date, uint32_t *time)
{
    local_date_time now;
    read_local_date_time(&now);
    *date = dos_date(now.year, now.month, now.day);
    *time = dos_time(now.hour, now.minute, now.second);
}

// Read while others read or write it.
int64_t get_file_size(const char *file)
{
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    DWORD high = 0;
    DWORD low = GetFileSize(handle, &high);
    CloseHandle(handle);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// The caller owns the block and frees it. It has no terminator and its length is not returned.
void *__read_file(const char *file)
{
    FILE *stream = fopen(file, "rb");
    if (!stream)
        return nullptr;
    fseek(stream, 0, SEEK_END);
    long length = ftell(stream);
    fseek(stream, 0, SEEK_SET);
    // An empty file gets a one-byte block, so null is kept for failure.
    void *block = length >= 0 ? malloc(static_cast<size_t>(length) ? static_cast<size_t>(length) : 1) : nullptr;
    if (block && length > 0 && fread(block, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length)) {
        free(block);
        block = nullptr;
    }
    fclose(stream);
    return block;
}

int log_event(const char *text, const char *file)
{
    FILE *stream = fopen(file, "a");
    if (!stream)
        return 0;
    size_t n = strlen(text);
    char *line = const_cast<char *>(text);
    // The test for n == 0 comes first because text[n - 1] would lie before the text. An empty text
    // is logged as a blank line.
    if (n == 0 || text[n - 1] != '\n') {
        line = static_cast<char *>(malloc(n + 2));
        if (!line) {
            fclose(stream);
            return 0;
        }
        memcpy(line, text, n);
        line[n++] = '\n';
        line[n] = 0;
    }
    // Text and line end go out in one write, so the count covers both; the pointer comparison
    // below frees the line only if it was allocated here.
    size_t written = fwrite(line, 1, n, stream);
    if (line != text)
        free(line);
    fclose(stream);
    return written == n ? 1 : 0;
}

void file_checksum(const char *file, uint32_t pair[2])
{
    // A file that cannot be opened gives {0, 0}, the same pair as an empty one.
    pair[0] = pair[1] = 0;
    FILE *stream = fopen(file, "rb");
    if (!stream)
        return;
    checksum_state state;
    unsigned char piece[kChecksumPiece];
    for (;;) {
        memset(piece, 0, sizeof piece);
        // The piece size is a multiple of 4 and fread falls short only at the end or on an error,
        // so words stay aligned: 4099 bytes come as 4096 and 3.
        size_t n = fread(piece, 1, sizeof piece, stream);
        if (n == 0)
            break;
        checksum_piece(state, piece, n);
    }
    fclose(stream);
    checksum_result(state, pair);
}

int disk_is_remote(char letter)
{
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    // GetDriveTypeA expects a root path with its closing backslash, such as "c:\".
    const char root[4] = {letter, ':', '\\', 0};
    return GetDriveTypeA(root) == DRIVE_REMOTE ? 1 : 0;
}

void __dquote_string(char *text, char *out) { dquote(text, out); }

void __dunquote_string(char *text, char *out) { dunquote(text, out); }

// A name of 256 characters or more gives null before any directory is made.
FILE *open_file_path(const char *file, const char *mode)
{
    if (FILE *stream = fopen(file, mode))
        return stream;
    char path[kPathArea];
    size_t n = strlen(file);
    if (n >= kPathArea)
        return nullptr;
    memcpy(path, file, n + 1);
    char *first = strchr(path, '\\');
    if (!first)
        return nullptr;
    // Starts at the second backslash, taking the part before the first as present. "C:\a\b\f.txt"
    // tests or makes "C:\a", then "C:\a\b"; the last part is the file name. Each backslash is put
    // back before the next step, and directories already made stay when a later one fails.
    for (char *cut = strchr(first + 1, '\\'); cut; cut = strchr(cut + 1, '\\')) {
        *cut = 0;
        bool ok = directory_exists(path) || mkdir(path) == 0;
        *cut = '\\';
        if (!ok)
            return nullptr;
    }
    return fopen(file, mode);
}

// An HTTP answer outside 200-299 gives 1 and no file.
void __read_url(const char *url, const char *file, int32_t binary, int32_t *error)
{
    *error = 1;
    internet_routines r;
    if (!internet(r))
        return;
    HINTERNET session = r.open("XXX", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session)
        return;
    HINTERNET request = r.open_url(session, url, nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, kDownloadContext);
    if (!request) {
        r.close(session);
        return;
    }
    // The status is checked before fopen, so a refused request does not empty an existing file.
    FILE *stream = refused(r, request) ? nullptr : fopen(file, binary ? "wb" : "w");
    if (stream) {
        char *piece = static_cast<char *>(malloc(kDownloadPiece));
        // Error turns 0 only when a read succeeds with no bytes, which marks the end of the data.
        // A failed allocation, read or write leaves it 1, and the part already written stays in
        // the file.
        for (DWORD got = 0; piece;) {
            if (!r.read(request, piece, kDownloadPiece, &got))
                break;
            if (got == 0) {
                *error = 0;
                break;
            }
            if (fwrite(piece, 1, got, stream) != got)
                break;
        }
        free(piece);
        fclose(stream);
    }
    // The request was opened from the session, so it is closed first.
    r.close(request);
    r.close(session);
}

}  // extern "C"
