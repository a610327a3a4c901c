#!/usr/bin/env python3
"""Makes the BMP fixtures in a folder, once (a folder that holds them all is
left as it is; several runs at a time each make their own and the first to
finish puts it in place):

  bmp_fixtures.py FOLDER

The pictures are 37x23 (rows padded at every depth): mono, c16 and c256 of
2, 16 and 256 colours, full of many. netpbm's ppmtobmp writes nb1, nb4, nb8
and nb24 (full tables, no gap). ImageMagick's convert writes im4 (a 4-bit
BMP3 of a 16-entry table), im_v5 (a 124-byte header), im565 (16-bit 5-6-5
bit fields) and im32 (32-bit bit fields); im8_16 is im4's pixels a byte each
under its 16-entry table (8 bits, biClrUsed 16), im_top im_v5's rows turned
over under a negative height. gap_nb8 and gap_im565 hold 16 bytes more
before their pixels (bfOffBits and bfSize moved), cut_nb24 is nb24 less its
last 5 bytes. NAME.rgb is `convert NAME.bmp -depth 8 rgb:-` of each (cut_nb24: none).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 37, 23


def ppm(colour):
    out = bytearray(b'P6\n%d %d\n255\n' % (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            out += bytes(colour(x, y))
    return bytes(out)


SOURCES = {
    'mono': lambda x, y: (255, 255, 255) if (x * 3 + y * 5) % 7 < 3 else (0, 0, 0),
    'c16': lambda x, y: ((x % 4) * 85, (y % 4) * 85, 0),
    'c256': lambda x, y: ((x * 7) % 16 * 17, (y * 3) % 16 * 17, ((x + y) % 2) * 255),
    'full': lambda x, y: ((x * 7) % 256, (y * 11) % 256, (x * y * 5 + 3) % 256),
}

NETPBM = {'nb1': ('mono', 1), 'nb4': ('c16', 4), 'nb8': ('c256', 8), 'nb24': ('full', 24)}


def fields(data):
    off = struct.unpack_from('<I', data, 10)[0]
    size, width, height, planes, bits, compression = struct.unpack_from('<IiiHHI', data, 14)
    return off, size, width, height, bits, compression


def with_gap(data, gap=16):
    off = fields(data)[0]
    out = bytearray(data[:off] + bytes(gap) + data[off:])
    struct.pack_into('<II', out, 2, len(out), 0)
    struct.pack_into('<I', out, 10, off + gap)
    return bytes(out)


def eight_from_four(data):
    """The 4-bit file's pixels a byte each, its table and biClrUsed kept."""
    off, size, width, height, bits, compression = fields(data)
    assert bits == 4 and compression == 0
    row4, row8 = (width * 4 + 31) // 32 * 4, (width * 8 + 31) // 32 * 4
    header = bytearray(data[:off])
    struct.pack_into('<H', header, 28, 8)
    struct.pack_into('<I', header, 34, row8 * abs(height))
    if struct.unpack_from('<I', header, 46)[0] == 0:
        struct.pack_into('<I', header, 46, 16)
    rows = bytearray()
    for r in range(abs(height)):
        packed = data[off + r * row4: off + (r + 1) * row4]
        row = bytearray(row8)
        for x in range(width):
            b = packed[x // 2]
            row[x] = (b >> 4) if x % 2 == 0 else (b & 15)
        rows += row
    out = header + rows
    struct.pack_into('<I', out, 2, len(out))
    return bytes(out)


def top_down(data):
    off, size, width, height, bits, compression = fields(data)
    row = (width * bits + 31) // 32 * 4
    rows = [data[off + r * row: off + (r + 1) * row] for r in range(height)]
    out = bytearray(data[:off] + b''.join(reversed(rows)) + data[off + row * height:])
    struct.pack_into('<i', out, 22, -height)
    return bytes(out)


def run(command, **options):
    return subprocess.run(command, check=True, capture_output=True, **options).stdout


def make(folder):
    os.makedirs(os.path.dirname(folder) or '.', exist_ok=True)
    work = tempfile.mkdtemp(prefix='.bmp-', dir=os.path.dirname(folder) or '.')
    path = lambda name: os.path.join(work, name)
    for name, colour in SOURCES.items():
        with open(path(name + '.ppm'), 'wb') as f:
            f.write(ppm(colour))
    files = {}
    for name, (source, bits) in NETPBM.items():
        files[name] = run(['ppmtobmp', '-bpp=%d' % bits, path(source + '.ppm')])
    for name, options in {'im4': ['-colors', '16', 'BMP3:'], 'im_v5': ['BMP:'],
                          'im565': ['-define', 'bmp:subtype=RGB565', 'BMP:'],
                          'im32': ['-alpha', 'on', '-define', 'bmp:subtype=ARGB8888', 'BMP:']}.items():
        source = 'c16' if name == 'im4' else 'full'
        run(['convert', path(source + '.ppm'), *options[:-1], '-compress', 'none', options[-1] + path(name + '.bmp')])
        with open(path(name + '.bmp'), 'rb') as f:
            files[name] = f.read()
    files['im8_16'] = eight_from_four(files['im4'])
    files['im_top'] = top_down(files['im_v5'])
    files['gap_nb8'] = with_gap(files['nb8'])
    files['gap_im565'] = with_gap(files['im565'])
    expected = {'nb1': (1, 40, 0), 'nb4': (4, 40, 0), 'nb8': (8, 40, 0), 'nb24': (24, 40, 0), 'im4': (4, 40, 0),
                'im_v5': (24, 124, 0), 'im565': (16, 124, 3), 'im32': (32, 124, 3), 'im8_16': (8, 40, 0)}
    for name, (bits, header, compression) in expected.items():
        off, size, width, height, b, c = fields(files[name])
        if (b, size, c, width, height) != (bits, header, compression, WIDTH, HEIGHT):
            sys.exit('%s: %d bits, header %d, compression %d, %dx%d' % (name, b, size, c, width, height))
    for name, data in files.items():
        with open(path(name + '.bmp'), 'wb') as f:
            f.write(data)
        with open(path(name + '.rgb'), 'wb') as f:
            f.write(run(['convert', path(name + '.bmp'), '-depth', '8', 'rgb:-']))
    with open(path('cut_nb24.bmp'), 'wb') as f:
        f.write(files['nb24'][:-5])
    try:
        os.rename(work, folder)
    except OSError:
        shutil.rmtree(work)  # another run put its folder there first


if __name__ == '__main__':
    target = sys.argv[1]
    if not os.path.isfile(os.path.join(target, 'cut_nb24.bmp')):
        if os.path.isdir(target):
            shutil.rmtree(target, ignore_errors=True)
        make(target)
