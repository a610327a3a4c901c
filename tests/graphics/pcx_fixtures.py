#!/usr/bin/env python3
"""Makes the PCX fixtures in a folder, once (a folder that holds them all is
left as it is; several runs at a time each make their own and the first to
finish puts it in place):

  pcx_fixtures.py FOLDER

The pictures are 37x23: mono, c16 and c256 of 2, 16 and 256 colours (c16's
palette is not symmetric in red and blue), full of many. netpbm's ppmtopcx
writes nb1 (1 plane of 1 bit), nb4 (4 planes), nb4p (-packed: 1 plane of 4
bits), nb8 (256 colours) and nb24 (-24bit); ImageMagick's convert writes
im8 (`-colors 256`). cut_nb24 is nb24 cut at half. NAME.rgb is
`convert NAME.pcx -depth 8 rgb:-` of each (cut_nb24: none), except nb1's:
ImageMagick reads 1-bit files without their palette, so it is pcxtoppm's
pixels (which use it).
"""
import os
import shutil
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
    'c16': lambda x, y: ((x % 4) * 85, (y % 2) * 170, (x // 4 % 2) * 40),
    'c256': lambda x, y: ((x * 7) % 16 * 17, (y * 3) % 16 * 17, ((x + y) % 2) * 255),
    'full': lambda x, y: ((x * 7) % 256, (y * 11) % 256, (x * y * 5 + 3) % 256),
}

FILES = {
    'nb1': ('mono', ['ppmtopcx']),
    'nb4': ('c16', ['ppmtopcx']),
    'nb4p': ('c16', ['ppmtopcx', '-packed']),
    'nb8': ('c256', ['ppmtopcx']),
    'nb24': ('full', ['ppmtopcx', '-24bit']),
    'im8': ('full', ['/usr/bin/convert', 'ppm:-', '-colors', '256', 'pcx:-']),
}


def ppm_pixels(data):
    """The pixels of a binary PPM of maxval 255 (header fields one blank apart)."""
    fields = data.split(None, 4)
    assert fields[0] == b'P6' and fields[3] == b'255'
    return data[len(data) - int(fields[1]) * int(fields[2]) * 3:]


def run(command, data=None):
    return subprocess.run(command, input=data, check=True, capture_output=True).stdout


def make(folder):
    os.makedirs(os.path.dirname(folder) or '.', exist_ok=True)
    work = tempfile.mkdtemp(prefix='.pcx-', dir=os.path.dirname(folder) or '.')
    path = lambda name: os.path.join(work, name)
    for name, (source, command) in FILES.items():
        data = run(command, ppm(SOURCES[source]))
        with open(path(name + '.pcx'), 'wb') as f:
            f.write(data)
        with open(path(name + '.rgb'), 'wb') as f:
            if name == 'nb1':
                f.write(ppm_pixels(run(['pcxtoppm', path(name + '.pcx')])))
            else:
                f.write(run(['/usr/bin/convert', path(name + '.pcx'), '-depth', '8', 'rgb:-']))
    with open(path('nb24.pcx'), 'rb') as f:
        whole = f.read()
    with open(path('cut_nb24.pcx'), 'wb') as f:
        f.write(whole[:len(whole) // 2])
    try:
        os.rename(work, folder)
    except OSError:
        shutil.rmtree(work)  # another run put its folder there first


if __name__ == '__main__':
    target = sys.argv[1]
    if not os.path.isfile(os.path.join(target, 'cut_nb24.pcx')):
        if os.path.isdir(target):
            shutil.rmtree(target, ignore_errors=True)
        make(target)
