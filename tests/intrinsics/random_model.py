#!/usr/bin/env python3
"""An independent model of the library's two random-number generators,
checked against what random_cases.exe prints.

  random_model.py --wine WINE --exe random_cases.exe

The model follows the generators' definitions, not the library's code:
- the multiplicative generator: x := x * 13^13 mod 2^59, from x = 2^32 + 45
  at start-up; REAL*8 values x / 2^59 correctly rounded (a value that rounds
  to 1.0 is given as the largest double below 1, likewise for REAL*4);
- MT19937 with its published initialisation, recurrence and tempering, the
  draw index left at 0 by a seeding (so the first 624 draws are the tempered
  initialisation words), 54678665 when never seeded.
The program's lines are "name hex"; the one "time HH:MM:SS" line feeds the
model of DATE_TIME_SEED#.
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

M = 13 ** 13
N = 2 ** 59
BELOW_ONE_R8 = struct.unpack('>d', bytes.fromhex('3fefffffffffffff'))[0]
BELOW_ONE_R4 = struct.unpack('>f', bytes.fromhex('3f7fffff'))[0]


def hex_r8(v):
    return struct.pack('>d', v).hex()


def r4(v):
    """v rounded to the nearest single (ties to even)."""
    return struct.unpack('>f', struct.pack('>f', v))[0]


def hex_r4(v):
    return struct.pack('>f', v).hex()


def hex_r10(v):
    """An exact value in [0, 1) in the x87 80-bit format."""
    v = Fraction(v)
    if v == 0:
        return '0' * 20
    e = 0
    while v * 2 ** e < 2 ** 63:
        e += 1
    mantissa = v * 2 ** e
    assert mantissa.denominator == 1 and mantissa < 2 ** 64, 'not exact in 64 bits'
    exponent = 63 - e + 16383
    return f'{exponent:04x}{int(mantissa):016x}'


def round_to_bits(x, bits):
    """A positive Fraction rounded to `bits` significant bits, ties to even."""
    e = 0
    while x * 2 ** e >= 2 ** bits:
        e -= 1
    while x * 2 ** e < 2 ** (bits - 1):
        e += 1
    scaled = x * 2 ** e
    n = math.floor(scaled)
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2):
        n += 1
    return Fraction(n) / 2 ** e


def c_remainder(a, b):
    q = abs(a) // abs(b)
    if (a < 0) != (b < 0):
        q = -q
    return a - b * q


def signed32(v):
    v &= 0xFFFFFFFF
    return v - 2 ** 32 if v & 0x80000000 else v


class LibraryGenerator:
    def __init__(self):
        self.x = 2 ** 32 + 45

    def words(self, low, high):
        self.x = (high & 0x7FFFFFF) << 32 | (low & 0xFFFFFFFF)

    def seed(self, low, high):
        self.words(low, high)
        if self.x == 0:
            self.x = 1

    def step(self):
        self.x = self.x * M % N
        return self.x

    @staticmethod
    def unit(x):
        v = x / N   # correctly rounded
        return v if v < 1.0 else BELOW_ONE_R8

    def random(self):
        return self.unit(self.step())

    def random4(self):
        self.step()
        low, high = self.x & 0xFFFFFFFF, self.x >> 32
        return ((low ^ high) & 0xFFFFFF) / 2 ** 24

    def random_r4(self):
        v = r4(self.random())
        return v if v < 1.0 else BELOW_ONE_R4

    def set_seed(self, r):
        t = math.fmod(r * 62831.854820251465, 20000.0)
        low = int(t) & 0xFFFFFFFF
        self.words(low or 218, 0)

    def rand(self):
        return math.floor(round_to_bits(Fraction(self.random()) * 2147483647, 64))

    def date_time_seed(self, text):
        w0 = int.from_bytes(text[0:4].encode(), 'little', signed=True)
        w1 = int.from_bytes(text[4:8].encode(), 'little', signed=True)
        low = c_remainder(signed32(w0 * w1), 20000)
        high = c_remainder(w0, 19999)
        if (low + high) & 0xFFFFFFFF == 0:
            low, high = 129, 513
        self.words(low, high)

    def state_hex(self):
        return f'{self.x >> 32:08x}{self.x & 0xFFFFFFFF:08x}'


class Twister:
    def __init__(self):
        self.words = [0] * 624
        self.index = 0
        self.seed_cell = 54678665
        self.seeded = False

    def seed(self, s):
        self.seed_cell = s or 1
        self.words[0] = self.seed_cell
        for i in range(1, 624):
            prev = self.words[i - 1]
            self.words[i] = (1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF
        self.index = 0
        self.seeded = True

    def draw(self):
        if not self.seeded:
            self.seed(54678665)
        elif self.index == 624:
            for i in range(624):
                y = (self.words[i] & 0x80000000) | (self.words[(i + 1) % 624] & 0x7FFFFFFF)
                self.words[i] = self.words[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.words[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        return y ^ (y >> 18)

    def r53(self):
        a, b = self.draw() >> 6, self.draw() >> 5
        return (a * 2 ** 27 + b) / 2 ** 53

    def r64(self):
        low, high = self.draw(), self.draw()
        return Fraction(high << 32 | low, 2 ** 64)


def expected_lines(time_text):
    g = LibraryGenerator()
    mt = Twister()
    out = []

    def line(name, value):
        out.append(f'{name} {value}')

    def state(name):
        line(name, g.state_hex())

    line('peek', hex_r8(g.unit(g.x)))
    line('random1', hex_r8(g.random()))
    line('random2', hex_r8(g.random()))
    state('state2')

    g.seed(0, 0)
    state('seed_0_0')
    g.seed(5, 0x80000003)
    state('seed_5_80000003')
    line('random_after_seed', hex_r8(g.random()))
    g.seed(0, 0x08000000)
    state('seed_0_08000000')

    for r in (0.0, 1.5, 12345.678, -3.25, 1e10, 4294967295.0, 0.1, 7.0e-5):
        g.set_seed(r)
        state('set_seed')
        line('set_seed_random', hex_r8(g.random()))

    for s in (1, 0, 12345, 4294967295):
        g.set_seed(float(s))
        state('srand')
        for _ in range(3):
            line('rand', f'{g.rand():08x}')

    g.seed(0x12345678, 0x0ABCDEF)
    line('random4', hex_r4(g.random4()))
    line('randomr4', hex_r4(g.random_r4()))
    for _ in range(5):
        line('randomr4_array', hex_r4(g.random4()))
    state('after_r4_array')
    state('after_empty_array')
    for _ in range(5):
        line('randomr8_array', hex_r8(g.random()))
    line('randomr8', hex_r8(g.random()))
    line('randomrx', hex_r10(g.random()))
    line('randomrx_guard', f'{0xEEEE:08x}')

    g.seed(0xFFFFFFFF, 0x7FFFFFF)
    assert g.x / N == 1.0
    line('peek_top', hex_r8(g.unit(g.x)))
    for name, low, high, target in (('random_top', 0xA921C0AB, 0x6A933F7, N - 1),
                                    ('random_2^59-32', 0x24381560, 0x5267EF5, N - 32),
                                    ('random_2^59-33', 0xCD59D60B, 0x3CFB2EC, N - 33)):
        g.seed(low, high)
        assert g.x * M % N == target
        line(name, hex_r8(g.random()))
        if name == 'random_top':
            g.seed(low, high)
            line('rand_top', f'{g.rand():08x}')
    assert (N - 32) / N == 1.0 and (N - 33) / N < 1.0
    g.seed(0x24381560, 0x1AD81A1)
    assert g.x * M % N == N - 2 ** 34 - 32 and r4((N - 2 ** 34 - 32) / N) == 1.0
    line('randomr4_top', hex_r4(g.random_r4()))
    g.seed(0xCD59D60B, 0x056B598)
    assert r4((N - 2 ** 34 - 33) / N) < 1.0
    line('randomr4_below_top', hex_r4(g.random_r4()))
    g.seed(0x24381560, 0x1AD81A1)
    line('randomrx_top', hex_r10(g.random()))

    line('random_seed_size', f'{2:08x}')
    line('random_seed_2', f'{1:08x}')
    g.seed(7, 9)
    line('random_seed_get_low', f'{g.x & 0xFFFFFFFF:08x}')
    line('random_seed_get_high', f'{g.x >> 32:08x}')
    line('random_seed64_size_high', f'{0:08x}')
    line('random_seed64_size_low', f'{2:08x}')
    g.seed(0x00000005, 0x7F000003)
    state('random_seed64_put')
    line('random_seed64_get_high', f'{g.x >> 32:08x}')
    line('random_seed64_get_low', f'{g.x & 0xFFFFFFFF:08x}')

    line('time', time_text)
    g.date_time_seed(time_text)
    state('date_time_seed')

    line('mt_seed_before', f'{mt.seed_cell:08x}')
    for _ in range(1000):
        line('mt', f'{mt.draw():08x}')
    mt.seed(0)
    line('mt_seed_0', f'{mt.seed_cell:08x}')
    line('mt_first_after_0', f'{mt.draw():08x}')
    mt.seed(5489)
    for _ in range(700):
        line('mt5489', f'{mt.draw():08x}')
    mt.seed(5489)
    line('mt_r8', hex_r8(mt.r53()))
    line('mt_q8', hex_r8(mt.draw() / 2 ** 32))
    line('mt_r4', hex_r4((mt.draw() >> 8) / 2 ** 24))
    line('mt_rx', hex_r10(mt.r64()))
    low, high = mt.draw(), mt.draw()
    line('mt_i8_high', f'{high:08x}')
    line('mt_i8_low', f'{low:08x}')
    line('mt_r8_array', hex_r8(mt.r53()))
    line('mt_seed_get', f'{mt.seed_cell:08x}')
    mt.seed(0xF0000000)
    line('mt_seed64_get_high', 'ffffffff')
    line('mt_seed64_get_low', f'{mt.seed_cell:08x}')
    line('mt_seed64_size_low', f'{2:08x}')

    g.seed(0x0BADF00D, 0x1234567)
    state('direct_random_seed')
    line('rndr4', hex_r4(g.random_r4()))
    line('rndr8', hex_r8(g.random()))
    line('randomq8', hex_r8(g.random()))
    for _ in range(2):
        line('randomq8_array', hex_r8(g.random()))
    for _ in range(2):
        line('randomrx_array', hex_r10(g.random()))
    state('after_entries')
    mt.seed(777)
    for _ in range(2):
        line('mt_r4_array', hex_r4((mt.draw() >> 8) / 2 ** 24))
    for _ in range(2):
        line('mt_q8_array', hex_r8(mt.draw() / 2 ** 32))
    for _ in range(2):
        line('mt_rx_array', hex_r10(mt.r64()))
    for _ in range(2):
        low, high = mt.draw(), mt.draw()
        line('mt_i8_array_high', f'{high:08x}')
        line('mt_i8_array_low', f'{low:08x}')
    line('mt_i4', f'{mt.draw():08x}')
    return out


def self_checks():
    """Facts of the generators the model must reproduce."""
    g = LibraryGenerator()
    assert g.unit(g.x) == (2 ** 32 + 45) / N
    assert g.random() == ((2 ** 32 + 45) * M % N) / N
    mt = Twister()
    mt.seed(1)
    first = mt.draw()
    y = 1 ^ (1 >> 11)
    y ^= (y << 7) & 0x9D2C5680
    y ^= (y << 15) & 0xEFC60000
    assert first == y ^ (y >> 18)


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    self_checks()
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run([args.wine, os.path.abspath(args.exe)], capture_output=True, cwd=work, stdin=subprocess.DEVNULL)
    if run.returncode != 0:
        print(f'exit code {run.returncode}\n{run.stdout.decode(errors="replace")}')
        return 1
    got = run.stdout.decode().replace('\r\n', '\n').splitlines()
    times = [l.split(' ', 1)[1] for l in got if l.startswith('time ')]
    if len(times) != 1 or not re.fullmatch(r'([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]', times[0]):
        print(f'no time of day HH:MM:SS in the output: {times}')
        return 1
    expected = expected_lines(times[0])
    failures = 0
    for i in range(max(len(got), len(expected))):
        g = got[i] if i < len(got) else '(missing)'
        e = expected[i] if i < len(expected) else '(none)'
        if g != e:
            failures += 1
            if failures <= 20:
                print(f'line {i + 1}: got {g!r}, model {e!r}')
    print(f'{len(expected)} values, {failures} differ from the model')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
