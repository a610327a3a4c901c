#!/usr/bin/env python3
"""CSHIFT# and EOSHIFT# against gfortran's CSHIFT and EOSHIFT: shift_peer.f90
built for the host prints each result of its cases, shift_cases.exe the
library's results of the same cases, once with INTEGER*4 and once with
INTEGER*8 elements; every line must agree.

  shift_check.py --wine WINE --exe shift_cases.exe --peer shift_peer.f90 [--gfortran GFORTRAN]

Without a host gfortran the test says so and passes."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def lines(text):
    return [line.strip() for line in text.replace('\r\n', '\n').splitlines()]


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    p.add_argument('--peer', required=True)
    p.add_argument('--gfortran', default='gfortran')
    args = p.parse_args()
    gfortran = shutil.which(args.gfortran)
    if not gfortran:
        print('no host gfortran: the comparison is skipped')
        return 0
    with tempfile.TemporaryDirectory() as work:
        peer = os.path.join(work, 'shift_peer')
        subprocess.run([gfortran, '-O0', '-o', peer, args.peer], check=True)
        expected = lines(subprocess.run([peer], capture_output=True, check=True).stdout.decode())
        failures = 0
        for size in ('4', '8'):
            run = subprocess.run([args.wine, os.path.abspath(args.exe), size], capture_output=True, cwd=work,
                                 stdin=subprocess.DEVNULL)
            got = lines(run.stdout.decode())
            if run.returncode != 0:
                print(f'INTEGER*{size}: exit code {run.returncode}')
                failures += 1
            if len(got) != len(expected):
                print(f'INTEGER*{size}: {len(got)} results, gfortran gives {len(expected)}')
                failures += 1
            for number, (g, e) in enumerate(zip(got, expected), 1):
                if g != e:
                    print(f'INTEGER*{size} result {number}: got [{g}], gfortran gives [{e}]')
                    failures += 1
            print(f'INTEGER*{size}: {len(got)} results compared')
    print('all agree' if failures == 0 else f'{failures} differences')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
