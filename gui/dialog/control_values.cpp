// The texts controls show of their variables (control_values.h).
#include "control_values.h"

#include "ascii_case.h"
#include "info_table.h"
#include "razad_arguments.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// A formatted text in a block of its own size (malloc).
char *formatted(const char *format, ...)
{
    // Doubles a trial block from 64 bytes until the text fits; callers own the block and release
    // it with free.
    size_t size = 64;
    for (;;) {
        char *text = static_cast<char *>(malloc(size));
        confirm_value(text != nullptr);
        // The argument list is started anew for each attempt, because a formatting pass uses it
        // up.
        va_list arguments;
        va_start(arguments, format);
        const int length = dialog_format(text, size, format, arguments);
        va_end(arguments);
        // A negative length counts as not fitting, and one byte beyond the NUL must stay spare: 62
        // characters pass in 64 bytes, 63 go round again with 128.
        if (length >= 0 && static_cast<size_t>(length) + 1 < size)
            return text;
        free(text);
        size *= 2;
    }
}

// The source need not end at length, which lets settings_place_of cut the file name off the front
// of its spec.
char *copy_of(const char *text, size_t length)
{
    char *copy = static_cast<char *>(malloc(length + 1));
    confirm_value(copy != nullptr);
    if (length)
        memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool letter_or_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int compare_ignoring_case(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        // Compared as unsigned, so characters above 0x7F sort after ASCII whatever the sign of
        // char.
        const unsigned char x = static_cast<unsigned char>(lower_case(*a)),
                            y = static_cast<unsigned char>(lower_case(*b));
        if (x != y || !x)
            return x < y ? -1 : x > y ? 1 : 0;
    }
}

// The width of the fixed text of any double at precision 15, and its room.
constexpr size_t kFixedRoom = 340;

}  // namespace

// ---- Numbers ------------------------------------------------------------------------

size_t float_text_capacity(int32_t n) { return (n > 0 ? static_cast<size_t>(n) : 0) + kFixedRoom + 1; }

void float_text(char *buffer, double value, int32_t n, double limit)
{
    // 1. The fixed form.
    int32_t precision = n - 3;
    // The precision stays within 6 to 15: n = 5 gives 6, n = 10 gives 7, n = 30 gives 15.
    if (precision < 6)
        precision = 6;
    if (precision > 15)
        precision = 15;
    char fixed[kFixedRoom + 1];
    {
        char *text = formatted("%.*f", precision, value);
        strncpy(fixed, text, kFixedRoom);
        // strncpy writes no NUL when it fills its count, so the end is set by hand.
        fixed[kFixedRoom] = '\0';
        free(text);
    }
    // 2. Trailing zeros go, but not the digit right after the point; a final ".0" too.
    if (char *point = strchr(fixed, '.')) {
        size_t length = strlen(fixed);
        // The 2 stands for the point and one digit: "2.500000" becomes "2.5", while "3.000000"
        // stops at "3.0" and loses the rest below.
        while (length > static_cast<size_t>(point - fixed) + 2 && fixed[length - 1] == '0')
            fixed[--length] = '\0';
        if (length == static_cast<size_t>(point - fixed) + 2 && point[1] == '0')
            *point = '\0';
    }
    // 3. The point, or the last character.
    const char *point = strchr(fixed, '.');
    const size_t length = strlen(fixed);
    // The characters before the point, sign included. Without a point it is one less than the
    // length, so that p < n then means the whole text fits: "123" has p = 2 and passes for n = 3.
    const int64_t p = point ? point - fixed : int64_t(length) - 1;
    // 4.
    const bool exponent_letter = strpbrk(fixed, "eEdD") != nullptr;
    if (limit == 0.0)
        limit = 0.01;
    if (p < n && !exponent_letter && (std::fabs(value) >= limit || value == 0.0)) {
        // Excess decimals are cut, not rounded again: two thirds in a box of 5 is "0.666667" cut
        // to "0.666".
        const size_t kept = n > 0 && length > static_cast<size_t>(n) ? static_cast<size_t>(n) : length;
        memcpy(buffer, fixed, kept);
        buffer[kept] = '\0';
        return;
    }
    // 5. The exponent form, its precision lowered until it fits (a negative
    // one would mean six digits: none is the least).
    precision = n - 3 > 0 ? n - 3 : 0;
    // The minimum width pads a short exponent text with blanks on its left.
    const int32_t width = n - 1 > 0 ? n - 1 : 0;
    char *text = formatted("%*.*E", width, precision, value);
    int64_t over = int64_t(strlen(text)) - n;
    // For 123456789012 and n = 8, precision 5 gives "1.23457E+11", 3 too long with a two-digit
    // exponent. The jump goes to precision 3, still one too long, and the loop below ends at 2
    // with "1.23E+11".
    if (over > 1 && precision > 1) {
        // Each digit less shortens the text by one, and a rounding into the
        // next exponent lengthens it by one at most: no precision above
        // this one fits.
        int64_t start = precision - over + 1;
        precision = static_cast<int32_t>(start < 1 ? 1 : start);
        free(text);
        text = formatted("%*.*E", width, precision, value);
    }
    // Lowering stops at precision 1, so in a very narrow box the text can stay longer than n and
    // is copied whole. The buffer therefore needs float_text_capacity(n) bytes, not n + 1.
    while (int64_t(strlen(text)) > n && precision > 1) {
        --precision;
        free(text);
        text = formatted("%*.*E", width, precision, value);
    }
    strcpy(buffer, text);
    free(text);
}

