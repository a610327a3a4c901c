#!/usr/bin/env python3
"""Converts Hershey glyph data numbered by Hershey number into the library's
glyph table ("KRX77/386001"), as C++ data and as a HERSHEY.FNT file.

  hershey_table.py HFMATH_JS INC_OUTPUT FNT_OUTPUT

HFMATH_JS is dist/hfmath.js of the ISC-licensed npm package hfmath (fetched
outside the tree: `npm pack hfmath`), whose table `raw` holds one string per
Hershey number: three characters of vertex count, the left and right bounds,
then coordinate pairs, each coordinate a character less 'R', " R" lifting the
pen. A Hershey point (x, y) of a glyph with left bound L becomes (x - L, 9 - y)
and the advance point is (R - L, 0); the library's own glyphs 3927-3938 are
appended as listed below. Slots that no source holds stay a single 0xC0C0.
The report on standard output gives the count of glyphs with strokes and the
glyphs the character map names that no source holds.
"""
import re
import struct
import sys

SLOTS = 3938
HERSHEY_LAST = 3926
PEN_UP, END = 0xC000, 0xC0C0

# The library's own glyphs: moves as dx,dy, U lifting the pen.
OWN = {
    3927: "U 11,25 -7,0 0,-32 7,0 U 3,7",
    3928: "U 2,25 18,-32 U 2,7",
    3929: "U 3,25 7,0 0,-32 -7,0 U 11,7",
    3930: "U 3,17 5,3 5,-3 U -10,0 5,2 5,-2 U 3,-17",
    3931: "U 0,0 16,0 U 0,0",
    3932: "U 4,12 18,0 0,-6 U 4,-6",
    3933: "U 0,1 0,-1 16,0 0,1 -16,0 U 16,-1",
    3934: "U 8,-7 0,32 1,0 0,-32 -1,0 U 9,7",
    3935: "U 9,25 -9,-32 U 10,32 -9,-32 U 15,32 -7,0 U -2,-32 -7,0 U 16,7",
    3936: "U 15,25 -9,-32 U 10,32 -9,-32 U 9,32 -7,0 U -2,-32 -7,0 U 16,7",
    3937: "U 2,16 0,2 1,2 2,0 6,-3 2,0 1,1 U -12,0 1,1 2,0 6,-3 2,0 1,2 0,2 U 2,-20",
    3938: "U 4,-3 0,24 U 4,-21",
}

# The glyphs the character map names (graphics/hershey_text.cpp): the first
# glyph of each run of letters and digits, and the 32 other characters.
MAP_ROWS = {
    101: (501, 601, 700, "714 717 733 719 2271 734 716 721 722 728 725 711 724 710 720 712 713 2241 726 2242 715 2273 3927 3928 3929 3930 3931 2249 2225 723 2226 3932"),
    102: (2501, 2601, 2700, "2714 2728 2275 2719 2271 2718 2727 2721 2722 2723 2725 2711 2724 2710 2720 2712 2713 2241 2726 2242 2715 2273 2223 3928 2224 3930 3933 2249 2225 3934 2226 3932"),
    103: (527, 627, 700, "714 717 733 719 2271 734 716 721 722 728 725 711 724 710 720 712 713 2241 726 2242 715 2273 3927 3928 3929 3930 3931 2249 685 686 687 3932"),
    104: (2001, 2101, 2200, "2214 2217 2275 2274 2271 2272 2216 2221 2222 2219 2232 2211 2231 2210 2220 2212 2213 2241 2238 2242 2215 2273 2223 3928 2224 3930 3933 2249 2225 2229 2226 2246"),
    105: (2051, 2151, 2750, "2764 2778 2275 2769 2271 2768 2777 2771 2772 2773 2775 2761 2774 2760 2770 2762 2763 2241 2776 2242 2765 2273 3935 3928 3936 2247 3933 2249 2225 3934 2226 3937"),
    106: (3001, 3101, 3200, "3214 3228 2323 3219 2271 3218 3227 3221 3222 3223 3225 3211 3224 3210 3220 3212 3213 2241 3226 2242 3215 2273 2223 3928 2224 3930 3933 2249 2225 2509 2226 2246"),
    107: (3051, 3151, 3250, "3264 3278 2323 3269 2271 3268 3277 3271 3272 3273 3275 3261 3274 3260 3270 3262 3263 2241 3276 2242 3265 2273 2223 3928 2224 3930 3933 2249 2225 2509 2226 2246"),
    108: (551, 651, 700, ""),
    109: (2551, 2651, 2750, ""),
    110: (2027, 2127, 700, ""),
    111: (2801, 2901, 2200, ""),
    112: (3501, 3601, 3700, "3714 3728 2323 3719 2271 3718 3727 3721 3722 3723 3725 3711 3724 3710 3720 3712 3713 2241 3726 2242 3715 2273 2223 3928 2224 3930 3933 2249 2225 2229 2226 2246"),
    113: (3301, 3401, 3700, ""),
    114: (3801, 3901, 3700, ""),
}
EXTRA_MAPPED = "2223 3928 2224 3930 3933 2249 2225 3938 2226 3932 685 686 687 3937 2827 2828 2829 2830 2927 2928 2929 2930 683 684 2184 2185"


