#!/usr/bin/env python3
"""Checks the PCX files the pcx_gtest program wrote from BMP fixtures
(nb1, nb4, nb8, nb24 through SCREEN_BLOCK_TO_PCX#): netpbm's pcxtoppm must
read each to the pixels ImageMagick reads from the BMP it was made of.

  check_pcx_written.py WRITTEN_FOLDER BMP_FIXTURES
"""
import subprocess
import sys


def pixels_of_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b'P6' and fields[3] == b'255', fields
    return int(fields[1]), int(fields[2]), data[at + 1:]


def main(written, fixtures):
    failed = 0
    for name in ('nb1', 'nb4', 'nb8', 'nb24'):
        ppm = subprocess.run(['pcxtoppm', '%s/%s.pcx' % (written, name)], check=True, capture_output=True).stdout
        width, height, pixels = pixels_of_ppm(ppm)
        with open('%s/%s.rgb' % (fixtures, name), 'rb') as f:
            expected = f.read()
        if (width, height) != (37, 23) or pixels != expected:
            wrong = next((i for i in range(min(len(pixels), len(expected))) if pixels[i] != expected[i]), None)
            print('%s: %dx%d, first difference at byte %s' % (name, width, height, wrong))
            failed += 1
        else:
            print('%s: pcxtoppm reads the BMP\'s pixels' % name)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
