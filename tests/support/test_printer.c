/* The test printer (test_printer.h). Windows calls alone (wsprintfA for
 * the texts), so that programs built against the library alone link it. */
#include "test_printer.h"

#include <windows.h>
#include <winspool.h>

#define DRIVER_NAME "Wine PostScript Driver"
#define PPD_NAME "ghostpdf.ppd"

/* Returns 0 so that a caller can report and give up in one statement. The error code is read
   before anything is written, so call this straight after the failing call. */
static int fail(const char *what)
{
    char line[300];
    DWORD written;
    int n = wsprintfA(line, "test printer: %s failed (error %lu)\n", what, GetLastError());
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, (DWORD)n, &written, NULL);
    return 0;
}

/* ghostscript's ghostpdf.ppd, whatever its version folder. */
static int find_ppd(char *path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\usr\\share\\ghostscript\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int ok = 0;
    /* FindFirstFileA has already delivered the first entry, hence the test at the end. Plain files
       and names starting with a dot are skipped; the search stops at the first folder that holds
       the description, leaving its full path in `path`. */
    do {
        if (found.cFileName[0] == '.' || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        wsprintfA(path, "Z:\\usr\\share\\ghostscript\\%s\\lib\\" PPD_NAME, found.cFileName);
        ok = GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    } while (!ok && FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

static int install_driver(void)
{
    char directory[MAX_PATH], ppd[MAX_PATH], target[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(NULL, NULL, 1, (BYTE *)directory, sizeof directory, &needed))
        return fail("GetPrinterDriverDirectoryA");
    /* The subfolder "3" goes with cVersion 3 below. The result of creating it is ignored because
       it may exist already; if it is really absent, the copy fails and is reported. */
    wsprintfA(target, "%s\\3", directory);
    CreateDirectoryA(target, NULL);
    if (!find_ppd(ppd))
        return fail("finding ghostscript's " PPD_NAME);
    wsprintfA(target, "%s\\3\\" PPD_NAME, directory);
    /* FALSE lets the copy replace one left by an earlier install. */
    if (!CopyFileA(ppd, target, FALSE))
        return fail("copying the printer description");
    DRIVER_INFO_3A driver = {0};
    driver.cVersion = 3;
    driver.pName = DRIVER_NAME;
    driver.pEnvironment = NULL;
    driver.pDriverPath = "wineps.drv";
    driver.pDataFile = PPD_NAME;
    driver.pConfigFile = "wineps.drv";
    if (!AddPrinterDriverExA(NULL, 3, (BYTE *)&driver, APD_COPY_NEW_FILES) &&
        GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
        return fail("AddPrinterDriverExA");
    return 1;
}

int brox_test_printer_install(const char *name, const char *port_file)
{
    /* The port file is written over without being cut, so the tail of an older, longer job would
       otherwise stay behind the new one. */
    DeleteFileA(port_file);
    if (!install_driver())
        return 0;
    PRINTER_INFO_2A info = {0};
    info.pPrinterName = (char *)name;
    info.pPortName = (char *)port_file;
    info.pDriverName = DRIVER_NAME;
    info.pPrintProcessor = "WinPrint";
    info.pDatatype = "RAW";
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterA(NULL, 2, (BYTE *)&info);
    /* A printer that is already there counts as success, which makes a repeated install possible;
       the default printer and the "devices" entry are set again in either case. */
    if (printer)
        ClosePrinter(printer);
    else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
        return fail("AddPrinterA");
    if (!SetDefaultPrinterA(name))
        return fail("SetDefaultPrinterA");
    /* The entry has the form "driver,port"; the 16 extra bytes hold the 11 characters of
       "WINEPS.DRV," and the terminator. */
    char device[MAX_PATH + 16];
    wsprintfA(device, "WINEPS.DRV,%s", port_file);
    WriteProfileStringA("devices", name, device);
    return 1;
}

void brox_test_printer_remove_all(void)
{
    DWORD needed = 0, count = 0;
    /* Called without a buffer, this fails but stores the size to allocate; a size of 0 means there
       are no printers to remove. */
    EnumPrintersA(PRINTER_ENUM_LOCAL, NULL, 4, NULL, 0, &needed, &count);
    if (!needed)
        return;
    BYTE *buffer = (BYTE *)HeapAlloc(GetProcessHeap(), 0, needed);
    if (buffer && EnumPrintersA(PRINTER_ENUM_LOCAL, NULL, 4, buffer, needed, &needed, &count)) {
        PRINTER_INFO_4A *printers = (PRINTER_INFO_4A *)buffer;
        for (DWORD i = 0; i < count; ++i) {
            HANDLE printer;
            /* DeletePrinter needs a handle opened with administrative rights; the default access
               would not do. */
            PRINTER_DEFAULTSA access = {NULL, NULL, PRINTER_ALL_ACCESS};
            if (OpenPrinterA(printers[i].pPrinterName, &printer, &access)) {
                DeletePrinter(printer);
                ClosePrinter(printer);
            }
            /* A NULL value deletes the key. This is done even for a printer that could not be
               opened. */
            WriteProfileStringA("devices", printers[i].pPrinterName, NULL);
        }
    }
    HeapFree(GetProcessHeap(), 0, buffer);
}

int brox_test_printer_pages(const char *file)
{
    HANDLE job = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (job == INVALID_HANDLE_VALUE)
        return -1;
    DWORD size = GetFileSize(job, NULL), got = 0;
    /* The extra byte keeps the allocation above zero for an empty file, which then runs through no
       search step and yields -1, as does a failed read. */
    char *text = size != INVALID_FILE_SIZE ? HeapAlloc(GetProcessHeap(), 0, size + 1) : NULL;
    if (text && !ReadFile(job, text, size, &got, NULL))
        got = 0;
    CloseHandle(job);
    if (!text)
        return -1;
    static const char kPages[] = "%%Pages: ";
    const DWORD n = sizeof kPages - 1;
    int pages = -1;
    /* `at + n < got` guarantees that the character after the marker was read. "%%Pages: 12" gives
       1, then 12; "%%Pages: (atend)" is passed over because no digit follows, so a count further
       down is found. The first count ends the search. */
    for (DWORD at = 0; at + n < got && pages < 0; ++at) {
        DWORD i = 0;
        while (i < n && text[at + i] == kPages[i])
            ++i;
        if (i < n || text[at + n] < '0' || text[at + n] > '9')
            continue;
        pages = 0;
        for (DWORD d = at + n; d < got && text[d] >= '0' && text[d] <= '9'; ++d)
            pages = pages * 10 + (text[d] - '0');
    }
    HeapFree(GetProcessHeap(), 0, text);
    return pages;
}
