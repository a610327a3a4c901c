#!/usr/bin/env python3
"""Writes intrinsics/maths/maths_tables.S: the constants and tables of the
x87 kernels that work by table and polynomial (arc tangent, arc sine,
hyperbolic tangent, the natural and accurate base-2 logarithms and the
exponential), each value rounded to the 80-bit format (64-bit significand),
a pair where a value needs more: hi in 80 bits and lo = the rest rounded to
a double. Every value is written by its bits, with the value beside it.

  maths_tables.py OUTPUT          write the file (needs mpmath)
  maths_tables.py --check FILE    compare FILE with the tables written now:
                                  exit 1 on a difference; without mpmath say
                                  so and exit 0
"""
import difflib
import sys

try:
    from mpmath import mp, mpf, atan, tanh, taylor, pade, log, exp, ldexp, frexp, floor, nint
except ImportError:
    mp = None


def round_bits(v, bits):
    """v rounded to nearest with a `bits`-bit significand."""
    v = mpf(v)
    if v == 0:
        return mpf(0)
    m, e = frexp(v)                     # v = m * 2^e, 0.5 <= |m| < 1
    return ldexp(nint(ldexp(m, bits)), e - bits)


def x87_bits(v):
    """The significand and the sign and exponent word of v rounded to 64 bits."""
    v = round_bits(v, 64)
    if v == 0:
        return 0, 0
    m, e = frexp(abs(v))                # m in [0.5, 1): 64 bits
    return int(ldexp(m, 64)), (0x8000 if v < 0 else 0) | (e - 1 + 16383)


def x87_text(v):
    """v rounded to 64 bits as a hexadecimal floating literal, exactly."""
    n, word = x87_bits(v)
    if n == 0:
        return "0.0"
    digits = "%016X" % n                # first digit 8..F
    return "%s0x%s.%sp%+d" % ("-" if word & 0x8000 else "", digits[0], digits[1:], (word & 0x7FFF) - 16383 - 3)


def x87(v):
    """An 80-bit value as the operands of x87_extended."""
    n, word = x87_bits(v)
    return "0x%016X, 0x%04X" % (n, word)


def double_bits(v):
    v = round_bits(v, 53)
    if v == 0:
        return 0
    m, e = frexp(abs(v))
    n = int(ldexp(m, 53))               # 2^52 <= n < 2^53
    assert -1021 <= e <= 1024, v        # normal
    return (1 << 63 if v < 0 else 0) | (e - 1 + 1023) << 52 | (n - (1 << 52))


def double_text(v):
    bits = double_bits(v)
    if bits == 0:
        return "0.0"
    return "%s0x1.%013Xp%+d" % ("-" if bits >> 63 else "", bits & ((1 << 52) - 1), (bits >> 52 & 0x7FF) - 1023)


def double(v):
    return "0x%016X" % double_bits(v)


def single(v):
    """A float that v is exactly, by its bits."""
    v = mpf(v)
    assert round_bits(v, 24) == v, v
    if v == 0:
        return "0x00000000"
    m, e = frexp(abs(v))
    n = int(ldexp(m, 24))               # 2^23 <= n < 2^24
    assert -125 <= e <= 128, v
    return "0x%08X" % ((1 << 31 if v < 0 else 0) | (e - 1 + 127) << 23 | (n - (1 << 23)))


def table(out, name, comment):
    out.append("// " + comment)
    out.append("    constant _%s, 6" % name)


def extended_array(out, name, values, comment):
    table(out, name, comment)
    for v in values:
        out.append("    x87_extended %s    // %s" % (x87(v), x87_text(v)))
    out.append("")


def double_array(out, name, values, comment):
    table(out, name, comment)
    for v in values:
        out.append("    .quad %s    // %s" % (double(v), double_text(v)))
    out.append("")


def pair_table(out, name, values, comment):
    table(out, name, comment)
    for v in values:
        hi = round_bits(v, 64)
        out.append("    x87_pair %s, %s    // %s, %s" % (x87(hi), double(v - hi), x87_text(hi), double_text(v - hi)))
    out.append("")


