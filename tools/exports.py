#!/usr/bin/env python3
"""Joins the export fragments of the subsystems into the library's
module-definition file, and checks a built DLL's export table against it.

  exports.py join  --output broxlibc.def FRAGMENT...
  exports.py check --objdump OBJDUMP --def broxlibc.def --dll broxlibc.dll --stamp STAMP
"""
import argparse
import re
import sys

from pe_listing import PrivateHeaders


def exported_name(line):
    """The export name of one definition line ('"C_FAIL#"=c_fail DATA' -> 'C_FAIL#')."""
    line = line.strip()
    if line.startswith(b'"'):
        return line[1:line.index(b'"', 1)]
    return re.split(rb'[=\s]', line, maxsplit=1)[0]


def without_comment(line):
    """The line up to a ';' that is not inside a quoted name."""
    quoted = False
    for i, c in enumerate(line):
        if c == ord('"'):
            quoted = not quoted
        elif c == ord(';') and not quoted:
            return line[:i]
    return line


def fragment_lines(path):
    with open(path, 'rb') as f:
        for raw in f:
            line = without_comment(raw).strip()
            if line:
                yield line


def join(args):
    seen = {}
    lines = []
    for fragment in args.fragments:
        for line in fragment_lines(fragment):
            name = exported_name(line)
            if name in seen:
                sys.exit(f'exports: {name.decode("latin-1")} is exported by both {seen[name]} and {fragment}')
            seen[name] = fragment
            lines.append(line)
    with open(args.output, 'wb') as f:
        f.write(b'LIBRARY broxlibc.dll\nEXPORTS\n')
        for line in lines:
            f.write(line + b'\n')


def check(args):
    expected = set()
    with open(args.def_file, 'rb') as f:
        for line in f.read().splitlines()[2:]:
            if line.strip():
                expected.add(exported_name(line))
    actual = {name.encode('latin-1') for name in PrivateHeaders(args.objdump, args.dll).exports}
    missing = sorted(expected - actual)
    extra = sorted(actual - expected)
    if missing or extra:
        for name in missing:
            print(f'exports: missing from the DLL: {name!r}', file=sys.stderr)
        for name in extra:
            print(f'exports: not in the export lists: {name!r}', file=sys.stderr)
        sys.exit(1)
    with open(args.stamp, 'w') as f:
        f.write(f'{len(actual)} exports\n')


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='command', required=True)
    j = sub.add_parser('join')
    j.add_argument('--output', required=True)
    j.add_argument('fragments', nargs='+')
    c = sub.add_parser('check')
    c.add_argument('--objdump', required=True)
    c.add_argument('--def', dest='def_file', required=True)
    c.add_argument('--dll', required=True)
    c.add_argument('--stamp', required=True)
    args = parser.parse_args()
    {'join': join, 'check': check}[args.command](args)


if __name__ == '__main__':
    main()
