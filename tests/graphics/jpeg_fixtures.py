#!/usr/bin/env python3
"""Makes the JPEG codec's fixtures in a folder, once (a folder that holds
them all is left as it is; several runs at a time each make their own and
the first to finish puts it in place):

  jpeg_fixtures.py FOLDER

picture.ppm is a generated 2000x1500 picture (gradients, rings, sharp-edged
blocks, noise), small.ppm a 17x13 one. Each NAME.jpg is made from one of them
by cjpeg with the options below, and NAME.ref is djpeg's float decode of it
(.ppm, or .pgm for grey). The refusals are made from them: cut.jpg (the
4:2:0 file cut at half), huffman17.jpg (its first DHT claiming 17 codes of
length 1) and width0.jpg (its frame of width 0).
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

# name: (source, cjpeg options)
FILES = {
    'b420': ('picture', ['-quality', '90']),
    'b444': ('picture', ['-quality', '90', '-sample', '1x1']),
    'progressive': ('picture', ['-quality', '90', '-progressive']),
    'restart': ('picture', ['-quality', '90', '-restart', '3']),
    'optimize': ('picture', ['-quality', '90', '-optimize']),
    'grey': ('picture', ['-quality', '90', '-grayscale']),
    'q1': ('picture', ['-quality', '1']),
    'small': ('small', ['-quality', '90']),
    'small_progressive': ('small', ['-quality', '90', '-progressive', '-restart', '1B']),
    'b422': ('small', ['-quality', '90', '-sample', '2x1']),
    'arithmetic': ('small', ['-quality', '90', '-arithmetic']),
}


def picture(width, height):
    out = bytearray(b'P6\n%d %d\n255\n' % (width, height))
    seed = 12345
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            r = x * 255 // max(width - 1, 1)
            g = y * 255 // max(height - 1, 1)
            b = int(128 + 100 * math.sin((x * x + y * y) / 4000.0))
            if (x // 160 + y // 120) % 5 == 0:
                r, g, b = 255 - g, 40, 220
            if 1200 <= x < 1600 and 300 <= y < 700:
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                r, g, b = seed & 255, (seed >> 8) & 255, (seed >> 16) & 255
            row[3 * x:3 * x + 3] = bytes((r, g, b))
        out += row
    return bytes(out)


def make(folder):
    os.makedirs(os.path.dirname(folder) or '.', exist_ok=True)
    work = tempfile.mkdtemp(prefix='.jpeg-', dir=os.path.dirname(folder) or '.')
    sources = {'picture': picture(2000, 1500), 'small': picture(17, 13)}
    for name, data in sources.items():
        with open(os.path.join(work, name + '.ppm'), 'wb') as f:
            f.write(data)
    for name, (source, options) in FILES.items():
        jpg = os.path.join(work, name + '.jpg')
        subprocess.run(['cjpeg', *options, '-outfile', jpg, os.path.join(work, source + '.ppm')], check=True)
        if name != 'arithmetic':
            reference = subprocess.run(['djpeg', '-dct', 'float', '-pnm', jpg], check=True,
                                       capture_output=True).stdout
            with open(os.path.join(work, name + '.ref'), 'wb') as f:
                f.write(reference)
    with open(os.path.join(work, 'b420.jpg'), 'rb') as f:
        data = f.read()
    with open(os.path.join(work, 'cut.jpg'), 'wb') as f:
        f.write(data[:len(data) // 2])
    dht = data.index(b'\xff\xc4')
    with open(os.path.join(work, 'huffman17.jpg'), 'wb') as f:
        f.write(data[:dht + 5] + bytes([17]) + data[dht + 6:])
    sof = data.index(b'\xff\xc0')
    with open(os.path.join(work, 'width0.jpg'), 'wb') as f:
        f.write(data[:sof + 7] + b'\0\0' + data[sof + 9:])
    with open(os.path.join(work, 'complete'), 'w') as f:
        f.write('made by jpeg_fixtures.py\n')
    try:
        os.rename(work, folder)
    except OSError:
        shutil.rmtree(work)   # another run put its folder in place first


def main():
    folder = os.path.abspath(sys.argv[1])
    if not os.path.exists(os.path.join(folder, 'complete')):
        make(folder)


if __name__ == '__main__':
    main()
