// A deterministic HTML page of a given size, as hypertext resources hold:
// tags, attributes, indentation and prose from a small vocabulary. Used by
// the compressor's tests and its benchmark.
#pragma once

#include <cstdint>
#include <string>

namespace brox {

// Adds whole sections until the size is reached, then cuts the page there, so its end may fall
// inside a tag or word. The size only decides when to stop: a shorter page is the beginning of a
// longer one.
inline std::string html_sample(size_t size)
{
    static const char *const words[] = {
        "the", "window", "control", "of", "a", "program", "button", "and", "list", "to", "is", "box",
        "resource", "bitmap", "in", "text", "each", "which", "format", "call-back", "returns", "value",
        "when", "page", "picture", "menu", "item", "dialog", "with", "colour", "size", "for", "file"};
    static const char *const classes[] = {"note", "main", "index", "caption", "footer", "example"};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // The product wraps at 32 bits. The upper 16 bits are used because the low bits of such a
        // generator repeat after few steps.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    auto sentence = [&](std::string &out) {
        // 6 to 19 words, as next(14) gives 0 to 13.
        const uint32_t n = 6 + next(14);
        for (uint32_t i = 0; i < n; ++i) {
            std::string w = words[next(sizeof words / sizeof *words)];
            if (i == 0)
                w[0] = static_cast<char>(w[0] - 'a' + 'A');
            out += w;
            out += i + 1 < n ? " " : ". ";
        }
    };
    std::string page = "<html>\n<head>\n<title>Window controls</title>\n</head>\n<body bgcolor=\"#FFFFFF\">\n";
    for (int section = 1; page.size() < size; ++section) {
        page += "<h2><a name=\"s" + std::to_string(section) + "\">Section " + std::to_string(section) + "</a></h2>\n";
        page += "<div class=\"" + std::string(classes[next(6)]) + "\">\n";
        // The count is drawn once, in the loop's start; each draw advances the shared seed, so one
        // more or fewer changes what comes after it.
        for (uint32_t p = 1 + next(4); p > 0; --p) {
            page += "  <p>";
            for (uint32_t s = 1 + next(5); s > 0; --s)
                sentence(page);
            page += "See <a href=\"page" + std::to_string(next(500)) + ".htm\">more</a>.</p>\n";
        }
        // About one section in three gets a table, of 2 to 6 rows.
        if (next(3) == 0) {
            page += "  <table border=\"1\">\n";
            for (uint32_t r = 2 + next(5); r > 0; --r)
                page += "    <tr><td>" + std::to_string(next(10000)) + "</td><td>" +
                        words[next(sizeof words / sizeof *words)] + "</td></tr>\n";
            page += "  </table>\n";
        }
        page += "</div>\n";
    }
    page.resize(size);
    return page;
}

}  // namespace brox
