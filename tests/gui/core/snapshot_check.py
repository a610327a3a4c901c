#!/usr/bin/env python3
"""Reads the snapshots modal_support_gtest wrote with ImageMagick and compares
the pixels with the colours GetPixel gave (NAME.rgb beside NAME.bmp)."""
import subprocess
import sys
from pathlib import Path

folder = Path(sys.argv[1])
failed = False
for name in ('region_3x2', 'region_4x2', 'region_1x2'):
    bmp, rgb = folder / f'{name}.bmp', folder / f'{name}.rgb'
    if not bmp.exists() or not rgb.exists():
        print(f'{name}: missing (run modal_support_gtest first)')
        failed = True
        continue
    read = subprocess.run(['/usr/bin/convert', str(bmp), '-depth', '8', 'rgb:-'], capture_output=True, check=True)
    if read.stdout != rgb.read_bytes():
        print(f'{name}: convert reads {read.stdout.hex()}, GetPixel gave {rgb.read_bytes().hex()}')
        failed = True
    else:
        print(f'{name}: {len(read.stdout) // 3} pixels as GetPixel gave them')
sys.exit(1 if failed else 0)
