#!/usr/bin/env python3
"""Checks the library's reader of import-library and DLL name blocks against
the binutils: on an import library made by dlltool the names `nm -s` lists
in the archive index, on a DLL the names `objdump -p` lists as exports.

  check_lister.py --wine WINE --lister LIST_SYMBOLS.EXE --dlltool DLLTOOL --nm NM
                  --objdump OBJDUMP --dll DLL --def DEF --single-export-dll DLL2
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import tempfile

# The build tools' reader of objdump's listing (tools/ at the top of the tree).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from pe_listing import PrivateHeaders  # noqa: E402


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def lister(args, path, *options):
    run = subprocess.run([args.wine, args.lister, windows_path(path), *map(str, options)], capture_output=True,
                         check=True)
    lines = run.stdout.decode('latin-1').splitlines()
    head = dict(zip(lines[0].split()[0::2], map(int, lines[0].split()[1::2])))
    return head, lines[1:]


def member(name, data):
    header = name.ljust(16) + b'0'.ljust(12) + b'0'.ljust(6) + b'0'.ljust(6) + b'644'.ljust(8) + \
        str(len(data)).encode().ljust(10) + b'`\n'
    return header + data + (b'\n' if len(data) % 2 else b'')


def archive_with_sorted_member(names):
    """An archive with both linker members and one object member per name."""
    blob = b''.join(n + b'\0' for n in names)
    first = struct.pack('>I', len(names)) + b'\0' * 4 * len(names) + blob
    second = struct.pack('<I', 1) + b'\0' * 4 + struct.pack('<I', len(names)) + b'\1\0' * len(names) + blob
    return b'!<arch>\n' + member(b'/', first) + member(b'/', second) + member(b'a.o/', b'\0' * 4)


def main():
    p = argparse.ArgumentParser()
    for name in ('wine', 'lister', 'dlltool', 'nm', 'objdump', 'dll', 'def', 'single_export_dll'):
        p.add_argument('--' + name.replace('_', '-'), required=True)
    args = p.parse_args()
    failures = []

    def expect(what, actual, expected):
        if actual != expected:
            failures.append(f'{what}: {actual!r}, expected {expected!r}')

    with tempfile.TemporaryDirectory() as work:
        library = os.path.join(work, 'libprobe.a')
        subprocess.run([args.dlltool, '-d', getattr(args, 'def'), '-l', library], check=True)
        index = subprocess.run([args.nm, '-s', library], capture_output=True, check=True).stdout.decode('latin-1')
        archive_names = sorted(m.group(1) for m in re.finditer(r'^(\S.*) in \S+$', index, re.M))

        # dlltool writes the first linker member only; its block ends with the
        # member's padding byte.
        head, names = lister(args, library, 1)
        expect('archive status', head['status'], 0)
        expect('archive flags', head['flags'], 0)
        expect('archive names', sorted(n for n in names if n), archive_names)
        head, refused = lister(args, library, 2)
        expect('archive as a DLL', head['status'], 2)

        # An archive with the second, sorted linker member, cut before the thunks.
        sorted_archive = os.path.join(work, 'sorted.a')
        with open(sorted_archive, 'wb') as f:
            f.write(archive_with_sorted_member([b'_alpha', b'_beta', b'__imp__alpha', b'__imp__beta']))
        head, names = lister(args, sorted_archive, 1)
        expect('sorted member', (head['status'], head['flags'], names),
               (0, 1, ['_alpha', '_beta', '__imp__alpha', '__imp__beta']))
        head, names = lister(args, sorted_archive, 1, 8)
        expect('cut before the thunks', (head['flags'], head['size'], names), (3, 13, ['_alpha', '_beta']))

        head, _ = lister(args, library, 1, 0, -1)
        expect('buffer one byte short', (head['status'], _), (4, ['buffer untouched']))

        dll_names = sorted(PrivateHeaders(args.objdump, args.dll).exports)
        head, names = lister(args, args.dll, 2)
        expect('DLL status', head['status'], 0)
        expect('DLL names', sorted(names), dll_names)

        head, names = lister(args, args.single_export_dll, 2)
        expect('one export', (head['size'], names), (len('KRX77INIT_') + 1, ['KRX77INIT_']))

        # Damaged files: a status, never a wild read.
        plain = os.path.join(work, 'plain.a')
        with open(plain, 'wb') as f:
            f.write(b'!<arch>\n' + b'member.o/       0           0     0     644     4         `\n' + b'abcd')
        head, _ = lister(args, plain, 1)
        expect('no linker member', (head['status'], head['size']), (0, 0))
        damaged = os.path.join(work, 'damaged.a')
        with open(damaged, 'wb') as f:
            f.write(b'!<arch>\n' + b'/               0           0     0     0       9999999999`\n' +
                    b'\x00\x00\x00\x02' + b'\x00' * 8)
        head, _ = lister(args, damaged, 1)
        expect('member size beyond the file', head['status'], 3)
        broken = os.path.join(work, 'broken.a')
        with open(broken, 'wb') as f:
            f.write(b'!<arch>\n' + b'/' * 60)
        head, _ = lister(args, broken, 1)
        expect('member header without its end', head['status'], 3)
        head, _ = lister(args, os.path.join(work, 'missing.a'), 1)
        expect('missing file', head['status'], 1)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