void float_to_char(char *buffer, double value, int32_t n)
{
    // Without an information table the limit is 0, which float_text turns into 0.01.
    const double limit = info_buckets ? info_read_double("rf_exp_limit") : 0.0;
    float_text(buffer, value, n, limit);
}

int strcmp_ts(const char *a, const char *b)
{
    // After the common start only blanks may remain on either side: "ab" equals "ab  ", but "a"
    // differs from "a b".
    while (*a && *a == *b)
        ++a, ++b;
    while (*a == ' ')
        ++a;
    while (*b == ' ')
        ++b;
    return *a || *b ? 1 : 0;
}

int non_blank(const char *text)
{
    for (; text && *text; ++text)
        if (*text != ' ')
            return 1;
    return 0;
}

// ---- List boxes --------------------------------------------------------------------

namespace {

// Whether item i (0-based) reads as text.
bool item_is(const list_access &list, int32_t i, const char *text)
{
    // The length is compared first, so a missing item or one of another length costs no
    // allocation.
    const int32_t length = list.text_length(list.list, i);
    if (length < 0 || static_cast<size_t>(length) != strlen(text))
        return false;
    char *buffer = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    confirm_value(buffer != nullptr);
    list.get_text(list.list, i, buffer);
    buffer[length] = '\0';
    const bool same = strcmp(buffer, text) == 0;
    free(buffer);
    return same;
}

}  // namespace

void add_list_item(const list_access &list, const char *text, int32_t index)
{
    const int32_t at = index - 1;
    if (!text) {
        // The index stays put because each deletion moves the next item up into it; the loop ends
        // when nothing is left there.
        while (list.delete_item(list.list, at) >= 0) {
        }
        return;
    }
    if (strlen(text) > static_cast<size_t>(kLongestListItem)) {
        // Found while a message is handled: reported when the window takes it.
        defered_lumipane_error("%%LS item has more than 512 characters");
        return;
    }
    if (item_is(list, at, text))
        return;
    // With A, B, C shown and A, C wanted, index 2 deletes B and finds C already in place. With A,
    // X, C wanted, C does not match X, so X goes in before it. Past the end the deletion fails and
    // the text is simply inserted.
    if (list.delete_item(list.list, at) >= 0 && item_is(list, at, text))
        return;  // an item was removed from the array
    list.insert_item(list.list, at, text);
}

int32_t shown_item_count(const list_items &items)
{
    if (!items.items)
        return 0;
    if (items.item_length <= 0) {
        int32_t count = 0;
        for (const char *const *p = static_cast<const char *const *>(items.items); *p; ++p)
            ++count;
        return count;
    }
    const char *array = static_cast<const char *>(items.items);
    // Multiplied in 64 bits, as length times count may exceed 32.
    const int64_t total = int64_t(items.item_length) * (items.count > 0 ? items.count : 0);
    int64_t last = total - 1;
    while (last >= 0 && array[last] == ' ')
        --last;
    // With elements of 4 characters and the last non-blank at offset 9, 9 / 4 + 1 shows 3 items.
    // An all-blank array counts as 1, which the cap below lowers to 0 when count is 0.
    const int64_t shown = last < 0 ? 1 : last / items.item_length + 1;
    return static_cast<int32_t>(shown > items.count ? items.count : shown);
}

const char *item_text(const list_items &items, int32_t i, char *buffer)
{
    // A C item is the caller's own string and buffer is left untouched; a Fortran item keeps its
    // trailing blanks.
    if (items.item_length <= 0)
        return static_cast<const char *const *>(items.items)[i];
    memcpy(buffer, static_cast<const char *>(items.items) + int64_t(i) * items.item_length,
           static_cast<size_t>(items.item_length));
    buffer[items.item_length] = '\0';
    return buffer;
}

