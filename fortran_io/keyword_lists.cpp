// Keyword matching of CHARACTER specifier values, and the keyword lists of
// the specifiers with the error each raises for a value outside it.
#include "error_handler.h"
#include "io_platform.h"
#include "statement_block.h"

namespace {

constexpr int kLongestValue = 20;   // a value this long (after trailing blanks) matches nothing

// Indexed by KeywordList.
constexpr KeywordListEntry kKeywordLists[] = {
    {"UNKNOWN MODIFY NEW APPEND SCRATCH OLD READONLY REPLACE ", 152},
    {"UNFORMATTED FORMATTED PRINTER ", 151},
    {"DIRECT SEQUENTIAL TRANSPARENT APPEND ", 80},
    {"ZERO NULL ", 153},
    {"TTY PTR MPC SLP MT0 MT1 MT2 MT3 MT4 MT5 MT6 MT7 MLP FSC FSU SCR PTP MT10 MT11 MT12 MT13 TTYCO MT14 "
     "MT15 MT16 MT17 VERSATEC ",
     98},
    {"COMPAT DENYRW DENYWR DENYRD DENYNONE ", 207},
    {"ASIS REWIND APPEND ", 210},
    {"READ WRITE READWRITE ", 209},
    {"APOSTROPHE QUOTE NONE ", 211},
    {"YES NO ", 212},
    {"KEEP DELETE ", 152},
    {"YES NO ", 213},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The first keyword that begins with the value wins, so an abbreviation
// selects it. A value with no characters but blanks is no keyword at all.
void IO_find_list_entry(const char *value, const char *list, int &position, int valueLength, int listLength)
{
    position = -1;
    int n = valueLength;
    while (n > 0 && value[n - 1] == ' ')
        --n;
    if (n <= 0 || n >= kLongestValue)
        return;
    char wanted[kLongestValue];
    for (int i = 0; i < n; ++i)
        wanted[i] = upper(value[i]);

    int keyword = 1;
    for (int start = 0; start < listLength; ++keyword) {
        int end = start;
        while (end < listLength && list[end] != ' ')
            ++end;
        if (end - start >= n && memcmp(list + start, wanted, static_cast<size_t>(n)) == 0) {
            position = keyword;
            return;
        }
        start = end + 1;
    }
}

const KeywordListEntry &keyword_list(KeywordList list) { return kKeywordLists[static_cast<int>(list)]; }

int IO_lookup_keyword(KeywordList list, const char *value, int valueLength)
{
    const KeywordListEntry &entry = keyword_list(list);
    int position;
    IO_find_list_entry(value, entry.keywords, position, valueLength, static_cast<int>(strlen(entry.keywords)));
    if (position < 0)
        IO_error(entry.error);
    return position;
}
