#!/usr/bin/env python3
"""Builds the symbol map section .diviror of a PE image, as the suite's
linker writes it into every module.

  divirormap.py generate --nm NM --image IMAGE --output MAP.s [--def DEF]
  divirormap.py check    --nm NM --image IMAGE --map MAP.s [--def DEF] --stamp STAMP

`generate` reads the image's symbols and writes an assembly file holding the
section: a nine-word header, the code table (address and name of every
routine, in address order), the code names, the data table and data names.
Every address is written as ___ImageBase plus the address's offset in the
image, so that the linker covers it with base relocations. The module is
then linked again with the file; since the section changes the layout behind
the code, generation is repeated on the new image until it is stable, and
`check` confirms that the final image carries exactly the map it was built
from.

Names are the linker's names: the C-level name with its leading underscore.
An exported routine also appears under its exported name (with a leading
underscore), after its internal name, so that lookups answer with the
exported name. C++ names are written in demangled form, with a blank as the
byte 0xC4 and '=' as 0xCD.
"""
import argparse
import re
import struct
import subprocess
import sys


def pe_layout(path):
    """Image base, image size and the sections {name: (rva, size)} of a PE file."""
    with open(path, 'rb') as f:
        data = f.read()
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    sections, optional_size = struct.unpack_from('<HH', data, pe + 6)[0], struct.unpack_from('<H', data, pe + 20)[0]
    optional = pe + 24
    image_base = struct.unpack_from('<I', data, optional + 28)[0]
    image_size = struct.unpack_from('<I', data, optional + 56)[0]
    table = optional + optional_size
    layout = {}
    for i in range(sections):
        raw = data[table + 40 * i: table + 40 * i + 40]
        name = raw[:8].rstrip(b'\0').decode('latin-1')
        virtual_size, rva = struct.unpack_from('<II', raw, 8)
        layout[name] = (rva, virtual_size)
    return image_base, image_size, layout


def demangle(names):
    if not names:
        return {}
    run = subprocess.run(['c++filt', '-_'], input='\n'.join(names) + '\n', capture_output=True, text=True,
                         check=True)
    return dict(zip(names, run.stdout.splitlines()))


def suite_notation(name):
    return name.replace(' ', '\xc4').replace('=', '\xcd')


def exports_of(def_file):
    """{internal symbol: [exported names]} and the exported data names, from a module-definition file."""
    code, data = {}, []
    if not def_file:
        return code, data
    with open(def_file, 'rb') as f:
        lines = f.read().decode('latin-1').splitlines()
    for line in lines:
        line = line.strip()
        if not line or line.startswith(('LIBRARY', 'EXPORTS', ';')):
            continue
        m = re.match(r'^("([^"]+)"|([^\s=]+))(?:\s*=\s*(\S+))?(\s+DATA)?', line)
        exported = m.group(2) or m.group(3)
        internal = m.group(4) or exported
        if m.group(5):
            data.append(exported)
        else:
            code.setdefault(internal, []).append(exported)
    return code, data


def symbols(nm, image):
    """[(address, type letter, name)] of the defined symbols."""
    run = subprocess.run([nm, '--defined-only', image], capture_output=True, check=True)
    result = []
    for line in run.stdout.decode('latin-1').splitlines():
        parts = line.split(' ', 2)
        if len(parts) == 3 and re.fullmatch(r'[0-9a-fA-F]{8}', parts[0]):
            result.append((int(parts[0], 16), parts[1], parts[2]))
    return result


def is_routine_name(name):
    return not name.startswith(('.', 'L', '__imp_', '___crt_', '__head_', '__nm_')) and '$' not in name


def build_map(nm, image, def_file):
    image_base, image_size, layout = pe_layout(image)
    text_rva, text_size = layout['.text']
    code_exports, data_exports = exports_of(def_file)
    entries = []
    data_entries = []
    all_symbols = symbols(nm, image)
    by_name = {}
    for address, kind, name in all_symbols:
        by_name.setdefault(name, address)
    mangled = sorted({name for _, _, name in all_symbols if name.startswith('__Z')})
    readable = demangle(mangled)
    for address, kind, name in all_symbols:
        rva = address - image_base
        if kind in 'Tt' and text_rva <= rva < text_rva + text_size and is_routine_name(name):
            shown = '_' + readable[name] if name in readable else name
            names = [suite_notation(shown)]
            internal = name[1:] if name.startswith('_') else name
            names += ['_' + exported for exported in code_exports.get(internal, []) if '_' + exported != name]
            for n in names:
                entries.append((rva, n))
    if def_file:
        for exported in data_exports:
            symbol = '_' + exported
            if symbol in by_name:
                data_entries.append((by_name[symbol] - image_base, symbol))
    else:
        for address, kind, name in all_symbols:
            if kind in 'DB' and is_routine_name(name):
                data_entries.append((address - image_base, name))
    # Address order; names of one address keep the order they were given in.
    entries.sort(key=lambda e: e[0])
    return image_size, entries, data_entries


def escaped(name):
    out = []
    for byte in name.encode('latin-1'):
        if byte in (0x22, 0x5C) or byte < 0x20 or byte >= 0x7F:
            out.append('\\%03o' % byte)
        else:
            out.append(chr(byte))
    return ''.join(out)


def assembly(image_size, entries, data_entries):
    lines = ['# Symbol map of this module: generated, do not edit.',
             '    .section .diviror,"dr"',
             '    .p2align 2',
             'brox_map_header:',
             '    .long 1',
             '    .long ___ImageBase',
             f'    .long ___ImageBase + 0x{image_size - 1:x}',
             f'    .long {len(entries)}',
             '    .long brox_map_code_table',
             '    .long brox_map_data_table - brox_map_header',
             f'    .long {len(data_entries)}',
             '    .long brox_map_data_table',
             '    .long brox_map_end - brox_map_data_table',
             'brox_map_code_table:']
    lines += [f'    .long ___ImageBase + 0x{rva:x}, brox_map_code_name_{i}' for i, (rva, _) in enumerate(entries)]
    lines += [f'brox_map_code_name_{i}: .asciz "{escaped(name)}"' for i, (_, name) in enumerate(entries)]
    lines += ['    .p2align 2', 'brox_map_data_table:']
    lines += [f'    .long ___ImageBase + 0x{rva:x}, brox_map_data_name_{i}' for i, (rva, _) in enumerate(data_entries)]
    lines += [f'brox_map_data_name_{i}: .asciz "{escaped(name)}"' for i, (_, name) in enumerate(data_entries)]
    lines += ['brox_map_end:', '']
    return '\n'.join(lines)


def generate(args):
    text = assembly(*build_map(args.nm, args.image, args.def_file))
    with open(args.output, 'w', encoding='latin-1') as f:
        f.write(text)


def check(args):
    text = assembly(*build_map(args.nm, args.image, args.def_file))
    with open(args.map, encoding='latin-1') as f:
        expected = f.read()
    if text != expected:
        sys.exit(f'divirormap: the symbol map of {args.image} does not match its image: addresses moved '
                 f'when the map was linked in')
    with open(args.stamp, 'w') as f:
        f.write('map checked\n')


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='command', required=True)
    for name in ('generate', 'check'):
        p = sub.add_parser(name)
        p.add_argument('--nm', required=True)
        p.add_argument('--image', required=True)
        p.add_argument('--def', dest='def_file')
        if name == 'generate':
            p.add_argument('--output', required=True)
        else:
            p.add_argument('--map', required=True)
            p.add_argument('--stamp', required=True)
    args = parser.parse_args()
    {'generate': generate, 'check': check}[args.command](args)


if __name__ == '__main__':
    main()