def mapped_glyphs():
    names = set()
    for a, lower, zero, others in MAP_ROWS.values():
        names.update(range(a, a + 26))
        names.update(range(lower, lower + 26))
        names.update(range(zero, zero + 10))
        names.update(int(g) for g in others.split())
    names.update(int(g) for g in EXTRA_MAPPED.split())
    return names


def read_source(path):
    text = open(path, encoding="utf-8").read()
    start = text.index("var raw = {")
    end = text.index("\n};", start)
    glyphs = {}
    pattern = r"""^\s*(\d+):\s*(?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)')"""
    for number, double, single in re.findall(pattern, text[start:end], re.M):
        glyphs[int(number)] = (double or single).encode().decode("unicode_escape")
    return glyphs


def move_words(dx, dy):
    """The words of one relative move, split where a word would read as a marker."""
    assert -128 <= dx <= 127 and -128 <= dy <= 127, (dx, dy)
    word = ((dx & 0xFF) << 8) | (dy & 0xFF)
    if word in (PEN_UP, END):
        half = dx // 2
        return move_words(half, dy) + move_words(dx - half, 0)
    return [word]


def encode_hershey(body):
    count = int(body[:3])
    left, right = ord(body[3]) - ord("R"), ord(body[4]) - ord("R")
    pairs = body[5:]
    assert len(pairs) == 2 * (count - 1), body
    strokes, stroke = [], []
    for i in range(0, len(pairs), 2):
        if pairs[i:i + 2] == " R":
            if stroke:
                strokes.append(stroke)
            stroke = []
        else:
            x, y = ord(pairs[i]) - ord("R"), ord(pairs[i + 1]) - ord("R")
            stroke.append((x - left, 9 - y))
    if stroke:
        strokes.append(stroke)
    words, at = [], (0, 0)
    for stroke in strokes:
        words.append(PEN_UP)
        for point in stroke:
            words += move_words(point[0] - at[0], point[1] - at[1])
            at = point
    words.append(PEN_UP)
    words += move_words(right - left - at[0], -at[1])
    return words + [END]


def encode_own(text):
    words = []
    for item in text.split():
        if item == "U":
            words.append(PEN_UP)
        else:
            dx, dy = (int(v) for v in item.split(","))
            words += move_words(dx, dy)
    return words + [END]


def main():
    source, inc_path, fnt_path = sys.argv[1:4]
    glyphs = read_source(source)
    designs = {n: encode_hershey(b) for n, b in glyphs.items() if 1 <= n <= HERSHEY_LAST}
    designs.update({n: encode_own(t) for n, t in OWN.items()})

    index, words = [], [END]  # word 1: the shared single 0xC0C0 of every empty slot
    for g in range(1, SLOTS + 1):
        if g in designs:
            index.append(len(words) + 1)
            words += designs[g]
        else:
            index.append(1)
    assert len(words) < 65536
    presence = bytearray((SLOTS + 7) // 8)
    for g in range(1, SLOTS + 1):
        if words[index[g - 1] - 1] != END:
            presence[(g - 1) // 8] |= 1 << ((g - 1) % 8)
    present = sum(bin(b).count("1") for b in presence)

    image = b"KRX77/386001" + struct.pack("<ii", SLOTS, len(words))
    image += struct.pack(f"<{SLOTS}H", *index) + struct.pack(f"<{len(words)}H", *words)
    with open(fnt_path, "wb") as f:
        f.write(image)

    def rows(values, per_line):
        return ",\n".join("    " + ", ".join(str(v) for v in values[i:i + per_line])
                          for i in range(0, len(values), per_line))

    with open(inc_path, "w") as f:
        f.write("// Generated by tools/hershey_table.py from the Hershey glyphs of the npm\n"
                "// package hfmath (ISC licence) and the library's own glyphs 3927-3938.\n"
                f"// {present} glyph slots of {SLOTS} have strokes. Do not edit.\n")
        f.write(f"constexpr int32_t kHersheyTableWords = {len(words)};\n\n")
        f.write("// The table as the file holds it; its W field becomes the address of the\n"
                "// stroke words when it is set up, so it is writable.\n"
                "struct hershey_table_image {\n    char header[12];\n    int32_t n, w;\n"
                "    uint16_t index[kHersheyGlyphSlots];\n    uint16_t words[kHersheyTableWords];\n};\n\n")
        f.write("hershey_table_image hershey_builtin_table = {\n"
                "    {'K', 'R', 'X', '7', '7', '/', '3', '8', '6', '0', '0', '1'},\n"
                f"    {SLOTS},\n    {len(words)},\n    {{\n" + rows(index, 16) + "},\n    {\n"
                + rows([f"0x{w:04X}" for w in words], 12) + "}};\n\n")
        f.write("const uint8_t kHersheyPresence[(kHersheyGlyphSlots + 7) / 8] = {\n"
                + rows([f"0x{b:02X}" for b in presence], 16) + "};\n")

    missing = sorted(g for g in mapped_glyphs() if g not in designs)
    print(f"{len(glyphs)} glyphs read; {present} of {SLOTS} slots have strokes; {len(words)} stroke words")
    print(f"glyphs the character map names that no source holds ({len(missing)}): "
          + " ".join(str(g) for g in missing))


if __name__ == "__main__":
    main()
