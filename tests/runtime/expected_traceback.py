#!/usr/bin/env python3
"""Writes the traceback a program test should print, from the program's own
disassembly: routine starts as nm gives them (checked against objdump's
labels) and call sites as objdump gives them.

  expected_traceback.py --objdump OBJDUMP --nm NM --exe PROGRAM --output FILE
                        [--head TEXT] [--tail TEXT] LINE...

Each LINE is ROUTINE:CALLEE:FORM[:RECURSION]: the traceback line of ROUTINE
at its call of CALLEE, FORM 'return' (the offset of the return address, as
the innermost line shows it) or 'call' (the offset of the call instruction,
as outer lines show it) or 'caller' (the line "caller_ROUTINE +0x%08x" with
the return offset, as the test program prints it). The head TEXT comes first and the tail TEXT last, with '\\n' for line ends.
"""
import argparse
import re
import subprocess


def disassembly(objdump, exe):
    """{routine: (start, [(call address, length, callee)])}."""
    text = subprocess.run([objdump, '-d', '--no-show-raw-insn', exe], capture_output=True, text=True,
                          check=True).stdout
    routines, current = {}, None
    lines = text.splitlines()
    for i, line in enumerate(lines):
        m = re.match(r'^([0-9a-f]{8}) <(.+)>:$', line)
        if m:
            current = m.group(2)
            routines[current] = (int(m.group(1), 16), [])
            continue
        m = re.match(r'^\s+([0-9a-f]+):\s+call\s+[0-9a-f]+ <([^>+]+)>', line)
        if m and current:
            address = int(m.group(1), 16)
            routines[current][1].append((address, m.group(2)))
    return routines


def symbol_starts(nm, exe):
    """{symbol: address} of the program's code symbols."""
    text = subprocess.run([nm, exe], capture_output=True, text=True, check=True).stdout
    starts = {}
    for line in text.splitlines():
        m = re.match(r'^([0-9a-f]{8}) [tT] (\S+)$', line)
        if m:
            starts[m.group(2)] = int(m.group(1), 16)
    return starts


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--objdump', required=True)
    p.add_argument('--nm', required=True)
    p.add_argument('--exe', required=True)
    p.add_argument('--output', required=True)
    p.add_argument('--head', default='')
    p.add_argument('--tail', default='')
    p.add_argument('lines', nargs='*')
    args = p.parse_args()
    routines = disassembly(args.objdump, args.exe)
    starts = symbol_starts(args.nm, args.exe)
    out = args.head.replace('\\n', '\n')
    for spec in args.lines:
        routine, callee, form, *recursion = spec.split(':')
        label_start, calls = routines['_' + routine]
        start = starts['_' + routine]
        if start != label_start:
            raise SystemExit(f'{routine}: nm gives {start:08x}, objdump {label_start:08x}')
        site = next(address for address, target in calls if target in ('_' + callee, callee))
        offset = site - start + (5 if form in ('return', 'caller') else 0)
        if form == 'caller':
            out += f'caller_{routine} +0x{offset:08x}\n'
            continue
        out += f' {start:08x} {routine} [+{offset:04x}]'
        if recursion:
            out += f' [recur={int(recursion[0]):3d}] '
        out += '\r\n'
    out += args.tail.replace('\\n', '\n')
    with open(args.output, 'w', newline='') as f:
        f.write(out)


if __name__ == '__main__':
    main()
