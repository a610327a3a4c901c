#!/usr/bin/env python3
"""The peer of bench_pictures: tjbench natively on its non-SIMD path
(JSIMD_FORCENONE=1), on the same fixtures: the decode of b420.jpg and the
encode of picture.ppm at quality 75, 4:2:0; megapixels per second, each
beside the library's figures (bench_pictures.txt, which bench_pictures wrote
just before) with the ratio ours / peer (the goal: at least 0.5); and
`convert f.bmp rgb:-` of the 4000 x 3000 24-bit BMP bench_pictures wrote,
beside its BMP_TO_SCREEN_BLOCK# plus __get_dib_block (the goal: faster)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(BUILD, 'tests', 'graphics', 'jpeg_fixtures')


def tjbench(*arguments):
    """The last figure row of tjbench's quiet table."""
    env = dict(os.environ, JSIMD_FORCENONE='1')
    with tempfile.TemporaryDirectory() as work:   # tjbench writes its outputs beside its input
        source = shutil.copy(os.path.join(FIXTURES, arguments[0]), work)
        out = subprocess.run(['tjbench', source, *arguments[1:], '-benchtime', '2', '-warmup', '1', '-quiet'],
                             env=env, capture_output=True, text=True).stdout
    rows = [line.split() for line in out.splitlines() if re.match(r'^\w+\s+\(', line)]
    return rows[-1] if rows else None


def main():
    if not shutil.which('tjbench'):
        print('tjbench is not installed (libjpeg-turbo-progs)')
        return 0
    ours = {}
    try:
        with open(os.path.join(BUILD, 'bench_pictures.txt')) as f:
            for line in f:
                name, value = line.split()
                ours[name] = float(value)
    except OSError:
        pass
    decode = tjbench('b420.jpg')
    encode = tjbench('picture.ppm', '75', '-subsamp', '420')
    peers = {'decode': float(decode[-1]) if decode else None, 'encode': float(encode[-3]) if encode else None}
    print('%-34s %10s %10s %7s' % ('Mpixel/s', 'ours', 'tjbench', 'ratio'))
    for name in ('decode', 'encode'):
        mine, peer = ours.get(name), peers[name]
        ratio = '%.2f' % (mine / peer) if mine and peer else '-'
        print('%-34s %10s %10s %7s' % ('jpeg %s (peer without SIMD)' % name, '%.1f' % mine if mine else '-',
                                       '%.1f' % peer if peer else '-', ratio))
    bmp = os.path.join(BUILD, 'bench_pictures.bmp')
    if shutil.which('convert') and os.path.isfile(bmp):
        times = []
        for _ in range(5):
            start = time.perf_counter()
            subprocess.run(['convert', bmp, 'rgb:-'], check=True, stdout=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
        peer = 12.0 / sorted(times)[2]
        mine = ours.get('bmp_both')
        ratio = '%.2f' % (mine / peer) if mine else '-'
        print('%-34s %10s %10s %7s' % ('Mpixel/s', 'ours', 'convert', 'ratio'))
        print('%-34s %10s %10.1f %7s' % ('bmp 4000x3000 24 to RGB', '%.1f' % mine if mine else '-', peer, ratio))
    return 0


if __name__ == '__main__':
    sys.exit(main())
