#!/usr/bin/env python3
"""Checks the load-on-first-call table of the built library byte by byte,
with the sections, image base, imports and exports as objdump reads them:

  check_dynamic_link.py --objdump OBJDUMP --dll broxlibc.dll --table dynamic_link_table.txt

.ddata: one 16-byte row per DLL (name and name list relative to the image
base, count, 0) and a row of zeros; a run of slots per DLL, each holding its
thunk's address, padded with zeros to 16 bytes; the name lists, each name
NUL-terminated and padded to an even length, then the DLL's name, the list
padded to 16 bytes. .dynt: a 49-byte thunk per function, each DLL's group
padded with 0x90 to 16 bytes. None of the DLLs is in the import table.
"""
import argparse
import os
import re
import struct
import subprocess
import sys

# The build tools' reader of objdump's listing (tools/ at the top of the tree).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from pe_listing import PrivateHeaders  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def table(path):
    """[(dll, [function, ...]), ...] in table order."""
    dlls = []
    for raw in open(path, encoding='ascii'):
        line = raw.split('#', 1)[0].split()
        if not line:
            continue
        if line[0] == 'dll':
            dlls.append((line[1], []))
        else:
            dlls[-1][1].append(line[0])
    return dlls


def objdump(args, *options):
    return subprocess.run([args.objdump, *options, args.dll], check=True, capture_output=True,
                          text=True, encoding='latin-1').stdout


class Image:
    def __init__(self, args):
        self.data = open(args.dll, 'rb').read()
        private = PrivateHeaders(args.objdump, args.dll)
        self.base = private.image_base
        self.imports = {name.lower() for name in private.imported_dlls}
        self.exports = {name: self.base + rva for name, rva in private.exports.items()}
        self.sections = {}
        for m in re.finditer(r'^\s*\d+ (\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)',
                             objdump(args, '-h'), re.M):
            name, size, vma, offset = m.group(1), *(int(g, 16) for g in m.groups()[1:])
            self.sections[name] = (vma, size, offset)

    def bytes_at(self, section, address, count):
        vma, size, offset = self.sections[section]
        assert vma <= address and address + count <= vma + size, f'{address:#x} outside {section}'
        return self.data[offset + address - vma:offset + address - vma + count]

    def word(self, section, address):
        return struct.unpack('<I', self.bytes_at(section, address, 4))[0]

    def text(self, section, address):
        """The NUL-terminated text at address and the address after its NUL."""
        vma, size, offset = self.sections[section]
        start = offset + address - vma
        end = self.data.index(b'\0', start)
        return self.data[start:end].decode('ascii'), address + end - start + 1


def round_up(value, unit):
    return (value + unit - 1) // unit * unit


def thunk_bytes(thunk, slot, dll_name, function_name, snap, undefined):
    def rel(at, target):
        return struct.pack('<i', target - (at + 4))
    p = lambda v: struct.pack('<I', v)
    return (b'\x68' + p(slot) + b'\x68' + p(dll_name) + b'\x68' + p(function_name) +
            b'\xe8' + rel(thunk + 16, snap) + b'\x83\xc4\x0c' + b'\x83\x3d' + p(slot) + b'\x00' +
            b'\x74\x06' + b'\xff\x25' + p(slot) + b'\x68' + p(function_name) +
            b'\xe8' + rel(thunk + 44, undefined) + b'\x90')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--objdump', required=True)
    p.add_argument('--dll', required=True)
    p.add_argument('--table', required=True)
    args = p.parse_args()
    expected = table(args.table)
    image = Image(args)
    for name in ('.ddata', '.dynt'):
        if not check(name in image.sections, f'no section {name}'):
            return report()
    ddata, dynt = image.sections['.ddata'][0], image.sections['.dynt'][0]
    check(ddata % 16 == 0 and dynt % 16 == 0, 'sections not aligned to 16 bytes')

    rows = []
    address = ddata
    while True:
        row = struct.unpack('<4I', image.bytes_at('.ddata', address, 16))
        address += 16
        if row == (0, 0, 0, 0):
            break
        rows.append(row)
    check(len(rows) == 9, f'{len(rows)} directory rows, not 9')
    check(sum(r[2] for r in rows) == 51, f'the rows count {sum(r[2] for r in rows)} functions, not 51')
    check(all(r[3] == 0 for r in rows), 'a directory row with a non-zero last word')

    slot = address                       # slot runs follow the directory
    names = round_up(slot + sum(round_up(4 * r[2], 16) for r in rows), 16)
    thunk = dynt
    snap, undefined = image.exports.get('__snapDynt'), image.exports.get('__undefined_function')
    check(snap and undefined, '__snapDynt or __undefined_function not exported')
    for (dll, functions), (dll_rva, names_rva, count, _) in zip(expected, rows):
        check(count == len(functions), f'{dll}: count {count}, table {len(functions)}')
        check(names_rva + image.base == names, f'{dll}: name list at {names_rva + image.base:#x}, not {names:#x}')
        at, name_addresses = names, []
        for function in functions:
            text, after = image.text('.ddata', at)
            check(text == function, f'{dll}: name {text!r} where the table has {function}')
            name_addresses.append(at)
            at = round_up(after, 2)
            check(image.bytes_at('.ddata', after, at - after) == b'\0' * (at - after), f'{function}: padding')
        check(dll_rva + image.base == at, f'{dll}: DLL name at {dll_rva + image.base:#x}, not after its list')
        text, after = image.text('.ddata', at)
        check(text == dll, f'DLL name {text!r}, not {dll}')
        end = round_up(round_up(after, 2), 16)
        check(image.bytes_at('.ddata', after, end - after) == b'\0' * (end - after), f'{dll}: list padding')
        for function, name_address in zip(functions, name_addresses):
            check(image.word('.ddata', slot) == thunk, f'{function}: slot does not hold its thunk')
            want = thunk_bytes(thunk, slot, dll_rva + image.base, name_address, snap or 0, undefined or 0)
            check(image.bytes_at('.dynt', thunk, 49) == want, f'{function}: thunk bytes differ')
            slot, thunk = slot + 4, thunk + 49
        run_end = round_up(slot, 16)
        check(image.bytes_at('.ddata', slot, run_end - slot) == b'\0' * (run_end - slot), f'{dll}: slot padding')
        group_end = round_up(thunk, 16)
        check(image.bytes_at('.dynt', thunk, group_end - thunk) == b'\x90' * (group_end - thunk),
              f'{dll}: thunk padding')
        slot, thunk, names = run_end, group_end, end
    imported = sorted(dll for dll, _ in expected if dll.lower() in image.imports)
    check(not imported, f'imported by the library: {imported}')
    return report()


def report():
    for message in failures:
        print(message, file=sys.stderr)
    print('load-on-first-call table: ' + ('FAILED' if failures else 'ok'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
