#!/usr/bin/env python3
"""Number extraction of istream beside glibc's strtol and strtod on the host:
for generated number texts (decimal, octal and hexadecimal integers with
signs and at the edges of the range, floating values in every form), the
library's istream extracts the value glibc converts, and fails the stream
exactly where glibc reports a range error. (On overflow the library's
strtod gives its substitute 1e308 where glibc gives infinity: there only the
failed state is compared.)

  extraction_beside_glibc.py --wine WINE --exe PROGRAM
"""
import argparse
import ctypes
import os
import random
import struct
import subprocess
import sys
import tempfile

libc = ctypes.CDLL('libc.so.6', use_errno=True)
libc.strtol.restype = ctypes.c_long
libc.strtol.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p), ctypes.c_int]
libc.strtod.restype = ctypes.c_double
libc.strtod.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]

ERANGE = 34
FAILBIT = 2


def glibc(function, text, *base):
    ctypes.set_errno(0)
    value = function(text.encode(), None, *base)
    return value, ctypes.get_errno() == ERANGE


def integer_texts(rng):
    texts = ['0', '-0', '+0', '7', '2147483647', '-2147483648', '2147483648', '-2147483649', '0x7FFFFFFF',
             '0x80000000', '-0x80000000', '017777777777', '020000000000', '099', '0789', '4294967296']
    for _ in range(400):
        value = rng.choice([rng.randrange(0, 10), rng.randrange(0, 1 << 16), rng.randrange(0, 1 << 31),
                            rng.randrange(1 << 31, 1 << 34)])
        sign = rng.choice(['', '', '-', '+'])
        form = rng.choice(['d', 'd', 'o', 'x', 'X'])
        if form == 'd':
            texts.append(f'{sign}{value}')
        elif form == 'o':
            texts.append(f'{sign}0{value:o}')
        else:
            texts.append(f'{sign}0{form}{value:{form}}')
    return texts


def integer_base(text):
    digits = text.lstrip('+-')
    if digits[:2] in ('0x', '0X'):
        return 16
    if digits.startswith('0') and len(digits) > 1:
        return 10 if any(c in '89' for c in digits) else 8
    return 10


def floating_texts(rng):
    texts = ['0', '0.0', '-0.0', '1.5e3', '1e308', '1.7976931348623157e308', '1.8e308', '1e-300', '2.5e-1',
             '123456789012345678901234567890', '3.', '0.1', '0.3', '1e400', '-1e400', '9.999999999999999e22']
    for _ in range(400):
        mantissa = rng.choice([str(rng.randrange(0, 10)), str(rng.randrange(0, 10 ** 9)),
                               f'{rng.randrange(0, 10 ** 6)}.{rng.randrange(0, 10 ** 6):06d}',
                               f'{rng.randrange(0, 10)}.{rng.randrange(0, 10 ** 17):017d}'])
        exponent = rng.choice(['', '', f'e{rng.randrange(-300, 300)}', f'E+{rng.randrange(0, 308)}',
                               f'e-{rng.randrange(0, 290)}'])
        texts.append(rng.choice(['', '-', '+']) + mantissa + exponent)
    return texts


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    rng = random.Random(1994)
    cases = [('i', t) for t in integer_texts(rng)] + [('f', t) for t in floating_texts(rng)]
    with tempfile.TemporaryDirectory(prefix='brox-') as work:
        with open(os.path.join(work, 'cases.txt'), 'w') as f:
            for kind, text in cases:
                f.write(f'{kind} {text}\n')
        run = subprocess.run([args.wine, args.exe, 'extract_table'], cwd=work, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=100)
    results = run.stdout.decode('latin-1').split('\r\n')
    failures = 0
    for (kind, text), line in zip(cases, results):
        got_value, got_state = line.split()
        if kind == 'i':
            value, out_of_range = glibc(libc.strtol, text, integer_base(text))
            value = max(min(value, 2 ** 31 - 1), -2 ** 31)
            out_of_range = out_of_range or not -2 ** 31 <= glibc(libc.strtol, text, integer_base(text))[0] < 2 ** 31
            expected = (str(value), FAILBIT if out_of_range else 0)
        else:
            value, out_of_range = glibc(libc.strtod, text)
            expected = (struct.pack('>d', value).hex().upper(), FAILBIT if out_of_range else 0)
            if out_of_range and abs(value) == float('inf'):
                expected = (got_value, FAILBIT)
        if (got_value, int(got_state)) != expected:
            failures += 1
            print(f'{kind} {text!r}: library {got_value} {got_state}, glibc {expected[0]} {expected[1]}',
                  file=sys.stderr)
    if len(results) < len(cases):
        print(f'{len(results)} results for {len(cases)} cases', file=sys.stderr)
        return 1
    print(f'{len(cases)} cases, {failures} differ')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
