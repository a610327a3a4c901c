// Keyword matching of CHARACTER specifier values, and the keyword lists of
// the specifiers with the error each raises for a value outside it.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_block.h"

namespace {

constexpr int kLongestValue = 20;   // a value this long (after trailing blanks) matches nothing

// Indexed by KeywordList.
constexpr KeywordListEntry kKeywordLists[] = {
    {"UNKNOWN MODIFY NEW APPEND SCRATCH OLD READONLY REPLACE ", io_error::InvalidStatus},
    {"UNFORMATTED FORMATTED PRINTER ", io_error::InvalidForm},
    {"DIRECT SEQUENTIAL TRANSPARENT APPEND ", io_error::InvalidAccess},
    {"ZERO NULL ", io_error::InvalidBlank},
    {"TTY PTR MPC SLP MT0 MT1 MT2 MT3 MT4 MT5 MT6 MT7 MLP FSC FSU SCR PTP MT10 MT11 MT12 MT13 TTYCO MT14 "
     "MT15 MT16 MT17 VERSATEC ",
     io_error::InvalidFiletype},
    {"COMPAT DENYRW DENYWR DENYRD DENYNONE ", io_error::InvalidShare},
    {"ASIS REWIND APPEND ", io_error::InvalidPosition},
    {"READ WRITE READWRITE ", io_error::InvalidAction},
    {"APOSTROPHE QUOTE NONE ", io_error::InvalidDelim},
    {"YES NO ", io_error::InvalidPad},
    {"KEEP DELETE ", io_error::InvalidStatus},
    {"YES NO ", io_error::InvalidAdvance},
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
