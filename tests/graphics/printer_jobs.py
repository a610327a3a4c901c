#!/usr/bin/env python3
"""Renders and reads the jobs printers_gtest left (its argument: their
folder) with ghostscript: the ink of each line where the test drew it on the
300-dpi page, the text ps2ascii finds."""
import os
import subprocess
import sys
import tempfile

JOBS = sys.argv[1]
failures = []


def check(condition, what):
    print(('ok   ' if condition else 'FAIL ') + what)
    if not condition:
        failures.append(what)


def pages(job):
    """The job's pages at 300 dpi as (width, height, rows of grey bytes)."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'page%d.pgm')
        subprocess.run(['gs', '-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-r300', '-sDEVICE=pgmraw',
                        '-sOutputFile=' + out, job], check=True, stdout=subprocess.DEVNULL)
        result = []
        n = 1
        while os.path.exists(out % n):
            with open(out % n, 'rb') as f:
                data = f.read()
            # P5, comment lines, width, height, maximum, one blank, the pixels.
            header = [line for line in data.split(b'\n', 4) if not line.startswith(b'#')]
            width, height = (int(v) for v in header[1].split())
            pixels = data[-width * height:]
            result.append((width, height, pixels))
            n += 1
        return result


def inked(page, x, y, reach=3):
    width, height, pixels = page
    return any(pixels[(y + dy) * width + x] < 128 for dy in range(-reach, reach + 1))


def horizontal_line(page, x1, x2, y):
    """Ink along the row y (within 3 rows) from x1 to x2, none beyond either end."""
    inside = all(inked(page, x, y) for x in range(x1 + 5, x2 - 5, 25))
    outside = not inked(page, x1 - 20, y) and not inked(page, x2 + 20, y)
    return inside and outside


def text(job):
    """What ps2ascii reads; Wine's driver names the blank of its monospaced
    font's glyphs uni00A0, which ps2ascii gives as a no-break space."""
    words = subprocess.run(['ps2ascii', job], check=True, capture_output=True).stdout.decode('utf-8')
    return words.replace('\u00a0', ' ')


def job(name):
    return os.path.join(JOBS, name)


# A line from (300, 400) to (1500, 400) and "Hello printer" at (300, 800).
hello = pages(job('LineAndTextMakeAPage.ps'))
check(len(hello) == 1 and hello[0][:2] == (2550, 3300), 'one letter page of 2550 x 3300 pixels')
check(hello and horizontal_line(hello[0], 300, 1500, 400), 'the line is inked at row 400 from 300 to 1500')
check(hello and not inked(hello[0], 900, 600, 20), 'nothing between the line and the text')
check('Hello printer' in text(job('LineAndTextMakeAPage.ps')), 'ps2ascii reads "Hello printer"')

# The graphics page: the line from (300, 1200) to (1800, 1200) on the page of
# FIRST.PRN and on each of the three pages of the restarted document.
first = pages(job('FIRST.PRN'))
check(len(first) == 1 and horizontal_line(first[0], 300, 1800, 1200), 'FIRST.PRN holds the line')
again = pages(job('GraphicsPageAndCopiesFromTheRecording.ps'))
check(len(again) == 3, 'the restarted document has three pages')
for n, page in enumerate(again, 1):
    check(horizontal_line(page, 300, 1800, 1200), 'page %d begins with the drawing so far' % n)

# OUT.PRN: the line from (100, 100) to (900, 100).
out = pages(job('OUT.PRN'))
check(len(out) == 1 and horizontal_line(out[0], 100, 900, 100), 'OUT.PRN holds its line')

sys.exit(1 if failures else 0)
