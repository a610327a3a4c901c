#!/usr/bin/env python3
"""Writes the entries of the typed array reductions, their export lines and
the list of their descriptors from their one table
(intrinsics/array_reductions.txt):

  array_reductions.py --table TABLE --assembly OUT.S --exports OUT.def --list OUT.inc

Each line of the table names a routine and the fold of its body. The
assembly holds one entry a routine (array_result.inc's array_entry, which
hands the routine's descriptor to the shared stack_result shim); the export
fragment maps each name to it; the list is one ARRAY_REDUCTION(symbol, fold,
type) line a routine for array_reductions.cpp to instantiate.
"""
import re
import sys

import table_outputs

FOLDS = {
    'sum': ('SUM', 'I1 I2 I4 I8 R4 R8 RX C8 CD CX'),
    'product': ('PRODUCT', 'I1 I2 I4 I8 R4 R8 RX C8 CD CX'),
    'maxval': ('MAXVAL', 'I1 I2 I4 I8 R4 R8 RX'),
    'minval': ('MINVAL', 'I1 I2 I4 I8 R4 R8 RX'),
    'maxlocd': ('MAXLOCD', 'I1 I2 I4 I8 R4 R8 RX'),
    'minlocd': ('MINLOCD', 'I1 I2 I4 I8 R4 R8 RX'),
    'maxloc': ('MAXLOC', 'I1 I2 I4 I8 R4 R8 RX'),
    'minloc': ('MINLOC', 'I1 I2 I4 I8 R4 R8 RX'),
}


def read_table(path):
    """The routines of the table as (name, fold, type suffix)."""
    rows = []
    for where, words in table_outputs.lines(path, 2, 'NAME FOLD'):
        name, fold = words
        if fold not in FOLDS:
            sys.exit(f'{where}: no fold {fold}')
        prefix, types = FOLDS[fold]
        m = re.fullmatch(re.escape(prefix) + r'([A-Z][0-9A-Z])#', name)
        if not m or m.group(1) not in types.split():
            sys.exit(f'{where}: {name} is not {prefix}, a type suffix of {fold} and #')
        rows.append((name, fold, m.group(1)))
    return rows


def symbol(name):
    return 'array_' + name[:-1].lower()


def assembly(rows, table):
    out = [f'// Written by tools/array_reductions.py from {table}: the entries of the',
           '// typed array reductions.',
           '#include "intrinsics/array_result.inc"', '']
    out += [f'    array_entry _{symbol(name)}, _{symbol(name)}_family' for name, *_ in rows]
    return '\n'.join(out) + '\n'


def exports(rows, table):
    out = [f'; Written by tools/array_reductions.py from {table}: the typed array reductions.']
    out += [f'"{name}"={symbol(name)}' for name, *_ in rows]
    return '\n'.join(out) + '\n'


def listing(rows, table):
    out = [f'// Written by tools/array_reductions.py from {table}.']
    out += [f'ARRAY_REDUCTION({symbol(name)}, {fold}, {kind.lower()})' for name, fold, kind in rows]
    return '\n'.join(out) + '\n'


def main():
    table_outputs.generate(__doc__, read_table, 'intrinsics/array_reductions.txt', {'assembly': assembly, 'exports': exports, 'list': listing})


if __name__ == '__main__':
    main()
