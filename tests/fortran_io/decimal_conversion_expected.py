#!/usr/bin/env python3
"""Expected digits of IO_convert_long_double_to_ascii for random 80-bit
values, computed independently with exact decimal arithmetic: the value's
exact expansion rounded at the last digit asked for, halves away from zero,
digits past the twentieth written as 0.

  decimal_conversion_expected.py OUTPUT COUNT

Each line: mantissa (hex) sign-and-exponent (hex) request sign exponent count digits
(the digits line holds at most the first 60; the rest are 0)."""
import random
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 32000
EXACT = 20


def value_of(mantissa, sign_and_exponent):
    field = sign_and_exponent & 0x7FFF
    e = (field if field else 1) - 16383 - 63
    if e >= 0:
        return Decimal(mantissa << e)
    return Decimal(mantissa * 5 ** -e).scaleb(e)


def expected(mantissa, sign_and_exponent, request):
    if mantissa == 0:
        return 1, 0, abs(request), ''
    sign = -1 if sign_and_exponent & 0x8000 else 1
    x = value_of(mantissa, sign_and_exponent)
    exponent = x.adjusted() + 1  # x = 0.d1d2... x 10^exponent
    n = request if request > 0 else -request + exponent
    if n < 0:
        return sign, exponent, 0, ''
    q = x.scaleb(n - exponent).quantize(Decimal(1), rounding=ROUND_HALF_UP)
    digits = ''.join(map(str, q.as_tuple().digits)) if q else ''
    if n == 0:
        return (sign, exponent + 1, 1, '1') if q else (sign, exponent, 0, '')
    if len(digits) > n:  # the rounding carried into a new leading digit
        exponent += 1
        if request <= 0:
            n += 1
        digits = digits[:n]
    digits = digits[:EXACT] + '0' * (len(digits) - EXACT) if len(digits) > EXACT else digits
    return sign, exponent, n, digits


def random_case(rng):
    kind = rng.random()
    mantissa = rng.getrandbits(64) | (1 << 63)
    if kind < 0.35:
        field = rng.randint(1, 32766)
    elif kind < 0.75:
        field = 16383 + rng.randint(-1100, 1100)
    elif kind < 0.90:
        field = 16383 + rng.randint(-70, 70)
    else:
        field = 0 if rng.random() < 0.5 else 1
        mantissa >>= rng.randint(0, 63)
    sign_and_exponent = field | (0x8000 if rng.random() < 0.5 else 0)
    r = rng.random()
    if r < 0.55:
        request = rng.randint(1, 20)
    elif r < 0.70:
        request = rng.randint(21, 60)
    elif r < 0.72:
        request = rng.randint(4990, 6000)
    else:
        request = -rng.randint(0, 30)
    return mantissa, sign_and_exponent, request


def main():
    rng = random.Random(20240611)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    with open(sys.argv[1], 'w') as out:
        for _ in range(count):
            m, se, request = random_case(rng)
            sign, exponent, n, digits = expected(m, se, request)
            out.write(f'{m:016x} {se:04x} {request} {sign} {exponent} {n} {digits[:60] or "-"}\n')


if __name__ == '__main__':
    main()