// ---- Parameter blocks ----------------------------------------------------------------

parameter *sort_parameter_block(parameter *list)
{
    if (!list || !list->next)
        return list;
    // The middle by slow and fast walkers.
    parameter *slow = list, *fast = list->next;
    // The fast walker starts one node ahead, so a list of two splits into one and one; from the
    // same node the first half would stay two long and the recursion would not end.
    while (fast && fast->next) {
        slow = slow->next;
        fast = fast->next->next;
    }
    parameter *second = slow->next;
    slow->next = nullptr;
    parameter *first = sort_parameter_block(list);
    second = sort_parameter_block(second);
    parameter *head = nullptr, **tail = &head;
    while (first && second) {
        // A tie takes from the second half, which puts the later of equal names first.
        parameter **taken = compare_ignoring_case(first->name, second->name) >= 0 ? &second : &first;
        *tail = *taken;
        // The tail moves on before the taken list does, while the node can still be reached
        // through it.
        tail = &(*taken)->next;
        *taken = (*taken)->next;
    }
    *tail = first ? first : second;
    return head;
}

char *describe_parameter(const parameter *p, int fortran)
{
    const char *name = p->name ? p->name : "";
    switch (p->kind) {
    case 1: {
        const int32_t value = p->value ? *static_cast<const int32_t *>(p->value) : 0;
        // A negative width selects the plain form without width or precision.
        if (p->width < 0)
            return formatted("%s = %d", name, value);
        return formatted("%s = %*.*d", name, p->width, p->precision, value);
    }
    case 2:
        return formatted("%s = %g", name, p->value ? *static_cast<const double *>(p->value) : 0.0);
    case 3: {
        const char *value = p->value ? static_cast<const char *>(p->value) : "";
        if (!fortran)
            return formatted("%s = %s", name, value);
        char *copy = fortran_string_copy(value, p->fortran_length);
        char *line = formatted("%s = %s", name, copy);
        free(copy);
        return line;
    }
    case 4: {
        // A choice outside the options shows none.
        const int32_t choice = p->value ? *static_cast<const int32_t *>(p->value) : 0;
        const char *option = "";
        // Choices count from 1 and the walk stops at the null end, so a choice of 0 or one too
        // large leaves the option empty without reading past the array.
        for (int32_t i = 0; p->choices && p->choices[i]; ++i)
            if (i == choice - 1)
                option = p->choices[i];
        return formatted("%s = %s", name, option);
    }
    default:
        return formatted("%s", name);
    }
}

// ---- The settings file ------------------------------------------------------------------

settings_place settings_place_of(const char *spec)
{
    const char *slash = strchr(spec, '/');
    const size_t name_length = slash ? static_cast<size_t>(slash - spec) : strlen(spec);
    settings_place place{};
    // The section keeps its case; only the file name is upper-cased: "setup/Print" gives
    // "SETUP.INI" and "Print".
    place.section = slash ? copy_of(slash + 1, strlen(slash + 1)) : copy_of("USER", 4);
    char *name = copy_of(spec, name_length);
    for (char *c = name; *c; ++c)
        *c = upper_case(*c);
    const char *dot = strchr(name, '.'), *backslash = strchr(name, '\\');
    // A first dot ahead of the first backslash belongs to a directory, so "..\app" still gets the
    // extension.
    if (!dot || (backslash && dot < backslash)) {
        place.file = static_cast<char *>(malloc(name_length + 5));
        confirm_value(place.file != nullptr);
        memcpy(place.file, name, name_length);
        // Five bytes, so that the NUL comes along with the extension.
        memcpy(place.file + name_length, ".INI", 5);
        free(name);
    } else {
        place.file = name;
    }
    return place;
}

void free_settings_place(settings_place &place)
{
    free(place.file);
    free(place.section);
    // Cleared pointers make a repeated call free only nulls.
    place = {};
}

char *settings_key_of(const char *text)
{
    const size_t length = text ? strlen(text) : 0;
    // Sized for the case that every character is kept; "Line width: 2" becomes "Linewidth2", and
    // null gives an empty key.
    char *key = static_cast<char *>(malloc(length + 1));
    confirm_value(key != nullptr);
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i)
        if (letter_or_digit(text[i]))
            key[kept++] = text[i];
    key[kept] = '\0';
    return key;
}

void prepare_save_name(char *&name)
{
    if (!name)
        return;
    char *key = settings_key_of(name);
    // The copy is handed over for release with the window, so callers must not free it; the
    // previous string is not freed here.
    discard_with_window(key);
    name = key;
}
