#!/usr/bin/env python3
"""Reads what opengl_gtest left: the rendering (green, a white triangle in
the top-left quarter) written as gl.bmp and gl.jpg, read by ImageMagick's
convert, and printed as TheRenderingFillsThePage.ps, rendered by ghostscript.

  check_opengl_output.py OUTPUT_FOLDER
"""
import subprocess
import sys

WHITE, GREEN = (255, 255, 255), (0, 255, 0)


def pixels(command):
    """The size and the RGB rows of the PPM a command writes."""
    data = subprocess.run(command, check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace() or data[at:at + 1] == b'#':
            if data[at:at + 1] == b'#':
                at = data.index(b'\n', at)
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    assert fields[0] == b'P6' and fields[3] == b'255', fields
    width, height, body = int(fields[1]), int(fields[2]), data[at + 1:]
    return width, height, lambda x, y: tuple(body[(y * width + x) * 3:(y * width + x) * 3 + 3])


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def check(name, command, size, points, tolerance):
    width, height, at = pixels(command)
    wrong = []
    if (width, height) != size:
        wrong.append('size %dx%d, not %dx%d' % (width, height, size[0], size[1]))
    else:
        for x, y, expected in points:
            if not near(at(x, y), expected, tolerance):
                wrong.append('(%d, %d) is %s, not %s' % (x, y, at(x, y), expected))
    print('%s: %s' % (name, '; '.join(wrong) if wrong else 'as drawn'))
    return not wrong


def main(folder):
    convert = ['/usr/bin/convert']
    corners = [(2, 2, WHITE), (10, 4, WHITE), (4, 10, WHITE), (61, 61, GREEN), (61, 2, GREEN), (2, 61, GREEN)]
    ok = check('gl.bmp', convert + [folder + '/gl.bmp', 'ppm:-'], (64, 64), corners, 0)
    ok &= check('gl.jpg', convert + [folder + '/gl.jpg', 'ppm:-'], (64, 64), corners, 24)
    # The page at 20 dpi: 170 by 220 pixels.
    gs = ['gs', '-q', '-dSAFER', '-dNOPAUSE', '-dBATCH', '-sDEVICE=ppmraw', '-r20', '-sOutputFile=-',
          folder + '/TheRenderingFillsThePage.ps']
    page = [(8, 8, WHITE), (60, 15, WHITE), (15, 60, WHITE), (160, 210, GREEN), (160, 8, GREEN), (8, 210, GREEN),
            (85, 110, GREEN)]
    ok &= check('printed page', gs, (170, 220), page, 12)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
