#!/usr/bin/env python3
"""Instruction lengths of the library's decoder beside objdump's, over random
instruction streams.

  check_disassembler_streams.py --objdump OBJDUMP --wine WINE --decoder DECODE_STREAMS.EXE
                                --dll-folder FOLDER [--streams N] [--seed S]

Each stream is a run of one to eight instructions drawn from every opcode the
decoder's tables cover, with random prefixes (a segment override, 66, 67),
ModRM and SIB bytes, displacements and immediates. The generator knows where
each instruction ends; objdump (-D -b binary -m i386) and the decoder must
both find every instruction there.

Opcodes left out, and why (EXCLUDED below, as data):
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

EXCLUDED = [
    ('F0 F2 F3', 'LOCK, REPNE and REP are instructions of length 1 of their own for the decoder, '
                 'prefixes of the next instruction for objdump'),
    ('82 D6 F1', 'a "DB" line by design (82 repeats 80; D6 and F1 are undocumented)'),
    ('9B', 'objdump joins WAIT with a following FNSTSW, FNSTCW, FNCLEX, ... into one instruction'),
    ('0F xx', 'two-byte opcodes other than those the decoder knows give a "DB" line'),
    ('C0-C1 D0-D3 /6, F6-F7 /1, FE /2-7, FF /7, 8C 8E /6-7, 0F 00 /6-7, 0F 01 /5 /7, 0F BA /0-3',
     'group slots without a mnemonic give a "DB" line'),
    ('8E /1', 'a load of CS is not an instruction'),
    ('62 C4 C5 with mod 3', 'EVEX and VEX prefixes in 32-bit code'),
    ('8F /1-7, C6 C7 /1-7', 'XOP prefix, XABORT and XBEGIN, or no instruction'),
    ('8D, 0F B2 B4 B5, FF /3 /5, 0F 01 with mod 3', 'no register form (0F 01 has system instructions there)'),
    ('D9 /1, DB /1 /4 /6, DD /1 /5, DF /1 in memory',
     'FISTTP and reserved slots: no row of the x87 table'),
    ('D9 D1-D7 D8-DF E2 E3 E6 E7 EF, DA C0-FF, DB C0-E1 E4-FF, DC D0-DF, DD C8-CF F0-FF, DE D0-D8 DA-DF, '
     'DF C0-DF E1-FF', 'FCMOVcc, FCOMI, FUCOMI, FUCOMPP, FFREEP and the undocumented aliases: no row'),
]
__doc__ += ''.join(f'- {opcodes}: {reason}\n' for opcodes, reason in EXCLUDED)

SEGMENT_PREFIXES = [0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65]

# x87 register forms with a row, by escape byte: (first, last) second bytes.
X87_REGISTER_FORMS = {
    0xD8: [(0xC0, 0xFF)],
    0xD9: [(0xC0, 0xD0), (0xE0, 0xE1), (0xE4, 0xE5), (0xE8, 0xEE), (0xF0, 0xFF)],
    0xDA: [],
    0xDB: [(0xE2, 0xE3)],
    0xDC: [(0xC0, 0xCF), (0xE0, 0xFF)],
    0xDD: [(0xC0, 0xC7), (0xD0, 0xEF)],
    0xDE: [(0xC0, 0xCF), (0xD9, 0xD9), (0xE0, 0xFF)],
    0xDF: [(0xE0, 0xE0)],
}
# x87 memory forms without a row, by escape byte: the ModRM reg fields.
X87_MEMORY_GAPS = {0xD9: {1}, 0xDB: {1, 4, 6}, 0xDD: {1, 5}, 0xDF: {1}}


class Instruction:
    """Builds one instruction's bytes; the operand size and address size
    follow the prefixes chosen."""

    def __init__(self, rng):
        self.rng = rng
        self.bytes = []
        self.operand16 = False
        self.address16 = False

    def random(self, n):
        self.bytes += [self.rng.randrange(256) for _ in range(n)]

    def prefixes(self):
        chosen = []
        if self.rng.random() < 0.15:
            chosen.append(self.rng.choice(SEGMENT_PREFIXES))
        if self.rng.random() < 0.15:
            chosen.append(0x66)
            self.operand16 = True
        if self.rng.random() < 0.1:
            chosen.append(0x67)
            self.address16 = True
        self.rng.shuffle(chosen)
        self.bytes += chosen

    def modrm(self, regs=range(8), register_form=True, memory_form=True):
        mods = ([0, 1, 2] if memory_form else []) + ([3] if register_form else [])
        mod = self.rng.choice(mods)
        reg = self.rng.choice(list(regs))
        rm = self.rng.randrange(8)
        self.bytes.append(mod << 6 | reg << 3 | rm)
        if mod == 3:
            return reg
        if self.address16:
            self.random(2 if (mod == 0 and rm == 6) or mod == 2 else mod)
            return reg
        if rm == 4:
            sib = self.rng.randrange(256)
            self.bytes.append(sib)
            if mod == 0 and sib & 7 == 5:
                self.random(4)
        elif mod == 0 and rm == 5:
            self.random(4)
        self.random({0: 0, 1: 1, 2: 4}[mod])
        return reg

    def immediate(self):
        self.random(2 if self.operand16 else 4)

    def address(self):
        self.random(2 if self.address16 else 4)


def except_(*excluded):
    return [r for r in range(8) if r not in excluded]


def one_byte_forms():
    """{opcode: builder(instruction)} for every first byte the tables cover."""
    forms = {}

    def add(opcodes, build):
        for op in opcodes:
            forms[op] = build

    for base in range(0x00, 0x40, 8):
        add([base, base + 1, base + 2, base + 3], lambda i: i.modrm())
        add([base + 4], lambda i: i.random(1))
        add([base + 5], Instruction.immediate)
    none = lambda i: None
    add([0x06, 0x07, 0x0E, 0x16, 0x17, 0x1E, 0x1F, 0x27, 0x2F, 0x37, 0x3F], none)
    add(range(0x40, 0x62), none)
    add([0x62], lambda i: i.modrm(register_form=False))
    add([0x63], lambda i: i.modrm())
    add([0x68], Instruction.immediate)
    add([0x69], lambda i: (i.modrm(), i.immediate()))
    add([0x6A], lambda i: i.random(1))
    add([0x6B], lambda i: (i.modrm(), i.random(1)))
    add(range(0x6C, 0x70), none)
    add(range(0x70, 0x80), lambda i: i.random(1))
    add([0x80, 0x83], lambda i: (i.modrm(), i.random(1)))
    add([0x81], lambda i: (i.modrm(), i.immediate()))
    add(range(0x84, 0x8C), lambda i: i.modrm())
    add([0x8C], lambda i: i.modrm(regs=range(6)))
    add([0x8D], lambda i: i.modrm(register_form=False))
    add([0x8E], lambda i: i.modrm(regs=[0, 2, 3, 4, 5]))
    add([0x8F], lambda i: i.modrm(regs=[0]))
    add(range(0x90, 0x9A), none)
    add([0x9A, 0xEA], lambda i: (i.immediate(), i.random(2)))
    add(range(0x9C, 0xA0), none)
    add(range(0xA0, 0xA4), Instruction.address)
    add(range(0xA4, 0xA8), none)
    add([0xA8], lambda i: i.random(1))
    add([0xA9], Instruction.immediate)
    add(range(0xAA, 0xB0), none)
    add(range(0xB0, 0xB8), lambda i: i.random(1))
    add(range(0xB8, 0xC0), Instruction.immediate)
    add([0xC0, 0xC1], lambda i: (i.modrm(regs=except_(6)), i.random(1)))
    add([0xC2, 0xCA], lambda i: i.random(2))
    add([0xC3, 0xC9, 0xCB, 0xCC, 0xCE, 0xCF, 0xD7], none)
    add([0xC4, 0xC5], lambda i: i.modrm(register_form=False))
    add([0xC6], lambda i: (i.modrm(regs=[0]), i.random(1)))
    add([0xC7], lambda i: (i.modrm(regs=[0]), i.immediate()))
    add([0xC8], lambda i: i.random(3))
    add([0xCD, 0xD4, 0xD5], lambda i: i.random(1))
    add(range(0xD0, 0xD4), lambda i: i.modrm(regs=except_(6)))
    add(range(0xD8, 0xE0), x87)
    add(range(0xE0, 0xE8), lambda i: i.random(1))
    add([0xE8, 0xE9], Instruction.immediate)
    add([0xEB], lambda i: i.random(1))
    add(range(0xEC, 0xF0), none)
    add([0xF4, 0xF5] + list(range(0xF8, 0xFE)), none)
    add([0xF6], lambda i: i.random(1) if i.modrm(regs=except_(1)) == 0 else None)
    add([0xF7], lambda i: i.immediate() if i.modrm(regs=except_(1)) == 0 else None)
    add([0xFE], lambda i: i.modrm(regs=[0, 1]))
    add([0xFF], group5)
    add([0x0F], two_byte)
    return forms


def x87(i):
    escape = i.bytes[-1]
    ranges = X87_REGISTER_FORMS[escape]
    if ranges and i.rng.random() < 0.5:
        first, last = i.rng.choice(ranges)
        i.bytes.append(i.rng.randint(first, last))
    else:
        i.modrm(regs=except_(*X87_MEMORY_GAPS.get(escape, ())), register_form=False)


def group5(i):
    reg = i.rng.choice(except_(7))
    i.modrm(regs=[reg], register_form=reg not in (3, 5))


TWO_BYTE_FORMS = {}


def two_byte(i):
    second = i.rng.choice(sorted(TWO_BYTE_FORMS))
    i.bytes.append(second)
    TWO_BYTE_FORMS[second](i)


def fill_two_byte_forms():
    def add(opcodes, build):
        for op in opcodes:
            TWO_BYTE_FORMS[op] = build

    none = lambda i: None
    add([0x06, 0xA0, 0xA1, 0xA8, 0xA9], none)
    add([0x00], lambda i: i.modrm(regs=range(6)))
    add([0x01], lambda i: i.modrm(regs=[0, 1, 2, 3, 4, 6], register_form=False))
    # The moves of control, debug and test registers take the ModRM byte as a register form.
    add([0x20, 0x21, 0x22, 0x23, 0x24, 0x26], lambda i: i.random(1))
    add(range(0x40, 0x50), lambda i: i.modrm())
    add(range(0x80, 0x90), Instruction.immediate)
    add(range(0x90, 0xA0), lambda i: i.modrm())
    add([0xA3, 0xAB, 0xB3, 0xBB, 0xA5, 0xAD, 0xAF, 0xB6, 0xB7, 0xBC, 0xBD, 0xBE, 0xBF], lambda i: i.modrm())
    add([0xA4, 0xAC], lambda i: (i.modrm(), i.random(1)))
    add([0xBA], lambda i: (i.modrm(regs=range(4, 8)), i.random(1)))
    add([0xB2, 0xB4, 0xB5], lambda i: i.modrm(register_form=False))


fill_two_byte_forms()
FORMS = one_byte_forms()


def make_streams(count, seed):
    rng = random.Random(seed)
    opcodes = sorted(FORMS)
    blob, starts, boundaries = [], [], []
    for _ in range(count):
        starts.append(len(blob))
        for _ in range(rng.randint(1, 8)):
            i = Instruction(rng)
            i.prefixes()
            op = rng.choice(opcodes)
            i.bytes.append(op)
            FORMS[op](i)
            boundaries.append((len(blob), len(i.bytes)))
            blob += i.bytes
    return bytes(blob), starts, boundaries


def objdump_lengths(objdump, path):
    out = subprocess.run([objdump, '-D', '-b', 'binary', '-m', 'i386', '--insn-width=16', path],
                         capture_output=True, check=True).stdout.decode('latin-1')
    found = {}
    for m in re.finditer(r'^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t(.*)$', out, re.M):
        found[int(m.group(1), 16)] = (len(m.group(2).split()), m.group(3).strip())
    return found


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--objdump', required=True)
    p.add_argument('--wine', required=True)
    p.add_argument('--decoder', required=True)
    p.add_argument('--dll-folder', required=True)
    p.add_argument('--streams', type=int, default=100000)
    p.add_argument('--seed', type=int, default=20240611)
    args = p.parse_args()

    blob, starts, boundaries = make_streams(args.streams, args.seed)
    with tempfile.TemporaryDirectory() as work:
        code = os.path.join(work, 'streams.bin')
        listing = os.path.join(work, 'starts.txt')
        with open(code, 'wb') as f:
            f.write(blob)
        with open(listing, 'w') as f:
            f.write(''.join(f'{s:x}\n' for s in starts))
        theirs = objdump_lengths(args.objdump, code)
        run = subprocess.run([args.wine, args.decoder, code, listing], capture_output=True, text=True,
                             cwd=args.dll_folder)
    if run.returncode != 0:
        print(f'decoder exited with {run.returncode}: {run.stderr}')
        return 1
    ours = {}
    for line in run.stdout.splitlines():
        offset, length, text = line.split(' ', 2)
        ours[int(offset, 16)] = (int(length), text)

    failures = []
    for offset, length in boundaries:
        instruction = blob[offset:offset + length].hex(' ')
        objdump_length, objdump_text = theirs.get(offset, (None, 'no instruction here'))
        our_length, our_text = ours.get(offset, (None, 'no instruction here'))
        if objdump_length != length:
            failures.append(f'{offset:08x} [{instruction}]: objdump {objdump_length} {objdump_text!r}')
        elif our_length != length:
            failures.append(f'{offset:08x} [{instruction}]: objdump {objdump_text!r}, '
                            f'decoder {our_length} {our_text!r}')
    print(f'{args.streams} streams, {len(boundaries)} instructions, {len(blob)} bytes: '
          f'{len(boundaries) - len(failures)} lengths agree, {len(failures)} differ')
    for failure in failures[:40]:
        print(failure)
    return 1 if failures or not boundaries else 0


if __name__ == '__main__':
    sys.exit(main())
