#!/usr/bin/env python3
"""Makes a fixture of a built program: a copy whose COFF symbol table and
.text line numbers are written here, as the suite's linker would write them,
so that the source-line lookup can be tested on known lines.

  add_coff_lines.py --nm NM --input PROGRAM --output FIXTURE

The symbols: one source file whose name is split over three auxiliary
records, the external routines alpha and beta and the static routine gamma
of the program, each with .bf and .ef records. The line numbers: 70,000
filler records first (so that only the count extension "LINE" reaches the
real ones), then for each routine a first record (line 0) and lines at
known offsets.
"""
import argparse
import struct
import subprocess

IMAGE_BASE = 0x400000
# routine: (storage class, [(offset, line)], .bf line, .ef line)
ROUTINES = {
    'alpha': (2, [(0, 101), (4, 102), (8, 103)], 100, 110),
    'beta': (2, [(0, 201), (6, 202)], 200, 210),
    'gamma': (3, [(0, 301), (2, 302)], 300, 310),
}
FILE_PARTS = [b'C:\\Project\\Source\\', b'Fortran\\', b'Lines.F90']
FILLERS = 70000


def symbol(name, value, section, type_, storage_class, aux_count):
    return struct.pack('<8sIhHBB', name, value, section, type_, storage_class, aux_count)


def aux(data):
    return data.ljust(18, b'\0')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--nm', required=True)
    p.add_argument('--input', required=True)
    p.add_argument('--output', required=True)
    args = p.parse_args()
    with open(args.input, 'rb') as f:
        image = bytearray(f.read())

    text_symbols = []
    for line in subprocess.run([args.nm, '-n', args.input], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'Tt':
            text_symbols.append((int(parts[0], 16), parts[2]))
    starts = {name[1:]: address for address, name in text_symbols if name[1:] in ROUTINES}
    def size_of(name):
        start = starts[name]
        return min(a for a, _ in text_symbols if a > start) - start

    symbols = [symbol(b'.file', 0, -2, 0, 103, len(FILE_PARTS))] + [aux(part) for part in FILE_PARTS]
    lines = [(0, 9)] * FILLERS
    for name, (storage_class, routine_lines, bf, ef) in ROUTINES.items():
        rva = starts[name] - IMAGE_BASE
        symbols.append(symbol(name.encode(), rva, 1, 0x20, storage_class, 1))
        symbols.append(aux(struct.pack('<II', 0, size_of(name))))
        symbols.append(symbol(b'.bf', rva, 1, 0, 101, 1))
        symbols.append(aux(struct.pack('<IH', 0, bf)))
        symbols.append(symbol(b'.ef', rva, 1, 0, 101, 1))
        symbols.append(aux(struct.pack('<IH', 0, ef)))
        lines.append((rva, 0))
        lines += [(rva + offset, number) for offset, number in routine_lines]

    while len(image) % 4:
        image.append(0)
    image += b'LINE' + struct.pack('<II', len(lines), 0)
    lines_offset = len(image)
    for address, number in lines:
        image += struct.pack('<IH', address, number)
    symbols_offset = len(image)
    image += b''.join(symbols) + struct.pack('<I', 4)

    pe = struct.unpack_from('<I', image, 0x3C)[0]
    struct.pack_into('<II', image, pe + 4 + 8, symbols_offset, len(symbols))
    optional_size = struct.unpack_from('<H', image, pe + 4 + 16)[0]
    sections = pe + 4 + 20 + optional_size
    text = next(sections + 40 * i for i in range(struct.unpack_from('<H', image, pe + 6)[0])
                if image[sections + 40 * i: sections + 40 * i + 8] == b'.text\0\0\0')
    struct.pack_into('<I', image, text + 28, lines_offset)
    struct.pack_into('<H', image, text + 34, len(lines) & 0xFFFF)
    with open(args.output, 'wb') as f:
        f.write(image)


if __name__ == '__main__':
    main()
