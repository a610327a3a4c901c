// The ASCII case of the dialog builder's names, keywords and codes.
// Pure and header-only, so the smallest native builds can use it.
#pragma once

constexpr char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal but for the case of their letters.
inline bool same_ignoring_case(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (upper_case(*a) != upper_case(*b))
            return false;
    return *a == *b;
}
