// The character intrinsics that compiled code calls by reference: INDEX,
// SCAN, VERIFY, ADJUSTL, ADJUSTR, REPEAT and GETSTR#. CHARACTER arguments are
// an address and a length passed after the explicit arguments; a CHARACTER
// result arrives as its address and length in front of them. Positions count
// from 1; 0 means nothing found.
#include <cstdint>

namespace {

constexpr char kBlank = ' ';

// A LOGICAL argument is true when bit 0 of its first byte is set.
bool is_true(const void *logical) { return *static_cast<const unsigned char *>(logical) & 1; }

bool matches_at(const char *string, const char *substring, int length)
{
    for (int i = 0; i < length; ++i)
        if (string[i] != substring[i])
            return false;
    return true;
}

// The first (or, scanning back, the last) candidate position at which
// SUBSTRING occurs; the candidates are 1 to ls - lsub + 1.
int find(const char *string, int ls, const char *substring, int lsub, bool back)
{
    if (lsub > ls)
        return 0;
    if (lsub <= 0)
        return back ? ls + 1 : 1;
    const int last = ls - lsub;
    const int step = back ? -1 : 1;
    for (int at = back ? last : 0; at >= 0 && at <= last; at += step)
        if (string[at] == substring[0] && matches_at(string + at, substring, lsub))
            return at + 1;
    return 0;
}

// Membership of a byte in SET: compared directly while the length product
// is small, through a 256-bit table otherwise.
class character_set {
public:
    character_set(const char *set, int length, int string_length) : set_(set), length_(length)
    {
        uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(string_length)) * static_cast<uint32_t>(length);
        direct_ = product <= UINT32_MAX && static_cast<int32_t>(product) < 30;
        if (direct_)
            return;
        for (auto &word : bits_)
            word = 0;
        for (int i = 0; i < length; ++i) {
            auto byte = static_cast<unsigned char>(set[i]);
            bits_[byte >> 5] |= 1u << (byte & 31);
        }
    }

    bool contains(char c) const
    {
        if (!direct_) {
            auto byte = static_cast<unsigned char>(c);
            return bits_[byte >> 5] & (1u << (byte & 31));
        }
        for (int i = length_ - 1; i >= 0; --i)
            if (set_[i] == c)
                return true;
        return false;
    }

private:
    const char *set_;
    int length_;
    bool direct_;
    uint32_t bits_[8];
};

// The first position visited (from the left, or from the right with BACK)
// whose character is (SCAN) or is not (VERIFY) in SET.
int scan_for(const char *string, int ls, const char *set, int lset, bool back, bool member)
{
    const character_set members(set, lset, ls);
    for (int i = 0; i < ls; ++i) {
        int at = back ? ls - 1 - i : i;
        if (members.contains(string[at]) == member)
            return at + 1;
    }
    return 0;
}

void fill_blanks(char *result, int length)
{
    for (int i = 0; i < length; ++i)
        result[i] = kBlank;
}

}  // namespace

extern "C" {

// INDEX#, JNDEX#: the first occurrence of SUBSTRING.
int index_intrinsic(const char *string, const char *substring, int ls, int lsub)
{
    return find(string, ls, substring, lsub, false);
}

// INDEX9#: INDEX with BACK.
int index9_intrinsic(const char *string, const char *substring, const void *back, int ls, int lsub)
{
    return find(string, ls, substring, lsub, is_true(back));
}

int scan_intrinsic(const char *string, const char *set, const void *back, int ls, int lset)
{
    if (ls <= 0 || lset <= 0)
        return 0;
    return scan_for(string, ls, set, lset, is_true(back), true);
}

int verify_intrinsic(const char *string, const char *set, const void *back, int ls, int lset)
{
    if (ls <= 0)
        return 0;
    if (lset <= 0)
        return is_true(back) ? ls : 1;
    return scan_for(string, ls, set, lset, is_true(back), false);
}

// ADJUSTL#: leading blanks moved to the end.
char *adjustl_intrinsic(char *result, int lr, const char *string, int ls)
{
    if (ls <= 0)
        return result;
    fill_blanks(result, lr);
    int first = 0;
    while (first < ls && string[first] == kBlank)
        ++first;
    for (int i = first, out = 0; i < ls && out < lr; ++i, ++out)
        result[out] = string[i];
    return result;
}

// ADJUSTR#: trailing blanks moved to the front; when the result is shorter,
// the leftmost characters are the ones dropped.
char *adjustr_intrinsic(char *result, int lr, const char *string, int ls)
{
    if (ls <= 0)
        return result;
    fill_blanks(result, lr);
    int last = ls - 1;
    while (last >= 0 && string[last] == kBlank)
        --last;
    for (int i = last, out = lr - 1; i >= 0 && out >= 0; --i, --out)
        result[out] = string[i];
    return result;
}

// REPEAT#: STRING NCOPIES times end to end. NCOPIES is read whole, and no
// more than the result's length is written.
char *repeat_intrinsic(char *result, int lr, const char *string, const int32_t *ncopies, int ls)
{
    if (ls <= 0 || *ncopies <= 0)
        return result;
    int64_t total = static_cast<int64_t>(ls) * *ncopies;
    if (total > lr)
        total = lr > 0 ? lr : 0;
    for (int64_t at = 0; at < total; at += ls)
        for (int i = 0; i < ls && at + i < total; ++i)
            result[at + i] = string[i];
    return result;
}

// GETSTR#: the NUL-ended C string whose address is in the cell, blank-padded.
char *getstr_intrinsic(char *result, int lr, char *const *cell)
{
    fill_blanks(result, lr);
    const char *text = *cell;
    for (int i = 0; i < lr && text[i] != 0; ++i)
        result[i] = text[i];
    return result;
}

}  // extern "C"
