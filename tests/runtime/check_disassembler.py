#!/usr/bin/env python3
"""Compares the library's decoder with objdump over the library's own code:
every instruction objdump finds in broxlibc.dll's .text is decoded by the
library at the same place, and the lengths must agree.

  check_disassembler.py --objdump OBJDUMP --nm NM --wine WINE --dll DLL --decoder DECODE_AT.EXE

By design the decoder differs from objdump in two ways, which are allowed:
- LOCK, REPNE and REP (F0, F2, F3) are instructions of their own, so the
  decoder's length there is 1 and the rest is decoded as the next instruction;
- opcodes outside its tables give a "DB" line of one byte: only the
  instructions listed in UNKNOWN may do that.
The constructor and destructor lists that the linker places in .text are
data, and are left out.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# The build tools' reader of objdump's listing (tools/ at the top of the tree).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from pe_listing import PrivateHeaders  # noqa: E402

# objdump mnemonics of instructions the decoder's tables do not cover.
UNKNOWN = {'nopw', 'nopl', 'ud2', 'rdtsc', 'cpuid', 'xadd', 'cmpxchg', 'bswap', 'fucomi', 'fucomip', 'fcomi',
           'fcomip', 'fcmovb', 'fcmove', 'fcmovbe', 'fcmovu', 'fcmovnb', 'fcmovne', 'fcmovnbe', 'fcmovnu', 'fisttp',
           'fucompp', 'ffreep', 'movups', 'stmxcsr', 'ldmxcsr', 'movd', 'movq', 'pcmpeqd', 'pmovmskb',
           # and the SSE2 of the JPEG codec's inner loops
           'addps', 'cvtdq2ps', 'cvtps2dq', 'movdqu', 'movhlps', 'movlhps', 'movss', 'mulps', 'packssdw',
           'packuswb', 'paddd', 'paddw', 'pand', 'pcmpeqw', 'pmaddwd', 'por', 'psrad', 'psrld', 'psrlw', 'psubw',
           'punpckhbw', 'punpckhwd', 'punpcklbw', 'punpcklwd', 'pxor', 'shufps', 'subps', 'unpckhps', 'unpcklps'}


def objdump_instructions(objdump, dll):
    """[(offset in the image, length, mnemonic)] of the instructions of .text."""
    base = PrivateHeaders(objdump, dll).image_base
    out = subprocess.run([objdump, '-d', '-j', '.text', '--insn-width=16', dll], capture_output=True,
                         check=True).stdout.decode('latin-1')
    instructions = []
    for line in out.splitlines():
        m = re.match(r'^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t(\S+)', line)
        if m and m.group(3) not in ('(bad)', '.byte'):
            instructions.append((int(m.group(1), 16) - base, len(m.group(2).split()), m.group(3)))
    return instructions


def data_ranges(objdump, nm, dll):
    """[(start, end)] image offsets of the data the linker puts into .text:
    the constructor and destructor lists, from __CTOR_LIST__ to the symbol
    after __DTOR_LIST__."""
    base = PrivateHeaders(objdump, dll).image_base
    out = subprocess.run([nm, dll], capture_output=True, check=True).stdout.decode('latin-1')
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'Tt':
            symbols[parts[2]] = int(parts[0], 16) - base
    start, last = symbols.get('___CTOR_LIST__'), symbols.get('___DTOR_LIST__')
    if start is None or last is None:
        return []
    after = [a for a in symbols.values() if a > last]
    return [(start, min(after) if after else last + 8)]


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--objdump', required=True)
    p.add_argument('--nm', required=True)
    p.add_argument('--wine', required=True)
    p.add_argument('--dll', required=True)
    p.add_argument('--decoder', required=True)
    args = p.parse_args()
    ranges = data_ranges(args.objdump, args.nm, args.dll)
    instructions = [i for i in objdump_instructions(args.objdump, args.dll)
                    if not any(start <= i[0] < end for start, end in ranges)]
    with tempfile.TemporaryDirectory() as work:
        listing = os.path.join(work, 'offsets.txt')
        with open(listing, 'w') as f:
            f.write(''.join(f'{offset:x}\n' for offset, _, _ in instructions))
        run = subprocess.run([args.wine, args.decoder, listing], capture_output=True, text=True,
                             cwd=os.path.dirname(args.dll))
    decoded = {}
    for line in run.stdout.splitlines():
        offset, length, text = line.split(' ', 2)
        decoded[int(offset, 16)] = (int(length), text)
    failures = []
    counts = {'same': 0, 'prefix': 0, 'unknown': 0}
    seen_unknown = {}
    for offset, length, mnemonic in instructions:
        ours_length, text = decoded.get(offset, (None, ''))
        if ours_length == length:
            counts['same'] += 1
        elif text.split()[0] in ('LOCK', 'REPNE', 'REP') and ours_length == 1:
            counts['prefix'] += 1
        elif text.startswith('DB ') and mnemonic in UNKNOWN:
            counts['unknown'] += 1
            seen_unknown[mnemonic] = seen_unknown.get(mnemonic, 0) + 1
        else:
            failures.append(f'{offset:08x}: objdump {mnemonic} length {length}, decoder {ours_length} {text!r}')
    print(f'{len(instructions)} instructions: {counts} {seen_unknown}')
    for failure in failures[:40]:
        print(failure)
    return 1 if failures or not instructions else 0


if __name__ == '__main__':
    sys.exit(main())