def main():
    out = [
        "// Tables and coefficients of the x87 kernels that work by table and",
        "// polynomial. Written by tools/maths_tables.py: change that, not this.",
        "// Each value is written by its bits (x87_extended: significand, then sign",
        "// and exponent), its value beside it; every table starts 64 bytes aligned.",
        '#include "x87_macros.inc"',
        "",
        "// A value to more than 64 bits: hi in the 80-bit format at byte 0 (10",
        "// bytes used), lo the rest as a double at byte 16; 24 bytes an entry.",
        ".macro x87_pair significand, sign_exponent, low",
        "    x87_extended \\significand, \\sign_exponent",
        "    .long 0",
        "    .quad \\low",
        ".endm",
        "",
        "// The offset and factor that turn an arc sine or arc tangent into the",
        "// result of ASIN, ACOS or ATAN: hi at 0, lo at 16, the factor (+-1, +-2)",
        "// at 24; 32 bytes an entry.",
        ".macro x87_arc_base significand, sign_exponent, low, factor",
        "    x87_pair \\significand, \\sign_exponent, \\low",
        "    .quad \\factor",
        ".endm",
        "",
    ]

    # Arc tangent: atan(x) = atan(j/64) + atan(u), |u| <= 1/128 and a little;
    # atan(u) = u + u^3 (c3 + c5 u^2 + c7 u^4 + c9 u^6), the series cut after
    # u^9 (the rest is below 2^-70 relative).
    pair_table(out, "x87_atan_table", [atan(mpf(j) / 64) for j in range(65)],
               "atan(j/64), j = 0..64")
    # (Doubles: the term of u^(2k+1) is below 2^(-14 k) of the result.)
    double_array(out, "x87_atan_series", [mpf((-1) ** k) / (2 * k + 1) for k in (4, 3, 2, 1)],
                 "c9, c7, c5, c3 of the arc tangent's series")
    # Arc sine by its own series: asin(w) = w + w z P(z), z = w^2 <= 1/4,
    # with P in two pieces, Chebyshev fits of degree 11 on z up to 9/64 and
    # from 9/64 to 1/4 (relative error of asin below 2^-65); the first four
    # coefficients in 80 bits, the rest doubles (their terms are below
    # 2^-15 of the result). Four sets, side by side for each coefficient,
    # by |x|: below 3/8 and up to 1/2 the pieces for z = x^2; up to 23/32
    # and beyond the series in u = 1 - |x| that gives z P(z) as u Pu(u) with
    # z = u/2, Pu(u) = P(u/2)/2 (c_k scaled by 2^-(k+1), exactly), so that
    # the kernel need not halve u.
    def asin_p(z):
        if z == 0:
            return mpf(1) / 6
        w = mp.sqrt(z)
        return (mp.asin(w) - w) / (z * w)
    def piece(a, b):
        coefficients = mp.chebyfit(asin_p, [a, b], 12)
        return [round_bits(c, 64 if k < 4 else 53) for k, c in enumerate(reversed(coefficients))]
    lower, upper = piece(mpf(0), mpf(9) / 64), piece(mpf(9) / 64, mpf(1) / 4)
    halved = lambda c: [ldexp(v, -(k + 1)) for k, v in enumerate(c)]
    sets = list(zip(lower, upper, halved(upper), halved(lower)))    # c0, c1, ..., c11
    extended_array(out, "x87_asin_low", [v for c in sets[:4] for v in c], "c0 to c3 of the four sets, side by side")
    double_array(out, "x87_asin_high", [v for c in reversed(sets[4:]) for v in c],
                 "c11 down to c4 of the four sets, side by side")
    double_array(out, "x87_arc_splits", [mpf(3) / 8, mpf(23) / 32], "|x| where the sets change, with 1/2")

    # The arc kernels end in B + s (H + L): for ASIN and ACOS (H, L) is
    # asin(w) with w = |x| up to 1/2 and sqrt((1 - |x|)/2) beyond; for ATAN
    # the arc tangent of min/max(|x|, 1). B and s by kernel, by the range
    # (g: |x| above 1/2 or 1) and the sign of x; for DTN2 the arc tangent of
    # min/max(|y|, |x|), by g = |y| > |x| and the signs of x and y.
    half_pi, pi = mp.pi / 2, mp.pi
    bases = [(0, 1), (0, -1), (half_pi, -2), (-half_pi, 2),      # ASIN: g = 0, 0, 1, 1; x >= 0, < 0
             (half_pi, -1), (half_pi, 1), (0, 2), (pi, -2),      # ACOS
             (0, 1), (0, -1), (half_pi, -1), (-half_pi, 1),      # ATAN
             # DTN2: g = |y| > |x|; x >= 0, < 0; y >= 0, < 0
             (0, 1), (0, -1), (pi, -1), (-pi, 1),
             (half_pi, -1), (-half_pi, 1), (half_pi, 1), (-half_pi, -1)]
    table(out, "x87_arc_bases", "B (a pair) and s: ASIN, ACOS, ATAN, each g = 0, 1 for x >= 0, x < 0;")
    out.insert(len(out) - 1, "// DTN2, g = 0, 1 for x >= 0, x < 0 for y >= 0, y < 0")
    for b, sign in bases:
        hi = round_bits(b, 64)
        out.append("    x87_arc_base %s, %s, %s    // %s, %s, %.1f" % (
            x87(hi), double(b - hi), double(sign), x87_text(hi), double_text(b - hi), sign))
    out.append("")
    # The arc sine and arc cosine take w = |x| or the square root as s a +
    # 0 sqrt or 0 a + s sqrt: the factors for a and for the root by the
    # same entries, 32 bytes apart.
    table(out, "x87_arc_factors", "ASIN and ACOS: s for |x| and 0 for the root (g = 0), or 0 and s (g = 1)")
    for k, (b, sign) in enumerate(bases[:8]):
        g = (k >> 1) & 1
        factors = (sign, 0, 0, 0) if g == 0 else (0, sign, 0, 0)
        out.append("    .quad %s    // %s" % (", ".join(double(f) for f in factors),
                                            ", ".join("%.1f" % f for f in factors)))
    out.append("")

    # Hyperbolic tangent below 1: tanh(a) = a + a z R(z), z = a^2, with R the
    # [5/5] Pade approximant of (tanh(a) - a)/a^3 (relative error below 2^-79
    # there).
    series = taylor(tanh, 0, 61)
    r = [series[2 * k + 3] for k in range(29)]
    p, q = pade(r, 5, 5)
    extended_array(out, "x87_tanh_p", list(reversed(p)), "P(z), highest power first")
    extended_array(out, "x87_tanh_q", list(reversed(q)), "Q(z), highest power first")

    # Exponential: e^x = 2^(N/64) e^r with N = x 64/ln2 rounded to nearest and
    # r = x - N ln2/64 (ln2/64 in two parts, the first of 43 bits so that N
    # times it is exact for |N| < 2^21); 2^(N/64) = 2^(N>>6) T[N & 63] and
    # e^r = 1 + r + r^2 (1/2 + r/6 + ... + r^5/5040), the series cut after
    # r^7 (the rest is below 2^-74 for |r| <= ln2/128).
    pair_table(out, "x87_exp2_table", [mpf(2) ** (mpf(j) / 64) for j in range(64)], "2^(j/64), j = 0..63")
    # (Doubles: the term of r^k is below 2^(-7.4 (k - 1)) of the result.)
    double_array(out, "x87_exp_series", [mpf(1) / mp.factorial(k) for k in range(7, 1, -1)],
                 "1/7!, 1/6!, ..., 1/2! of the exponential's series")
    ln2_64 = log(2) / 64
    c1 = round_bits(ln2_64, 43)
    extended_array(out, "x87_ln2_64", [c1, ln2_64 - c1], "ln2/64 in two parts, the first of 43 bits")
    extended_array(out, "x87_64_log2e", [64 / log(2)], "64/ln2")

    # Base-2 logarithm to about 2^-80 relative: x = 2^k m; i = the nearest
    # multiple of 1/128 to m in [1, 2], less 1, times 128; from i = 53 on
    # (m near sqrt 2 and above) m is halved and k raised by one, so that x
    # near 1 meets k = 0 and a centre of 1. With inv = the centre's reciprocal
    # to 24 bits, r = m inv - 1 is exact from m in two halves, |r| <= 2^-8,
    # and log2 x = k - log2(inv) + log2(e) ln(1 + r).
    inverses, logs = [], []
    for i in range(129):
        centre = mpf(128 + i) / (128 if i < 53 else 256)
        inv = round_bits(1 / centre, 24)
        inverses.append(inv)
        logs.append(-log(inv, 2))
    table(out, "x87_log2_inverse", "inv[i], reciprocals of the centres to 24 bits (exact as floats)")
    for v in inverses:
        out.append("    .long %s    // %.9e" % (single(v), float(v)))
    out.append("")
    pair_table(out, "x87_log2_table", logs, "-log2(inv[i])")
    # ln(1 + r) = r - r^2/2 + r^3 P(r), P(r) = 1/3 - r/4 + ... - r^7/10 (the
    # rest is below 2^-83 relative); 1/3 as two doubles, the others doubles.
    third = mpf(1) / 3
    third_hi = round_bits(third, 53)
    double_array(out, "x87_ln_series", [mpf((-1) ** (k + 1)) / k for k in range(10, 3, -1)] + [third_hi, third - third_hi],
                 "-1/10, 1/9, ..., -1/4, then 1/3 as hi and lo")
    # Natural logarithm for log, logl and ALOG#X, on the same centres and
    # reciprocals: from the significand's 64 bits M = H 2^32 + L (L signed),
    # r = m v - 1 with v = inv[i] (halved from i = 53 on, where m is taken
    # as m/2) is r1 + r2: r1 = (H - 2^32) v 2^-31 + (2v - 1) and r2 =
    # L v 2^-63, both exact, so that r is rounded once. ln x = K ln2 + T[i]
    # + ln(1 + r) with T = -ln(inv) as hi + lo, hi and ln2's hi on the grid
    # of 2^-48, so that K ln2_hi + T_hi is exact for |K| <= 2^15.
    def grid(v, step):
        return nint(ldexp(v, step)) * ldexp(mpf(1), -step)
    table(out, "x87_ln_table", "v 2^-31, v 2^-63, 2v - 1 (floats, exact), 0, then T_hi (a multiple of 2^-48)")
    out.insert(len(out) - 1, "// and T_lo (doubles): 32 bytes an entry")
    for i, inv in enumerate(inverses):
        v = inv if i < 53 else inv / 2
        t = -log(inv)
        t_hi = grid(t, 48)
        floats = [ldexp(v, -31), ldexp(v, -63), 2 * v - 1]
        out.append("    .long %s, 0    // %s" % (", ".join(single(f) for f in floats),
                                               ", ".join("%.9e" % float(f) for f in floats)))
        out.append("    .quad %s, %s    // %s, %s" % (double(t_hi), double(t - t_hi), double_text(t_hi),
                                                   double_text(t - t_hi)))
    out.append("")
    ln2 = log(2)
    ln2_hi = grid(ln2, 48)
    double_array(out, "x87_ln2_pair", [ln2_hi, ln2 - ln2_hi], "ln2 as hi (a multiple of 2^-48) and lo")
    # ln(1 + r) = r + r^2 (-1/2 + r R(r)), R the Chebyshev fit of degree 5
    # on |r| <= 2^-8 (and a little), within 2^-56: below 2^-72 of the result.
    def ln_r(r):
        if r == 0:
            return mpf(1) / 3
        return (log(1 + r) - r + r * r / 2) / (r * r * r)
    # (Fitted on t = r/bound in [-1, 1], then scaled; the error checked on a grid.)
    bound = mpf(2) ** -8 * (1 + mpf(2) ** -12)
    fit = mp.chebyfit(lambda t: ln_r(bound * t), [-1, 1], 6)
    fit = [c / bound ** (len(fit) - 1 - k) for k, c in enumerate(fit)]     # highest power first
    worst = max(abs(mp.polyval(fit, bound * k / 512) - ln_r(bound * k / 512)) for k in range(-512, 513))
    assert worst < mpf(2) ** -55, worst
    double_array(out, "x87_ln1p_series", [mpf(-1) / 2] + list(reversed(fit)), "-1/2, then R's coefficients from r^0 up")

    log2e = 1 / log(2)
    e1 = round_bits(log2e, 64)
    e1a = round_bits(e1, 32)
    extended_array(out, "x87_log2e", [e1], "log2(e) to 64 bits")
    double_array(out, "x87_log2e_split", [e1a, e1 - e1a, log2e - e1],
                 "log2(e): the upper and lower 32 bits of those 64, the rest")
    return "\n".join(out).rstrip("\n") + "\n"


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        if mp is None:
            print("mpmath is not installed: %s is not regenerated" % sys.argv[2])
            sys.exit(0)
        mp.dps = 80
        with open(sys.argv[2]) as f:
            committed, written = f.read(), main()
        if committed != written:
            print("%s differs from what tools/maths_tables.py writes: regenerate it" % sys.argv[2])
            diff = difflib.unified_diff(committed.splitlines(), written.splitlines(), "committed", "written", lineterm="")
            print("\n".join(list(diff)[:12]))
            sys.exit(1)
        print("%s is what tools/maths_tables.py writes" % sys.argv[2])
    elif len(sys.argv) == 2 and not sys.argv[1].startswith("-"):
        if mp is None:
            sys.exit("maths_tables.py needs mpmath")
        mp.dps = 80
        with open(sys.argv[1], "w") as f:
            f.write(main())
    else:
        sys.exit(__doc__)
