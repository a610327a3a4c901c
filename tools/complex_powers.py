#!/usr/bin/env python3
"""Writes the entries of the complex ** routines and their export lines from
their one table (intrinsics/complex_powers.txt):

  complex_powers.py --table TABLE --assembly OUT.S --exports OUT.def

Each line of the table names a routine, the kinds of its base and exponent
and the complex kind it computes in. The assembly holds one entry a routine,
a macro of intrinsics/complex.inc that loads and converts the operands and
jumps to the body of its kind; the export fragment maps each name to it.
"""
import argparse
import re
import sys

INTEGERS = 'HIJK'
REALS = 'RDX'
COMPLEXES = 'CZW'
# The precision rank of each kind's parts (integers convert into any kind).
RANK = {'R': 0, 'C': 0, 'D': 1, 'Z': 1, 'X': 2, 'W': 2}


def read_table(path):
    """The routines of the table as (name, base, exponent, kind)."""
    rows = []
    seen = set()
    with open(path, encoding='ascii') as f:
        for number, raw in enumerate(f, 1):
            words = raw.split()
            if not words or words[0].startswith('#'):
                continue
            where = f'{path}:{number}'
            if len(words) != 4:
                sys.exit(f'{where}: expected "NAME BASE EXPONENT KIND"')
            name, base, exponent, kind = words
            if not re.fullmatch(r'XX[A-Z][A-Z]#', name) or name[2:4] != base + exponent:
                sys.exit(f'{where}: {name} is not XX, the two kind letters and #')
            if name in seen:
                sys.exit(f'{where}: {name} listed twice')
            seen.add(name)
            if kind not in COMPLEXES:
                sys.exit(f'{where}: the kind {kind} is not complex')
            if exponent in INTEGERS:
                if base != kind:
                    sys.exit(f'{where}: an integer power is computed in its base\'s kind')
            else:
                operands = (base, exponent)
                for k in operands:
                    if k not in INTEGERS + REALS + COMPLEXES or k == 'K':
                        sys.exit(f'{where}: no conversion of {k} to a complex value')
                    if k not in INTEGERS and RANK[k] > RANK[kind]:
                        sys.exit(f'{where}: {k} is wider than the kind {kind}')
                if not any(k in COMPLEXES for k in operands):
                    sys.exit(f'{where}: neither operand is complex')
                if max(RANK.get(k, 0) for k in operands) != RANK[kind]:
                    sys.exit(f'{where}: {kind} is not the widest operand\'s kind')
            rows.append((name, base, exponent, kind))
    return rows


def symbol(name):
    return 'cpow_' + name[2:4].lower()


def assembly(rows, table):
    out = [f'// Written by tools/complex_powers.py from {table}: the entries of the',
           '// complex ** routines.',
           '#include "intrinsics/complex.inc"', '']
    for name, base, exponent, kind in rows:
        b, e, k = base.lower(), exponent.lower(), kind.lower()
        if exponent in INTEGERS:
            out.append(f'    complex_integer_power_entry _{symbol(name)}, {b}, {e}')
        else:
            out.append(f'    complex_power_entry _{symbol(name)}, {b}, {e}, {k}')
    return '\n'.join(out) + '\n'


def exports(rows, table):
    out = [f'; Written by tools/complex_powers.py from {table}: the complex ** routines.']
    out += [f'"{name}"={symbol(name)}' for name, *_ in rows]
    return '\n'.join(out) + '\n'


def write(path, text):
    with open(path, 'w', encoding='ascii') as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--table', required=True)
    parser.add_argument('--assembly', required=True)
    parser.add_argument('--exports', required=True)
    args = parser.parse_args()
    rows = read_table(args.table)
    table = 'intrinsics/complex_powers.txt'
    write(args.assembly, assembly(rows, table))
    write(args.exports, exports(rows, table))


if __name__ == '__main__':
    main()
