#!/usr/bin/env python3
"""CPUID# level 0 and the HAS_*# tests against the host's lscpu: the vendor
ID in REGS(2) to REGS(4), and the flags mmx, sse, sse2 and ht.

  processor_matches_lscpu.py --wine WINE --exe PROGRAM
"""
import argparse
import re
import shutil
import subprocess
import sys


def lscpu():
    text = subprocess.run(['lscpu'], stdout=subprocess.PIPE, check=True,
                          env={'LC_ALL': 'C', 'PATH': '/usr/bin:/bin'}).stdout.decode()
    vendor = re.search(r'^Vendor ID:\s*(\S+)', text, re.M).group(1)
    flags = set(re.search(r'^Flags:\s*(.*)$', text, re.M).group(1).split())
    return vendor, flags


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--wine', required=True)
    p.add_argument('--exe', required=True)
    args = p.parse_args()
    if not shutil.which('lscpu'):
        print('no lscpu on this machine: nothing to compare with')
        return 0
    vendor, flags = lscpu()
    expected = 'vendor [%s]\n' % vendor.ljust(12)[:12]
    expected += ''.join('%s %d\n' % (f, f in flags) for f in ('mmx', 'sse', 'sse2', 'ht'))
    run = subprocess.run([args.wine, args.exe, 'processor'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         timeout=90)
    out = run.stdout.decode(errors='replace').replace('\r\n', '\n')
    if out != expected:
        print('the library says:\n%slscpu says:\n%s' % (out, expected))
        return 1
    print('CPUID# and HAS_*# agree with lscpu: passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
