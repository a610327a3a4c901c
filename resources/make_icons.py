#!/usr/bin/env python3
"""Draws the library's icons and writes them as .ico files.

  make_icons.py --output-dir DIR

traceback.ico (16 and 32 pixels): a red disc holding three white lines of
a listing, the first one marked, as the traceback dialog shows it.
"""
import argparse
import os
import struct


def traceback_pixel(x, y, size):
    """(blue, green, red, alpha) of one pixel; y counts from the top."""
    scale = size / 32.0
    cx = cy = (size - 1) / 2.0
    r = 15.0 * scale
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > r + 0.5:
        return (0, 0, 0, 0)
    alpha = 255 if d <= r - 0.5 else int(255 * (r + 0.5 - d))
    # Three lines of the listing, the first (the faulting instruction) longer.
    for row, (start, end) in enumerate(((8, 24), (8, 20), (8, 22))):
        top = (10 + 5 * row) * scale
        if top <= y < top + max(2.0 * scale, 1.0) and start * scale <= x < end * scale:
            if row == 0:
                return (64, 255, 255, alpha)   # yellow marker line
            return (255, 255, 255, alpha)
    shade = int(40 * (1 - d / r))
    return (30, 30, 170 + shade, alpha)


def icon_image(size, pixel):
    """The BITMAPINFOHEADER, the 32-bit pixels bottom-up and the AND mask."""
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_stride)
        for x in range(size):
            b, g, r, a = pixel(x, y, size)
            pixels += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    return header + bytes(pixels) + bytes(mask)


def write_icon(path, pixel, sizes):
    images = [icon_image(size, pixel) for size in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--output-dir', required=True)
    args = p.parse_args()
    os.makedirs(args.output_dir, exist_ok=True)
    write_icon(os.path.join(args.output_dir, 'traceback.ico'), traceback_pixel, (16, 32))


if __name__ == '__main__':
    main()
